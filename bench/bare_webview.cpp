// The floor of the web view benchmarks: a bare WebKitGTK program of our own.
//
// One GTK window with one web view and nothing else: no scene, no shell. It
// serves a folder at the home page's address (the simulator's own server
// code, so that the page arrives the same way), gives the page the same
// window.ZunaShell.postMessage, and answers a post with one evaluated script,
// nothing more: --reply ACTION SCRIPT answers the posts of that action (with
// the post's "callback" field in place of {callback}), --answer SCRIPT every
// other post. A line "load ADDRESS" on standard input loads that address. It
// writes to standard error, for the driver to time on arrival:
//
//   bare: first frame            the window's first frame-clock tick
//   bare: message <text>         each page post (the first one timed by the driver)
//   bare: load <address>         a load asked for on standard input, as it starts
//   bare: frame                  (with --reply) the first window frame that draws
//                                the page anew after a game_ready post
//
//   bare-webview --site DIR --url HOME_PAGE [--answer SCRIPT] [--reply ACTION SCRIPT]...
//                [--width W --height H]
#include "platform/desktop/SiteServer.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

struct CBare {
    std::string szSite, szUrl, szAnswer;
    std::map<std::string, std::string> aReplies;  // action -> script
    bool bFrameAfterReady = false;                // the next frame that draws the page is logged
    int iWidth = 540, iHeight = 960;
    bool bFirstFrame = false;
    WebKitWebView* pView = nullptr;
    CSiteServer oServer;
};

// A text field of a post's JSON object, "" when it has none.
std::string fieldOf(JSCValue* pPost, const char* szName) {
    if (!pPost || !jsc_value_is_object(pPost)) return {};
    JSCValue* pField = jsc_value_object_get_property(pPost, szName);
    std::string sz;
    if (jsc_value_is_string(pField)) {
        char* szText = jsc_value_to_string(pField);
        sz = szText;
        g_free(szText);
    }
    g_object_unref(pField);
    return sz;
}

void onMessage(WebKitUserContentManager*, JSCValue* pValue, gpointer pData) {
    auto* p = static_cast<CBare*>(pData);
    char* sz = jsc_value_to_string(pValue);
    std::fprintf(stderr, "bare: message %s\n", sz ? sz : "");
    std::string szScript = p->szAnswer;
    if (!p->aReplies.empty() && sz) {
        JSCValue* pPost = jsc_value_new_from_json(jsc_value_get_context(pValue), sz);
        const std::string szAction = fieldOf(pPost, "action");
        if (szAction == "game_ready") p->bFrameAfterReady = true;
        if (auto it = p->aReplies.find(szAction); it != p->aReplies.end()) {
            szScript = it->second;
            if (const std::size_t i = szScript.find("{callback}"); i != std::string::npos)
                szScript.replace(i, 10, fieldOf(pPost, "callback"));
        }
        if (pPost) g_object_unref(pPost);
    }
    g_free(sz);
    if (!szScript.empty())
        webkit_web_view_evaluate_javascript(p->pView, szScript.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
}

// "load ADDRESS" lines on standard input.
gboolean onInput(GIOChannel* pChannel, GIOCondition, gpointer pData) {
    auto* p = static_cast<CBare*>(pData);
    gchar* szLine = nullptr;
    if (g_io_channel_read_line(pChannel, &szLine, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        g_free(szLine);
        return G_SOURCE_REMOVE;  // end of input (or an error): loads end with it
    }
    std::string sz = g_strchomp(szLine);
    g_free(szLine);
    if (sz.rfind("load ", 0) == 0) {
        std::fprintf(stderr, "bare: load %s\n", sz.c_str() + 5);
        webkit_web_view_load_uri(p->pView, sz.c_str() + 5);
    }
    return G_SOURCE_CONTINUE;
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
    // Told after each window frame that drew the view anew (kept for the program's life).
    g_signal_connect(gtk_widget_paintable_new(GTK_WIDGET(p->pView)), "invalidate-contents",
                     G_CALLBACK(+[](GdkPaintable*, gpointer pData) {
                         auto* p = static_cast<CBare*>(pData);
                         if (std::exchange(p->bFrameAfterReady, false)) std::fprintf(stderr, "bare: frame\n");
                     }),
                     p);
    GIOChannel* pInput = g_io_channel_unix_new(STDIN_FILENO);
    g_io_add_watch(pInput, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), onInput, p);
    g_io_channel_unref(pInput);
}

}  // namespace

int main(int argc, char** argv) {
    CBare oBare;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string szName = argv[i], szValue = argv[i + 1];
        if (szName == "--reply" && i + 2 < argc) {
            oBare.aReplies[szValue] = argv[i + 2];
            ++i;  // the one option with two values
        } else if (szName == "--site")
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
        std::fprintf(stderr,
                     "usage: bare-webview --site DIR --url HOME_PAGE [--answer SCRIPT] [--reply ACTION SCRIPT]...\n");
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
