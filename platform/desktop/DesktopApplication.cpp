/*
 * Carries out the app's requests through GTK and GIO. The screen-awake state is held twice: what
 * was asked for, and the cookie of the inhibit the session granted, which the destructor gives
 * back. An address passes the scheme check first, then is either logged or handed to the browser.
 */
#include "platform/desktop/DesktopApplication.h"

#include "platform/desktop/DeviceWindow.h"
#include "platform/desktop/UrlOrigin.h"

#include <gtk/gtk.h>

CDesktopApplication::CDesktopApplication(GtkApplication* pApp, CDeviceWindow& oWindow, bool bControl)
    : _pApp(pApp), _oWindow(oWindow), _bControl(bControl) {}

CDesktopApplication::~CDesktopApplication() {
    if (_iInhibit) gtk_application_uninhibit(_pApp, _iInhibit);
}

void CDesktopApplication::quit() {
    CDebug::log("simulator: the app quits");
    // After the current frame: the caller may still be inside a tick.
    g_timeout_add_once(
        0, [](gpointer p) { g_application_quit(G_APPLICATION(p)); }, _pApp);
}

void CDesktopApplication::setKeepScreenOn(bool bOn) {
    // Recorded even when the session grants nothing. The cookie then stays 0, so a later request
    // with true tries again, while one with false has nothing to give back.
    _bKeepOnWanted = bOn;
    if (bOn && !_iInhibit) {
        _iInhibit =
            gtk_application_inhibit(_pApp, _oWindow.gtkWindow(), GTK_APPLICATION_INHIBIT_IDLE, "A game is running");
        // Sessions without an inhibit service (Xvfb, CI) answer 0: nothing to keep awake.
        CDebug::log(_iInhibit ? "simulator: keeping the screen awake"
                              : "simulator: keeping the screen awake (the session has no idle inhibit)");
    } else if (!bOn && _iInhibit) {
        gtk_application_uninhibit(_pApp, _iInhibit);
        _iInhibit = 0;
        CDebug::log("simulator: the screen may sleep again");
    }
}

void CDesktopApplication::setTargetFrameRate(int iFramesPerSecond) { _oWindow.setTargetFrameRate(iFramesPerSecond); }

void CDesktopApplication::openURL(const std::string& szURL) {
    auto oOrigin = CUrlOrigin::of(szURL);
    // An address without a readable origin is refused like one with another scheme. This comes
    // before the automation branch, so refusals are logged the same way in both modes.
    if (!oOrigin || (oOrigin->szScheme != "http" && oOrigin->szScheme != "https")) {
        CDebug::log("simulator: refused to open " + szURL + ": only http and https addresses are opened");
        return;
    }
    if (_bControl) {
        CDebug::log("simulator: openURL " + szURL);
        return;
    }
    CDebug::log("simulator: opening " + szURL + " in the browser");
    GError* pError = nullptr;
    if (!g_app_info_launch_default_for_uri(szURL.c_str(), nullptr, &pError)) {
        CDebug::log(std::string("simulator: cannot open the browser: ") + (pError ? pError->message : ""));
        // GLib hands over ownership of the error, so it is freed here.
        if (pError) g_error_free(pError);
    }
}
