/*
 * Holds the callbacks of SDK calls until the test answers them, then hands each one on through
 * _deliver. Inits, logins, shares and app requests wait in queues that an answer shortens from the
 * front; Graph requests stay in their list and are only marked answered, so they can be picked by
 * query. State such as _bLoggedIn changes inside the answer call itself, while the callback waits
 * for the main-thread queue, so a test must tick the scene before it checks what the callback did.
 */
#include "platform/headless/HeadlessFacebookSdk.h"

#include "platform/scene/Scene.h"

#include <utility>

namespace {

// Takes the oldest callback of a queue; null when the queue is empty.
template <class F>
F takeFront(std::vector<F>& aQueue) {
    // A stored callback can itself be null, so a null return does not prove the queue was empty;
    // the callers test empty() first for that reason.
    if (aQueue.empty()) return nullptr;
    F fn = std::move(aQueue.front());
    aQueue.erase(aQueue.begin());
    return fn;
}

}  // namespace

CHeadlessFacebookSdk::CHeadlessFacebookSdk() : _pAlive(std::make_shared<bool>(true)) {}

void CHeadlessFacebookSdk::init(InitCallback fnInitComplete, HideAppCallback fnHideApp) {
    ++_iInitCount;
    _aInits.push_back(std::move(fnInitComplete));
    // Completion callbacks queue up, but there is one hide callback: a second init replaces the
    // first one's.
    _fnHideApp = std::move(fnHideApp);
}

void CHeadlessFacebookSdk::logInWithReadPermissions(const std::vector<std::string>& aPermissions,
                                                    ResultCallback fnDone) {
    _aLoginPermissions.push_back(aPermissions);
    _aLogins.push_back(std::move(fnDone));
}

void CHeadlessFacebookSdk::logOut() {
    // Pending logins stay queued, so a success answered after this logs the player in again.
    ++_iLogOutCount;
    _bLoggedIn = false;
    _aGranted.clear();
}

void CHeadlessFacebookSdk::graphRequest(const std::string& szQuery, EGraphMethod eMethod, GraphCallback fnDone) {
    _aGraph.push_back({szQuery, eMethod, false});
    _aGraphCallbacks.push_back(std::move(fnDone));
}

void CHeadlessFacebookSdk::shareLink(const std::string& szContentURL, const std::string& szTitle,
                                     const std::string& szDescription, const std::string& szPhotoURL,
                                     ResultCallback fnDone) {
    _aShares.push_back({szContentURL, szTitle, szDescription, szPhotoURL});
    _aShareCallbacks.push_back(std::move(fnDone));
}

void CHeadlessFacebookSdk::appRequest(const std::string& szMessage, const CAppRequestOptions& oOptions,
                                      ResultCallback fnDone) {
    _aAppRequests.push_back({szMessage, oOptions});
    _aAppRequestCallbacks.push_back(std::move(fnDone));
}

int CHeadlessFacebookSdk::pendingGraphCount() const {
    int iCount = 0;
    for (const GraphRequest& oRequest : _aGraph)
        if (!oRequest.bAnswered) ++iCount;
    return iCount;
}

bool CHeadlessFacebookSdk::finishInit(bool bSuccess) {
    if (_aInits.empty()) return false;
    InitCallback fnDone = takeFront(_aInits);
    if (bSuccess) _bInitialized = true;
    if (fnDone) _deliver(std::move(fnDone));
    return true;
}

void CHeadlessFacebookSdk::simulateHideApp(bool bIsGameShown) {
    if (!_fnHideApp) return;
    // Copied rather than moved, so the callback can serve again and a later init does not change
    // which one this call reaches.
    _deliver([fn = _fnHideApp, bIsGameShown] { fn(bIsGameShown); });
}

bool CHeadlessFacebookSdk::answerLogin(const CFacebookResult& oResult, std::vector<std::string> aGranted) {
    if (_aLogins.empty()) return false;
    ResultCallback fnDone = takeFront(_aLogins);
    if (oResult.succeeded()) {
        _bLoggedIn = true;
        _aGranted = std::move(aGranted);
    }
    if (fnDone) _deliver([fnDone = std::move(fnDone), oResult] { fnDone(oResult); });
    return true;
}

bool CHeadlessFacebookSdk::answerGraph(const std::string& szQuery, const CGraphResult& oResult) {
    for (std::size_t i = 0; i < _aGraph.size(); ++i) {
        // With the same query asked twice, the first answer settles index 0 and the next one skips
        // it and settles index 1.
        if (_aGraph[i].bAnswered || _aGraph[i].szQuery != szQuery) continue;
        _aGraph[i].bAnswered = true;
        GraphCallback fnDone = std::move(_aGraphCallbacks[i]);
        // A moved-from std::function has an unspecified value, so the slot is nulled; it is not
        // erased, because the indexes must keep matching _aGraph.
        _aGraphCallbacks[i] = nullptr;
        if (fnDone) _deliver([fnDone = std::move(fnDone), oResult] { fnDone(oResult); });
        return true;
    }
    return false;
}

bool CHeadlessFacebookSdk::succeedGraph(const std::string& szField, const CGraphValue& oValue) {
    CGraphResult oResult;
    oResult.aFields[szField] = oValue;
    oResult.aFields["id"] = std::string("10000000001");  // the Graph API always answers the id as well
    // The match is on the whole text: "email" answers "/me?fields=email" but not
    // "/me?fields=email,name".
    return answerGraph("/me?fields=" + szField, oResult);
}

bool CHeadlessFacebookSdk::failGraph(const std::string& szField, const std::string& szError) {
    CGraphResult oResult;
    oResult.szError = szError;
    return answerGraph("/me?fields=" + szField, oResult);
}

bool CHeadlessFacebookSdk::answerShare(const CFacebookResult& oResult) {
    if (_aShareCallbacks.empty()) return false;
    ResultCallback fnDone = takeFront(_aShareCallbacks);
    if (fnDone) _deliver([fnDone = std::move(fnDone), oResult] { fnDone(oResult); });
    return true;
}

bool CHeadlessFacebookSdk::answerAppRequest(const CFacebookResult& oResult) {
    if (_aAppRequestCallbacks.empty()) return false;
    ResultCallback fnDone = takeFront(_aAppRequestCallbacks);
    if (fnDone) _deliver([fnDone = std::move(fnDone), oResult] { fnDone(oResult); });
    return true;
}

void CHeadlessFacebookSdk::_deliver(std::function<void()> fn) {
    // Dropped if the fake is gone by then, as a destroyed SDK drops its answers.
    CMainThread::post([wAlive = std::weak_ptr<bool>(_pAlive), fn = std::move(fn)] {
        if (wAlive.lock()) fn();
    });
}
