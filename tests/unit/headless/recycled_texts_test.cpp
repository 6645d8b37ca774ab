// The fakes' flat record of texts: every text comes back whole and in order,
// however the buffer grew, and the list of strings follows later additions.
#include "platform/headless/RecycledTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RecycledTextsTest, KeepsEveryTextWholeAcrossGrowthEmptyTextsJoinsAndLongTexts) {
    CRecycledTexts oTexts;
    const std::string szGrowing(3000, 'x');  // several growths of the buffer at once
    const std::string szLong(100 * 1024, 'y');  // a string of its own
    oTexts.add("first");
    oTexts.add("");
    oTexts.addJoined({"unityToGameSetLanguage('", "English", "')"});
    oTexts.add(szGrowing);
    oTexts.add(szLong);
    oTexts.add("after the long one");  // starts where the buffer ended, not at the long text
    oTexts.addJoined({"CallFromJS[", szLong, "]"});
    oTexts.addJoined({});
    oTexts.add(szLong);
    oTexts.add("last");

    const std::vector<std::string> aExpected = {"first", "", "unityToGameSetLanguage('English')", szGrowing,
                                                szLong, "after the long one", "CallFromJS[" + szLong + "]", "",
                                                szLong, "last"};
    EXPECT_EQ(oTexts.items(), aExpected);
    ASSERT_EQ(oTexts.size(), aExpected.size());
    for (std::size_t i = 0; i < aExpected.size(); ++i) EXPECT_EQ(oTexts.at(i), aExpected[i]) << i;
    EXPECT_EQ(oTexts.back(), "last");
}

TEST(RecycledTextsTest, TheListFollowsAdditionsAfterItWasReadAndStartsAfreshAfterClear) {
    CRecycledTexts oTexts;
    oTexts.add("a");
    EXPECT_EQ(oTexts.items(), (std::vector<std::string>{"a"}));
    oTexts.add("b");
    EXPECT_EQ(oTexts.items(), (std::vector<std::string>{"a", "b"}));

    oTexts.clear();
    EXPECT_TRUE(oTexts.empty());
    EXPECT_TRUE(oTexts.items().empty());
    oTexts.add("c");  // written where "a" was: the old texts must not show through
    EXPECT_EQ(oTexts.items(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(oTexts.back(), "c");

    const std::string szLong(5000, 'z');
    oTexts.add(szLong);
    oTexts.clear();
    oTexts.add("d");
    EXPECT_EQ(oTexts.items(), (std::vector<std::string>{"d"}));
}

}  // namespace
