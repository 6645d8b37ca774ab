// Headless game-services SDK: records every call; the test decides each answer.
//
// PLATFORM      headless (tests)
// LIMITATIONS   no Play Games. A sign-in or an achievements load stays pending
//               until the test answers it; progress reports are answered with
//               success at once (the shell ignores the result). The
//               achievements screen is only counted.
// DEPENDENCIES  the scene runtime's main-thread queue.
//
// Answers reach the caller through CMainThread::post, at the start of the next
// tick, as an SDK answering on another thread would. Main thread only.
#pragma once

#include "platform/sdk/IGameServicesSdk.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHeadlessGameServices : public IGameServicesSdk {
public:
    struct Report {
        std::string szId;
        double fPercent = 0.0;
    };

    CHeadlessGameServices();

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
    void showAchievementsUI() override { ++_iShowCount; }

    // --- Records ------------------------------------------------------------------------------
    // The configuration initialize() was given, if it was called.
    const std::optional<CGamesClientConfiguration>& initializedWith() const { return _oInitialized; }
    int initializeCount() const { return _iInitializeCount; }
    bool debugLogEnabled() const { return _bDebugLog; }
    int activateCount() const { return _iActivateCount; }
    // Set-up calls in order: "buildClientConfiguration", "initialize",
    // "setDebugLogEnabled(true)", "activate".
    const std::vector<std::string>& setupCalls() const { return _aSetupCalls; }
    int authenticateCount() const { return _iAuthenticateCount; }
    const std::vector<Report>& reports() const { return _aReports; }
    int loadCount() const { return _iLoadCount; }
    int showCount() const { return _iShowCount; }

    // --- Scripting ------------------------------------------------------------------------------
    // Signs the player in or out without a sign-in request.
    void setAuthenticated(bool bAuthenticated) { _bAuthenticated = bAuthenticated; }
    int pendingSignIns() const { return static_cast<int>(_aSignIns.size()); }
    // Answers the oldest pending sign-in: the player is signed in when
    // bSuccess, otherwise unchanged. False when none is pending.
    bool answerSignIn(bool bSuccess);
    int pendingLoads() const { return static_cast<int>(_aLoads.size()); }
    // Answers the oldest pending achievements load with this list.
    bool answerLoad(const std::vector<CAchievementInfo>& aAchievements);

private:
    void _deliver(std::function<void()> fn);

    std::shared_ptr<bool> _pAlive;
    std::optional<CGamesClientConfiguration> _oInitialized;
    std::vector<std::string> _aSetupCalls;
    int _iInitializeCount = 0;
    bool _bDebugLog = false;
    int _iActivateCount = 0;
    bool _bAuthenticated = false;
    int _iAuthenticateCount = 0;
    std::vector<SuccessCallback> _aSignIns;
    std::vector<Report> _aReports;
    int _iLoadCount = 0;
    std::vector<AchievementsCallback> _aLoads;
    int _iShowCount = 0;
};
