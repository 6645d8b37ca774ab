#include "app/ShellHost.h"

#include "platform/Platform.h"
#include "platform/scene/Scene.h"

#if __has_include("core/CShell.h")
#include "core/CShell.h"
#define ZUNA_HAVE_SHELL 1
#endif

void CShellHost::start() {
#ifdef ZUNA_HAVE_SHELL
    CShell::start();
#else
    CDebug::log("simulator: this build has no shell yet; showing the platform only");
#endif
}

void CShellHost::stop() { CScene::reset(); }

CShellProbe CShellHost::probe() {
    CShellProbe o;
    return o;
}
