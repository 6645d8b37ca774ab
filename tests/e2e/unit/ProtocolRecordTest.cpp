/*
 * Checks the record of messages exchanged between page and shell: how a row gets its action name,
 * how it is written as JSON, filtered and shown, and which rows are kept. A row is built from
 * time, direction and text, and the action is derived from the text according to the direction.
 * The record then bounds its rows by count and by bytes.
 */
#include "platform/desktop/InspectorWindow.h"
#include "platform/desktop/ProtocolRecord.h"
#include "platform/json/Json.h"

#include <gtest/gtest.h>

namespace {
constexpr auto IN = EProtocolDirection::PageToShell;
constexpr auto OUT = EProtocolDirection::ShellToPage;
}  // namespace

TEST(ProtocolRecord, ActionsOfMessagesAndCalls) {
    // A message from the page must parse as a whole and have a string "action" at its top level;
    // the nested "inner" is ignored. For a call to the page the action is the name before the
    // parenthesis, without spaces, and anything that is not such a call gives an empty one.
    const struct {
        EProtocolDirection eDirection;
        const char* szText;
        const char* szAction;
    } aCases[] = {
        {IN, R"({"action":"game_ready"})", "game_ready"},
        {IN, R"({"key":"x","action":"set_save_data","data":{"action":"inner"}})", "set_save_data"},
        {IN, R"({"action":"g\u0061me"})", "game"},
        {IN, R"({"action":7})", ""},
        {IN, R"({"no":"action"})", ""},
        {IN, "not json", ""},
        {IN, R"({"action":"broken")", ""},
        {OUT, "unityToGameStartGame()", "unityToGameStartGame"},
        {OUT, "unityToGameOnChangeLanguage( {lang: 'english'})", "unityToGameOnChangeLanguage"},
        {OUT, "window.game.start (1)", "window.game.start"},
        {OUT, "(function(){})()", ""},
        {OUT, "x = 1", ""},
        {OUT, "", ""},
    };
    for (const auto& c : aCases) EXPECT_EQ(CProtocolRow::actionOf(c.eDirection, c.szText), c.szAction) << c.szText;
}

TEST(ProtocolRecord, OneJsonObjectPerRowThatReadsBack) {
    CProtocolRow oRow = CProtocolRow::of(12.3456, IN, "{\"action\":\"trace\",\"message\":\"a\\nb \\u2028\"}\n\"x\"");
    const std::string szLine = oRow.jsonLine();
    EXPECT_EQ(szLine.find('\n'), std::string::npos);
    auto oRead = CJsonValue::parse(szLine);
    ASSERT_TRUE(oRead && oRead->isObject()) << szLine;
    // The time is rounded to milliseconds: 12.3456 is written as 12.346.
    EXPECT_EQ(oRead->get("time")->asNumber(), 12.346);
    EXPECT_EQ(oRead->get("direction")->asString(), "page_to_shell");
    EXPECT_EQ(oRead->get("action")->asString(), "");  // the text is no JSON object as a whole
    EXPECT_EQ(oRead->get("text")->asString(), oRow.szText);
    EXPECT_EQ(CJsonValue::parse(CProtocolRow::of(0, OUT, "f()").jsonLine())->get("direction")->asString(),
              "shell_to_page");
}

TEST(ProtocolRecord, FilterMatchesActionOrTextInAnyCase) {
    const CProtocolRow oRow = CProtocolRow::of(0, IN, R"({"action":"Game_Ready","k":"Level 3"})");
    // An empty filter matches every row.
    for (const char* szFilter : {"", "game_ready", "GAME", "level 3", "\"k\""}) EXPECT_TRUE(oRow.matches(szFilter));
    for (const char* szFilter : {"save", "level 4"}) EXPECT_FALSE(oRow.matches(szFilter));
}

TEST(ProtocolRecord, KeepsTheNewestRowsWithinItsBounds) {
    CProtocolRecord oByCount(3, 1u << 20);
    for (int i = 0; i < 5; ++i) oByCount.add(CProtocolRow::of(i, OUT, "f" + std::to_string(i) + "()"));
    ASSERT_EQ(oByCount.rows().size(), 3u);
    EXPECT_EQ(oByCount.rows().front().szText, "f2()");
    EXPECT_EQ(oByCount.dropped(), 2u);
    // Row numbers start at 1 and do not shift when rows are dropped: f0 and f1 were rows 1 and 2,
    // so row 3 is still f2 and row 6 does not exist yet.
    EXPECT_EQ(oByCount.row(1), nullptr);
    ASSERT_NE(oByCount.row(3), nullptr);
    EXPECT_EQ(oByCount.row(3)->szText, "f2()");
    EXPECT_EQ(oByCount.row(5)->szText, "f4()");
    EXPECT_EQ(oByCount.row(6), nullptr);
    EXPECT_EQ(oByCount.row(0), nullptr);

    // By bytes: a large text pushes out the older ones, and stays itself when larger than the bound.
    CProtocolRecord oByBytes(1000, 64 * 1024);
    for (int i = 0; i < 10; ++i) oByBytes.add(CProtocolRow::of(i, OUT, std::string(10 * 1024, 'a')));
    // Six texts of 10 KB fit into 64 KB, a seventh would make 70 KB.
    EXPECT_LT(oByBytes.rows().size(), 7u);
    EXPECT_EQ(oByBytes.dropped() + oByBytes.rows().size(), 10u);
    oByBytes.add(CProtocolRow::of(11, IN, std::string(200 * 1024, 'b')));
    ASSERT_EQ(oByBytes.rows().size(), 1u);
    EXPECT_EQ(oByBytes.rows().back().szText.size(), 200u * 1024);
    // Dropped and kept rows added up to 10 before; the large one pushed out all that were left.
    EXPECT_EQ(oByBytes.dropped(), 10u);
}

TEST(ProtocolRecord, AShownRowIsOneLineWithALongTextCut) {
    CProtocolRow oRow =
        CProtocolRow::of(1.5, IN, "{\"action\":\"set_save_data\",\"data\":\"" + std::string(1000, 'x') + "\"}");
    const std::string szShown = CInspectorWindow::shownText(oRow);
    EXPECT_EQ(szShown.rfind("    1.500  page -> shell  set_save_data  ", 0), 0u) << szShown;
    EXPECT_LT(szShown.size(), 400u);
    // The size is that of the full text: 34 bytes before the 1000 letters and 2 after them.
    EXPECT_NE(szShown.find(" ... (1036 bytes)"), std::string::npos) << szShown;
    // The line break inside the call is shown as a space, so the row stays on one line.
    const std::string szBroken = CInspectorWindow::shownText(CProtocolRow::of(0, OUT, "f(\"a\nb\")"));
    EXPECT_EQ(szBroken.find('\n'), std::string::npos);
    EXPECT_NE(szBroken.find("shell -> page  f  "), std::string::npos) << szBroken;
    // The texts of both rows start in the same column.
    EXPECT_EQ(szShown.find("{\"action\""), szBroken.find("f(\"a b\")"));
}
