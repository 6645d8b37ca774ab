// CFacebookManager: Facebook login with read permissions, the player's e-mail
// address and name from the Graph API, the user-info report, a link share, an
// invitation and log-out, through the platform's Facebook SDK.
//
// One instance, on the screen object "FacebookManager"; it registers itself in
// s_oFacebookManager when it starts. accessWithFacebook, exitWithFacebook,
// shareScore and inviteFriends are entry points for whatever control or page
// message is to trigger them (bridge/servicesMessages). Main thread only.
//
// One login: initialise the SDK (first time only), log in asking for
// "public_profile", "email", "user_friends"; then one Graph request per granted
// permission that gives a field ("email" -> "/me?fields=email",
// "public_profile" -> "/me?fields=name"). Once every request has come back,
// successful or not, the caller's callback gets the login result, and when
// this login received an e-mail address the user-info report goes out. A
// login that is cancelled, fails, or grants neither permission is answered at
// once, and so is one whose SDK fails to initialise. A new login answers a
// caller still waiting for the previous one (cancelled, "superseded"); answers
// that belong to an earlier login are dropped.
//
// The user-info report (when GATHER_INFO_ACTIVE), a form POST to
// GATHER_INFO_API_URL, its answer not read and a failure not retried:
//   field   value
//   a       "login"
//   email   the e-mail address received in this login
//   so      the device's operating system description
//   game    GAME_NAME
//   ip      empty
// The debug log never holds the e-mail address or a token: "email:(received)"
// and "---->(e-mail withheld) <os> " stand where the address would be.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"
#include "platform/sdk/IFacebookSdk.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class CFacebookManager : public CComponent {
public:
    // The caller's login callback: receives the SDK's login result.
    using LoginCallback = CAction<const CFacebookResult&>;
    // A share callback: receives the SDK's share result.
    using ShareCallback = CAction<const CFacebookResult&>;

    // Read permissions asked at login, in this order.
    static const std::vector<std::string> READ_PERMISSIONS;
    // How long the user-info report may take before the client gives up.
    static constexpr int REPORT_TIMEOUT_MS = 15000;

    static Ref<CFacebookManager> s_oFacebookManager;
    // Graph field name ("email", "name") -> the value last received for it
    // (none when the answer held no text). Kept for the whole run, across
    // logins and log-outs.
    static std::map<std::string, std::optional<std::string>> s_aFacebookUserInfo;

    // --- Entry points ------------------------------------------------------------------
    // Logs the player in; myCallback runs later, at most once for this login.
    void accessWithFacebook(LoginCallback myCallback);
    void exitWithFacebook();
    // Shares the app's store page when logged in (iScore is not sent); when
    // logged out nothing happens and functionCallback is not called.
    void shareScore(float iScore, ShareCallback functionCallback);
    // Sends an invitation with the localised "my high score" text when logged in.
    void inviteFriends();

    // Whether the SDK reports the player logged in.
    bool isLoggedIn() const;

protected:
    void start() override;
    void onDestroy() override;

private:
    // --- Steps of a login ------------------------------------------------------------------
    void initFacebook();
    void InitCallback();
    // The SDK covers or uncovers the app: nothing to do.
    void _onHideApp(bool isGameShown);
    void loginFacebook();
    void AuthCallback(const CFacebookResult& result);
    void getUserInfo(const std::string& field);
    void _onUserInfo(const std::string& field, const CGraphResult& oResult);
    // One answer is in; the last one completes the login.
    void _onAllUserInfoGet();
    // Answers the caller (once) with oResult, kept as the login's result.
    void _answerCaller(const CFacebookResult& oResult);
    // Answers the caller, then sends the report if this login brought an e-mail.
    void _onLoginComplete();
    void _sendUserInfoReport(const std::string& szEmail);

    // Runs fn on this manager if it still exists and the answer is for the
    // current login.
    template <class Fn>
    auto _forLogin(Fn fn);

    LoginCallback authorizationCallback;
    CFacebookResult _iLoginResult;
    std::int32_t _iNumUserInfo = 0;
    // Which login the SDK's answers belong to: counted up by every login.
    std::int32_t _iLoginSerial = 0;
    // The e-mail address received in the current login, if any: the report
    // never carries one kept from an earlier login (another person's, maybe).
    std::optional<std::string> _szLoginEmail;
};
