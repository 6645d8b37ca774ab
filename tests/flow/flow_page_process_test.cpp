// The page's process ends (a crash, its memory reclaimed): the shell takes the
// way home by itself, and a page that keeps ending its process gets a message
// instead of an endless round of reloads.
#include "bridge/CWebView.h"
#include "core/CLang.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "layout/CPreloader.h"
#include "platform/scene/Renderers.h"
#include "support/PanelsTest.h"
#include "widgets/CConfirmPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FlowPageProcess : public CPanelsFlowTest {
protected:
    // The page's process ends; the shell hears of it at the next frame.
    void processGone(const std::string& szReason = "crashed") {
        webView().postProcessGone(szReason);
        advanceFrames(1);
    }
    // The way home has begun: home preloader, portrait asked for, HOME_PAGE loading.
    void expectOnTheWayHome(std::size_t iLoadsBefore) {
        EXPECT_EQ(mainState(), settings::STATE_LOADING);
        EXPECT_FALSE(webView().isVisible());
        CPreloader* pPreloader = mainCtl()->preloader();
        ASSERT_NE(pPreloader, nullptr);
        EXPECT_EQ(pPreloader->progressText()->text(), CLang::TEXT_BACK_TO_HOME);
        ASSERT_FALSE(device().orientationRequests().empty());
        EXPECT_EQ(device().orientationRequests().back(), 1);
        ASSERT_EQ(webView().loadedURLs().size(), iLoadsBefore + 1);
        EXPECT_EQ(webView().currentURL(), settings::HOME_PAGE);
    }
    // The home page comes up again and reports in: the home layout, state menu.
    void homePageReports() {
        page(R"({"action":"init_homepage"})");
        advanceSeconds(1.0f);
        EXPECT_EQ(mainState(), settings::STATE_MENU);
        EXPECT_TRUE(webView().isVisible());
        EXPECT_EQ(mainCtl()->preloader(), nullptr);
        // The way home slid the header out above the screen (y 12); the home layout brings it back.
        EXPECT_LT(overlayChild("zuna_header")->localPosition().y, 10.0f);
    }
    CConfirmPanel* stoppedMessage() {
        CWebView* pHost = CWebView::s_oWebViewScript.get();
        CGameObject* pPanel = pHost ? pHost->pageStoppedPanel() : nullptr;
        return pPanel ? pPanel->getComponent<CConfirmPanel>() : nullptr;
    }
};

// Where the player is when the page's process ends.
class FlowPageProcessWhere : public FlowPageProcess, public ::testing::WithParamInterface<const char*> {
protected:
    void getThere(const std::string& szWhere) {
        if (szWhere == "InAGame") {
            playGame("star-catcher");
        } else if (szWhere == "InALandscapeGame") {
            playGame("comet-run", "landscape");
        } else if (szWhere == "WhileAGameLoads") {
            page(R"({"action":"game_selected","game":"tower-stack"})");
            page(R"({"action":"update_preloader","progress":"40"})");
            ASSERT_EQ(mainState(), settings::STATE_LOADING);
        }
    }
};

TEST_P(FlowPageProcessWhere, TheWayHomeBringsTheHomePageBack) {
    startAtHome();
    getThere(GetParam());
    const std::size_t iLoads = webView().loadedURLs().size();
    const std::size_t iLog = logMark();

    processGone("crashed");
    EXPECT_EQ(countLogSince(iLog, "the page's process ended (crashed)"), 1);
    expectOnTheWayHome(iLoads);
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
    homePageReports();
}

INSTANTIATE_TEST_SUITE_P(Situations, FlowPageProcessWhere,
                         ::testing::Values("InAGame", "InALandscapeGame", "WhileAGameLoads", "OnTheHomePage"),
                         [](const ::testing::TestParamInfo<const char*>& oInfo) { return std::string(oInfo.param); });

TEST_F(FlowPageProcess, PageCallsWhileNoPageIsThereAreNotListedAsMade) {
    startAtHome();
    playGame("star-catcher");
    webView().postProcessGone("out of memory");
    const std::size_t iMark = scriptMark();
    setFocus(false);  // at once: the shell tells the game to pause, but no page is there
    EXPECT_TRUE(scriptsSince(iMark).empty());
    EXPECT_EQ(webView().droppedScriptCount(), 1);
    EXPECT_TRUE(logContains("page call not delivered"));
    advanceFrames(1);
    EXPECT_TRUE(logContains("the page's process ended (out of memory)"));
}

TEST_F(FlowPageProcess, AnOpenOptionsPanelOfTheGoneGameIsClosed) {
    startAtHome();
    playGame("star-catcher");
    tapOptions();
    ASSERT_TRUE(CInterface::s_oInterface->isMenuActive());
    processGone();
    advanceFrames(1);
    EXPECT_FALSE(CInterface::s_oInterface->isMenuActive());
    EXPECT_EQ(countRoots("GameConfigPanel"), 0);
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    EXPECT_FALSE(webView().isVisible());
}

TEST_F(FlowPageProcess, BehindTheSplashTheHomePageOnlyLoadsAgain) {
    CShell::start(CShell::COptions{});
    advanceSeconds(1.0f);
    ASSERT_EQ(mainState(), settings::STATE_SPLASH);
    const std::size_t iLoads = webView().loadedURLs().size();
    processGone();
    EXPECT_EQ(mainState(), settings::STATE_SPLASH);
    EXPECT_EQ(webView().loadedURLs().size(), iLoads + 1);
    EXPECT_EQ(mainCtl()->preloader(), nullptr);
    advanceSeconds(5.0f);
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    EXPECT_TRUE(webView().isVisible());
}

TEST_F(FlowPageProcess, WithoutANetworkTheNoConnectionDialogAnswers) {
    startAtHome();
    playGame("star-catcher");
    device().setNetworkReachable(false);
    const std::size_t iLoads = webView().loadedURLs().size();
    processGone();
    EXPECT_EQ(webView().loadedURLs().size(), iLoads) << "a home page that cannot load is not asked for";
    ASSERT_EQ(countRoots("ConfirmPanel"), 1);
    EXPECT_EQ(rootComponent<CConfirmPanel>("ConfirmPanel")->explText()->text(), CLang::TEXT_NO_CONNECTION);
}

TEST_F(FlowPageProcess, APageThatKeepsEndingItsProcessGetsTheMessageAndTheShellKeepsAnswering) {
    startAtHome();
    for (std::size_t i = 0; i < CWebView::PAGE_DEATHS_RECOVERED; ++i) {
        playGame("star-catcher");
        const std::size_t iLoads = webView().loadedURLs().size();
        processGone();
        expectOnTheWayHome(iLoads);
        homePageReports();
        advanceSeconds(5.0f);
    }
    playGame("star-catcher");
    const std::size_t iLoads = webView().loadedURLs().size();
    const std::size_t iLog = logMark();
    processGone();
    EXPECT_EQ(countLogSince(iLog, "times within 60 s; the page stopped"), 1);
    EXPECT_EQ(webView().loadedURLs().size(), iLoads) << "no further reload";
    EXPECT_FALSE(webView().isVisible());
    CConfirmPanel* pMessage = stoppedMessage();
    ASSERT_NE(pMessage, nullptr);
    EXPECT_EQ(pMessage->explText()->text(), CLang::TEXT_PAGE_STOPPED);
    EXPECT_FALSE(pMessage->negateButton()->activeSelf()) << "one button";

    // Frames go on and the shell still answers; nothing reloads by itself.
    advanceSeconds(120.0f);
    EXPECT_EQ(webView().loadedURLs().size(), iLoads);
    EXPECT_EQ(countRoots("ConfirmPanel"), 1);

    // The button tries the way home again, with the count started anew.
    tapObject(pMessage->confirmButton());
    advanceFrames(1);
    expectOnTheWayHome(iLoads);
    EXPECT_EQ(stoppedMessage(), nullptr);
    homePageReports();
    const std::size_t iAfter = webView().loadedURLs().size();
    processGone();
    expectOnTheWayHome(iAfter);
    EXPECT_EQ(stoppedMessage(), nullptr);
}

TEST_F(FlowPageProcess, EndsFartherApartThanTheWindowAreEachRecovered) {
    startAtHome();
    for (int i = 0; i < 5; ++i) {
        const std::size_t iLoads = webView().loadedURLs().size();
        processGone();
        expectOnTheWayHome(iLoads);
        homePageReports();
        advanceSeconds(CWebView::PAGE_DEATH_WINDOW_S / CWebView::PAGE_DEATHS_RECOVERED + 1.0f);
    }
    EXPECT_EQ(stoppedMessage(), nullptr);
    EXPECT_FALSE(logContains("the page stopped"));
}

}  // namespace
