/*
 * Implements the event as a shared, constant handler list that is replaced as a whole. subscribe
 * and unsubscribe edit a copy and publish it, while raise walks the one list it loaded. Tokens
 * come from a single counter for all events.
 */
#include "ads/CAdsEvent.h"

#include <algorithm>
#include <utility>

namespace {
// Starts at 1 because token 0 marks built-in handlers, which unsubscribe refuses.
std::atomic<int> s_iNextToken{1};
}  // namespace

CAdsEvent::CAdsEvent(HandlerListPtr pInitial)
    : _pHandlers(pInitial ? std::move(pInitial) : std::make_shared<const HandlerList>()) {}

int CAdsEvent::subscribe(AdsEventHandler fnHandler) {
    const int iToken = s_iNextToken.fetch_add(1);
    const auto pHandler = std::make_shared<const AdsEventHandler>(std::move(fnHandler));
    HandlerListPtr pOld = _pHandlers.load();
    HandlerListPtr pNew;
    do {
        // Copied again on every pass: a failed exchange has put the newer list into pOld, so a
        // concurrent change is not lost.
        auto pList = std::make_shared<HandlerList>(*pOld);
        pList->push_back({iToken, pHandler});
        pNew = std::move(pList);
    } while (!_pHandlers.compare_exchange_weak(pOld, pNew));
    return iToken;
}

bool CAdsEvent::unsubscribe(int iToken) {
    if (iToken == 0) return false;
    HandlerListPtr pOld = _pHandlers.load();
    HandlerListPtr pNew;
    do {
        const auto it =
            std::find_if(pOld->begin(), pOld->end(), [iToken](const Entry& o) { return o.iToken == iToken; });
        if (it == pOld->end()) return false;
        auto pList = std::make_shared<HandlerList>(*pOld);
        // The position found in the old list also fits the copy, which has the same order.
        pList->erase(pList->begin() + (it - pOld->begin()));
        pNew = std::move(pList);
    } while (!_pHandlers.compare_exchange_weak(pOld, pNew));
    return true;
}

void CAdsEvent::raise(const CParamList& aParam) const {
    // The snapshot keeps its handlers alive even if the list is swapped meanwhile.
    const HandlerListPtr pList = _pHandlers.load();
    for (const Entry& oEntry : *pList) (*oEntry.pHandler)(&aParam);
}

CAdsEvent::HandlerListPtr CAdsEvent::makeDoNothingList() {
    const auto pDoNothing = std::make_shared<const AdsEventHandler>(AdsEventHandler::free([](const CParamList*) {}));
    return std::make_shared<const HandlerList>(HandlerList{Entry{0, pDoNothing}});
}
