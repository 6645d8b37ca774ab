// The overlay through a whole visit, driven only by the page and the pointer:
// splash, home layout, a portrait game with its buttons, a landscape game,
// and the way back home.
#include "support/ShellHarness.h"

#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "layout/CPreloader.h"
#include "layout/screen_manager.h"
#include "platform/headless/HeadlessAdsSdk.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"

#include <string>

namespace {

// Page messages, taps and simulated seconds drive the shell, and the tests compare where the
// overlay's parts come to rest. Each change of state starts slides, so a check of a resting place
// follows settle(), while states and scripts are read at once. In portrait the bar runs along x at
// a fixed y of 8.6 for the buttons; in landscape it runs along y at x -8.6. The web view margins
// have to follow the same turn.
constexpr float Z = -0.01f;

class CLayoutFlowTest : public CShellHarness {
protected:
    // Dereferences the singleton without a check, so it may only be called once startShell() has
    // created the interface.
    CInterface& ui() const { return *CInterface::s_oInterface.get(); }
    // Null before the shell has a main controller and also when no loading is under way, so the
    // tests read a null here as the end of loading.
    CPreloader* preloader() const { return mainCtl() ? mainCtl()->preloader() : nullptr; }
    void settle() { advanceSeconds(1.0f); }

    // From the first start to the home page: the splash runs out.
    void startAtHome() {
        // The 5.2 seconds outlast the splash; the page reports in only afterwards, and settle()
        // lets the header and options button reach their places.
        startShell();
        advanceSeconds(5.2f);
        page(R"({"action":"init_homepage"})");
        settle();
    }
    // Leaves the shell in the loading state at 57 percent; the caller sends game_ready to finish.
    // Both arguments are spliced into the JSON unescaped, so they must hold no quotes or
    // backslashes.
    void loadGame(const std::string& szGame, const std::string& szOrientation) {
        page(R"({"action":"game_selected","game":")" + szGame + R"("})");
        page(R"({"action":"game_init","params":{"orientation":")" + szOrientation + R"(","gamename":")" + szGame +
             R"("}})");
        page(R"({"action":"update_preloader","progress":"57"})");
    }
    static void expectAt(const CGameObject* pObject, Vec3 v, const char* szWhat) {
        // A fatal assertion in a helper leaves only the helper, so after a null object the calling
        // test still runs on. Only x and y are compared, to within 0.001; the z in the expected
        // vector is never looked at.
        ASSERT_NE(pObject, nullptr) << szWhat;
        EXPECT_NEAR(pObject->localPosition().x, v.x, 1e-3f) << szWhat;
        EXPECT_NEAR(pObject->localPosition().y, v.y, 1e-3f) << szWhat;
    }
    Vec3 posOf(const char* szButton) const { return ui().dynamicButton(szButton)->localPosition(); }
};

TEST_F(CLayoutFlowTest, PortraitGameFromSplashToButtonsAndBackHome) {
    startShell();
    ASSERT_TRUE(CInterface::s_oInterface);
    advanceSeconds(5.2f);
    EXPECT_TRUE(logContains("ENDSPLASHSCREEN"));
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    settle();
    expectAt(ui().header(), {-1.77f, 8.45f, Z}, "header in the bar");
    expectAt(ui().configButton(), {4.4f, 8.6f, Z}, "options at the right end");

    loadGame("star-catcher", "portrait");
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    ASSERT_NE(preloader(), nullptr);
    EXPECT_EQ(preloader()->progressText()->text(), "57%");
    // The text carries the percentage itself, but the fill picture has its own numbering: 57
    // percent shows frame 28.
    EXPECT_EQ(preloader()->fill()->sprite()->szPath, "sprites/preloader/preloader_fill/preloader_fill_28");
    settle();
    expectAt(ui().loadingBar(), {-1.77f, 8.45f, Z}, "loading bar in");
    expectAt(ui().header(), {-1.77f, 12.0f, Z}, "header out");
    expectAt(ui().configButton(), {8.6f, 8.6f, Z}, "options out");

    page(R"({"action":"game_ready"})");
    EXPECT_EQ(mainState(), settings::STATE_GAME);
    EXPECT_EQ(preloader(), nullptr);
    page(R"({"action":"show_pause_but"})");
    settle();
    expectAt(ui().loadingBar(), {-1.77f, 11.2f, Z}, "loading bar out");
    expectAt(ui().homeButton(), {-4.4f, 8.6f, Z}, "home at the left end");
    // Options gives up the right end to the game's buttons and sits 1.77 to the right of home:
    // -4.4 + 1.77 = -2.63.
    expectAt(ui().configButton(), {-2.63f, 8.6f, Z}, "options beside it");
    expectAt(ui().dynamicButton(CInterface::BUT_PAUSE), {4.4f, 8.6f, Z}, "pause alone");

    page(R"({"action":"show_exit_but"})");
    page(R"({"action":"show_help_but"})");
    page(R"({"action":"show_pause_but"})");  // already shown: nothing moves
    settle();
    // Places follow a fixed order of buttons, not the order of the messages: pause was shown first
    // yet ends up third. Neighbours are 1.45 apart, so the three stand at 4.4, 2.95 and 1.5.
    expectAt(ui().dynamicButton(CInterface::BUT_EXIT), {4.4f, 8.6f, Z}, "exit takes the first place");
    expectAt(ui().dynamicButton(CInterface::BUT_HELP), {2.95f, 8.6f, Z}, "help second");
    expectAt(ui().dynamicButton(CInterface::BUT_PAUSE), {1.5f, 8.6f, Z}, "pause third");

    // The mark limits the comparison below to scripts run by the tap, so an extra script would
    // fail the test as surely as a missing one.
    const std::size_t iMark = scriptMark();
    const Vec3 vPause = posOf(CInterface::BUT_PAUSE);
    tapAtWorld({vPause.x, vPause.y});
    EXPECT_EQ(scriptsSince(iMark), std::vector<std::string>{"unityToGameOnClickPause()"});
    EXPECT_GE(audio().playCount("press_button"), 1);

    page(R"({"action":"hide_help_but"})");
    settle();
    expectAt(ui().dynamicButton(CInterface::BUT_HELP), {7.0f, 8.6f, Z}, "help parked");
    expectAt(ui().dynamicButton(CInterface::BUT_PAUSE), {2.95f, 8.6f, Z}, "pause closes the gap");

    // The header goes home without a question.
    tapAtWorld({ui().header()->localPosition().x, ui().header()->localPosition().y});
    EXPECT_EQ(mainState(), settings::STATE_LOADING);
    ASSERT_NE(preloader(), nullptr);
    EXPECT_EQ(preloader()->progressText()->text(), "BACK TO HOME...");
    // The count drops to zero as soon as the way home starts, before the buttons have had time to
    // slide out; their parked places are checked after the page reports in.
    EXPECT_EQ(ui().getNumDynBut(), 0);
    page(R"({"action":"init_homepage"})");
    settle();
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    EXPECT_EQ(preloader(), nullptr);
    expectAt(ui().header(), {-1.77f, 8.45f, Z}, "header back");
    expectAt(ui().configButton(), {4.4f, 8.6f, Z}, "options back at the right end");
    for (const char* szName : CInterface::DYNAMIC_BUTTONS)
        expectAt(ui().dynamicButton(szName), {7.0f, 8.6f, Z}, szName);
}

TEST_F(CLayoutFlowTest, LandscapeGameTurnsTheBarDownTheLeftEdge) {
    startAtHome();
    loadGame("comet-run", "landscape");
    page(R"({"action":"game_ready"})");
    // The request is recorded at once, but the portrait flag follows only when a frame runs, hence
    // the single frame before it is read.
    ASSERT_EQ(device().orientationRequests().back(), 3);
    advanceFrames(1);  // the watch sees the turn and lays out again
    ASSERT_FALSE(CMain::s_bOrientationPortrait);
    page(R"({"action":"show_restart_but"})");
    settle();
    expectAt(ui().homeButton(), {-8.6f, -3.44f, Z}, "home above the banner");
    // The 1.77 spacing from portrait is kept, now along y: -3.44 + 1.77 = -1.67.
    expectAt(ui().configButton(), {-8.6f, -1.67f, Z}, "options above home");
    expectAt(ui().dynamicButton(CInterface::BUT_RESTART), {-8.6f, 4.4f, Z}, "restart at the top of the bar");
    expectAt(ui().dynamicButton(CInterface::BUT_EXIT), {-8.6f, 8.6f, Z}, "exit parked above the bar");
    auto* pWebView = &webView();
    // The margins are tested for presence before the two reads below dereference them. The 200
    // that portrait reserves at the top is reserved on the left here.
    ASSERT_TRUE(pWebView->margins());
    EXPECT_EQ(pWebView->margins()->iLeft, 200);
    EXPECT_EQ(pWebView->margins()->iBottom, 96);

    // Home from landscape: the screen turns back and the options button crosses the bar.
    ui().onHome(nullptr);
    // Calling onHome directly skips the question, so the request for orientation 1, portrait, is
    // already the last one recorded.
    EXPECT_EQ(device().orientationRequests().back(), 1);
    advanceFrames(1);
    ASSERT_TRUE(CMain::s_bOrientationPortrait);
    // Laid out again while loading: the home button is hidden at its home-page
    // place at once; header and options wait for the home page.
    settle();
    EXPECT_FALSE(ui().homeButton()->getComponent<CSpriteRenderer>()->visible());
    expectAt(ui().homeButton(), {-4.4f, 8.6f, Z}, "home hidden at the left end");
    expectAt(ui().header(), {-1.77f, 12.0f, Z}, "header still out");
    page(R"({"action":"init_homepage"})");
    settle();
    expectAt(ui().configButton(), {4.4f, 8.6f, Z}, "options at the right end again");
    EXPECT_EQ(webView().margins()->iTop, 200);
}

TEST_F(CLayoutFlowTest, ABannerArrivingWhileAGameLoadsLeavesTheLoadingBarAlone) {
    startAtHome();
    // The banner must have been requested but not yet loaded, or the test could not choose the
    // moment at which it arrives.
    ASSERT_NE(platform().ads().lastBanner(), nullptr) << "the first banner request is out";
    loadGame("star-catcher", "portrait");
    settle();
    ASSERT_EQ(mainState(), settings::STATE_LOADING);

    // The banner loads now: the ads manager shows it and runs the layout pass.
    platform().ads().lastBanner()->simulateLoaded();
    settle();
    // Without this proof the position checks below would also pass if no layout had happened at
    // all, since nothing is expected to move.
    ASSERT_TRUE(logContains("DPI-PORTRAIT-HANDMADE:")) << "the layout pass ran";
    expectAt(ui().loadingBar(), {-1.77f, 8.45f, Z}, "loading bar still in");
    expectAt(ui().header(), {-1.77f, 12.0f, Z}, "header stays out, off the loading bar");
    expectAt(ui().configButton(), {8.6f, 8.6f, Z}, "options stay out");

    // The game comes up as usual.
    page(R"({"action":"game_ready"})");
    settle();
    expectAt(ui().homeButton(), {-4.4f, 8.6f, Z}, "home at the left end");
    expectAt(ui().configButton(), {-2.63f, 8.6f, Z}, "options beside it");
}

TEST_F(CLayoutFlowTest, TallPhoneKeepsTheBarInsideTheVisibleEdges) {
    // The size is set before the shell starts, so that the first layout already works with the
    // tall screen.
    device().setScreenSize(1080, 2340);
    startAtHome();
    // The offset is how far each side of the bar moves inwards. With 0.969 the right end goes from
    // 4.4 to 3.431 and the left end from -4.4 to -3.431.
    const float X = screen_manager::s_iOffsetX;
    ASSERT_NEAR(X, 0.969f, 1e-3f);
    EXPECT_EQ(webView().margins()->iTop, 243);
    expectAt(ui().configButton(), {4.4f - X, 8.6f, Z}, "options inside the right edge");
    loadGame("tower-stack", "portrait");
    page(R"({"action":"game_ready"})");
    page(R"({"action":"show_pause_but"})");
    settle();
    expectAt(ui().homeButton(), {X - 4.4f, 8.6f, Z}, "home inside the left edge");
    expectAt(ui().configButton(), {X - 2.63f, 8.6f, Z}, "options beside it");
    expectAt(ui().dynamicButton(CInterface::BUT_PAUSE), {4.4f - X, 8.6f, Z}, "pause inside the right edge");
}

}  // namespace
