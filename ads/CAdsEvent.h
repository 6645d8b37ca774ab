// CAdsEvent: one event of an advert provider, an ordered list of handlers.
//
// A list is a snapshot: a count of leading entries of a shared, fixed-size
// block. Subscribing appends in place when the list is the block's newest
// (the slot is claimed atomically) and otherwise, or when the block is full,
// copies into a block twice the size, so a subscription costs O(1) amortised
// however long the list. Unsubscribing builds a new list. Either way the new
// list is swapped in with a compare-and-swap loop, so a raise that is running
// keeps calling the list it started with (its entries never change), and a
// handler may subscribe or unsubscribe (itself included) from inside a raise.
// The list a new event starts with is handed in, so providers can share their
// do-nothing lists.
//
// The block holds the handlers themselves and one list object for every
// count it can hold, so a list is a pointer into the block that shares the
// block's ownership: an append in place allocates nothing.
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

    // The first size() entries of a block; lives in the block it shows.
    class HandlerList {
    public:
        const Entry* begin() const;
        const Entry* end() const { return begin() + _iSize; }
        std::size_t size() const { return _iSize; }
        Block& block() const { return *_pBlock; }

    private:
        friend struct Block;
        Block* _pBlock = nullptr;
        std::size_t _iSize = 0;
    };
    // Points at a list inside its block and owns the block.
    using HandlerListPtr = std::shared_ptr<const HandlerList>;

    // Fixed-size storage shared by the lists built from one another. Slots
    // below iClaimed are written once (before the list that shows them is
    // published) and never again.
    struct Block {
        explicit Block(std::size_t iCapacity);
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        // The list of the first iCount entries, owned through pOwner (which
        // owns this block).
        template <class T>
        HandlerListPtr list(std::shared_ptr<T> pOwner, std::size_t iCount) const {
            return HandlerListPtr(std::move(pOwner), &aLists[iCount]);
        }
        std::unique_ptr<Entry[]> aEntries;
        std::unique_ptr<HandlerList[]> aLists;  // aLists[n]: the first n entries
        std::size_t iCapacity;
        std::atomic<std::size_t> iClaimed{0};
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

inline const CAdsEvent::Entry* CAdsEvent::HandlerList::begin() const { return _pBlock->aEntries.get(); }
