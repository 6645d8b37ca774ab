// What the layout subsystem reads from the rest of the shell, in one place
// (internal to layout/): the configuration constants, the controller's state
// and orientation flag, the web view and the localised texts.
#pragma once

#include "platform/Platform.h"

#include <string>

#include "core/settings.h"

namespace layout_links {

// The controller's portrait flag: true while the screen is at least as tall as wide.
inline bool isPortrait() {
    const IDevice* pDevice = CPlatform::device();
    return !pDevice || pDevice->screenHeight() >= pDevice->screenWidth();
}

// --- Until the application core lands these read as a shell at its start ----
inline int appState() { return settings::STATE_SPLASH; }
inline void changeState(int /*iState*/) {}
inline bool firstTimePlay() { return true; }
inline void clearFirstTimePlay() {}
inline std::string gameOrientation() { return "portrait"; }
inline std::string textLoading() { return "LOADING"; }
inline std::string textBackToHome() { return "BACK TO HOME..."; }
inline bool testInternetConnection() { return true; }
inline void startPreloaderOfHomePage() {}
inline void restartBanner() {}
inline void loadHomePage() {}
inline void setWebViewVisible(bool /*bVisible*/) {}
inline void evaluateJS(const std::string& /*szScript*/) {}
inline void tryGoToHome() {}
inline void unloadOptionsPanel(class CGameObject* /*pPanel*/, bool /*bHomePanel*/) {}

}  // namespace layout_links
