/*
 * Records form posts next to their callbacks, index by index, and lets the test settle them by
 * index or oldest first. Entries are never removed, so an index stays valid for the client's life
 * and bAnswered alone tells what is pending.
 */
#include "platform/headless/HeadlessHttpClient.h"

#include "platform/scene/Scene.h"

#include <utility>

std::string CHeadlessHttpClient::Post::field(const std::string& szName) const {
    for (const auto& [szKey, szValue] : aFields)
        if (szKey == szName) return szValue;
    return {};
}

CHeadlessHttpClient::CHeadlessHttpClient() : _pAlive(std::make_shared<bool>(true)) {}

void CHeadlessHttpClient::postForm(const std::string& szURL, const Fields& aFields, int iTimeoutMs,
                                   std::function<void(int)> fnDone) {
    _aPosts.push_back({szURL, aFields, iTimeoutMs, false});
    _aCallbacks.push_back(std::move(fnDone));
    // The new post is the last one, hence size() - 1. The callback is still only posted, so it
    // does not run inside postForm.
    if (_iAutoStatus) answer(_aPosts.size() - 1, *_iAutoStatus);
}

int CHeadlessHttpClient::pendingCount() const {
    int iCount = 0;
    for (const Post& oPost : _aPosts)
        if (!oPost.bAnswered) ++iCount;
    return iCount;
}

bool CHeadlessHttpClient::answer(size_t iIndex, int iStatus) {
    if (iIndex >= _aPosts.size() || _aPosts[iIndex].bAnswered) return false;
    _aPosts[iIndex].bAnswered = true;
    _deliver(std::move(_aCallbacks[iIndex]), iStatus);
    // A moved-from std::function has an unspecified value; null leaves the slot plainly empty.
    _aCallbacks[iIndex] = nullptr;
    return true;
}

bool CHeadlessHttpClient::answerNext(int iStatus) {
    for (size_t i = 0; i < _aPosts.size(); ++i)
        if (!_aPosts[i].bAnswered) return answer(i, iStatus);
    return false;
}

void CHeadlessHttpClient::_deliver(std::function<void(int)> fnDone, int iStatus) {
    if (!fnDone) return;
    // Dropped if the client is gone by then: nobody is left to answer for.
    CMainThread::post([wAlive = std::weak_ptr<bool>(_pAlive), fnDone = std::move(fnDone), iStatus] {
        if (wAlive.lock()) fnDone(iStatus);
    });
}
