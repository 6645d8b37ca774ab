// The fakes' flat record of texts: every text comes back whole and in order,
// however the buffer grew, and the list of strings follows later additions.
#include "platform/headless/RecycledTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RecycledTextsTest, KeepsEveryTextWholeAcrossGrowthEmptyTextsAndJoins) {
    CRecycledTexts oTexts;
    const std::string szLong(5000, 'x');  // several growths of the buffer at once
    oTexts.add("first");
    oTexts.add("");
    oTexts.addJoined({"unityToGameSetLanguage('", "English", "')"});
    oTexts.add(szLong);
    oTexts.addJoined({});
    oTexts.add("last");

    const std::vector<std::string> aExpected = {"first", "", "unityToGameSetLanguage('English')", szLong, "", "last"};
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
}

}  // namespace
