// The simulator's game-services SDK (Play Games), drawn on the simulated
// screens: a sign-in dialog with accept and cancel, the player's achievements
// kept for the run, notices for reports and for the achievements screen.
//
// PLATFORM      desktop simulator
// LIMITATIONS   no Play Games. The local player is "Test Player"; the
//               achievements are the build's ids, none completed at start, and
//               a report at 100 % or more completes one. Nothing is stored
//               between runs. The achievements screen is a notice. Failures
//               of the real service are produced on request
//               (CPlayGamesFailures): failed sign-ins, failed achievement calls.
// DEPENDENCIES  CSimulatedScreens, the device (the local date of a report),
//               the scene's main-thread queue.
//
// Every answer is handed to the main thread with CMainThread::post, as the
// real SDK's answers would be, so that it arrives between frame ticks; the
// answers of a destroyed backend are dropped. Main thread only.
#pragma once

#include "platform/desktop/DesktopOptions.h"
#include "platform/sdk/IGameServicesSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSimulatedScreens;
class IDevice;

class CDesktopGameServices : public IGameServicesSdk {
public:
    static constexpr const char* PLAYER_NAME = "Test Player";

    // aAchievementIds: the game's achievements, in the order the list shows them.
    CDesktopGameServices(CSimulatedScreens& oScreens, const IDevice& oDevice, std::vector<std::string> aAchievementIds);

    // --- IGameServicesSdk -------------------------------------------------------------------
    CGamesClientConfiguration buildClientConfiguration(bool bRequestEmail, bool bRequestServerAuthCode,
                                                       bool bForceRefreshAuthCode) override;
    void initialize(const CGamesClientConfiguration& oConfiguration) override;
    void setDebugLogEnabled(bool bEnabled) override;
    void activate() override;
    void authenticate(SuccessCallback fnDone) override;
    bool isAuthenticated() const override { return _bAuthenticated; }
    void reportProgress(const std::string& szAchievementId, double fPercent, SuccessCallback fnDone) override;
    void loadAchievements(AchievementsCallback fnDone) override;
    void showAchievementsUI() override;

    // The failures produced from now on (none at first).
    void setFailures(const CPlayGamesFailures& oFailures) { _oFailures = oFailures; }

private:
    // Runs fn on the main thread at the next tick, unless this backend is gone by then.
    void _deliver(std::function<void()> fn);
    CAchievementInfo* _find(const std::string& szId);

    CSimulatedScreens& _oScreens;
    const IDevice& _oDevice;
    std::shared_ptr<bool> _pAlive = std::make_shared<bool>(true);
    std::vector<CAchievementInfo> _aAchievements;
    CGamesClientConfiguration _oConfiguration;
    CPlayGamesFailures _oFailures;
    bool _bInitialized = false;
    bool _bDebugLog = false;
    bool _bAuthenticated = false;
};
