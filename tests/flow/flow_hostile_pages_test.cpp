// Hostile and broken pages: whatever a page posts, the shell keeps working,
// loses none of the player's data and runs nothing it was handed.
//
// Each case states its outcome: how many error lines the log gets, and that
// the player's data and the shell's state are as before (or, for input the
// shell accepts, stored and read back exactly).
#include "support/ShellHarness.h"

#include "ads/CAdVideoManager.h"
#include "bridge/communicatorManager.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "platform/scene/Scene.h"
#include "store/gameStateManager.h"

#include <unistd.h>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Resident memory of this process in KiB, for the report (no target here).
long residentKiB() {
    // The first two fields of statm are the total and the resident size in pages. With 4096-byte
    // pages, 5000 resident pages give 5000 * 4 = 20000 KiB. If the file can't be read, the result
    // is 0.
    long iPages = 0, iResident = 0;
    std::ifstream("/proc/self/statm") >> iPages >> iResident;
    return iResident * (sysconf(_SC_PAGESIZE) / 1024);
}

using Scripts = std::vector<std::string>;

class CHostilePageTest : public CShellHarness {
protected:
    void SetUp() override {
        CShellHarness::SetUp();
        startShell();
        // The state that the cases compare against afterwards, so a message that moves the shell
        // elsewhere is noticed.
        mainCtl()->changeState(settings::STATE_MENU);
        gameStateManager::toggleFavourite("moss");
        gameStateManager::insertInRecentlyPlayed("tide");
        page(R"({"action":"set_save_data","key":"tower","data":{"best":12}})");
    }

    // The player's data as the set-up left it.
    void expectDataUntouched() {
        // Whole texts are compared, so an added entry or a changed order fails as surely as a lost
        // one.
        EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["moss"]})");
        EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":["tide"]})");
        EXPECT_EQ(gameStateManager::loadGame("tower"), R"({"best":12})");
    }

    // The key is pasted into the JSON as it is, so it must not contain quotes or backslashes.
    // Anything but one page call yields a marker text, which fails the caller's comparison instead
    // of indexing an empty list.
    std::string loadThroughThePage(const std::string& szKey) {
        const std::size_t iMark = scriptMark();
        page(R"({"action":"get_save_data","key":")" + szKey + R"(","callback":"cb"})");
        const Scripts aCalls = scriptsSince(iMark);
        return aCalls.size() == 1 ? aCalls[0] : std::string("<no single page call>");
    }
};

// Messages the shell must drop, each with its number of error lines.
TEST_F(CHostilePageTest, MalformedOrForeignMessagesChangeNothing) {
    struct CCase {
        const char* szName;
        // A std::string and not a C string, because one message holds a NUL: 23 characters of
        // valid JSON, the NUL and an x make the 25 given as its length. A C string would end at
        // the NUL and hide the part that makes the message bad.
        std::string szMessage;
        // 0 is for well-formed messages whose action matches nothing and is passed over silently;
        // 1 is for messages refused with a log line.
        int iErrorLines;
    };
    // 200000 characters with balanced brackets, so depth is the one reason to refuse it. A parser
    // that recurses without a limit could run out of stack here.
    const std::string szDeep = std::string(100000, '[') + std::string(100000, ']');
    // The two out-of-range progress values lie one step past the ends of the signed 32-bit range,
    // -2147483648 and 2147483647. The bad saves aim at keys that hold data already, so a partial
    // write would show.
    const CCase aCases[] = {
        {"action a number", R"({"action":123456})", 0},  // stripped "2345": no such action
        {"action true", R"({"action":true})", 0},
        {"action null", R"({"action":null})", 0},
        {"action an array", R"({"action":["game_ready"]})", 0},
        {"action an object", R"({"action":{"game_ready":1}})", 0},
        {"invalid UTF-8 in a value", "{\"action\":\"trace\",\"message\":\"\xff\xfe\"}", 1},
        {"invalid UTF-8 in the action", "{\"action\":\"game_ready\xc3\"}", 1},
        {"NUL inside", std::string("{\"action\":\"game_ready\"}\0x", 25), 1},
        {"nesting beyond any parser's depth", R"({"action":"set_save_data","key":"tower","data":)" + szDeep + "}", 1},
        {"deep nesting as the whole message", szDeep, 1},
        {"save under the favourites key", R"({"action":"set_save_data","key":"preferred","data":["x"]})", 1},
        {"save under the recently played key", R"({"action":"set_save_data","key":"recentlyplayed","data":"x"})", 1},
        {"save with data that is not JSON", R"({"action":"set_save_data","key":"tower","data":tru})", 1},
        {"progress negative beyond 32 bits", R"({"action":"update_preloader","progress":"-2147483649"})", 1},
        {"progress beyond 32 bits", R"({"action":"update_preloader","progress":"2147483648"})", 1},
        {"progress with a sign only", R"({"action":"update_preloader","progress":"--"})", 1},
        {"progress hexadecimal", R"({"action":"update_preloader","progress":"0x10"})", 1},
    };
    for (const CCase& oCase : aCases) {
        SCOPED_TRACE(oCase.szName);
        // Marks are taken anew for each case because the cases share one running shell, and the
        // log still holds the lines of those before.
        const std::size_t iLog = logMark();
        const std::size_t iScripts = scriptMark();
        page(oCase.szMessage);
        EXPECT_EQ(countLogSince(iLog, communicatorManager::IGNORED_PREFIX), oCase.iErrorLines) << logText();
        EXPECT_EQ(scriptMark(), iScripts);
        EXPECT_EQ(mainState(), settings::STATE_MENU);
        expectDataUntouched();
    }
}

TEST_F(CHostilePageTest, ATenMegabyteSaveIsStoredAndReadBackExactly) {
    std::string szData = "\"";
    szData.reserve(10 * 1024 * 1024 + 2);
    // The size is tested before each piece is added, so the text ends at or slightly above 10 MiB.
    // Brackets and braces inside the string check that they are not taken for structure, and the
    // absence of quotes and backslashes lets the text be compared unescaped.
    for (int i = 0; szData.size() < 10 * 1024 * 1024; ++i) szData += "level " + std::to_string(i) + ", [ok] {ok} ";
    szData += "\"";
    page(R"({"action":"set_save_data","key":"big","data":)" + szData + "}");
    // Read from the store first and then through the page, so a failure shows which of the two
    // ways altered the text.
    EXPECT_EQ(gameStateManager::loadGame("big"), szData);
    EXPECT_EQ(loadThroughThePage("big"), "unityToGameReceiveSaveData(" + szData + ",cb)");
    expectDataUntouched();
}

TEST_F(CHostilePageTest, DeeplyNestedDataWithinTheParsersDepthRoundTrips) {
    // 1001 characters, 500 levels deep, and 501 with the message object around them: the accepted
    // counterpart of the 100000 levels refused above.
    const std::string szData = std::string(500, '[') + "1" + std::string(500, ']');
    page(R"({"action":"set_save_data","key":"nest","data":)" + szData + "}");
    EXPECT_EQ(loadThroughThePage("nest"), "unityToGameReceiveSaveData(" + szData + ",cb)");
}

TEST_F(CHostilePageTest, AFloodOfMessagesIsHandledInOrderOverSeveralFrames) {
    constexpr int FLOOD = 100000;
    const long iResidentBefore = residentKiB();
    // Posted straight to the web view without running frames between, so that the whole flood is
    // waiting when the first frame starts.
    for (int i = 0; i < FLOOD; ++i)
        webView().postPageMessage(R"({"action":"trace","message":"m)" + std::to_string(i) + R"("})");
    const long long iFrameBefore = CTime::frameCount();
    log().clear();
    int iFrames = 0;
    // The bound of 10000 frames ends the loop if the queue stops draining; the check after it then
    // reports the failure.
    while (CMainThread::pendingCount() > 0 && iFrames < 10000) {
        advanceFrames(1);
        ++iFrames;
    }
    EXPECT_EQ(CMainThread::pendingCount(), 0u);
    // Frames went on being drawn while the flood was worked off, each taking
    // its full share of it and no more.
    const int iShare = static_cast<int>(CMainThread::MAX_CALLS_PER_TICK);
    // Division rounded up, because a last partial share still takes a frame. With a share of 300,
    // for example, (100000 + 299) / 300 gives 334 frames, the last one handling 100 messages.
    EXPECT_EQ(iFrames, (FLOOD + iShare - 1) / iShare);
    EXPECT_EQ(CTime::frameCount() - iFrameBefore, iFrames);

    int iNext = 0;
    for (const std::string& szLine : logLines()) {
        // Moves on just when the expected line turns up, so unrelated lines are skipped while a
        // lost or misplaced one is caught: m0, m2, m1 would end at 2 instead of 3.
        if (szLine == "m" + std::to_string(iNext)) ++iNext;
    }
    EXPECT_EQ(iNext, FLOOD) << "the trace lines are not all there, in order";
    // The kept log lines and page records go first, so that the second memory reading is not
    // swollen by the test's own bookkeeping.
    log().clear();
    webView().clearRecords();
    std::cout << "flood of " << FLOOD << " messages over " << iFrames << " frames; resident memory " << iResidentBefore
              << " KiB before, " << residentKiB() << " KiB after\n";
    expectDataUntouched();
}

TEST_F(CHostilePageTest, LinksGoToThePlatformAsTheyAreAndNothingRunsInTheShell) {
    // None of these contains a double quote or a backslash, so pasting them into the JSON keeps it
    // valid and the opened address must equal the text given here.
    const std::vector<std::string> aLinks = {
        "https://example.com/?q=$(rm -rf ~);`id`|&>/tmp/x",
        "file:///etc/passwd",
        "javascript:unityToGameMute()",
        "https://example.com/" + std::string(100000, 'a'),
    };
    for (const std::string& szLink : aLinks) {
        const std::size_t iScripts = scriptMark();
        const std::size_t iOpened = application().openedURLs().size();
        page(R"({"action":"openlink","link":")" + szLink + R"("})");
        // Fatal, since back() on the next line would otherwise look at an older link or at an
        // empty list.
        ASSERT_EQ(application().openedURLs().size(), iOpened + 1);
        EXPECT_EQ(application().openedURLs().back(), szLink);
        EXPECT_EQ(scriptMark(), iScripts) << "an address was run as a page script";
    }
    expectDataUntouched();
}

TEST_F(CHostilePageTest, ANativeKeyThatIsNotInTheTableStartsNothing) {
    // An unknown name, the bare prefix and an upper-case spelling. The recently played check
    // expects the key at position 18, the length of {"recentlyplayed": and so the very start of
    // the list, ahead of the earlier entries.
    for (const char* szKey : {"native-not-a-game", "native-", "NATIVE-SPACE-MINER"}) {
        SCOPED_TRACE(szKey);
        page(std::string(R"({"action":"game_selected","game":")") + szKey + R"("})");
        EXPECT_TRUE(android().startedPackages().empty());
        // Looking up a key must also leave no platform handle open, even when nothing was started.
        EXPECT_EQ(android().liveHandleCount(), 0);
        // It opens as a web game: first in the recently played list.
        EXPECT_EQ(gameStateManager::getRecentlyPlayedList().find(std::string("[\"") + szKey + "\""),
                  std::string(R"({"recentlyplayed":)").size());
    }
}

}  // namespace
