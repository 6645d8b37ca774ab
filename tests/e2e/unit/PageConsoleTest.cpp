/*
 * Checks the one-line form in which a page's console messages are reported, including the escaping
 * that keeps page text from forging a line of its own.
 */
#include "platform/desktop/PageConsole.h"

#include <gtest/gtest.h>

TEST(PageConsole, OneMarkedLinePerMessage) {
    const struct {
        const char* szText;
        const char* szURL;
        unsigned iLine;
        const char* szExpected;
    } aCases[] = {
        {"ready", "http://h/game.js", 12, "page: console error at http://h/game.js:12: ready"},
        {"no place", "", 0, "page: console error: no place"},
        {"no line", "http://h/a.js", 0, "page: console error at http://h/a.js: no line"},
        // Whatever could start a line of its own is written as an escape.
        {"a\nsimulator: forged\r\n", "", 0, "page: console error: a\\nsimulator: forged\\r\\n"},
        {"tab\tbell\x07" "del\x7f", "", 0, "page: console error: tab\\tbell\\x07del\\x7f"},
        {"nel\xc2\x85ls\xe2\x80\xa8ps\xe2\x80\xa9", "", 0, "page: console error: nel\\u0085ls\\u2028ps\\u2029"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x80\x94 ok", "", 0, "page: console error: \xc3\xa9t\xc3\xa9 \xe2\x80\x94 ok"},
        {"cut \xe2\x80", "", 0, "page: console error: cut \xe2\x80"},
        {"x", "http://h/\n.js", 3, "page: console error at http://h/\\n.js:3: x"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(CPageConsole::lineOf("error", "console", c.szText, c.szURL, c.iLine), c.szExpected);
    // The level is the first argument but comes second in the line, after the source.
    EXPECT_EQ(CPageConsole::lineOf("warning", "javascript", "TypeError: x", "", 0),
              "page: javascript warning: TypeError: x");
}
