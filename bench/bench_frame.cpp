// One native frame of the shell against the 16.67 ms budget of 60 frames per
// second: a game playing, its overlay up and the options panel open, on a
// 1080 x 1920 screen. The frame is what the simulator's frame clock runs each
// tick (CScene::tick: queued calls, component ticks, tweens, hit testing, the
// drawing pass that builds the frame's draw list), on the headless platform so
// that nothing else shares the core. Beside it, reported only: the
// simulator's own rasterising of that draw list (CSceneCanvas, cairo, as
// GTK's cairo renderer draws the scene area) into a 1080 x 1920 image.
#include "BenchReport.h"
#include "BenchShell.h"

#include "layout/CInterface.h"
#include "platform/headless/HeadlessInput.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Scene.h"

#ifdef ZUNA_BENCH_RASTER
#include "platform/desktop/SceneCanvas.h"

#include <cairo.h>
#endif

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int WIDTH = 1080;
constexpr int HEIGHT = 1920;
constexpr double BUDGET_NS = 1e9 / 60.0;
constexpr double TARGET = 0.05;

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
void rasterFrame(benchmark::State& oState) {
    CFrameFixture& oFixture = fixture();
    if (!oFixture.szError.empty()) {
        oState.SkipWithError(oFixture.szError.c_str());
        return;
    }
    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT);
    CSceneCanvas oCanvas;
    const CDrawList& oList = CRenderer::lastFrame();
    for (auto _ : oState) {
        cairo_t* cr = cairo_create(pSurface);
        oCanvas.draw(cr, oList, WIDTH, HEIGHT);
        cairo_destroy(cr);
        cairo_surface_flush(pSurface);
    }
    cairo_surface_destroy(pSurface);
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
    if (auto fNs = oTimes.ns("frame/raster")) {
        char aShare[32];
        std::snprintf(aShare, sizeof aShare, "%.1f %%", *fNs / BUDGET_NS * 100.0);
        printFigure(
            {"4r", "simulator rasterising of that frame (cairo)", formatNs(*fNs), "16.67 ms", aShare, "-", "-"});
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("frame/shell", shellFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
#ifdef ZUNA_BENCH_RASTER
    benchmark::RegisterBenchmark("frame/raster", rasterFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif
    CBenchTimes oTimes;
    if (!oTimes.run(argc, argv)) return 1;
    s_pFixture.reset();
    printFigures(oTimes);
    return 0;
}
