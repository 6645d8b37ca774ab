// The power-cut model (CPowerLossVfs) loses what it should, and the store
// comes through a cut during its own creation. The whole player data store
// under repeated cuts is tests/flow/flow_power_loss_test.cpp.
#include "platform/kvstore/SqliteKeyValueStore.h"

#include "KeyValueStoreFixture.h"
#include "support/PowerLossVfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

using ESurvivors = CPowerLossVfs::ESurvivors;

// One file opened through SQLite's default VFS, as SQLite itself opens it.
class CRawFile {
public:
    CRawFile(const fs::path& oPath, int iType) {
        _szName = sqlite3_create_filename(oPath.c_str(), "", "", 0, nullptr);
        _pVfs = sqlite3_vfs_find(nullptr);
        _pFile = static_cast<sqlite3_file*>(std::calloc(1, static_cast<std::size_t>(_pVfs->szOsFile)));
        int iOut = 0;
        _bOpen = _pVfs->xOpen(_pVfs, _szName, _pFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | iType, &iOut) ==
                 SQLITE_OK;
    }
    ~CRawFile() {
        close();
        std::free(_pFile);
        sqlite3_free_filename(_szName);
    }
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;

    bool isOpen() const { return _bOpen; }
    int write(const std::string& sz, sqlite3_int64 iOffset) {
        return _pFile->pMethods->xWrite(_pFile, sz.data(), static_cast<int>(sz.size()), iOffset);
    }
    int sync() { return _pFile->pMethods->xSync(_pFile, SQLITE_SYNC_NORMAL); }
    void close() {
        if (_bOpen) _pFile->pMethods->xClose(_pFile);
        _bOpen = false;
    }

private:
    sqlite3_filename _szName = nullptr;
    sqlite3_vfs* _pVfs = nullptr;
    sqlite3_file* _pFile = nullptr;
    bool _bOpen = false;
};

int deleteFile(const fs::path& oPath, bool bSyncDirectory) {
    sqlite3_vfs* pVfs = sqlite3_vfs_find(nullptr);
    return pVfs->xDelete(pVfs, oPath.c_str(), bSyncDirectory ? 1 : 0);
}

// A file that was on disk before: synced "AAAA", then unsynced "BBBB" and "CCCC" behind it.
std::string afterCut(const fs::path& oPath, ESurvivors eSurvivors, std::uint32_t iSeed) {
    writeFile(oPath, "durable-");
    CPowerLossVfs oVfs(iSeed);
    {
        CRawFile oFile(oPath, SQLITE_OPEN_MAIN_DB);
        EXPECT_TRUE(oFile.isOpen());
        oFile.write("AAAA", 8);
        oFile.sync();
        oFile.write("BBBB", 12);
        oFile.write("CCCC", 16);
        oVfs.cutPowerNow();
        EXPECT_EQ(oFile.write("DDDD", 20), SQLITE_IOERR_WRITE) << "a write after the cut";
        EXPECT_EQ(oFile.sync(), SQLITE_IOERR_FSYNC);
    }
    EXPECT_TRUE(oVfs.restart(eSurvivors));
    return readFile(oPath);
}

TEST_F(KeyValueStoreTest, PowerCutModelKeepsWhatWasSyncedAndAtMostThePlaceOfTheRest) {
    const fs::path oPath = _oDir / "file";
    const std::string szSynced = "durable-AAAA";
    const std::string szZeros(4, '\0');
    const std::set<std::string> aSubsets = {szSynced, szSynced + "BBBB", szSynced + szZeros + "CCCC",
                                            szSynced + "BBBBCCCC"};
    const std::string szAll = szSynced + "BBBBCCCC";
    std::set<std::string> aSomeSeen;
    std::set<std::string> aTornSeen;
    for (std::uint32_t iSeed = 1; iSeed <= 24; ++iSeed) {
        EXPECT_EQ(afterCut(oPath, ESurvivors::NONE, iSeed), szSynced);
        const std::string szSome = afterCut(oPath, ESurvivors::SOME, iSeed);
        EXPECT_TRUE(aSubsets.count(szSome)) << "not the synced bytes and a subset of the writes: " << szSome;
        aSomeSeen.insert(szSome);
        // A write torn at any byte takes every later write with it.
        const std::string szTorn = afterCut(oPath, ESurvivors::TORN, iSeed);
        EXPECT_TRUE(szTorn.size() >= szSynced.size() && szAll.compare(0, szTorn.size(), szTorn) == 0)
            << "not the synced bytes and a prefix of the writes: " << szTorn;
        aTornSeen.insert(szTorn);
    }
    EXPECT_EQ(aSomeSeen, aSubsets);
    EXPECT_GT(aTornSeen.size(), 4u);  // cuts inside writes, not only between them
}

// A created or deleted name lasts once its directory is synced: by the
// first sync of a journal or WAL file created, or by a delete that asks.
TEST_F(KeyValueStoreTest, PowerCutModelKeepsANameChangeOnceItsDirectoryIsSynced) {
    const fs::path oDatabase = _oDir / "a.db";
    const fs::path oWal = _oDir / "a.db-wal";
    CPowerLossVfs oVfs(1);
    {
        CRawFile oFile(oDatabase, SQLITE_OPEN_MAIN_DB);
        oFile.write("synced", 0);
        oFile.sync();
    }
    oVfs.cutPowerNow();
    ASSERT_TRUE(oVfs.restart(ESurvivors::NONE));
    EXPECT_FALSE(fs::exists(oDatabase)) << "a new database file outlived a cut before any directory sync";

    {
        CRawFile oFile(oDatabase, SQLITE_OPEN_MAIN_DB);
        oFile.write("synced", 0);
        oFile.sync();
        CRawFile oJournal(oWal, SQLITE_OPEN_WAL);
        oJournal.write("wal", 0);
        oJournal.sync();
    }
    oVfs.cutPowerNow();
    ASSERT_TRUE(oVfs.restart(ESurvivors::NONE));
    EXPECT_EQ(readFile(oDatabase), "synced");
    EXPECT_EQ(readFile(oWal), "wal");

    EXPECT_EQ(deleteFile(oWal, false), SQLITE_OK);
    oVfs.cutPowerNow();
    ASSERT_TRUE(oVfs.restart(ESurvivors::NONE));
    EXPECT_EQ(readFile(oWal), "wal") << "a delete without a directory sync outlived the cut";

    EXPECT_EQ(deleteFile(oWal, true), SQLITE_OK);
    oVfs.cutPowerNow();
    ASSERT_TRUE(oVfs.restart(ESurvivors::NONE));
    EXPECT_FALSE(fs::exists(oWal));
}

// What the model is for: a commit acknowledged before it was synced is lost,
// which a killed process never shows (the cache outlives it).
TEST_F(KeyValueStoreTest, PowerCutModelLosesCommitsThatWereNotSynced) {
    CPowerLossVfs oVfs(1);
    auto exec = [](sqlite3* pDb, const char* szSql) { return sqlite3_exec(pDb, szSql, nullptr, nullptr, nullptr); };
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(_szPath.c_str(), &pDb), SQLITE_OK);
    ASSERT_EQ(exec(pDb,
                   "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE t(v TEXT);"
                   "INSERT INTO t VALUES('synced');"
                   "PRAGMA synchronous=NORMAL; INSERT INTO t VALUES('acknowledged, not synced');"),
              SQLITE_OK);
    oVfs.cutPowerNow();
    sqlite3_close(pDb);
    ASSERT_TRUE(oVfs.restart(ESurvivors::NONE));

    ASSERT_EQ(sqlite3_open(_szPath.c_str(), &pDb), SQLITE_OK);
    std::string szRows;
    sqlite3_exec(
        pDb, "SELECT v FROM t",
        [](void* p, int, char** aValues, char**) {
            *static_cast<std::string*>(p) += std::string(aValues[0]) + ";";
            return 0;
        },
        &szRows, nullptr);
    sqlite3_close(pDb);
    EXPECT_EQ(szRows, "synced;");
}

// A cut at each change of the store's creation and its first set, for
// every kind of survivors and a few seeds: the store opens again, takes
// nothing for damaged, and holds the set if it was acknowledged.
TEST_F(KeyValueStoreTest, APowerCutWhileTheStoreIsCreatedLeavesAStoreThatOpens) {
    for (const ESurvivors eSurvivors : {ESurvivors::NONE, ESurvivors::SOME, ESurvivors::TORN}) {
        // The seed picks what survives: NONE needs one.
        const std::uint32_t iSeeds = eSurvivors == ESurvivors::NONE ? 1 : 4;
        for (std::uint32_t iSeed = 1; iSeed <= iSeeds; ++iSeed) {
            bool bCutFell = true;
            for (int iChanges = 0; bCutFell; ++iChanges) {
                SCOPED_TRACE(testing::Message() << "survivors " << static_cast<int>(eSurvivors) << ", seed " << iSeed
                                                << ", cut after " << iChanges << " changes");
                fs::remove_all(_oDir);
                fs::create_directory(_oDir);
                CPowerLossVfs oVfs(iSeed);
                oVfs.cutPowerAfter(iChanges);
                bool bAcknowledged = false;
                {
                    auto pStore = CSqliteKeyValueStore::open(_szPath);
                    bAcknowledged = pStore && pStore->set("save", "v1");
                }
                bCutFell = oVfs.powerIsCut();
                oVfs.cutPowerNow();
                ASSERT_TRUE(oVfs.restart(eSurvivors));

                _oLog.aLines.clear();
                auto pStore = CSqliteKeyValueStore::open(_szPath);
                ASSERT_TRUE(pStore);
                EXPECT_TRUE(asideFiles(_oDir).empty());
                EXPECT_TRUE(_oLog.aLines.empty()) << _oLog.aLines.front();
                const auto oSave = pStore->get("save");
                if (bAcknowledged) {
                    EXPECT_EQ(oSave, "v1");
                } else if (oSave) {
                    EXPECT_EQ(*oSave, "v1");  // in flight: whole or absent
                }
                ASSERT_LT(iChanges, 100) << "the cut never fell";
            }
        }
    }
}

}  // namespace
