// The desktop simulator: the shell on the GTK4 + WebKitGTK platform, with the
// bundled site served at the home page address. See docs/simulator.md.
#include "app/Automation.h"
#include "app/ShellHost.h"

#include "platform/desktop/DesktopLog.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DeviceWindow.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"

#include <gtk/gtk.h>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CSimulator {
    CDesktopOptions oOptions;
    CDesktopLog oLog;
    std::unique_ptr<CDesktopPlatform> pPlatform;
    std::unique_ptr<CAutomation> pAutomation;
    GtkApplication* pApp = nullptr;
    int iExitCode = 0;
    int iReplyFd = -1;
    bool bStarted = false;
};

void quitSoon(CSimulator* p) {
    g_timeout_add_once(
        0, [](gpointer pApp) { g_application_quit(G_APPLICATION(pApp)); }, p->pApp);
}

void onActivate(GtkApplication* pApp, gpointer pData) {
    auto* p = static_cast<CSimulator*>(pData);
    if (p->bStarted) return;
    p->bStarted = true;
    // Keep the process alive while the simulator decides how it ends.
    g_application_hold(G_APPLICATION(pApp));

    p->pPlatform = std::make_unique<CDesktopPlatform>(pApp, p->oOptions, p->oLog);
    // Installed once for the log lines of the start, again with the store it opens.
    CPlatform::install(p->pPlatform->services());
    std::string szError;
    bool bStarted = p->pPlatform->start(szError);
    CPlatform::install(p->pPlatform->services());
    if (!bStarted) {
        std::fprintf(stderr, "zuna-shell: %s\n", szError.c_str());
        p->iExitCode = 2;
        g_application_release(G_APPLICATION(pApp));
        quitSoon(p);
        return;
    }
    std::string szAssets = CDesktopPlatform::defaultAssetsDir();
    if (szAssets.empty()) CDebug::log("simulator: no assets folder found; native art is missing");
    CResources::setRoot(szAssets);

    // The inspector first: the device window, shown last, starts with the focus.
    if (p->oOptions.bInspector) p->pPlatform->showInspector();
    p->pPlatform->window().present();
    CShellHost::start();

    if (p->oOptions.bControl) {
        p->pAutomation = std::make_unique<CAutomation>(
            *p->pPlatform, CShellHost::probe(), [p] { quitSoon(p); }, p->iReplyFd);
        p->pAutomation->start();
    }
    // Closing the window ends the run; the window itself goes with the platform.
    g_signal_connect(p->pPlatform->window().gtkWindow(), "close-request", G_CALLBACK((+[](GtkWindow*, gpointer pSim) {
                         quitSoon(static_cast<CSimulator*>(pSim));
                         return TRUE;
                     })),
                     p);
}

}  // namespace

int main(int argc, char** argv) {
    CSimulator oSim;
    std::vector<std::string> aArgs(argv + 1, argv + argc);
    std::string szError;
    auto oOptions = CDesktopOptions::parse(aArgs, szError);
    if (!oOptions) {
        std::fprintf(stderr, "zuna-shell: %s\n%s", szError.c_str(), CDesktopOptions::usage().c_str());
        return 2;
    }
    if (oOptions->bVersion) {
        std::fputs(CDesktopOptions::versionText().c_str(), stdout);
        return 0;
    }
    if (oOptions->bHelp) {
        std::fputs(CDesktopOptions::usage().c_str(), stdout);
        std::fputs(CDesktopPlatform::homePageHelp().c_str(), stdout);
        return 0;
    }
    oSim.oOptions = *oOptions;
    CDesktopOptions::setCurrent(oSim.oOptions);
    if (!oSim.oOptions.szLogFile.empty()) oSim.oLog.openFile(oSim.oOptions.szLogFile);
    if (oSim.oOptions.bControl) {
        // Standard output carries the automation replies and nothing else: the
        // replies get a private copy of it, and descriptor 1 (which the web
        // engine's child processes inherit) becomes standard error.
        oSim.iReplyFd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (oSim.iReplyFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            std::fprintf(stderr, "zuna-shell: cannot set up the automation output\n");
            return 2;
        }
        g_set_print_handler([](const gchar* sz) { std::fputs(sz, stderr); });
    }
    // A reader that went away (automation replies, a piped log, an HTTP peer
    // of libcurl, which leaves signals alone with CURLOPT_NOSIGNAL) shows as
    // a failed write, not as a signal that ends the simulator.
    std::signal(SIGPIPE, SIG_IGN);

    // The window is a few flat layers: GTK's cairo renderer keeps 60 frames per
    // second where GL would be software-emulated (CI, Xvfb, machines without a GPU).
    g_setenv("GSK_RENDERER", "cairo", FALSE);
    oSim.pApp = gtk_application_new("org.zuna.ShellSimulator", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(oSim.pApp, "activate", G_CALLBACK(onActivate), &oSim);
    // The simulator's own options are read above; GTK sees only the program name.
    gint64 iStartUs = g_get_monotonic_time();
    int iStatus = g_application_run(G_APPLICATION(oSim.pApp), 1, argv);
    if (oSim.pPlatform) {
        double fSeconds = static_cast<double>(g_get_monotonic_time() - iStartUs) / 1e6;
        char aLine[128];
        std::snprintf(aLine, sizeof aLine, "simulator: %lld frames, %.1f s of scene time, in %.1f s",
                      static_cast<long long>(oSim.pPlatform->window().ticks()), CTime::time(), fSeconds);
        CDebug::log(aLine);
    }

    // Tear down in reverse: the shell (and its web view) before the platform.
    oSim.pAutomation.reset();
    CShellHost::stop();
    CPlatform::uninstall();
    oSim.pPlatform.reset();
    g_object_unref(oSim.pApp);
    if (oSim.iExitCode != 0) return oSim.iExitCode;
    return iStatus;
}
