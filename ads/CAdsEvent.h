// CAdsEvent: one event of an advert provider, an ordered list of handlers.
//
// Subscribing and unsubscribing never change a list in place: each builds a
// new list and swaps it in with a compare-and-swap loop, so a raise that is
// running keeps calling the list it started with, and a handler may subscribe
// or unsubscribe (itself included) from inside a raise. The list a new event
// starts with is handed in, so providers can share their do-nothing lists.
// The lists share their handlers: a copy takes a count on each, instead of a
// copy of each handler (a rewarded request subscribes one more every time).
//
// Raising is main-thread only, like everything the handlers do; the swaps are
// safe from any thread.
#pragma once

#include "platform/scene/Action.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

// A provider event's handler: receives a parameter list of exactly one value,
// the id (int) of the provider that raised it.
using AdsEventHandler = CAction<const CParamList*>;

class CAdsEvent {
public:
    struct Entry {
        int iToken = 0;  // 0: a built-in handler that cannot be removed
        std::shared_ptr<const AdsEventHandler> pHandler;
    };
    using HandlerList = std::vector<Entry>;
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
