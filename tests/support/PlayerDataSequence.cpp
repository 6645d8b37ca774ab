/*
 * Turns an operation number into one change of player data and, separately, into the state that
 * all changes before it must have left. run() sends the change through gameStateManager, while
 * CModel replays the same rules in memory and compares its result with what the store returns.
 * Both sides derive the kind of change and its names from the number alone, through the same
 * helpers, so the expected state can be worked out without any record of the run. A new rule on
 * one side needs its twin on the other.
 */
#include "support/PlayerDataSequence.h"

#include "platform/json/Json.h"
#include "store/GameList.h"
#include "store/gameStateManager.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr int SAVE_SLOTS = 5;
constexpr int FAVOURITE_NAMES = 7;
// More names than the recently played list has places, so names fall off its end: with eight
// places, round 8 puts game-8 in front and pushes out game-0.
constexpr int RECENT_NAMES = 11;

// The argument is the round, n / 3. Round 5 comes back to slot-0 with a different text, so a lost
// overwrite shows.
std::string slot(long long i) { return "slot-" + std::to_string(i % SAVE_SLOTS); }
// Quotes and brackets inside the data, which a record must keep as they are.
std::string saveData(long long i) { return R"({"i":)" + std::to_string(i) + R"(,"text":"a \"b\", [c] {d}"})"; }
std::string favourite(long long i) { return "game-" + std::to_string(i % FAVOURITE_NAMES); }
std::string recent(long long i) { return "game-" + std::to_string(i % RECENT_NAMES); }

// What the store must hold after the first n operations.
struct CModel {
    std::vector<std::string> aFavourites;
    std::vector<std::string> aRecent;
    std::map<std::string, std::string> aSaves;
    // Tells a list never written from one toggled back to empty: rounds 0 to 6 add the seven
    // favourites, rounds 7 to 13 remove them again, and the entry still exists afterwards.
    bool bHasFavourites = false;
    bool bHasRecent = false;

    static CModel after(long long n) {
        CModel o;
        for (long long k = 0; k < n; ++k) o.apply(k);
        return o;
    }

    void apply(long long n) {
        // Operation 16 is round 5 with remainder 1: the toggle of game-5. run() must split n in
        // the same way.
        const long long i = n / 3;
        if (n % 3 == 0) {
            aSaves[slot(i)] = saveData(i);
        } else if (n % 3 == 1) {
            const std::string szName = favourite(i);
            auto it = std::find(aFavourites.begin(), aFavourites.end(), szName);
            if (it != aFavourites.end())
                aFavourites.erase(it);
            else
                aFavourites.insert(aFavourites.begin(), szName);
            bHasFavourites = true;
        } else {
            const std::string szName = recent(i);
            // Erasing before inserting moves a name to the front instead of listing it twice.
            std::erase(aRecent, szName);
            aRecent.insert(aRecent.begin(), szName);
            if (aRecent.size() > static_cast<std::size_t>(gameStateManager::MAX_RECENTLY_PLAYED))
                aRecent.resize(gameStateManager::MAX_RECENTLY_PLAYED);
            bHasRecent = true;
        }
    }

    static std::string printed(const std::vector<std::string>& aNames, bool bFavourites) {
        // GameList itself writes the expected text, so the comparison covers the order of the
        // names as well as the names.
        GameList oList;
        for (const auto& sz : aNames) oList.addGame(sz);
        return bFavourites ? oList.toJSONFavourite() : oList.toJSONRecentlyPlayed();
    }

    bool matchesStore() const {
        if (gameStateManager::getFavouriteList() != (bHasFavourites ? printed(aFavourites, true) : "")) return false;
        if (gameStateManager::getRecentlyPlayedList() != (bHasRecent ? printed(aRecent, false) : "")) return false;
        for (int k = 0; k < SAVE_SLOTS; ++k) {
            auto it = aSaves.find(slot(k));
            if (gameStateManager::loadGame(slot(k)) != (it == aSaves.end() ? "false" : it->second)) return false;
        }
        return true;
    }
};

}  // namespace

void CPlayerDataSequence::run(long long n) {
    const long long i = n / 3;
    switch (n % 3) {
        case 0:
            gameStateManager::saveGame(slot(i), saveData(i));
            break;
        case 1:
            gameStateManager::toggleFavourite(favourite(i));
            break;
        default:
            gameStateManager::insertInRecentlyPlayed(recent(i));
            break;
    }
}

bool CPlayerDataSequence::storeHolds(long long n) { return CModel::after(n).matchesStore(); }

std::optional<long long> CPlayerDataSequence::operationsHeld(long long iAcknowledged, bool bInFlight) {
    // With 7 acknowledged and one in flight, operations 0 to 6 must be there and operation 7 may
    // be, which gives 7 or 8.
    if (storeHolds(iAcknowledged)) return iAcknowledged;
    if (bInFlight && storeHolds(iAcknowledged + 1)) return iAcknowledged + 1;
    return std::nullopt;
}

std::string CPlayerDataSequence::brokenLists(IKeyValueStore& oStore) {
    std::string szBroken;
    for (const std::string& szKey : {gameStateManager::s_szFavouriteSaveKey, gameStateManager::s_szRecentlyPlayedKey}) {
        const auto oText = oStore.get(szKey);
        // An entry that is absent is not broken; only a text that is present and fails to parse is
        // reported.
        if (oText && !isValidJson(*oText)) szBroken += szKey + " no longer parses: " + *oText + "\n";
    }
    return szBroken;
}
