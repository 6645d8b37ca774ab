// Fixture of the overlay, splash and preloader tests: the whole shell on the
// headless platform, built as the app builds it, with a few readers.
#pragma once

#include "core/CLang.h"
#include "core/CMain.h"
#include "core/CShell.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "layout/screen_manager.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/tween/Tween.h"
#include "tests/support/HeadlessTest.h"

#include <cmath>
#include <string>

class OverlayTest : public CHeadlessTest {
protected:
    // Builds the screen on a w x h screen and runs the first frame. Without
    // bSplash the first start is over already, so no splash runs.
    void startShell(int w = 1080, int h = 1920, float fDpi = 480.0f, bool bSplash = false) {
        device().setScreenSize(w, h);
        device().setDpi(fDpi);
        if (!bSplash) {
            // As after the first start of the process: texts filled, splash done.
            CLang::setLanguage("english");
            CMain::s_bFirstTimePlay = false;
        }
        CShell::start();
        advanceFrames(1);
        ASSERT_TRUE(CInterface::s_oInterface) << logText();
        ASSERT_TRUE(CMain::s_oMain) << logText();
    }

    CInterface& ui() const { return *CInterface::s_oInterface.get(); }
    CMain& mainCtl() const { return *CMain::s_oMain.get(); }

    // A game has started: state game, overlay laid out for the current screen.
    void enterGame() {
        mainCtl().changeState(settings::STATE_GAME);
        screen_manager::sizeHandler();
        settle();
    }
    // Lets every 0.65 s slide (and its 0.3 s delay) finish.
    void settle() { advanceSeconds(1.0f); }

    // The device turns; the controller's watch runs the layout pass on the next tick.
    void turnTo(int iOrientation) {
        device().turnTo(iOrientation);
        advanceFrames(1);
    }

    Vec3 posOf(const std::string& szButton) const { return ui().dynamicButton(szButton)->localPosition(); }
    static bool isSpriteVisible(CGameObject* pObject) {
        auto* pRenderer = pObject ? pObject->getComponent<CSpriteRenderer>() : nullptr;
        return pRenderer && pRenderer->visible();
    }
    static void expectNear(Vec3 v, Vec3 vExpected, float fTolerance = 1e-3f) {
        EXPECT_NEAR(v.x, vExpected.x, fTolerance);
        EXPECT_NEAR(v.y, vExpected.y, fTolerance);
        EXPECT_NEAR(v.z, vExpected.z, fTolerance);
    }
};
