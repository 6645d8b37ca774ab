// The confirm panel: its template contract, the default and opener-set texts,
// the confirm and negate paths, one-button mode and the animations.
#include "widgets/CConfirmPanel.h"
#include "core/CLang.h"
#include "core/settings.h"
#include "layout/ctl_utils.h"
#include "platform/tween/Tween.h"
#include "support/PanelsTest.h"
#include "support/SceneProbe.h"
#include "widgets/CGfxButton.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Supplies recorders that stand in for the opener of a panel, so tests can see which callback ran,
// with what list, and what state the panel was in at that moment.
class CConfirmPanelTest : public CPanelsTest {
protected:
    // A callback target that records the list it was called with.
    struct CRecorder : public CComponent {
        int iCalls = 0;
        // Stays null until a call, and after a call without a list, so a test can tell an empty
        // list from an absent one.
        const CParamList* pLastParams = nullptr;
        bool bBlockWasActive = false;
        // Set only by tests that ask about the block layer. Without it bBlockWasActive keeps its
        // default and says nothing.
        CConfirmPanel* pPanel = nullptr;
        void onCall(const CParamList* aParam) {
            ++iCalls;
            pLastParams = aParam;
            // Has to be read during the callback, because the panel is gone by the time the tap
            // returns to the test.
            if (pPanel && pPanel->blockPanel()) bBlockWasActive = pPanel->blockPanel()->activeSelf();
        }
    };

    // The object is made on first use, and each call adds one more recorder to it. Destroying that
    // single object therefore ends all the recorders of a test at once.
    CRecorder* recorder() {
        if (!_oRecorderObject) _oRecorderObject = CGameObject::create("recorder");
        return _oRecorderObject->addComponent<CRecorder>();
    }
    static CConfirmPanel::ActionWithParam bound(CRecorder* pRecorder) {
        // The weak reference ties the callback to the recorder's life: once the recorder is
        // destroyed, the panel's call does nothing.
        return bindAction(pRecorder->weakSelf(), pRecorder, &CRecorder::onCall);
    }

    Ref<CGameObject> _oRecorderObject;
};

TEST_F(CConfirmPanelTest, BothTemplatesCarryEveryChildTheCodeLooksUp) {
    for (const char* szTemplate : {"prefab/ConfirmPanel", "prefab/ConfirmPanelLandscape"}) {
        SCOPED_TRACE(szTemplate);
        Ref<CGameObject> oPanel;
        CConfirmPanel* pPanel = open<CConfirmPanel>(szTemplate, &oPanel);
        ASSERT_NE(pPanel, nullptr);

        // Both templates give the object the same name, so a lookup or count by name does not
        // depend on the orientation.
        EXPECT_EQ(oPanel->name(), "ConfirmPanel");
        CGameObject* pGeneral = oPanel->findChild("general_panel");
        ASSERT_NE(pGeneral, nullptr);
        EXPECT_EQ(pPanel->generalPanel(), pGeneral);
        EXPECT_NE(pGeneral->findPath("Header/text/Text")->getComponent<CText>(), nullptr);
        EXPECT_NE(pGeneral->findPath("text_expl/Text")->getComponent<CText>(), nullptr);
        for (const char* szButton : {"but_negate", "but_confirm"}) {
            CGameObject* pButton = pGeneral->findChild(szButton);
            ASSERT_NE(pButton, nullptr) << szButton;
            EXPECT_NE(pButton->getComponent<CGfxButton>(), nullptr) << szButton;
            EXPECT_NE(pButton->getComponent<CHitArea>(), nullptr) << szButton;
        }
        ASSERT_NE(pPanel->blackScreen(), nullptr);
        EXPECT_NE(pPanel->blackScreen()->getComponent<CSpriteRenderer>(), nullptr);
        ASSERT_NE(pPanel->blockPanel(), nullptr);
        EXPECT_NE(pPanel->blockPanel()->getComponent<CHitArea>(), nullptr);
        EXPECT_FALSE(pPanel->blockPanel()->activeSelf()) << "the block layer starts off";

        const Vec3 vBox = pGeneral->localPosition();
        // The hidden place differs from the resting one in y alone, so the animations move the box
        // straight up and down.
        EXPECT_EQ(pPanel->hiddenPosition(), (Vec3{vBox.x, -2.0f, vBox.z}));
        // The box rests mid-screen at the local y the entry animation ends on.
        EXPECT_FLOAT_EQ(vBox.y, CConfirmPanel::SHOWN_Y);
        EXPECT_NEAR(pGeneral->worldPosition().y, 0.0f, 1e-4f);
        EXPECT_FALSE(pPanel->hasConfirmCallback());
        EXPECT_FALSE(pPanel->hasNegateCallback());
        // Removes this panel before the next template is opened, so the two never stand in the
        // scene together.
        CGameObject::destroy(oPanel);
        advanceFrames(1);
    }
}

TEST_F(CConfirmPanelTest, DefaultsToTheLeaveTheAppQuestionInTheCurrentLanguage) {
    CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanel");
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->title()->text(), "WARNING");
    EXPECT_EQ(pPanel->explText()->text(), "DO YOU REALLY WANT TO LEAVE THE APP?");
    EXPECT_EQ(pPanel->explText()->font(), settings::PRIMARY_FONT);
    EXPECT_EQ(pPanel->explText()->color(), *ctl_utils::HexToColor("292929FF"));
    EXPECT_EQ(pPanel->explText()->effectColor(), *ctl_utils::HexToColor("000000FF"));

    // Texts are read from the table when the panel is made and when the opener sets them.
    CLang::setLanguage("italian");
    EXPECT_EQ(pPanel->explText()->text(), "DO YOU REALLY WANT TO LEAVE THE APP?");
    pPanel->setExplText(CLang::TEXT_MSG_BACK_HOME);
    EXPECT_EQ(pPanel->explText()->text(), "RITORNARE ALLA HOME PAGE?");
    CConfirmPanel* pItalian = open<CConfirmPanel>("prefab/ConfirmPanel");
    ASSERT_NE(pItalian, nullptr);
    EXPECT_EQ(pItalian->title()->text(), "ATTENZIONE");
    EXPECT_EQ(pItalian->explText()->text(), "SEI SICURO DI VOLER USCIRE DALL'APP?");
}

TEST_F(CConfirmPanelTest, ConfirmCallsBackWithAnEmptyListAndCloses) {
    Ref<CGameObject> oPanel;
    CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanel", &oPanel);
    ASSERT_NE(pPanel, nullptr);
    CRecorder* pConfirm = recorder();
    CRecorder* pNegate = recorder();
    // Lets the recorder look at the block layer, so that the false checked below is an observation
    // and not just the default.
    pConfirm->pPanel = pPanel;
    pPanel->setConfirmBut(bound(pConfirm));
    pPanel->setNegateBut(bound(pNegate));
    advanceFrames(1);

    tapObject(pPanel->confirmButton());
    EXPECT_EQ(pConfirm->iCalls, 1);
    ASSERT_NE(pConfirm->pLastParams, nullptr) << "an empty list, not an absent one";
    EXPECT_TRUE(pConfirm->pLastParams->empty());
    EXPECT_FALSE(pConfirm->bBlockWasActive) << "confirming leaves the block layer off";
    EXPECT_EQ(pNegate->iCalls, 0);
    // The recorder only notes the call and destroys nothing, so it is the panel that closes
    // itself.
    EXPECT_FALSE(oPanel) << "removed at the end of the frame";
}

TEST_F(CConfirmPanelTest, NegateBlocksFurtherPressesBeforeCallingBack) {
    Ref<CGameObject> oPanel;
    CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanelLandscape", &oPanel);
    ASSERT_NE(pPanel, nullptr);
    CRecorder* pConfirm = recorder();
    CRecorder* pNegate = recorder();
    // Needed for the order check: the recorder reads the layer inside the callback, which is the
    // only moment that shows whether it went on first.
    pNegate->pPanel = pPanel;
    pPanel->setConfirmBut(bound(pConfirm));
    pPanel->setNegateBut(bound(pNegate));
    advanceFrames(1);

    tapObject(pPanel->negateButton());
    EXPECT_EQ(pNegate->iCalls, 1);
    ASSERT_NE(pNegate->pLastParams, nullptr);
    EXPECT_TRUE(pNegate->pLastParams->empty());
    EXPECT_TRUE(pNegate->bBlockWasActive) << "the block layer goes on before the callback";
    EXPECT_EQ(pConfirm->iCalls, 0);
    EXPECT_FALSE(oPanel);
}

TEST_F(CConfirmPanelTest, ClosesOnEitherButtonWithoutCallbacks) {
    for (const char* szButton : {"but_confirm", "but_negate"}) {
        SCOPED_TRACE(szButton);
        Ref<CGameObject> oPanel;
        CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanel", &oPanel);
        ASSERT_NE(pPanel, nullptr);
        // A minute of frames without a press, so a panel that closed by itself would be noticed
        // before the tap.
        advanceSeconds(60.0f);
        ASSERT_TRUE(oPanel) << "no time-out: it waits for an answer";
        tapObject(pPanel->generalPanel()->findChild(szButton));
        EXPECT_FALSE(oPanel);
    }
}

TEST_F(CConfirmPanelTest, CallbackWhoseOwnerIsGoneDoesNothingButThePanelCloses) {
    Ref<CGameObject> oPanel;
    CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanel", &oPanel);
    ASSERT_NE(pPanel, nullptr);
    CRecorder* pConfirm = recorder();
    pPanel->setConfirmBut(bound(pConfirm));
    // A later setting replaces the earlier one.
    CRecorder* pReplaced = recorder();
    // With the recorder object destroyed next, both recorders are gone and their counters cannot
    // be read. What remains to check is that the tap reaches no dead object and the panel still
    // closes.
    pPanel->setConfirmBut(bound(pReplaced));
    CGameObject::destroy(_oRecorderObject);
    advanceFrames(1);

    tapObject(pPanel->confirmButton());
    EXPECT_FALSE(oPanel);
}

TEST_F(CConfirmPanelTest, ACallbackMayDestroyThePanelItself) {
    Ref<CGameObject> oPanel;
    CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanel", &oPanel);
    ASSERT_NE(pPanel, nullptr);
    int iCalls = 0;
    // An action made with free has no owner whose end would silence it. The lambda captures locals
    // of the test, which outlive the panel here.
    pPanel->setConfirmBut(CConfirmPanel::ActionWithParam::free([&](const CParamList*) {
        ++iCalls;
        // The panel is destroyed from inside its own confirm handling, which then still closes it.
        // The second removal in the same frame must do no harm.
        CGameObject::destroy(oPanel);
    }));
    advanceFrames(1);
    tapObject(pPanel->confirmButton());
    EXPECT_EQ(iCalls, 1);
    EXPECT_FALSE(oPanel);
    // Runs on for two frames so that work left behind by the destroyed panel would come to light.
    advanceFrames(2);
}

TEST_F(CConfirmPanelTest, OneButtonModeCentresConfirmAndDropsNegate) {
    Ref<CGameObject> oPanel;
    CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanel", &oPanel);
    ASSERT_NE(pPanel, nullptr);
    CRecorder* pConfirm = recorder();
    pPanel->setConfirmBut(bound(pConfirm));
    const Vec3 vBefore = pPanel->confirmButton()->localPosition();
    // Taken while the button is still in use, because the test later taps this spot to see that
    // nothing answers there.
    const Vec3 vNegate = pPanel->negateButton()->worldPosition();
    pPanel->setOneButton();

    EXPECT_FALSE(pPanel->negateButton()->activeSelf());
    // Centring changes x alone; the button keeps its height and depth.
    EXPECT_EQ(pPanel->confirmButton()->localPosition(), (Vec3{0.0f, vBefore.y, vBefore.z}));
    advanceFrames(1);

    // Where the negate button was, nothing answers.
    tapAtWorld({vNegate.x, vNegate.y});
    EXPECT_TRUE(oPanel);
    tapObject(pPanel->confirmButton());
    EXPECT_EQ(pConfirm->iCalls, 1);
    EXPECT_FALSE(oPanel);
}

TEST_F(CConfirmPanelTest, TheBlockLayerTakesPressesMeantForTheButtons) {
    Ref<CGameObject> oPanel;
    CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanel", &oPanel);
    ASSERT_NE(pPanel, nullptr);
    CRecorder* pConfirm = recorder();
    pPanel->setConfirmBut(bound(pConfirm));
    // Switched on by hand, so the tap meets the layer instead of the button beneath. The panel
    // then neither calls back nor closes.
    pPanel->blockPanel()->setActive(true);
    advanceFrames(1);
    tapObject(pPanel->confirmButton());
    EXPECT_EQ(pConfirm->iCalls, 0);
    EXPECT_TRUE(oPanel);
}

TEST_F(CConfirmPanelTest, AnimatedEntryAndExit) {
    Ref<CGameObject> oPanel;
    CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanel", &oPanel);
    ASSERT_NE(pPanel, nullptr);
    auto alpha = [&] { return pPanel->blackScreen()->getComponent<CSpriteRenderer>()->color().a; };
    // Turned on first, so the check after startScene proves that the entry turns it off.
    pPanel->blockPanel()->setActive(true);

    auto boxY = [&] { return pPanel->generalPanel()->localPosition().y; };

    pPanel->startScene();
    EXPECT_FALSE(pPanel->blockPanel()->activeSelf());
    // The start values are in place before a frame has passed, so the box never shows at its
    // resting place ahead of its entry.
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_FLOAT_EQ(boxY(), -2.0f);
    // Half-way (within a frame): the fade eases out exponentially (0.7 x 0.969),
    // the box eases in quartically (-2 + 11.6 x 0.0625).
    advanceSeconds(0.25f);
    EXPECT_NEAR(alpha(), 0.678f, 0.02f);
    // Half-way the box is moving at about 11.6 units a second, so the tolerance of 0.25 allows for
    // roughly 0.02 s of frame rounding.
    EXPECT_NEAR(boxY(), -1.275f, 0.25f);
    // Brings the total to 0.55 s, just past the end of the 0.5 s entry.
    advanceSeconds(0.3f);
    EXPECT_NEAR(alpha(), 0.7f, 1e-3f);
    EXPECT_NEAR(boxY(), 9.6f, 1e-3f);

    pPanel->exitScene();
    // The layer goes on as soon as the exit begins, so the buttons cannot be pressed while the
    // panel is leaving.
    EXPECT_TRUE(pPanel->blockPanel()->activeSelf());
    // Half-way: the fade is nearly out, and the box backs up past its rest
    // before it drops (ease-in back).
    advanceSeconds(0.25f);
    // The panel has to exist here, since the alpha and the position below are read from it.
    ASSERT_TRUE(oPanel);
    // The way out uses the same curve from 0.7 down to 0, so 0.7 x (1 - 0.96875) is about 0.022.
    EXPECT_NEAR(alpha(), 0.022f, 0.02f);
    // Ease-in back stands at about -0.088 at half time. A negative share of a downward move lifts
    // the box, however long the drop is.
    EXPECT_GT(boxY(), 9.6f);
    advanceSeconds(0.3f);
    EXPECT_FALSE(oPanel) << "the exit ends by unloading the panel";
}

TEST_F(CConfirmPanelTest, FadeUpdateTintsTheBlackScreen) {
    CConfirmPanel* pPanel = open<CConfirmPanel>("prefab/ConfirmPanel");
    ASSERT_NE(pPanel, nullptr);
    // Calls the fade step directly with one value. It writes the whole colour, white with the
    // given alpha, so a tint set on the sprite before would not survive a fade.
    pPanel->_fadeUpdate(0.35f);
    EXPECT_EQ(pPanel->blackScreen()->getComponent<CSpriteRenderer>()->color(), (Color{1, 1, 1, 0.35f}));
}

}  // namespace
