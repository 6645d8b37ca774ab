// Stored entries found by fuzzing: whatever a list key holds, writing the list
// back leaves valid JSON that keeps the stored names and no other element.
#include "support/HeadlessTest.h"

#include "platform/json/Json.h"
#include "store/gameStateManager.h"

namespace {

class CStoredEntryRegressionTest : public CHeadlessTest {};

TEST_F(CStoredEntryRegressionTest, ARewriteKeepsTheStringElementsAndDropsEveryOther) {
    struct CCase {
        const char* szKey;
        const char* szStored;
        const char* szAfter;
    };
    const CCase aCases[] = {
        {"preferred", R"({"preferred":[1,{"x":2},null]})", R"({"preferred":["new"]})"},
        {"preferred", R"({"preferred":["a",["b","c"],"d",123,true]})", R"({"preferred":["new","a","d"]})"},
        {"recentlyplayed", R"({"recentlyplayed":[{"x":"y"},"a",true]})", R"({"recentlyplayed":["new","a"]})"},
        {"recentlyplayed", R"({"recentlyplayed":["a\"b","c"]})", R"({"recentlyplayed":["new","a\"b","c"]})"},
    };
    for (const CCase& oCase : aCases) {
        SCOPED_TRACE(oCase.szStored);
        store().set(oCase.szKey, oCase.szStored);
        if (std::string(oCase.szKey) == "preferred")
            gameStateManager::toggleFavourite("new");
        else
            gameStateManager::insertInRecentlyPlayed("new");
        const std::string szAfter = store().get(oCase.szKey).value_or("");
        EXPECT_EQ(szAfter, oCase.szAfter);
        EXPECT_TRUE(isValidJson(szAfter));
    }
}

// Reading follows the stored list as it is: every element counts.
TEST_F(CStoredEntryRegressionTest, ReadingCountsEveryElement) {
    store().set("preferred", R"({"preferred":["a",12,null]})");
    EXPECT_EQ(gameStateManager::getNumFavourites(), 3);
    EXPECT_TRUE(gameStateManager::isFavouriteGame("a"));
}

}  // namespace
