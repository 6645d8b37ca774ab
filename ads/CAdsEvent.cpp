#include "ads/CAdsEvent.h"

#include <algorithm>
#include <utility>

namespace {
std::atomic<int> s_iNextToken{1};

using Entry = CAdsEvent::Entry;
using HandlerList = CAdsEvent::HandlerList;
using HandlerListPtr = CAdsEvent::HandlerListPtr;
using Block = CAdsEvent::Block;

// oList's entries but pSkip, followed by pExtra's handler (moved in, when
// given), in a new block with room to grow.
HandlerListPtr copiedWith(const HandlerList& oList, const Entry* pSkip, Entry* pExtra) {
    const std::size_t iCount = oList.size() - (pSkip ? 1 : 0) + (pExtra ? 1 : 0);
    auto pBlock = std::make_shared<Block>(std::max<std::size_t>(4, 2 * iCount));
    std::size_t i = 0;
    for (const Entry& oEntry : oList)
        if (&oEntry != pSkip) pBlock->aEntries[i++] = oEntry;
    if (pExtra) pBlock->aEntries[i++] = std::move(*pExtra);
    pBlock->iClaimed.store(i, std::memory_order_relaxed);
    const Block& oBlock = *pBlock;
    return oBlock.list(std::move(pBlock), i);
}

// pOld's list with oEntry moved into its block's next slot, or null when
// that slot is taken (another list grew from the same block) or the block is
// full.
HandlerListPtr appendedInPlace(const HandlerListPtr& pOld, Entry& oEntry) {
    Block& oBlock = pOld->block();
    std::size_t iSlot = pOld->size();
    if (iSlot >= oBlock.iCapacity || !oBlock.iClaimed.compare_exchange_strong(iSlot, iSlot + 1)) return nullptr;
    // The slot is this thread's alone; publishing the list makes the write visible.
    oBlock.aEntries[iSlot] = std::move(oEntry);
    return oBlock.list(pOld, iSlot + 1);
}

// The entry a list that was never published holds last: taken back to try again.
void takeBackLast(const HandlerListPtr& pUnpublished, Entry& oEntry) {
    Entry& oLast = pUnpublished->block().aEntries[pUnpublished->size() - 1];
    oEntry = std::move(oLast);
}
}  // namespace

CAdsEvent::Block::Block(std::size_t iCapacity)
    : aEntries(new Entry[iCapacity]), aLists(new HandlerList[iCapacity + 1]), iCapacity(iCapacity) {
    for (std::size_t i = 0; i <= iCapacity; ++i) {
        aLists[i]._pBlock = this;
        aLists[i]._iSize = i;
    }
}

CAdsEvent::CAdsEvent(HandlerListPtr pInitial) : _pHandlers(std::move(pInitial)) {
    if (!_pHandlers.load(std::memory_order_relaxed)) {
        auto pEmpty = std::make_shared<Block>(0);
        const Block& oEmpty = *pEmpty;
        _pHandlers.store(oEmpty.list(std::move(pEmpty), 0), std::memory_order_relaxed);
    }
}

int CAdsEvent::subscribe(AdsEventHandler fnHandler) {
    const int iToken = s_iNextToken.fetch_add(1);
    Entry oEntry{iToken, std::move(fnHandler)};
    HandlerListPtr pOld = _pHandlers.load();
    for (;;) {
        HandlerListPtr pNew = appendedInPlace(pOld, oEntry);
        if (!pNew) pNew = copiedWith(*pOld, nullptr, &oEntry);
        // A copy: on failure the new list, never published, still holds the entry.
        if (_pHandlers.compare_exchange_strong(pOld, pNew)) return iToken;
        takeBackLast(pNew, oEntry);
    }
}

bool CAdsEvent::unsubscribe(int iToken) {
    if (iToken == 0) return false;
    HandlerListPtr pOld = _pHandlers.load();
    HandlerListPtr pNew;
    do {
        const auto it =
            std::find_if(pOld->begin(), pOld->end(), [iToken](const Entry& o) { return o.iToken == iToken; });
        if (it == pOld->end()) return false;
        pNew = copiedWith(*pOld, it, nullptr);
    } while (!_pHandlers.compare_exchange_weak(pOld, pNew));
    return true;
}

void CAdsEvent::raise(const CParamList& aParam) const {
    // The snapshot keeps its block alive even if the list is swapped meanwhile.
    const HandlerListPtr pList = _pHandlers.load();
    for (const Entry& oEntry : *pList) oEntry.fnHandler(&aParam);
}

CAdsEvent::HandlerListPtr CAdsEvent::makeDoNothingList() {
    // A full block of one: these lists are shared by providers, so a
    // subscription always copies rather than filling a shared slot.
    auto pBlock = std::make_shared<Block>(1);
    pBlock->aEntries[0] = {0, AdsEventHandler::free([](const CParamList*) {})};
    pBlock->iClaimed.store(1, std::memory_order_relaxed);
    const Block& oBlock = *pBlock;
    return oBlock.list(std::move(pBlock), 1);
}
