// The floor of the web view benchmarks: a bare WebKitGTK program of our own.
//
// One GTK window with one web view and nothing else: no scene, no shell. It
// serves a folder at the home page's address (the simulator's own server
// code, so that the page arrives the same way), gives the page the same
// window.ZunaShell.postMessage, and answers each post with one evaluated
// script (--answer TEXT), nothing more. It writes to standard error, for the
// driver to time on arrival:
//
//   bare: first frame            the window's first frame-clock tick
//   bare: message <text>         each page post (the first one timed by the driver)
//
//   bare-webview --site DIR --url HOME_PAGE --answer SCRIPT [--width W --height H]
#include "platform/desktop/SiteServer.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct CBare {
    std::string szSite, szUrl, szAnswer;
    int iWidth = 540, iHeight = 960;
    bool bFirstFrame = false;
    WebKitWebView* pView = nullptr;
    CSiteServer oServer;
};

void onMessage(WebKitUserContentManager*, JSCValue* pValue, gpointer pData) {
    auto* p = static_cast<CBare*>(pData);
    char* sz = jsc_value_to_string(pValue);
    std::fprintf(stderr, "bare: message %s\n", sz ? sz : "");
    g_free(sz);
    webkit_web_view_evaluate_javascript(p->pView, p->szAnswer.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

gboolean onTick(GtkWidget*, GdkFrameClock*, gpointer pData) {
    auto* p = static_cast<CBare*>(pData);
    if (!p->bFirstFrame) {
        p->bFirstFrame = true;
        std::fprintf(stderr, "bare: first frame\n");
    }
    return G_SOURCE_REMOVE;
}

void onActivate(GtkApplication* pApp, gpointer pData) {
    auto* p = static_cast<CBare*>(pData);
    std::string szError;
    if (!p->oServer.start(p->szSite, p->szUrl, szError)) {
        std::fprintf(stderr, "bare: cannot serve %s: %s\n", p->szSite.c_str(), szError.c_str());
        std::exit(2);
    }
    WebKitUserContentManager* pContent = webkit_user_content_manager_new();
    g_signal_connect(pContent, "script-message-received::bare", G_CALLBACK(onMessage), p);
    webkit_user_content_manager_register_script_message_handler(pContent, "bare", nullptr);
    WebKitUserScript* pScript = webkit_user_script_new(
        "window.ZunaShell = { postMessage: function (t) { window.webkit.messageHandlers.bare.postMessage(String(t)); } "
        "};",
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(pContent, pScript);
    webkit_user_script_unref(pScript);

    p->pView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", pContent, nullptr));
    GtkWidget* pWindow = gtk_application_window_new(pApp);
    gtk_window_set_default_size(GTK_WINDOW(pWindow), p->iWidth, p->iHeight);
    gtk_window_set_child(GTK_WINDOW(pWindow), GTK_WIDGET(p->pView));
    gtk_widget_add_tick_callback(pWindow, onTick, p, nullptr);
    webkit_web_view_load_uri(p->pView, p->szUrl.c_str());
    gtk_window_present(GTK_WINDOW(pWindow));
}

}  // namespace

int main(int argc, char** argv) {
    CBare oBare;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string szName = argv[i], szValue = argv[i + 1];
        if (szName == "--site")
            oBare.szSite = szValue;
        else if (szName == "--url")
            oBare.szUrl = szValue;
        else if (szName == "--answer")
            oBare.szAnswer = szValue;
        else if (szName == "--width")
            oBare.iWidth = std::atoi(szValue.c_str());
        else if (szName == "--height")
            oBare.iHeight = std::atoi(szValue.c_str());
    }
    if (oBare.szSite.empty() || oBare.szUrl.empty()) {
        std::fprintf(stderr, "usage: bare-webview --site DIR --url HOME_PAGE --answer SCRIPT\n");
        return 2;
    }
    // The simulator's renderer, for the same drawing path.
    g_setenv("GSK_RENDERER", "cairo", FALSE);
    GtkApplication* pApp = gtk_application_new("org.zuna.BareWebView", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(pApp, "activate", G_CALLBACK(onActivate), &oBare);
    const int iStatus = g_application_run(G_APPLICATION(pApp), 1, argv);
    g_object_unref(pApp);
    return iStatus;
}
