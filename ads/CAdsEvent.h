// CAdsEvent: one event of an advert provider, an ordered list of handlers.
//
// A list is a snapshot: the handlers of the list it grew from, followed by a
// count of leading entries of a shared, fixed-size block. Subscribing appends
// in place when the list is its block's newest (the slot is claimed
// atomically); otherwise, or when the block is full, the handler goes into a
// new block, at least as large as the whole list, that follows the old list
// without copying it. A handler is thus stored once, and a subscription costs
// O(1) amortised however long the list. Unsubscribing builds a new list in a
// single block. Either way the new list is swapped in with a compare-and-swap
// loop, so a raise that is running keeps calling the list it started with
// (its entries never change), and a handler may subscribe or unsubscribe
// (itself included) from inside a raise. The list a new event starts with is
// handed in, so providers can share their do-nothing lists.
//
// A block holds one list object for every count it can hold, and counts the
// handles on its lists itself. The event's word for its list is marked for
// a moment while a reader counts its handle, and while an append in place
// (a move of the handler into its slot) is made: the list cannot be swapped
// meanwhile, so such an append needs no handle of its own, allocates
// nothing, and hands the event's handle on to the new list.
//
// Raising is main-thread only, like everything the handlers do; the swaps are
// safe from any thread.
#pragma once

#include "platform/scene/Action.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

// A provider event's handler: receives a parameter list of exactly one value,
// the id (int) of the provider that raised it.
using AdsEventHandler = CAction<const CParamList*>;

class CAdsEvent {
public:
    struct Entry {
        int iToken = 0;  // 0: a built-in handler that cannot be removed
        AdsEventHandler fnHandler;
    };

    struct Block;

    // The handlers of the list this one follows, then the first ownCount()
    // entries of its block; lives in that block.
    class HandlerList {
    public:
        std::size_t size() const { return _iSize; }
        std::size_t ownCount() const { return _iOwn; }
        Block& block() const { return *_pBlock; }
        // Calls fn(const Entry&) for every entry, in subscription order.
        template <class F>
        void forEach(F&& fn) const;

    private:
        friend struct Block;
        Block* _pBlock = nullptr;
        std::size_t _iOwn = 0;
        std::size_t _iSize = 0;
    };

    // A counted handle on a list: keeps its block, and the blocks before it, alive.
    class HandlerListPtr {
    public:
        HandlerListPtr() = default;
        HandlerListPtr(std::nullptr_t) {}
        HandlerListPtr(const HandlerListPtr& o);
        HandlerListPtr(HandlerListPtr&& o) noexcept : _pList(o._pList) { o._pList = nullptr; }
        HandlerListPtr& operator=(HandlerListPtr o) noexcept {
            std::swap(_pList, o._pList);
            return *this;
        }
        ~HandlerListPtr();

        const HandlerList* get() const { return _pList; }
        const HandlerList& operator*() const { return *_pList; }
        const HandlerList* operator->() const { return _pList; }
        explicit operator bool() const { return _pList != nullptr; }
        friend bool operator==(const HandlerListPtr& a, const HandlerListPtr& b) { return a._pList == b._pList; }

        // Takes over a count already taken on pList's block.
        static HandlerListPtr adopt(const HandlerList* pList) {
            HandlerListPtr p;
            p._pList = pList;
            return p;
        }
        // Gives the count up to the caller.
        const HandlerList* release() { return std::exchange(_pList, nullptr); }

    private:
        const HandlerList* _pList = nullptr;
    };

    // Fixed-size storage shared by the lists built from one another. Slots
    // below iClaimed are written once (before the list that shows them is
    // published) and never again. Deletes itself with its last handle.
    struct Block {
        // Blocks one list may span; a list that would need more is copied
        // into a single block.
        static constexpr std::size_t MAX_CHAIN = 32;

        // A new block with no handle on it yet.
        static Block* create(std::size_t iCapacity, HandlerListPtr pBefore) {
            return new Block(iCapacity, std::move(pBefore));
        }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

        // A new handle on the list of pBefore's handlers and the first iCount entries.
        HandlerListPtr list(std::size_t iCount) {
            addRef();
            return HandlerListPtr::adopt(&_aLists[iCount]);
        }
        // Claims slot iSlot for the list of iSlot entries that grows into it;
        // false when the block is full or another list took the slot first.
        bool claim(std::size_t iSlot) {
            return iSlot < iCapacity && iClaimed.compare_exchange_strong(iSlot, iSlot + 1);
        }
        // The list of the first iCount entries, without a handle.
        const HandlerList* listAt(std::size_t iCount) const { return &_aLists[iCount]; }
        Entry* entries() const { return _aEntries; }
        void addRef() { _iRefs.fetch_add(1, std::memory_order_relaxed); }
        void releaseRef() {
            if (_iRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
        }

        const HandlerListPtr pBefore;  // the handlers ahead of this block's; null when none
        const std::size_t iChain;      // blocks a list of this one spans, this one included
        const std::size_t iCapacity;
        std::atomic<std::size_t> iClaimed{0};

    private:
        Block(std::size_t iCapacity, HandlerListPtr pBefore);
        ~Block();

        std::atomic<std::size_t> _iRefs{0};
        Entry* _aEntries;                        // built as slots are claimed
        std::unique_ptr<HandlerList[]> _aLists;  // _aLists[n]: the first n entries
    };

    // Starts out holding pInitial (an empty list when null).
    explicit CAdsEvent(HandlerListPtr pInitial = nullptr);
    ~CAdsEvent();
    CAdsEvent(const CAdsEvent&) = delete;
    CAdsEvent& operator=(const CAdsEvent&) = delete;

    // --- Subscription ------------------------------------------------------------------
    // Appends the handler; returns the token that unsubscribes it (never 0).
    int subscribe(AdsEventHandler&& fnHandler);
    // Removes the handler with this token; false when no handler has it.
    bool unsubscribe(int iToken);

    // --- Raising -----------------------------------------------------------------------
    // Calls every handler, in subscription order, of the list as it was when
    // the raise began. A handler whose owner is gone does nothing.
    void raise(const CParamList& aParam) const;

    // --- Inspection ----------------------------------------------------------------------
    std::size_t handlerCount() const { return handlers()->size(); }
    HandlerListPtr handlers() const;

    // A new list holding one handler that does nothing.
    static HandlerListPtr makeDoNothingList();

private:
    // Set in _uList while a reader takes its handle on the list or an
    // append in place is made: the list cannot be swapped (and its handle
    // let go) meanwhile.
    static constexpr std::uintptr_t MARKED = 1;
    static_assert(alignof(HandlerList) > MARKED);

    // Marks _uList (waiting for another mark to go) and returns the list;
    // the caller unmarks it with a plain store of the list it leaves there.
    const HandlerList* _mark() const;
    void _unmark(const HandlerList* pList) const;

    // Swaps pNew in (the event takes its handle) if the list is still
    // pExpected, whose handle the event lets go; false when another list was
    // swapped in first.
    bool _replace(const HandlerList* pExpected, HandlerListPtr& pNew);

    // The current list, of which the event holds a handle; MARKED or'ed in
    // for a moment (see _mark).
    mutable std::atomic<std::uintptr_t> _uList;
};

inline CAdsEvent::HandlerListPtr::HandlerListPtr(const HandlerListPtr& o) : _pList(o._pList) {
    if (_pList) _pList->block().addRef();
}

inline CAdsEvent::HandlerListPtr::~HandlerListPtr() {
    if (_pList) _pList->block().releaseRef();
}

template <class F>
void CAdsEvent::HandlerList::forEach(F&& fn) const {
    // The lists of the chain, newest first, then walked oldest first.
    const HandlerList* aChain[Block::MAX_CHAIN];
    std::size_t iLinks = 0;
    for (const HandlerList* pList = this; pList; pList = pList->_pBlock->pBefore.get()) aChain[iLinks++] = pList;
    while (iLinks > 0) {
        const HandlerList& oList = *aChain[--iLinks];
        const Entry* aEntries = oList._pBlock->entries();
        for (std::size_t i = 0; i < oList._iOwn; ++i) fn(aEntries[i]);
    }
}
