// The player's data survives the process being killed at any moment.
//
// A child process runs the player data store over a file, saving records,
// toggling favourites and opening games in a fixed sequence of operations,
// and writes one acknowledgement to a pipe after each operation returns. The
// parent reads a varying number of acknowledgements, kills the child with
// SIGKILL, drains what the child had acknowledged before it died, then opens
// the file itself: every acknowledged operation must be there, intact, and the
// unacknowledged one in flight either fully there or not at all. The next
// child carries on from what the file holds.
#include "support/HeadlessTest.h"

#include "platform/json/Json.h"
#include "store/GameList.h"
#include "store/gameStateManager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SAVE_SLOTS = 5;

// Operation n of the fixed sequence: a save, a favourite toggle or a game
// opened, in turn, over a few names so that every rule is exercised.
void runOperation(long long n) {
    const long long i = n / 3;
    switch (n % 3) {
        case 0:
            gameStateManager::saveGame("slot-" + std::to_string(i % SAVE_SLOTS),
                                       R"({"i":)" + std::to_string(i) + R"(,"text":"a \"b\", [c] {d}"})");
            break;
        case 1:
            gameStateManager::toggleFavourite("game-" + std::to_string(i % 7));
            break;
        default:
            gameStateManager::insertInRecentlyPlayed("game-" + std::to_string(i % 11));
            break;
    }
}

// What the store must hold after the first n operations.
struct CModel {
    std::vector<std::string> aFavourites;
    std::vector<std::string> aRecent;
    std::map<std::string, std::string> aSaves;
    bool bHasFavourites = false;
    bool bHasRecent = false;

    static CModel after(long long n) {
        CModel o;
        for (long long k = 0; k < n; ++k) o.apply(k);
        return o;
    }

    void apply(long long n) {
        const long long i = n / 3;
        if (n % 3 == 0) {
            aSaves["slot-" + std::to_string(i % SAVE_SLOTS)] =
                R"({"i":)" + std::to_string(i) + R"(,"text":"a \"b\", [c] {d}"})";
        } else if (n % 3 == 1) {
            const std::string szName = "game-" + std::to_string(i % 7);
            auto it = std::find(aFavourites.begin(), aFavourites.end(), szName);
            if (it != aFavourites.end())
                aFavourites.erase(it);
            else
                aFavourites.insert(aFavourites.begin(), szName);
            bHasFavourites = true;
        } else {
            const std::string szName = "game-" + std::to_string(i % 11);
            std::erase(aRecent, szName);
            aRecent.insert(aRecent.begin(), szName);
            if (aRecent.size() > 8) aRecent.resize(8);
            bHasRecent = true;
        }
    }

    static std::string printed(const std::vector<std::string>& aNames, bool bFavourites) {
        GameList oList;
        for (const auto& sz : aNames) oList.addGame(sz);
        return bFavourites ? oList.toJSONFavourite() : oList.toJSONRecentlyPlayed();
    }

    // Whether the installed store holds exactly this state.
    bool matchesStore() const {
        if (gameStateManager::getFavouriteList() != (bHasFavourites ? printed(aFavourites, true) : "")) return false;
        if (gameStateManager::getRecentlyPlayedList() != (bHasRecent ? printed(aRecent, false) : "")) return false;
        for (int k = 0; k < SAVE_SLOTS; ++k) {
            const std::string szKey = "slot-" + std::to_string(k);
            auto it = aSaves.find(szKey);
            if (gameStateManager::loadGame(szKey) != (it == aSaves.end() ? "false" : it->second)) return false;
        }
        return true;
    }
};

// Child: runs operations from iFirst on, acknowledging each, until killed.
[[noreturn]] void runChild(const std::string& szFile, long long iFirst, int iAckFd) {
    CHeadlessPlatform oPlatform;
    if (!oPlatform.openStore(szFile)) _exit(2);
    oPlatform.install();
    for (long long n = iFirst;; ++n) {
        runOperation(n);
        const char cAck = 'A';
        if (write(iAckFd, &cAck, 1) != 1) _exit(3);
    }
}

class CCrashSafetyTest : public CHeadlessTest {};

TEST_F(CCrashSafetyTest, AcknowledgedChangesSurviveSigkill) {
    const std::filesystem::path oDir =
        std::filesystem::temp_directory_path() / ("zuna-crash-" + std::to_string(getpid()));
    std::filesystem::create_directories(oDir);
    const std::string szFile = (oDir / "store.db").string();

    std::mt19937 oRandom(20261223);  // fixed: the kill points vary, the run repeats
    std::uniform_int_distribution<int> oAcksBeforeKill(1, 90);

    long long iDone = 0;  // operations the file holds
    constexpr int KILLS = 60;
    for (int iKill = 0; iKill < KILLS; ++iKill) {
        int aPipe[2];
        ASSERT_EQ(pipe(aPipe), 0);
        const pid_t iChild = fork();
        ASSERT_GE(iChild, 0);
        if (iChild == 0) {
            close(aPipe[0]);
            runChild(szFile, iDone, aPipe[1]);
        }
        close(aPipe[1]);

        // Let the child get some way, then kill it in the middle of whatever it does.
        const int iTarget = oAcksBeforeKill(oRandom);
        long long iAcked = 0;
        char aBuf[256];
        while (iAcked < iTarget) {
            const ssize_t iRead = read(aPipe[0], aBuf, 1);
            if (iRead <= 0) break;
            ++iAcked;
        }
        kill(iChild, SIGKILL);
        // Acknowledgements written before it died count too.
        for (ssize_t iRead; (iRead = read(aPipe[0], aBuf, sizeof aBuf)) > 0;) iAcked += iRead;
        close(aPipe[0]);
        int iStatus = 0;
        waitpid(iChild, &iStatus, 0);
        ASSERT_TRUE(WIFSIGNALED(iStatus)) << "the child stopped by itself, status " << iStatus;
        ASSERT_GT(iAcked, 0) << "the child acknowledged nothing";

        // Reopen the file as a relaunched app would.
        ASSERT_TRUE(platform().openStore(szFile));
        for (const std::string& szKey :
             {gameStateManager::s_szFavouriteSaveKey, gameStateManager::s_szRecentlyPlayedKey}) {
            auto oText = store().get(szKey);
            if (oText) {
                ASSERT_TRUE(isValidJson(*oText)) << szKey << " no longer parses: " << *oText;
            }
        }
        const long long iAcknowledged = iDone + iAcked;
        if (CModel::after(iAcknowledged).matchesStore()) {
            iDone = iAcknowledged;
        } else {
            ASSERT_TRUE(CModel::after(iAcknowledged + 1).matchesStore())
                << "kill " << iKill << ": after " << iAcknowledged
                << " acknowledged operations the store holds neither that state nor the next";
            iDone = iAcknowledged + 1;  // the operation in flight had committed
        }
        platform().closeStore();
    }
    EXPECT_GT(iDone, KILLS);
    std::filesystem::remove_all(oDir);
}

}  // namespace
