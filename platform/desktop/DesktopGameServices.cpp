/*
 * Plays the Play Games service for the simulator: it signs a player in, takes achievement reports
 * and lists the results. authenticate() sets the signed-in flag that the achievement calls read,
 * so until a sign-in is accepted a report is refused, a loaded list is empty and the achievements
 * screen stays away. The requested failures are looked up on each call, so a change made with
 * setFailures() acts from the next call on. Progress lives in one vector that the constructor
 * fills and reportProgress() updates in place.
 */
#include "platform/desktop/DesktopGameServices.h"

#include "platform/Platform.h"
#include "platform/desktop/SimulatedScreens.h"
#include "platform/scene/Scene.h"

#include <glib.h>

#include <algorithm>
#include <utility>

CDesktopGameServices::CDesktopGameServices(CSimulatedScreens& oScreens, const IDevice& oDevice,
                                           std::vector<std::string> aAchievementIds)
    : _oScreens(oScreens), _oDevice(oDevice) {
    // Ids should be distinct, since _find() stops at the first match. Each entry starts at 0
    // percent with no report date.
    for (std::string& szId : aAchievementIds) _aAchievements.push_back({std::move(szId), 0.0, false, ""});
}

void CDesktopGameServices::_deliver(std::function<void()> fn) {
    // The closure holds the token weakly. Only this object owns it, so lock() fails once the
    // object is destroyed; a shared copy here would keep the token alive and defeat the check.
    std::weak_ptr<bool> pAlive = _pAlive;
    CMainThread::post([pAlive, fn = std::move(fn)] {
        if (pAlive.lock()) fn();
    });
}

// Exact, case-sensitive match; null when the id is unknown. The pointer stays good because no
// entry is added or removed after construction.
CAchievementInfo* CDesktopGameServices::_find(const std::string& szId) {
    auto it = std::find_if(_aAchievements.begin(), _aAchievements.end(),
                           [&](const CAchievementInfo& o) { return o.szId == szId; });
    return it == _aAchievements.end() ? nullptr : &*it;
}

// --- Set-up -------------------------------------------------------------------------------

CGamesClientConfiguration CDesktopGameServices::buildClientConfiguration(bool bRequestEmail,
                                                                         bool bRequestServerAuthCode,
                                                                         bool bForceRefreshAuthCode) {
    return CGamesClientConfiguration{bRequestEmail, bRequestServerAuthCode, bForceRefreshAuthCode};
}

void CDesktopGameServices::initialize(const CGamesClientConfiguration& oConfiguration) {
    _oConfiguration = oConfiguration;
    // Only the log line of activate() depends on this flag; sign-in does not look at it.
    _bInitialized = true;
    CDebug::log(std::string("simulator: Play Games initialised (e-mail ") +
                (oConfiguration.bRequestEmail ? "requested" : "not requested") + ", server code " +
                (oConfiguration.bRequestServerAuthCode
                     ? (oConfiguration.bForceRefreshAuthCode ? "requested, refreshed" : "requested")
                     : "not requested") +
                ")");
}

void CDesktopGameServices::setDebugLogEnabled(bool bEnabled) {
    _bDebugLog = bEnabled;
    CDebug::log(std::string("simulator: Play Games debug logging ") + (bEnabled ? "on" : "off"));
}

void CDesktopGameServices::activate() {
    CDebug::log(_bInitialized ? "simulator: Play Games activated"
                              : "simulator: Play Games activated before it was initialised");
}

// --- Sign-in ----------------------------------------------------------------------------------

void CDesktopGameServices::authenticate(SuccessCallback fnDone) {
    // Tested before the signed-in shortcut below, so a failure switched on during the run also
    // reaches a player who is already signed in.
    if (_oFailures.bSignIn) {
        // As a sign-in fails without the network or with a broken app set-up:
        // whoever was signed in is not any more.
        _bAuthenticated = false;
        CDebug::log("simulator: Play Games sign-in failed (a simulated failure)");
        _deliver([fnDone = std::move(fnDone)] { fnDone(false); });
        return;
    }
    if (_bAuthenticated) {
        // Play Games signs a signed-in player in again without asking.
        _deliver([fnDone = std::move(fnDone)] { fnDone(true); });
        return;
    }
    std::weak_ptr<bool> pAlive = _pAlive;
    // Two places may need the callback, the dialog's answer and the branch for a dialog that did
    // not open, so both share one copy.
    auto pDone = std::make_shared<SuccessCallback>(std::move(fnDone));
    const bool bShown = _oScreens.showDialog(
        "Play Games", std::string("Sign in as ") + PLAYER_NAME + "?", "Sign in", "Cancel",
        [this, pAlive, pDone](bool bAccepted) {
            // The screens are a separate object and may answer after this one is gone, so the
            // token is checked before any member is touched.
            if (!pAlive.lock()) return;
            _bAuthenticated = bAccepted;
            CDebug::log(bAccepted ? "simulator: Play Games signed in" : "simulator: Play Games sign-in cancelled");
            _deliver([pDone, bAccepted] { (*pDone)(bAccepted); });
        });
    // Without a dialog nobody will press a button, so the caller gets its false from here.
    if (!bShown) {
        CDebug::log("simulator: Play Games sign-in failed: another screen is up");
        _deliver([pDone] { (*pDone)(false); });
        return;
    }
    CDebug::log("simulator: Play Games sign-in dialog shown");
}

// --- Achievements ---------------------------------------------------------------------------------

void CDesktopGameServices::reportProgress(const std::string& szAchievementId, double fPercent, SuccessCallback fnDone) {
    // Applies to a signed-in player only; a signed-out one falls through to the refusal below,
    // whose log line gives that reason.
    if (_bAuthenticated && _oFailures.bAchievements) {
        CDebug::log("simulator: Play Games report of " + szAchievementId + " failed (a simulated failure)");
        _deliver([fnDone = std::move(fnDone)] { fnDone(false); });
        return;
    }
    CAchievementInfo* pAchievement = _bAuthenticated ? _find(szAchievementId) : nullptr;
    if (!pAchievement) {
        CDebug::log("simulator: Play Games report of " + szAchievementId + " refused (" +
                    (_bAuthenticated ? "no such achievement" : "not signed in") + ")");
        _deliver([fnDone = std::move(fnDone)] { fnDone(false); });
        return;
    }
    // Progress never falls: with 40 kept, a report of 25 leaves 40, and one of 130 is stored as
    // 100 and completes the achievement.
    pAchievement->fPercentCompleted = std::clamp(std::max(pAchievement->fPercentCompleted, fPercent), 0.0, 100.0);
    pAchievement->bCompleted = pAchievement->fPercentCompleted >= 100.0;
    pAchievement->szLastReportedDate = _oDevice.localDateTimeText();
    char szPercent[32];
    // Logs the percentage as reported, not as kept. %g drops trailing zeros, so 50.0 reads "50".
    g_snprintf(szPercent, sizeof(szPercent), "%g", fPercent);
    CDebug::log("simulator: Play Games achievement " + szAchievementId + " reported at " + szPercent + "%");
    if (pAchievement->bCompleted) _oScreens.showNotice("Achievement unlocked: " + szAchievementId);
    _deliver([fnDone = std::move(fnDone)] { fnDone(true); });
}

void CDesktopGameServices::loadAchievements(AchievementsCallback fnDone) {
    // A player who is not signed in has no list to load.
    std::vector<CAchievementInfo> aList = _bAuthenticated ? _aAchievements : std::vector<CAchievementInfo>{};
    // aList is a copy made at the time of the call, so reports that arrive before the answer is
    // delivered do not change it.
    if (_bAuthenticated && _oFailures.bAchievements) {
        CDebug::log("simulator: Play Games achievements did not load (a simulated failure)");
        aList.clear();
    }
    _deliver([fnDone = std::move(fnDone), aList = std::move(aList)] { fnDone(aList); });
}

void CDesktopGameServices::showAchievementsUI() {
    if (!_bAuthenticated) {
        CDebug::log("simulator: Play Games achievements screen not shown: not signed in");
        return;
    }
    const auto iDone = std::count_if(_aAchievements.begin(), _aAchievements.end(),
                                     [](const CAchievementInfo& o) { return o.bCompleted; });
    const std::string szSummary = std::to_string(iDone) + " of " + std::to_string(_aAchievements.size()) + " unlocked";
    CDebug::log("simulator: Play Games achievements screen: " + szSummary);
    _oScreens.showNotice("Achievements: " + szSummary);
}
