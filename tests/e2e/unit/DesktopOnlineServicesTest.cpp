// The simulator's Play Games and Facebook SDKs on the simulated screens:
// dialogs answered as their buttons would, answers handed to the main thread,
// Graph answers from the test profile.
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopFacebookSdk.h"
#include "platform/desktop/DesktopGameServices.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/SimulatedScreens.h"
#include "platform/headless/CapturedLog.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The order matters: loadAchievements is expected to list the achievements in the order of these
// ids.
const std::vector<std::string> IDS = {"CgkIq7LmR2vTEAIQBA", "CgkIq7LmR2vTEAIQCQ"};

// Gives each test its own screens, device and captured log, with the log installed as the
// platform's log service.
class DesktopOnlineServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from an empty queue, so that deliver runs nothing left by an earlier test.
        CMainThread::clear();
        CPlatform::Services oServices;
        // The platform is given the address of a fixture member, so TearDown must uninstall it
        // before the fixture is destroyed.
        oServices.pLog = &_oLog;
        CPlatform::install(oServices);
    }
    void TearDown() override {
        // Drops callbacks that may still refer to the finished test's locals, while the log is
        // still installed.
        CMainThread::clear();
        CPlatform::uninstall();
    }
    // What the SDKs handed to the main thread runs now.
    void deliver() { CMainThread::runPending(); }
    bool logged(const std::string& szPart) const { return _oLog.contains(szPart); }
    const std::vector<std::string>& lines() const { return _oLog.lines(); }

    CSimulatedScreens oScreens;
    CDesktopOptions oOptions;
    // Must stay below oOptions, which it is constructed from.
    CDesktopDevice oDevice{oOptions};

private:
    CCapturedLog _oLog;
};

TEST_F(DesktopOnlineServicesTest, PlayGamesSignInFollowsTheDialog) {
    CDesktopGameServices oGames(oScreens, oDevice, IDS);
    std::vector<bool> aAnswers;
    auto fnAnswer = [&](bool b) { aAnswers.push_back(b); };

    oGames.authenticate(fnAnswer);
    EXPECT_EQ(oScreens.modal(), CSimulatedScreens::EModal::Dialog);
    ASSERT_TRUE(oScreens.answerDialog(false));
    // Answering the dialog may only queue the result. The callback has to wait for deliver, as it
    // would for the next frame tick.
    EXPECT_TRUE(aAnswers.empty()) << "answered outside the main-thread queue";
    deliver();
    EXPECT_EQ(aAnswers, std::vector<bool>{false});
    EXPECT_FALSE(oGames.isAuthenticated());

    oGames.authenticate(fnAnswer);
    ASSERT_TRUE(oScreens.answerDialog(true));
    deliver();
    EXPECT_EQ(aAnswers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(oGames.isAuthenticated());

    // Signed in already: no dialog, signed in again.
    oGames.authenticate(fnAnswer);
    // A signed-in player is not asked again, yet the callback still gets its true through the
    // queue.
    EXPECT_EQ(oScreens.modal(), CSimulatedScreens::EModal::None);
    deliver();
    EXPECT_EQ(aAnswers, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(logged("simulator: Play Games sign-in cancelled"));
    EXPECT_TRUE(logged("simulator: Play Games signed in"));
}

TEST_F(DesktopOnlineServicesTest, PlayGamesSignInFailsWhileAnotherScreenIsUp) {
    CDesktopGameServices oGames(oScreens, oDevice, IDS);
    // An interstitial takes the screen first, so there is no room for the sign-in dialog.
    ASSERT_TRUE(oScreens.showInterstitial("ad", [] {}));
    std::optional<bool> bAnswer;
    oGames.authenticate([&](bool b) { bAnswer = b; });
    deliver();
    // An empty optional is not equal to false, so this also proves that the callback ran.
    EXPECT_EQ(bAnswer, false);
}

TEST_F(DesktopOnlineServicesTest, ReportsCompleteAchievementsOfTheSignedInPlayer) {
    CDesktopGameServices oGames(oScreens, oDevice, IDS);
    std::vector<bool> aReports;
    oGames.reportProgress(IDS[1], 100.0, [&](bool b) { aReports.push_back(b); });
    // Filled with a dummy entry, so that an empty list afterwards proves the callback ran and
    // replaced it.
    std::vector<CAchievementInfo> aList = {{"x", 1, true, ""}};
    oGames.loadAchievements([&](const std::vector<CAchievementInfo>& a) { aList = a; });
    deliver();
    EXPECT_EQ(aReports, std::vector<bool>{false}) << "reported while signed out";
    EXPECT_TRUE(aList.empty());

    oGames.authenticate([](bool) {});
    oScreens.answerDialog(true);
    deliver();
    oGames.reportProgress(IDS[1], 100.0, [&](bool b) { aReports.push_back(b); });
    // Signed in, but the id is not among IDS, so this report must fail while the one before it
    // succeeds.
    oGames.reportProgress("CgkIunknownXXXXXXX", 100.0, [&](bool b) { aReports.push_back(b); });
    // Asked for before the reports' callbacks have been delivered, yet the list must already show
    // the achievement as completed.
    oGames.loadAchievements([&](const std::vector<CAchievementInfo>& a) { aList = a; });
    deliver();
    EXPECT_EQ(aReports, (std::vector<bool>{false, true, false}));
    // Ends the test here if the size is wrong, since the lines below index both entries.
    ASSERT_EQ(aList.size(), 2u);
    EXPECT_EQ(aList[0].szId, IDS[0]);
    EXPECT_FALSE(aList[0].bCompleted);
    EXPECT_EQ(aList[0].szLastReportedDate, "");
    EXPECT_EQ(aList[1].szId, IDS[1]);
    EXPECT_TRUE(aList[1].bCompleted);
    EXPECT_DOUBLE_EQ(aList[1].fPercentCompleted, 100.0);
    // Only the length is compared, because the device's clock may have moved on since the report
    // was made.
    EXPECT_EQ(aList[1].szLastReportedDate.size(), oDevice.localDateTimeText().size()) << "the device's date form";
    EXPECT_TRUE(logged("simulator: Play Games achievement CgkIq7LmR2vTEAIQCQ reported at 100%"));

    oGames.showAchievementsUI();
    // The refused reports must not count: of the two known achievements just IDS[1] is unlocked.
    EXPECT_TRUE(logged("simulator: Play Games achievements screen: 1 of 2 unlocked"));
}

TEST_F(DesktopOnlineServicesTest, FacebookLoginGrantsTheAskedPermissionsInOrder) {
    CDesktopFacebookSdk oFacebook(oScreens);
    int iInits = 0;
    std::vector<bool> aHidden;
    oFacebook.init([&] { ++iInits; }, [&](bool bShown) { aHidden.push_back(bShown); });
    // init reports through the queue too, so the SDK is not ready until the first deliver.
    EXPECT_FALSE(oFacebook.isInitialized());
    deliver();
    EXPECT_TRUE(oFacebook.isInitialized());
    EXPECT_EQ(iInits, 1);

    std::vector<CFacebookResult> aResults;
    auto fnResult = [&](const CFacebookResult& o) { aResults.push_back(o); };
    oFacebook.logInWithReadPermissions({"email", "user_birthday", "public_profile", "user_friends"}, fnResult);
    ASSERT_TRUE(oScreens.answerDialog(false));
    deliver();
    ASSERT_EQ(aResults.size(), 1u);
    // A refused dialog is a cancellation: it has its own flag and leaves the player logged out.
    EXPECT_TRUE(aResults[0].bCancelled);
    EXPECT_FALSE(oFacebook.isLoggedIn());

    oFacebook.logInWithReadPermissions({"email", "user_birthday", "public_profile", "user_friends"}, fnResult);
    ASSERT_TRUE(oScreens.answerDialog(true));
    deliver();
    ASSERT_EQ(aResults.size(), 2u);
    EXPECT_TRUE(aResults[1].succeeded());
    EXPECT_TRUE(oFacebook.isLoggedIn());
    // user_birthday was asked for but is not granted. The other three keep the order in which they
    // were asked for, not an alphabetical one.
    EXPECT_EQ(oFacebook.grantedPermissions(), (std::vector<std::string>{"email", "public_profile", "user_friends"}));
    // Two logins showed two dialogs, and each one gives false when it goes up and true when it is
    // gone. The cancelled login has to give its true as well, or the app would stay covered.
    EXPECT_EQ(aHidden, (std::vector<bool>{false, true, false, true})) << "the app is covered while a dialog is up";

    oFacebook.logOut();
    // Logging out works at once, without the queue, and takes the granted permissions with it.
    EXPECT_FALSE(oFacebook.isLoggedIn());
    EXPECT_TRUE(oFacebook.grantedPermissions().empty());
}

TEST_F(DesktopOnlineServicesTest, GraphAnswersComeFromTheTestProfile) {
    // Kept as a local copy of the default profile, so the answers can be compared with its fields
    // instead of with repeated literals.
    CDesktopFacebookSdk::Profile oProfile;
    CDesktopFacebookSdk oFacebook(oScreens, oProfile);
    // answerGraph returns its result directly, so these checks need no deliver, unlike
    // graphRequest further down.
    EXPECT_NE(oFacebook.answerGraph("/me?fields=email", EGraphMethod::Get).szError, "") << "answered logged out";

    oFacebook.logInWithReadPermissions({"public_profile"}, [](const CFacebookResult&) {});
    oScreens.answerDialog(true);
    deliver();
    const CGraphResult oName = oFacebook.answerGraph("/me?fields=name", EGraphMethod::Get);
    EXPECT_EQ(oName.szError, "");
    EXPECT_EQ(oName.aFields.at("name"), CGraphValue(oProfile.szName));
    // E-mail not granted: the field is left out of a successful answer.
    const CGraphResult oEmail = oFacebook.answerGraph("/me?fields=email", EGraphMethod::Get);
    // A missing permission is not an error: callers have to check whether the field is there, not
    // just whether the request succeeded.
    EXPECT_EQ(oEmail.szError, "");
    EXPECT_EQ(oEmail.aFields.count("email"), 0u);
    // Three queries that must fail even when logged in: a field that is not offered, a path that
    // is not offered, and a field list with a trailing comma.
    for (const char* szQuery : {"/me?fields=birthday", "/friends", "/me?fields=name,"})
        EXPECT_NE(oFacebook.answerGraph(szQuery, EGraphMethod::Get).szError, "") << szQuery;
    // The same query succeeded with Get above, so the method alone makes this one fail.
    EXPECT_NE(oFacebook.answerGraph("/me?fields=name", EGraphMethod::Post).szError, "");

    oFacebook.logOut();
    // This login asks for email as well, so the query that left the field out before must now
    // return it.
    oFacebook.logInWithReadPermissions({"public_profile", "email"}, [](const CFacebookResult&) {});
    oScreens.answerDialog(true);
    deliver();
    std::optional<CGraphResult> oAnswer;
    oFacebook.graphRequest("/me?fields=email", EGraphMethod::Get, [&](const CGraphResult& o) { oAnswer = o; });
    EXPECT_FALSE(oAnswer) << "answered outside the main-thread queue";
    deliver();
    ASSERT_TRUE(oAnswer);
    EXPECT_EQ(oAnswer->aFields.at("email"), CGraphValue(oProfile.szEmail));
    // The address has just been handed out in an answer, and no log line may contain it.
    for (const std::string& szLine : lines()) EXPECT_EQ(szLine.find(oProfile.szEmail), std::string::npos) << szLine;
}

TEST_F(DesktopOnlineServicesTest, FacebookFailuresAsTheRealSdkGivesThem) {
    CDesktopFacebookSdk oFacebook(oScreens);
    std::vector<CFacebookResult> aResults;
    auto fnResult = [&](const CFacebookResult& o) { aResults.push_back(o); };

    // A refused permission is left out of the grant and named as declined.
    oFacebook.setFailures(CFacebookFailures{{"email"}, {"name"}, false});
    // The failures set above are, by position, permissions to refuse, Graph fields to fail, and
    // whether the login itself fails. Here email is refused and name fails.
    oFacebook.logInWithReadPermissions({"public_profile", "email", "user_friends"}, fnResult);
    ASSERT_TRUE(oScreens.answerDialog(true));
    deliver();
    ASSERT_EQ(aResults.size(), 1u);
    EXPECT_TRUE(aResults[0].succeeded());
    // The login still succeeds with a permission refused, so callers must look at the grant to
    // learn what they got.
    EXPECT_EQ(oFacebook.grantedPermissions(), (std::vector<std::string>{"public_profile", "user_friends"}));
    EXPECT_EQ(aResults[0].szRawResult,
              "{\"granted_permissions\":\"public_profile,user_friends\",\"declined_permissions\":\"email\"}");
    EXPECT_TRUE(logged("granted public_profile,user_friends; refused email"));
    // A failed field fails its request, alone or among others; the others answer.
    EXPECT_NE(oFacebook.answerGraph("/me?fields=name", EGraphMethod::Get).szError, "");
    // One failing field fails the whole request, although id can be answered alone, as the next
    // check shows.
    EXPECT_NE(oFacebook.answerGraph("/me?fields=id,name", EGraphMethod::Get).szError, "");
    EXPECT_EQ(oFacebook.answerGraph("/me?fields=id", EGraphMethod::Get).szError, "");

    // A failed login fails at once, without a dialog.
    oFacebook.setFailures(CFacebookFailures{{}, {}, true});
    // With the third flag set the login ends without asking the user, but its result still goes
    // through the queue.
    oFacebook.logInWithReadPermissions({"public_profile"}, fnResult);
    EXPECT_EQ(oScreens.modal(), CSimulatedScreens::EModal::None);
    EXPECT_EQ(aResults.size(), 1u) << "answered outside the main-thread queue";
    deliver();
    ASSERT_EQ(aResults.size(), 2u);
    // A failure is told from a cancellation by a clear bCancelled together with an error text.
    EXPECT_FALSE(aResults[1].bCancelled);
    EXPECT_NE(aResults[1].szError, "");

    // No failures any more: everything asked for is granted again.
    oFacebook.setFailures({});
    oFacebook.logInWithReadPermissions({"public_profile", "email"}, fnResult);
    ASSERT_TRUE(oScreens.answerDialog(true));
    deliver();
    // Email was refused before and is granted now, so a refusal lasts no longer than the failure
    // setting.
    EXPECT_EQ(oFacebook.grantedPermissions(), (std::vector<std::string>{"public_profile", "email"}));
    EXPECT_EQ(oFacebook.answerGraph("/me?fields=name", EGraphMethod::Get).szError, "");
}

TEST_F(DesktopOnlineServicesTest, PlayGamesFailuresAsTheRealServiceGivesThem) {
    CDesktopGameServices oGames(oScreens, oDevice, IDS);
    std::vector<bool> aAnswers;
    auto fnAnswer = [&](bool b) { aAnswers.push_back(b); };
    oGames.authenticate(fnAnswer);
    ASSERT_TRUE(oScreens.answerDialog(true));
    deliver();

    // Achievement calls fail and change nothing.
    oGames.setFailures(CPlayGamesFailures{false, true});
    // Sign-in and report answers share one vector, so the expected {true, false} is the sign-in
    // followed by the failed report.
    oGames.reportProgress(IDS[0], 100.0, fnAnswer);
    // The dummy entry shows that a failed load still calls back, with an empty list.
    std::vector<CAchievementInfo> aList = {{"x", 1, true, ""}};
    oGames.loadAchievements([&](const std::vector<CAchievementInfo>& a) { aList = a; });
    deliver();
    EXPECT_EQ(aAnswers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(aList.empty());
    oGames.setFailures({});
    // No new sign-in is needed: failing achievement calls did not sign the player out.
    oGames.loadAchievements([&](const std::vector<CAchievementInfo>& a) { aList = a; });
    deliver();
    ASSERT_EQ(aList.size(), 2u);
    EXPECT_FALSE(aList[0].bCompleted) << "a failed report completed it";

    // A failed sign-in asks nothing and leaves the player signed out.
    oGames.setFailures(CPlayGamesFailures{true, false});
    // The player is signed in at this point, which would normally be answered with true and no
    // dialog. The simulated failure comes first and also ends the existing session.
    oGames.authenticate(fnAnswer);
    EXPECT_EQ(oScreens.modal(), CSimulatedScreens::EModal::None);
    deliver();
    EXPECT_EQ(aAnswers, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(oGames.isAuthenticated());
    EXPECT_TRUE(logged("simulator: Play Games sign-in failed (a simulated failure)"));
}

TEST_F(DesktopOnlineServicesTest, ShareAndRequestDialogs) {
    CDesktopFacebookSdk oFacebook(oScreens);
    std::vector<CFacebookResult> aResults;
    auto fnResult = [&](const CFacebookResult& o) { aResults.push_back(o); };

    // Three dialogs are opened and answered in turn before anything is delivered. Each answer
    // frees the screen for the next dialog, and the results must come out in the same order.
    oFacebook.shareLink("https://play.example/app", "", "", "", fnResult);
    EXPECT_EQ(oScreens.modal(), CSimulatedScreens::EModal::Dialog);
    oScreens.answerDialog(true);
    oFacebook.shareLink("https://play.example/app", "", "", "", fnResult);
    oScreens.answerDialog(false);
    oFacebook.appRequest("My High Score", CAppRequestOptions{}, fnResult);
    oScreens.answerDialog(true);
    deliver();
    ASSERT_EQ(aResults.size(), 3u);
    EXPECT_TRUE(aResults[0].succeeded());
    EXPECT_NE(aResults[0].szRawResult.find("\"postId\""), std::string::npos);
    EXPECT_TRUE(aResults[1].bCancelled);
    EXPECT_TRUE(aResults[2].succeeded());
    // The accepted request names its recipients as a JSON array of two ids.
    EXPECT_NE(aResults[2].szRawResult.find("\"to\":[\"1000000000000002\",\"1000000000000003\"]"), std::string::npos)
        << aResults[2].szRawResult;
    EXPECT_TRUE(logged("simulator: Facebook shared https://play.example/app"));

    // Another screen up: the request fails at once, nothing waits.
    ASSERT_TRUE(oScreens.showInterstitial("ad", [] {}));
    oFacebook.appRequest("My High Score", CAppRequestOptions{}, fnResult);
    deliver();
    ASSERT_EQ(aResults.size(), 4u);
    // Neither succeeded nor cancelled: a busy screen counts as a failure, because the user was not
    // asked.
    EXPECT_FALSE(aResults[3].succeeded());
    EXPECT_FALSE(aResults[3].bCancelled);
}

TEST_F(DesktopOnlineServicesTest, AnswersOfADestroyedBackendAreDropped) {
    bool bAnswered = false;
    {
        // The inner scope destroys the SDK after its login has begun and before the dialog is
        // answered.
        CDesktopFacebookSdk oFacebook(oScreens);
        oFacebook.logInWithReadPermissions({"email"}, [&](const CFacebookResult&) { bAnswered = true; });
    }
    // oScreens outlives the SDK, so an answer given now must not reach the destroyed object or the
    // callback it was given.
    oScreens.answerDialog(true);
    deliver();
    EXPECT_FALSE(bAnswered);
}

}  // namespace
