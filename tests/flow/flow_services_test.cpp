// The online services from the page: the services' page messages reach the
// managers of a running shell and come back as page calls.
#include "support/HeadlessTest.h"

#include "core/CShell.h"
#include "core/settings.h"
#include "platform/scene/GameObject.h"
#include "services/CAchievementsManager.h"
#include "services/CFacebookManager.h"
#include "services/CLoginManager.h"

#include <string>
#include <vector>

namespace {

// Plays both the page and the online services against a running shell. A test posts a page
// message, lets a frame deliver it, makes the headless games or Facebook service answer, runs
// another frame and compares the page calls that came out. newScripts() keeps a mark in the list
// of evaluated scripts, so each comparison covers just the calls made since the previous one.
class ServicesFlowTest : public CHeadlessTest {
protected:
    void SetUp() override {
        // The base class sets up first, since the shell starts on the platform it provides.
        CHeadlessTest::SetUp();
        CShell::start();
        advanceFrames(1);
    }
    CHeadlessGameServices& games() { return platform().gameServices(); }
    CHeadlessFacebookSdk& facebook() { return platform().facebook(); }

    // The page posts szMessage; one frame delivers it.
    void page(const std::string& szMessage) {
        webView().postPageMessage(szMessage);
        advanceFrames(1);
    }
    // Page calls evaluated since the last call of this function.
    std::vector<std::string> newScripts() {
        // _iSeen is an offset into the script list: with 5 calls seen and 7 in the list, the last
        // two are copied. The list must not shrink between calls, or the offset would lie past its
        // end.
        std::vector<std::string> aNew(evaluatedScripts().begin() + static_cast<long>(_iSeen), evaluatedScripts().end());
        _iSeen = evaluatedScripts().size();
        return aNew;
    }
    // Moves the mark past the calls already made, such as any from the shell's start, so that the
    // next newScripts() leaves them out.
    void skipScripts() { newScripts(); }

private:
    std::size_t _iSeen = 0;
};

TEST_F(ServicesFlowTest, TheShellCarriesTheThreeManagers) {
    EXPECT_NE(CLoginManager::s_oLoginManager.get(), nullptr) << logText();
    EXPECT_NE(CAchievementsManager::s_oAchievementsManager.get(), nullptr);
    EXPECT_NE(CFacebookManager::s_oFacebookManager.get(), nullptr);
    EXPECT_NE(CGameObject::find("LoginManager"), nullptr);
    EXPECT_NE(CGameObject::find("AchievementsManager"), nullptr);
    EXPECT_NE(CGameObject::find("FacebookManager"), nullptr);
    EXPECT_EQ(games().activateCount(), 1);
    EXPECT_EQ(games().authenticateCount(), 0) << "signed in without being asked";
}

TEST_F(ServicesFlowTest, SignInAnswersThePageWithTheOutcome) {
    skipScripts();
    page(R"({"action":"services_signin","callback":"17"})");
    // The page hears nothing until the service has given its outcome.
    EXPECT_TRUE(newScripts().empty());
    games().answerSignIn(false);
    advanceFrames(1);
    // The callback goes out bare: the JSON string "17" loses its quotes and becomes the second
    // argument, 17.
    EXPECT_EQ(newScripts(), std::vector<std::string>{"unityToGameOnSignIn(false,17)"});

    page(R"({"action":"services_signin","callback":"handleSignIn"})");
    games().answerSignIn(true);
    advanceFrames(1);
    EXPECT_EQ(newScripts(), std::vector<std::string>{"unityToGameOnSignIn(true,handleSignIn)"});

    // Any value is stripped as the JSON writer prints it: an array without its blanks.
    page(R"({"action":"services_signin","callback":[ 1, 2 ]})");
    // [ 1, 2 ] prints as [1,2]; without its brackets it leaves 1,2 in the call.
    games().answerSignIn(true);
    advanceFrames(1);
    EXPECT_EQ(newScripts(), std::vector<std::string>{"unityToGameOnSignIn(true,1,2)"});
}

TEST_F(ServicesFlowTest, AchievementChecksFromThePage) {
    const std::string szFast = settings::ACHIEVEMENTS_ID_FAST;
    // Signed out: nothing is reported.
    page(R"({"action":"services_check_achievements","id":")" + szFast + R"(","params":"false,false,false,0,1.5"})");
    EXPECT_TRUE(games().reports().empty());

    games().setAuthenticated(true);
    // The three checks of this id may give one report in all: 599999.9 lies just under the bound,
    // 600000 sits on it, and the third has its second flag true although its last value is as low
    // as 5.
    page(R"({"action":"services_check_achievements","id":")" + szFast +
         R"(","params":"false,false,false,0,599999.9"})");
    page(R"({"action":"services_check_achievements","id":")" + szFast + R"(","params":"false,false,false,0,600000"})");
    page(R"({"action":"services_check_achievements","id":")" + szFast + R"(","params":"false,true,false,0,5"})");
    page(R"({"action":"services_check_achievements","id":")" + settings::ACHIEVEMENTS_ID_WELCOME + R"("})");
    // Stops on a wrong count, because the next lines index the reports.
    ASSERT_EQ(games().reports().size(), 2u) << logText();
    EXPECT_EQ(games().reports()[0].szId, szFast);
    EXPECT_EQ(games().reports()[1].szId, settings::ACHIEVEMENTS_ID_WELCOME);

    // A value of the wrong form stops the check; a message without an id is ignored.
    page(R"({"action":"services_check_achievements","id":")" + szFast + R"(","params":"no,false,false,0,5"})");
    // Values are counted from 0, so "no", the first one, is value 0.
    EXPECT_TRUE(logContains("value 0 is not a bool"));
    page(R"({"action":"services_check_achievements","params":"false"})");
    EXPECT_TRUE(logContains("PAGE MESSAGE IGNORED: missing field \"id\" (action \"services_check_achievements\")"));
    EXPECT_EQ(games().reports().size(), 2u);

    page(R"({"action":"services_show_achievements"})");
    EXPECT_EQ(games().showCount(), 1);
}

TEST_F(ServicesFlowTest, FacebookLoginAnswersOnceEveryRequestIsBack) {
    facebook().setInitialized(true);
    skipScripts();
    page(R"({"action":"facebook_login","callback":"5"})");
    facebook().grantLogin({"public_profile", "email", "user_friends"});
    advanceFrames(1);
    facebook().succeedGraph("name", std::string("Ann"));
    advanceFrames(1);
    EXPECT_TRUE(newScripts().empty());
    // A failed request counts as back too: the login itself was granted, so the page still hears
    // true, though without an e-mail there is nothing to report.
    facebook().failGraph("email");
    advanceFrames(1);
    EXPECT_EQ(newScripts(), std::vector<std::string>{"unityToGameOnFacebookLogin(true,5)"});
    EXPECT_TRUE(http().posts().empty()) << "reported without this login's e-mail";

    page(R"({"action":"facebook_logout"})");
    EXPECT_EQ(facebook().logOutCount(), 1);
    page(R"({"action":"facebook_login","callback":"6"})");
    facebook().cancelLogin();
    advanceFrames(1);
    EXPECT_EQ(newScripts(), std::vector<std::string>{"unityToGameOnFacebookLogin(false,6)"});
}

TEST_F(ServicesFlowTest, ShareAndInviteFromThePage) {
    skipScripts();
    // Logged out: nothing is shared and the page hears false at once.
    page(R"({"action":"facebook_share","score":"1200","callback":"8"})");
    EXPECT_TRUE(facebook().shares().empty());
    EXPECT_EQ(newScripts(), std::vector<std::string>{"unityToGameOnFacebookShare(false,8)"});
    page(R"({"action":"facebook_invite"})");
    EXPECT_TRUE(facebook().appRequests().empty());

    facebook().setInitialized(true);
    page(R"({"action":"facebook_login","callback":"1"})");
    facebook().grantLogin({"user_friends"});
    advanceFrames(1);
    // Drops whatever the login sent, so the share's answer stands alone below.
    skipScripts();

    page(R"({"action":"facebook_share","score":"1200.5","callback":"9"})");
    ASSERT_EQ(facebook().shares().size(), 1u);
    EXPECT_EQ(facebook().shares()[0].szContentURL, settings::STORE_LINK);
    // A default-built result carries no error or cancellation and must reach the page as true.
    facebook().answerShare(CFacebookResult{});
    advanceFrames(1);
    EXPECT_EQ(newScripts(), std::vector<std::string>{"unityToGameOnFacebookShare(true,9)"});

    page(R"({"action":"facebook_share","score":"lots","callback":"10"})");
    EXPECT_TRUE(logContains("PAGE MESSAGE IGNORED: score is not a number: lots"));
    page(R"({"action":"facebook_share","score":"1"})");
    EXPECT_TRUE(logContains("missing field \"callback\" (action \"facebook_share\")"));
    EXPECT_EQ(facebook().shares().size(), 1u);
    // A malformed share gets no page call at all, not even false for callback 10; the logged-out
    // share above, being well formed, did get its false.
    EXPECT_TRUE(newScripts().empty());

    page(R"({"action":"facebook_invite"})");
    ASSERT_EQ(facebook().appRequests().size(), 1u);
    EXPECT_EQ(facebook().appRequests()[0].szMessage, "My High Score");
}

TEST_F(ServicesFlowTest, OtherUnknownActionsStillDoNothing) {
    skipScripts();
    // Marks the end of the log, so lines from the shell's start are not searched below.
    const std::size_t iLogBefore = logLines().size();
    page(R"({"action":"facebook_poke","callback":"1"})");
    // The capital S makes this an unknown action: names are matched with their case.
    page(R"({"action":"Services_signin","callback":"1"})");
    EXPECT_TRUE(newScripts().empty());
    EXPECT_EQ(games().authenticateCount(), 0);
    for (std::size_t i = iLogBefore; i < logLines().size(); ++i)
        EXPECT_EQ(logLines()[i].find("PAGE MESSAGE IGNORED"), std::string::npos) << logLines()[i];
}

}  // namespace
