/*
 * Exercises CSqliteKeyValueStore both through its own calls and from behind, by opening, damaging
 * or replacing the SQLite files it uses. Most tests follow one path: open a store at _szPath,
 * change it, close it by leaving a scope, then open it again and compare what comes back. The
 * fixture supplies the folder, the path and _oLog, whose lines are part of what is checked: a
 * normal run logs nothing, a refusal or a file moved aside logs one line. Closing matters to the
 * order of steps, since SQLite folds the write-ahead log into the database when its last
 * connection closes.
 */
#include "platform/kvstore/SqliteKeyValueStore.h"

#include "KeyValueStoreFixture.h"
#include "support/DiskFullVfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace {

TEST_F(KeyValueStoreTest, SetsGetsAndRemovesTexts) {
    auto pStore = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pStore);
    EXPECT_FALSE(pStore->has("preferred"));
    EXPECT_FALSE(pStore->get("preferred"));

    // Quotes and SQL text in both a value and a key show that neither is pasted into a statement:
    // pasted in, the quote after c would end the literal early.
    const std::string szQuoted = R"({"preferred":["a \"b\"", "c'; DROP TABLE entries; --"]})";
    // The explicit length 3 keeps the byte after the NUL; built from the literal alone the string
    // would end at "a".
    const std::string szWithNul("a\0b", 3);
    EXPECT_TRUE(pStore->set("preferred", szQuoted));
    EXPECT_TRUE(pStore->set("key'\"; --", szWithNul));
    EXPECT_TRUE(pStore->set("empty", ""));

    EXPECT_TRUE(pStore->has("preferred"));
    EXPECT_EQ(pStore->get("preferred"), szQuoted);
    EXPECT_EQ(pStore->get("key'\"; --"), szWithNul);
    // An empty text is a stored value: get gives an optional holding "", while an absent key gives
    // an empty optional.
    EXPECT_EQ(pStore->get("empty"), "");
    EXPECT_TRUE(pStore->has("empty"));
    EXPECT_FALSE(pStore->has("Preferred"));  // keys compare exactly

    EXPECT_TRUE(pStore->set("preferred", "second"));
    EXPECT_EQ(pStore->get("preferred"), "second");

    EXPECT_TRUE(pStore->remove("preferred"));
    EXPECT_FALSE(pStore->has("preferred"));
    EXPECT_FALSE(pStore->get("preferred"));
    EXPECT_TRUE(pStore->remove("preferred"));  // already absent
    EXPECT_EQ(pStore->get("key'\"; --"), szWithNul);
    EXPECT_TRUE(_oLog.aLines.empty());
}

// readEnd reads a value it has seen large straight from its pages, others
// through get's way: both must give the same bytes, the head and the size.
TEST_F(KeyValueStoreTest, ReadsTheEndOfSmallAndLargeValuesAlike) {
    // Three times the threshold plus 7 bytes puts the value well inside the large path and keeps
    // its length off a round multiple.
    std::string szLarge(CSqliteKeyValueStore::LARGE_VALUE_BYTES * 3 + 7, ' ');
    for (std::size_t i = 0; i < szLarge.size(); ++i) szLarge[i] = static_cast<char>('a' + i % 26);
    // A NUL behind the 64-byte head but inside the tail, so a tail read as a C string would come
    // back short.
    szLarge[100] = '\0';
    const std::string szSmall("sm\0all", 6);
    std::string szHead;
    std::size_t iSize = 0;
    // Builds the callback readEnd asks for the start: it records the head and full size it was
    // given, then answers with oStart. The inner lambda copies oStart because that parameter is
    // gone once fromByte returns, while szHead and iSize are captured by reference so that
    // expectEnds can look at them afterwards.
    const auto fromByte = [&](std::optional<std::size_t> oStart) {
        return [&, oStart](std::string_view szFirst, std::size_t iBytes) {
            szHead = szFirst;
            iSize = iBytes;
            return oStart;
        };
    };
    const auto expectEnds = [&](IKeyValueStore& oStore, const std::string& szValue) {
        for (const std::size_t iStart : {std::size_t{0}, std::size_t{1}, std::size_t{99}, szValue.size()}) {
            // Starts past the end are left to the checks below the loop. The 6-byte value is read
            // from 0, 1 and 6, the empty one only from 0, and there the start equals the size and
            // must give an empty text, not nullopt.
            if (iStart > szValue.size()) continue;
            SCOPED_TRACE(std::to_string(szValue.size()) + " bytes from " + std::to_string(iStart));
            // Compared inside EXPECT_TRUE so that a failure does not print the whole value;
            // SCOPED_TRACE names the size and the start instead.
            EXPECT_TRUE(oStore.readEnd("save", 64, fromByte(iStart)) == szValue.substr(iStart));
            EXPECT_TRUE(szHead == szValue.substr(0, 64));
            EXPECT_EQ(iSize, szValue.size());
        }
        // Two ways to get nothing although the key exists: the callback declines with nullopt, or
        // it names a start one byte past the end.
        EXPECT_EQ(oStore.readEnd("save", 64, fromByte(std::nullopt)), std::nullopt);
        EXPECT_EQ(oStore.readEnd("save", 64, fromByte(szValue.size() + 1)), std::nullopt);
    };
    {
        auto pStore = CSqliteKeyValueStore::open(_szPath);
        ASSERT_TRUE(pStore);
        EXPECT_EQ(pStore->readEnd("save", 64, fromByte(0)), std::nullopt);
        // All four values go under one key, so the store has to follow it from small to large, to
        // empty and back to large; a size remembered from the previous value would show in iSize
        // or in the tail.
        for (const std::string& szValue : {szSmall, szLarge, std::string(), szLarge}) {
            ASSERT_TRUE(pStore->set("save", szValue));
            expectEnds(*pStore, szValue);
        }
    }
    // Reopened, the store has not seen the value yet: read whole first, then from its pages.
    auto pStore = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pStore);
    expectEnds(*pStore, szLarge);
    ASSERT_TRUE(pStore->remove("save"));
    EXPECT_EQ(pStore->readEnd("save", 64, fromByte(0)), std::nullopt);
    EXPECT_TRUE(_oLog.aLines.empty());
}

// Another program changing the store's file while the store is open: what
// the store answers from memory stays as it last read or wrote it, the rest
// comes from the file.
void changeBehindTheStore(const std::string& szPath, const char* szSql) {
    // A connection of its own, so the store's object learns nothing of the change. ASSERT_EQ in
    // this helper leaves only the helper, not the test that called it.
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(szPath.c_str(), &pDb), SQLITE_OK);
    char* szError = nullptr;
    EXPECT_EQ(sqlite3_exec(pDb, szSql, nullptr, nullptr, &szError), SQLITE_OK) << (szError ? szError : "");
    // The message is allocated by SQLite and has to go back through sqlite3_free, which accepts
    // the null left when the statement succeeded.
    sqlite3_free(szError);
    sqlite3_close(pDb);
}

TEST_F(KeyValueStoreTest, AnswersWhatItLastReadOrWroteFromMemoryWithinBounds) {
    auto pStore = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pStore);
    // One byte over the limit for a single kept value, so this key must be read from the file each
    // time.
    const std::string szLarge(CSqliteKeyValueStore::CACHED_VALUE_BYTES + 1, 'x');
    ASSERT_TRUE(pStore->set("written", "1"));
    ASSERT_TRUE(pStore->set("large", szLarge));
    ASSERT_TRUE(pStore->set("removed", "2"));
    ASSERT_TRUE(pStore->remove("removed"));
    // A miss is remembered too: this lookup is why "absent" still reads as absent after the row is
    // inserted below, while "unseen", never asked for, is found.
    EXPECT_FALSE(pStore->get("absent"));
    changeBehindTheStore(_szPath,
                         "UPDATE entries SET value = 'other';"
                         "INSERT INTO entries VALUES('absent', 'other'), ('removed', 'other'), ('unseen', 'other')");
    EXPECT_EQ(pStore->get("written"), "1");
    EXPECT_FALSE(pStore->has("absent"));
    EXPECT_FALSE(pStore->get("removed"));
    EXPECT_EQ(pStore->get("large"), "other");  // too large to keep
    EXPECT_EQ(pStore->get("unseen"), "other");

    // Past its bound the memory is emptied: every key is read from the file again.
    const std::string szValue(CSqliteKeyValueStore::CACHED_VALUE_BYTES, 'v');
    // Values of exactly the limit are still kept. The loop runs one step past the bound: if
    // CACHE_BYTES were 8 values long, i would go from 0 to 8 and store nine, more than the memory
    // may hold.
    for (std::size_t i = 0; i * szValue.size() <= CSqliteKeyValueStore::CACHE_BYTES; ++i)
        ASSERT_TRUE(pStore->set("fill" + std::to_string(i), szValue));
    // Both keys had been held in memory, "written" as "1" and "fill0" as the filler, so reading
    // "third" for both proves that the old entries were dropped.
    changeBehindTheStore(_szPath, "UPDATE entries SET value = 'third' WHERE key IN ('written', 'fill0')");
    EXPECT_EQ(pStore->get("written"), "third");
    EXPECT_EQ(pStore->get("fill0"), "third");
    EXPECT_TRUE(_oLog.aLines.empty());
}

TEST_F(KeyValueStoreTest, AFailedWriteLeavesItsKeyToTheFile) {
    auto pStore = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pStore);
    ASSERT_TRUE(pStore->set("save", "kept"));
    // The order counts: the row is changed first, then the trigger is created that aborts every
    // later UPDATE of the table, including the one that set makes for a key already there.
    changeBehindTheStore(_szPath,
                         "UPDATE entries SET value = 'on disk';"
                         "CREATE TRIGGER refuse BEFORE UPDATE ON entries BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(pStore->set("save", "new"));
    // Three texts tell the sources apart: "kept" would come from memory, "new" from the refused
    // write, and "on disk" only from the file. A failed set must therefore forget what was held
    // for its key.
    EXPECT_EQ(pStore->get("save"), "on disk");
    EXPECT_FALSE(_oLog.aLines.empty());
}

// A full disk refuses the change in flight and nothing else: what was stored
// reads as before (not what memory last held), the store works again once
// there is room, and a store closed while the disk was full, its last
// checkpoint cut short, reopens with every acknowledged change and is not
// taken for a damaged file.
TEST_F(KeyValueStoreTest, AFullDiskRefusesTheChangeInFlightAndKeepsWhatWasStored) {
    // Declared ahead of both stores, so it is destroyed after them and still there while they
    // close.
    CDiskFullVfs oDisk;
    const std::string szList = R"({"preferred":["moss"]})";
    // Lives outside the block because the comparison needs it after the store has closed.
    int iRefusedBeforeClose = 0;
    {
        auto pStore = CSqliteKeyValueStore::open(_szPath);
        ASSERT_TRUE(pStore);
        ASSERT_TRUE(pStore->set("save", "v1"));
        ASSERT_TRUE(pStore->set("preferred", szList));
        _oLog.aLines.clear();

        oDisk.setFull(true);
        EXPECT_FALSE(pStore->set("save", std::string(100 * 1024, 'x')));
        EXPECT_FALSE(pStore->set("new", "n"));
        EXPECT_FALSE(pStore->remove("preferred"));
        // Shows that the three failures above met the full disk; without it they could have failed
        // for another reason.
        EXPECT_GT(oDisk.refusedWrites(), 0);
        EXPECT_EQ(pStore->get("save"), "v1");
        EXPECT_FALSE(pStore->has("new"));
        EXPECT_EQ(pStore->get("preferred"), szList);
        ASSERT_EQ(_oLog.aLines.size(), 3u);  // one line per refused change
        for (const std::string& szLine : _oLog.aLines) EXPECT_NE(szLine.find("full"), std::string::npos) << szLine;

        oDisk.setFull(false);
        EXPECT_TRUE(pStore->set("save", "v2"));
        EXPECT_EQ(pStore->get("save"), "v2");
        // Taken after the last successful set, so any growth of the count seen after the block
        // comes from the close alone.
        iRefusedBeforeClose = oDisk.refusedWrites();
        oDisk.setFull(true);  // for the checkpoint of the close
    }
    EXPECT_GT(oDisk.refusedWrites(), iRefusedBeforeClose) << "the close wrote nothing back";
    oDisk.setFull(false);
    _oLog.aLines.clear();
    auto pStore = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pStore);
    // "v2" had reached only the write-ahead log when the checkpoint was refused, so this open has
    // to recover it from there.
    EXPECT_EQ(pStore->get("save"), "v2");
    EXPECT_EQ(pStore->get("preferred"), szList);
    EXPECT_FALSE(pStore->has("new"));
    EXPECT_TRUE(asideFiles(_oDir).empty());
    EXPECT_TRUE(_oLog.aLines.empty()) << _oLog.aLines.front();
}

TEST_F(KeyValueStoreTest, KeepsDataAcrossAReopenInWalMode) {
    {
        auto pStore = CSqliteKeyValueStore::open(_szPath);
        ASSERT_TRUE(pStore);
        ASSERT_TRUE(pStore->set("recentlyplayed", R"({"recentlyplayed":["g1","g2"]})"));
        // Set and removed again before the close: the removal has to last as well as the value.
        ASSERT_TRUE(pStore->set("gone", "x"));
        ASSERT_TRUE(pStore->remove("gone"));
    }
    auto pStore = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pStore);
    EXPECT_EQ(pStore->get("recentlyplayed"), R"({"recentlyplayed":["g1","g2"]})");
    EXPECT_FALSE(pStore->has("gone"));

    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open_v2(_szPath.c_str(), &pDb, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* pStmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(pDb, "PRAGMA journal_mode", -1, &pStmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(pStmt), SQLITE_ROW);
    // The text belongs to the statement and is valid only until it is finalized, so it is compared
    // first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)), "wal");
    sqlite3_finalize(pStmt);
    sqlite3_close(pDb);
}

TEST_F(KeyValueStoreTest, AnAcknowledgedSetSurvivesAProcessThatDiesAtOnce) {
    // The child is a copy of the test process, so it must not return into the test runner; it
    // reports through its exit status alone, 0 when the set was acknowledged.
    const pid_t iChild = fork();
    ASSERT_GE(iChild, 0);
    if (iChild == 0) {
        // No destructors, no close: the process just ends after the set returns.
        auto pStore = CSqliteKeyValueStore::open(_szPath);
        const bool bOk = pStore && pStore->set("save", "{\"level\":3}");
        // Gives up ownership without closing, so no checkpoint can help the value into the
        // database file. _exit then skips exit handlers and static destructors.
        pStore.release();
        _exit(bOk ? 0 : 1);
    }
    int iStatus = 0;
    ASSERT_EQ(waitpid(iChild, &iStatus, 0), iChild);
    // The exit status means something only if the child exited by itself, so a death by signal is
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(iStatus));
    ASSERT_EQ(WEXITSTATUS(iStatus), 0);

    auto pStore = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pStore);
    EXPECT_EQ(pStore->get("save"), "{\"level\":3}");
}

TEST_F(KeyValueStoreTest, RoundTripsATenMegabyteValue) {
    std::string szValue(10 * 1024 * 1024, ' ');
    unsigned iSeed = 12345;
    for (auto& c : szValue) {
        // A generator with a fixed seed, relying on the defined wrap-around of unsigned
        // arithmetic: the bytes look random but are the same in each run.
        iSeed = iSeed * 1103515245u + 12345u;
        // The remainder is 0 to 254, so the byte is 1 to 255: 254 gives 255, and 255 wraps to 1.
        // The one NUL is put in by hand below.
        c = static_cast<char>(1 + (iSeed >> 16) % 255);  // every byte but NUL
    }
    szValue[5] = '\0';
    szValue[szValue.size() - 1] = '"';
    {
        auto pStore = CSqliteKeyValueStore::open(_szPath);
        ASSERT_TRUE(pStore);
        ASSERT_TRUE(pStore->set("big", szValue));
        auto szRead = pStore->get("big");
        ASSERT_TRUE(szRead);
        EXPECT_TRUE(*szRead == szValue);
    }
    // The second read goes through a new store, which holds nothing in memory and must take the
    // value from the file.
    auto pStore = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pStore);
    auto szRead = pStore->get("big");
    ASSERT_TRUE(szRead);
    EXPECT_EQ(szRead->size(), szValue.size());
    EXPECT_TRUE(*szRead == szValue);
}

TEST_F(KeyValueStoreTest, WorksInMemory) {
    // SQLite's name for a database without a file; the store must not treat it as a path to check
    // or create.
    auto pStore = CSqliteKeyValueStore::open(":memory:");
    ASSERT_TRUE(pStore);
    EXPECT_TRUE(pStore->set("a", "1"));
    EXPECT_EQ(pStore->get("a"), "1");
    EXPECT_TRUE(_oLog.aLines.empty());
}

TEST_F(KeyValueStoreTest, ReportsAStoreThatCannotBeOpened) {
    // SQLite creates a missing database file but not a missing folder, so the open fails; the
    // single log line must name the path.
    auto pStore = CSqliteKeyValueStore::open((_oDir / "no-such-folder" / "player.db").string());
    EXPECT_FALSE(pStore);
    ASSERT_EQ(_oLog.aLines.size(), 1u);
    EXPECT_NE(_oLog.aLines[0].find("no-such-folder"), std::string::npos);
}

// A FIFO, a device or a folder among the store's files is refused at once
// (a FIFO would hold the open for ever) and left where it is.
TEST_F(KeyValueStoreTest, RefusesAStoreFileThatIsNotARegularFile) {
    // Each case puts one odd file at the store's path plus szSuffix. The lambdas capture nothing,
    // which lets them convert to plain function pointers.
    struct {
        const char* szSuffix;
        const char* szKind;
        void (*fnMake)(const fs::path& oPath);
    } aCases[] = {
        {"", "a FIFO", [](const fs::path& o) { ASSERT_EQ(mkfifo(o.c_str(), 0600), 0); }},
        {"", "a character device", [](const fs::path& o) { fs::create_symlink("/dev/null", o); }},
        {"", "a folder", [](const fs::path& o) { fs::create_directory(o); }},
        {"-wal", "a FIFO", [](const fs::path& o) { ASSERT_EQ(mkfifo(o.c_str(), 0600), 0); }},
        {"-journal", "a FIFO", [](const fs::path& o) { ASSERT_EQ(mkfifo(o.c_str(), 0600), 0); }},
    };
    for (const auto& oCase : aCases) {
        SCOPED_TRACE(std::string("store") + oCase.szSuffix + " as " + oCase.szKind);
        const fs::path oOdd = _szPath + oCase.szSuffix;
        oCase.fnMake(oOdd);
        _oLog.aLines.clear();
        EXPECT_FALSE(CSqliteKeyValueStore::open(_szPath));
        ASSERT_EQ(_oLog.aLines.size(), 1u);
        EXPECT_NE(_oLog.aLines[0].find(oOdd.string() + " is not a regular file but " + oCase.szKind), std::string::npos)
            << _oLog.aLines[0];
        // symlink_status examines the link itself, so the case with the link passes only if the
        // link was left in place.
        EXPECT_TRUE(fs::exists(fs::symlink_status(oOdd)));
        EXPECT_TRUE(asideFiles(_oDir).empty());
        // Empties the folder for the next case; remove_all deletes a link but not what it points
        // to.
        fs::remove_all(_oDir);
        fs::create_directory(_oDir);
    }
}

// A real database of many pages, to be damaged by the cases below.
void buildDatabase(const std::string& szPath) {
    auto pStore = CSqliteKeyValueStore::open(szPath);
    ASSERT_TRUE(pStore);
    // 300 values of 500 bytes make 150,000 bytes, so the file reaches far beyond its first page.
    // The store closes on return, which moves the changes from the write-ahead log into the file
    // that the cases then damage.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(pStore->set("key" + std::to_string(i), std::string(500, 'v')));
}

// One way to produce a damaged store at szPath, starting from an empty folder; szName becomes the
// last part of the test's name, so it must be unique and use only letters and digits.
struct DamageCase {
    const char* szName;
    void (*fnDamage)(const std::string& szPath);
};

// GoogleTest finds this by its name and argument type and prints the case by name instead of as
// raw bytes.
void PrintTo(const DamageCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

class DamagedStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, MovesTheFileAsideAndStartsFresh) {
    GetParam().fnDamage(_szPath);
    // Read before the open, since the open moves the file away; this copy is what the file set
    // aside is compared with.
    const std::string szDamaged = readFile(_szPath);
    _oLog.aLines.clear();

    auto pStore = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pStore);
    // Three of the four cases did store key1, so its absence shows a new database and not a partly
    // rescued one.
    EXPECT_FALSE(pStore->has("key1"));
    EXPECT_TRUE(pStore->set("after", "fresh"));
    EXPECT_EQ(pStore->get("after"), "fresh");

    auto aAside = asideFiles(_oDir);
    ASSERT_EQ(aAside.size(), 1u);
    EXPECT_EQ(readFile(aAside[0]), szDamaged);  // kept byte for byte
    ASSERT_EQ(_oLog.aLines.size(), 1u);
    EXPECT_NE(_oLog.aLines[0].find(_szPath), std::string::npos) << _oLog.aLines[0];
    EXPECT_NE(_oLog.aLines[0].find(aAside[0].string()), std::string::npos) << _oLog.aLines[0];

    // The first store must be closed before the second open. That open finds a sound file, so the
    // number of files set aside stays at one.
    pStore.reset();
    auto pAgain = CSqliteKeyValueStore::open(_szPath);
    ASSERT_TRUE(pAgain);
    EXPECT_EQ(pAgain->get("after"), "fresh");
    EXPECT_EQ(asideFiles(_oDir).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest,
                         ::testing::Values(DamageCase{"Garbage",
                                                      [](const std::string& szPath) {
                                                          std::string szGarbage;
                                                          // About 8,600 bytes of text, longer than SQLite's
                                                          // 100-byte header, so the file is refused for its
                                                          // content and not for being short.
                                                          for (int i = 0; i < 300; ++i)
                                                              szGarbage +=
                                                                  "not a database, just text " + std::to_string(i);
                                                          writeFile(szPath, szGarbage);
                                                      }},
                                           DamageCase{"TruncatedHeader",
                                                      [](const std::string& szPath) {
                                                          buildDatabase(szPath);
                                                          // Cuts inside the 100-byte header of a database that
                                                          // was sound until then.
                                                          fs::resize_file(szPath, 50);
                                                      }},
                                           DamageCase{"TruncatedPages",
                                                      [](const std::string& szPath) {
                                                          buildDatabase(szPath);
                                                          // Keeps the header and the first half of the pages,
                                                          // so the file is shorter than its header says.
                                                          fs::resize_file(szPath, fs::file_size(szPath) / 2);
                                                      }},
                                           DamageCase{"DamagedPagesBehindAGoodHeader",
                                                      [](const std::string& szPath) {
                                                          buildDatabase(szPath);
                                                          std::string szData = readFile(szPath);
                                                          // Leaves the first 4096 bytes as they were, header
                                                          // included, and overwrites the rest. A check of the
                                                          // header alone would accept this file; the damage
                                                          // shows only when further pages are read.
                                                          for (std::size_t i = 4096; i < szData.size(); ++i)
                                                              szData[i] = static_cast<char>(0xA5);
                                                          writeFile(szPath, szData);
                                                      }}),
                         [](const auto& oInfo) { return std::string(oInfo.param.szName); });

// A journal beside a sound database that is garbage or cut short (a crash in
// the middle of its first write) holds no committed change: the store opens
// with what the database holds and moves nothing aside.
TEST_F(KeyValueStoreTest, ADamagedJournalBesideASoundDatabaseLosesNothing) {
    for (const std::string& szJournal : {std::string(5000, 'j'), std::string(20, '\0')}) {
        SCOPED_TRACE(szJournal.size());
        {
            // The inner scope closes the store, which brings "kept" into the database file before
            // the journal is replaced. Otherwise the line below would overwrite the only copy.
            auto pStore = CSqliteKeyValueStore::open(_szPath);
            ASSERT_TRUE(pStore);
            ASSERT_TRUE(pStore->set("save", "kept"));
        }
        writeFile(_szPath + "-wal", szJournal);
        _oLog.aLines.clear();
        auto pStore = CSqliteKeyValueStore::open(_szPath);
        ASSERT_TRUE(pStore);
        EXPECT_EQ(pStore->get("save"), "kept");
        // The store must also be able to write, with the bad journal no longer in the way.
        EXPECT_TRUE(pStore->set("after", "x"));
        EXPECT_TRUE(asideFiles(_oDir).empty());
        EXPECT_TRUE(_oLog.aLines.empty()) << _oLog.aLines.front();
    }
}

TEST_F(KeyValueStoreTest, NeverOverwritesAFileMovedAsideEarlier) {
    writeFile(_szPath, std::string(5000, 'a'));
    writeFile(_szPath + "-wal", "old journal");
    // The store returned is a temporary and closes at the end of this statement, so the next
    // writeFile replaces a file nobody has open.
    ASSERT_TRUE(CSqliteKeyValueStore::open(_szPath));
    writeFile(_szPath, std::string(5000, 'b'));
    ASSERT_TRUE(CSqliteKeyValueStore::open(_szPath));

    auto aAside = asideFiles(_oDir);
    ASSERT_EQ(aAside.size(), 2u);
    std::vector<std::string> aContents{readFile(aAside[0]), readFile(aAside[1])};
    // Sorted because the listing need not follow the order in which the files were moved; "a" then
    // comes before "b".
    std::sort(aContents.begin(), aContents.end());
    EXPECT_EQ(aContents[0], std::string(5000, 'a'));
    EXPECT_EQ(aContents[1], std::string(5000, 'b'));

    // The old journal went with its file rather than into the fresh store.
    bool bJournalKept = false;
    // Only the first damaged file had this journal, and it must carry the new name of its database
    // plus "-wal", the name under which SQLite looks for it.
    for (const auto& oFile : aAside)
        if (fs::exists(oFile.string() + "-wal")) bJournalKept = readFile(oFile.string() + "-wal") == "old journal";
    EXPECT_TRUE(bJournalKept);
    EXPECT_EQ(_oLog.aLines.size(), 2u);
}

}  // namespace
