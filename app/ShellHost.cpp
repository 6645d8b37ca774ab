#include "app/ShellHost.h"

#include "platform/Platform.h"
#include "platform/scene/Scene.h"

#if __has_include("core/CMain.h")
#include "core/CMain.h"
#endif

#if __has_include("core/CShell.h")
#include "core/CShell.h"
#define ZUNA_HAVE_SHELL 1
#else
#include "zuna_build_settings.h"

#include <memory>

namespace {
// Without the shell, the platform alone: the web view over the whole screen on
// the home page, its messages written to the log.
std::unique_ptr<IWebView> s_pBareView;
}  // namespace
#endif

void CShellHost::start() {
#ifdef ZUNA_HAVE_SHELL
    CShell::start();
#else
    CDebug::log("simulator: this build has no shell yet; showing the platform only");
    s_pBareView = CPlatform::createWebView();
    if (!s_pBareView) return;
    s_pBareView->init([](const std::string& sz) { CDebug::log("page message: " + sz); },
                      [](const std::string& sz) { CDebug::log("page error: " + sz); },
                      [](const std::string& sz) { CDebug::log("page loaded: " + sz); });
    s_pBareView->setMargins(0, 0, 0, 0);
    s_pBareView->setVisibility(true);
    s_pBareView->loadURL(ZUNA_HOME_PAGE);
#endif
}

void CShellHost::stop() {
#ifndef ZUNA_HAVE_SHELL
    s_pBareView.reset();
#endif
    CScene::reset();
}

CShellProbe CShellHost::probe() {
    CShellProbe o;
#if __has_include("core/CMain.h")
    // -1 while there is no controller (before start-up, or no shell).
    o.fnState = [] { return CMain::s_oMain ? CMain::s_oMain->getState() : -1; };
    o.fnLanguage = [] { return CMain::s_szLang; };
    o.fnAudio = [] { return CMain::s_bAudioActive; };
#endif
    return o;
}
