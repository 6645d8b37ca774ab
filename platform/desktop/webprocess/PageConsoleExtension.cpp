// The simulator's web process extension: every message a page sends to its
// console (console.log / info / warn / error / debug, uncaught exceptions and
// unhandled rejections, network and security notices) goes to the web view
// in the simulator's process as one user message, which writes it to the
// debug log (PageConsole.h).
//
// WebKit loads this module into every web process of the context, so it
// sees every page and frame whatever its origin or SDK. It runs nothing in
// the page's script worlds: the page cannot reach it, and the page message
// channel is left as it is. Built without the sanitizers, since the web
// process that loads it is not. Runs on the web process's main thread.
#include "platform/desktop/PageConsole.h"

#include <webkit/webkit-web-process-extension.h>

namespace {

const char* levelName(WebKitConsoleMessageLevel eLevel) {
    switch (eLevel) {
        case WEBKIT_CONSOLE_MESSAGE_LEVEL_INFO:
            return "info";
        case WEBKIT_CONSOLE_MESSAGE_LEVEL_LOG:
            return "log";
        case WEBKIT_CONSOLE_MESSAGE_LEVEL_WARNING:
            return "warning";
        case WEBKIT_CONSOLE_MESSAGE_LEVEL_ERROR:
            return "error";
        case WEBKIT_CONSOLE_MESSAGE_LEVEL_DEBUG:
            return "debug";
    }
    return "log";
}

const char* sourceName(WebKitConsoleMessageSource eSource) {
    switch (eSource) {
        case WEBKIT_CONSOLE_MESSAGE_SOURCE_JAVASCRIPT:
            return "javascript";
        case WEBKIT_CONSOLE_MESSAGE_SOURCE_NETWORK:
            return "network";
        case WEBKIT_CONSOLE_MESSAGE_SOURCE_CONSOLE_API:
            return "console";
        case WEBKIT_CONSOLE_MESSAGE_SOURCE_SECURITY:
            return "security";
        case WEBKIT_CONSOLE_MESSAGE_SOURCE_OTHER:
            return "other";
    }
    return "other";
}

void onConsoleMessage(WebKitWebPage* pPage, WebKitConsoleMessage* pMessage, gpointer) {
    // A text of the page may hold what is no UTF-8 (a lone surrogate), which a GVariant text may not.
    const char* szText = webkit_console_message_get_text(pMessage);
    const char* szURL = webkit_console_message_get_source_id(pMessage);
    gchar* szValidText = g_utf8_make_valid(szText ? szText : "", -1);
    gchar* szValidURL = g_utf8_make_valid(szURL ? szURL : "", -1);
    GVariant* pBody = g_variant_new(PAGE_CONSOLE_FORMAT, levelName(webkit_console_message_get_level(pMessage)),
                                    sourceName(webkit_console_message_get_source(pMessage)), szValidText, szValidURL,
                                    static_cast<guint32>(webkit_console_message_get_line(pMessage)));
    g_free(szValidURL);
    g_free(szValidText);
    // A notice: no reply is wanted.
    webkit_web_page_send_message_to_view(pPage, webkit_user_message_new(PAGE_CONSOLE_MESSAGE, pBody), nullptr, nullptr,
                                         nullptr);
}

void onPageCreated(WebKitWebProcessExtension*, WebKitWebPage* pPage, gpointer) {
    g_signal_connect(pPage, "console-message-sent", G_CALLBACK(onConsoleMessage), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize(WebKitWebProcessExtension* pExtension) {
    g_signal_connect(pExtension, "page-created", G_CALLBACK(onPageCreated), nullptr);
}
