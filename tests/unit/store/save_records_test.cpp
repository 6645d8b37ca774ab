// GameList and SaveGame: the exact stored texts and reading a save's data back.
#include "store/GameList.h"
#include "store/SaveGame.h"

#include <gtest/gtest.h>

// An empty list still prints its array. Both texts come from the same entries and differ only in
// the field name.
TEST(GameListTest, PrintsBothEntriesCompactAndUnescapedInListOrder) {
    GameList oList;
    EXPECT_EQ(oList.toJSONFavourite(), R"({"preferred":[]})");
    EXPECT_EQ(oList.toJSONRecentlyPlayed(), R"({"recentlyplayed":[]})");

    oList.addGame("moss-golf");
    oList.addGame("tide");
    oList.addGame("moss-golf");  // the list itself keeps duplicates
    EXPECT_EQ(oList.toJSONFavourite(), R"({"preferred":["moss-golf","tide","moss-golf"]})");
    EXPECT_EQ(oList.toJSONRecentlyPlayed(), R"({"recentlyplayed":["moss-golf","tide","moss-golf"]})");

    // Index 0 drops just the first "moss-golf". The equal entry at the end stays, so removal goes
    // by position and not by name.
    oList.removeAt(0);
    oList.removeAt(7);  // out of range: nothing
    oList.removeAt(-1);
    EXPECT_EQ(oList.toJSONFavourite(), R"({"preferred":["tide","moss-golf"]})");
}

TEST(SaveGameTest, PrintsTheFieldsInOrderWithGamedataLast) {
    const SaveGame oSave("tower", "05/17/2024 10:30:00", "Pixel 9", "1.0", "guest", R"({"level":3})");
    EXPECT_EQ(oSave.toJSON(), R"({"gamename":"tower","time":"05/17/2024 10:30:00","device":"Pixel 9",)"
                              R"("savesystemversion":"1.0","userid":"guest","gamedata":["{"level":3}"]})");
}

struct CDataCase {
    // Also becomes the suffix of the gtest name, so it must be unique among the cases and hold
    // only letters and digits.
    const char* szName;
    std::string szKey;
    std::string szData;
};

// Test listings name the case (the default prints the struct's bytes).
static void PrintTo(const CDataCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

class CSaveRoundTripTest : public ::testing::TestWithParam<CDataCase> {};

// The data text comes back character for character, whatever it holds.
TEST_P(CSaveRoundTripTest, ReadsTheDataTextBackUnchanged) {
    const CDataCase& oCase = GetParam();
    const SaveGame oSave(oCase.szKey, "t", "d", "1.0", "guest", oCase.szData);
    const std::string szRecord = oSave.toJSON();
    // The data stands unescaped inside the one element of the last field.
    const std::string szTail = "\"gamedata\":[\"" + oCase.szData + "\"]}";
    // Guards the subtraction below: with a record shorter than the tail the unsigned size would
    // wrap and substr would throw.
    ASSERT_GE(szRecord.size(), szTail.size());
    EXPECT_EQ(szRecord.substr(szRecord.size() - szTail.size()), szTail);
    EXPECT_EQ(SaveGame::readGameData(szRecord, oCase.szKey), oCase.szData);
}

// Several cases put text that looks like the record's own delimiters where a plain search would
// stop. Taking the first gamedata marker fails KeyHoldingTheMarker, whose key holds one before the
// real field. Taking the last fails RecordInsideData, where it lies inside the data.
INSTANTIATE_TEST_SUITE_P(
    Data, CSaveRoundTripTest,
    ::testing::Values(CDataCase{"String", "k", R"("hello")"},
                      CDataCase{"ObjectWithPunctuationInStrings", "k",
                                R"({"a":"x,y]}\"z","b":["[{,"],"c":{"d":"\"]}"}})"},
                      CDataCase{"Array", "k", R"([1,"two",{"three":3}])"}, CDataCase{"Number", "k", "42"},
                      CDataCase{"EmptyString", "k", R"("")"},
                      CDataCase{"DataHoldingTheMarker", "k", R"({"x":"\",\"gamedata\":[\"","y":"\"]}"})"},
                      CDataCase{"KeyHoldingTheMarker", R"("x":"y","gamedata":["z"])", R"({"v":1})"},
                      CDataCase{"RecordInsideData", "k", R"({"gamename":"k","gamedata":["1"]})"}),
    [](const auto& oInfo) { return std::string(oInfo.param.szName); });

TEST(SaveGameTest, SomethingThatIsNotASaveRecordReadsAsNone) {
    // The last three are near misses: one lacks the closing brace, one ends like a record but has
    // no gamedata field, and in one a single quote would have to both open and close the data.
    for (const char* szRecord :
         {"", "{}", "false", R"({"preferred":["a"]})", R"({"gamename":"k","time":"t"})",
          R"({"gamename":"k","gamedata":["x"])", R"({"gamename":"k"]})", R"({"gamename":"","gamedata":["]})"}) {
        EXPECT_EQ(SaveGame::readGameData(szRecord, "k"), std::nullopt) << szRecord;
    }
}
