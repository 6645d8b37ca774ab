// CPlayerDataSequence: the fixed sequence of player data changes that the
// crash tests run (a process killed, the power cut), and what the store must
// hold after a given number of them.
//
// Operation n is a save, a favourite toggle or a game opened, in turn, over a
// few names, so that every rule of the player data store is exercised: five
// save slots overwritten, seven favourites added and removed, eleven games
// through a recently played list of eight. Everything goes through
// gameStateManager and the installed platform's store.
//
// Main thread only.
#pragma once

#include "platform/Platform.h"

#include <optional>
#include <string>

class CPlayerDataSequence {
public:
    CPlayerDataSequence() = delete;

    // Runs operation n of the sequence.
    static void run(long long n);
    // True when the installed store holds exactly the state after the first n operations.
    static bool storeHolds(long long n);
    // How many operations the installed store holds when the first
    // iAcknowledged returned and the next one may have been in flight: that
    // many, or one more; none when it holds neither state.
    static std::optional<long long> operationsHeld(long long iAcknowledged, bool bInFlight);
    // The list entries that no longer parse, with their texts; empty when both parse.
    static std::string brokenLists(IKeyValueStore& oStore);
};
