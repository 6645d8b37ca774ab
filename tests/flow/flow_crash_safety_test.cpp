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
#include "support/PlayerDataSequence.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Child: runs operations from iFirst on, acknowledging each, until killed.
[[noreturn]] void runChild(const std::string& szFile, long long iFirst, int iAckFd) {
    CHeadlessPlatform oPlatform;
    if (!oPlatform.openStore(szFile)) _exit(2);
    oPlatform.install();
    for (long long n = iFirst;; ++n) {
        CPlayerDataSequence::run(n);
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
        const std::string szBroken = CPlayerDataSequence::brokenLists(store());
        ASSERT_TRUE(szBroken.empty()) << szBroken;
        const long long iAcknowledged = iDone + iAcked;
        const auto oHeld = CPlayerDataSequence::operationsHeld(iAcknowledged, true);
        ASSERT_TRUE(oHeld) << "kill " << iKill << ": after " << iAcknowledged
                           << " acknowledged operations the store holds neither that state nor the next";
        iDone = *oHeld;
        platform().closeStore();
    }
    EXPECT_GT(iDone, KILLS);
    std::filesystem::remove_all(oDir);
}

}  // namespace
