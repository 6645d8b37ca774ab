#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopAndroidRuntime.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopLog.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/SimulatedScreens.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

TEST(CurlHttpClient, EncodesFieldsInOrder) {
    EXPECT_EQ(CCurlHttpClient::encodeForm({}), "");
    // Names are escaped like values: "x&y" becomes "x%26y", so its "&" cannot be taken for a field
    // separator. A space becomes "%20" and a real plus sign "%2B", which keeps the two apart.
    EXPECT_EQ(CCurlHttpClient::encodeForm({{"name", "Ann Lee"}, {"mail", "a+b@c.d"}, {"x&y", "1=2/3"}}),
              "name=Ann%20Lee&mail=a%2Bb%40c.d&x%26y=1%3D2%2F3");
    // Escaping works on bytes: the two UTF-8 bytes of one letter give two escapes, while "~-._"
    // pass unchanged.
    EXPECT_EQ(CCurlHttpClient::encodeForm({{"t", "\xc3\xa8~-._"}}), "t=%C3%A8~-._");
}

TEST(DesktopDevice, TurnsTheScreenOnOrientationRequests) {
    CDesktopOptions oOptions;
    CDesktopDevice oDevice(oOptions);
    int iChanges = 0;
    // Set after construction, so the count covers only the requests below.
    oDevice.setScreenListener([&] { ++iChanges; });
    EXPECT_EQ(oDevice.orientation(), 1);
    oDevice.requestOrientation(3);
    EXPECT_EQ(oDevice.screenWidth(), 1920);
    EXPECT_EQ(oDevice.screenHeight(), 1080);
    oDevice.requestOrientation(4);  // landscape to landscape: same shape
    EXPECT_EQ(oDevice.screenWidth(), 1920);
    EXPECT_EQ(oDevice.orientationName(), "LandscapeRight");
    oDevice.requestOrientation(4);  // no change, no notice
    oDevice.requestOrientation(9);  // refused
    oDevice.requestOrientation(2);
    EXPECT_EQ(oDevice.screenWidth(), 1080);
    EXPECT_EQ(oDevice.screenHeight(), 1920);
    // The three notices come from 1 to 3, 3 to 4 and 4 to 2. The second one counts although width
    // and height stay the same, so a listener must not take a notice to mean a new size.
    EXPECT_EQ(iChanges, 3);
}

TEST(DesktopDevice, RotatesAQuarterTurnEachWay) {
    CDesktopOptions oOptions;
    CDesktopDevice oDevice(oOptions);
    // Starting from 1, four turns pass through 3, 2 and 4 and come back to 1.
    const int aCounterClockwise[] = {3, 2, 4, 1};
    for (int iExpected : aCounterClockwise) {
        oDevice.rotate(false);
        EXPECT_EQ(oDevice.orientation(), iExpected);
    }
    // The opposite turn undoes the last step of the loop, which went from 4 to 1.
    oDevice.rotate(true);
    EXPECT_EQ(oDevice.orientation(), 4);
    EXPECT_EQ(oDevice.screenWidth(), 1920);
}

TEST(DesktopDevice, ScreenSizeSetsTheOrientationFromItsShape) {
    CDesktopOptions oOptions;
    oOptions.iScreenWidth = 1280;
    oOptions.iScreenHeight = 720;
    oOptions.bOffline = true;
    oOptions.szAppVersion = "3.1";
    CDesktopDevice oDevice(oOptions);
    EXPECT_EQ(oDevice.orientation(), 3);
    EXPECT_FALSE(oDevice.isNetworkReachable());
    EXPECT_EQ(oDevice.appVersion(), "3.1");
    oDevice.setScreenSize(600, 600);  // square counts as portrait
    EXPECT_EQ(oDevice.orientation(), 1);
    // The offline option sets only the state at the start; it can be changed later.
    oDevice.setNetworkReachable(true);
    EXPECT_TRUE(oDevice.isNetworkReachable());
}

TEST(DesktopAndroidRuntime, OnlyListedPackagesHaveALaunchIntent) {
    CSimulatedScreens oScreens;
    CDesktopAndroidRuntime oRuntime({"com.zuna.miner"}, oScreens);
    CJavaObject oActivity = oRuntime.currentActivity();
    CJavaObject oManager = oRuntime.packageManager(oActivity);
    ASSERT_TRUE(oActivity);
    ASSERT_TRUE(oManager);
    EXPECT_FALSE(oRuntime.launchIntentForPackage(oManager, "com.zuna.other"));
    // Package names are compared with their letter case, unlike the language names of the options.
    EXPECT_FALSE(oRuntime.launchIntentForPackage(oManager, "COM.ZUNA.MINER"));
    EXPECT_FALSE(oRuntime.launchIntentForPackage(oActivity, "com.zuna.miner"));  // not a package manager
    CJavaObject oIntent = oRuntime.launchIntentForPackage(oManager, "com.zuna.miner");
    ASSERT_TRUE(oIntent);
    EXPECT_FALSE(oRuntime.startActivity(oIntent, oActivity));  // arguments swapped
    // The refused start must leave no trace on the screen either.
    EXPECT_EQ(oScreens.notice(), "");
    EXPECT_TRUE(oRuntime.startActivity(oActivity, oIntent));
    EXPECT_NE(oScreens.notice().find("com.zuna.miner"), std::string::npos) << oScreens.notice();
    for (const auto& o : {oActivity, oManager, oIntent}) oRuntime.release(o);
    // Each handle was released once. Reaching 0 also shows that the failed lookups above left no
    // object behind.
    EXPECT_EQ(oRuntime.liveObjects(), 0);
    // The handles still hold their old values, so the runtime itself has to know that they were
    // released.
    EXPECT_FALSE(oRuntime.startActivity(oActivity, oIntent));  // released handles are dead
}

TEST(SimulatedScreens, OneFullScreenAtATimeAndEachCallbackOnce) {
    CSimulatedScreens oScreens;
    int iClosed = 0;
    EXPECT_TRUE(oScreens.showInterstitial("ad", [&] { ++iClosed; }));
    EXPECT_EQ(oScreens.modal(), CSimulatedScreens::EModal::Interstitial);
    EXPECT_TRUE(oScreens.takesPointer());
    // While the ad is open the dialog is refused, and its callback must not run, not even with a
    // negative answer.
    EXPECT_FALSE(oScreens.showDialog("t", "x", "OK", "No", [](bool) { FAIL(); }));
    EXPECT_FALSE(oScreens.answerDialog(true));
    EXPECT_TRUE(oScreens.closeAd());
    // The first close ended the ad, so there is nothing left to close and the callback is not
    // repeated.
    EXPECT_FALSE(oScreens.closeAd());
    EXPECT_EQ(iClosed, 1);
    EXPECT_FALSE(oScreens.takesPointer());

    int iAnswers = 0;
    bool bAccepted = false;
    ASSERT_TRUE(oScreens.showDialog("Sign in", "as Test Player?", "Accept", "Cancel", [&](bool b) {
        ++iAnswers;
        bAccepted = b;
    }));
    EXPECT_FALSE(oScreens.closeAd());  // a dialog is no ad
    EXPECT_TRUE(oScreens.answerDialog(false));
    EXPECT_EQ(iAnswers, 1);
    EXPECT_FALSE(bAccepted);
}

TEST(SimulatedScreens, VideoClosedEarlyGrantsNoReward) {
    CSimulatedScreens oScreens;
    bool bRewardCalled = false;
    int iClosed = 0;
    // Starts as true so that the false checked below can come only from the close callback.
    bool bRewarded = true;
    ASSERT_TRUE(oScreens.showVideo(
        "video", 5, [&] { bRewardCalled = true; },
        [&](bool b) {
            ++iClosed;
            bRewarded = b;
        }));
    EXPECT_EQ(oScreens.videoSecondsLeft(), 5);
    // Closing with all 5 seconds left runs the close callback with false and leaves out the reward
    // callback altogether.
    EXPECT_TRUE(oScreens.closeAd());
    EXPECT_EQ(iClosed, 1);
    EXPECT_FALSE(bRewarded);
    EXPECT_FALSE(bRewardCalled);
}

TEST(SimulatedScreens, ButtonsActOnAPressAndReleaseInside) {
    CSimulatedScreens oScreens;
    const int iW = 1080, iH = 1920;
    bool bAccepted = false;
    int iAnswers = 0;
    ASSERT_TRUE(oScreens.showDialog("t", "x", "OK", "No", [&](bool b) {
        ++iAnswers;
        bAccepted = b;
    }));
    // Dialog box: 80 % wide, centred; accept on the right of its lower part.
    float fAcceptX = iW * 0.1f + iW * 0.8f * 0.74f;
    // With a 1080 x 1920 screen the box is 864 wide and min(768, 648) = 648 high, so its top is at
    // 636. The press lands at about x 747, y 1161. These factors repeat the dialog's layout and
    // must change together with it.
    float fButtonsY =
        (iH - std::min(iH * 0.4f, iW * 0.8f * 0.75f)) / 2 + std::min(iH * 0.4f, iW * 0.8f * 0.75f) * 0.81f;
    oScreens.pointerDown(fAcceptX, fButtonsY, iW, iH);
    oScreens.pointerUp(10, 10, iW, iH);  // released outside: nothing
    EXPECT_EQ(iAnswers, 0);
    // The dialog is still open after the release outside, but that press is spent: an answer needs
    // a new press and release.
    oScreens.pointerDown(fAcceptX, fButtonsY, iW, iH);
    oScreens.pointerUp(fAcceptX, fButtonsY, iW, iH);
    EXPECT_EQ(iAnswers, 1);
    EXPECT_TRUE(bAccepted);
}

TEST(SimulatedScreens, BannerAndNotice) {
    CSimulatedScreens oScreens;
    int iChanges = 0;
    oScreens.setChangedListener([&] { ++iChanges; });
    oScreens.showBanner("Test banner", 150);
    EXPECT_TRUE(oScreens.bannerShown());
    EXPECT_FALSE(oScreens.takesPointer());  // presses go to what lies below
    oScreens.hideBanner();
    oScreens.hideBanner();
    EXPECT_FALSE(oScreens.bannerShown());
    // One change for showing and one for the first hiding; hiding a banner that is already gone is
    // no change.
    EXPECT_EQ(iChanges, 2);
}

TEST(DesktopLog, KeepsLinesUntilTakenAndCopiesThemToTheFile) {
    CTempFolder oDir("zuna-log");
    std::string szFile = oDir.path() + "/debug.log";
    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the log opens it. The log must append to it.
        std::ofstream(szFile) << "from an earlier run\n";
        CDesktopLog oLog;
        std::vector<std::string> aHeard;
        oLog.setListener([&](const std::string& sz) { aHeard.push_back(sz); });
        ASSERT_TRUE(oLog.openFile(szFile));
        oLog.log("CallFromJS[{\"action\":\"init_homepage\"}]");
        oLog.log("ENDSPLASHSCREEN");
        EXPECT_EQ(oLog.pendingLines().size(), 2u);
        // Taking empties the kept lines, whereas looking at the pending ones above left them in
        // place.
        EXPECT_EQ(oLog.takeLines().aTexts,
                  (std::deque<std::string>{"CallFromJS[{\"action\":\"init_homepage\"}]", "ENDSPLASHSCREEN"}));
        EXPECT_TRUE(oLog.takeLines().aTexts.empty());
        oLog.log("after");
        // The listener hears each line as it is logged, whether or not the kept lines were taken
        // in between.
        EXPECT_EQ(aHeard.size(), 3u);
        EXPECT_FALSE(oLog.openFile(oDir.path() + "/missing/debug.log"));
    }
    // Read only after the block has destroyed the log, so that nothing is still waiting to be
    // written.
    std::ifstream in(szFile);
    std::string szAll((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(szAll, "from an earlier run\nCallFromJS[{\"action\":\"init_homepage\"}]\nENDSPLASHSCREEN\nafter\n");
}

namespace {

// Standard error goes to a file for the life of this object.
class CStderrToFile {
public:
    // The duplicate is made in the initialiser, before the body redirects the descriptor;
    // afterwards the original target could no longer be reached.
    explicit CStderrToFile(const std::string& szFile) : _szFile(szFile), _iSaved(dup(STDERR_FILENO)) {
        const int iFile = open(szFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(iFile, STDERR_FILENO);
        // Descriptor 2 now refers to the same open file, so this second one is not needed.
        close(iFile);
    }
    ~CStderrToFile() {
        dup2(_iSaved, STDERR_FILENO);
        close(_iSaved);
    }
    std::string text() const { return readFile(_szFile); }
    // Opens the file anew by its path, so it can be called while the redirection is still in
    // force.
    static std::string readFile(const std::string& szFile) {
        std::ifstream in(szFile);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string _szFile;
    int _iSaved;
};

}  // namespace

// Standard error gets every line in order: at once outside the main loop, a
// main-loop event's lines together before the loop waits again.
TEST(DesktopLog, WritesStandardErrorLinesInOrderBeforeTheLoopWaits) {
    CTempFolder oDir("zuna-log-stderr");
    CStderrToFile oStderr(oDir.path() + "/stderr.txt");
    auto readAll = [&] { return oStderr.text(); };
    std::string szOutside, szInEvent, szAfterEvent;
    {
        CDesktopLog oLog;
        oLog.log("first");
        szOutside = readAll();
        // A GLib callback is a plain function with one pointer argument and cannot capture, so
        // everything it needs is passed in this struct. The struct must live until the callback
        // has run, which the loop below waits for.
        struct CEvent {
            CDesktopLog* pLog;
            std::function<std::string()> fnRead;
            std::string* pSeen;
        } oEvent{&oLog, readAll, &szInEvent};
        g_idle_add_once(
            [](gpointer p) {
                auto* pEvent = static_cast<CEvent*>(p);
                pEvent->pLog->log("second");
                pEvent->pLog->log("third");
                *pEvent->pSeen = pEvent->fnRead();
            },
            &oEvent);
        // Steps the loop without blocking until the callback has run. The text read there is not
        // empty, as "first" is already written, so it can serve as the end signal.
        while (szInEvent.empty() && g_main_context_iteration(nullptr, FALSE)) {
        }
        g_main_context_iteration(nullptr, FALSE);  // the next iteration prepares, then polls
        szAfterEvent = readAll();
        oLog.log("fourth");
    }
    EXPECT_EQ(szOutside, "first\n");
    // Inside the event "second" and "third" are logged but still held back, so only the earlier
    // line can be read.
    EXPECT_EQ(szInEvent, "first\n");
    EXPECT_EQ(szAfterEvent, "first\nsecond\nthird\n");
    EXPECT_EQ(readAll(), "first\nsecond\nthird\nfourth\n");
}

// A page's large save or trace reaches standard error, the file, the kept
// lines and the listener cut before a whole character, with its size noted;
// a line at the limit stays whole.
TEST(DesktopLog, CutsALongLineInEverySink) {
    const std::size_t iMax = CDesktopLog::MAX_LINE_BYTES;
    const std::string szWhole(iMax, 'w');
    // The two bytes of "\xc3\xa9" straddle the limit: the character goes whole.
    const std::string szLong = std::string(iMax - 1, 'a') + "\xc3\xa9" + std::string(1 << 20, 'b');
    // The limit falls between the two bytes of the character, so the cut moves back to iMax - 1
    // bytes. The size in the note is that of the full text, not of the part removed.
    const std::string szCut =
        std::string(iMax - 1, 'a') + " [... cut: " + std::to_string(szLong.size()) + " bytes in all]";
    CTempFolder oDir("zuna-log-cut");
    const std::string szFile = oDir.path() + "/debug.log";
    std::vector<std::string> aHeard;
    std::string szStderr;
    {
        // Declared before the log and so destroyed after it: whatever the log writes to the end
        // still goes to the file.
        CStderrToFile oStderr(oDir.path() + "/stderr.txt");
        CDesktopLog oLog;
        ASSERT_TRUE(oLog.openFile(szFile));
        oLog.setListener([&](const std::string& sz) { aHeard.push_back(sz); });
        oLog.log(szWhole);
        oLog.log(szLong);
        EXPECT_EQ(oLog.takeLines().aTexts, (std::deque<std::string>{szWhole, szCut}));
        szStderr = oStderr.text();
    }
    EXPECT_EQ(aHeard, (std::vector<std::string>{szWhole, szCut}));
    EXPECT_EQ(szStderr, szWhole + "\n" + szCut + "\n");
    EXPECT_EQ(CStderrToFile::readFile(szFile), szWhole + "\n" + szCut + "\n");
}
