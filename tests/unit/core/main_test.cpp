// CMain: clock and sound switches, the network test's dialog, the preloader
// operations without a page.
#include "core/CMain.h"

#include "core/CLang.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "layout/CPreloader.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "support/ShellHarness.h"

// Calls CMain's operations in a started headless shell and reads their effects on the state, the
// clock, the master volume, the web view and the scene's objects. SetUp() has already run the
// shell's start-up, so each test begins in the splash state with start-up lines in the log. Tests
// that look for a change first put the value somewhere else, or note it, so that an operation
// without effect is noticed. Objects are counted after a further frame.
class CMainTest : public CShellHarness {
protected:
    void SetUp() override {
        CShellHarness::SetUp();
        startShell();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can use
        // mainCtl() without a check of their own.
        ASSERT_NE(mainCtl(), nullptr);
    }
};

TEST_F(CMainTest, ProcessWideValuesStartAtTheirDefaults) {
    EXPECT_TRUE(CMain::s_bOrientationPortrait);
    EXPECT_TRUE(CMain::s_bAudioActive);
    EXPECT_TRUE(CMain::s_bFirstTimePlay);
    EXPECT_EQ(CMain::s_szLang, "english");
    EXPECT_EQ(mainState(), settings::STATE_SPLASH);
    // STATE_HELP and STATE_MENU are the same number, so asking for help reads back as the menu.
    mainCtl()->changeState(settings::STATE_HELP);
    EXPECT_EQ(mainState(), settings::STATE_MENU);
}

TEST_F(CMainTest, StopAndStartUpdateSwitchTheClockAndTheMasterVolume) {
    mainCtl()->stopUpdate();
    EXPECT_EQ(CTime::timeScale(), 0.0f);
    EXPECT_EQ(audio().masterVolume(), 0.0f);
    const float fTime = CTime::time();
    advanceFrames(10);
    // With a time scale of 0 each frame adds exactly nothing, so the floats can be compared for
    // equality.
    EXPECT_EQ(CTime::time(), fTime);

    mainCtl()->startUpdate();
    EXPECT_EQ(CTime::timeScale(), 1.0f);
    EXPECT_EQ(audio().masterVolume(), 1.0f);

    // With the audio setting off, startUpdate() brings back the clock but not the sound: the
    // setting decides the volume.
    CMain::s_bAudioActive = false;
    mainCtl()->stopUpdate();
    mainCtl()->startUpdate();
    EXPECT_EQ(CTime::timeScale(), 1.0f);
    EXPECT_EQ(audio().masterVolume(), 0.0f);
}

TEST_F(CMainTest, EveryFailingNetworkTestOpensAFreshDialogAndLeavesTheState) {
    device().setNetworkReachable(false);
    mainCtl()->changeState(settings::STATE_GAME);
    // The view is hidden at creation, so it must be shown first for the check below to mean
    // anything.
    webView().setVisibility(true);
    EXPECT_FALSE(mainCtl()->testInternetConnection());
    // A second failure with the first dialog still open adds another panel; it is neither reused
    // nor suppressed.
    EXPECT_FALSE(mainCtl()->testInternetConnection());
    advanceFrames(1);
    EXPECT_EQ(countObjects("ConfirmPanel"), 2);
    EXPECT_EQ(log().countExact("ERROR. CHECK INTERNET CONNECTION!"), 2);
    EXPECT_EQ(mainState(), settings::STATE_GAME);
    EXPECT_FALSE(webView().isVisible());

    device().setNetworkReachable(true);
    EXPECT_TRUE(mainCtl()->testInternetConnection());
    EXPECT_EQ(log().countExact("INTERNETAVAILABLE"), 2);  // start-up and now
}

TEST_F(CMainTest, PreloaderOperationsWithoutAPreloaderChangeNothing) {
    // With no preloader, both calls must return without creating one or leaving the splash state.
    mainCtl()->updatePreloader(50);
    mainCtl()->removePreloader();
    advanceFrames(1);
    EXPECT_EQ(mainCtl()->preloader(), nullptr);
    EXPECT_EQ(mainState(), settings::STATE_SPLASH);
}

TEST_F(CMainTest, GamePreloaderSlidesTheLoadingBarInAndHomePreloaderShowsItsCaption) {
    webView().setVisibility(true);
    mainCtl()->startPreloader();
    ASSERT_NE(mainCtl()->preloader(), nullptr);
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    EXPECT_FALSE(webView().isVisible());
    mainCtl()->updatePreloader(64);
    EXPECT_EQ(mainCtl()->preloader()->progress(), 64);

    mainCtl()->removePreloader();
    advanceFrames(1);
    EXPECT_EQ(countObjects("PreloaderGame"), 0);

    mainCtl()->startPreloaderOfHomePage();
    advanceFrames(1);
    CPreloader* pPreloader = mainCtl()->preloader();
    ASSERT_NE(pPreloader, nullptr);
    ASSERT_NE(pPreloader->progressText(), nullptr);
    EXPECT_EQ(pPreloader->progressText()->text(), CLang::TEXT_BACK_TO_HOME);
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
}

// On the way home the home layout leaves the bar but the loading bar stays
// out: only a game's preloader brings it in.
TEST_F(CMainTest, TheHomePreloaderClearsTheBarWithoutTheLoadingBar) {
    advanceSeconds(6.0f);  // the splash has handed over to the home page
    CInterface* pInterface = CInterface::s_oInterface.get();
    ASSERT_NE(pInterface, nullptr);
    ASSERT_NE(pInterface->loadingBar(), nullptr);
    // The resting place is noted rather than written as a number, so the last check holds for any
    // starting layout.
    const float fLoadingBarY = pInterface->loadingBar()->localPosition().y;
    // The header must start short of 12, or reaching 12 below would not show that it moved.
    ASSERT_LT(pInterface->header()->localPosition().y, 12.0f);

    mainCtl()->startPreloaderOfHomePage();
    advanceSeconds(1.0f);
    EXPECT_FLOAT_EQ(pInterface->header()->localPosition().y, 12.0f);
    EXPECT_FLOAT_EQ(pInterface->configButton()->localPosition().x, 8.6f);
    EXPECT_FLOAT_EQ(pInterface->loadingBar()->localPosition().y, fLoadingBarY);
}

TEST_F(CMainTest, TheWayHomeNeedsNoNetworkTestOfItsOwn) {
    device().setNetworkReachable(false);
    mainCtl()->startPreloaderOfHomePage();
    advanceFrames(1);
    EXPECT_EQ(countObjects("ConfirmPanel"), 0);
    // Both kinds of preloader use the object name "PreloaderGame", so the name does not tell them
    // apart.
    EXPECT_EQ(countObjects("PreloaderGame"), 1);
}

TEST_F(CMainTest, ASceneLoadLaysTheScreenOutAgain) {
    // Start-up may already have logged layout passes, so only the increase is checked.
    const int iPasses = log().count("orient:");
    mainCtl()->onSceneLoaded();
    EXPECT_EQ(log().count("orient:"), iPasses + 1);
}
