#include "platform/json/IndexedGrammar.h"

#include <gtest/gtest.h>

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The parser's first stage on szText: its entries, or none when it fails.
std::optional<std::vector<std::uint32_t>> firstStageIndex(const std::string& szText) {
    static simdjson::dom::parser s_oParser;
    if (s_oParser.allocate(szText.size() + 1) != simdjson::SUCCESS) return std::nullopt;
    const simdjson::padded_string oPadded(szText);
    simdjson::internal::dom_parser_implementation& oStage = *s_oParser.implementation;
    if (oStage.stage1(reinterpret_cast<const std::uint8_t*>(oPadded.data()), szText.size(),
                      simdjson::stage1_mode::regular) != simdjson::SUCCESS)
        return std::nullopt;
    return std::vector<std::uint32_t>(oStage.structural_indexes.get(),
                                      oStage.structural_indexes.get() + oStage.n_structural_indexes);
}

// indexPlainText on szText, read from a padded copy: its entries, or none.
std::optional<std::vector<std::uint32_t>> plainIndex(const std::string& szText) {
    const simdjson::padded_string oPadded(szText);
    std::vector<std::uint32_t> aIndex(szText.size());
    std::size_t iCount = 0;
    if (!indexPlainText(std::string_view(oPadded.data(), szText.size()), aIndex.data(), iCount)) return std::nullopt;
    aIndex.resize(iCount);
    return aIndex;
}

TEST(PlainIndex, ListsTheSameEntriesAsTheFirstStage) {
    const std::string aTexts[] = {
        R"({"action":"game_ready"})",
        R"({"action":"game_init","params":{"a":"b","c":[1,2.5e3,true,null]}})",
        " {\"a\" :\t[ 1 , true ]\n} ",
        R"({"a":1"x"})",     // a quote after a token does not start an entry
        R"({"a":"x"1})",     // a token after a string does
        R"({"a":"x""y"})",   // so does a string after a string
        R"({"a":tru e})",
        R"({"a":nulll})",
        "{\"a\":\x7f}",
        "{\"a\":a\x7f" "b}",
        "{\"a\":\"\x7f\"}",
        R"(}{][,:)",
        R"(abc)",
        // Strings across and at the ends of sixteen-byte steps.
        R"({"abcdefghijklmnopqrstuvwxyz0123456789":"0123456789abcde"})",
        R"({"a":"0123456789abcdef0123456789abcdef"})",
        R"({"0123456789abcde":1})",
    };
    for (const std::string& szText : aTexts) {
        const std::optional<std::vector<std::uint32_t>> aPlain = plainIndex(szText);
        ASSERT_TRUE(aPlain) << szText;
        const std::optional<std::vector<std::uint32_t>> aStage = firstStageIndex(szText);
        ASSERT_TRUE(aStage) << szText;
        EXPECT_EQ(*aPlain, *aStage) << szText;
    }
}

TEST(PlainIndex, LeavesEveryOtherTextToTheFirstStage) {
    const std::string aTexts[] = {
        R"({"a":"x\"y"})",
        R"({"a":1}\)",
        "{\"a\":\"\xc3\xa9\"}",
        "{\"a\":1}\xe9",
        "{\"a\":\"\x01\"}",
        "{\"a\":\"x\ny\"}",
        R"({"a":"x)",
        R"({"a":"0123456789abcdef0123456789)",
        std::string("{\"a\":\"x\0y\"}", 11),
        "{\"a\":\f1}",  // the first stage reads \f and \x1a as structural
        "{\"a\":\x1a" "1}",
        "{\"a\":\x01}",
        R"(")",
        "   ",  // no entry: the first stage refuses it
    };
    for (const std::string& szText : aTexts) EXPECT_FALSE(plainIndex(szText)) << szText;
}

}  // namespace
