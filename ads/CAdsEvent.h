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
// A block holds one list object for every count it can hold, so a list is a
// pointer into its block that shares the block's ownership: an append in
// place allocates nothing.
//
// Raising is main-thread only, like everything the handlers do; the swaps are
// safe from any thread.
#pragma once

#include "platform/scene/Action.h"

#include <atomic>
#include <cstddef>
#include <memory>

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
    // Points at a list inside its block and owns the block.
    using HandlerListPtr = std::shared_ptr<const HandlerList>;

    // Fixed-size storage shared by the lists built from one another. Slots
    // below iClaimed are written once (before the list that shows them is
    // published) and never again.
    struct Block {
        // Blocks one list may span; a list that would need more is copied
        // into a single block.
        static constexpr std::size_t MAX_CHAIN = 32;

        Block(std::size_t iCapacity, HandlerListPtr pBefore);
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

        // The list of pBefore's handlers and the first iCount entries, owned
        // through pOwner (which owns this block).
        template <class T>
        HandlerListPtr list(std::shared_ptr<T> pOwner, std::size_t iCount) const {
            return HandlerListPtr(std::move(pOwner), &_aLists[iCount]);
        }
        Entry* entries() const { return _aEntries; }

        const HandlerListPtr pBefore;  // the handlers ahead of this block's; null when none
        const std::size_t iChain;      // blocks a list of this one spans, this one included
        const std::size_t iCapacity;
        std::atomic<std::size_t> iClaimed{0};

    private:
        Entry* _aEntries;                        // built as slots are claimed
        std::unique_ptr<HandlerList[]> _aLists;  // _aLists[n]: the first n entries
    };

    // Starts out holding pInitial (an empty list when null).
    explicit CAdsEvent(HandlerListPtr pInitial = nullptr);
    CAdsEvent(const CAdsEvent&) = delete;
    CAdsEvent& operator=(const CAdsEvent&) = delete;

    // --- Subscription ------------------------------------------------------------------
    // Appends the handler; returns the token that unsubscribes it (never 0).
    int subscribe(AdsEventHandler fnHandler);
    // Removes the handler with this token; false when no handler has it.
    bool unsubscribe(int iToken);

    // --- Raising -----------------------------------------------------------------------
    // Calls every handler, in subscription order, of the list as it was when
    // the raise began. A handler whose owner is gone does nothing.
    void raise(const CParamList& aParam) const;

    // --- Inspection ----------------------------------------------------------------------
    std::size_t handlerCount() const { return handlers()->size(); }
    HandlerListPtr handlers() const { return _pHandlers.load(); }

    // A new list holding one handler that does nothing.
    static HandlerListPtr makeDoNothingList();

private:
    std::atomic<HandlerListPtr> _pHandlers;
};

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
