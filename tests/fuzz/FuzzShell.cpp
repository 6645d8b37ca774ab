/*
 * Keeps one headless shell running across fuzz inputs and rebuilds it from scratch at intervals. A
 * target fetches the shell, feeds it an input, may run a frame, then checks the stored lists. A
 * bad entry aborts the process, which the fuzzer reports as a crash.
 */
#include "FuzzShell.h"

#include "core/CShell.h"
#include "platform/Statics.h"
#include "platform/json/Json.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "store/gameStateManager.h"

#include <cstdio>
#include <cstdlib>

CFuzzShell& CFuzzShell::get(int iInputsPerShell) {
    static CFuzzShell s_oShell;
    s_oShell._iInputsPerShell = iInputsPerShell;
    // The call that starts a shell leaves the count at 0, so with a limit of 3, calls 1 to 3 share
    // one shell and call 4 restarts it.
    if (!s_oShell._pPlatform || ++s_oShell._iInputs >= iInputsPerShell) s_oShell.restart();
    return s_oShell;
}

void CFuzzShell::restart() {
    _iInputs = 0;
    _pPlatform.reset();
    CStaticResets::runAll();
    CScene::reset();
    CTween::reset();
    CResources::reset();
    CResources::setRoot(ZUNA_ASSETS_DIR);
    _pPlatform = std::make_unique<CHeadlessPlatform>();
    _pPlatform->install();
    CShell::start();
    // Past the splash, so that messages meet the home page state.
    for (int i = 0; i < 6 * 60; ++i) tick();
}

void CFuzzShell::tick() {
    CScene::tick(1.0f / 60.0f);
    // The fakes record everything; keep the records of one input only.
    _pPlatform->log().clear();
    _pPlatform->webView().clearRecords();
}

void CFuzzShell::checkStoredLists() {
    IKeyValueStore* pStore = _pPlatform->store();
    if (!pStore) return;
    for (const std::string& szKey : {gameStateManager::s_szFavouriteSaveKey, gameStateManager::s_szRecentlyPlayedKey}) {
        auto oText = pStore->get(szKey);
        // A list that was never written passes.
        if (oText && !isValidJson(*oText)) {
            std::fprintf(stderr, "stored list entry %s is not JSON: %s\n", szKey.c_str(), oText->c_str());
            std::abort();
        }
    }
}
