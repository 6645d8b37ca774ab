#include "ads/CAdsEvent.h"

#include <algorithm>
#include <utility>

namespace {
std::atomic<int> s_iNextToken{1};

using HandlerList = CAdsEvent::HandlerList;
using HandlerListPtr = CAdsEvent::HandlerListPtr;
using Block = CAdsEvent::Block;

// oList's entries followed by oExtra (when it has a handler), in a new block
// with room to grow.
HandlerListPtr copiedWith(const HandlerList& oList, const CAdsEvent::Entry* pSkip, const CAdsEvent::Entry& oExtra) {
    const std::size_t iCount = oList.size() - (pSkip ? 1 : 0) + (oExtra.pHandler ? 1 : 0);
    auto pBlock = std::make_shared<Block>(std::max<std::size_t>(4, 2 * iCount));
    std::size_t i = 0;
    for (const auto& oEntry : oList)
        if (&oEntry != pSkip) pBlock->aEntries[i++] = oEntry;
    if (oExtra.pHandler) pBlock->aEntries[i++] = oExtra;
    pBlock->iClaimed.store(i, std::memory_order_relaxed);
    return std::make_shared<const HandlerList>(std::move(pBlock), i);
}

// oList with oEntry appended in its block's next slot, or null when that slot
// is taken (another list grew from the same block) or the block is full.
HandlerListPtr appendedInPlace(const HandlerList& oList, const CAdsEvent::Entry& oEntry) {
    Block& oBlock = *oList.block();
    std::size_t iSlot = oList.size();
    if (iSlot >= oBlock.iCapacity || !oBlock.iClaimed.compare_exchange_strong(iSlot, iSlot + 1)) return nullptr;
    // The slot is this thread's alone; publishing the list makes the write visible.
    oBlock.aEntries[iSlot] = oEntry;
    return std::make_shared<const HandlerList>(oList.block(), iSlot + 1);
}
}  // namespace

CAdsEvent::CAdsEvent(HandlerListPtr pInitial)
    : _pHandlers(pInitial ? std::move(pInitial) : std::make_shared<const HandlerList>(std::make_shared<Block>(0), 0)) {}

int CAdsEvent::subscribe(AdsEventHandler fnHandler) {
    const int iToken = s_iNextToken.fetch_add(1);
    const Entry oEntry{iToken, std::make_shared<const AdsEventHandler>(std::move(fnHandler))};
    HandlerListPtr pOld = _pHandlers.load();
    HandlerListPtr pNew;
    do {
        pNew = appendedInPlace(*pOld, oEntry);
        if (!pNew) pNew = copiedWith(*pOld, nullptr, oEntry);
    } while (!_pHandlers.compare_exchange_strong(pOld, pNew));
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
        pNew = copiedWith(*pOld, it, Entry{});
    } while (!_pHandlers.compare_exchange_weak(pOld, pNew));
    return true;
}

void CAdsEvent::raise(const CParamList& aParam) const {
    // The snapshot keeps its block alive even if the list is swapped meanwhile.
    const HandlerListPtr pList = _pHandlers.load();
    for (const Entry& oEntry : *pList) (*oEntry.pHandler)(&aParam);
}

CAdsEvent::HandlerListPtr CAdsEvent::makeDoNothingList() {
    // A full block of one: these lists are shared by providers, so a
    // subscription always copies rather than filling a shared slot.
    auto pBlock = std::make_shared<Block>(1);
    pBlock->aEntries[0] = {0, std::make_shared<const AdsEventHandler>(AdsEventHandler::free([](const CParamList*) {}))};
    pBlock->iClaimed.store(1, std::memory_order_relaxed);
    return std::make_shared<const HandlerList>(std::move(pBlock), 1);
}
