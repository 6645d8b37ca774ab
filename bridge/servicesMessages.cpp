/*
 * Turns page messages about sign-in, achievements and Facebook into calls on the service managers,
 * and turns their results into JavaScript run in the web view. handle() picks a handler by action
 * name; the handler reads its fields through a CFields object, stops if a read failed, and only
 * then looks up its manager. Actions that carry a callback are answered with a page call built
 * from that callback, with false when the manager is absent. The other actions only leave a log
 * line when their manager is absent.
 */
#include "bridge/servicesMessages.h"

#include "bridge/CWebView.h"
#include "bridge/communicatorManager.h"
#include "platform/Platform.h"
#include "platform/json/Json.h"
#include "platform/sdk/IFacebookSdk.h"
#include "services/CAchievementsManager.h"
#include "services/CFacebookManager.h"
#include "services/CLoginManager.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Builds the text of one page call. The callback goes in without quotes, so the name "f" and the
// callback "done" with a true result give f(true,done).
std::string answerCall(const char* szFunction, bool bResult, const std::string& szCallback) {
    return std::string(szFunction) + "(" + (bResult ? "true" : "false") + "," + szCallback + ")";
}

// Reads stripped fields; the first failure ignores the whole message with
// one log line.
class CFields {
public:
    // Keeps a reference to the message and a view of the action name, copying neither, so the
    // object must not outlive the handle() call that created it.
    CFields(const CJsonMessage& oMessage, std::string_view szAction) : _oMessage(oMessage), _szAction(szAction) {}

    // Stripped text of a field; none (and the message ignored) when it is
    // missing or too short, or when bOptional and it is missing: none, fine.
    std::optional<std::string> read(const char* szName, bool bOptional = false) {
        // Once one field has failed, later reads return none without logging, which keeps an
        // ignored message to a single log line however many of its fields are bad.
        if (!_bOk) return std::nullopt;
        const std::optional<std::string_view> szField = _oMessage.rawField(szName);
        std::optional<std::string> szRaw;
        // Printing first makes the stripped text independent of blanks between tokens: [false, 0]
        // becomes [false,0], and stripping then leaves false,0.
        if (szField) szRaw = communicatorManager::reprinted(*szField).value_or(std::string(*szField));
        if (!szRaw) {
            // A missing optional field leaves ok() true, so the caller has to test the returned
            // value itself before using it.
            if (!bOptional) fail(std::string("missing field \"") + szName + "\"");
            return std::nullopt;
        }
        // An optional field that is present but too short still fails the message. The check also
        // keeps the size() - 2 below from wrapping around.
        if (szRaw->size() < 2) {
            fail(std::string("field \"") + szName + "\" too short: " + *szRaw);
            return std::nullopt;
        }
        // An empty JSON string is exactly two quotes, so it passes the length check and yields an
        // empty text, not none.
        return szRaw->substr(1, szRaw->size() - 2);
    }

    // Handlers may call this too, for a field that was read but has an unusable value. Only the
    // first reason is logged.
    void fail(const std::string& szWhy) {
        if (!_bOk) return;
        _bOk = false;
        CDebug::log(std::string(communicatorManager::IGNORED_PREFIX) + szWhy + " (action \"" + std::string(_szAction) +
                    "\")");
    }

    bool ok() const { return _bOk; }

private:
    const CJsonMessage& _oMessage;
    std::string_view _szAction;
    bool _bOk = true;
};

// Splits at commas and trims blanks at both ends of each value; blanks inside a value stay. Empty
// values keep their place, so "a, b," gives "a", "b" and "", while an empty list gives no values
// at all.
std::vector<std::string> splitValues(const std::string& szList) {
    std::vector<std::string> aValues;
    if (szList.empty()) return aValues;
    std::size_t iStart = 0;
    while (true) {
        const std::size_t iComma = szList.find(',', iStart);
        std::string szValue = szList.substr(iStart, iComma == std::string::npos ? std::string::npos : iComma - iStart);
        const std::size_t iFirst = szValue.find_first_not_of(' ');
        const std::size_t iLast = szValue.find_last_not_of(' ');
        // A value of blanks only has no first non-blank character, so it becomes an empty string
        // without calling substr with npos.
        aValues.push_back(iFirst == std::string::npos ? std::string() : szValue.substr(iFirst, iLast - iFirst + 1));
        if (iComma == std::string::npos) break;
        iStart = iComma + 1;
    }
    return aValues;
}

// Accepts the text only if all of it is one finite number, and leaves fOut untouched otherwise.
// "12.5" and "1e3" pass; "", "12,5", " 5", "+5" and "inf" do not. from_chars ignores the locale,
// so the decimal separator is a point on every device.
bool parseNumber(const std::string& szText, float& fOut) {
    const char* pBegin = szText.data();
    const char* pEnd = pBegin + szText.size();
    float fValue = 0.0f;
    const auto [pStop, eError] = std::from_chars(pBegin, pEnd, fValue, std::chars_format::general);
    if (pBegin == pEnd || eError != std::errc() || pStop != pEnd || !std::isfinite(fValue)) return false;
    fOut = fValue;
    return true;
}

void onSignIn(CFields& oFields) {
    const std::optional<std::string> szCallback = oFields.read("callback");
    if (!oFields.ok()) return;
    // The lambda owns a copy of the callback text, because the fields are gone once handle()
    // returns and the answer may come later.
    CLoginManager::SignInCallback fnDone = CLoginManager::SignInCallback::free(
        [szCallback = *szCallback](bool b) { CWebView::evaluateJS(servicesMessages::callSignIn(b, szCallback)); });
    CLoginManager* pLogin = CLoginManager::s_oLoginManager.get();
    if (!pLogin) {
        CDebug::log("servicesMessages: services_signin without a login manager; answered false");
        // Answers through the same function the manager would have called, so the page gets the
        // usual call with false and is not left waiting.
        fnDone(false);
        return;
    }
    pLogin->access(std::move(fnDone));
}

// "id" is required and "params" is not; without it the id is parsed with an empty list of values.
// The page gets no answer.
void onCheckAchievements(CFields& oFields) {
    const std::optional<std::string> szID = oFields.read("id");
    const std::optional<std::string> szParams = oFields.read("params", true);
    if (!oFields.ok()) return;
    CAchievementsManager* pAchievements = CAchievementsManager::s_oAchievementsManager.get();
    if (!pAchievements) {
        CDebug::log("servicesMessages: services_check_achievements without an achievements manager");
        return;
    }
    const CParamList aParam =
        CAchievementsManager::parseParams(*szID, szParams ? splitValues(*szParams) : std::vector<std::string>{});
    // The list is a local of this handler, so the pointer is valid only until the handler returns.
    pAchievements->checkAchievements(*szID, &aParam);
}

void onShowAchievements() {
    if (CAchievementsManager* pAchievements = CAchievementsManager::s_oAchievementsManager.get())
        pAchievements->showAchievements();
    else
        CDebug::log("servicesMessages: services_show_achievements without an achievements manager");
}

void onFacebookLogin(CFields& oFields) {
    const std::optional<std::string> szCallback = oFields.read("callback");
    if (!oFields.ok()) return;
    CFacebookManager::LoginCallback fnDone =
        CFacebookManager::LoginCallback::free([szCallback = *szCallback](const CFacebookResult& oResult) {
            IFacebookSdk* pSdk = CPlatform::facebook();
            // A successful result alone is not enough: the SDK must be present and report a
            // logged-in player at the moment of the answer.
            const bool bLoggedIn = oResult.succeeded() && pSdk && pSdk->isLoggedIn();
            CWebView::evaluateJS(servicesMessages::callFacebookLogin(bLoggedIn, szCallback));
        });
    CFacebookManager* pFacebook = CFacebookManager::s_oFacebookManager.get();
    if (!pFacebook) {
        CDebug::log("servicesMessages: facebook_login without a Facebook manager; answered false");
        fnDone(CFacebookResult{false, "no Facebook manager", ""});
        return;
    }
    pFacebook->accessWithFacebook(std::move(fnDone));
}

void onFacebookShare(CFields& oFields) {
    const std::optional<std::string> szScore = oFields.read("score");
    const std::optional<std::string> szCallback = oFields.read("callback");
    float fScore = 0.0f;
    // ok() is tested first because szScore is none after a failed read and must not be
    // dereferenced. A bad score goes through fail(), so the message is ignored as if the field
    // were missing, and nothing is sent to the page.
    if (oFields.ok() && !parseNumber(*szScore, fScore)) oFields.fail("score is not a number: " + *szScore);
    if (!oFields.ok()) return;
    CFacebookManager* pFacebook = CFacebookManager::s_oFacebookManager.get();
    if (!pFacebook || !pFacebook->isLoggedIn()) {
        // Nothing is shared then, and the manager would never answer: tell
        // the page now so that it does not wait.
        CWebView::evaluateJS(servicesMessages::callFacebookShare(false, *szCallback));
        return;
    }
    pFacebook->shareScore(
        fScore, CFacebookManager::ShareCallback::free([szCallback = *szCallback](const CFacebookResult& oResult) {
            CWebView::evaluateJS(servicesMessages::callFacebookShare(oResult.succeeded(), szCallback));
        }));
}

// Runs fn on the Facebook manager if there is one. It serves the actions without fields or an
// answer, so an absent manager is only logged.
template <class Fn>
void withFacebook(const char* szAction, Fn fn) {
    if (CFacebookManager* pFacebook = CFacebookManager::s_oFacebookManager.get())
        fn(*pFacebook);
    else
        CDebug::log(std::string("servicesMessages: ") + szAction + " without a Facebook manager");
}

}  // namespace

std::string servicesMessages::callSignIn(bool bSignedIn, const std::string& szCallback) {
    return answerCall("unityToGameOnSignIn", bSignedIn, szCallback);
}
std::string servicesMessages::callFacebookLogin(bool bLoggedIn, const std::string& szCallback) {
    return answerCall("unityToGameOnFacebookLogin", bLoggedIn, szCallback);
}
std::string servicesMessages::callFacebookShare(bool bShared, const std::string& szCallback) {
    return answerCall("unityToGameOnFacebookShare", bShared, szCallback);
}

// The result tells whether the action name is known here, not whether it succeeded: a message
// ignored for a bad field still returns true. False is returned only for a name that matches none
// of the branches.
bool servicesMessages::handle(std::string_view szAction, const CJsonMessage& oMessage) {
    CFields oFields(oMessage, szAction);
    if (szAction == "services_signin") {
        onSignIn(oFields);
    } else if (szAction == "services_check_achievements") {
        onCheckAchievements(oFields);
    } else if (szAction == "services_show_achievements") {
        onShowAchievements();
    } else if (szAction == "facebook_login") {
        onFacebookLogin(oFields);
    } else if (szAction == "facebook_logout") {
        withFacebook("facebook_logout", [](CFacebookManager& o) { o.exitWithFacebook(); });
    } else if (szAction == "facebook_share") {
        onFacebookShare(oFields);
    } else if (szAction == "facebook_invite") {
        withFacebook("facebook_invite", [](CFacebookManager& o) { o.inviteFriends(); });
    } else {
        return false;
    }
    return true;
}
