/*
 * Drives the shell for the benchmarks and gives them scratch folders on disk. A shell object
 * clears the process-wide state, then installs its platform; callers move it on by advancing the
 * clock and delivering messages. The benchmarks pick the store file before start().
 */
#include "BenchShell.h"

#include "core/CShell.h"
#include "platform/Statics.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <system_error>

void CBenchShell::resetProcessState() {
    // The scene first: its components' onDestroy may read the slots the resets clear.
    CScene::reset();
    CTween::reset();
    CStaticResets::runAll();
    CResources::reset();
    CResources::setRoot(ZUNA_ASSETS_DIR);
}

CBenchShell::CBenchShell() {
    resetProcessState();
    _pPlatform = std::make_unique<CHeadlessPlatform>();
    _pPlatform->install();
}

CBenchShell::~CBenchShell() {
    // The platform is released last, so it still exists while the scene is torn down.
    resetProcessState();
    _pPlatform.reset();
}

bool CBenchShell::useStoreFile(const std::string& szPath) { return _pPlatform->openStore(szPath); }

void CBenchShell::start() {
    CShell::start();
    frames(1);
}

void CBenchShell::frames(int iFrames) { CHeadlessClock::advanceFrames(iFrames); }

void CBenchShell::toHomePage() {
    // The splash lasts a few seconds; then the page's first message.
    CHeadlessClock::advanceSeconds(6.0f);
    page(R"({"action":"init_homepage"})");
    frames(60);
}

void CBenchShell::page(const std::string& szMessage) { _pPlatform->webView().deliverPageMessageNow(szMessage); }

void CBenchShell::clearRecords() {
    _pPlatform->log().clear();
    _pPlatform->webView().clearRecords();
    _pPlatform->application().clearRecords();
}

CBenchFolder::CBenchFolder(const std::string& szName) {
    const char* szRoot = std::getenv("ZUNA_BENCH_DIR");
    // An empty variable counts as unset.
    std::filesystem::path oBase =
        szRoot && *szRoot ? std::filesystem::path(szRoot) : std::filesystem::temp_directory_path();
    // The process id keeps concurrent runs apart: "zuna-bench-store" in process 4321 becomes
    // "zuna-bench-store-4321".
    oBase /= szName + "-" + std::to_string(::getpid());
    std::error_code ec;
    // Clears leftovers of an earlier process with the same id; filesystem errors go into ec and
    // are ignored.
    std::filesystem::remove_all(oBase, ec);
    std::filesystem::create_directories(oBase, ec);
    _szPath = oBase.string();
}

CBenchFolder::~CBenchFolder() {
    std::error_code ec;
    // With ec, a failed removal does not throw out of the destructor, which would end the program.
    std::filesystem::remove_all(_szPath, ec);
}
