#include "app/ShellHost.h"

#include "core/CMain.h"
#include "core/CShell.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/desktop/DesktopOptions.h"

void CShellHost::start() {
    // The app asks for portrait at launch, as its Android manifest will: a
    // device held in landscape shows it in portrait from its first frame.
    // Games turn the screen later through the shell's own requests.
    if (IDevice* pDevice = CPlatform::device()) pDevice->requestOrientation(1);
    CShell::start({.bPerformanceMeter = CDesktopOptions::current().bPerf});
}

// Every static of the shell goes too: the web view that the shell keeps for
// the whole run sits in the window, which goes with the platform after this.
void CShellHost::stop() { CStaticResets::runAll(); }

CShellProbe CShellHost::probe() {
    CShellProbe o;
    // -1 while there is no controller (before start-up).
    o.fnState = [] { return CMain::s_oMain ? CMain::s_oMain->getState() : -1; };
    o.fnLanguage = [] { return CMain::s_szLang; };
    o.fnAudio = [] { return CMain::s_bAudioActive; };
    return o;
}
