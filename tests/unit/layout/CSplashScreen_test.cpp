// The splash's timeline on the virtual clock, and its hand-over to the home page.
#include "layout/CSplashScreen.h"

#include "OverlayFixture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace {

// Drives the splash through the whole shell on a virtual clock and checks what each stage leaves
// behind. The tests start the shell with the splash enabled, step time in seconds or frames, then
// read the opacity, the controller state, the web view and the log. The ENDSPLASHSCREEN log line
// marks the hand-over. CMain::s_bFirstTimePlay is static and decides whether a splash does
// anything, so tests that depend on it assert it first.
class CSplashScreenTest : public OverlayTest {
protected:
    static CGameObject* splash() {
        // Skips destroyed roots but not inactive ones, so a splash that was merely hidden at the
        // end is still found.
        for (const auto& p : CScene::roots())
            if (p->name() == "splashscreen" && !p->isDestroyed()) return p.get();
        return nullptr;
    }
    // Needs a live splash with a "background" child; neither is checked here, so assert splash()
    // before reading the opacity.
    static float backgroundAlpha() {
        return splash()->findChild("background")->getComponent<CSpriteRenderer>()->color().a;
    }
};

TEST_F(CSplashScreenTest, HoldsThreeSecondsFadesForTwoThenHandsOverToTheHomePage) {
    startShell(1080, 1920, 480, true);
    ASSERT_NE(splash(), nullptr) << logText();
    EXPECT_NE(splash()->getComponent<CSplashScreen>(), nullptr);
    EXPECT_EQ(mainCtl().getState(), settings::STATE_SPLASH);

    advanceSeconds(1.0f);
    EXPECT_NEAR(ui().header()->localPosition().y, 12.0f, 1e-3f) << "the home layout leaves when the splash starts";
    EXPECT_NEAR(ui().configButton()->localPosition().x, 8.6f, 1e-3f) << "options out to the right";
    EXPECT_FALSE(isSpriteVisible(ui().homeButton()));
    EXPECT_NEAR(ui().loadingBar()->localPosition().y, 11.2f, 1e-3f) << "the loading bar stays out";
    for (const char* szName : CInterface::DYNAMIC_BUTTONS) expectNear(posOf(szName), {7.0f, 8.6f, -0.01f});
    EXPECT_FLOAT_EQ(backgroundAlpha(), 1.0f);

    advanceFrames(120);  // about 3.0 s: the fade-out starts now
    EXPECT_GT(backgroundAlpha(), 0.97f);
    advanceFrames(60);  // about 4.0 s: half way, on a straight line
    EXPECT_NEAR(backgroundAlpha(), 0.5f, 0.03f);
    EXPECT_FALSE(logContains("ENDSPLASHSCREEN"));
    EXPECT_EQ(mainCtl().getState(), settings::STATE_SPLASH);
    EXPECT_FALSE(webView().isVisible());

    // 56 frames are 0.93 s, so about 0.07 s of the two-second fade is left and the opacity is near
    // 0.03: low, but not yet zero.
    advanceFrames(56);  // about 4.93 s
    EXPECT_FALSE(logContains("ENDSPLASHSCREEN"));
    EXPECT_GT(backgroundAlpha(), 0.0f);

    advanceFrames(6);  // past 5 s
    EXPECT_TRUE(logContains("ENDSPLASHSCREEN")) << logText();
    EXPECT_FALSE(splash()->activeSelf()) << "hidden, not destroyed";
    EXPECT_FALSE(CMain::s_bFirstTimePlay);
    EXPECT_EQ(mainCtl().getState(), settings::STATE_MENU);
    EXPECT_TRUE(webView().isVisible());

    settle();
    expectNear(ui().header()->localPosition(), ui().headerPos());
    expectNear(ui().configButton()->localPosition(), {4.4f, 8.6f, -0.01f});
}

TEST_F(CSplashScreenTest, FadesInFromTheOpacityItsArtStartsWith) {
    startShell(1080, 1920, 480, true);
    ASSERT_TRUE(CMain::s_bFirstTimePlay);
    // Art that starts transparent, under a root without a sprite of its own.
    Ref<CGameObject> oSplash = CGameObject::create("transparent splash");
    // The only sprite sits on a child, so the fade has to reach renderers below the root.
    Ref<CGameObject> oArt = CGameObject::create("art", oSplash.get());
    auto* pArt = oArt->addComponent<CSpriteRenderer>();
    pArt->setColor({1, 1, 1, 0});
    oSplash->addComponent<CSplashScreen>();
    advanceFrames(1);
    const float fEarly = pArt->color().a;
    // Stops just short of three seconds, because the fade-out would lower the opacity again after
    // that.
    advanceSeconds(2.9f);
    EXPECT_LT(fEarly, 0.5f) << "it fades in rather than jumping to opaque";
    EXPECT_GT(pArt->color().a, 0.97f);
}

TEST_F(CSplashScreenTest, ASecondSplashInTheSameProcessDoesNothing) {
    startShell(1080, 1920, 480, true);
    advanceSeconds(5.5f);
    settle();
    ASSERT_FALSE(CMain::s_bFirstTimePlay);
    // Leaves the menu state first, so that a second hand-over would show as a change back to it.
    mainCtl().changeState(settings::STATE_GAME);
    // The first splash has already logged its line, so only a count can reveal another one.
    const std::size_t iEnds = std::count(logLines().begin(), logLines().end(), std::string("ENDSPLASHSCREEN"));
    const Vec3 vHeader = ui().header()->localPosition();

    Ref<CGameObject> oSecond = CResources::instantiate("prefab/splashscreen");
    ASSERT_TRUE(oSecond);
    advanceFrames(1);
    // Zero is meaningful only because settle() let the slides of the first hand-over finish.
    EXPECT_EQ(CTween::runningCount(), 0) << "no fade and no home layout change";
    advanceSeconds(6.0f);
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), std::string("ENDSPLASHSCREEN")), iEnds);
    EXPECT_EQ(mainCtl().getState(), settings::STATE_GAME);
    EXPECT_TRUE(oSecond->activeSelf());
    expectNear(ui().header()->localPosition(), vHeader, 0.0f);
}

TEST_F(CSplashScreenTest, WithoutANetworkNoSplashStarts) {
    // Must come before the shell starts, since the splash would be created during that start.
    device().setNetworkReachable(false);
    startShell(1080, 1920, 480, true);
    EXPECT_EQ(splash(), nullptr);
    advanceSeconds(6.0f);
    EXPECT_EQ(mainCtl().getState(), settings::STATE_SPLASH);
    EXPECT_FALSE(logContains("ENDSPLASHSCREEN"));
}

}  // namespace
