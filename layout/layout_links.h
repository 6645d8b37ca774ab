// What the layout subsystem needs of the rest of the shell, in one place
// (internal to layout/): the controller, the web view, the current game, the
// localised texts, the ads manager, the back-key controller and the options
// panels. Each reach goes through the part's single-instance member and does
// nothing when that part is absent (not started yet, or a test without it).
// Main thread only.
#pragma once

#include "ads/CAdsManager.h"
#include "bridge/CWebView.h"
#include "bridge/communicatorManager.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "platform/Platform.h"
#include "widgets/CAndroidGUIController.h"
#include "widgets/CGameConfigPanel.h"
#include "widgets/CMenuConfigPanel.h"

#include <string>

namespace layout_links {

// --- Controller ------------------------------------------------------------------
inline bool isPortrait() { return CMain::s_bOrientationPortrait; }
// The application state; splash while there is no controller.
inline int appState() {
    const CMain* pMain = CMain::s_oMain.get();
    return pMain ? pMain->getState() : settings::STATE_SPLASH;
}
inline void changeState(int iState) {
    if (CMain* pMain = CMain::s_oMain.get()) pMain->changeState(iState);
}
inline bool firstTimePlay() { return CMain::s_bFirstTimePlay; }
inline void clearFirstTimePlay() { CMain::s_bFirstTimePlay = false; }
// No controller: nothing can be tested, so nothing is done.
inline bool testInternetConnection() {
    CMain* pMain = CMain::s_oMain.get();
    return pMain && pMain->testInternetConnection();
}
inline void startPreloaderOfHomePage() {
    if (CMain* pMain = CMain::s_oMain.get()) pMain->startPreloaderOfHomePage();
}

// --- Web view and page -------------------------------------------------------------
inline bool hasWebView() { return CWebView::s_oWebView != nullptr; }
inline void setWebViewMargins(int iLeft, int iTop, int iRight, int iBottom) {
    if (CWebView::s_oWebView) CWebView::s_oWebView->setMargins(iLeft, iTop, iRight, iBottom);
}
inline void setWebViewVisible(bool bVisible) { CWebView::setVisible(bVisible); }
inline void loadHomePage() { CWebView::loadURL(settings::HOME_PAGE); }
inline void evaluateJS(const std::string& szScript) { CWebView::evaluateJS(szScript); }
inline const std::string& gameOrientation() { return communicatorManager::s_szGameOrientation; }

// --- Texts ----------------------------------------------------------------------------
inline const std::string& textLoading() { return CLang::TEXT_LOADING; }
inline const std::string& textBackToHome() { return CLang::TEXT_BACK_TO_HOME; }

// --- Ads manager ------------------------------------------------------------------------
inline bool hasAdsManager() { return static_cast<bool>(CAdsManager::s_oAdsManager); }
inline AdsBannerPosition bannerPosition() {
    const CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    return pAds ? pAds->getBannerPos() : AdsBannerPosition::Bottom;
}
// The banner's height in pixels on this screen; 0 when no ads manager can tell.
inline int bannerHeightPixels() {
    const CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    return pAds ? pAds->getBannerHeightPixels() : 0;
}
inline void restartBanner() {
    if (CAdsManager* pAds = CAdsManager::s_oAdsManager.get()) pAds->restartBanner();
}

// --- Back key and options panels ----------------------------------------------------------
inline void tryGoToHome() {
    if (CAndroidGUIController* pController = CAndroidGUIController::s_oAndroidGUIController.get())
        pController->tryGoToHome();
    else
        CDebug::log("CInterface: no back-key controller; the home question is not asked");
}

// Closes an open options panel: the home panel's unload in the menu state, the
// in-game panel's otherwise. A panel of the other kind (the state changed while
// it was open) is closed through its own unload rather than left on screen.
inline void unloadOptionsPanel(CGameObject* pPanel, bool bMenuState) {
    if (!pPanel) return;
    auto* pHome = pPanel->getComponent<CMenuConfigPanel>();
    auto* pGame = pPanel->getComponent<CGameConfigPanel>();
    if (bMenuState && pHome)
        pHome->unload();
    else if (!bMenuState && pGame)
        pGame->unload();
    else if (pHome)
        pHome->unload();
    else if (pGame)
        pGame->unload();
    else
        pPanel->destroy();
}

}  // namespace layout_links
