// The user-info report under faults: an endpoint that is down or never answers
// leaves the shell running, the page answered and the next login reported again.
#include "support/HeadlessTest.h"

#include "core/CShell.h"
#include "services/CFacebookManager.h"

#include <string>
#include <vector>

namespace {

class ServicesFaultsTest : public CHeadlessTest {
protected:
    void SetUp() override {
        CHeadlessTest::SetUp();
        CShell::start();
        advanceFrames(1);
        platform().facebook().setInitialized(true);
    }

    // A whole Facebook login from the page whose profile holds an e-mail address.
    void logIn(const std::string& szCallback) {
        webView().postPageMessage(R"({"action":"facebook_login","callback":")" + szCallback + R"("})");
        advanceFrames(1);
        auto& oFacebook = platform().facebook();
        ASSERT_TRUE(oFacebook.grantLogin({"public_profile", "email", "user_friends"})) << logText();
        advanceFrames(1);
        ASSERT_TRUE(oFacebook.succeedGraph("name", std::string("Ann")));
        ASSERT_TRUE(oFacebook.succeedGraph("email", std::string("ann@example.org")));
        advanceFrames(1);
    }

    int countScripts(const std::string& szScript) const {
        int n = 0;
        for (const std::string& sz : evaluatedScripts()) n += sz == szScript;
        return n;
    }
};

TEST_F(ServicesFaultsTest, AHangingEndpointLeavesTheShellRunning) {
    logIn("1");
    ASSERT_EQ(http().posts().size(), 1u) << logText();
    EXPECT_EQ(http().pendingCount(), 1);
    EXPECT_EQ(http().posts()[0].iTimeoutMs, 15000) << "a report with no timeout can hang for ever";
    EXPECT_EQ(countScripts("unityToGameOnFacebookLogin(true,1)"), 1) << "the page waited on the report";

    // A minute with the post still pending: the shell keeps answering the page.
    advanceSeconds(60.0f);
    webView().postPageMessage(R"({"action":"get_save_data","key":"k"})");
    advanceFrames(1);
    EXPECT_TRUE(logContains("CallFromJS[{\"action\":\"get_save_data\",\"key\":\"k\"}]"));

    // A later login reports again; the hanging one times out with a transport failure.
    webView().postPageMessage(R"({"action":"facebook_logout"})");
    advanceFrames(1);
    logIn("2");
    EXPECT_EQ(countScripts("unityToGameOnFacebookLogin(true,2)"), 1) << logText();
    ASSERT_EQ(http().posts().size(), 2u);
    const std::size_t iScripts = evaluatedScripts().size();
    EXPECT_TRUE(http().answer(0, 0));
    EXPECT_TRUE(http().answer(1, 200));
    advanceFrames(2);
    EXPECT_EQ(evaluatedScripts().size(), iScripts) << "a report's answer reached the page";
}

TEST_F(ServicesFaultsTest, AnEndpointThatIsDownChangesNothingForThePlayer) {
    for (const int iStatus : {0, 500, 404}) {
        http().setAutoAnswer(iStatus);
        const std::string szCallback = std::to_string(iStatus + 1);
        logIn(szCallback);
        advanceFrames(2);
        EXPECT_EQ(countScripts("unityToGameOnFacebookLogin(true," + szCallback + ")"), 1) << iStatus;
        EXPECT_EQ(http().pendingCount(), 0);
        webView().postPageMessage(R"({"action":"facebook_logout"})");
        advanceFrames(1);
    }
    EXPECT_EQ(http().posts().size(), 3u) << "each login is reported once, whatever the last outcome";
    EXPECT_FALSE(logContains("ann@example.org")) << "the e-mail address reached the log";
}

TEST_F(ServicesFaultsTest, AnAnswerAfterTheManagerIsGoneIsHarmless) {
    logIn("1");
    ASSERT_EQ(http().pendingCount(), 1);
    ASSERT_NE(CFacebookManager::s_oFacebookManager.get(), nullptr);
    CFacebookManager::s_oFacebookManager.get()->gameObject()->destroy();
    advanceFrames(1);
    EXPECT_TRUE(http().answer(0, 200));
    advanceFrames(2);
    EXPECT_EQ(http().pendingCount(), 0);
}

}  // namespace
