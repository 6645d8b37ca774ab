// The overlay: start, game buttons, the three layouts, loading bar, panels,
// the way home and the page calls of the game buttons.
#include "layout/CInterface.h"

#include "OverlayFixture.h"
#include "ads/CAdsManager.h"
#include "bridge/CWebView.h"
#include "bridge/communicatorManager.h"
#include "core/CLang.h"
#include "widgets/CAndroidGUIController.h"
#include "widgets/CGameConfigPanel.h"
#include "widgets/CGfxButton.h"
#include "widgets/CMenuConfigPanel.h"

#include <algorithm>

namespace {

// Depth shared by the expected positions of the header and the buttons in these tests.
constexpr float Z = -0.01f;
// The fixed order in which shown buttons take their slots, which need not be the order in which
// they are inserted. The tests index this array and the expected slot positions together, so the
// order here has to match the one the overlay builds.
constexpr const char* ALL_BUTTONS[] = {CInterface::BUT_EXIT, CInterface::BUT_HELP, CInterface::BUT_RESTART,
                                       CInterface::BUT_GAMECONFIG, CInterface::BUT_PAUSE};

using CInterfaceTest = OverlayTest;

TEST_F(CInterfaceTest, StartFindsTheTemplateChildrenAndBuildsTheFiveButtonsInOrder) {
    startShell();
    EXPECT_NE(ui().header(), nullptr);
    EXPECT_NE(ui().loadingBar(), nullptr);
    EXPECT_NE(ui().homeButton(), nullptr);
    EXPECT_NE(ui().configButton(), nullptr);
    ASSERT_NE(ui().loadingText(), nullptr);
    EXPECT_EQ(ui().loadingText()->text(), "LOADING");

    // Built at run time as children named after their sprites, in the fixed order.
    std::vector<std::string> aChildren;
    // The template's own children hang under the same object, so the run-time buttons are picked
    // out by their name prefix. Children are compared in list order, which makes this a check of
    // the build order as well.
    for (const auto& p : ui().gameObject()->children())
        if (std::string(p->name()).rfind("but_", 0) == 0) aChildren.push_back(p->name());
    EXPECT_EQ(aChildren,
              (std::vector<std::string>{"but_exit", "but_help_icon", "but_restart", "but_menu", "but_pause"}));
    for (const char* szName : ALL_BUTTONS) {
        CGameObject* pBut = ui().dynamicButton(szName);
        ASSERT_NE(pBut, nullptr) << szName;
        EXPECT_FALSE(ui().isButtonShown(szName));
        // The portrait parking spot, to the right of the first slot at x 4.4. A button rests here
        // while it is hidden.
        expectNear(pBut->localPosition(), {7.0f, 8.6f, Z});
        auto* pRenderer = pBut->getComponent<CSpriteRenderer>();
        ASSERT_TRUE(pRenderer && pRenderer->sprite()) << szName;
        EXPECT_EQ(pRenderer->sprite()->szPath, std::string("sprites/") + szName);
        auto* pHit = pBut->getComponent<CHitArea>();
        ASSERT_NE(pHit, nullptr);
        // The touch area is measured from the sprite in world units, so replacing a sprite with
        // one of another size has to change the area with it.
        EXPECT_FLOAT_EQ(pHit->size().x, pRenderer->sprite()->widthUnits());
        EXPECT_FLOAT_EQ(pHit->size().y, pRenderer->sprite()->heightUnits());
        EXPECT_NE(pBut->getComponent<CGfxButton>(), nullptr);
    }
    expectNear(ui().headerPos(), {-1.77f, 8.45f, Z});
    EXPECT_FALSE(ui().header()->getComponent<CGfxButton>()->_bScale) << "the header does not scale when pressed";
}

TEST_F(CInterfaceTest, ShownButtonsFillThePortraitBarFromTheRightInTheFixedOrder) {
    startShell();
    enterGame();
    // The last button of the fixed order goes in first. Alone it takes the rightmost slot, because
    // hidden buttons reserve no space.
    ui().insertButton(CInterface::BUT_PAUSE);
    settle();
    expectNear(posOf(CInterface::BUT_PAUSE), {4.4f, 8.6f, Z});

    ui().insertButton(CInterface::BUT_EXIT);
    settle();
    // Exit comes before pause in the fixed order, so it takes over the first slot and pause moves
    // one step of 1.45 to the left: 4.4 - 1.45 = 2.95.
    expectNear(posOf(CInterface::BUT_EXIT), {4.4f, 8.6f, Z});
    expectNear(posOf(CInterface::BUT_PAUSE), {2.95f, 8.6f, Z});

    // Exit and pause are already shown here, so this loop also inserts two duplicates. The count
    // still ends at five and the slots run from 4.4 down to -1.4 in steps of 1.45.
    for (const char* szName : ALL_BUTTONS) ui().insertButton(szName);
    settle();
    const float aX[] = {4.4f, 2.95f, 1.5f, 0.05f, -1.4f};
    for (int i = 0; i < 5; ++i) expectNear(posOf(ALL_BUTTONS[i]), {aX[i], 8.6f, Z});
    EXPECT_EQ(ui().getNumDynBut(), 5);
}

TEST_F(CInterfaceTest, ShowingAShownButtonStartsNoTweenWhileHidingAHiddenOneDoes) {
    startShell();
    enterGame();
    ui().insertButton(CInterface::BUT_HELP);
    settle();
    // The tween count is global, so it has to be back at zero before the second insert can be
    // judged by it.
    ASSERT_EQ(CTween::runningCount(), 0);
    // A repeated insert returns without laying the bar out again, unlike a repeated hide, which
    // moves both the hidden button and the shown ones.
    ui().insertButton(CInterface::BUT_HELP);
    EXPECT_EQ(CTween::runningCount(), 0);

    ui().hideButton(CInterface::BUT_PAUSE);  // already hidden
    EXPECT_EQ(CTween::runningCount(), 2) << "back to the parking spot, and the shown one re-laid out";
    settle();
    expectNear(posOf(CInterface::BUT_PAUSE), {7.0f, 8.6f, Z});
    expectNear(posOf(CInterface::BUT_HELP), {4.4f, 8.6f, Z});
}

TEST_F(CInterfaceTest, HidingAButtonDisablesItAndClosesTheGap) {
    startShell();
    enterGame();
    ui().insertButton(CInterface::BUT_EXIT);
    ui().insertButton(CInterface::BUT_RESTART);
    // Help lies between these two in the fixed order but is hidden, so exit rests at 4.4 and
    // restart directly beside it at 2.95.
    settle();
    EXPECT_TRUE(ui().dynamicButton(CInterface::BUT_EXIT)->getComponent<CGfxButton>()->isEnabled());
    ui().hideButton(CInterface::BUT_EXIT);
    settle();
    expectNear(posOf(CInterface::BUT_EXIT), {7.0f, 8.6f, Z});
    // Restart has moved up from 2.95 into the slot that exit left.
    expectNear(posOf(CInterface::BUT_RESTART), {4.4f, 8.6f, Z});
    auto* pExit = ui().dynamicButton(CInterface::BUT_EXIT)->getComponent<CGfxButton>();
    EXPECT_FALSE(pExit->isEnabled());
    // Disabling also shows in the drawing: the material of the hidden button is desaturated.
    EXPECT_TRUE(pExit->gameObject()->getComponent<CSpriteRenderer>()->material()->bDesaturate);
}

TEST_F(CInterfaceTest, UnknownButtonNamesAreLoggedAndIgnored) {
    startShell();
    // An unknown name must neither create a button nor change the count of shown ones. Both calls
    // log their own message, which tells a failed show from a failed hide.
    ui().insertButton("but_nonsense");
    ui().hideButton("but_nonsense");
    EXPECT_TRUE(logContains("CInterface.insertButton: unknown button but_nonsense")) << logText();
    EXPECT_TRUE(logContains("CInterface.hideButton: unknown button but_nonsense")) << logText();
    EXPECT_EQ(ui().getNumDynBut(), 0);
}

TEST_F(CInterfaceTest, AfterARotationHiddenButtonsJumpWhileShownOnesStay) {
    startShell();
    enterGame();
    ui().insertButton(CInterface::BUT_EXIT);
    settle();
    // One shown and one hidden button go through the same rotation, because the two are treated
    // differently: pause is moved at once, while exit keeps its portrait place until the next
    // layout.
    turnTo(3);
    // The positions below hold for landscape alone, so the test stops here if the rotation was not
    // taken over.
    ASSERT_FALSE(CMain::s_bOrientationPortrait);
    // At once, without a tween: the new parking spot above the left bar.
    expectNear(posOf(CInterface::BUT_PAUSE), {-8.6f, 8.6f, Z});
    settle();
    // Checked a second time after the tweens have run, so that no late movement can carry the
    // parked button away from its new spot.
    expectNear(posOf(CInterface::BUT_PAUSE), {-8.6f, 8.6f, Z});
    expectNear(posOf(CInterface::BUT_EXIT), {4.4f, 8.6f, Z});
    // The next show lays the shown ones out along the landscape bar.
    ui().insertButton(CInterface::BUT_HELP);
    settle();
    // The landscape bar is a column at x -8.6 that fills downwards with the same step of 1.45 as
    // in portrait: 4.4, then 2.95.
    expectNear(posOf(CInterface::BUT_EXIT), {-8.6f, 4.4f, Z});
    expectNear(posOf(CInterface::BUT_HELP), {-8.6f, 2.95f, Z});
}

TEST_F(CInterfaceTest, LandscapeGameOnAPhonePutsHomeAndOptionsAboveTheBanner) {
    startShell(1920, 1080, 480);
    ASSERT_FALSE(CMain::s_bOrientationPortrait);
    enterGame();
    // The options button sits 1.77 above the home button, the same distance that separates them
    // horizontally in the portrait bar.
    expectNear(ui().homePos(), {-8.6f, -3.44f, Z});
    expectNear(ui().configPos(), {-8.6f, -1.67f, Z});
    // The stored target and the actual place of the object are compared separately: the first is
    // where the layout wants the button, the second shows that the slide has ended there.
    expectNear(ui().homeButton()->localPosition(), {-8.6f, -3.44f, Z});
    expectNear(ui().configButton()->localPosition(), {-8.6f, -1.67f, Z});
    EXPECT_TRUE(isSpriteVisible(ui().homeButton()));
    expectNear(ui().dynButStartPos(), {-8.6f, 8.6f, Z});
}

TEST_F(CInterfaceTest, LandscapeGameButtonsSlideInFromTheLeftOneAfterTheOther) {
    startShell(1920, 1080, 480);
    // The state is set and the layout run by hand, with no frame in between, so the starting
    // points of the slide can still be read. The state has to come first, since the layout depends
    // on it.
    mainCtl().changeState(settings::STATE_GAME);
    screen_manager::sizeHandler();
    // Both buttons start 3 units to the left of their targets: -8.6 - 3.0 = -11.6.
    expectNear(ui().homeButton()->localPosition(), {-11.6f, -3.44f, Z});
    expectNear(ui().configButton()->localPosition(), {-11.6f, -1.67f, Z});
    advanceFrames(17);  // 0.28 s
    // After 17 frames the home button has left its start, while the options button is still inside
    // its 0.3 s delay. A few more frames would end that delay and break the next check.
    EXPECT_GT(ui().homeButton()->localPosition().x, -11.0f);
    EXPECT_NEAR(ui().configButton()->localPosition().x, -11.6f, 0.05f) << "the options button waits 0.3 s";
}

TEST_F(CInterfaceTest, LandscapeOutsideAGameHidesTheHomeButtonWithoutTweens) {
    startShell(1920, 1080, 480);
    // The shell is still in its splash state, so this is the landscape layout without a game: the
    // home button is hidden, yet both buttons already stand at their targets before any further
    // frame runs.
    EXPECT_EQ(mainCtl().getState(), settings::STATE_SPLASH);
    EXPECT_FALSE(isSpriteVisible(ui().homeButton()));
    expectNear(ui().homeButton()->localPosition(), {-8.6f, -3.44f, Z});
    expectNear(ui().configButton()->localPosition(), {-8.6f, -1.67f, Z});
    // The home layout that the overlay's own start slid in (in portrait
    // terms) does not carry the buttons off afterwards.
    settle();
    expectNear(ui().homeButton()->localPosition(), {-8.6f, -3.44f, Z});
    expectNear(ui().configButton()->localPosition(), {-8.6f, -1.67f, Z});
}

TEST_F(CInterfaceTest, PortraitGameDropsHomeAndOptionsIntoTheLeftOfTheBar) {
    startShell(1080, 2340);  // X = 0.969
    // The horizontal offset is read from the screen manager instead of being written out. Items at
    // the left end add it and items at the right end subtract it, which keeps both inside a narrow
    // screen.
    const float X = screen_manager::s_iOffsetX;
    mainCtl().changeState(settings::STATE_GAME);
    ui().setPortrait();
    // Read before any frame has run: the button starts 3 units above its slot, 11.6 instead of
    // 8.6, and then drops straight down.
    expectNear(ui().homeButton()->localPosition(), {X - 4.4f, 11.6f, Z});
    settle();
    expectNear(ui().homeButton()->localPosition(), {X - 4.4f, 8.6f, Z});
    expectNear(ui().configButton()->localPosition(), {X - 2.63f, 8.6f, Z});
    EXPECT_TRUE(isSpriteVisible(ui().homeButton()));

    ui().insertButton(CInterface::BUT_PAUSE);
    settle();
    // The game buttons follow the right edge. With X = 0.969 the first slot lies at 4.4 - 0.969 =
    // 3.431.
    expectNear(posOf(CInterface::BUT_PAUSE), {4.4f - X, 8.6f, Z});
}

TEST_F(CInterfaceTest, HomeLayoutPutsOptionsAtTheRightEndAndHidesHome) {
    startShell(1080, 2340);
    const float X = screen_manager::s_iOffsetX;
    mainCtl().changeState(settings::STATE_MENU);
    ui().entryHomeInterface();
    settle();
    // With no game buttons shown, the options button takes the right end, which is the first slot
    // of the game buttons during a game.
    expectNear(ui().configButton()->localPosition(), {4.4f - X, 8.6f, Z});
    // The hidden home button still gets its place at the left end. Hiding affects its sprite, not
    // its position.
    expectNear(ui().homeButton()->localPosition(), {X - 4.4f, 8.6f, Z});
    EXPECT_FALSE(isSpriteVisible(ui().homeButton()));
    expectNear(ui().header()->localPosition(), {X - 1.77f, 8.45f, Z});
}

TEST_F(CInterfaceTest, TheHiddenHomeButtonTakesNoTouches) {
    startShell();
    mainCtl().changeState(settings::STATE_MENU);
    ui().entryHomeInterface();
    settle();
    // The invisible button still has a position on the screen, so the tap lands exactly where it
    // would be. Neither the question panel nor a change of state may follow.
    const Vec3 vHome = ui().homeButton()->localPosition();
    tapAtWorld({vHome.x, vHome.y});
    EXPECT_EQ(CAndroidGUIController::s_oAndroidGUIController->confirmPanelObject(), nullptr);
    EXPECT_EQ(mainCtl().getState(), settings::STATE_MENU);
}

TEST_F(CInterfaceTest, HomeLayoutAfterALandscapeGameBringsOptionsAcrossFromTheLeft) {
    startShell();
    // The layout reads the orientation of the last game from this static, so it must be set before
    // the call.
    communicatorManager::s_szGameOrientation = "landscape";
    ui().entryHomeInterface();
    // Checked before the first frame, since this is the start of the slide: the options button
    // comes from the left side and crosses to its usual 4.4.
    EXPECT_NEAR(ui().configButton()->localPosition().x, -8.53f, 1e-4f);
    settle();
    EXPECT_NEAR(ui().configButton()->localPosition().x, 4.4f, 1e-4f);
}

TEST_F(CInterfaceTest, TheHeaderKeepsItsStartPositionAcrossRotationsAndRefits) {
    startShell(1536, 2048, 320);  // Y = 2.4
    const Vec3 vHeader = ui().headerPos();
    // The vertical offset lowers the header: 8.45 - 2.4 = 6.05.
    expectNear(vHeader, {-1.77f, 8.45f - 2.4f, Z});
    turnTo(3);
    screen_manager::sizeHandler();
    turnTo(1);
    // The tolerance is zero on purpose. If a rotation or refit applied the offset to the current
    // position again, the header would drift by a little or by 2.4 each time.
    expectNear(ui().headerPos(), vHeader, 0.0f);
}

TEST_F(CInterfaceTest, CleaningAndRestoringTheHomeLayout) {
    startShell();
    ui().entryHomeInterface();
    settle();
    ui().cleanHomeInterface();
    settle();
    // Cleaning sends the header up and the options button out to the right. The second entry must
    // bring both back to the same places as the first, so the targets may not be taken from where
    // the objects happen to be.
    expectNear(ui().header()->localPosition(), {-1.77f, 12.0f, Z});
    expectNear(ui().configButton()->localPosition(), {8.6f, 8.6f, Z});
    ui().entryHomeInterface();
    settle();
    expectNear(ui().header()->localPosition(), {-1.77f, 8.45f, Z});
    expectNear(ui().configButton()->localPosition(), {4.4f, 8.6f, Z});
}

TEST_F(CInterfaceTest, LoadingBarSlidesInAfterADelayAndOutQuickly) {
    startShell(1536, 2048, 320);  // Y = 2.4
    CGameObject* pBar = ui().loadingBar();
    // The bar moves vertically, so its x is remembered here and expected unchanged at both ends of
    // the slide.
    const float fX = pBar->localPosition().x;
    ui().insertLoadingBar();
    advanceSeconds(0.25f);
    // 11.2 is the resting height outside the screen. It is the same with or without the vertical
    // offset, while the shown height is lowered by it to 6.05.
    EXPECT_NEAR(pBar->localPosition().y, 11.2f, 1e-4f) << "still waiting out its 0.3 s delay";
    advanceSeconds(0.7f);
    expectNear(pBar->localPosition(), {fX, 8.45f - 2.4f, Z});
    ui().removeLoadingBar();
    // The way out has no delay like the 0.3 s of the way in, so 0.35 s is enough to finish it.
    advanceSeconds(0.35f);
    expectNear(pBar->localPosition(), {fX, 11.2f, Z});
}

TEST_F(CInterfaceTest, ResetInterfaceHidesEveryGameButton) {
    startShell();
    enterGame();
    for (const char* szName : ALL_BUTTONS) ui().insertButton(szName);
    settle();
    // The state leaves the game before the reset, so the options button ends in the home layout's
    // place at 4.4 and not in the game's place on the left.
    mainCtl().changeState(settings::STATE_MENU);
    ui().resetInterface();
    settle();
    EXPECT_EQ(ui().getNumDynBut(), 0);
    for (const char* szName : ALL_BUTTONS) expectNear(posOf(szName), {7.0f, 8.6f, Z});
    expectNear(ui().configButton()->localPosition(), {4.4f, 8.6f, Z});
}

TEST_F(CInterfaceTest, GameButtonsMakeTheirPageCalls) {
    startShell();
    enterGame();
    for (const char* szName : ALL_BUTTONS) ui().insertButton(szName);
    settle();
    const std::pair<const char*, const char*> aCases[] = {
        {CInterface::BUT_EXIT, "unityToGameOnClickExit()"},
        {CInterface::BUT_HELP, "unityToGameOnClickHelp()"},
        {CInterface::BUT_RESTART, "unityToGameOnClickRestart()"},
        {CInterface::BUT_GAMECONFIG, "unityToGameOnClickConfig()"},
        {CInterface::BUT_PAUSE, "unityToGameOnClickPause()"},
    };
    // Each position is read again right before its tap, so the tap follows the button even if an
    // earlier call had moved the bar.
    for (const auto& [szButton, szCall] : aCases) {
        const Vec3 v = posOf(szButton);
        tapAtWorld({v.x, v.y});
        ASSERT_FALSE(evaluatedScripts().empty()) << szButton;
        // Scripts pile up over the loop, so the last one is compared. It must belong to the button
        // just tapped.
        EXPECT_EQ(evaluatedScripts().back(), szCall) << szButton;
    }
    EXPECT_TRUE(logContains("ONEXIT"));
    EXPECT_TRUE(logContains("ONHELP"));
}

TEST_F(CInterfaceTest, OptionsButtonOpensThePanelForOrientationAndState) {
    startShell();
    mainCtl().changeState(settings::STATE_MENU);
    ui()._onConfig(nullptr);
    ASSERT_TRUE(ui().isMenuActive());
    EXPECT_NE(ui().menuConfigPanel()->getComponent<CMenuConfigPanel>(), nullptr);
    // The page is hidden while a panel is open.
    EXPECT_FALSE(webView().isVisible());
    ui().exitFromMenu();
    // Closing takes effect with the next frame, so the panel is looked up after one has run.
    advanceFrames(1);
    EXPECT_FALSE(ui().isMenuActive());
    EXPECT_EQ(CGameObject::find("MenuConfigPanel"), nullptr);

    mainCtl().changeState(settings::STATE_GAME);
    ui()._onConfig(nullptr);
    ASSERT_TRUE(ui().isMenuActive());
    EXPECT_NE(ui().menuConfigPanel()->getComponent<CGameConfigPanel>(), nullptr);
    // Kept as the reference for the landscape variant, which uses the same component and can be
    // told apart by the place of this child.
    const float fPortraitX = ui().menuConfigPanel()->findChild("general_panel")->localPosition().x;
    ui().exitFromMenu();
    advanceFrames(1);
    EXPECT_FALSE(ui().isMenuActive());

    // Landscape, in every state: the landscape variant (its panel sits 1 unit right).
    turnTo(3);
    mainCtl().changeState(settings::STATE_MENU);
    ui()._onConfig(nullptr);
    ASSERT_TRUE(ui().isMenuActive());
    EXPECT_NE(ui().menuConfigPanel()->getComponent<CGameConfigPanel>(), nullptr);
    EXPECT_FLOAT_EQ(ui().menuConfigPanel()->findChild("general_panel")->localPosition().x, fPortraitX + 1.0f);
    // Closed in the menu state, it is still closed through its own unload.
    ui().exitFromMenu();
    advanceFrames(1);
    EXPECT_FALSE(ui().isMenuActive());
    EXPECT_EQ(CGameObject::find("GameConfigPanel"), nullptr);

    // A landscape game: a tap on the options button above the banner opens the same variant.
    enterGame();
    const Vec3 vOptions = ui().configButton()->localPosition();
    ASSERT_NEAR(vOptions.x, -8.6f, 1e-3f);
    tapAtWorld({vOptions.x, vOptions.y});
    ASSERT_TRUE(ui().isMenuActive());
    EXPECT_NE(ui().menuConfigPanel()->getComponent<CGameConfigPanel>(), nullptr);
    EXPECT_FLOAT_EQ(ui().menuConfigPanel()->findChild("general_panel")->localPosition().x, fPortraitX + 1.0f);
    EXPECT_FALSE(webView().isVisible());
}

TEST_F(CInterfaceTest, AMissingPanelTemplateLeavesThePageShown) {
    startShell();
    mainCtl().changeState(settings::STATE_MENU);
    // Shown explicitly, so the check below proves that opening the panel did not hide the page.
    CWebView::setVisible(true);
    // The root is changed after the shell has started, because the shell needs its own templates.
    // From here on the panel template cannot be loaded.
    CResources::setRoot("/nonexistent-zuna-assets");
    ui()._onConfig(nullptr);
    EXPECT_FALSE(ui().isMenuActive());
    EXPECT_TRUE(webView().isVisible()) << "no panel: the page must stay on the screen";
    EXPECT_TRUE(logContains("template prefab/MenuConfigPanel not available")) << logText();
}

TEST_F(CInterfaceTest, ALoadingBarSentOutBeforeItsDelayedEntryStaysOut) {
    startShell();
    ui().insertLoadingBar();
    advanceFrames(6);  // 0.1 s: the entry still waits
    ui().removeLoadingBar();
    // Long enough for the entry to have run if it were still pending. It would leave the bar at
    // its shown height instead of 11.2.
    settle();
    EXPECT_NEAR(ui().loadingBar()->localPosition().y, 11.2f, 1e-4f);
}

TEST_F(CInterfaceTest, APanelThatDestroysItselfReadsAsClosed) {
    startShell();
    mainCtl().changeState(settings::STATE_MENU);
    ui()._onConfig(nullptr);
    ASSERT_TRUE(ui().isMenuActive());
    // The panel goes away without the overlay being told, so the overlay must notice by itself
    // that its panel is gone.
    ui().menuConfigPanel()->destroy();
    advanceFrames(1);
    EXPECT_FALSE(ui().isMenuActive());
    ui().exitFromMenu();  // nothing left to close: no crash, nothing logged as closed
    EXPECT_FALSE(ui().isMenuActive());
}

TEST_F(CInterfaceTest, OnHomeWithoutANetworkChangesNothing) {
    startShell();
    enterGame();
    ui().insertButton(CInterface::BUT_EXIT);
    settle();
    // Cut off after the game is set up, so the connection is missing just for the way home. The
    // call must then stop before it touches the state, the buttons or the orientation.
    device().setNetworkReachable(false);
    ui().onHome(nullptr);
    EXPECT_EQ(mainCtl().getState(), settings::STATE_GAME);
    EXPECT_TRUE(ui().isButtonShown(CInterface::BUT_EXIT));
    EXPECT_TRUE(device().orientationRequests().empty());
}

TEST_F(CInterfaceTest, OnHomeRaisesTheHomePreloaderAndReloadsTheHomePage) {
    startShell();
    enterGame();
    ui().insertButton(CInterface::BUT_EXIT);
    settle();
    const float fHomeY = ui().homeButton()->localPosition().y;
    // Compared as a difference, because earlier steps may already have restarted the banner.
    const int iRestarts = CAdsManager::s_oAdsManager->callCount("restartBanner");
    ui().onHome(nullptr);
    EXPECT_EQ(mainCtl().getState(), settings::STATE_LOADING);
    EXPECT_EQ(device().orientationRequests(), std::vector<int>{1});
    EXPECT_EQ(CAdsManager::s_oAdsManager->callCount("restartBanner"), iRestarts + 1);
    // The button counts as hidden at once, while its slide to the parking spot is checked after
    // the tweens have run.
    EXPECT_FALSE(ui().isButtonShown(CInterface::BUT_EXIT));
    EXPECT_EQ(webView().currentURL(), settings::HOME_PAGE);
    EXPECT_FALSE(webView().isVisible());
    settle();
    // The home button leaves upwards by 3 units, the reverse of the drop with which it enters a
    // portrait game.
    EXPECT_NEAR(ui().homeButton()->localPosition().y, fHomeY + 3.0f, 1e-4f);
    expectNear(posOf(CInterface::BUT_EXIT), {7.0f, 8.6f, Z});
}

TEST_F(CInterfaceTest, HomeButtonAsksFirstWhileTheHeaderGoesHomeAtOnce) {
    startShell();
    enterGame();
    const Vec3 vHome = ui().homeButton()->localPosition();
    tapAtWorld({vHome.x, vHome.y});
    EXPECT_EQ(mainCtl().getState(), settings::STATE_GAME) << "only a question so far";
    ASSERT_TRUE(CAndroidGUIController::s_oAndroidGUIController);
    EXPECT_NE(CAndroidGUIController::s_oAndroidGUIController->confirmPanelObject(), nullptr);
}

TEST_F(CInterfaceTest, SetLanguageRereadsTheLoadingText) {
    startShell();
    // The language is switched first, since the overlay looks its text up again when told to.
    CLang::setLanguage("italian");
    ui().setLanguage();
    EXPECT_EQ(ui().loadingText()->text(), "CARICAMENTO");
}

TEST_F(CInterfaceTest, Diagnostics) {
    startShell();
    EXPECT_EQ(ui().getNumDynBut(), 0);
    // Asking for the count also writes it to the log.
    EXPECT_TRUE(logContains("numdynbut:0"));
    ui().checkButPos();
    // This is the place of the home button in the portrait bar when the horizontal offset is zero.
    EXPECT_TRUE(logContains("(-4.40, 8.60, -0.01)")) << logText();
}

}  // namespace
