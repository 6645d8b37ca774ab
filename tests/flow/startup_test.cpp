// Start-up of the whole shell on the headless platform: the controller's
// sequence, the first tick's orientation watch and the first network test.
#include "support/PanelsTest.h"
#include "support/ShellHarness.h"

#include "bridge/CWebView.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "platform/Platform.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "store/gameStateManager.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/CMenuConfigPanel.h"

class CStartupTest : public CShellHarness {};

struct CScreenCase {
    const char* szName;
    int iWidth;
    int iHeight;
    bool bPortrait;
};

// Test listings name the case (the default prints the struct's bytes).
static void PrintTo(const CScreenCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

class CStartupScreenTest : public CShellHarness, public ::testing::WithParamInterface<CScreenCase> {};

// The controller assumes portrait until its first tick: a landscape start is
// handled as one orientation change (one more layout pass, one banner then
// interstitial restart); portrait and square screens change nothing.
TEST_P(CStartupScreenTest, FirstTickHandlesTheStartingOrientationOnce) {
    const CScreenCase& oCase = GetParam();
    device().setScreenSize(oCase.iWidth, oCase.iHeight);

    startShell();
    const int iPassesAfterFirstTick = log().count("orient:");
    advanceFrames(5);

    EXPECT_EQ(CMain::s_bOrientationPortrait, oCase.bPortrait);
    EXPECT_EQ(mainState(), settings::STATE_SPLASH);
    // The start-up pass, plus one on the first tick in landscape; no more later.
    EXPECT_EQ(iPassesAfterFirstTick, oCase.bPortrait ? 1 : 2) << logText();
    EXPECT_EQ(log().count("orient:"), iPassesAfterFirstTick);
    EXPECT_EQ(log().count("ORIENTATION CHANGED"), oCase.bPortrait ? 0 : 1);
    const std::vector<std::string> aExpected =
        oCase.bPortrait ? std::vector<std::string>{} : std::vector<std::string>{"restartBanner", "restartInterstitial"};
    EXPECT_EQ(restartCalls(), aExpected);
}

INSTANTIATE_TEST_SUITE_P(Screens, CStartupScreenTest,
                         ::testing::Values(CScreenCase{"Portrait", 1080, 1920, true},
                                           CScreenCase{"Landscape", 1920, 1080, false},
                                           CScreenCase{"Square", 1200, 1200, true}),
                         [](const auto& oInfo) { return std::string(oInfo.param.szName); });

TEST_F(CStartupTest, SequenceSetsUpThePlatformAndLoadsTheHomePageHidden) {
    startShell();

    ASSERT_NE(mainCtl(), nullptr);
    EXPECT_TRUE(application().keepScreenOn());
    EXPECT_EQ(application().targetFrameRate(), settings::FRAMERATE);
    EXPECT_EQ(log().countExact("INTERNETAVAILABLE"), 1);
    EXPECT_EQ(log().countExact("APPVERSION:" + device().appVersion()), 1);
    EXPECT_EQ(countObjects("splashscreen") + countObjects("SplashScreen"), 1) << logText();

    // The home page loads behind the splash, hidden.
    EXPECT_EQ(webView().createdCount(), 1);
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_FALSE(webView().isVisible());
    EXPECT_EQ(countObjects("ConfirmPanel"), 0);
}

TEST_F(CStartupTest, SplashEndShowsTheHomePageInStateMenu) {
    startShell();
    advanceSeconds(5.5f);
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    EXPECT_TRUE(webView().isVisible());
    EXPECT_FALSE(CMain::s_bFirstTimePlay);
}

TEST_F(CStartupTest, ASecondControllerNeverReplacesTheFirst) {
    startShell();
    CMain* pFirst = mainCtl();
    Ref<CGameObject> oSecond = CGameObject::create("Main2");
    oSecond->addComponent<CMain>();
    advanceFrames(1);
    EXPECT_EQ(mainCtl(), pFirst);
    EXPECT_FALSE(oSecond);
    // Nor does it run the start-up again: no second network test or splash.
    EXPECT_EQ(log().countExact("INTERNETAVAILABLE"), 1);
    EXPECT_EQ(log().count("APPVERSION:"), 1);
    EXPECT_EQ(countObjects("splashscreen") + countObjects("SplashScreen"), 1);
}

// Audio off from the start: nothing on the way to the home page turns the
// shell's sound up before a toggle is pressed.
TEST_F(CStartupTest, AudioOffAtStartKeepsTheMasterVolumeAtZero) {
    CMain::s_bAudioActive = false;
    startShell();
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0.0f);
    advanceSeconds(6.0f);
    ASSERT_EQ(mainState(), settings::STATE_MENU);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0.0f);
}

struct CLanguageCase {
    const char* szDevice;
    const char* szLang;
};

// Test listings name the case (the default prints the struct's bytes).
static void PrintTo(const CLanguageCase& oCase, std::ostream* pOut) {
    *pOut << (*oCase.szDevice ? oCase.szDevice : "(empty)") << " -> " << oCase.szLang;
}

class CStartupLanguageTest : public CShellHarness, public ::testing::WithParamInterface<CLanguageCase> {};

TEST_P(CStartupLanguageTest, DeviceLanguageSelectsTheShellLanguage) {
    device().setSystemLanguage(GetParam().szDevice);
    startShell();
    EXPECT_EQ(CMain::s_szLang, GetParam().szLang);
    EXPECT_EQ(CLang::TEXT_OPTIONS, std::string(GetParam().szLang) == "italian" ? "OPZIONI" : "OPTIONS");
}

INSTANTIATE_TEST_SUITE_P(Languages, CStartupLanguageTest,
                         ::testing::Values(CLanguageCase{"English", "english"}, CLanguageCase{"Italian", "italian"},
                                           CLanguageCase{"German", "english"}, CLanguageCase{"", "english"}),
                         [](const auto& oInfo) {
                             return std::string(*oInfo.param.szDevice ? oInfo.param.szDevice : "Empty");
                         });

// No network at the first start: no splash, the web view stays hidden, the
// only thing on screen is the no-connection dialog, whose one button quits.
TEST_F(CStartupTest, FirstNetworkTestFailingShowsOnlyTheDialogWhoseButtonQuits) {
    device().setNetworkReachable(false);
    startShell();

    EXPECT_EQ(log().countExact("ERROR. CHECK INTERNET CONNECTION!"), 1);
    EXPECT_EQ(log().countExact("INTERNETAVAILABLE"), 0);
    EXPECT_EQ(countObjects("splashscreen") + countObjects("SplashScreen"), 0);
    ASSERT_EQ(countObjects("ConfirmPanel"), 1);

    CGameObject* pPanelObject = CGameObject::find("ConfirmPanel");
    ASSERT_NE(pPanelObject, nullptr);
    CConfirmPanel* pPanel = pPanelObject->getComponent<CConfirmPanel>();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->explText() ? pPanel->explText()->text() : std::string(), CLang::TEXT_NO_CONNECTION);
    EXPECT_EQ(CLang::TEXT_NO_CONNECTION, "No internet connection available. Please connect to play!");
    ASSERT_NE(pPanel->negateButton(), nullptr);
    EXPECT_FALSE(pPanel->negateButton()->activeSelf());

    // Nothing moves on: the state stays splash, the page stays hidden (also once
    // the home page is up), the back key does nothing.
    advanceSeconds(6.0f);
    page(R"({"action":"init_homepage"})");
    EXPECT_EQ(mainState(), settings::STATE_SPLASH);
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_FALSE(webView().isVisible());
    pressBack();
    advanceFrames(2);
    EXPECT_FALSE(application().hasQuit());

    ASSERT_NE(pPanel->confirmButton(), nullptr);
    const Vec3 vButton = pPanel->confirmButton()->worldPosition();
    tapAtWorld({vButton.x, vButton.y});
    advanceFrames(1);
    EXPECT_TRUE(application().hasQuit()) << logText();
    EXPECT_FALSE(webView().isVisible());
}

class CRelaunchTest : public CPanelsFlowTest {};

// Only the player's data outlives the process: the audio switch and the
// language chosen in one run start from their defaults (the language from the
// device) at the next launch.
TEST_F(CRelaunchTest, AudioAndLanguageStartFromTheirDefaultsAtTheNextLaunch) {
    device().setSystemLanguage("German");
    startAtHome();
    tapOptions();
    CMenuConfigPanel* pHome = rootComponent<CMenuConfigPanel>("MenuConfigPanel");
    ASSERT_NE(pHome, nullptr);
    tapObject(pHome->audioToggle());
    tapObject(pHome->languageButton());
    ASSERT_FALSE(CMain::s_bAudioActive);
    ASSERT_EQ(CMain::s_szLang, "italian");
    tapObject(pHome->exitButton());
    advanceFrames(1);
    page(R"({"action":"game_selected","game":"moss"})");  // player data, which is kept

    resetProcessState();  // the process ends; the device and its store stay
    startAtHome();
    EXPECT_TRUE(CMain::s_bAudioActive);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 1.0f);
    EXPECT_EQ(CMain::s_szLang, "english");
    EXPECT_EQ(CLang::TEXT_OPTIONS, "OPTIONS");
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":["moss"]})");
}

// A platform that fills no slot but the log (no device, store, web view,
// audio or SDKs): the shell starts and runs a minute of frames through back
// key, taps and focus changes, says in the log what it goes without, and the
// player's data reads as empty.
TEST_F(CStartupTest, APlatformWithEverySlotEmptyButTheLogStillRuns) {
    CPlatform::Services oOnlyLog;
    oOnlyLog.pLog = &log();
    CPlatform::install(oOnlyLog);

    startShell();
    advanceSeconds(6.0f);  // past the splash
    pressBack();
    advanceFrames(2);
    tap(100, 100);
    advanceFrames(2);
    setFocus(false);
    advanceFrames(1);
    setFocus(true);
    gameStateManager::toggleFavourite("moss");
    EXPECT_FALSE(gameStateManager::saveGame("tower", R"({"best":1})"));
    advanceSeconds(60.0f);

    ASSERT_NE(mainCtl(), nullptr);
    EXPECT_EQ(gameStateManager::loadGame("tower"), "false");
    EXPECT_EQ(gameStateManager::getFavouriteList(), "");
    for (const char* szMissing : {"CWebView: the platform gave no web view", "no ads SDK on this platform",
                                  "no game-services SDK on this platform", "no key-value store installed"})
        EXPECT_TRUE(logContains(szMissing)) << szMissing << "\n" << logText();
}
