// The road of a game through the page protocol, with the exact page calls the
// shell makes at each step.
#include "support/ShellHarness.h"

#include "bridge/CWebView.h"
#include "bridge/communicatorManager.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "layout/CPreloader.h"
#include "platform/resources/Resources.h"
#include "platform/scene/DrawList.h"
#include "store/gameStateManager.h"
#include "widgets/CConfirmPanel.h"

using Scripts = std::vector<std::string>;

// Feeds the shell the JSON messages a page sends and compares the script calls it makes in return,
// cut out by a mark taken just before each message. The full road runs from game_selected through
// game_init, update_preloader and game_ready, and then home again with init_homepage. Along it the
// cases watch the main state, the preloader, the page's visibility and the orientation asked of
// the device. Other cases leave the road: native games, a lost network, a second selection and
// messages that arrive without the usual ones before them.
class CGameRoadTest : public CShellHarness {
protected:
    // A shell on its home page (state menu), the page visible.
    void startAtHome() {
        startShell();
        // The state is set by hand without waiting for the splash to run out, so a test that taps
        // the screen has to let the splash pass first.
        mainCtl()->changeState(settings::STATE_MENU);
        // The page is hidden after launch; showing it here gives meaning to later checks that a
        // step hid it.
        webView().setVisibility(true);
    }

    // Stops short of game_ready so that a test can set its mark before sending that itself. The
    // same text serves as key and as game name, and it is pasted into the JSON unescaped, so it
    // must hold no quotes or backslashes.
    void selectAndLoad(const std::string& szGame, const std::string& szOrientation) {
        page(R"({"action":"game_selected","game":")" + szGame + R"("})");
        page(R"({"action":"game_init","params":{"orientation":")" + szOrientation + R"(","gamename":")" + szGame +
             R"("}})");
    }
};

TEST_F(CGameRoadTest, FirstHomePageReceivesLanguageEmptyListsAndVersionAndStaysInSplash) {
    startShell();
    // No game has announced itself yet.
    EXPECT_EQ(communicatorManager::s_szCurGameName, "");
    EXPECT_EQ(communicatorManager::s_szGameOrientation, "");
    const std::size_t iMark = scriptMark();
    page(R"({"action":"init_homepage"})");

    // The order counts as well as the text. A list that was never stored gives a call with no
    // argument at all, not one with an empty object.
    EXPECT_EQ(scriptsSince(iMark),
              (Scripts{"unityToGameOnChangeLanguage( {lang: 'english'})", "unityToGameOnListFavourites()",
                       "unityToGameOnListRecentlyPlayed()", "unityToGameOnAppVersionID(1.05)"}));
    // The log carries the state as a number: 1 here in the splash, 0 when the page reports during
    // loading.
    EXPECT_EQ(log().countExact("CMain.s_oMain.getState():1"), 1);
    EXPECT_EQ(mainState(), settings::STATE_SPLASH);
    EXPECT_EQ(bannerRestarts(), 0);
    EXPECT_FALSE(webView().isVisible());
}

// The home page is up: the game preloader's first drawing goes to the
// renderer to be readied ahead of the first tap, once, and nothing of it
// stays in the scene or reaches the screen.
TEST_F(CGameRoadTest, HomePageHandsTheGamePreloadersFirstDrawingToTheRendererOnce) {
    std::vector<CDrawList> aPrepared;
    // Installed before the launch, so a list handed over at any point from then on is counted.
    CRenderer::setPreparer([&](CDrawList oList) { aPrepared.push_back(std::move(oList)); });
    startShell();
    page(R"({"action":"init_homepage"})");
    ASSERT_EQ(aPrepared.size(), 1u);
    std::vector<std::string> aDrawn;
    // Each item becomes one string, the path for a sprite and the text for anything else, so the
    // whole drawing compares in order: black panel, "0%", then the fill frame numbered 0.
    for (const CDrawItem& o : aPrepared[0].aItems)
        aDrawn.push_back(o.eKind == CDrawItem::EKind::Sprite ? o.oSprite.pSprite->szPath : o.oText.szText);
    EXPECT_EQ(aDrawn, (std::vector<std::string>{"sprites/preloader/blackpanel", "0%",
                                                std::string(CPreloader::FILL_FRAME_PATH) + "0"}));
    EXPECT_EQ(countObjects("PreloaderGame"), 0);
    for (const CDrawItem& o : CRenderer::lastFrame().aItems) {
        if (o.eKind == CDrawItem::EKind::Sprite) {
            EXPECT_NE(o.oSprite.pSprite->szPath, "sprites/preloader/blackpanel");
        }
    }

    // A second report, now from the menu instead of the splash, must not hand the drawing over
    // again, so the count stays at one.
    mainCtl()->changeState(settings::STATE_MENU);
    page(R"({"action":"init_homepage"})");
    EXPECT_EQ(aPrepared.size(), 1u);
    // The preparer holds a reference to the local aPrepared, so it is removed before that vector
    // goes out of scope.
    CRenderer::setPreparer(nullptr);
}

// One row per orientation text that a page may send. The name becomes the suffix of the test's
// name, so it may hold only letters, digits and underscores.
struct CRoadCase {
    const char* szName;
    const char* szOrientation;
    int iRequested;  // orientation code asked of the platform on game_ready
};

// Test listings name the case (the default prints the struct's bytes).
static void PrintTo(const CRoadCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

class CGameRoadOrientationTest : public CGameRoadTest, public ::testing::WithParamInterface<CRoadCase> {};

TEST_P(CGameRoadOrientationTest, SelectInitProgressReady) {
    const CRoadCase& oCase = GetParam();
    // The device is kept from turning when asked, so the test judges the recorded request alone.
    device().setRotatesOnRequest(false);
    startAtHome();

    // game_selected: recently played first, then the game preloader; no page call.
    std::size_t iMark = scriptMark();
    page(R"({"action":"game_selected","game":"tower-stack"})");
    EXPECT_EQ(scriptsSince(iMark), Scripts{});
    // The game is stored as soon as it is selected, under its key and before the game has reported
    // anything.
    EXPECT_EQ(store().get("recentlyplayed").value_or(""), R"({"recentlyplayed":["tower-stack"]})");
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    EXPECT_FALSE(webView().isVisible());
    ASSERT_NE(mainCtl()->preloader(), nullptr);
    EXPECT_EQ(mainCtl()->preloader()->progress(), 0);

    // game_init: the current game, its orientation, call 5.
    iMark = scriptMark();
    // The page sends a display name here, "Tower Stack", which differs from the key "tower-stack"
    // stored above; the current game takes the display name.
    page(std::string(R"({"action":"game_init","params":{"orientation":")") + oCase.szOrientation +
         R"(","gamename":"Tower Stack"}})");
    EXPECT_EQ(communicatorManager::s_szCurGameName, "Tower Stack");
    EXPECT_EQ(communicatorManager::s_szGameOrientation, oCase.szOrientation);
    EXPECT_EQ(log().countExact("game_init"), 1);
    EXPECT_EQ(log().countExact(std::string("\"") + oCase.szOrientation + "\" Tower Stack"), 1) << logText();
    EXPECT_EQ(scriptsSince(iMark), Scripts{"unityToGameStartPreloader()"});

    // update_preloader: the percentage reaches the preloader; no page call.
    iMark = scriptMark();
    // The percentage arrives as text, "40", and must come out of the preloader as the number 40.
    page(R"({"action":"update_preloader","progress":"40"})");
    EXPECT_EQ(scriptsSince(iMark), Scripts{});
    ASSERT_NE(mainCtl()->preloader(), nullptr);
    EXPECT_EQ(mainCtl()->preloader()->progress(), 40);

    // game_ready: state game, page shown, preloader gone, orientation, calls 6 to 8.
    iMark = scriptMark();
    page(R"({"action":"game_ready"})");
    EXPECT_EQ(mainState(), settings::STATE_GAME);
    EXPECT_TRUE(webView().isVisible());
    EXPECT_EQ(mainCtl()->preloader(), nullptr);
    EXPECT_EQ(countObjects("PreloaderGame"), 0);
    ASSERT_FALSE(device().orientationRequests().empty());
    // Only the last request is compared, so earlier ones from the launch or the home page do not
    // matter.
    EXPECT_EQ(device().orientationRequests().back(), oCase.iRequested);
    EXPECT_EQ(log().countExact("game_ready:english"), 1);
    // The language goes out before the start and the sound setting after it. Unmute is sent
    // because audio is on; the test with audio off expects mute in the same place.
    EXPECT_EQ(scriptsSince(iMark),
              (Scripts{"unityToGameSetLanguage('english')", "unityToGameStartGame()", "unityToGameUnmute()"}));

    // A later update has no preloader to reach and changes nothing.
    page(R"({"action":"update_preloader","progress":"70"})");
    EXPECT_EQ(mainCtl()->preloader(), nullptr);
    EXPECT_EQ(mainState(), settings::STATE_GAME);
}

// The match is exact and minds capitals: "portrait" gives 1, while "Portrait" falls through to 3
// just as "landscape" does.
INSTANTIATE_TEST_SUITE_P(Orientations, CGameRoadOrientationTest,
                         ::testing::Values(CRoadCase{"Portrait", "portrait", 1}, CRoadCase{"Landscape", "landscape", 3},
                                           CRoadCase{"AnyOtherText", "Portrait", 3}),
                         [](const auto& oInfo) { return std::string(oInfo.param.szName); });

TEST_F(CGameRoadTest, GameReadyWithAudioOffSendsMuteAndItalian) {
    startAtHome();
    // Changed once the shell is running, which shows that game_ready goes by the values current
    // when it arrives.
    CMain::s_bAudioActive = false;
    CMain::s_szLang = "italian";
    selectAndLoad("moss", "portrait");
    const std::size_t iMark = scriptMark();
    page(R"({"action":"game_ready"})");
    EXPECT_EQ(scriptsSince(iMark),
              (Scripts{"unityToGameSetLanguage('italian')", "unityToGameStartGame()", "unityToGameMute()"}));
}

TEST_F(CGameRoadTest, GameReadyWithoutGameInitTurnsToLandscape) {
    startAtHome();
    device().setRotatesOnRequest(false);
    // With no game_init the stored orientation is still empty, which is not "portrait", so the
    // request is for 3.
    page(R"({"action":"game_ready"})");
    ASSERT_FALSE(device().orientationRequests().empty());
    EXPECT_EQ(device().orientationRequests().back(), 3);
}

class CInitHomepageStateTest : public CGameRoadTest, public ::testing::WithParamInterface<int> {};

// Outside the splash and the loading state, a home page that reports in gets its four calls and
// nothing more. The same message during loading ends the way home.
TEST_P(CInitHomepageStateTest, SendsCallsOneToFourAndChangesNothingElse) {
    const int iState = GetParam();
    startAtHome();
    // Both lists are filled so that their calls carry an argument, unlike those of the first home
    // page.
    gameStateManager::toggleFavourite("moss");
    gameStateManager::insertInRecentlyPlayed("tide");
    mainCtl()->changeState(iState);
    ASSERT_TRUE(CInterface::s_oInterface);
    // The button serves as a marker: it would be gone if the message had reset the interface.
    CInterface::s_oInterface->insertButton(CInterface::BUT_PAUSE);
    // The counts are taken after the change of state, so whatever that change caused is not blamed
    // on the message.
    const int iBanner = bannerRestarts();
    const std::size_t iMark = scriptMark();
    const std::size_t iRequests = device().orientationRequests().size();

    page(R"({"action":"init_homepage"})");

    // The stored JSON goes into the call as it is, without quotes, so the page receives an object
    // and not a string.
    EXPECT_EQ(scriptsSince(iMark), (Scripts{"unityToGameOnChangeLanguage( {lang: 'english'})",
                                            R"(unityToGameOnListFavourites({"preferred":["moss"]}))",
                                            R"(unityToGameOnListRecentlyPlayed({"recentlyplayed":["tide"]}))",
                                            "unityToGameOnAppVersionID(1.05)"}));
    EXPECT_EQ(log().countExact("CMain.s_oMain.getState():" + std::to_string(iState)), 1);
    EXPECT_EQ(mainState(), iState);
    EXPECT_TRUE(webView().isVisible());
    EXPECT_EQ(bannerRestarts(), iBanner);
    EXPECT_EQ(device().orientationRequests().size(), iRequests);
    EXPECT_TRUE(CInterface::s_oInterface->isButtonShown(CInterface::BUT_PAUSE));  // no interface reset
}

// STATE_HELP is the same state as STATE_MENU.
INSTANTIATE_TEST_SUITE_P(States, CInitHomepageStateTest,
                         ::testing::Values(settings::STATE_MENU, settings::STATE_HELP, settings::STATE_GAME));

TEST_F(CGameRoadTest, WayHomeEndsInMenuOnInitHomepage) {
    device().setRotatesOnRequest(false);
    startAtHome();
    selectAndLoad("tower-stack", "landscape");
    page(R"({"action":"game_ready"})");

    mainCtl()->startPreloaderOfHomePage();
    advanceFrames(1);
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    EXPECT_FALSE(webView().isVisible());
    ASSERT_NE(mainCtl()->preloader(), nullptr);

    // Counted once the way home has begun, so the one restart expected below belongs to
    // init_homepage.
    const int iBanner = bannerRestarts();
    page(R"({"action":"init_homepage"})");
    EXPECT_EQ(log().countExact("CMain.s_oMain.getState():0"), 1);
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    // The landscape game had asked for 3; the last request must now be 1, portrait again.
    EXPECT_EQ(device().orientationRequests().back(), 1);
    EXPECT_EQ(bannerRestarts(), iBanner + 1);
    EXPECT_EQ(mainCtl()->preloader(), nullptr);
    EXPECT_EQ(countObjects("PreloaderGame"), 0);
    EXPECT_TRUE(webView().isVisible());
    // The last game stays the current one until the next game_init.
    EXPECT_EQ(communicatorManager::s_szCurGameName, "tower-stack");
    EXPECT_EQ(communicatorManager::s_szGameOrientation, "landscape");
}

// --- game_selected: native and web keys ---------------------------------------------------

TEST_F(CGameRoadTest, InstalledNativeGameLaunchesAndLeavesStateAndListAlone) {
    startAtHome();
    android().installPackage("com.mellowforge.pebblerally");
    // The key stands for an Android package. Since that package is installed it is started
    // directly, with no preloader and no change of state.
    page(R"({"action":"game_selected","game":"native-pebble-rally"})");

    EXPECT_EQ(android().startedPackages(), std::vector<std::string>{"com.mellowforge.pebblerally"});
    // Each Android handle taken for the launch must have been released by now.
    EXPECT_EQ(android().liveHandleCount(), 0);
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    // The entry must be missing altogether; a stored empty list would fail here.
    EXPECT_FALSE(store().has("recentlyplayed"));
    EXPECT_EQ(mainCtl()->preloader(), nullptr);
    EXPECT_TRUE(application().openedURLs().empty());
}

TEST_F(CGameRoadTest, NativeGameNotInstalledOpensItsStorePage) {
    startAtHome();
    page(R"({"action":"game_selected","game":"native-quiet-orbit"})");
    // The address ends in the package name that belongs to the key, so this also checks the
    // mapping from key to package.
    EXPECT_EQ(application().openedURLs(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.mellowforge.quietorbit"});
    EXPECT_TRUE(android().startedPackages().empty());
    EXPECT_EQ(android().liveHandleCount(), 0);
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    EXPECT_FALSE(store().has("recentlyplayed"));
}

class CNativeLookalikeTest : public CGameRoadTest, public ::testing::WithParamInterface<const char*> {};

// A native key has to match as a whole. A near miss is treated like any web game: it is recorded,
// the state turns to loading and the preloader appears.
TEST_P(CNativeLookalikeTest, OpensAsAWebGame) {
    const std::string szKey = GetParam();
    // The real package is installed, so a match that was too loose would start it and show up in
    // startedPackages.
    android().installPackage("com.mellowforge.pebblerally");
    startAtHome();
    page(R"({"action":"game_selected","game":")" + szKey + R"("})");
    EXPECT_TRUE(android().startedPackages().empty());
    EXPECT_TRUE(application().openedURLs().empty());
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    // The key is stored exactly as sent, down to the trailing space in one of the cases.
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":[")" + szKey + "\"]}");
    EXPECT_NE(mainCtl()->preloader(), nullptr);
}

// The near misses are a capital in the prefix, a capital in the name, a missing last letter, a
// trailing space and the prefix alone.
INSTANTIATE_TEST_SUITE_P(Keys, CNativeLookalikeTest,
                         ::testing::Values("Native-pebble-rally", "native-Pebble-rally", "native-pebble-rall",
                                           "native-pebble-rally ", "native-"));

TEST_F(CGameRoadTest, WebGameWithoutNetworkIsStillRecordedThenOnlyTheDialogShows) {
    startAtHome();
    advanceSeconds(6.0f);  // the splash, which takes every press, has ended
    device().setNetworkReachable(false);
    page(R"({"action":"game_selected","game":"tower-stack"})");

    // The game is in the list although it never opened, so recording does not depend on the
    // network.
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":["tower-stack"]})");
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    EXPECT_FALSE(webView().isVisible());
    EXPECT_EQ(countObjects("ConfirmPanel"), 1);
    EXPECT_EQ(mainCtl()->preloader(), nullptr);
    EXPECT_EQ(countObjects("PreloaderGame"), 0);

    // The dialog's one button quits.
    CGameObject* pPanelObject = CGameObject::find("ConfirmPanel");
    ASSERT_NE(pPanelObject, nullptr);
    CConfirmPanel* pPanel = pPanelObject->getComponent<CConfirmPanel>();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_NE(pPanel->confirmButton(), nullptr);
    advanceSeconds(1.0f);  // the panel has slid in
    EXPECT_FALSE(application().hasQuit());
    // Read only after the slide, because the button moves with its panel and an earlier position
    // would send the tap elsewhere.
    const Vec3 vButton = pPanel->confirmButton()->worldPosition();
    tapAtWorld({vButton.x, vButton.y});
    advanceFrames(1);
    EXPECT_TRUE(application().hasQuit()) << logText();
}

// A page that selects twice must not leave the first preloader on screen.
TEST_F(CGameRoadTest, SelectingTwiceLeavesOnePreloaderWhichGameReadyRemoves) {
    startAtHome();
    page(R"({"action":"game_selected","game":"tower-stack"})");
    page(R"({"action":"game_selected","game":"moss"})");
    EXPECT_EQ(countObjects("PreloaderGame"), 1);
    // The way home puts up a preloader of its own, which must replace the game's and not join it.
    mainCtl()->startPreloaderOfHomePage();
    advanceFrames(1);
    EXPECT_EQ(countObjects("PreloaderGame"), 1);

    // Sent while the home preloader is up, to show that game_ready removes whichever preloader is
    // current.
    page(R"({"action":"game_ready"})");
    EXPECT_EQ(countObjects("PreloaderGame"), 0);
}

TEST_F(CGameRoadTest, GameInitClosesAnOpenOptionsPanel) {
    startAtHome();
    ASSERT_TRUE(CInterface::s_oInterface);
    // Calls the options button's handler directly, so the test needs neither a tap nor the end of
    // the splash.
    CInterface::s_oInterface->_onConfig(nullptr);
    advanceFrames(1);
    ASSERT_TRUE(CInterface::s_oInterface->isMenuActive());
    // Confirms that the panel really opened; otherwise the count of zero at the end would prove
    // nothing.
    ASSERT_EQ(countObjects("MenuConfigPanel"), 1);

    // No game_selected comes first, so closing the panel is the work of game_init itself.
    page(R"({"action":"game_init","params":{"orientation":"portrait","gamename":"moss"}})");
    advanceFrames(1);
    EXPECT_FALSE(CInterface::s_oInterface->isMenuActive());
    EXPECT_EQ(countObjects("MenuConfigPanel"), 0);
}
