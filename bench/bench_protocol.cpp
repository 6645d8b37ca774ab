// Page messages: communicatorManager::manageMessage per message, for each kind
// of action, against an absolute budget; and how the favourites and recently
// played operations grow with the stored names.
//
// The whole shell runs on the headless platform (started with CShell::start,
// past its splash, on the home page) with its store in a file, as on a device.
// Each timed iteration is a batch of messages; between batches, untimed, one
// frame runs (tweens the messages started advance, deferred work is done) and
// the platform fakes' records are emptied.
#include "BenchReport.h"
#include "BenchShell.h"

#include "bridge/communicatorManager.h"
#include "core/CMain.h"
#include "store/gameStateManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int BATCH = 64;
// Budgets of the median message: far below a frame (16.67 ms) either way.
constexpr double MESSAGE_BUDGET_NS = 2e3;
constexpr double STORE_MESSAGE_BUDGET_NS = 50e3;

struct CMessageCase {
    std::string szAction;
    std::string szMessage;
    bool bStore;  // the action reads or writes the player's data
    // Fewer, smaller batches: the store actions wait for the disk, and each
    // rewarded video adds one more earned-reward handler (kept by design), so
    // a long run would time a list that no session reaches.
    bool bFew = false;
};

const std::vector<CMessageCase>& messageCases() {
    static const std::vector<CMessageCase> s_aCases = {
        {"preloading_homepage", R"({"action":"preloading_homepage"})", false},
        {"game_init", R"({"action":"game_init","params":{"orientation":"portrait","gamename":"Tower Stack"}})", false},
        {"update_preloader", R"({"action":"update_preloader","progress":"40"})", false},
        {"game_ready", R"({"action":"game_ready"})", false},
        {"show_exit_but", R"({"action":"show_exit_but"})", false},
        {"hide_exit_but", R"({"action":"hide_exit_but"})", false},
        {"show_pause_but", R"({"action":"show_pause_but"})", false},
        {"show_interlevel_ad", R"({"action":"show_interlevel_ad"})", false},
        {"show_rewarded_ad", R"({"action":"show_rewarded_ad","callback":"12"})", false, true},
        {"openlink", R"({"action":"openlink","link":"https://www.example.com/games/tower-stack"})", false},
        {"mellowforgelink", R"({"action":"mellowforgelink"})", false},
        {"start_match", R"({"action":"start_match","level":"3"})", false},
        {"end_match", R"({"action":"end_match","level":"3"})", false},
        {"send_score", R"({"action":"send_score","score":"12500"})", false},
        {"start_session", R"({"action":"start_session"})", false},
        {"trace", R"({"action":"trace","message":"level 3 loaded in 412 ms"})", false},
        {"javascript_error", R"({"action":"javascript_error","message":"TypeError: x is undefined at game.js:12"})",
         false},
        {"unknown action", R"({"action":"no_such_action","value":"1"})", false},
        {"ignored: no JSON object", R"({"action":"game_init","params":)", false},
        {"init_homepage", R"({"action":"init_homepage"})", true},
        {"game_selected", R"({"action":"game_selected","game":"tower-stack"})", true},
        {"get_save_data", R"({"action":"get_save_data","key":"tower-stack","callback":"7"})", true},
        {"set_save_data",
         R"({"action":"set_save_data","key":"tower-stack","data":{"level":3,"score":12500,"stars":[1,1,0],"name":"Ann"}})",
         true},
    };
    return s_aCases;
}

// The one shell of the run, on the home page, store in a file.
struct CProtocolFixture {
    CBenchFolder oFolder{"zuna-bench-protocol"};
    std::unique_ptr<CBenchShell> pShell;

    CProtocolFixture() {
        pShell = std::make_unique<CBenchShell>();
        if (!pShell->useStoreFile(oFolder.file("store.db"))) std::fprintf(stderr, "bench: no store file\n");
        // game_ready asks for the game's orientation: keep the screen as it is.
        pShell->platform().device().setRotatesOnRequest(false);
        pShell->start();
        pShell->toHomePage();
        // A current game, so that game_ready and the buttons have their context.
        pShell->page(R"({"action":"game_selected","game":"tower-stack"})");
        pShell->page(R"({"action":"game_init","params":{"orientation":"portrait","gamename":"Tower Stack"}})");
        pShell->page(R"({"action":"game_ready"})");
        pShell->page(R"({"action":"set_save_data","key":"tower-stack","data":{"level":3,"score":12500}})");
        pShell->frames(60);
        pShell->clearRecords();
    }
};

// Built on first use, torn down at the end of main (before the statics it uses).
std::unique_ptr<CProtocolFixture> s_pFixture;

CProtocolFixture& fixture() {
    if (!s_pFixture) s_pFixture = std::make_unique<CProtocolFixture>();
    return *s_pFixture;
}

using Clock = std::chrono::steady_clock;

// The median time per message of each action.
std::map<std::string, double> s_aMessageNs;

// Each iteration times one batch of messages; the figure is the median over
// the iterations, which a busy machine's stalls do not move.
void messageCase(benchmark::State& oState, const CMessageCase* pCase) {
    CProtocolFixture& oFixture = fixture();
    const std::string& szMessage = pCase->szMessage;
    const int iBatch = pCase->bStore || pCase->bFew ? 4 : BATCH;
    std::vector<double> aShell;
    int iBatches = 0;
    for (auto _ : oState) {
        const auto t0 = Clock::now();
        for (int i = 0; i < iBatch; ++i) communicatorManager::manageMessage(szMessage);
        const auto t1 = Clock::now();
        const double fShell = std::chrono::duration<double, std::nano>(t1 - t0).count() / iBatch;
        aShell.push_back(fShell);
        oState.SetIterationTime(fShell * 1e-9);
        oFixture.pShell->clearRecords();
        if (++iBatches % 8 == 0) oFixture.pShell->frames(1);
    }
    s_aMessageNs[pCase->szAction] = median(aShell);
}

// --- Lists of names ----------------------------------------------------------------------

const int LIST_SIZES[] = {1, 100, 10000};

std::string nameOf(int i) {
    char a[32];
    std::snprintf(a, sizeof a, "game-%05d", i);
    return a;
}

// A stored list entry of iCount names, in the stored format.
std::string listEntry(const std::string& szField, int iCount) {
    std::string sz = "{\"" + szField + "\":[";
    for (int i = 0; i < iCount; ++i) {
        if (i > 0) sz += ',';
        sz += '"' + nameOf(i) + '"';
    }
    return sz + "]}";
}

struct CListOp {
    const char* szName;
    bool bRecentlyPlayed;  // else the favourites
    bool bWrites;          // the stored entry is put back before each timed call
    void (*fnRun)(const std::string& szProbe);
};

const std::vector<CListOp>& listOps() {
    static const std::vector<CListOp> s_aOps = {
        {"getFavouriteList", false, false,
         [](const std::string&) { benchmark::DoNotOptimize(gameStateManager::getFavouriteList()); }},
        {"getNumFavourites", false, false,
         [](const std::string&) { benchmark::DoNotOptimize(gameStateManager::getNumFavourites()); }},
        {"isFavouriteGame (last name)", false, false,
         [](const std::string& szProbe) { benchmark::DoNotOptimize(gameStateManager::isFavouriteGame(szProbe)); }},
        {"toggleFavourite (add a name)", false, true,
         [](const std::string&) { gameStateManager::toggleFavourite("new-game"); }},
        {"toggleFavourite (remove a name)", false, true,
         [](const std::string& szProbe) { gameStateManager::toggleFavourite(szProbe); }},
        {"insertInRecentlyPlayed", true, true,
         [](const std::string&) { gameStateManager::insertInRecentlyPlayed("new-game"); }},
        {"getRecentlyPlayedList", true, false,
         [](const std::string&) { benchmark::DoNotOptimize(gameStateManager::getRecentlyPlayedList()); }},
    };
    return s_aOps;
}

std::string listCaseName(const CListOp& oOp, int iCount) {
    return std::string("list/") + oOp.szName + "/" + std::to_string(iCount);
}

void listOperation(benchmark::State& oState, const CListOp* pOp, int iCount) {
    CProtocolFixture& oFixture = fixture();
    IKeyValueStore* pStore = oFixture.pShell->platform().store();
    const std::string szKey =
        pOp->bRecentlyPlayed ? gameStateManager::s_szRecentlyPlayedKey : gameStateManager::s_szFavouriteSaveKey;
    const std::string szEntry = listEntry(szKey, iCount);
    const std::string szProbe = nameOf(iCount - 1);
    if (!pStore || !pStore->set(szKey, szEntry)) {
        oState.SkipWithError("the store refused the list");
        return;
    }
    for (auto _ : oState) {
        if (pOp->bWrites) pStore->set(szKey, szEntry);
        const auto t0 = Clock::now();
        pOp->fnRun(szProbe);
        const auto t1 = Clock::now();
        oState.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        oFixture.pShell->clearRecords();
    }
    pStore->remove(szKey);
}

void registerCases() {
    // Per message: the iteration time is one message of the shell.
    for (const CMessageCase& oCase : messageCases())
        benchmark::RegisterBenchmark(("message/" + oCase.szAction).c_str(), messageCase, &oCase)
            ->UseManualTime()
            ->Iterations(oCase.bStore || oCase.bFew ? 100 : 4000);
    for (const CListOp& oOp : listOps())
        for (int iCount : LIST_SIZES)
            benchmark::RegisterBenchmark(listCaseName(oOp, iCount).c_str(), listOperation, &oOp, iCount)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.1);
}

void printFigures(const CBenchTimes& oTimes) {
    printFigureHeading(
        "figure 2: communicatorManager::manageMessage, median per message (target <= 2 us for every kind, "
        "<= 50 us for the store actions: player data in a file, WAL, synchronous FULL)");
    for (const bool bStore : {false, true}) {
        for (const CMessageCase& oCase : messageCases()) {
            if (oCase.bStore != bStore) continue;
            auto it = s_aMessageNs.find(oCase.szAction);
            if (it == s_aMessageNs.end()) continue;
            const double fBudget = bStore ? STORE_MESSAGE_BUDGET_NS : MESSAGE_BUDGET_NS;
            printFigure({bStore ? "2s" : "2", oCase.szAction, formatNs(it->second), "-", "-", "<= " + formatNs(fBudget),
                         it->second <= fBudget ? "meets" : "MISSES"});
        }
    }

    printFigureHeading(
        "lists: favourites and recently played operations by the number of stored names "
        "(store in a file); growth = time at 10000 / time at 100");
    for (const CListOp& oOp : listOps()) {
        auto f1 = oTimes.ns(listCaseName(oOp, 1));
        auto f100 = oTimes.ns(listCaseName(oOp, 100));
        auto f10000 = oTimes.ns(listCaseName(oOp, 10000));
        if (!f1 || !f100 || !f10000) continue;
        CFigureLine oLine{"L",
                          oOp.szName,
                          formatNs(*f1) + " / " + formatNs(*f100) + " / " + formatNs(*f10000),
                          "-",
                          formatRatio(*f10000 / *f100),
                          "-",
                          "-"};
        printFigure(oLine);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerCases();
    CBenchTimes oTimes;
    if (!oTimes.run(argc, argv)) return 1;
    s_pFixture.reset();
    printFigures(oTimes);
    return 0;
}
