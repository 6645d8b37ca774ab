/*
 * Keeps the two name lists and the save records in the key-value store. A list change reads the
 * old names through forEachName(), builds a new GameList and writes the whole entry back with
 * storeText(). Saves and loads leave the record layout to SaveGame and run their completion
 * callback last, after the store has been used. The state shared between calls is the two callback
 * statics and the reusable record buffer.
 */
#include "store/gameStateManager.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/json/Json.h"
#include "store/GameList.h"
#include "store/SaveGame.h"

#include <algorithm>
#include <string_view>

gameStateManager::ActionWithParam gameStateManager::_oCbLoadCompleted;
gameStateManager::ActionWithParam gameStateManager::_oCbSaveCompleted;

ZUNA_RESET_STATICS([] {
    gameStateManager::_oCbLoadCompleted = {};
    gameStateManager::_oCbSaveCompleted = {};
});

namespace {

// May return null, after logging; the caller then has to skip its store work.
IKeyValueStore* storeOrLog(const char* szOperation) {
    IKeyValueStore* pStore = CPlatform::store();
    if (!pStore) CDebug::log(std::string("gameStateManager::") + szOperation + ": no key-value store installed");
    return pStore;
}

std::string entryText(const std::string& szKey) {
    IKeyValueStore* pStore = CPlatform::store();
    if (!pStore) return {};
    return pStore->get(szKey).value_or(std::string());
}

// A failed write is only logged. The list operations return nothing, so their callers do not hear
// of it.
void storeText(const std::string& szKey, const std::string& szText, const char* szOperation) {
    IKeyValueStore* pStore = storeOrLog(szOperation);
    if (!pStore) return;
    if (!pStore->set(szKey, szText))
        CDebug::log(std::string("gameStateManager::") + szOperation + ": the store refused to write \"" + szKey + "\"");
}

// Guarantees something callable, so loadGame() and saveGame() can invoke the stored callback
// without testing it.
gameStateManager::ActionWithParam orNull(gameStateManager::ActionWithParam cb) {
    if (cb) return cb;
    return gameStateManager::ActionWithParam::free(&gameStateManager::nullFunc);
}

// The record text of the latest save. Its memory is kept for the next save,
// up to KEPT_RECORD_BYTES: above glibc's mmap threshold every new buffer is
// fresh memory from the kernel, whose page faults cost more than the copy.
constexpr std::size_t KEPT_RECORD_BYTES = 2 * 1024 * 1024;

// There is one buffer for all saves: the next save overwrites the text, so no reference to it may
// be relied on beyond the current one.
std::string& recordBuffer() {
    static std::string s_szRecord;
    return s_szRecord;
}

void releaseIfLarge(std::string& szRecord) {
    // Swapping with an empty string gives the memory back, which clear() need not do. A 3 MB
    // buffer is released here, while one of exactly 2 MiB stays.
    if (szRecord.capacity() > KEPT_RECORD_BYTES) std::string().swap(szRecord);
}

bool refuseName(const std::string& szName, const char* szOperation) {
    if (gameStateManager::isStorableName(szName)) return false;
    CDebug::log(std::string("gameStateManager::") + szOperation + ": the name " + szName +
                " cannot be stored in a list; ignored");
    return true;
}

}  // namespace

// --- Helpers ---------------------------------------------------------------------------

bool gameStateManager::isReservedKey(const std::string& szKey) {
    return szKey == s_szFavouriteSaveKey || szKey == s_szRecentlyPlayedKey;
}

// The name is tested as it will be printed, unescaped: a"b becomes "a"b", which is not valid JSON,
// so it is refused.
bool gameStateManager::isStorableName(const std::string& szName) { return isValidJson("\"" + szName + "\""); }

std::vector<std::string> gameStateManager::readList(const std::string& szKey, bool bStringsOnly) {
    std::vector<std::string> aNames;
    // The views end with the call, so each name is copied into the result.
    forEachName(szKey, bStringsOnly, [&](std::string_view szName) { aNames.emplace_back(szName); });
    return aNames;
}

void gameStateManager::forEachName(const std::string& szKey, bool bStringsOnly,
                                   const std::function<void(std::string_view)>& fnName) {
    IKeyValueStore* pStore = CPlatform::store();
    if (!pStore) return;
    pStore->read(szKey, [&](std::string_view szText) {
        // The list as the shell writes it reads without building a JSON tree.
        if (const auto aPlain = GameList::plainNames(szText, szKey)) {
            for (const std::string_view szName : *aPlain) fnName(szName);
            return;
        }
        // Reached by texts with escapes, blanks or elements other than strings, as well as by
        // damaged ones.
        const std::optional<CJsonValue> oEntry = CJsonValue::parse(szText);
        const CJsonValue* pArray = oEntry ? oEntry->get(szKey) : nullptr;
        if (!pArray || !pArray->isArray()) return;  // not that list: counts as empty
        for (const CJsonValue& oItem : pArray->items()) {
            if (bStringsOnly && !oItem.isString()) continue;
            const std::string_view szPrinted = oItem.printed();
            // The first and last characters of a string are its quotes. Other elements are cut the
            // same way, and a one-character element such as 7 gives an empty name, which still
            // counts as one call of fnName.
            fnName(szPrinted.size() >= 2 ? szPrinted.substr(1, szPrinted.size() - 2) : std::string_view());
        }
    });
}

// --- Lists -------------------------------------------------------------------------------

std::string gameStateManager::getFavouriteList() { return entryText(s_szFavouriteSaveKey); }

std::string gameStateManager::getRecentlyPlayedList() { return entryText(s_szRecentlyPlayedKey); }

void gameStateManager::insertInRecentlyPlayed(const std::string& szName) {
    if (refuseName(szName, "insertInRecentlyPlayed")) return;
    GameList oList;
    // The new name goes in first and counts towards the limit, so at most seven stored names
    // follow. With a to h stored, inserting c gives c, a, b, d, e, f, g, h; inserting x drops h.
    oList.addGame(szName);
    forEachName(s_szRecentlyPlayedKey, true, [&](std::string_view szStored) {
        if (static_cast<int>(oList.size()) < MAX_RECENTLY_PLAYED && szStored != szName)
            oList.addGame(std::string(szStored));
    });
    // Written only after forEachName() has returned, since its callback must not use the store.
    storeText(s_szRecentlyPlayedKey, oList.toJSONRecentlyPlayed(), "insertInRecentlyPlayed");
}

void gameStateManager::toggleFavourite(const std::string& szName) {
    if (refuseName(szName, "toggleFavourite")) return;
    GameList oList;
    // The name is put at the head before it is known whether it was stored. With a, b, a stored,
    // toggling a builds a, b and then drops the head, leaving b; toggling c gives c, a, b, a.
    oList.addGame(szName);
    bool bFound = false;
    forEachName(s_szFavouriteSaveKey, true, [&](std::string_view szStored) {
        if (szStored == szName)
            bFound = true;
        else
            oList.addGame(std::string(szStored));
    });
    if (bFound) oList.removeAt(0);
    storeText(s_szFavouriteSaveKey, oList.toJSONFavourite(), "toggleFavourite");
}

bool gameStateManager::isFavouriteGame(const std::string& szName) {
    bool bFound = false;
    // The walk cannot be stopped early, so a match already found has to survive the names after
    // it.
    forEachName(s_szFavouriteSaveKey, false, [&](std::string_view szStored) { bFound = bFound || szStored == szName; });
    return bFound;
}

int gameStateManager::getNumFavourites() {
    int iCount = 0;
    forEachName(s_szFavouriteSaveKey, false, [&](std::string_view) { ++iCount; });
    return iCount;
}

void gameStateManager::removeAllFavourites() {
    // With the entry gone, getFavouriteList() returns the empty text, whereas toggling off the
    // last favourite leaves an object with an empty array.
    if (IKeyValueStore* pStore = storeOrLog("removeAllFavourites")) pStore->remove(s_szFavouriteSaveKey);
}

// --- Save records ------------------------------------------------------------------------

std::string gameStateManager::loadGame(const std::string& szKey, ActionWithParam cbCompleted) {
    _oCbLoadCompleted = orNull(std::move(cbCompleted));

    // Stays the result when there is no store, no entry or no valid record. Saved data whose text
    // is false therefore looks the same to the caller as no save.
    std::string szResult = "false";
    IKeyValueStore* pStore = storeOrLog("loadGame");
    // Only the data is read: data texts can be megabytes, and the result is
    // their one copy. A record whose data start is not in its first bytes is
    // read whole.
    std::optional<std::string> szData;
    if (pStore) {
        // Carries the start out of the lambda, because the cut below depends on it: above 0 the
        // text read begins at the data, at 0 it is the whole record.
        std::size_t iStart = 0;
        szData = pStore->readEnd(szKey, SaveGame::headBytes(szKey), [&](std::string_view szHead, std::size_t iSize) {
            const std::optional<std::size_t> oStart = SaveGame::dataStart(szHead, iSize, szKey);
            iStart = oStart.value_or(0);
            return oStart;
        });
        // Text that begins at the data needs only its end cut off; a whole record needs both sides
        // cut. If either cut fails, the entry is no save record and is dropped.
        if (szData && !(iStart > 0 ? SaveGame::takeDataEnd(*szData) : SaveGame::takeGameData(*szData, szKey)))
            szData.reset();
    }
    if (szData) {
        CDebug::log("DATA");
        CDebug::log(*szData);
        szResult = std::move(*szData);
    }

    // Copy first: the callback may start another load.
    const ActionWithParam cbDone = _oCbLoadCompleted;
    const CParamList aNoArgs;
    cbDone(&aNoArgs);
    return szResult;
}

bool gameStateManager::saveGame(const std::string& szKey, const std::string& szData, ActionWithParam cbCompleted) {
    _oCbSaveCompleted = orNull(std::move(cbCompleted));

    // A refused save still completes: a caller waiting on its callback hears
    // the end of every save, stored or not.
    const bool bReserved = isReservedKey(szKey);
    if (bReserved) CDebug::log("gameStateManager::saveGame: \"" + szKey + "\" holds the player's list; save refused");
    // A null store skips the whole write for a reserved key, yet control still reaches the
    // callback below.
    IKeyValueStore* pStore = bReserved ? nullptr : storeOrLog("saveGame");
    bool bStored = false;
    if (pStore) {
        IDevice* pDevice = CPlatform::device();
        // Without a device, time and model are stored as empty texts; the record stays readable,
        // since the data is found by its marker.
        const std::string szTime = pDevice ? pDevice->localDateTimeText() : std::string();
        const std::string szModel = pDevice ? pDevice->deviceModel() : std::string();
        std::string& szRecord = recordBuffer();
        SaveGame::writeRecordText(szRecord, szKey, szTime, szModel, _szSaveSystemVersion, _szUserID, szData);
        bStored = pStore->set(szKey, szRecord);
        // Must follow set(), which still needs the text.
        releaseIfLarge(szRecord);
        if (!bStored) CDebug::log("gameStateManager::saveGame: the store refused to write \"" + szKey + "\"");
    }

    // The copy keeps the running callback alive if it starts another save, which replaces the
    // static. The record is already written by now, so a load from inside the callback finds the
    // new data.
    const ActionWithParam cbDone = _oCbSaveCompleted;
    const CParamList aNoArgs;
    cbDone(&aNoArgs);
    return bStored;
}

void gameStateManager::nullFunc(const CParamList* /*aParam*/) {}
