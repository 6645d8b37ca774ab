/*
 * Ties the simulator's entry point to the shell: start-up passes on the performance option, and
 * the probe's callbacks read CMain's statics at each call, so replies show current values.
 */
#include "app/ShellHost.h"

#include "core/CMain.h"
#include "core/CShell.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/scene/Scene.h"

void CShellHost::start() { CShell::start({.bPerformanceMeter = CDesktopOptions::current().bPerf}); }

void CShellHost::stop() { CScene::reset(); }

CShellProbe CShellHost::probe() {
    CShellProbe o;
    // -1 while there is no controller (before start-up).
    o.fnState = [] { return CMain::s_oMain ? CMain::s_oMain->getState() : -1; };
    o.fnLanguage = [] { return CMain::s_szLang; };
    o.fnAudio = [] { return CMain::s_bAudioActive; };
    return o;
}
