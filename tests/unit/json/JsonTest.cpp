/*
 * Checks the JSON code through four entry points: CJsonMessage, which returns a field's text as
 * written, CJsonValue, which builds a tree with typed reads and can print it, isValidJson and
 * jsonQuoted. Many expectations hold one against another: a text must be accepted as a message
 * exactly when the tree parser accepts it as an object, and jsonQuoted must write a string just as
 * the tree prints it. Tables of border cases and sweeps over string lengths come before a seeded
 * mutation run that applies the same rules to damaged texts. Parsing gives an optional, so the
 * tests assert a result before they read from it.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds arrays inside arrays with nothing in the innermost: nested(3) is [[[]]]. The text has
// twice as many characters as levels.
std::string nested(int iDepth) {
    return std::string(static_cast<std::size_t>(iDepth), '[') + std::string(static_cast<std::size_t>(iDepth), ']');
}

// One lookup and its expected result. The pointers refer to string literals, which outlive the
// registered test parameters. An empty szRaw would not mean the same as a null one: it would
// expect a field with no text at all.
struct RawCase {
    const char* szMessage;
    const char* szField;
    const char* szRaw;  // null: the field reads as absent
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RawCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const RawCase& oCase, std::ostream* pOut) { *pOut << oCase.szMessage << " / " << oCase.szField; }

class RawFieldTest : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawFieldTest, ReadsTheValueAsWritten) {
    const RawCase& oCase = GetParam();
    auto oMessage = CJsonMessage::parseObject(oCase.szMessage);
    ASSERT_TRUE(oMessage) << oCase.szMessage;
    auto szRaw = oMessage->rawField(oCase.szField);
    if (!oCase.szRaw) {
        // The streamed part is evaluated only when the expectation fails, which is just when szRaw
        // holds a value to print.
        EXPECT_FALSE(szRaw) << *szRaw;
    } else {
        ASSERT_TRUE(szRaw) << oCase.szMessage;
        EXPECT_EQ(*szRaw, oCase.szRaw);
    }
}

// The outer parentheses of a raw literal are delimiters, so R"("k")" stands for three characters,
// the letter with its quotes. The pair action and Action shows that names are compared with regard
// to case.
INSTANTIATE_TEST_SUITE_P(
    Fields, RawFieldTest,
    ::testing::Values(
        // Strings keep their quotes and their escapes undecoded.
        RawCase{R"({"action":"game_ready"})", "action", R"("game_ready")"},
        RawCase{R"({"a":"say \"hi\"\n\\ \u00e9 \/"})", "a", R"("say \"hi\"\n\\ \u00e9 \/")"},
        RawCase{"{\"a\":\"caf\xc3\xa9\"}", "a", "\"caf\xc3\xa9\""}, RawCase{R"({"a":""})", "a", R"("")"},
        // Scalars are their token, without the whitespace after it.
        RawCase{R"({"progress": 40 , "b": 1})", "progress", "40"}, RawCase{"{\"a\":-1.5e3\n}", "a", "-1.5e3"},
        RawCase{R"({"a": true, "b": false, "c": null})", "a", "true"},
        RawCase{R"({"a": true, "b": false, "c": null})", "b", "false"},
        RawCase{R"({"a": true, "b": false, "c": null})", "c", "null"},
        // Objects and arrays are their own text, inner spacing included.
        RawCase{R"({"data": {"lvl": [1, 2], "s": "x"} , "key": "k"})", "data", R"({"lvl": [1, 2], "s": "x"})"},
        RawCase{R"({"data": [1, {"c": "d"}], "key": "k"})", "data", R"([1, {"c": "d"}])"},
        // A field after an object or array is still found.
        RawCase{R"({"data": [1, {"c": "d"}], "key": "k"})", "key", R"("k")"},
        RawCase{R"({"data": {}, "key": []})", "key", "[]"},
        // The first of two fields with one name counts.
        RawCase{R"({"a":"1","a":"2"})", "a", R"("1")"},
        // Names are compared decoded.
        RawCase{R"({"act\u0069on":"x"})", "action", R"("x")"}, RawCase{R"({"action":"x"})", "Action", nullptr},
        RawCase{R"({})", "action", nullptr}));

TEST(JsonMessage, ReadsAFieldOfANestedObject) {
    auto oMessage = CJsonMessage::parseObject(
        R"({"action":"game_init","params":{"orientation":"portrait","gamename":"g \"1\"","n":{"x":1}, "gamename":"dup"}})");
    ASSERT_TRUE(oMessage);
    EXPECT_EQ(oMessage->rawField("params", "orientation"), R"("portrait")");
    // The inner object follows the same rule as the outer one: the first gamename counts and the
    // later "dup" is ignored.
    EXPECT_EQ(oMessage->rawField("params", "gamename"), R"("g \"1\"")");
    EXPECT_EQ(oMessage->rawField("params", "n"), R"({"x":1})");
    EXPECT_FALSE(oMessage->rawField("params", "missing"));
    // A missing outer field makes the two-name lookup read as absent, just as a missing inner one
    // does.
    EXPECT_FALSE(oMessage->rawField("absent", "orientation"));
    // The same field read whole is the untouched source text, with the second gamename and the
    // space before it still there.
    EXPECT_EQ(oMessage->rawField("params"),
              R"({"orientation":"portrait","gamename":"g \"1\"","n":{"x":1}, "gamename":"dup"})");

    // In the first two texts the sought name does occur inside params, but as a string value or an
    // array element. Only a member name of an object may match.
    for (const char* szText : {R"({"params":"orientation"})", R"({"params":["orientation"]})", R"({"params":1})"}) {
        auto oOther = CJsonMessage::parseObject(szText);
        ASSERT_TRUE(oOther) << szText;
        EXPECT_FALSE(oOther->rawField("params", "orientation")) << szText;
    }
}

TEST(JsonMessage, KeepsItsOwnTextThroughMovesAndCopies) {
    // A short text lives inside its string object: views of it would not survive a move.
    std::optional<CJsonMessage> oMoved;
    {
        std::string szText = R"({"a":"b"})";
        auto oMessage = CJsonMessage::parseObject(szText);
        // Overwrites the source in place, so a message that had kept a view of the caller's string
        // would now read a row of x.
        szText.assign(szText.size(), 'x');
        oMoved = std::move(oMessage);
    }
    const std::optional<CJsonMessage> oCopy = oMoved;
    // The copy was taken from the moved object, which is destroyed here before the copy is read.
    // The copy therefore has to refer to its own text, not to the one it was copied from.
    oMoved.reset();
    ASSERT_TRUE(oCopy);
    EXPECT_EQ(oCopy->rawField("a"), R"("b")");
}

TEST(JsonMessage, AcceptsWhitespaceAroundTheObject) {
    auto oMessage = CJsonMessage::parseObject(" \n\t{\"a\" : \"b\" }\r\n ");
    ASSERT_TRUE(oMessage);
    EXPECT_EQ(oMessage->rawField("a"), R"("b")");
}

TEST(JsonMessage, RejectsAnythingButExactlyOneValidObject) {
    // The text with a NUL inside is built with an explicit length of 11, since the constructor
    // that takes only a pointer would stop at the NUL and test a shorter text.
    const std::string aTexts[] = {
        "",
        "   ",
        "[1, 2]",
        R"("text")",
        "42",
        "null",
        R"({"a":1} x)",
        R"({"a":1}{"b":2})",
        R"({"a":1},)",
        R"({"a": tru})",  // a broken value that the field reader would skip
        R"({"action":"x", "b": [1,})",
        R"({"a":1)",
        R"({a:1})",
        "{\"a\":\"\xff\xfe\"}",  // invalid UTF-8
        "{\"a\":\"\xc3\"}",      // truncated UTF-8 sequence
        std::string("{\"a\":\"x\0y\"}", 11),
        "{\"a\":" + nested(5000) + "}",  // deeper than the parser goes
    };
    // Only the first 40 characters are shown, because the nested text alone has 10000 brackets.
    for (const auto& szText : aTexts) EXPECT_FALSE(CJsonMessage::parseObject(szText)) << szText.substr(0, 40);
}

TEST(JsonMessage, AcceptsTheSameTextsAsTheFullParser) {
    // A plain message is checked on the parser's index alone, anything else
    // by the full parser: the border cases of that split read alike.
    const std::string aTexts[] = {
        R"({"a":123456789012345678})",
        R"({"a":1234567890123456789})",
        R"({"a":-12345678901234567})",
        R"({"a":1.5e99})",
        R"({"a":1.5e-99})",
        R"({"a":1.5e308})",
        R"({"a":1e400})",
        R"({"a":1E+2})",
        R"({"a":-0})",
        R"({"a":0.0})",
        R"({"a":01})",
        R"({"a":-})",
        R"({"a":1.})",
        R"({"a":.5})",
        R"({"a":1e})",
        R"({"a":+1})",
        R"({"a":1ee2})",
        R"({"a":tru})",
        R"({"a":nulll})",
        R"({"a":true"x"})",
        R"({"a":1"x"})",
        R"({"a":"x"1})",
        R"({"a":1 2})",
        R"({"a":[1,]})",
        R"({"a":[,1]})",
        R"({"a":{}})",
        R"({"a":[]})",
        R"({"a":[{}]})",
        R"({"a" 1})",
        R"({"a":1,})",
        R"({,})",
        R"({"a":1 "b":2})",
        R"({"a"})",
        R"({"a":})",
        R"({"a"::1})",
        R"({"a":1]})",
        R"({"a":[1})",
        R"({"a":{"b":1}})",
        R"({"a":{"b"}})",
        R"({1:2})",
        R"({"a":1}])",
        R"({"a":"\u00e9"})",
        R"({"a":"\ud800"})",
        R"({"a":"\x"})",
        " {\"a\" :\t[ 1 , true ]\n} ",
        "{\"a\":" + nested(64) + "}",
        "{\"a\":" + nested(65) + "}",
        "{\"a\":" + nested(1100) + "}",
        "{\"a\":\"\x01\"}",
        "{\"a\":\"\x7f\"}",
        "{\"a\":\"\xe9\"}",
        "{\"a\":\f1}",
    };
    for (const auto& szText : aTexts) {
        // No verdicts are written in the table: the tree parser supplies them. A text added to the
        // list needs no expected result, but the test proves agreement only, not that both answers
        // are right.
        const std::optional<CJsonValue> oValue = CJsonValue::parse(szText);
        // A message must be an object, so acceptance by the tree parser counts only when the value
        // it gives is one.
        const bool bObject = oValue && oValue->isObject();
        EXPECT_EQ(CJsonMessage::parseObject(szText).has_value(), bObject) << szText.substr(0, 60);
    }
}

TEST(JsonMessage, FindsTheEndOfAStringWhereverItsQuoteOrEscapeFalls) {
    // Strings are scanned several bytes at a time, in wider steps first: an
    // escape or the closing quote at every offset of a step, around each
    // change of step (after 256, 64 and 32 more bytes), and at the very end
    // of the text.
    std::vector<std::size_t> aBefore;
    // Lengths 0 to 79 put the escape at every offset of a 64-byte step and a little beyond it.
    for (std::size_t i = 0; i < 80; ++i) aBefore.push_back(i);
    // The centres are the running sums of the steps: 256, then 256 + 64 = 320, then 320 + 32 =
    // 352. Each is tried from 20 below to 19 above, so the switch is crossed with the opening
    // quote and the field name in front as well.
    for (std::size_t iAround : {256, 320, 352})
        for (std::size_t i = iAround - 20; i < iAround + 20; ++i) aBefore.push_back(i);
    // As JSON text these are an escaped quote, an escaped backslash, both in a row, and a newline
    // escape. A scanner that looks only at the character before a quote would go wrong on the
    // second: its last backslash does not escape what follows.
    for (const char* szEscape : {"\\\"", "\\\\", "\\\\\\\"", "\\n"}) {
        for (const std::size_t iBefore : aBefore) {
            // With 0 the closing quote stands right behind the escape, as in "xx\\", where the
            // number of backslashes decides whether the string ends. With 70 the close falls in a
            // later 64-byte step than the escape.
            for (std::size_t iAfter : {0, 1, 7, 8, 9, 70}) {
                const std::string szValue =
                    "\"" + std::string(iBefore, 'x') + szEscape + std::string(iAfter, 'y') + "\"";
                const std::string szText = "{\"a\":" + szValue + ",\"b\":\"k\"}";
                auto oMessage = CJsonMessage::parseObject(szText);
                // ASSERT stops at the first bad combination. The loops make 200 lengths times 4
                // escapes times 6 tails, 4800 in all, and one fault could otherwise report
                // thousands of times.
                ASSERT_TRUE(oMessage) << szText;
                ASSERT_EQ(oMessage->rawField("a"), szValue) << szText;
                ASSERT_EQ(oMessage->rawField("b"), "\"k\"") << szText;
                // The value now comes last, with only the brace behind it, so a wide step has no
                // spare text to read. It also starts at offset 11 instead of 5, which shifts it
                // against the steps.
                const std::string szLast = "{\"b\":1,\"a\":" + szValue + "}";
                oMessage = CJsonMessage::parseObject(szLast);
                ASSERT_TRUE(oMessage) << szLast;
                ASSERT_EQ(oMessage->rawField("a"), szValue) << szLast;
            }
        }
    }
}

TEST(JsonMessage, ComparesANameDecodedWhereverItsEscapeFalls) {
    // Steps of 7 up to 119 leave every remainder modulo 8, so the escape moves through all
    // positions of an eight-byte word without trying each length.
    for (std::size_t iBefore = 0; iBefore < 120; iBefore += 7) {
        const std::string szName(iBefore, 'n');
        // The first name ends in an escape for the letter A, the second in a plain B. For a prefix
        // of two the names decode to nnA and nnB, which differ only in the last character.
        const std::string szText = "{\"" + szName + "\\u0041\":1,\"" + szName + "B\":2}";
        auto oMessage = CJsonMessage::parseObject(szText);
        ASSERT_TRUE(oMessage) << szText;
        EXPECT_EQ(oMessage->rawField(szName + "A"), "1") << szText;
        EXPECT_EQ(oMessage->rawField(szName + "B"), "2") << szText;
        // The name passed in is taken literally. Its six characters from the backslash on are not
        // decoded, so it does not equal the stored name, which ends in A once decoded.
        EXPECT_FALSE(oMessage->rawField(szName + "\\u0041")) << szText;
        // Wraps the same text in an outer object to put the lookup by two names through the same
        // comparisons.
        const std::string szNested = "{\"o\":" + szText + "}";
        auto oOuter = CJsonMessage::parseObject(szNested);
        ASSERT_TRUE(oOuter) << szNested;
        EXPECT_EQ(oOuter->rawField("o", szName + "A"), "1") << szNested;
        EXPECT_EQ(oOuter->rawField("o", szName + "B"), "2") << szNested;
    }
}

TEST(JsonMessage, LoneSurrogateEscapesAreValidAndKeptAsWritten) {
    // Accepted as JavaScript's JSON.parse accepts them, read raw as written.
    for (const std::string szValue : {R"("\ud83d")", R"("\udc00")", R"("a\uD83Db")", R"("\ud83d\u0041")",
                                      R"("\ud83d\ud83d\ude00")", R"("\udfff\ud800")", R"("\\\ud83d")"}) {
        // The value appears at the top level and inside an object, so both forms of rawField have
        // to return it unchanged.
        const std::string szText = R"({"a":)" + szValue + R"(,"o":{"b":)" + szValue + "}}";
        auto oMessage = CJsonMessage::parseObject(szText);
        ASSERT_TRUE(oMessage) << szText;
        EXPECT_EQ(oMessage->rawField("a"), szValue);
        EXPECT_EQ(oMessage->rawField("o", "b"), szValue);
        EXPECT_TRUE(isValidJson(szValue)) << szValue;
    }
    // Decoded, a lone half reads as U+FFFD; a pair stays the character it writes.
    auto oValue = CJsonValue::parse(R"(["\ud83d","\ud83d\ude00"])");
    ASSERT_TRUE(oValue);
    // These three bytes are U+FFFD in UTF-8. The four bytes below are the single character U+1F600
    // that the two escapes write together.
    EXPECT_EQ(oValue->at(0).asString(), "\xef\xbf\xbd");
    EXPECT_EQ(oValue->at(1).asString(), "\xf0\x9f\x98\x80");
    // Only escapes count, and a broken escape stays broken.
    for (const char* szBroken : {R"({"a":"\ud83"})", R"({"a":"\ud83g"})", R"({"a":\ud83d})", R"({"a":"\x\ud83d"})"})
        EXPECT_FALSE(CJsonMessage::parseObject(szBroken)) << szBroken;
    // The first backslash escapes the second, so the string holds a backslash followed by plain
    // letters and digits, and no surrogate is involved.
    auto oEscaped = CJsonMessage::parseObject(R"({"a":"\\ud83d"})");
    ASSERT_TRUE(oEscaped);
    EXPECT_EQ(oEscaped->rawField("a"), R"("\\ud83d")");
}

// 500 levels plus the enclosing object stay within the depth limit. Other tests here place that
// limit between 1000 levels, which are accepted, and 5000, which are refused.
TEST(JsonMessage, ReadsADeepButAllowedValue) {
    const std::string szDeep = nested(500);
    auto oMessage = CJsonMessage::parseObject("{\"a\":" + szDeep + ",\"b\":\"end\"}");
    ASSERT_TRUE(oMessage);
    EXPECT_EQ(oMessage->rawField("a"), szDeep);
    // Finding b depends on skipping all 1000 brackets of a and stopping at the one that matches
    // the first.
    EXPECT_EQ(oMessage->rawField("b"), R"("end")");
}

TEST(JsonMessage, KeepsLargeFieldsWhole) {
    std::string szBig(2 * 1024 * 1024, 'x');
    // Replaces two characters with two, so the size and the loop bound stay the same. The first
    // escaped quote stands directly behind the opening quote, and the last, at 2097000, still fits
    // in the 2097152 characters.
    for (std::size_t i = 0; i < szBig.size(); i += 1000) szBig.replace(i, 2, "\\\"");
    auto oMessage = CJsonMessage::parseObject("{\"data\":\"" + szBig + "\",\"key\":\"k\"}");
    ASSERT_TRUE(oMessage);
    EXPECT_EQ(oMessage->rawField("data"), "\"" + szBig + "\"");
    EXPECT_EQ(oMessage->rawField("key"), R"("k")");
}

// Unlike parseObject, isValidJson accepts any single value at the top level, such as an array, a
// string or a number. In "1 2" each part is valid alone, but the text holds two values.
TEST(JsonValidation, ValidatesTheWholeText) {
    struct {
        std::string szText;
        bool bValid;
    } aCases[] = {
        {R"({"a": tru})", false},
        {R"({"a": true})", true},
        {R"({"a": [1, 2, {"b": nul}]})", false},
        {R"([1,2])", true},
        {R"("x")", true},
        {"12.5", true},
        {"", false},
        {"1 2", false},
        {R"({"a":1} trailing)", false},
        {"\"\xff\"", false},
        {nested(5000), false},
        {nested(1000), true},
    };
    for (const auto& oCase : aCases) EXPECT_EQ(isValidJson(oCase.szText), oCase.bValid) << oCase.szText.substr(0, 40);
}

TEST(JsonValue, BuildsATreeWithTypedReads) {
    auto oValue = CJsonValue::parse(
        R"({ "name" : "Panel", "position": [1, -2.5, 0], "active": false, "none": null,
             "text": "say \"hi\"\n", "big": 12345678901234, "name": "second" })");
    ASSERT_TRUE(oValue);
    ASSERT_TRUE(oValue->isObject());
    // Seven members, not six: the tree keeps both fields called name, and it is get that settles
    // on the first.
    EXPECT_EQ(oValue->members().size(), 7u);

    ASSERT_NE(oValue->get("name"), nullptr);
    EXPECT_EQ(oValue->get("name")->asString(), "Panel");  // first of two counts
    EXPECT_EQ(oValue->get("text")->asString(), "say \"hi\"\n");
    // The value is below 2 to the power of 53, so a double holds it exactly and comparing for
    // equality is sound.
    EXPECT_EQ(oValue->get("big")->asNumber(), 12345678901234.0);
    // The fallback is the opposite of the stored value, so a read that fell back would show up.
    EXPECT_FALSE(oValue->get("active")->asBool(true));
    EXPECT_TRUE(oValue->get("none")->isNull());
    EXPECT_EQ(oValue->get("missing"), nullptr);

    const CJsonValue* pPosition = oValue->get("position");
    ASSERT_NE(pPosition, nullptr);
    ASSERT_TRUE(pPosition->isArray());
    ASSERT_EQ(pPosition->size(), 3u);
    EXPECT_EQ(pPosition->at(1).asNumber(), -2.5);
    EXPECT_EQ(pPosition->get("x"), nullptr);  // not an object

    // Reads of another type give the fallback.
    EXPECT_EQ(oValue->get("name")->asNumber(7.0), 7.0);
    EXPECT_EQ(pPosition->asString("d"), "d");
    EXPECT_TRUE(oValue->get("position")->at(0).asBool(true));
}

TEST(JsonValue, PrintsCompactText) {
    auto oValue = CJsonValue::parse(
        "{ \"a\" : [ 1 , 2.5 , \"x\\\"\\n\\u0001\\u00e9\" ], \"b\" : null, \"c\" : { \"d\" : true } , \"e\": -7 }");
    ASSERT_TRUE(oValue);
    // Whitespace goes and member order stays. The escape for é comes out as its two UTF-8 bytes,
    // while the one for U+0001 remains an escape, because JSON forbids bare control characters
    // inside strings.
    EXPECT_EQ(oValue->printed(), "{\"a\":[1,2.5,\"x\\\"\\n\\u0001\xc3\xa9\"],\"b\":null,\"c\":{\"d\":true},\"e\":-7}");
    EXPECT_EQ(oValue->get("c")->printed(), R"({"d":true})");
    // Printing and parsing again gives the same text.
    auto oAgain = CJsonValue::parse(oValue->printed());
    ASSERT_TRUE(oAgain);
    EXPECT_EQ(oAgain->printed(), oValue->printed());
}

// JavaScript prints 1e20 as 100000000000000000000: valid JSON, beyond 64 bits.
TEST(JsonValue, KeepsNumbersBeyondTheParsersRange) {
    // Written without any whitespace so that the printed form can be compared with the source
    // itself.
    const std::string szText =
        R"({"s":"100000000000000000000","n":100000000000000000000,"m":[-99999999999999999999,1e400,2.5],"z":0})";
    EXPECT_TRUE(isValidJson(szText));
    auto oValue = CJsonValue::parse(szText);
    ASSERT_TRUE(oValue);
    // 1e400 reads as infinity in a double, so its printed text cannot be made from the number. The
    // tree has to carry the digits as written for such values.
    EXPECT_EQ(oValue->printed(), szText);
    // The same digits inside quotes are a string and must not be treated as an oversized number.
    EXPECT_EQ(oValue->get("s")->asString(), "100000000000000000000");
    EXPECT_EQ(oValue->get("n")->asNumber(), 1e20);
    EXPECT_EQ(oValue->get("m")->at(0).asNumber(), -99999999999999999999.0);
    EXPECT_TRUE(std::isinf(oValue->get("m")->at(1).asNumber()));
    EXPECT_EQ(oValue->get("m")->at(2).asNumber(), 2.5);

    auto oMessage = CJsonMessage::parseObject(R"({"action":"set_save_data","data":{"coins":100000000000000000000}})");
    ASSERT_TRUE(oMessage);
    EXPECT_EQ(oMessage->rawField("data"), R"({"coins":100000000000000000000})");

    // Malformed numbers stay invalid.
    for (const char* szBad : {"[01]", "[1.]", "[-]", "[1e]", "[+1]", "[.5]", "[1e5e5]", "[100000000000000000000x]",
                              "[100000000000000000000,]", "{\"a\":100000000000000000000"})
        EXPECT_FALSE(isValidJson(szBad)) << szBad;
}

TEST(JsonValue, RejectsBrokenText) {
    for (const std::string& szText :
         {std::string(R"({"a": tru})"), std::string("[1,"), std::string(""), std::string("\"\xff\""), nested(5000)})
        EXPECT_FALSE(CJsonValue::parse(szText)) << szText.substr(0, 40);
}

}  // namespace

namespace {

// Mutated page messages: whatever the text, nothing crashes, and what is
// accepted is consistent (each field's raw text is itself one valid value,
// printing and parsing again is stable).
TEST(JsonQuoted, QuotesAndEscapesSoTheTextReadsBackExactly) {
    // The text with a NUL gives its length of 8 for the same reason as above: without it the
    // string would end after "nul". The last entry shows that non-ASCII bytes and the slash of a
    // closing tag need no escape.
    const std::string aTexts[] = {"",
                                  "plain",
                                  "say \"hi\"",
                                  "back\\slash",
                                  "line\nfeed\ttab\r\b\f",
                                  std::string("nul\0byte", 8),
                                  "\x01\x1f",
                                  "caf\xc3\xa9 </script>"};
    for (const std::string& sz : aTexts) {
        const std::string szQuoted = jsonQuoted(sz);
        auto oValue = CJsonValue::parse(szQuoted);
        ASSERT_TRUE(oValue && oValue->isString()) << szQuoted;
        EXPECT_EQ(oValue->asString(), sz) << szQuoted;
        // There are two ways to write a string, and their output has to match byte for byte.
        // Changing an escape in one, such as the short form for a tab, means changing the other.
        EXPECT_EQ(oValue->printed(), szQuoted) << "printed differently from the JSON writer";
    }
    // Pins the exact form, which the round trip alone would not: a newline uses its short escape,
    // and U+0001 the six-character one with lower-case u and four digits.
    EXPECT_EQ(jsonQuoted("a\"\n\x01"), "\"a\\\"\\n\\u0001\"");
}

TEST(JsonFuzz, MutatedMessagesKeepTheInvariants) {
    const std::string aSeeds[] = {
        R"({"action":"game_init","params":{"orientation":"portrait","gamename":"g\"1"}})",
        R"({"action":"set_save_data","key":"k","data":{"lvl":[1,2.5e3,true,null],"s":"\u00e9\\"}})",
        R"({"action":"update_preloader","progress":"40"})",
        "{\"a\":[[[{\"b\":\"caf\xc3\xa9\"}]]],\"c\":-0.0}",
        R"({"coins":100000000000000000000,"big":[1e400,-99999999999999999999]})",
    };
    // Mostly characters that mean something to the grammar, so that edits land near valid JSON.
    // The two bytes of é can be inserted apart, which gives broken UTF-8, and 0xff never occurs in
    // UTF-8.
    const char aAlphabet[] = "{}[]\",:\\ 0123456789.eE+-tfnulrasx\xc3\xa9\xff\t\n";
    // A fixed seed makes each run try the same texts, so a failure can be repeated.
    uint32_t iSeed = 2024;
    auto next = [&iSeed] {
        // The product wraps modulo 2 to the power of 32, which is well defined for unsigned
        // values. The shift drops the low bits, which follow short cycles: the lowest one merely
        // alternates.
        iSeed = iSeed * 1664525u + 1013904223u;
        return iSeed >> 8;
    };
    int iAccepted = 0;
    for (int iRound = 0; iRound < 20000; ++iRound) {
        std::string szText = aSeeds[next() % std::size(aSeeds)];
        const int iEdits = 1 + static_cast<int>(next() % 4);
        // Erasing can empty the text, and the modulo by its size below would then divide by zero.
        for (int k = 0; k < iEdits && !szText.empty(); ++k) {
            const std::size_t iAt = next() % szText.size();
            // The size of the array includes the terminating NUL, so one is subtracted to keep it
            // out of the choice.
            const char c = aAlphabet[next() % (sizeof aAlphabet - 1)];
            switch (next() % 3) {
                case 0:
                    szText[iAt] = c;
                    break;
                case 1:
                    szText.insert(iAt, 1, c);
                    break;
                default:
                    // Removes one to three characters. Near the end erase takes only what is left,
                    // and iAt is below the size, so the position is valid.
                    szText.erase(iAt, 1 + next() % 3);
            }
        }

        const bool bValid = isValidJson(szText);
        auto oValue = CJsonValue::parse(szText);
        ASSERT_EQ(oValue.has_value(), bValid) << szText;
        if (oValue) {
            // The first print may differ from szText in spacing and escapes, so the second print
            // is compared with the first one.
            auto oAgain = CJsonValue::parse(oValue->printed());
            ASSERT_TRUE(oAgain) << oValue->printed();
            ASSERT_EQ(oAgain->printed(), oValue->printed());
        }

        // Accepted exactly when the text is one valid object.
        auto oMessage = CJsonMessage::parseObject(szText);
        ASSERT_EQ(oMessage.has_value(), oValue && oValue->isObject()) << szText;
        if (!oMessage) continue;
        ++iAccepted;
        // The names come decoded from the tree and are looked up in the message, so a mutated name
        // that still parses also checks that both decode it alike.
        for (const auto& [szName, oField] : oValue->members()) {
            auto szRaw = oMessage->rawField(szName);
            ASSERT_TRUE(szRaw) << szText << " / " << szName;
            ASSERT_TRUE(isValidJson(*szRaw)) << szText << " / " << *szRaw;
            if (oField.isString()) {
                ASSERT_TRUE(szRaw->front() == '"' && szRaw->back() == '"') << *szRaw;
            }
            for (const auto& oInner : oField.members()) {
                ASSERT_TRUE(oMessage->rawField(szName, oInner.first)) << szText;
            }
        }
    }
    EXPECT_GT(iAccepted, 100);  // the mutations keep enough valid messages to check
}

}  // namespace
