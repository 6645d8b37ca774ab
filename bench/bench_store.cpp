// Save records: gameStateManager::saveGame then loadGame of a data text of
// 1 KB, 100 KB and 1 MB, against raw SQLite inserting and selecting the same
// bytes with the same settings (a file in the same folder, WAL, synchronous
// FULL, the same table, prepared statements kept), and how the cost grows
// with the size.
//
// The shell runs on the headless platform with its store in a file, as on a
// device. Each timed iteration runs the floor once and then the shell once,
// so that both see the same disk at the same moment; the figures are the
// medians over the iterations.
#include "BenchReport.h"
#include "BenchShell.h"

#include "store/gameStateManager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double TARGET = 1.5;
constexpr const char* KEY = "tower-stack";

struct CSize {
    const char* szLabel;
    std::size_t iBytes;
};
const CSize SIZES[] = {{"1 KB", 1024}, {"100 KB", 100 * 1024}, {"1 MB", 1024 * 1024}};

// A data text of iBytes as a game sends it: a JSON object with a long string.
std::string dataText(std::size_t iBytes) {
    const std::string szHead = R"({"level":3,"score":12500,"blob":")";
    const std::string szTail = R"("})";
    std::string sz = szHead;
    for (std::size_t i = 0; sz.size() + szTail.size() < iBytes; ++i) sz.push_back(static_cast<char>('a' + i % 26));
    return sz + szTail;
}

// Raw SQLite with the store's settings and statements.
class CRawSqlite {
public:
    explicit CRawSqlite(const std::string& szPath) {
        if (sqlite3_open_v2(szPath.c_str(), &_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return;
        sqlite3_exec(_pDb,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(_pDb,
                           "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                           "excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &_pSet, nullptr);
        sqlite3_prepare_v3(_pDb, "SELECT value FROM entries WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &_pGet,
                           nullptr);
    }
    ~CRawSqlite() {
        sqlite3_finalize(_pSet);
        sqlite3_finalize(_pGet);
        sqlite3_close(_pDb);
    }
    bool ok() const { return _pSet && _pGet; }

    // Insert then select; the bytes read back.
    std::size_t insertAndSelect(const std::string& szKey, const std::string& szValue) {
        sqlite3_bind_text64(_pSet, 1, szKey.data(), szKey.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text64(_pSet, 2, szValue.data(), szValue.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_step(_pSet);
        sqlite3_reset(_pSet);
        sqlite3_bind_text64(_pGet, 1, szKey.data(), szKey.size(), SQLITE_STATIC, SQLITE_UTF8);
        std::size_t iBytes = 0;
        if (sqlite3_step(_pGet) == SQLITE_ROW) {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(_pGet, 0));
            const int n = sqlite3_column_bytes(_pGet, 0);
            // The store hands the text out as its own string: so does the floor.
            std::string szCopy(p ? p : "", static_cast<std::size_t>(n));
            iBytes = szCopy.size();
            benchmark::DoNotOptimize(szCopy.data());
        }
        sqlite3_reset(_pGet);
        return iBytes;
    }

private:
    sqlite3* _pDb = nullptr;
    sqlite3_stmt* _pSet = nullptr;
    sqlite3_stmt* _pGet = nullptr;
};

struct CStoreFixture {
    CBenchFolder oFolder{"zuna-bench-store"};
    CBenchShell oShell;
    CRawSqlite oRaw{oFolder.file("raw.db")};
    bool bOk = false;

    CStoreFixture() {
        bOk = oShell.useStoreFile(oFolder.file("store.db")) && oRaw.ok();
        oShell.start();
        oShell.clearRecords();
    }
};
std::unique_ptr<CStoreFixture> s_pFixture;

CStoreFixture& fixture() {
    if (!s_pFixture) s_pFixture = std::make_unique<CStoreFixture>();
    return *s_pFixture;
}

struct CTimes {
    double fShellNs = 0.0;
    double fFloorNs = 0.0;
};
std::map<std::size_t, CTimes> s_aTimes;

using Clock = std::chrono::steady_clock;

void saveThenLoad(benchmark::State& oState, const CSize* pSize) {
    CStoreFixture& oFixture = fixture();
    if (!oFixture.bOk) {
        oState.SkipWithError("no store file");
        return;
    }
    const std::string szData = dataText(pSize->iBytes);
    // The floor writes exactly the bytes the shell stores: its record text.
    gameStateManager::saveGame(KEY, szData);
    const std::string szRecord = oFixture.oShell.platform().store()->get(KEY).value_or(std::string());
    std::vector<double> aShell, aFloor;
    for (auto _ : oState) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(oFixture.oRaw.insertAndSelect(KEY, szRecord));
        const auto t1 = Clock::now();
        gameStateManager::saveGame(KEY, szData);
        const std::string szLoaded = gameStateManager::loadGame(KEY);
        const auto t2 = Clock::now();
        if (szLoaded.size() != szData.size()) {
            oState.SkipWithError("the data did not come back whole");
            return;
        }
        aFloor.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        aShell.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
        oState.SetIterationTime(aShell.back() * 1e-9);
        oFixture.oShell.clearRecords();
    }
    s_aTimes[pSize->iBytes] = {median(aShell), median(aFloor)};
    oState.counters["floor_ns"] = s_aTimes[pSize->iBytes].fFloorNs;
}

void printFigures() {
    printFigureHeading(
        "figure 3: saveGame then loadGame vs raw SQLite insert and select of the same bytes "
        "(file, WAL, synchronous FULL; target <= 1.5x at each size)");
    for (const CSize& oSize : SIZES) {
        auto it = s_aTimes.find(oSize.iBytes);
        if (it == s_aTimes.end() || it->second.fFloorNs <= 0.0) continue;
        const double fRatio = it->second.fShellNs / it->second.fFloorNs;
        printFigure({"3", std::string("saveGame + loadGame, ") + oSize.szLabel, formatNs(it->second.fShellNs),
                     formatNs(it->second.fFloorNs), formatRatio(fRatio), "<= 1.50x",
                     fRatio <= TARGET ? "meets" : "MISSES"});
    }
    // Linear growth: from 100 KB to 1 MB (10.24 times the bytes) the cost may
    // grow at most as much as the bytes, with the same 1.5 allowance.
    auto i100 = s_aTimes.find(100 * 1024), i1M = s_aTimes.find(1024 * 1024);
    if (i100 != s_aTimes.end() && i1M != s_aTimes.end() && i100->second.fShellNs > 0.0) {
        const double fGrowth = i1M->second.fShellNs / i100->second.fShellNs;
        const double fFloorGrowth = i1M->second.fFloorNs / i100->second.fFloorNs;
        char aFloor[64];
        std::snprintf(aFloor, sizeof aFloor, "%.2fx", fFloorGrowth);
        printFigure({"3g", "growth 100 KB -> 1 MB (bytes x10.24)", formatRatio(fGrowth), aFloor,
                     formatRatio(fGrowth / 10.24) + " per byte", "<= 1.50x",
                     fGrowth / 10.24 <= TARGET ? "meets" : "MISSES"});
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const CSize& oSize : SIZES)
        benchmark::RegisterBenchmark((std::string("store/saveGame+loadGame/") + oSize.szLabel).c_str(), saveThenLoad,
                                     &oSize)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(oSize.iBytes >= 1024 * 1024 ? 60 : 200);
    CBenchTimes oTimes;
    if (!oTimes.run(argc, argv)) return 1;
    s_pFixture.reset();
    printFigures();
    return 0;
}
