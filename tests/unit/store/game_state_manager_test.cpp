// gameStateManager over the headless SQLite store.
#include "store/gameStateManager.h"

#include "store/GameList.h"

#include "support/DiskFullVfs.h"
#include "support/HeadlessTest.h"
#include "support/TempFolder.h"

#include <algorithm>

using Names = std::vector<std::string>;

// The tests call the static functions of gameStateManager and compare the stored text as well as
// the values read back, because that text is the format existing saves and lists depend on.
class CGameStateManagerTest : public CHeadlessTest {};

TEST_F(CGameStateManagerTest, NothingStoredReadsAsEmpty) {
    EXPECT_EQ(gameStateManager::getFavouriteList(), "");
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), "");
    EXPECT_EQ(gameStateManager::getNumFavourites(), 0);
    EXPECT_FALSE(gameStateManager::isFavouriteGame("moss"));
    // A missing save is reported as the text "false", not as an empty string, whereas a missing
    // list reads as empty text.
    EXPECT_EQ(gameStateManager::loadGame("moss"), "false");
}

TEST_F(CGameStateManagerTest, SaveStoresTheExactRecordAndLoadGivesTheDataBack) {
    device().setLocalDateTimeText("05/17/2024 10:30:00");
    device().setDeviceModel("Pixel 9");
    ASSERT_TRUE(gameStateManager::saveGame("tower", R"({"best":"a,b]}"})"));
    // The data is placed between the quotes of gamedata without escaping, so the record as a whole
    // is not valid JSON and loading has to cut the data out by position. This data contains a
    // comma and "]}", so a reader stopping at the first "]}" would return only {"best":"a,b.
    EXPECT_EQ(store().get("tower").value_or(""),
              R"({"gamename":"tower","time":"05/17/2024 10:30:00","device":"Pixel 9",)"
              R"("savesystemversion":"1.0","userid":"guest","gamedata":["{"best":"a,b]}"}"]})");

    const std::size_t iLog = logLines().size();
    EXPECT_EQ(gameStateManager::loadGame("tower"), R"({"best":"a,b]}"})");
    ASSERT_EQ(logLines().size(), iLog + 2);
    EXPECT_EQ(logLines()[iLog], "DATA");
    EXPECT_EQ(logLines()[iLog + 1], R"({"best":"a,b]}"})");
}

// Large saves are read from their data start on; a record whose fields do
// not fit the usual head is read whole. Both give the data exactly.
TEST_F(CGameStateManagerTest, LargeSavesLoadExactlyWhateverTheirHead) {
    // The filler repeats the record's own gamedata marker and its closing characters until the
    // text passes 307,200 bytes. A search that took the last marker, or the first ending, would
    // cut the data in the wrong place.
    std::string szBig = R"({"blob":")";
    while (szBig.size() < 300 * 1024) szBig += R"(","gamedata":["x"]}-)";
    szBig += R"("})";
    for (const std::string& szModel : {std::string("Pixel 9"), std::string(5000, 'm')}) {
        SCOPED_TRACE(szModel.size());
        device().setDeviceModel(szModel);
        for (int i = 0; i < 2; ++i) {  // the second load knows the value is large
            ASSERT_TRUE(gameStateManager::saveGame("tower", szBig));
            // Compared inside EXPECT_TRUE so that a failure does not print two texts of 300 KB
            // each.
            EXPECT_TRUE(gameStateManager::loadGame("tower") == szBig);
            // A small save replaces the large one under the same key, so whatever was remembered
            // about the value's size must not spoil the next read.
            ASSERT_TRUE(gameStateManager::saveGame("tower", R"("small")"));
            EXPECT_EQ(gameStateManager::loadGame("tower"), R"("small")");
        }
    }
    // Large entries that are no save record load as "false".
    const std::string szRecordHead = R"({"gamename":"tower","time":"","device":"","savesystemversion":"1.0",)"
                                     R"("userid":"guest","gamedata":[")";
    // The first entry has no record head at all. The second has a correct head but never closes
    // the array, so a matching start alone must not be accepted. Each is loaded twice because the
    // second read may already know the value is large.
    for (const std::string& szEntry : {std::string(200 * 1024, 'z'), szRecordHead + std::string(200 * 1024, 'z')}) {
        store().set("tower", szEntry);
        EXPECT_EQ(gameStateManager::loadGame("tower"), "false");
        EXPECT_EQ(gameStateManager::loadGame("tower"), "false");
    }
}

TEST_F(CGameStateManagerTest, SavingTwiceKeepsOnlyTheSecond) {
    // The longer one first: the second record must not keep any of its text.
    gameStateManager::saveGame("tower", R"({"first":"a much longer save"})");
    gameStateManager::saveGame("tower", R"("second")");
    EXPECT_EQ(gameStateManager::loadGame("tower"), R"("second")");
    EXPECT_EQ(gameStateManager::loadGame("Tower"), "false");  // keys compare exactly
}

TEST_F(CGameStateManagerTest, AnEntryThatIsNotASaveRecordLoadsAsFalse) {
    store().set("broken", "not a record");
    EXPECT_EQ(gameStateManager::loadGame("broken"), "false");
    // The stored list is valid JSON, yet it is not a save record, so loading it by its key must
    // not hand the list out as game data.
    gameStateManager::toggleFavourite("moss");
    EXPECT_EQ(gameStateManager::loadGame("preferred"), "false");
}

TEST_F(CGameStateManagerTest, CompletionCallbacksRunBeforeReturningAndDefaultToNullFunc) {
    int iLoads = 0;
    int iSaves = 0;
    gameStateManager::saveGame("k", "1", gameStateManager::ActionWithParam::free([&](const CParamList* a) {
                                   ++iSaves;
                                   // The callback receives a parameter list that is present but
                                   // empty, not a null pointer.
                                   EXPECT_TRUE(a && a->empty());
                               }));
    gameStateManager::loadGame("k", gameStateManager::ActionWithParam::free([&](const CParamList*) { ++iLoads; }));
    EXPECT_EQ(iSaves, 1);
    EXPECT_EQ(iLoads, 1);

    // Leaving the callback out replaces the previous one with nullFunc. If the earlier lambda
    // stayed in place, iLoads would rise to 2 here.
    gameStateManager::loadGame("k");
    EXPECT_EQ(iLoads, 1);
    EXPECT_TRUE(gameStateManager::_oCbLoadCompleted.isValid());  // nullFunc

    // A plain function or lambda is a callback as it is.
    gameStateManager::saveGame("k", "2", gameStateManager::nullFunc);
    gameStateManager::loadGame("k", [&](const CParamList*) { ++iLoads; });
    EXPECT_EQ(iLoads, 2);
    EXPECT_TRUE(gameStateManager::_oCbSaveCompleted.isValid());
}

// A refused save is logged, stores nothing, returns false and still runs its
// completion callback once, before the return, with the empty argument list:
// the callback reports that the save ended, not that it was stored. The list
// keys share the key space with the saves: a save under one of them would
// overwrite the player's list.
TEST_F(CGameStateManagerTest, ARefusedSaveIsLoggedAndStillCompletes) {
    CDiskFullVfs oDisk;
    CTempFolder oFolder("zuna-refused-save");
    const std::string szStore = oFolder.path() + "/store.db";
    ASSERT_TRUE(platform().openStore(szStore));
    gameStateManager::toggleFavourite("moss");
    gameStateManager::insertInRecentlyPlayed("tide");
    ASSERT_TRUE(gameStateManager::saveGame("tower", "12"));

    enum class EWhy { ListKey, FullDisk, NoStore };
    struct RefusalCase {
        EWhy eWhy;
        const char* szKey;
        const char* szLogLine;
    };
    // In this order: the last one closes the store.
    const RefusalCase aCases[] = {
        {EWhy::ListKey, "preferred",
         R"(gameStateManager::saveGame: "preferred" holds the player's list; save refused)"},
        {EWhy::ListKey, "recentlyplayed",
         R"(gameStateManager::saveGame: "recentlyplayed" holds the player's list; save refused)"},
        {EWhy::FullDisk, "tower", R"(gameStateManager::saveGame: the store refused to write "tower")"},
        {EWhy::NoStore, "tower", "gameStateManager::saveGame: no key-value store installed"},
    };
    for (const RefusalCase& c : aCases) {
        SCOPED_TRACE(c.szLogLine);
        oDisk.setFull(c.eWhy == EWhy::FullDisk);
        if (c.eWhy == EWhy::NoStore) platform().closeStore();
        const std::size_t iLog = logLines().size();
        int iCalls = 0;
        bool bEmptyArgs = false;
        EXPECT_FALSE(gameStateManager::saveGame(c.szKey, "13", [&](const CParamList* a) {
            ++iCalls;
            bEmptyArgs = a && a->empty();
        }));
        EXPECT_EQ(iCalls, 1);
        EXPECT_TRUE(bEmptyArgs);
        const auto itFrom = logLines().begin() + static_cast<std::ptrdiff_t>(iLog);
        EXPECT_NE(std::find(itFrom, logLines().end(), c.szLogLine), logLines().end()) << logText();
    }
    oDisk.setFull(false);

    // Nothing of the refused saves reached the file.
    ASSERT_TRUE(platform().openStore(szStore));
    EXPECT_EQ(gameStateManager::loadGame("tower"), "12");
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["moss"]})");
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":["tide"]})");
    platform().closeStore();
}

TEST_F(CGameStateManagerTest, NineGamesLeaveTheEightNewestNewestFirst) {
    for (int i = 1; i <= 9; ++i) gameStateManager::insertInRecentlyPlayed("g" + std::to_string(i));
    // Eight is the limit: the ninth insertion puts g9 at the head and pushes out g1, the oldest.
    EXPECT_EQ(gameStateManager::readList("recentlyplayed"), (Names{"g9", "g8", "g7", "g6", "g5", "g4", "g3", "g2"}));
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(),
              R"({"recentlyplayed":["g9","g8","g7","g6","g5","g4","g3","g2"]})");
}

TEST_F(CGameStateManagerTest, ReopeningAGameMovesItToTheHeadWithoutRepeating) {
    for (int i = 1; i <= 8; ++i) gameStateManager::insertInRecentlyPlayed("g" + std::to_string(i));
    gameStateManager::insertInRecentlyPlayed("g3");
    // Moving g3 takes it out of its old place first, so the full list stays at eight and g1 is
    // kept. G3 below is a new name, makes nine, and so does push g1 out.
    EXPECT_EQ(gameStateManager::readList("recentlyplayed"), (Names{"g3", "g8", "g7", "g6", "g5", "g4", "g2", "g1"}));
    gameStateManager::insertInRecentlyPlayed("g3");
    EXPECT_EQ(gameStateManager::readList("recentlyplayed").size(), 8u);
    gameStateManager::insertInRecentlyPlayed("G3");  // exact comparison: another game
    EXPECT_EQ(gameStateManager::readList("recentlyplayed"), (Names{"G3", "g3", "g8", "g7", "g6", "g5", "g4", "g2"}));
}

TEST_F(CGameStateManagerTest, FavouritesToggleCountAndRemoval) {
    gameStateManager::toggleFavourite("a");
    gameStateManager::toggleFavourite("b");
    gameStateManager::toggleFavourite("c");
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["c","b","a"]})");
    EXPECT_EQ(gameStateManager::getNumFavourites(), 3);
    EXPECT_TRUE(gameStateManager::isFavouriteGame("b"));
    EXPECT_FALSE(gameStateManager::isFavouriteGame("B"));

    gameStateManager::toggleFavourite("x");
    gameStateManager::toggleFavourite("x");
    // A second toggle undoes the first and leaves the order of the other names as it was.
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["c","b","a"]})");

    gameStateManager::toggleFavourite("b");
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["c","a"]})");
    gameStateManager::toggleFavourite("c");
    gameStateManager::toggleFavourite("a");
    // Removing the last name by toggling keeps an empty list in the store, while
    // removeAllFavourites deletes the key. Both count as 0, but getFavouriteList returns different
    // texts for them.
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":[]})");
    EXPECT_EQ(gameStateManager::getNumFavourites(), 0);

    gameStateManager::toggleFavourite("a");
    gameStateManager::removeAllFavourites();
    EXPECT_EQ(gameStateManager::getFavouriteList(), "");
    EXPECT_EQ(gameStateManager::getNumFavourites(), 0);
    EXPECT_FALSE(store().has("preferred"));
}

TEST_F(CGameStateManagerTest, ToggleRemovesEveryCopyOfAName) {
    store().set("preferred", R"({"preferred":["a","b","a"]})");
    gameStateManager::toggleFavourite("a");
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["b"]})");
}

TEST_F(CGameStateManagerTest, AListEntryWithoutItsArrayCountsAsEmpty) {
    // In turn: no JSON, text in place of the array, a proper list under the other key's name, and
    // an array without its object. The next insertion replaces each with a fresh list and does not
    // fail.
    for (const char* szEntry : {"garbage", R"({"recentlyplayed":"a"})", R"({"preferred":["a"]})", "[]"}) {
        store().set("recentlyplayed", szEntry);
        EXPECT_TRUE(gameStateManager::readList("recentlyplayed").empty()) << szEntry;
        gameStateManager::insertInRecentlyPlayed("new");
        EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":["new"]})") << szEntry;
    }
}

// The list as the shell writes it is read without a JSON tree; every other
// text takes the full JSON read. Both must give the same names.
TEST_F(CGameStateManagerTest, StoredListTextsReadTheSameByEitherWay) {
    struct CCase {
        const char* szEntry;
        bool bPlain;  // read without the JSON tree
        Names aNames;
    };
    // One space or escape is enough to send a text to the full JSON read. There, the first of two
    // equal keys wins, and a number becomes an empty name that keeps its place, so ["a",7] counts
    // as 2. A trailing comma, an extra bracket, a raw tab or a byte that is not UTF-8 makes the
    // whole list read as empty.
    const CCase aCases[] = {
        {R"({"preferred":[]})", true, {}},
        {R"({"preferred":["a","b","a"]})", true, {"a", "b", "a"}},
        {R"({"preferred":["","é ü"]})", true, {"", "é ü"}},
        {R"({"preferred":[ "a" ]})", false, {"a"}},
        {R"({"preferred":["a\u0062"]})", false, {"ab"}},
        {R"({"preferred":["a"],"preferred":["b"]})", false, {"a"}},
        {R"({"preferred":["a",7]})", false, {"a", ""}},
        {R"({"preferred":["a",]})", false, {}},
        {R"({"preferred":["a"]]})", false, {}},
        {"{\"preferred\":[\"a\tb\"]}", false, {}},
        {"{\"preferred\":[\"\xff\"]}", false, {}},
        {R"({"preferredx":["a"]})", false, {}},
    };
    for (const CCase& oCase : aCases) {
        SCOPED_TRACE(oCase.szEntry);
        store().set("preferred", oCase.szEntry);
        EXPECT_EQ(GameList::plainNames(oCase.szEntry, "preferred").has_value(), oCase.bPlain);
        EXPECT_EQ(gameStateManager::readList("preferred"), oCase.aNames);
        EXPECT_EQ(gameStateManager::getNumFavourites(), static_cast<int>(oCase.aNames.size()));
        // Looking at the first name is enough because in this table "a" is either first or absent.
        // A new row with "a" further back would need another check.
        EXPECT_EQ(gameStateManager::isFavouriteGame("a"), !oCase.aNames.empty() && oCase.aNames[0] == "a");
    }
}

// A name that would not stay a JSON string inside the list would make the
// whole stored list unreadable, losing the other names.
TEST_F(CGameStateManagerTest, ANameThatWouldBreakTheStoredListIsRefused) {
    gameStateManager::insertInRecentlyPlayed("tide");
    gameStateManager::toggleFavourite("moss");
    // Each name is tried on both lists. The backslash at the end of the third would escape the
    // closing quote of its string, and the fourth holds a raw tab, which JSON does not allow
    // inside a string.
    for (const char* szName : {R"("a":"b")", "bad\"quote", "back\\", "tab\there"}) {
        gameStateManager::insertInRecentlyPlayed(szName);
        gameStateManager::toggleFavourite(szName);
    }
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":["tide"]})");
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["moss"]})");

    // Escapes as a page writes them are stored and read back as written.
    gameStateManager::insertInRecentlyPlayed(R"(say \"hi\")");
    // The name comes back with its backslashes, so a caller comparing names must use the escaped
    // form it passed in.
    EXPECT_EQ(gameStateManager::readList("recentlyplayed"), (Names{R"(say \"hi\")", "tide"}));
}
