// The page's console in the debug log: every message a page sends to its
// console (console.log and its kin, uncaught exceptions and unhandled
// rejections, network and security notices), for every page and frame
// whatever its origin or SDK, becomes one line of its own:
//
//   page: SOURCE LEVEL at URL:LINE: TEXT
//   page: console error at http://127.0.0.1:8765/games/x/main.js:12: the level did not load
//   page: javascript error at http://127.0.0.1:8765/games/x/main.js:40: TypeError: null is not an object
//
// (": TEXT" right after LEVEL when the engine names no place.) "page:" marks
// the line as the page's own words, and control characters of the text
// (line breaks above all) are written as escapes: a page cannot start a
// line of its own that would read as the shell's.
//
// The messages come from the simulator's web process extension
// (webprocess/PageConsoleExtension.cpp), which WebKit loads into every web
// process, as one user message each:
//
//   | name | "zuna-page-console"                                                  |
//   | body | (ssssu): level, source, text, source URL (may be empty), line (0: none) |
//
//   level  log | info | warning | error | debug
//   source console (the console API) | javascript (exceptions, syntax errors)
//          | network | security | other
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>

typedef struct _WebKitUserMessage WebKitUserMessage;

constexpr const char* PAGE_CONSOLE_MESSAGE = "zuna-page-console";
constexpr const char* PAGE_CONSOLE_FORMAT = "(ssssu)";

class CPageConsole {
public:
    // Points the web engine's default context at the extension's folder,
    // once, before its first web process starts; a log line when the
    // module is missing (the console is then not logged).
    static void install();
    // Logs the message when it is a console message (and says true).
    static bool onUserMessage(WebKitUserMessage* pMessage);
    // The log line of one console message.
    static std::string lineOf(std::string_view szLevel, std::string_view szSource, std::string_view szText,
                              std::string_view szURL, unsigned iLine);
};
