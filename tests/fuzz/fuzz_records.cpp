// Fuzzes the reading of stored entries: what an earlier version, a damaged
// file or another writer may have left under the list keys and a save key.
//
// The input is split at the first two NUL bytes into the favourites text, the
// recently played text and a save record text. Every read must cope; every
// write that follows must leave valid JSON; a save written now must read back
// exactly.
#include "FuzzShell.h"

#include "platform/json/Json.h"
#include "store/gameStateManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::string nextPart(std::string& szRest) {
    std::size_t i = szRest.find('\0');
    std::string szPart = szRest.substr(0, i);
    szRest = (i == std::string::npos) ? std::string() : szRest.substr(i + 1);
    return szPart;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    CFuzzShell& oShell = CFuzzShell::get();
    IKeyValueStore* pStore = oShell.platform().store();
    if (!pStore) return 0;

    std::string szRest(reinterpret_cast<const char*>(pData), iSize);
    std::string szFavourites = nextPart(szRest);
    std::string szRecent = nextPart(szRest);
    std::string szRecord = szRest;
    pStore->set(gameStateManager::s_szFavouriteSaveKey, szFavourites);
    pStore->set(gameStateManager::s_szRecentlyPlayedKey, szRecent);
    pStore->set("fuzzgame", szRecord);

    // Reads of whatever is there.
    (void)gameStateManager::getFavouriteList();
    (void)gameStateManager::getRecentlyPlayedList();
    (void)gameStateManager::getNumFavourites();
    (void)gameStateManager::isFavouriteGame("a");
    (void)gameStateManager::loadGame("fuzzgame");

    // Writes over it must leave valid entries.
    gameStateManager::toggleFavourite("fuzz-favourite");
    gameStateManager::insertInRecentlyPlayed("fuzz-recent");
    oShell.checkStoredLists();

    // A save of valid JSON data reads back character for character.
    if (isValidJson(szRecord) && gameStateManager::saveGame("fuzzgame", szRecord)) {
        if (gameStateManager::loadGame("fuzzgame") != szRecord) std::abort();
    }
    return 0;
}
