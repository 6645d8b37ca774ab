#include "services/CFacebookManager.h"

#include "core/CLang.h"
#include "core/settings.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"

#include <utility>
#include <vector>

const std::vector<std::string> CFacebookManager::READ_PERMISSIONS = {"public_profile", "email", "user_friends"};

Ref<CFacebookManager> CFacebookManager::s_oFacebookManager;
std::map<std::string, std::optional<std::string>> CFacebookManager::s_aFacebookUserInfo;

ZUNA_REGISTER_COMPONENT(CFacebookManager);
ZUNA_RESET_STATICS([] {
    CFacebookManager::s_oFacebookManager = nullptr;
    CFacebookManager::s_aFacebookUserInfo.clear();
});

namespace {

IFacebookSdk* sdk() { return CPlatform::facebook(); }

}  // namespace

template <class Fn>
auto CFacebookManager::_forLogin(Fn fn) {
    Ref<CFacebookManager> oSelf(std::static_pointer_cast<CFacebookManager>(shared_from_this()));
    return [oSelf, iSerial = _iLoginSerial, fn = std::move(fn)](const auto& oAnswer) {
        CFacebookManager* pSelf = oSelf.get();
        if (!pSelf) return;
        if (pSelf->_iLoginSerial != iSerial) {
            CDebug::log("CFacebookManager: answer of an earlier login dropped");
            return;
        }
        fn(*pSelf, oAnswer);
    };
}

void CFacebookManager::start() {
    s_oFacebookManager = Ref<CFacebookManager>(std::static_pointer_cast<CFacebookManager>(shared_from_this()));
}

void CFacebookManager::onDestroy() {
    if (s_oFacebookManager.get() == this) s_oFacebookManager = nullptr;
}

bool CFacebookManager::isLoggedIn() const {
    IFacebookSdk* pSdk = sdk();
    return pSdk && pSdk->isLoggedIn();
}

// --- Login --------------------------------------------------------------------------------

void CFacebookManager::accessWithFacebook(LoginCallback myCallback) {
    // A caller still waiting for an earlier login would never hear of it
    // again: its answers are dropped from now on.
    if (LoginCallback fnEarlier = std::exchange(authorizationCallback, {}))
        fnEarlier(CFacebookResult{true, "superseded by a newer login", ""});
    // Kept before the SDK is asked anything, so that even an SDK that answered
    // at once would reach this caller.
    authorizationCallback = std::move(myCallback);
    if (!sdk()) {
        CDebug::log("CFacebookManager: login without a Facebook SDK; answered as failed");
        _answerCaller(CFacebookResult{false, "no Facebook SDK on this platform", ""});
        return;
    }
    initFacebook();
}

void CFacebookManager::_answerCaller(const CFacebookResult& oResult) {
    _iLoginResult = oResult;
    if (LoginCallback fnDone = std::exchange(authorizationCallback, {})) fnDone(_iLoginResult);
}

void CFacebookManager::initFacebook() {
    IFacebookSdk* pSdk = sdk();
    if (pSdk->isInitialized()) {
        pSdk->activateApp();
        loginFacebook();
        return;
    }
    Ref<CFacebookManager> oSelf(std::static_pointer_cast<CFacebookManager>(shared_from_this()));
    pSdk->init(
        [oSelf] {
            if (CFacebookManager* pSelf = oSelf.get()) pSelf->InitCallback();
        },
        [oSelf](bool isGameShown) {
            if (CFacebookManager* pSelf = oSelf.get()) pSelf->_onHideApp(isGameShown);
        });
}

void CFacebookManager::InitCallback() {
    IFacebookSdk* pSdk = sdk();
    if (!pSdk || !pSdk->isInitialized()) {
        // Nobody can log in now: tell the caller rather than leave it waiting.
        CDebug::log("CFacebookManager: the Facebook SDK did not initialise");
        _answerCaller(CFacebookResult{false, "the Facebook SDK did not initialise", ""});
        return;
    }
    pSdk->activateApp();
    loginFacebook();
}

void CFacebookManager::_onHideApp(bool /*isGameShown*/) {
    // The shell keeps running under the SDK's screens: nothing to pause.
}

void CFacebookManager::loginFacebook() {
    _iNumUserInfo = 0;
    ++_iLoginSerial;
    _szLoginEmail.reset();
    sdk()->logInWithReadPermissions(
        READ_PERMISSIONS,
        _forLogin([](CFacebookManager& oSelf, const CFacebookResult& oResult) { oSelf.AuthCallback(oResult); }));
}

void CFacebookManager::AuthCallback(const CFacebookResult& result) {
    _iLoginResult = result;
    IFacebookSdk* pSdk = sdk();
    if (!pSdk || !pSdk->isLoggedIn()) {
        CDebug::log("User cancelled login");
        if (LoginCallback fnDone = std::exchange(authorizationCallback, {})) fnDone(_iLoginResult);
        return;
    }
    std::vector<std::string> aFields;
    for (const std::string& szPermission : pSdk->grantedPermissions()) {
        if (szPermission == "email")
            aFields.push_back("email");
        else if (szPermission == "public_profile")
            aFields.push_back("name");
    }
    // Every request is counted before the first one goes out, so no answer
    // can bring the count to zero early.
    _iNumUserInfo = static_cast<std::int32_t>(aFields.size());
    if (aFields.empty()) {
        // Nothing to wait for: answer now rather than leave the caller hanging.
        CDebug::log("CFacebookManager: the login granted no profile field");
        _onLoginComplete();
        return;
    }
    for (const std::string& szField : aFields) getUserInfo(szField);
}

void CFacebookManager::getUserInfo(const std::string& field) {
    sdk()->graphRequest("/me?fields=" + field, EGraphMethod::Get,
                        _forLogin([field](CFacebookManager& oSelf, const CGraphResult& oResult) {
                            oSelf._onUserInfo(field, oResult);
                        }));
}

void CFacebookManager::_onUserInfo(const std::string& field, const CGraphResult& oResult) {
    if (!oResult.szError.empty()) {
        // A failed request still counts as come back: the caller is answered
        // once the last one is in, whatever its outcome.
        CDebug::log("CFacebookManager: Graph request for " + field + " failed");
        _onAllUserInfoGet();
        return;
    }
    std::optional<std::string> szValue;
    const auto it = oResult.aFields.find(field);
    if (it != oResult.aFields.end())
        if (const std::string* pText = std::get_if<std::string>(&it->second)) szValue = *pText;
    s_aFacebookUserInfo[field] = szValue;
    if (field == "email" && szValue && !szValue->empty()) _szLoginEmail = szValue;
    // The e-mail address stays out of the log: the line says only whether it came.
    if (field == "email")
        CDebug::log(field + ":" + (szValue ? "(received)" : "(none)"));
    else
        CDebug::log(field + ":" + szValue.value_or(""));
    _onAllUserInfoGet();
}

void CFacebookManager::_onAllUserInfoGet() {
    if (_iNumUserInfo-- != 1) return;
    _onLoginComplete();
}

void CFacebookManager::_onLoginComplete() {
    if (LoginCallback fnDone = std::exchange(authorizationCallback, {})) fnDone(_iLoginResult);
    if (!settings::GATHER_INFO_ACTIVE) return;
    if (!_szLoginEmail) {
        CDebug::log("CFacebookManager: no e-mail address in this login; user-info report not sent");
        return;
    }
    _sendUserInfoReport(*_szLoginEmail);
}

void CFacebookManager::_sendUserInfoReport(const std::string& szEmail) {
    IHttpClient* pHttp = CPlatform::http();
    if (!pHttp) {
        CDebug::log("CFacebookManager: no HTTP client; user-info report not sent");
        return;
    }
    IDevice* pDevice = CPlatform::device();
    const std::string szOS = pDevice ? pDevice->operatingSystem() : std::string();
    const IHttpClient::Fields aFields = {
        {"a", "login"}, {"email", szEmail}, {"so", szOS}, {"game", settings::GAME_NAME}, {"ip", ""}};
    // The answer is not read, and a failure is neither retried nor shown.
    pHttp->postForm(settings::GATHER_INFO_API_URL, aFields, REPORT_TIMEOUT_MS, [](int) {});
    // The address itself is withheld from the log; the empty ip closes the line.
    CDebug::log("---->(e-mail withheld) " + szOS + " ");
}

// --- Log-out, share, invite ------------------------------------------------------------------

void CFacebookManager::exitWithFacebook() {
    if (IFacebookSdk* pSdk = sdk()) pSdk->logOut();
}

void CFacebookManager::shareScore(float /*iScore*/, ShareCallback functionCallback) {
    IFacebookSdk* pSdk = sdk();
    if (!pSdk || !pSdk->isLoggedIn()) return;
    pSdk->shareLink(settings::STORE_LINK, "", "", "",
                    [functionCallback = std::move(functionCallback)](const CFacebookResult& oResult) {
                        functionCallback(oResult);
                    });
}

void CFacebookManager::inviteFriends() {
    IFacebookSdk* pSdk = sdk();
    if (!pSdk || !pSdk->isLoggedIn()) return;
    pSdk->appRequest(CLang::FACEBOOK_TEXT_MYHIGHSCORE, CAppRequestOptions{}, [](const CFacebookResult& oResult) {
        CDebug::log("FACEBOOKAPPREQUEST");
        CDebug::log(oResult.szRawResult);
    });
}
