#include "ads/CAdsEvent.h"

#include <algorithm>
#include <new>
#include <thread>

namespace {
std::atomic<int> s_iNextToken{1};

using Entry = CAdsEvent::Entry;
using HandlerList = CAdsEvent::HandlerList;
using HandlerListPtr = CAdsEvent::HandlerListPtr;
using Block = CAdsEvent::Block;

// A subscription on its way into a list: its handler is moved into its
// slot, and moved back out when that list is never published.
struct CPending {
    int iToken;
    AdsEventHandler& fnHandler;
    void placeIn(Entry* pSlot) const { new (pSlot) Entry{iToken, std::move(fnHandler)}; }
};

// A new block with room for iCapacity, following pBefore's handlers, that
// holds pExtra's entry when given.
HandlerListPtr newList(std::size_t iCapacity, HandlerListPtr pBefore, const CPending* pExtra) {
    Block* pBlock = Block::create(iCapacity, std::move(pBefore));
    std::size_t iCount = 0;
    if (pExtra) pExtra->placeIn(&pBlock->entries()[iCount++]);
    pBlock->iClaimed.store(iCount, std::memory_order_relaxed);
    return pBlock->list(iCount);
}

// oList's entries but pSkip, followed by pExtra's entry when given, in a
// single new block with room to grow.
HandlerListPtr copiedWith(const HandlerList& oList, const Entry* pSkip, const CPending* pExtra) {
    const std::size_t iCount = oList.size() - (pSkip ? 1 : 0) + (pExtra ? 1 : 0);
    Block* pBlock = Block::create(std::max<std::size_t>(4, 2 * iCount), nullptr);
    Entry* aEntries = pBlock->entries();
    std::size_t i = 0;
    oList.forEach([&](const Entry& oEntry) {
        if (&oEntry != pSkip) new (&aEntries[i++]) Entry(oEntry);
    });
    if (pExtra) pExtra->placeIn(&aEntries[i++]);
    pBlock->iClaimed.store(i, std::memory_order_relaxed);
    return pBlock->list(i);
}

// pOld's list with oPending after it, when it cannot go in pOld's own block:
// in a new block that follows pOld (as large as the whole list, so that the
// lists double from block to block), or, when the chain is at its longest,
// in a copy.
HandlerListPtr grownWith(const HandlerListPtr& pOld, const CPending& oPending) {
    const std::size_t iCapacity = std::max<std::size_t>(4, pOld->size());
    if (pOld->size() == 0) return newList(iCapacity, nullptr, &oPending);
    if (pOld->block().iChain < Block::MAX_CHAIN) return newList(iCapacity, pOld, &oPending);
    return copiedWith(*pOld, nullptr, &oPending);
}

// The handler a list that was never published holds last: taken back to try again.
void takeBackLast(const HandlerListPtr& pUnpublished, const CPending& oPending) {
    oPending.fnHandler = std::move(pUnpublished->block().entries()[pUnpublished->ownCount() - 1].fnHandler);
}
}  // namespace

CAdsEvent::Block::Block(std::size_t iCapacity, HandlerListPtr pBefore)
    : pBefore(std::move(pBefore)),
      iChain(this->pBefore ? this->pBefore->block().iChain + 1 : 1),
      iCapacity(iCapacity),
      _aEntries(std::allocator<Entry>().allocate(iCapacity)),
      _aLists(new HandlerList[iCapacity + 1]) {
    const std::size_t iBefore = this->pBefore ? this->pBefore->size() : 0;
    for (std::size_t i = 0; i <= iCapacity; ++i) {
        _aLists[i]._pBlock = this;
        _aLists[i]._iOwn = i;
        _aLists[i]._iSize = iBefore + i;
    }
}

CAdsEvent::Block::~Block() {
    std::destroy_n(_aEntries, iClaimed.load(std::memory_order_relaxed));
    std::allocator<Entry>().deallocate(_aEntries, iCapacity);
}

CAdsEvent::CAdsEvent(HandlerListPtr pInitial)
    : _uList(reinterpret_cast<std::uintptr_t>((pInitial ? pInitial : newList(0, nullptr, nullptr)).release())) {}

CAdsEvent::~CAdsEvent() { HandlerListPtr::adopt(reinterpret_cast<const HandlerList*>(_uList.load())); }

const CAdsEvent::HandlerList* CAdsEvent::_mark() const {
    std::uintptr_t uList = _uList.load(std::memory_order_relaxed) & ~MARKED;
    while (!_uList.compare_exchange_weak(uList, uList | MARKED, std::memory_order_acquire,
                                         std::memory_order_relaxed)) {
        if (uList & MARKED) std::this_thread::yield();
        uList &= ~MARKED;
    }
    return reinterpret_cast<const HandlerList*>(uList);
}

void CAdsEvent::_unmark(const HandlerList* pList) const {
    // No one else changes a marked word.
    _uList.store(reinterpret_cast<std::uintptr_t>(pList), std::memory_order_release);
}

CAdsEvent::HandlerListPtr CAdsEvent::handlers() const {
    const HandlerList* pList = _mark();
    pList->block().addRef();
    _unmark(pList);
    return HandlerListPtr::adopt(pList);
}

bool CAdsEvent::_replace(const HandlerList* pExpected, HandlerListPtr& pNew) {
    const auto uExpected = reinterpret_cast<std::uintptr_t>(pExpected);
    for (;;) {
        std::uintptr_t uList = uExpected;
        if (_uList.compare_exchange_weak(uList, reinterpret_cast<std::uintptr_t>(pNew.get()),
                                         std::memory_order_acq_rel, std::memory_order_relaxed)) {
            pNew.release();
            HandlerListPtr::adopt(pExpected);  // the event's handle on the list it held, let go
            return true;
        }
        if ((uList & ~MARKED) != uExpected) return false;
        // The same list, marked for a moment (or a spurious failure).
        if (uList & MARKED) std::this_thread::yield();
    }
}

int CAdsEvent::subscribe(AdsEventHandler&& fnHandler) {
    const int iToken = s_iNextToken.fetch_add(1);
    const CPending oPending{iToken, fnHandler};
    for (;;) {
        // In place under the mark: the event's handle passes to the new list.
        const HandlerList* pCurrent = _mark();
        Block& oBlock = pCurrent->block();
        const std::size_t iSlot = pCurrent->ownCount();
        if (oBlock.claim(iSlot)) {
            oPending.placeIn(&oBlock.entries()[iSlot]);
            _unmark(oBlock.listAt(iSlot + 1));
            return iToken;
        }
        // Otherwise in a new block. The old list is held until the swap, so
        // its address cannot be reused by another list meanwhile.
        oBlock.addRef();
        _unmark(pCurrent);
        const HandlerListPtr pOld = HandlerListPtr::adopt(pCurrent);
        HandlerListPtr pNew = grownWith(pOld, oPending);
        if (_replace(pOld.get(), pNew)) return iToken;
        // Never published: the handler is still this call's.
        takeBackLast(pNew, oPending);
    }
}

bool CAdsEvent::unsubscribe(int iToken) {
    if (iToken == 0) return false;
    HandlerListPtr pOld = handlers();
    for (;;) {
        const Entry* pFound = nullptr;
        pOld->forEach([&](const Entry& o) {
            if (o.iToken == iToken) pFound = &o;
        });
        if (!pFound) return false;
        HandlerListPtr pNew = copiedWith(*pOld, pFound, nullptr);
        if (_replace(pOld.get(), pNew)) return true;
        pOld = handlers();
    }
}

void CAdsEvent::raise(const CParamList& aParam) const {
    // The snapshot keeps its blocks alive even if the list is swapped meanwhile.
    const HandlerListPtr pList = handlers();
    pList->forEach([&aParam](const Entry& oEntry) { oEntry.fnHandler(&aParam); });
}

CAdsEvent::HandlerListPtr CAdsEvent::makeDoNothingList() {
    // A full block of one: these lists are shared by providers, so a
    // subscription always starts a block of its own rather than filling a
    // shared slot.
    AdsEventHandler fnDoNothing = AdsEventHandler::free([](const CParamList*) {});
    const CPending oDoNothing{0, fnDoNothing};
    return newList(1, nullptr, &oDoNothing);
}
