/*
 * Stands in for the game-services SDK by logging the set-up calls in order and queueing sign-ins
 * and achievement loads. An answer takes the oldest callback off its queue, updates the sign-in
 * state where that applies, and posts the callback through _deliver, so it runs in a later tick
 * and not inside the answer call. Progress reports skip the queue and post their success
 * themselves.
 */
#include "platform/headless/HeadlessGameServices.h"

#include "platform/scene/Scene.h"

#include <utility>

CHeadlessGameServices::CHeadlessGameServices() : _pAlive(std::make_shared<bool>(true)) {}

CGamesClientConfiguration CHeadlessGameServices::buildClientConfiguration(bool bRequestEmail,
                                                                          bool bRequestServerAuthCode,
                                                                          bool bForceRefreshAuthCode) {
    _aSetupCalls.push_back("buildClientConfiguration");
    return {bRequestEmail, bRequestServerAuthCode, bForceRefreshAuthCode};
}

void CHeadlessGameServices::initialize(const CGamesClientConfiguration& oConfiguration) {
    _aSetupCalls.push_back("initialize");
    _oInitialized = oConfiguration;
    ++_iInitializeCount;
}

void CHeadlessGameServices::setDebugLogEnabled(bool bEnabled) {
    _aSetupCalls.push_back(std::string("setDebugLogEnabled(") + (bEnabled ? "true" : "false") + ")");
    _bDebugLog = bEnabled;
}

void CHeadlessGameServices::activate() {
    _aSetupCalls.push_back("activate");
    ++_iActivateCount;
}

void CHeadlessGameServices::authenticate(SuccessCallback fnDone) {
    ++_iAuthenticateCount;
    // Queued even when null, so a sign-in without a callback still counts as pending and still
    // needs its answer.
    _aSignIns.push_back(std::move(fnDone));
}

void CHeadlessGameServices::reportProgress(const std::string& szAchievementId, double fPercent,
                                           SuccessCallback fnDone) {
    _aReports.push_back({szAchievementId, fPercent});
    if (fnDone) _deliver([fnDone = std::move(fnDone)] { fnDone(true); });
}

void CHeadlessGameServices::loadAchievements(AchievementsCallback fnDone) {
    ++_iLoadCount;
    _aLoads.push_back(std::move(fnDone));
}

bool CHeadlessGameServices::answerSignIn(bool bSuccess) {
    if (_aSignIns.empty()) return false;
    SuccessCallback fnDone = std::move(_aSignIns.front());
    _aSignIns.erase(_aSignIns.begin());
    // Set before the callback is posted, so isAuthenticated() is already true when fnDone runs.
    if (bSuccess) _bAuthenticated = true;
    if (fnDone) _deliver([fnDone = std::move(fnDone), bSuccess] { fnDone(bSuccess); });
    return true;
}

bool CHeadlessGameServices::answerLoad(const std::vector<CAchievementInfo>& aAchievements) {
    if (_aLoads.empty()) return false;
    AchievementsCallback fnDone = std::move(_aLoads.front());
    _aLoads.erase(_aLoads.begin());
    // The list is captured by value, so the test may change or drop its own before the tick.
    if (fnDone) _deliver([fnDone = std::move(fnDone), aAchievements] { fnDone(aAchievements); });
    return true;
}

void CHeadlessGameServices::_deliver(std::function<void()> fn) {
    // Dropped if the fake is gone by then, as a destroyed SDK drops its answers.
    CMainThread::post([wAlive = std::weak_ptr<bool>(_pAlive), fn = std::move(fn)] {
        // The bool's value is never read; only whether _pAlive still owns it counts.
        if (wAlive.lock()) fn();
    });
}
