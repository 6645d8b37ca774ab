/*
 * Logs what pages write to their console, one line for each message. install points WebKit at the
 * web process extension, onUserMessage checks the name and the form of a message that arrives, and
 * lineOf builds the line with the page's words escaped. install has to run before a web process
 * starts, as a running one does not load the extension later.
 */
#include "platform/desktop/PageConsole.h"

#include "platform/Platform.h"

#include <webkit/webkit.h>

#include <cstdio>

namespace {

// sz with what could break the line written as escapes: control characters
// and the characters that line readers also take for a line break (NEL,
// the line and paragraph separators).
void appendOnOneLine(std::string& szOut, std::string_view sz) {
    // Works on UTF-8 bytes: an escape byte 0x1b becomes the four characters \x1b, NEL is the pair
    // c2 85, and the two separators are e2 80 a8 and e2 80 a9. A lead byte without the rest of its
    // sequence is copied as it is.
    for (std::size_t i = 0; i < sz.size(); ++i) {
        const auto c = static_cast<unsigned char>(sz[i]);
        if (c == '\n') {
            szOut += "\\n";
        } else if (c == '\r') {
            szOut += "\\r";
        } else if (c == '\t') {
            szOut += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char a[8];
            std::snprintf(a, sizeof a, "\\x%02x", c);
            szOut += a;
        } else if (c == 0xc2 && i + 1 < sz.size() && static_cast<unsigned char>(sz[i + 1]) == 0x85) {
            szOut += "\\u0085";
            i += 1;
        } else if (c == 0xe2 && i + 2 < sz.size() && static_cast<unsigned char>(sz[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(sz[i + 2]) == 0xa8 || static_cast<unsigned char>(sz[i + 2]) == 0xa9)) {
            szOut += static_cast<unsigned char>(sz[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            szOut += static_cast<char>(c);
        }
    }
}

}  // namespace

std::string CPageConsole::lineOf(std::string_view szLevel, std::string_view szSource, std::string_view szText,
                                 std::string_view szURL, unsigned iLine) {
    std::string sz = "page: ";
    appendOnOneLine(sz, szSource);
    sz += ' ';
    appendOnOneLine(sz, szLevel);
    // The line number belongs to the URL: without a URL it is left out, and 0 adds nothing.
    if (!szURL.empty()) {
        sz += " at ";
        appendOnOneLine(sz, szURL);
        if (iLine > 0) sz += ":" + std::to_string(iLine);
    }
    sz += ": ";
    appendOnOneLine(sz, szText);
    return sz;
}

void CPageConsole::install() {
    static bool s_bInstalled = false;
    if (s_bInstalled) return;
    // Set before the module is looked for, so a missing module is logged once.
    s_bInstalled = true;
#ifdef ZUNA_PAGE_CONSOLE_MODULE
    const char* szModule = ZUNA_PAGE_CONSOLE_MODULE;
    if (g_file_test(szModule, G_FILE_TEST_IS_REGULAR)) {
        gchar* szDir = g_path_get_dirname(szModule);
        WebKitWebContext* pContext = webkit_web_context_get_default();
        webkit_web_context_set_web_process_extensions_directory(pContext, szDir);
        // The web process may run in a sandbox that sees only the usual places.
        webkit_web_context_add_path_to_sandbox(pContext, szDir, TRUE);
        g_free(szDir);
        return;
    }
    CDebug::log(std::string("webview: the page console is not logged: no web process extension at ") + szModule);
#else
    CDebug::log("webview: the page console is not logged: this build has no web process extension");
#endif
}

bool CPageConsole::onUserMessage(WebKitUserMessage* pMessage) {
    const char* szName = webkit_user_message_get_name(pMessage);
    if (!szName || std::string_view(szName) != PAGE_CONSOLE_MESSAGE) return false;
    GVariant* pBody = webkit_user_message_get_parameters(pMessage);
    // The type is checked first because g_variant_get needs a value that matches its format. A
    // malformed message still returns true: its name marked it as handled here.
    if (!pBody || !g_variant_is_of_type(pBody, G_VARIANT_TYPE(PAGE_CONSOLE_FORMAT))) {
        CDebug::log("webview: dropped a page console message of the wrong form");
        return true;
    }
    const char *szLevel = nullptr, *szSource = nullptr, *szText = nullptr, *szURL = nullptr;
    guint32 iLine = 0;
    // The & forms lend pointers into pBody, so nothing is freed here and the strings must be used
    // while the body lives.
    g_variant_get(pBody, "(&s&s&s&su)", &szLevel, &szSource, &szText, &szURL, &iLine);
    CDebug::log(lineOf(szLevel, szSource, szText, szURL, iLine));
    return true;
}
