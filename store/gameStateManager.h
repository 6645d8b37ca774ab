// gameStateManager: the player's data in the platform's key-value store
// (CPlatform::store()): favourites, recently played games and one save
// record per game. The only part of the shell that touches the store.
//
//   | key              | entry                               | format     |
//   |------------------|-------------------------------------|------------|
//   | "preferred"      | favourites                          | GameList.h |
//   | "recentlyplayed" | recently played, <= 8, newest first | GameList.h |
//   | <save key>       | a game's save record                | SaveGame.h |
//
// Save keys come from the page unchanged and share the key space with the two
// list keys; a save under a list key is refused (it would overwrite the
// player's list). A missing entry is never an error: lists read as the empty
// text / no names / count 0, a missing or malformed save loads as "false".
// Every change is written to the store at once. Static class, main thread only;
// each operation completes (callbacks included) before it returns.
#pragma once

#include "platform/scene/Action.h"
#include "store/GameList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class gameStateManager {
public:
    gameStateManager() = delete;

    // Completion callback: receives an (empty) argument list.
    using ActionWithParam = ::ActionWithParam;

    // --- Store keys and fixed record values ----------------------------------------
    // A list's store key is the field name its entry prints: one constant, so
    // the two never drift apart.
    inline static const std::string s_szFavouriteSaveKey = GameList::FAVOURITE_FIELD;
    inline static const std::string s_szRecentlyPlayedKey = GameList::RECENTLY_PLAYED_FIELD;
    inline static const std::string _szSaveSystemVersion = "1.0";
    inline static const std::string _szUserID = "guest";
    // Most names the recently played list keeps, the newest included.
    static constexpr int MAX_RECENTLY_PLAYED = 8;

    // Completion callbacks of the latest load and the latest save.
    static ActionWithParam _oCbLoadCompleted;
    static ActionWithParam _oCbSaveCompleted;

    // --- Lists -------------------------------------------------------------------------
    // The stored texts, exactly; the empty text when nothing is stored.
    static std::string getFavouriteList();
    static std::string getRecentlyPlayedList();
    // Puts the name first; keeps at most 8 names, no repeat of the new one.
    static void insertInRecentlyPlayed(const std::string& szName);
    // Adds the name at the head of the favourites, or removes every copy of it.
    static void toggleFavourite(const std::string& szName);
    static bool isFavouriteGame(const std::string& szName);
    static int getNumFavourites();
    // Deletes the favourites entry.
    static void removeAllFavourites();

    // --- Save records --------------------------------------------------------------------
    // The data text of the key's save, or "false" when there is none (or the
    // entry is not a save record). The callback (nullFunc when none) runs
    // before it returns.
    static std::string loadGame(const std::string& szKey, ActionWithParam cbCompleted = {});
    // Stores a new record for the key, replacing an earlier one. False, with a
    // log line and nothing stored, for a list key or when the store fails.
    // The callback (nullFunc when none) runs before it returns, in every case:
    // it says that the save ended, not that it was stored (the result says
    // that), and receives the empty list.
    static bool saveGame(const std::string& szKey, const std::string& szData, ActionWithParam cbCompleted = {});

    // The do-nothing completion callback.
    static void nullFunc(const CParamList* aParam);

    // --- Helpers ---------------------------------------------------------------------------
    // True for the two list keys, which no save may use.
    static bool isReservedKey(const std::string& szKey);
    // True when the name can stand between two quotes of a stored list and
    // keep it valid JSON (a list that no longer parses reads as empty, which
    // would lose every other name in it).
    static bool isStorableName(const std::string& szName);
    // Names of a stored list entry (the array under the field named like the
    // key, each element's printed text without its first and last character);
    // empty when missing or not that list. bStringsOnly skips the elements
    // that are not JSON strings: a rewrite of the list keeps no such element,
    // which no name could have come from.
    static std::vector<std::string> readList(const std::string& szKey, bool bStringsOnly = false);
    // The same names handed to fnName one by one, as views valid during the
    // call only (no copy each): counting or finding a name needs no list.
    // fnName must not use the store.
    static void forEachName(const std::string& szKey, bool bStringsOnly,
                            const std::function<void(std::string_view)>& fnName);
};
