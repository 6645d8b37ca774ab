// The overlay's home button during a game asks the back key's question;
// confirming goes home, also when the connection test then fails.
#include "core/CLang.h"
#include "core/settings.h"
#include "support/PanelsTest.h"
#include "widgets/CAndroidGUIController.h"
#include "widgets/CConfirmPanel.h"

#include <gtest/gtest.h>

namespace {

// The home button in the overlay and the back key should lead to one and the same question, held
// by the same controller. The tests reduce an open question to a string to compare the two ways
// in, then answer it and follow the state, the loaded pages, the adverts and the panels left over.
// Confirming closes the question whether or not the connection test passes.
class FlowPanelsHomeButton : public CPanelsFlowTest {
protected:
    CConfirmPanel* question() {
        CAndroidGUIController* pController = CAndroidGUIController::s_oAndroidGUIController.get();
        return pController ? pController->confirmPanel() : nullptr;
    }
    // The texts, button set and callbacks of the open question.
    std::string describe() {
        // An active negate button counts as two buttons, and c and n stand for callbacks that are
        // set. The usual question reads WARNING|BACK TO THE HOME PAGE?|2|cn. With no question open
        // a marker is returned, so a comparison fails readably instead of crashing.
        CConfirmPanel* p = question();
        if (!p) return "<none>";
        return p->title()->text() + "|" + p->explText()->text() + "|" + (p->negateButton()->activeSelf() ? "2" : "1") +
               "|" + (p->hasConfirmCallback() ? "c" : "-") + (p->hasNegateCallback() ? "n" : "-");
    }
};

TEST_F(FlowPanelsHomeButton, AsksTheSameQuestionAsTheBackKey) {
    startAtHome();
    playGame("star-catcher");
    tapObject(overlayChild("Home"));
    const std::string szFromButton = describe();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(szFromButton, "WARNING|BACK TO THE HOME PAGE?|2|cn");
    EXPECT_FALSE(webView().isVisible());
    tapObject(question()->negateButton());
    EXPECT_TRUE(webView().isVisible());
    EXPECT_EQ(mainState(), settings::STATE_GAME);

    back();
    EXPECT_EQ(describe(), szFromButton);
}

TEST_F(FlowPanelsHomeButton, ConfirmingGoesHome) {
    startAtHome();
    playGame("star-catcher");
    tapObject(overlayChild("Home"));
    ASSERT_NE(question(), nullptr);
    // Read after the question has opened, so the difference of one belongs to the confirmation
    // alone.
    const int iAds = interstitialRequests();
    webView().clearRecords();
    tapObject(question()->confirmButton());
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
    EXPECT_EQ(interstitialRequests(), iAds + 1);
    EXPECT_EQ(CAndroidGUIController::s_oAndroidGUIController->confirmPanelObject(), nullptr);
}

TEST_F(FlowPanelsHomeButton, WithoutAConnectionThePanelGoesAndAnAdvertIsStillAskedFor) {
    startAtHome();
    playGame("star-catcher");
    tapObject(overlayChild("Home"));
    CConfirmPanel* pQuestion = question();
    ASSERT_NE(pQuestion, nullptr);
    // The connection is cut only once the question is open, so the failure falls on the test made
    // after confirming.
    device().setNetworkReachable(false);
    const int iAds = interstitialRequests();
    webView().clearRecords();

    tapObject(pQuestion->confirmButton());
    EXPECT_EQ(mainState(), settings::STATE_GAME) << "onHome stops at the failed test";
    EXPECT_TRUE(webView().loadedURLs().empty());
    EXPECT_EQ(interstitialRequests(), iAds + 1);
    // The controller holds no panel although one ConfirmPanel is still on screen, which shows that
    // the remaining one is not its question.
    EXPECT_EQ(CAndroidGUIController::s_oAndroidGUIController->confirmPanelObject(), nullptr);
    ASSERT_EQ(countRoots("ConfirmPanel"), 1) << "only the no-connection dialog is left";
    EXPECT_EQ(rootComponent<CConfirmPanel>("ConfirmPanel")->explText()->text(), CLang::TEXT_NO_CONNECTION);
}

}  // namespace
