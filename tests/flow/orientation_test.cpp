// The controller's orientation watch while the shell runs.
#include "support/ShellHarness.h"

#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"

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
