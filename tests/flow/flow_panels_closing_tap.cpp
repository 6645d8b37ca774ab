// The tap after a question closed itself from its own button: the way home
// confirmed from a portrait or a landscape game, by the home button or the
// back key, then the home page's options button, tapped once.
#include "core/settings.h"
#include "layout/CInterface.h"
#include "support/PanelsTest.h"
#include "widgets/CAndroidGUIController.h"
#include "widgets/CConfirmPanel.h"

#include <gtest/gtest.h>

namespace {

class FlowPanelsClosingTap : public CPanelsFlowTest {
protected:
    // Press and release before the same frame, as a quick touch-pad tap.
    void quickTap(const CGameObject* pObject) {
        ASSERT_NE(pObject, nullptr);
        const Vec3 v = pObject->worldPosition();
        const Vec2 vPixel = CCamera::worldToScreen({v.x, v.y});
        CHeadlessInput::simulatePress(vPixel.x, vPixel.y);
        CHeadlessInput::simulateRelease();
        advanceFrames(1);
    }
};

TEST_F(FlowPanelsClosingTap, TheFirstTapOnTheHomePageAfterConfirmingTheWayHomeOpensTheOptions) {
    for (const char* szOrientation : {"portrait", "landscape"}) {
        for (const bool bBackKey : {false, true}) {
            SCOPED_TRACE(std::string(szOrientation) + (bBackKey ? ", back key" : ", home button"));
            TearDown();
            SetUp();
            startAtHome();
            playGame("star-catcher", szOrientation);
            if (bBackKey)
                back();
            else
                tapObject(overlayChild("Home"));
            CConfirmPanel* pQuestion = CAndroidGUIController::s_oAndroidGUIController->confirmPanel();
            ASSERT_NE(pQuestion, nullptr);
            quickTap(pQuestion->confirmButton());
            page(R"({"action":"init_homepage"})");
            advanceSeconds(1.0f);  // the options button slides in
            ASSERT_EQ(mainState(), settings::STATE_MENU);

            quickTap(overlayChild("Menu"));
            EXPECT_EQ(countRoots("MenuConfigPanel"), 1);
            // The back key closes it: it does not ask to leave the app.
            back();
            EXPECT_EQ(countRoots("MenuConfigPanel"), 0);
            EXPECT_EQ(countRoots("ConfirmPanel"), 0);
        }
    }
}

}  // namespace
