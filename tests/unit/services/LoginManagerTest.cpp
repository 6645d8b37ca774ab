// CLoginManager: the game-services set-up at start and sign-in on request.
#include "ServicesFixture.h"

#include <vector>

namespace {

// Needs no set-up of its own: CServicesTest has already run the frame in which the manager starts,
// so the tests find the SDK configured.
class LoginManagerTest : public CServicesTest {};

TEST_F(LoginManagerTest, StartConfiguresAndActivatesTheSdkWithoutSigningIn) {
    ASSERT_NE(CLoginManager::s_oLoginManager.get(), nullptr);
    // Comparing the whole list fixes the order too: the configuration is built before initialize
    // receives it, and activate comes last.
    EXPECT_EQ(games().setupCalls(), (std::vector<std::string>{"buildClientConfiguration", "initialize",
                                                              "setDebugLogEnabled(true)", "activate"}));
    ASSERT_TRUE(games().initializedWith().has_value());
    EXPECT_TRUE(games().initializedWith()->bRequestEmail);
    EXPECT_TRUE(games().initializedWith()->bRequestServerAuthCode);
    EXPECT_TRUE(games().initializedWith()->bForceRefreshAuthCode);
    EXPECT_EQ(games().authenticateCount(), 0);
}

TEST_F(LoginManagerTest, AccessHandsTheOutcomeToTheCallback) {
    // Failure comes first, so the second round also shows that a failed sign-in does not block a
    // later one.
    for (const bool bSuccess : {false, true}) {
        std::vector<bool> aAnswers;
        login().access(CLoginManager::SignInCallback::free([&](bool b) { aAnswers.push_back(b); }));
        advanceFrames(2);
        EXPECT_TRUE(aAnswers.empty()) << "answered before the SDK";
        ASSERT_TRUE(games().answerSignIn(bSuccess));
        advanceFrames(1);
        EXPECT_EQ(aAnswers, std::vector<bool>{bSuccess});
        EXPECT_EQ(games().isAuthenticated(), bSuccess);
    }
}

TEST_F(LoginManagerTest, ACallbackWhoseOwnerIsGoneDoesNothing) {
    int iCalls = 0;
    {
        auto pOwner = std::make_shared<int>(0);
        // The callback must not keep its owner alive. pOwner holds the only other reference, so
        // the owner is gone before the SDK answers.
        login().access(CLoginManager::SignInCallback(pOwner, [&](bool) { ++iCalls; }));
    }
    games().answerSignIn(true);
    advanceFrames(1);
    EXPECT_EQ(iCalls, 0);
}

TEST_F(LoginManagerTest, WithoutAnSdkSignInFailsAtOnce) {
    CPlatform::Services oServices = platform().services();
    oServices.pGameServices = nullptr;
    CPlatform::install(oServices);
    std::vector<bool> aAnswers;
    login().access(CLoginManager::SignInCallback::free([&](bool b) { aAnswers.push_back(b); }));
    // No frame is advanced, so the failure is delivered inside access() itself, before it returns.
    EXPECT_EQ(aAnswers, std::vector<bool>{false});
    EXPECT_TRUE(logContains("sign-in without a game-services SDK"));
}

}  // namespace
