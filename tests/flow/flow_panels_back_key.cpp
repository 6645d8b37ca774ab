// The back key through the whole shell: each state, an open options panel
// with a question or the credits above it, an open question, and the
// no-connection dialog.
#include "core/CLang.h"
#include "core/settings.h"
#include "store/gameStateManager.h"
#include "support/PanelsTest.h"
#include "widgets/CAndroidGUIController.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/CCreditPanel.h"
#include "widgets/CMenuConfigPanel.h"

#include <gtest/gtest.h>

namespace {

// Presses the back key in each state of the shell and checks what closes, what is asked and
// whether the page is shown. Two kinds of dialog share the root name ConfirmPanel: the question
// that the back key opens, reached through question(), and those raised elsewhere, found by root
// name. Cases therefore check both the number of such roots and what question() returns. Where
// URLs are compared as a whole list, the web view's records are cleared just before the step under
// test.
class FlowPanelsBackKey : public CPanelsFlowTest {
protected:
    // Null when there is no controller and also when the controller has no question open, so
    // callers assert on it before use. A ConfirmPanel opened by an options panel or by the loss of
    // the network is not returned here.
    CConfirmPanel* question() {
        CAndroidGUIController* pController = CAndroidGUIController::s_oAndroidGUIController.get();
        return pController ? pController->confirmPanel() : nullptr;
    }
    // The back key with an options panel open closes that panel, shows the
    // page and asks nothing; the state stays.
    void expectBackClosesOnly(const char* szPanel, int iState) {
        // A failed ASSERT leaves only this helper, and the calling test goes on after it.
        ASSERT_NE(rootNamed(szPanel), nullptr);
        // The page has to be hidden beforehand, or finding it visible below would not show that
        // the back key brought it back.
        ASSERT_FALSE(webView().isVisible());
        back();
        EXPECT_EQ(rootNamed(szPanel), nullptr);
        EXPECT_TRUE(webView().isVisible());
        EXPECT_EQ(countRoots("ConfirmPanel"), 0);
        EXPECT_EQ(mainState(), iState);
    }
};

TEST_F(FlowPanelsBackKey, DoesNothingDuringTheSplash) {
    startShell();
    advanceSeconds(1.0f);
    ASSERT_EQ(mainState(), settings::STATE_SPLASH);
    // Comparing the count of web view operations catches any call made to the page view, not just
    // a load or a change of visibility.
    const std::size_t iOps = webView().operations().size();
    back();
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
    EXPECT_EQ(webView().operations().size(), iOps);
    // The ignored press must not hold up the splash, which still runs out into the menu by itself.
    advanceSeconds(5.0f);
    EXPECT_EQ(mainState(), settings::STATE_MENU);
}

TEST_F(FlowPanelsBackKey, WhileLoadingReloadsTheHomePageUntilItReportsIn) {
    startAtHome();
    page(R"({"action":"game_selected","game":"star-catcher"})");
    ASSERT_EQ(mainState(), settings::STATE_LOADING);
    const int iAds = interstitialRequests();
    // With the records cleared, the comparison below demands exactly one load, made by the back
    // key.
    webView().clearRecords();

    back();
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_EQ(interstitialRequests(), iAds + 1);
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);

    // Only this report from the page ends the loading state; the reload alone leaves it as it was.
    page(R"({"action":"init_homepage"})");
    EXPECT_EQ(mainState(), settings::STATE_MENU);
}

TEST_F(FlowPanelsBackKey, OnTheHomePageAsksToLeaveTheApp) {
    startAtHome();
    back();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->explText()->text(), CLang::TEXT_MSG_EXIT_FROM_APP);
    EXPECT_FALSE(webView().isVisible());

    tapObject(question()->negateButton());
    EXPECT_TRUE(webView().isVisible());
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
    EXPECT_EQ(application().quitCount(), 0);

    // The refused question is gone, so this press must open another one, and question() is read
    // again instead of keeping the old pointer.
    back();
    ASSERT_NE(question(), nullptr);
    tapObject(question()->confirmButton());
    EXPECT_EQ(application().quitCount(), 1);
}

TEST_F(FlowPanelsBackKey, InAGameAsksToGoHomeAndConfirmingGoesHome) {
    startAtHome();
    playGame("star-catcher");
    // Counted before the first press, so the total of one further ad at the end covers both
    // presses and the confirmation.
    const int iAds = interstitialRequests();
    back();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->explText()->text(), "BACK TO THE HOME PAGE?");
    EXPECT_FALSE(webView().isVisible());

    // The back key never answers: a second press reconfigures the same question.
    CGameObject* pFirst = question()->gameObject();
    back();
    EXPECT_EQ(countRoots("ConfirmPanel"), 1);
    // The count of one together with the same object shows that the second press neither stacked a
    // question nor swapped it.
    EXPECT_EQ(question()->gameObject(), pFirst);

    webView().clearRecords();
    tapObject(question()->confirmButton());
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
    EXPECT_EQ(interstitialRequests(), iAds + 1);
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_FALSE(webView().isVisible()) << "the home page flow shows the page again";
    ASSERT_FALSE(device().orientationRequests().empty());
    // Code 1 is portrait, the way the home page is held.
    EXPECT_EQ(device().orientationRequests().back(), 1);

    page(R"({"action":"init_homepage"})");
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    EXPECT_TRUE(webView().isVisible());
}

TEST_F(FlowPanelsBackKey, WithAnOptionsPanelOpenOnlyThePanelCloses) {
    startAtHome();
    tapOptions();
    expectBackClosesOnly("MenuConfigPanel", settings::STATE_MENU);

    // In a game the in-game panel closes the same way, and nothing else happens.
    playGame("tower-stack");
    // The same button opens a different panel here, because the state is now the game.
    tapOptions();
    expectBackClosesOnly("GameConfigPanel", settings::STATE_GAME);
}

// In landscape the home page opens the in-game panel: the back key closes it
// there too, and asks nothing.
TEST_F(FlowPanelsBackKey, ClosesTheLandscapePanelOnTheHomePage) {
    startAtHome();
    // Code 3 is landscape. The state is still the menu, so the panel expected below follows from
    // how the device is held and not from the state.
    device().turnTo(3);
    advanceFrames(2);
    tapOptions();
    expectBackClosesOnly("GameConfigPanel", settings::STATE_MENU);
    EXPECT_EQ(application().quitCount(), 0);
}

TEST_F(FlowPanelsBackKey, ClosingTheOptionsPanelUnderItsRemoveQuestionStillLetsItRemove) {
    // Stored before the launch so that there is something to remove; with an empty list the remove
    // button opens no question, as the end of this test shows.
    gameStateManager::toggleFavourite("star-catcher");
    startAtHome();
    tapOptions();
    auto* pPanel = rootComponent<CMenuConfigPanel>("MenuConfigPanel");
    ASSERT_NE(pPanel, nullptr);
    tapObject(pPanel->removeFavouriteButton());
    // Found by root name because this question belongs to the options panel, not to the
    // controller.
    auto* pRemove = rootComponent<CConfirmPanel>("ConfirmPanel");
    ASSERT_NE(pRemove, nullptr);

    // This press destroys the panel that opened the question, so pPanel must not be used again
    // until it is looked up anew, and the confirmation has to work without that panel.
    back();
    EXPECT_EQ(rootNamed("MenuConfigPanel"), nullptr);
    ASSERT_EQ(countRoots("ConfirmPanel"), 1) << "the question stays on screen";
    EXPECT_FALSE(webView().isVisible()) << "and the page stays behind it";
    EXPECT_EQ(question(), nullptr) << "the controller opened nothing";

    webView().clearRecords();
    tapObject(pRemove->confirmButton());
    advanceFrames(2);
    EXPECT_EQ(gameStateManager::getNumFavourites(), 0);
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_TRUE(webView().isVisible());
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);

    // The shell goes on as before: the options open again with nothing to remove.
    tapOptions();
    pPanel = rootComponent<CMenuConfigPanel>("MenuConfigPanel");
    ASSERT_NE(pPanel, nullptr);
    tapObject(pPanel->removeFavouriteButton());
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
}

TEST_F(FlowPanelsBackKey, ClosingTheOptionsPanelLeavesTheCreditsOpen) {
    startAtHome();
    tapOptions();
    auto* pPanel = rootComponent<CMenuConfigPanel>("MenuConfigPanel");
    ASSERT_NE(pPanel, nullptr);
    tapObject(pPanel->creditsButton());
    ASSERT_NE(rootNamed("CreditsPanel"), nullptr);

    // The options panel lies under the credits, yet it is the one that closes. The page stays
    // hidden until the credits are left through their own button.
    back();
    EXPECT_EQ(rootNamed("MenuConfigPanel"), nullptr);
    auto* pCredits = rootComponent<CCreditPanel>("CreditsPanel");
    ASSERT_NE(pCredits, nullptr);
    EXPECT_FALSE(webView().isVisible());

    tapObject(pCredits->exitButton());
    EXPECT_EQ(rootNamed("CreditsPanel"), nullptr);
    EXPECT_TRUE(webView().isVisible());
}

TEST_F(FlowPanelsBackKey, OpensItsQuestionOnTopOfTheNoConnectionDialog) {
    startAtHome();
    // Both passes run in one shell, the home page first and then a game, so the second starts from
    // what the first left behind.
    for (bool bInGame : {false, true}) {
        SCOPED_TRACE(bInGame);
        if (bInGame) {
            // The first pass left the network off, and a game selected without one only raises the
            // dialog, so it has to be back before playGame.
            device().setNetworkReachable(true);
            playGame("comet-run");
        }
        device().setNetworkReachable(false);
        page(R"({"action":"game_selected","game":"star-catcher"})");
        ASSERT_EQ(countRoots("ConfirmPanel"), 1) << "the no-connection dialog";
        CConfirmPanel* pDialog = rootComponent<CConfirmPanel>("ConfirmPanel");
        EXPECT_EQ(pDialog->explText()->text(), CLang::TEXT_NO_CONNECTION);

        back();
        ASSERT_NE(question(), nullptr);
        EXPECT_NE(question(), pDialog);
        EXPECT_EQ(countRoots("ConfirmPanel"), 2);
        EXPECT_EQ(question()->explText()->text(), bInGame ? CLang::TEXT_MSG_BACK_HOME : CLang::TEXT_MSG_EXIT_FROM_APP);
        // The question is in front: its black screen takes a tap where the
        // dialog's button lies beneath, which neither quits nor answers.
        const int iQuitsBefore = application().quitCount();
        tapObject(pDialog->confirmButton());
        EXPECT_EQ(application().quitCount(), iQuitsBefore);
        EXPECT_EQ(countRoots("ConfirmPanel"), 2);

        // Answer ours, then the dialog's only button quits.
        tapObject(question()->negateButton());
        EXPECT_EQ(countRoots("ConfirmPanel"), 1);
        // Read again in each pass, since the quit of the first pass is still counted in the
        // second; quitting here only raises a counter and the shell runs on.
        const int iQuits = application().quitCount();
        tapObject(pDialog->confirmButton());
        EXPECT_EQ(application().quitCount(), iQuits + 1);
        EXPECT_EQ(countRoots("ConfirmPanel"), 0);
    }
}

}  // namespace
