// The player's data survives the power being cut at any moment.
//
// The player data store runs over a file through CPowerLossVfs, whose model
// of the write cache loses at a cut whatever was not synced (in some cuts it
// keeps a random part of that instead, or a torn prefix). The fixed sequence
// of saves, favourite toggles and games opened runs until the power goes,
// after a varying number of file changes: inside an operation, inside the
// close of a store that had finished its share of operations, or (the first
// time) inside the creation of the store itself. The files are put back to
// what the machine finds when it starts again and the store reopens over
// them: every operation that had returned must be there intact, the one in
// flight whole or not at all, both lists must parse, and no file may have been
// moved aside as damaged. The next round carries on from what the file holds.
#include "support/HeadlessTest.h"
#include "support/PlayerDataSequence.h"
#include "support/PowerLossVfs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr std::uint32_t SEED = 20261223;  // fixed: the cuts vary, the run repeats

class CPowerLossTest : public CHeadlessTest {
protected:

    // Files the store moved aside as damaged.
    int filesMovedAside() const {
        int iCount = 0;
        for (const auto& oEntry : std::filesystem::directory_iterator(_oDir))
            if (oEntry.path().filename().string().find(".corrupt-") != std::string::npos) ++iCount;
        return iCount;
    }

    // Built before SetUp opens the store; the store is closed by TearDown,
    // before they go.
    CPowerLossVfs _oVfs{SEED};
    CTempFolder _oFolder{"zuna-power-loss"};
    const std::filesystem::path _oDir{_oFolder.path()};
};

TEST_F(CPowerLossTest, AcknowledgedChangesSurviveAPowerCut) {
    const std::string szFile = (_oDir / "store.db").string();
    std::mt19937 oRandom(SEED);
    std::uniform_int_distribution<int> oChangesBeforeCut(0, 160);
    std::uniform_int_distribution<int> oOperationsBeforeClose(1, 40);
    std::uniform_int_distribution<int> oChangesBeforeCutInClose(0, 12);
    std::uniform_int_distribution<int> oSurvivors(0, 2);

    constexpr int CUTS = 48;
    long long iDone = 0;  // operations the file holds
    int iCutsInFlight = 0;
    int iInFlightKept = 0;
    int iCutsInClose = 0;

    _oVfs.cutPowerAfter(oChangesBeforeCut(oRandom));
    bool bOpen = platform().openStore(szFile);  // the first cut may fall inside the store's creation
    for (int iCut = 0; iCut < CUTS; ++iCut) {
        // One round in four closes the store after some operations, with the cut due inside the close.
        const bool bCloses = iCut % 4 == 3;
        const int iOperations = bCloses ? oOperationsBeforeClose(oRandom) : -1;
        if (iCut > 0 && !bCloses) _oVfs.cutPowerAfter(oChangesBeforeCut(oRandom));
        long long iAcked = 0;
        bool bInFlight = false;
        for (long long n = iDone; bOpen && !_oVfs.powerIsCut() && iAcked != iOperations; ++n) {
            CPlayerDataSequence::run(n);
            if (_oVfs.powerIsCut())
                bInFlight = true;
            else
                ++iAcked;
        }
        if (!_oVfs.powerIsCut()) {
            _oVfs.cutPowerAfter(oChangesBeforeCutInClose(oRandom));
            platform().closeStore();
            if (_oVfs.powerIsCut()) ++iCutsInClose;
            _oVfs.cutPowerNow();
        }
        platform().closeStore();  // the process ends: its last writes go nowhere
        const auto eSurvivors = static_cast<CPowerLossVfs::ESurvivors>(oSurvivors(oRandom));
        ASSERT_TRUE(_oVfs.restart(eSurvivors)) << "a file was still open after the store closed";

        // Reopen the file as the app does when the machine starts again.
        ASSERT_TRUE(platform().openStore(szFile)) << logText();
        bOpen = true;
        ASSERT_EQ(filesMovedAside(), 0) << "cut " << iCut << ": the store took its file for damaged\n" << logText();
        const std::string szBroken = CPlayerDataSequence::brokenLists(store());
        ASSERT_TRUE(szBroken.empty()) << "cut " << iCut << ": " << szBroken;
        const long long iAcknowledged = iDone + iAcked;
        const auto oHeld = CPlayerDataSequence::operationsHeld(iAcknowledged, bInFlight);
        ASSERT_TRUE(oHeld) << "cut " << iCut << " (survivors " << static_cast<int>(eSurvivors) << "): after "
                           << iAcknowledged << " acknowledged operations" << (bInFlight ? " and one in flight" : "")
                           << " the store holds neither that state nor the next";
        if (bInFlight) {
            ++iCutsInFlight;
            if (*oHeld > iAcknowledged) ++iInFlightKept;
        }
        iDone = *oHeld;
    }
    platform().closeStore();

    // The cuts fell where they matter and the model threw data away.
    const CPowerLossVfs::CCounts& oCounts = _oVfs.counts();
    EXPECT_GT(iDone, CUTS);
    EXPECT_GT(iCutsInFlight, CUTS / 4);
    EXPECT_GT(iInFlightKept, 0);
    EXPECT_GT(iCutsInFlight, iInFlightKept);
    EXPECT_GT(iCutsInClose, 0);
    EXPECT_GT(oCounts.iChangesLost, 0);
    EXPECT_GT(oCounts.iChangesKept, 0);
    EXPECT_GT(oCounts.iTornWrites, 0);
}

}  // namespace
