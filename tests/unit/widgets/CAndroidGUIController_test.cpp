// The back-key controller: the back key in each state, the two questions and
// their answers, never a second question, and focus changes sent to the page.
#include "widgets/CAndroidGUIController.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "support/PanelsTest.h"
#include "widgets/CConfirmPanel.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a running main object and a controller. The tests press the key or call the
// controller, then look at the page records, the advert count and the panel.
class CAndroidGUIControllerTest : public CPanelsTest {
protected:
    void SetUp() override {
        CPanelsTest::SetUp();
        _pMain = startMain(settings::STATE_SPLASH);
        Ref<CGameObject> oController = CGameObject::create("AndroidGUIController");
        _pController = oController->addComponent<CAndroidGUIController>();
        advanceFrames(1);
        // Clearing comes after the first frame, so page operations made while starting up do not
        // count in the tests.
        webView().clearRecords();
    }

    void setState(int iState) { _pMain->changeState(iState); }
    // Null while no question is open. It asks the controller afresh at each call, so it also shows
    // when the controller has let go of a panel.
    CConfirmPanel* question() const { return _pController->confirmPanel(); }

    CMain* _pMain = nullptr;
    CAndroidGUIController* _pController = nullptr;
};

TEST_F(CAndroidGUIControllerTest, RegistersItselfAsTheOneController) {
    EXPECT_EQ(CAndroidGUIController::s_oAndroidGUIController.get(), _pController);
    EXPECT_EQ(_pController->confirmPanelObject(), nullptr);
}

TEST_F(CAndroidGUIControllerTest, BackKeyDuringSplashDoesNothing) {
    setState(settings::STATE_SPLASH);
    back();
    EXPECT_EQ(question(), nullptr);
    // Counts root objects by name, which would also find a panel the controller does not hold.
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
    EXPECT_TRUE(webView().operations().empty());
}

TEST_F(CAndroidGUIControllerTest, BackKeyWhileLoadingReloadsTheHomePageAndKeepsTheState) {
    setState(settings::STATE_LOADING);
    // Read after the state change, so the check below counts only the request made by the back
    // key.
    const int iAds = interstitialRequests();
    back();
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_EQ(interstitialRequests(), iAds + 1);
    EXPECT_EQ(_pMain->getState(), settings::STATE_LOADING);
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
}

TEST_F(CAndroidGUIControllerTest, BackKeyOnTheHomePageAsksToLeaveTheApp) {
    setState(settings::STATE_MENU);
    // Shown first, so the hidden page further down is known to be the question's doing.
    webView().setVisibility(true);
    back();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->explText()->text(), "DO YOU REALLY WANT TO LEAVE THE APP?");
    EXPECT_FALSE(webView().isVisible());

    tapObject(question()->confirmButton());
    EXPECT_EQ(application().quitCount(), 1);
}

TEST_F(CAndroidGUIControllerTest, BackKeyInAGameAsksToGoHome) {
    setState(settings::STATE_GAME);
    webView().setVisibility(true);
    back();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->explText()->text(), "BACK TO THE HOME PAGE?");
    // An active negate button shows that the question is in its two-button form.
    EXPECT_TRUE(question()->negateButton()->activeSelf());
    EXPECT_FALSE(webView().isVisible());
    EXPECT_EQ(application().quitCount(), 0);
}

TEST_F(CAndroidGUIControllerTest, ConfirmingBackHomeDropsTheQuestionAndAsksForAnAdvert) {
    setState(settings::STATE_GAME);
    webView().setVisibility(true);
    back();
    ASSERT_NE(question(), nullptr);
    // Held separately because question() returns null once the controller forgets the panel. The
    // Ref turns false when the object itself is gone.
    Ref<CGameObject> oQuestion = question()->gameObject()->ref();
    const int iAds = interstitialRequests();

    // No overlay here to go home with: the rest of the answer still runs.
    tapObject(question()->confirmButton());
    EXPECT_TRUE(logContains("no overlay to go home with"));
    EXPECT_FALSE(oQuestion);
    EXPECT_EQ(_pController->confirmPanelObject(), nullptr);
    EXPECT_EQ(interstitialRequests(), iAds + 1);
    EXPECT_FALSE(webView().isVisible()) << "the home page flow shows the page again, not the answer";
    EXPECT_EQ(application().quitCount(), 0);
}

TEST_F(CAndroidGUIControllerTest, NegatingShowsThePageAndForgetsTheQuestion) {
    // The second pass relies on the first having removed its question. Otherwise the back key
    // would reconfigure the old panel instead of opening one.
    for (int iState : {settings::STATE_MENU, settings::STATE_GAME}) {
        SCOPED_TRACE(iState);
        setState(iState);
        back();
        ASSERT_NE(question(), nullptr);
        Ref<CGameObject> oQuestion = question()->gameObject()->ref();
        tapObject(question()->negateButton());
        EXPECT_TRUE(webView().isVisible());
        EXPECT_EQ(_pController->confirmPanelObject(), nullptr);
        EXPECT_FALSE(oQuestion);
        EXPECT_EQ(application().quitCount(), 0);
    }
}

TEST_F(CAndroidGUIControllerTest, TheBackKeyNeverOpensASecondQuestion) {
    setState(settings::STATE_GAME);
    back();
    ASSERT_NE(question(), nullptr);
    CGameObject* pFirst = question()->gameObject();
    // Changes the text and shows the page so that a second key press has something to put right.
    // If it did nothing, the checks below would fail.
    question()->setExplText("something else");
    webView().setVisibility(true);
    // Taken after the page was shown, so that change is not mistaken for the new hide.
    const std::size_t iHides = webView().visibilityHistory().size();

    back();
    EXPECT_EQ(countRoots("ConfirmPanel"), 1);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->gameObject(), pFirst);
    // Reconfigured: the text, the callbacks and the hidden page again.
    EXPECT_EQ(question()->explText()->text(), "BACK TO THE HOME PAGE?");
    EXPECT_TRUE(question()->hasConfirmCallback());
    EXPECT_TRUE(question()->hasNegateCallback());
    EXPECT_FALSE(webView().isVisible());
    EXPECT_GT(webView().visibilityHistory().size(), iHides);

    // The home button asks the very same question on the same panel.
    _pController->tryGoToHome();
    EXPECT_EQ(countRoots("ConfirmPanel"), 1);
    EXPECT_EQ(question()->gameObject(), pFirst);
    EXPECT_EQ(application().quitCount(), 0);
}

TEST_F(CAndroidGUIControllerTest, TheBackKeyNeverAnswersTheLeaveTheAppQuestion) {
    setState(settings::STATE_MENU);
    back();
    ASSERT_NE(question(), nullptr);
    CGameObject* pFirst = question()->gameObject();
    webView().setVisibility(true);

    // Two more presses on an open question: neither may act as a confirm, which would raise the
    // quit count, nor as a negate, which would leave the page visible.
    back();
    back();
    EXPECT_EQ(application().quitCount(), 0);
    EXPECT_EQ(countRoots("ConfirmPanel"), 1);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->gameObject(), pFirst);
    EXPECT_EQ(question()->explText()->text(), CLang::TEXT_MSG_EXIT_FROM_APP);
    EXPECT_FALSE(webView().isVisible()) << "hidden again by the reconfigured question";
}

TEST_F(CAndroidGUIControllerTest, HomeButtonAsksTheSameQuestionAsTheBackKey) {
    setState(settings::STATE_GAME);
    _pController->tryGoToHome();
    ASSERT_NE(question(), nullptr);
    const std::string szFromButton = question()->explText()->text();
    // Closes the first question, so the back key has to build its own and the text compared is not
    // just left over.
    tapObject(question()->negateButton());
    back();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->explText()->text(), szFromButton);
    EXPECT_EQ(szFromButton, CLang::TEXT_MSG_BACK_HOME);
}

TEST_F(CAndroidGUIControllerTest, LandscapeQuestionsUseTheLandscapeTemplate) {
    device().setScreenSize(1920, 1080);
    // The orientation has to be updated before the question opens, since the template is picked at
    // that moment. The assertion below stops the test if it was not.
    advanceFrames(1);
    ASSERT_FALSE(CMain::s_bOrientationPortrait);
    setState(settings::STATE_MENU);
    back();
    ASSERT_NE(question(), nullptr);
    // The landscape box is the smaller one.
    EXPECT_FLOAT_EQ(question()->generalPanel()->localScale().x, 0.9f);
}

TEST_F(CAndroidGUIControllerTest, TheQuestionOpensOnTopOfTheNoConnectionDialog) {
    for (int iState : {settings::STATE_MENU, settings::STATE_GAME}) {
        SCOPED_TRACE(iState);
        setState(iState);
        // The dialog the connection test opens; this controller does not track it.
        Ref<CGameObject> oDialog;
        CConfirmPanel* pDialog = open<CConfirmPanel>("prefab/ConfirmPanel", &oDialog);
        ASSERT_NE(pDialog, nullptr);
        pDialog->setExplText(CLang::TEXT_NO_CONNECTION);
        pDialog->setOneButton();
        advanceFrames(1);

        back();
        // The controller's own reference is empty although a panel of the same name is on screen.
        // It must therefore open a second one and leave the dialog's text alone.
        ASSERT_NE(question(), nullptr);
        EXPECT_NE(question()->gameObject(), oDialog.get());
        EXPECT_EQ(countRoots("ConfirmPanel"), 2);
        EXPECT_EQ(pDialog->explText()->text(), CLang::TEXT_NO_CONNECTION);

        // The later question is in front: its buttons answer first.
        tapObject(question()->negateButton());
        // The tap removed the question and not the dialog, although both panels stand in the same
        // place.
        EXPECT_EQ(countRoots("ConfirmPanel"), 1);
        EXPECT_TRUE(oDialog);
        // Clears the dialog before the next state, whose count of two would otherwise be off.
        CGameObject::destroy(oDialog);
        advanceFrames(1);
    }
}

TEST_F(CAndroidGUIControllerTest, FocusChangesReachThePageOnceTheWebViewExists) {
    // A controller that starts before the web view host.
    resetProcessState();
    // A new controller, since the reset also ends what SetUp built. The test leaves _pMain and
    // _pController alone from here on.
    CGameObject::create("AndroidGUIController")->addComponent<CAndroidGUIController>();
    advanceFrames(1);
    webView().clearRecords();
    setFocus(false);
    setFocus(true);
    EXPECT_TRUE(webView().operations().empty());

    // The same controller goes on working once the hosts exist. The exact list of two scripts also
    // shows that the earlier focus changes were dropped and not kept for later.
    startHosts();
    setFocus(false);
    setFocus(true);
    EXPECT_EQ(webView().evaluatedScripts(), (std::vector<std::string>{"unityToGamePause()", "unityToGameResume()"}));
}

}  // namespace
