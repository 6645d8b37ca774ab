// One native frame of the shell against the 16.67 ms budget of 60 frames per
// second: a game playing, its overlay up and the options panel open, on a
// 1080 x 1920 screen. The frame is what the simulator's frame clock runs each
// tick (CScene::tick: queued calls, component ticks, tweens, hit testing, the
// drawing pass that builds the frame's draw list), on the headless platform so
// that nothing else shares the core. Beside it, with a display (make bench
// runs under Xvfb): the simulator's drawing of that draw list as its window
// shows the 1080 x 1920 screen (scaled to fit the display's monitor), the
// render nodes built (CSceneCanvas, its caches warm as in the simulator,
// where a frame redraws the same sprites) and drawn into a texture by each of
// GTK's renderers, the one the simulator uses against the 4 ms target.
#include "BenchReport.h"
#include "BenchShell.h"

#include "layout/CInterface.h"
#include "platform/headless/HeadlessInput.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Scene.h"

#ifdef ZUNA_BENCH_RASTER
#include "platform/desktop/DeviceWindow.h"
#include "platform/desktop/SceneCanvas.h"

#include <gtk/gtk.h>
// After GTK: the GL renderer's header is not part of <gsk/gsk.h> in GTK 4.8.
#include <gsk/gl/gskglrenderer.h>
#endif

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1080;
constexpr int HEIGHT = 1920;
constexpr double BUDGET_NS = 1e9 / 60.0;
constexpr double TARGET = 0.05;
constexpr double DRAW_TARGET = 0.25;

struct CFrameFixture {
    CBenchShell oShell;
    std::string szError;
    std::size_t iItems = 0;

    CFrameFixture() {
        oShell.platform().device().setScreenSize(WIDTH, HEIGHT);
        oShell.platform().webView().setAutoLoaded(true);
        oShell.start();
        oShell.toHomePage();
        oShell.page(R"({"action":"game_selected","game":"tower-stack"})");
        oShell.page(R"({"action":"game_init","params":{"orientation":"portrait","gamename":"Tower Stack"}})");
        oShell.page(R"({"action":"game_ready"})");
        oShell.frames(60);  // the overlay's buttons slide in
        CInterface* pInterface = CInterface::s_oInterface.get();
        CGameObject* pMenu = pInterface ? pInterface->gameObject()->findChild("Menu") : nullptr;
        if (!pMenu) {
            szError = "no overlay options button";
            return;
        }
        const Vec3 v = pMenu->worldPosition();
        CHeadlessInput::simulateTapAtWorld({v.x, v.y});
        oShell.frames(90);  // the panel's opening tweens end
        if (!CGameObject::find("GameConfigPanel")) szError = "the game's options panel did not open";
        // The pointer rests over the panel: every frame hit-tests it.
        CHeadlessInput::simulateMove(WIDTH / 2.0f, HEIGHT / 2.0f);
        oShell.frames(1);
        iItems = CRenderer::lastFrame().aItems.size();
        oShell.clearRecords();
    }
};
std::unique_ptr<CFrameFixture> s_pFixture;

CFrameFixture& fixture() {
    if (!s_pFixture) s_pFixture = std::make_unique<CFrameFixture>();
    return *s_pFixture;
}

void shellFrame(benchmark::State& oState) {
    CFrameFixture& oFixture = fixture();
    if (!oFixture.szError.empty()) {
        oState.SkipWithError(oFixture.szError.c_str());
        return;
    }
    int iFrames = 0;
    for (auto _ : oState) {
        CScene::tick(1.0f / 60.0f);
        // The fakes' records of a long run are emptied now and then, untimed.
        if (++iFrames % 256 == 0) {
            oState.PauseTiming();
            oFixture.oShell.clearRecords();
            oState.ResumeTiming();
        }
    }
    oState.counters["draw_items"] = static_cast<double>(oFixture.iItems);
}

#ifdef ZUNA_BENCH_RASTER
// The renderer the simulator draws its window with (app/main.cpp), and the other.
constexpr const char* WINDOW_RENDERER = "cairo";

void drawFrame(benchmark::State& oState, const char* szRenderer) {
    CFrameFixture& oFixture = fixture();
    if (!oFixture.szError.empty()) {
        oState.SkipWithError(oFixture.szError.c_str());
        return;
    }
    const bool bGl = std::string(szRenderer) == "gl";
    GskRenderer* pRenderer = bGl ? gsk_gl_renderer_new() : gsk_cairo_renderer_new();
    GError* pError = nullptr;
    if (!gsk_renderer_realize(pRenderer, nullptr, &pError)) {
        const std::string szError = std::string("no ") + szRenderer + " renderer: " + (pError ? pError->message : "?");
        g_clear_error(&pError);
        g_object_unref(pRenderer);
        oState.SkipWithError(szError.c_str());
        return;
    }
    const double fScale = CDeviceWindow::scaleToFit(gdk_display_get_default(), WIDTH, HEIGHT);
    graphene_rect_t oViewport;
    graphene_rect_init(&oViewport, 0, 0, static_cast<float>(WIDTH * fScale), static_cast<float>(HEIGHT * fScale));
    const int iPixelsW = static_cast<int>(std::ceil(WIDTH * fScale)),
              iPixelsH = static_cast<int>(std::ceil(HEIGHT * fScale));
    std::vector<unsigned char> aPixels(static_cast<std::size_t>(iPixelsW) * iPixelsH * 4);
    CSceneCanvas oCanvas;
    const CDrawList& oList = CRenderer::lastFrame();
    for (auto _ : oState) {
        GtkSnapshot* pSnapshot = gtk_snapshot_new();
        oCanvas.snapshot(pSnapshot, oList, WIDTH, HEIGHT, fScale, 1.0,
                         bGl ? CSceneCanvas::ENodes::Textures : CSceneCanvas::ENodes::Cairo);
        GskRenderNode* pNode = gtk_snapshot_free_to_node(pSnapshot);
        GdkTexture* pTexture = gsk_renderer_render_texture(pRenderer, pNode, &oViewport);
        // The GL renderer's work is done once its pixels are read (as a
        // window's are shown); the cairo renderer's texture holds them already.
        if (bGl) gdk_texture_download(pTexture, aPixels.data(), static_cast<gsize>(iPixelsW) * 4);
        g_object_unref(pTexture);
        gsk_render_node_unref(pNode);
    }
    oState.counters["scale"] = fScale;
    gsk_renderer_unrealize(pRenderer);
    g_object_unref(pRenderer);
}
#endif

void printFigures(const CBenchTimes& oTimes) {
    printFigureHeading(
        "figure 4: one native frame, game overlay and options panel up, 1080 x 1920, vs the 16.67 ms "
        "budget of 60 fps (target <= 5 %)");
    if (auto fNs = oTimes.ns("frame/shell")) {
        const double fShare = *fNs / BUDGET_NS;
        char aShare[32];
        std::snprintf(aShare, sizeof aShare, "%.2f %%", fShare * 100.0);
        printFigure({"4", "shell frame (tick, tweens, hit tests, draw list)", formatNs(*fNs), "16.67 ms", aShare,
                     "<= 5 %", fShare <= TARGET ? "meets" : "MISSES"});
    }
#ifdef ZUNA_BENCH_RASTER
    for (const char* szRenderer : {"cairo", "gl"}) {
        auto fNs = oTimes.ns(std::string("frame/draw-") + szRenderer);
        if (!fNs) continue;
        const double fShare = *fNs / BUDGET_NS;
        char aShare[32];
        std::snprintf(aShare, sizeof aShare, "%.1f %%", fShare * 100.0);
        const bool bWindow = std::string(szRenderer) == WINDOW_RENDERER;
        printFigure({bWindow ? "4r" : "4r-other",
                     std::string("simulator drawing of that frame at window size, GTK ") + szRenderer + " renderer" +
                         (bWindow ? " (the window's)" : ""),
                     formatNs(*fNs), "16.67 ms", aShare, bWindow ? "<= 25 %" : "-",
                     bWindow ? (fShare <= DRAW_TARGET ? "meets" : "MISSES") : "-"});
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("frame/shell", shellFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
#ifdef ZUNA_BENCH_RASTER
    if (gtk_init_check()) {
        for (const char* szRenderer : {"cairo", "gl"})
            benchmark::RegisterBenchmark((std::string("frame/draw-") + szRenderer).c_str(), drawFrame, szRenderer)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
    } else {
        std::printf("bench_frame: no display; the simulator's drawing (4r) needs one (make bench runs Xvfb)\n");
    }
#endif
    CBenchTimes oTimes;
    if (!oTimes.run(argc, argv)) return 1;
    s_pFixture.reset();
    printFigures(oTimes);
    return 0;
}
