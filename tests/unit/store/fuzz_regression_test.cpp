// Stored entries found by fuzzing: whatever a list key holds, writing the list
// back leaves valid JSON.
#include "support/HeadlessTest.h"

#include "platform/json/Json.h"
#include "store/gameStateManager.h"

namespace {

class CStoredEntryRegressionTest : public CHeadlessTest {};

TEST_F(CStoredEntryRegressionTest, ListElementsThatAreNotStringsNeverBreakTheRewrittenEntry) {
    struct CCase {
        const char* szKey;
        const char* szStored;
    };
    const CCase aCases[] = {
        {"preferred", R"({"preferred":[1,{"x":2},null]})"},
        {"preferred", R"({"preferred":["a",["b","c"],"d"]})"},
        {"recentlyplayed", R"({"recentlyplayed":[{"x":"y"},"a",true]})"},
        {"recentlyplayed", R"({"recentlyplayed":["a\"b","c"]})"},
    };
    for (const CCase& oCase : aCases) {
        store().set(oCase.szKey, oCase.szStored);
        if (std::string(oCase.szKey) == "preferred") gameStateManager::toggleFavourite("new");
        else gameStateManager::insertInRecentlyPlayed("new");
        const std::string szAfter = store().get(oCase.szKey).value_or("");
        EXPECT_TRUE(isValidJson(szAfter)) << oCase.szStored << " became " << szAfter;
        EXPECT_NE(szAfter.find("\"new\""), std::string::npos) << szAfter;
    }
}

}  // namespace
