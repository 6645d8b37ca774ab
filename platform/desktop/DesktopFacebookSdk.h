// The simulator's Facebook SDK, drawn on the simulated screens: login, share
// and app-request dialogs with accept and cancel, and Graph answers from a
// test profile.
//
// PLATFORM      desktop simulator
// LIMITATIONS   no Facebook. The player is the test profile below; a login
//               accepted in its dialog grants the read permissions asked for
//               that the profile knows (public_profile, email, user_friends),
//               in the order asked. The Graph API answers GET "/me?fields=..."
//               with the profile's id, name and (with "email" granted) e-mail
//               address; anything else is an error. Initialisation always
//               succeeds. Nothing is stored between runs. Failures of the
//               real SDK are produced on request (CFacebookFailures): refused
//               permissions, failed Graph fields, failed logins.
// DEPENDENCIES  CSimulatedScreens, the scene's main-thread queue.
//
// Every answer is handed to the main thread with CMainThread::post, as the
// real SDK's answers would be, so that it arrives between frame ticks; the
// answers of a destroyed backend are dropped. The e-mail address is never
// written to the debug log. Main thread only.
#pragma once

#include "platform/desktop/DesktopOptions.h"
#include "platform/sdk/IFacebookSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSimulatedScreens;

// The simulated player.
struct CFacebookTestProfile {
    std::string szId = "1000000000000001";
    std::string szName = "Test Player";
    std::string szEmail = "test.player+zuna@example.com";
    std::vector<std::string> aFriendIds = {"1000000000000002", "1000000000000003"};
};

class CDesktopFacebookSdk : public IFacebookSdk {
public:
    using Profile = CFacebookTestProfile;

    explicit CDesktopFacebookSdk(CSimulatedScreens& oScreens, Profile oProfile = {});

    // --- IFacebookSdk -----------------------------------------------------------------------------
    bool isInitialized() const override { return _bInitialized; }
    void init(InitCallback fnInitComplete, HideAppCallback fnHideApp) override;
    void activateApp() override;
    void logInWithReadPermissions(const std::vector<std::string>& aPermissions, ResultCallback fnDone) override;
    bool isLoggedIn() const override { return _bLoggedIn; }
    std::vector<std::string> grantedPermissions() const override { return _aGranted; }
    void logOut() override;
    void graphRequest(const std::string& szQuery, EGraphMethod eMethod, GraphCallback fnDone) override;
    void shareLink(const std::string& szContentURL, const std::string& szTitle, const std::string& szDescription,
                   const std::string& szPhotoURL, ResultCallback fnDone) override;
    void appRequest(const std::string& szMessage, const CAppRequestOptions& oOptions, ResultCallback fnDone) override;

    // The Graph answer to szQuery for this profile and these permissions
    // (what graphRequest delivers).
    CGraphResult answerGraph(const std::string& szQuery, EGraphMethod eMethod) const;
    // The failures produced from now on (none at first).
    void setFailures(CFacebookFailures oFailures) { _oFailures = std::move(oFailures); }

private:
    // Runs fn on the main thread at the next tick, unless this backend is gone by then.
    void _deliver(std::function<void()> fn);
    // Shows a dialog covering the app; fnAnswer runs with the player's answer
    // on the main thread. When another screen is up, fnDone gets a failure at once.
    void _ask(const std::string& szTitle, const std::string& szText, const std::string& szAccept,
              std::function<CFacebookResult(bool bAccepted)> fnAnswer, ResultCallback fnDone);
    void _hideApp(bool bIsGameShown);

    CSimulatedScreens& _oScreens;
    Profile _oProfile;
    CFacebookFailures _oFailures;
    std::shared_ptr<bool> _pAlive = std::make_shared<bool>(true);
    bool _bInitialized = false;
    HideAppCallback _fnHideApp;
    bool _bLoggedIn = false;
    std::vector<std::string> _aGranted;
    int _iNextPostId = 1;
};
