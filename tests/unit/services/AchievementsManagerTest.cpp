// CAchievementsManager: the six ids, the fast condition, the master check
// over the loaded list, the achievements screen and the debug listing.
#include "ServicesFixture.h"

#include "core/settings.h"
#include "platform/sdk/IGameServicesSdk.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// Shared base of the manager tests below. Nobody is signed in at the start, so a test that expects
// a report has to call signIn() first.
class AchievementsManagerTest : public CServicesTest {
protected:
    void signIn() { games().setAuthenticated(true); }
    std::vector<std::string> reportedIds() {
        std::vector<std::string> aIds;
        for (const auto& oReport : games().reports()) aIds.push_back(oReport.szId);
        return aIds;
    }
    // A braced list at the call site lives only until the call returns, so the pointer handed on
    // is good for the duration of the check and no longer. Tests that need a null list call
    // checkAchievements() directly.
    void check(const std::string& szID, const CParamList& aParam) { achievements().checkAchievements(szID, &aParam); }
};

// One parameter list and whether it earns the report. The list holds three flags, a count and a
// float, in that order.
struct CFastCase {
    const char* szName;
    CParamList aParam;
    bool bReported;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Failures then show the case name instead of the raw bytes of the object.
void PrintTo(const CFastCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

// Uses WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class FastAchievementTest : public AchievementsManagerTest, public ::testing::WithParamInterface<CFastCase> {};

TEST_P(FastAchievementTest, ReportsOnlyWhenFastWithNothingAgainstIt) {
    signIn();
    check(settings::ACHIEVEMENTS_ID_FAST, GetParam().aParam);
    if (GetParam().bReported) {
        // An ASSERT, so that the element access below never touches an empty list.
        ASSERT_EQ(games().reports().size(), 1u);
        EXPECT_EQ(games().reports()[0].szId, settings::ACHIEVEMENTS_ID_FAST);
        EXPECT_DOUBLE_EQ(games().reports()[0].fPercent, 100.0);
    } else {
        EXPECT_TRUE(games().reports().empty());
    }
}

// The limit itself is excluded: 600000 fails, while 599999.9f, which as a float becomes
// 599999.875, passes. Any count up to zero is accepted, so -3 reports and 1 does not. Each flag is
// set alone once, with the other values good, so a failing case names the condition that broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, FastAchievementTest,
    ::testing::Values(CFastCase{"JustBelowTheLimit", {false, false, false, 0, 599999.9f}, true},
                      CFastCase{"NegativeCount", {false, false, false, -3, 10.0f}, true},
                      CFastCase{"AtTheLimit", {false, false, false, 0, 600000.0f}, false},
                      CFastCase{"CountOne", {false, false, false, 1, 10.0f}, false},
                      CFastCase{"FirstFlag", {true, false, false, 0, 10.0f}, false},
                      CFastCase{"SecondFlag", {false, true, false, 0, 10.0f}, false},
                      CFastCase{"ThirdFlag", {false, false, true, 0, 10.0f}, false},
                      // Values past the fifth are not read.
                      CFastCase{"ExtraValuesIgnored", {false, false, false, 0, 1.0f, std::string("x")}, true}),
    [](const auto& oInfo) { return std::string(oInfo.param.szName); });

// A caller's mistake stops the check with a log line and never crashes.
struct CBadParamCase {
    const char* szName;
    CParamList aParam;
    // Only a piece of the log line, so the text around it may change without breaking the case.
    const char* szLogPart;
};
void PrintTo(const CBadParamCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

class BadParamTest : public AchievementsManagerTest, public ::testing::WithParamInterface<CBadParamCase> {};

TEST_P(BadParamTest, StopsTheCheckWithALogLine) {
    // Signed in, so that the absent report is due to the bad list and not to the missing sign-in.
    signIn();
    check(settings::ACHIEVEMENTS_ID_FAST, GetParam().aParam);
    EXPECT_TRUE(games().reports().empty());
    EXPECT_TRUE(logContains(GetParam().szLogPart)) << logText();
}

// Types must match exactly and nothing is converted: the int 5 is refused where a float belongs,
// 0.0f where an int belongs, and the text "false" where a bool belongs. Positions in the messages
// count from zero, so "value 4" is the fifth value. A list that is too short is reported by its
// length.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadParamTest,
    ::testing::Values(CBadParamCase{"Empty", {}, "5 values needed, 0 given"},
                      CBadParamCase{"FourValues", {false, false, false, 0}, "5 values needed, 4 given"},
                      CBadParamCase{"IntForFloat", {false, false, false, 0, 5}, "value 4 is not a float"},
                      CBadParamCase{"FloatForInt", {false, false, false, 0.0f, 5.0f}, "value 3 is not a 32-bit"},
                      CBadParamCase{
                          "TextForBool", {std::string("false"), false, false, 0, 5.0f}, "value 0 is not a bool"},
                      CBadParamCase{"NullValue", {false, std::monostate{}, false, 0, 5.0f}, "value 1 is not a bool"}),
    [](const auto& oInfo) { return std::string(oInfo.param.szName); });

TEST_F(AchievementsManagerTest, NullListAndTheFourValueIdsNeverReport) {
    signIn();
    achievements().checkAchievements(settings::ACHIEVEMENTS_ID_FAST, nullptr);
    // A null list is treated like an empty one: it is logged as 0 values given.
    EXPECT_TRUE(logContains("5 values needed, 0 given"));
    for (const std::string& szID : {settings::ACHIEVEMENTS_ID_BEGINNER, settings::ACHIEVEMENTS_ID_INTERMEDIATE,
                                    settings::ACHIEVEMENTS_ID_ADVANCED}) {
        check(szID, {false, false, false, 0});
        // Together with the line above this covers both extremes, nothing set and everything set.
        // Both lists have the right length and types, so the lack of a report is not caused by a
        // malformed list.
        check(szID, {true, true, true, 99});
        achievements().checkAchievements(szID, nullptr);
        // The id is part of the expected text, so a line logged for an earlier id of the loop
        // cannot satisfy this check.
        EXPECT_TRUE(logContains("check of " + szID + " stopped: 4 values needed, 0 given"));
    }
    EXPECT_TRUE(games().reports().empty());
}

TEST_F(AchievementsManagerTest, WelcomeReportsEveryTimeOnlyWhenSignedIn) {
    check(settings::ACHIEVEMENTS_ID_WELCOME, {});
    check(settings::ACHIEVEMENTS_ID_FAST, {false, false, false, 0, 1.0f});
    EXPECT_TRUE(games().reports().empty()) << "reported while signed out";
    // Being signed out also means that no achievement list is requested.
    EXPECT_EQ(games().loadCount(), 0);

    signIn();
    // This id needs no values, so a null list is as good as an empty one.
    achievements().checkAchievements(settings::ACHIEVEMENTS_ID_WELCOME, nullptr);
    check(settings::ACHIEVEMENTS_ID_WELCOME, {});
    // Two checks give two reports: the manager does not remember what it has already reported.
    EXPECT_EQ(reportedIds(),
              (std::vector<std::string>{settings::ACHIEVEMENTS_ID_WELCOME, settings::ACHIEVEMENTS_ID_WELCOME}));
}

TEST_F(AchievementsManagerTest, UnknownIdDoesNothingSignedInOrNot) {
    for (const bool bSignedIn : {false, true}) {
        games().setAuthenticated(bSignedIn);
        // Taken anew in each round, so that the comparison below catches a log line written by any
        // of the three calls.
        const std::size_t iLogBefore = logLines().size();
        // These values would pass the fast check, which leaves the unknown id as the only reason
        // for doing nothing.
        check("CgkIunknownXXXXXXX", {false, false, false, 0, 1.0f});
        check("", {});
        check(settings::ACHIEVEMENTS_ID_WELCOME + " ", {});  // exact comparison
        EXPECT_TRUE(games().reports().empty());
        EXPECT_EQ(games().loadCount(), 0);
        EXPECT_EQ(logLines().size(), iLogBefore) << logText();
    }
}

// Percentage and completed flag move together: 100 with true, 40 with false. The date is filler
// that the master check's cases do not vary.
CAchievementInfo entry(const std::string& szID, bool bCompleted) {
    return {szID, bCompleted ? 100.0 : 40.0, bCompleted, "6/1/2024 10:00:00 AM"};
}

// The list here is what the platform answers to the load, not the parameters of the check.
struct CMasterCase {
    const char* szName;
    std::vector<CAchievementInfo> aList;
    bool bReported;
};
void PrintTo(const CMasterCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

class MasterAchievementTest : public AchievementsManagerTest, public ::testing::WithParamInterface<CMasterCase> {};

// The master check works in two steps: the call only requests the list, and the decision falls
// once the answer has arrived and a frame has run. The expectation before the answer pins that
// split.
TEST_P(MasterAchievementTest, ReportsWhenTheThreeAreCompletedInTheLoadedList) {
    signIn();
    check(settings::ACHIEVEMENTS_ID_MASTER, {});
    EXPECT_TRUE(games().reports().empty()) << "reported before the list arrived";
    // An ASSERT, because without a delivered list the cases that expect no report would pass
    // without testing anything.
    ASSERT_TRUE(games().answerLoad(GetParam().aList));
    advanceFrames(1);
    if (GetParam().bReported)
        EXPECT_EQ(reportedIds(), std::vector<std::string>{settings::ACHIEVEMENTS_ID_MASTER});
    else
        EXPECT_TRUE(games().reports().empty());
}

// The three that count are beginner, intermediate and advanced. The first list has them out of
// order and with the welcome entry mixed in, so neither position nor extra entries may matter. An
// entry that is missing blocks the report just like one that is present but not completed.
INSTANTIATE_TEST_SUITE_P(Cases, MasterAchievementTest,
                         ::testing::Values(CMasterCase{"AllThree",
                                                       {entry(settings::ACHIEVEMENTS_ID_WELCOME, true),
                                                        entry(settings::ACHIEVEMENTS_ID_ADVANCED, true),
                                                        entry(settings::ACHIEVEMENTS_ID_BEGINNER, true),
                                                        entry(settings::ACHIEVEMENTS_ID_INTERMEDIATE, true)},
                                                       true},
                                           CMasterCase{"IntermediateMissing",
                                                       {entry(settings::ACHIEVEMENTS_ID_BEGINNER, true),
                                                        entry(settings::ACHIEVEMENTS_ID_ADVANCED, true)},
                                                       false},
                                           CMasterCase{"IntermediateNotCompleted",
                                                       {entry(settings::ACHIEVEMENTS_ID_BEGINNER, true),
                                                        entry(settings::ACHIEVEMENTS_ID_INTERMEDIATE, false),
                                                        entry(settings::ACHIEVEMENTS_ID_ADVANCED, true)},
                                                       false},
                                           CMasterCase{"EmptyList", {}, false}),
                         [](const auto& oInfo) { return std::string(oInfo.param.szName); });

TEST_F(AchievementsManagerTest, ShowAchievementsOpensThePlatformScreen) {
    // Called without signing in first: opening the screen is not tied to the sign-in as the
    // reports are.
    achievements().showAchievements();
    EXPECT_EQ(games().showCount(), 1);
}

TEST_F(AchievementsManagerTest, DebugListingWritesTheCountAndOneEntry) {
    // The listing requests the list while signed out too, unlike the welcome and fast checks,
    // which do nothing in that state.
    achievements()._debugAchievements();
    ASSERT_TRUE(games().answerLoad({{"CgkIq7LmR2vTEAIQBA", 100.0, true, "6/1/2024 10:00:00 AM"},
                                    {"CgkIq7LmR2vTEAIQCQ", 37.5, false, "1/1/0001 12:00:00 AM"}}));
    // Counted after the answer and before the frame, which shows that the two lines are written
    // when the frame handles the answer.
    const std::size_t iLogBefore = logLines().size();
    advanceFrames(1);
    // An ASSERT, since the two lines below index the log at iLogBefore and the entry after it.
    ASSERT_EQ(logLines().size(), iLogBefore + 2) << logText();
    EXPECT_EQ(logLines()[iLogBefore], "Got 2 achievement instances");
    // The whole listing is a single log entry with line breaks inside, each row starting with a
    // tab. Whole percentages lose their fraction, so 100.0 is written as 100 while 37.5 stays, and
    // the flags read True and False.
    EXPECT_EQ(logLines()[iLogBefore + 1],
              "My achievements:\n"
              "\tCgkIq7LmR2vTEAIQBA 100 True 6/1/2024 10:00:00 AM\n"
              "\tCgkIq7LmR2vTEAIQCQ 37.5 False 1/1/0001 12:00:00 AM\n");

    achievements()._debugAchievements();
    games().answerLoad({});
    advanceFrames(1);
    EXPECT_EQ(logLines().back(), "No achievements returned");
}

TEST_F(AchievementsManagerTest, AListArrivingAfterTheManagerIsGoneIsDropped) {
    signIn();
    // Leaves a load waiting for its answer, which is the state the manager is destroyed in.
    check(settings::ACHIEVEMENTS_ID_MASTER, {});
    CGameObject::destroy(servicesObject().ref());
    // The destruction takes effect at the end of a frame, so the manager still exists until this
    // has run.
    advanceFrames(1);
    EXPECT_EQ(CAchievementsManager::s_oAchievementsManager.get(), nullptr);
    // All three are completed, so this list would earn the master report if the manager were still
    // there to receive it.
    games().answerLoad({entry(settings::ACHIEVEMENTS_ID_BEGINNER, true),
                        entry(settings::ACHIEVEMENTS_ID_INTERMEDIATE, true),
                        entry(settings::ACHIEVEMENTS_ID_ADVANCED, true)});
    advanceFrames(1);
    EXPECT_TRUE(games().reports().empty());
}

// A plain TEST: parseParams() is static and needs neither the manager nor the services fixture.
TEST(AchievementsParamsTest, TextsBecomeTheValuesTheirPositionsNeed) {
    // For this id positions 0 to 2 become bools, position 3 an int and position 4 a float. The
    // sixth text has no type assigned and stays a text.
    const CParamList aFast = CAchievementsManager::parseParams(settings::ACHIEVEMENTS_ID_FAST,
                                                               {"false", "true", "false", "-2", "600000", "extra"});
    EXPECT_EQ(aFast, (CParamList{false, true, false, -2, 600000.0f, std::string("extra")}));

    // A text of the wrong form stays a text, which the check refuses.
    const CParamList aBad =
        CAchievementsManager::parseParams(settings::ACHIEVEMENTS_ID_FAST, {"False", "0", "", "1.5", "1e999"});
    // The list keeps its length and each misfit stays in place: "False" has the wrong case, "0" is
    // no bool, "1.5" is no int, and "1e999" is beyond what a float can hold.
    EXPECT_EQ(aBad, (CParamList{std::string("False"), std::string("0"), std::string(""), std::string("1.5"),
                                std::string("1e999")}));
    // One more than 2147483647, the largest signed 32-bit value, so it is kept as a text instead
    // of wrapping round to a negative count.
    EXPECT_EQ(CAchievementsManager::parseParams(settings::ACHIEVEMENTS_ID_FAST, {"0", "0", "0", "2147483648"})[3],
              CParamValue(std::string("2147483648")));
    // An unknown id assigns no types to positions, so even "true" and "1" are left as texts.
    EXPECT_EQ(CAchievementsManager::parseParams("unknown", {"true", "1"}),
              (CParamList{std::string("true"), std::string("1")}));
}

}  // namespace
