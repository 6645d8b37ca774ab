// The game-services SDK (Play Games): sign-in of the local player and
// achievements. Exactly what the shell relies on, no more.
//
// Every operation is called on the main thread, and every callback arrives
// there, between frame ticks (a backend whose library answers on another
// thread hands the answer over with CMainThread::post first). A callback runs
// at most once; a backend that is destroyed first drops it.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A client configuration: what the sign-in asks the player to share.
struct CGamesClientConfiguration {
    bool bRequestEmail = false;
    bool bRequestServerAuthCode = false;
    bool bForceRefreshAuthCode = false;  // a fresh server authorisation code at every sign-in
};

// One entry of the player's achievement list.
struct CAchievementInfo {
    std::string szId;
    double fPercentCompleted = 0.0;
    bool bCompleted = false;
    // The last report's date in the platform's default text form.
    std::string szLastReportedDate;
};

class IGameServicesSdk {
public:
    using SuccessCallback = std::function<void(bool bSuccess)>;
    using AchievementsCallback = std::function<void(const std::vector<CAchievementInfo>& aAchievements)>;

    virtual ~IGameServicesSdk() = default;

    // --- Set-up -------------------------------------------------------------------------
    // A configuration value that asks for the e-mail address and a server
    // authorisation code (optionally refreshed at every sign-in).
    virtual CGamesClientConfiguration buildClientConfiguration(bool bRequestEmail, bool bRequestServerAuthCode,
                                                               bool bForceRefreshAuthCode) = 0;
    virtual void initialize(const CGamesClientConfiguration& oConfiguration) = 0;
    virtual void setDebugLogEnabled(bool bEnabled) = 0;
    // Makes the SDK the backend of the platform's social operations.
    virtual void activate() = 0;

    // --- Sign-in ------------------------------------------------------------------------
    // Asynchronous: fnDone tells whether the local user is now signed in.
    virtual void authenticate(SuccessCallback fnDone) = 0;
    virtual bool isAuthenticated() const = 0;

    // --- Achievements ---------------------------------------------------------------------
    // Asynchronous; the shell ignores the result.
    virtual void reportProgress(const std::string& szAchievementId, double fPercent, SuccessCallback fnDone) = 0;
    // Asynchronous: the player's achievements, empty when none (or the load failed).
    virtual void loadAchievements(AchievementsCallback fnDone) = 0;
    // Opens the platform's own achievements screen.
    virtual void showAchievementsUI() = 0;
};
