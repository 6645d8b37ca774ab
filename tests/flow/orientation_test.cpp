// The controller's orientation watch while the shell runs.
#include "support/ShellHarness.h"

#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "layout/screen_manager.h"
#include "platform/scene/Renderers.h"

class COrientationTest : public CShellHarness {
protected:
    // A started shell whose splash has ended (home page shown).
    void startAtHome() {
        startShell();
        advanceSeconds(5.5f);
    }
};

TEST_F(COrientationTest, TurningWithTheHomeOptionsPanelOpenClosesItAndShowsThePage) {
    startAtHome();
    ASSERT_TRUE(CInterface::s_oInterface);
    CInterface::s_oInterface->_onConfig(nullptr);  // the options button on the home page
    advanceFrames(1);
    ASSERT_EQ(countObjects("MenuConfigPanel"), 1);
    ASSERT_FALSE(webView().isVisible());  // the overlay hides the page behind the panel

    device().turnTo(3);
    advanceFrames(1);

    EXPECT_FALSE(CMain::s_bOrientationPortrait);
    EXPECT_EQ(countObjects("MenuConfigPanel"), 0);
    EXPECT_FALSE(CInterface::s_oInterface->isMenuActive());
    EXPECT_TRUE(webView().isVisible());
    EXPECT_EQ(log().count("ORIENTATION CHANGED"), 1);
    EXPECT_EQ(restartCalls(), (std::vector<std::string>{"restartBanner", "restartInterstitial"}));
}

TEST_F(COrientationTest, TurningWithTheInGamePanelOpenClosesNothing) {
    startAtHome();
    mainCtl()->changeState(settings::STATE_GAME);
    CInterface::s_oInterface->_onConfig(nullptr);  // the options button during a game
    advanceFrames(1);
    ASSERT_EQ(countObjects("GameConfigPanel"), 1);
    ASSERT_FALSE(webView().isVisible());

    device().turnTo(3);
    advanceFrames(1);

    EXPECT_EQ(countObjects("GameConfigPanel"), 1);
    EXPECT_TRUE(CInterface::s_oInterface->isMenuActive());
    EXPECT_FALSE(webView().isVisible());
    EXPECT_EQ(log().count("ORIENTATION CHANGED"), 1);
}

TEST_F(COrientationTest, EachTurnIsHandledOnceAndTurningBackCountsAgain) {
    startAtHome();
    const int iPasses = log().count("orient:");

    device().turnTo(3);
    advanceFrames(3);
    device().turnTo(4);  // landscape to landscape: no change of shape
    advanceFrames(3);
    EXPECT_EQ(log().count("ORIENTATION CHANGED"), 1);
    EXPECT_EQ(log().count("orient:"), iPasses + 1);

    device().turnTo(1);
    advanceFrames(3);
    EXPECT_TRUE(CMain::s_bOrientationPortrait);
    EXPECT_EQ(log().count("ORIENTATION CHANGED"), 2);
    EXPECT_EQ(bannerRestarts(), 2);
    EXPECT_EQ(interstitialRestarts(), 2);
}

// The home page in landscape, at start or after a turn: the logo and the
// options button rest in the bar down the left edge, where the player can
// reach them; back in portrait the logo is at its start place again.
class CLandscapeHomeTest : public COrientationTest {
protected:
    // Whether the object's sprite lies inside the landscape bar (2 units
    // wide at the visible left edge, full visible height).
    static ::testing::AssertionResult inLeftBar(const CGameObject* pObject) {
        if (!pObject) return ::testing::AssertionFailure() << "no object";
        const auto* pSprite = pObject->getComponent<CSpriteRenderer>();
        if (!pSprite) return ::testing::AssertionFailure() << pObject->name() << " has no sprite";
        const Rect r = pSprite->worldBounds();
        const float fLeft = -9.6f + screen_manager::s_iOffsetX;
        const float fTop = 5.4f - screen_manager::s_iOffsetY;
        if (r.x >= fLeft - 1e-3f && r.x + r.width <= fLeft + 2.0f + 1e-3f && r.y >= -fTop - 1e-3f &&
            r.y + r.height <= fTop + 1e-3f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << pObject->name() << " at (" << r.x << ", " << r.y << ") size " << r.width << " x " << r.height;
    }
    static CGameObject* overlayChild(const char* szName) {
        return CInterface::s_oInterface ? CInterface::s_oInterface->gameObject()->findChild(szName) : nullptr;
    }
};

TEST_F(CLandscapeHomeTest, AtALandscapeStartTheLogoAndTheOptionsButtonRestInTheLeftBar) {
    device().setScreenSize(1920, 1080);
    startAtHome();
    advanceSeconds(1.0f);  // the slides of the home layout
    ASSERT_EQ(mainState(), settings::STATE_MENU);
    EXPECT_TRUE(inLeftBar(overlayChild("zuna_header")));
    EXPECT_TRUE(inLeftBar(overlayChild("Menu")));
    // The options button takes the player's tap: the landscape panel opens.
    const Vec3 v = overlayChild("Menu")->worldPosition();
    tapAtWorld({v.x, v.y});
    EXPECT_TRUE(CInterface::s_oInterface->isMenuActive());
    EXPECT_EQ(countObjects("GameConfigPanel"), 1);
    CInterface::s_oInterface->exitFromMenu();

    // A game picked in landscape: the options button leaves the screen (its
    // right edge is on the screen here, so it goes out to the left).
    page(R"({"action":"game_selected","game":"comet-run"})");
    advanceSeconds(1.0f);
    const Rect r = overlayChild("Menu")->getComponent<CSpriteRenderer>()->worldBounds();
    EXPECT_LT(r.x + r.width, -9.6f + screen_manager::s_iOffsetX) << r.x;
}

TEST_F(CLandscapeHomeTest, TurningAtHomeKeepsTheLogoAndTheOptionsButtonOnTheScreen) {
    device().setScreenSize(1080, 2340);  // cropped at the sides in portrait, at top and bottom in landscape
    startAtHome();
    advanceSeconds(1.0f);
    CGameObject* pHeader = overlayChild("zuna_header");
    ASSERT_NE(pHeader, nullptr);
    const Vec3 vStart = CInterface::s_oInterface->headerPos();

    device().turnTo(3);
    advanceSeconds(1.0f);
    EXPECT_TRUE(inLeftBar(pHeader));
    EXPECT_TRUE(inLeftBar(overlayChild("Menu")));

    device().turnTo(1);
    advanceSeconds(1.0f);
    EXPECT_NEAR(pHeader->localPosition().x, vStart.x, 1e-4f);
    EXPECT_NEAR(pHeader->localPosition().y, vStart.y, 1e-4f);
    EXPECT_FLOAT_EQ(pHeader->localScale().x, 1.0f);
    EXPECT_NEAR(overlayChild("Menu")->localPosition().x, 4.4f - screen_manager::s_iOffsetX, 1e-4f);
}

TEST_F(CLandscapeHomeTest, ALandscapeGamePickedOnALandscapeScreenGetsItsButtons) {
    startAtHome();
    device().turnTo(3);
    advanceSeconds(1.0f);
    page(R"({"action":"game_selected","game":"comet-run"})");
    page(R"({"action":"game_init","params":{"orientation":"landscape","gamename":"comet-run"}})");
    page(R"({"action":"game_ready"})");
    advanceSeconds(1.0f);
    // No turn follows, yet the game's layout does: home and options at the
    // bottom of the bar, the logo out above.
    CGameObject* pHome = overlayChild("Home");
    ASSERT_NE(pHome, nullptr);
    EXPECT_TRUE(pHome->getComponent<CSpriteRenderer>()->visible());
    EXPECT_TRUE(inLeftBar(pHome));
    EXPECT_TRUE(inLeftBar(overlayChild("Menu")));
    EXPECT_GT(overlayChild("zuna_header")->localPosition().y, 5.4f);
}
