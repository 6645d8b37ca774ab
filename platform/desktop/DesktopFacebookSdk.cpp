/*
 * Plays the part of Facebook for one test profile. Login, share and app request go through _ask,
 * which opens a dialog, turns the player's choice into a result and hands that to the caller
 * through _deliver. Graph queries need no dialog: answerGraph builds the answer from the profile,
 * the login state and the granted permissions. Results are posted to the main-thread queue, but
 * the login state itself changes at once, so it can be ahead of the callback that reports it.
 */
#include "platform/desktop/DesktopFacebookSdk.h"

#include "platform/Platform.h"
#include "platform/desktop/SimulatedScreens.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <utility>

namespace {

// The read permissions the test profile can grant.
const std::vector<std::string> KNOWN_PERMISSIONS = {"public_profile", "email", "user_friends"};

// The separator depends on the text so far, not on the index, so an empty first item gets none
// after it.
std::string joined(const std::vector<std::string>& aItems, const char* szSeparator) {
    std::string szOut;
    for (const std::string& sz : aItems) szOut += (szOut.empty() ? "" : szSeparator) + sz;
    return szOut;
}

// Empty pieces are kept: "id," gives "id" and "", and an empty list gives one empty piece. A
// missing separator is clamped to the end of the text, which then moves iStart past the end and
// stops the loop.
std::vector<std::string> split(const std::string& szList, char cSeparator) {
    std::vector<std::string> aOut;
    std::size_t iStart = 0;
    while (iStart <= szList.size()) {
        const std::size_t iEnd = std::min(szList.find(cSeparator, iStart), szList.size());
        aOut.push_back(szList.substr(iStart, iEnd - iStart));
        iStart = iEnd + 1;
    }
    return aOut;
}

// ["a","b"] of ids (digits only, nothing to escape).
std::string jsonIds(const std::vector<std::string>& aIds) {
    return aIds.empty() ? "[]" : "[\"" + joined(aIds, "\",\"") + "\"]";
}

bool contains(const std::vector<std::string>& aItems, const std::string& sz) {
    return std::find(aItems.begin(), aItems.end(), sz) != aItems.end();
}

// Cancelling is not an error: the flag is set and the error text stays empty.
const CFacebookResult CANCELLED{true, "", "{\"cancelled\":true}"};

}  // namespace

CDesktopFacebookSdk::CDesktopFacebookSdk(CSimulatedScreens& oScreens, Profile oProfile)
    : _oScreens(oScreens), _oProfile(std::move(oProfile)) {}

void CDesktopFacebookSdk::_deliver(std::function<void()> fn) {
    // The queued call holds only a weak reference. Once the backend is destroyed the lock fails
    // and fn is skipped, which is what lets callers capture this in fn.
    std::weak_ptr<bool> pAlive = _pAlive;
    CMainThread::post([pAlive, fn = std::move(fn)] {
        if (pAlive.lock()) fn();
    });
}

void CDesktopFacebookSdk::_hideApp(bool bIsGameShown) {
    // The callback is copied into the queued call, so a later init does not change who receives
    // this notice. Before the first init there is nobody to tell.
    if (_fnHideApp) _deliver([fn = _fnHideApp, bIsGameShown] { fn(bIsGameShown); });
}

void CDesktopFacebookSdk::_ask(const std::string& szTitle, const std::string& szText, const std::string& szAccept,
                               std::function<CFacebookResult(bool)> fnAnswer, ResultCallback fnDone) {
    std::weak_ptr<bool> pAlive = _pAlive;
    // Shared because both the dialog's answer and the failure branch below need the callback after
    // it has been moved from the parameter.
    auto pDone = std::make_shared<ResultCallback>(std::move(fnDone));
    const bool bShown =
        _oScreens.showDialog(szTitle, szText, szAccept, "Cancel", [this, pAlive, pDone, fnAnswer](bool bAccepted) {
            // The dialog can outlive the backend. Its answer is then dropped before fnAnswer,
            // which uses this, can run.
            if (!pAlive.lock()) return;
            // Posted ahead of the result, so the notice that the game is shown again is queued
            // before fnDone.
            _hideApp(true);
            const CFacebookResult oResult = fnAnswer(bAccepted);
            _deliver([pDone, oResult] { (*pDone)(oResult); });
        });
    if (!bShown) {
        CDebug::log("simulator: Facebook " + szTitle + " failed: another screen is up");
        // The app was not covered in this case, so no hide notice is sent and none has to be
        // undone.
        _deliver([pDone] { (*pDone)(CFacebookResult{false, "another screen is up", ""}); });
        return;
    }
    _hideApp(false);
    CDebug::log("simulator: Facebook " + szTitle + " dialog shown");
}

// --- Set-up -------------------------------------------------------------------------------------

void CDesktopFacebookSdk::init(InitCallback fnInitComplete, HideAppCallback fnHideApp) {
    // Stored at once, while the initialised flag waits for the posted call and is set just before
    // fnInitComplete, so that callback already sees isInitialized() as true.
    _fnHideApp = std::move(fnHideApp);
    _deliver([this, fnInitComplete = std::move(fnInitComplete)] {
        _bInitialized = true;
        CDebug::log("simulator: Facebook SDK initialised");
        fnInitComplete();
    });
}

void CDesktopFacebookSdk::activateApp() { CDebug::log("simulator: Facebook app activation recorded"); }

// --- Account ------------------------------------------------------------------------------------

void CDesktopFacebookSdk::logInWithReadPermissions(const std::vector<std::string>& aPermissions,
                                                   ResultCallback fnDone) {
    // Fails before any dialog opens and leaves an earlier login and its permissions as they were.
    if (_oFailures.bLogin) {
        // As the real SDK fails without the network or with a broken app set-up.
        CDebug::log("simulator: Facebook login failed (a simulated failure)");
        _deliver([fnDone = std::move(fnDone)] { fnDone(CFacebookResult{false, "Login failed (simulated)", ""}); });
        return;
    }
    // Sorted before the dialog opens, so changing the simulated failures while it is up does not
    // affect its outcome. Unknown names and repeats are dropped: asking for email, foo, email,
    // public_profile with email refused grants public_profile and declines email.
    std::vector<std::string> aGranted, aDeclined;
    for (const std::string& szPermission : aPermissions) {
        if (!contains(KNOWN_PERMISSIONS, szPermission) || contains(aGranted, szPermission) ||
            contains(aDeclined, szPermission))
            continue;
        (contains(_oFailures.aRefused, szPermission) ? aDeclined : aGranted).push_back(szPermission);
    }
    _ask(
        "login", "Log in as " + _oProfile.szName + "?\nThe app asks for: " + joined(aPermissions, ", "), "Log in",
        [this, aGranted, aDeclined](bool bAccepted) {
            if (!bAccepted) {
                CDebug::log("simulator: Facebook login cancelled");
                return CANCELLED;
            }
            _bLoggedIn = true;
            // Replaces the earlier grants instead of adding to them, so a second login that asks
            // for less also leaves less.
            _aGranted = aGranted;
            // Only known permission names get here: nothing in them to escape.
            std::string szRaw = "{\"granted_permissions\":\"" + joined(aGranted, ",") + "\"";
            std::string szLine =
                "simulator: Facebook logged in as " + _oProfile.szName + ", granted " + joined(aGranted, ",");
            // The declined key appears only when something was refused, for example
            // {"granted_permissions":"public_profile","declined_permissions":"email"}.
            if (!aDeclined.empty()) {
                szRaw += ",\"declined_permissions\":\"" + joined(aDeclined, ",") + "\"";
                szLine += "; refused " + joined(aDeclined, ",");
            }
            CDebug::log(szLine);
            return CFacebookResult{false, "", szRaw + "}"};
        },
        std::move(fnDone));
}

// Takes effect at once and has no callback; Graph queries made after it fail until the next login.
void CDesktopFacebookSdk::logOut() {
    _bLoggedIn = false;
    _aGranted.clear();
    CDebug::log("simulator: Facebook logged out");
}

// --- Graph API ------------------------------------------------------------------------------------

CGraphResult CDesktopFacebookSdk::answerGraph(const std::string& szQuery, EGraphMethod eMethod) const {
    CGraphResult oResult;
    if (!_bLoggedIn) {
        oResult.szError = "An active access token must be used to query information about the current user.";
        return oResult;
    }
    static const std::string s_szPrefix = "/me?fields=";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (eMethod != EGraphMethod::Get || szQuery.rfind(s_szPrefix, 0) != 0) {
        oResult.szError = "Unsupported request: " + szQuery;
        return oResult;
    }
    for (const std::string& szField : split(szQuery.substr(s_szPrefix.size()), ',')) {
        // Checked before the field is looked up, so a simulated failure wins over a real answer.
        // An error on any field also throws away those already filled in: the answer is all or
        // nothing.
        if (contains(_oFailures.aFailedFields, szField)) {
            oResult.aFields.clear();
            oResult.szError = "An unexpected error has occurred (a simulated failure of the field " + szField + ")";
            return oResult;
        }
        // The id needs only a login. A name without public_profile falls through to the error at
        // the end, whereas a missing email grant is no error. With only public_profile granted,
        // "id,name,email" returns id and name; with only email granted, it fails at name.
        if (szField == "id") {
            oResult.aFields[szField] = _oProfile.szId;
        } else if (szField == "name" && contains(_aGranted, "public_profile")) {
            oResult.aFields[szField] = _oProfile.szName;
        } else if (szField == "email") {
            // Without the permission the field is simply left out, as Facebook does.
            if (contains(_aGranted, "email")) oResult.aFields[szField] = _oProfile.szEmail;
        } else {
            oResult.aFields.clear();
            oResult.szError = "Tried accessing nonexisting field (" + szField + ")";
            return oResult;
        }
    }
    return oResult;
}

void CDesktopFacebookSdk::graphRequest(const std::string& szQuery, EGraphMethod eMethod, GraphCallback fnDone) {
    // Worked out now and only delivered later, so a logout before the next tick does not change
    // this answer.
    CGraphResult oResult = answerGraph(szQuery, eMethod);
    // The query names fields only; the answer's values stay out of the log.
    CDebug::log("simulator: Facebook Graph " + szQuery + (oResult.szError.empty() ? " answered" : " failed"));
    _deliver([fnDone = std::move(fnDone), oResult = std::move(oResult)] { fnDone(oResult); });
}

// --- Sharing ----------------------------------------------------------------------------------------

void CDesktopFacebookSdk::shareLink(const std::string& szContentURL, const std::string& szTitle,
                                    const std::string& szDescription, const std::string& szPhotoURL,
                                    ResultCallback fnDone) {
    std::string szText = "Share this link?\n" + szContentURL;
    if (!szTitle.empty()) szText += "\n" + szTitle;
    if (!szDescription.empty()) szText += "\n" + szDescription;
    if (!szPhotoURL.empty()) szText += "\n(picture " + szPhotoURL + ")";
    _ask(
        "share", szText, "Post",
        [this, szContentURL](bool bAccepted) {
            if (!bAccepted) {
                CDebug::log("simulator: Facebook share cancelled");
                return CANCELLED;
            }
            // Numbers are used up only by accepted dialogs and are shared with app requests. With
            // the default profile the first share gets 1000000000000001_1, and a request accepted
            // next gets 1002.
            const std::string szPostId = _oProfile.szId + "_" + std::to_string(_iNextPostId++);
            CDebug::log("simulator: Facebook shared " + szContentURL);
            return CFacebookResult{false, "", "{\"postId\":\"" + szPostId + "\"}"};
        },
        std::move(fnDone));
}

void CDesktopFacebookSdk::appRequest(const std::string& szMessage, const CAppRequestOptions& oOptions,
                                     ResultCallback fnDone) {
    // Without a recipient list the request goes to all the profile's friends, but a list that is
    // given and empty stays empty and yields "to":[]. The copy is needed because the dialog is
    // answered after oOptions may be gone.
    const std::vector<std::string> aTo = oOptions.aRecipients.value_or(_oProfile.aFriendIds);
    _ask(
        "request", "Send to your friends:\n\"" + szMessage + "\"", "Send",
        [this, aTo](bool bAccepted) {
            if (!bAccepted) {
                CDebug::log("simulator: Facebook request cancelled");
                return CANCELLED;
            }
            CDebug::log("simulator: Facebook request sent to " + std::to_string(aTo.size()) + " friends");
            return CFacebookResult{
                false, "",
                "{\"request\":\"" + std::to_string(1000 + _iNextPostId++) + "\",\"to\":" + jsonIds(aTo) + "}"};
        },
        std::move(fnDone));
}
