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
        // Shared, so that copying a list into a larger block copies a pointer
        // per handler, not the handler.
        std::shared_ptr<const AdsEventHandler> pHandler;
    };

    // Fixed-size storage shared by the lists built from one another. Slots
    // below iClaimed are written once (before the list that shows them is
    // published) and never again.
    struct Block {
        explicit Block(std::size_t iCapacity) : aEntries(new Entry[iCapacity]), iCapacity(iCapacity) {}
        std::unique_ptr<Entry[]> aEntries;
        std::size_t iCapacity;
        std::atomic<std::size_t> iClaimed{0};
    };

    class HandlerList {
    public:
        HandlerList(std::shared_ptr<Block> pBlock, std::size_t iSize) : _pBlock(std::move(pBlock)), _iSize(iSize) {}
        const Entry* begin() const { return _pBlock->aEntries.get(); }
        const Entry* end() const { return begin() + _iSize; }
        std::size_t size() const { return _iSize; }
        const std::shared_ptr<Block>& block() const { return _pBlock; }

    private:
        std::shared_ptr<Block> _pBlock;
        std::size_t _iSize;
    };
    using HandlerListPtr = std::shared_ptr<const HandlerList>;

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
