// CFacebookManager: initialisation, login, the Graph requests for the granted
// permissions, the answer to the caller, the user-info report, share, invite
// and log-out.
#include "ServicesFixture.h"

#include "core/settings.h"
#include "platform/scene/Scene.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The apostrophe, plus sign and ampersand are characters that escaping or form encoding would
// change. The report test compares the posted field with this exact text, so the manager has to
// hand the address to the HTTP client unencoded.
const std::string EMAIL_A = "ann.o'hara+games&more@example.com";
// Differs from EMAIL_A, so that a report or a stored value can be traced to the login that
// received it.
const std::string EMAIL_B = "bob@example.org";

// The SDK fake is scripted: a login or Graph request stays open until the test grants, cancels,
// succeeds or fails it, and the test then advances a frame before it looks at the outcome. Answers
// of all logins begun through startLogin() collect in one list, so a test with several logins
// checks the running total, not a count per login.
class FacebookManagerTest : public CServicesTest {
protected:
    // The base class must go first, because it brings up the platform and starts the managers. The
    // system text is set after that start, so the report can only carry it if it is read later
    // than the manager's start.
    void SetUp() override {
        CServicesTest::SetUp();
        device().setOperatingSystem("Android OS 13 / API-33 (TP1A.220624.014)");
    }

    // Starts a login on an initialised SDK; the caller's answers go to answers().
    void startLogin() {
        // Without this, accessWithFacebook would only begin the SDK's initialisation, and there
        // would be no open login for grantLogin or cancelLogin to answer.
        facebook().setInitialized(true);
        // Each answer is appended, not stored over the last one, so a caller answered twice for
        // one login shows up as a size that is too large.
        facebookManager().accessWithFacebook(CFacebookManager::LoginCallback::free(
            [this](const CFacebookResult& oResult) { _aAnswers.push_back(oResult); }));
    }
    // A whole login up to its Graph requests, granting aGranted in that order.
    void loginGranting(std::vector<std::string> aGranted) {
        startLogin();
        // A failing ASSERT leaves only this helper, not the test that called it. The failure is
        // still recorded, but the test's later lines run without a granted login.
        ASSERT_TRUE(facebook().grantLogin(std::move(aGranted)));
        // The frame lets the manager take the granted result and send its Graph requests, which
        // callers inspect right after this helper.
        advanceFrames(1);
    }
    const std::vector<CFacebookResult>& answers() const { return _aAnswers; }
    // Counts every post whatever its URL, so it equals the number of reports only while nothing
    // else in these tests posts over HTTP.
    int reportCount() { return static_cast<int>(http().posts().size()); }
    std::vector<std::string> graphQueries() {
        std::vector<std::string> aQueries;
        for (const auto& oRequest : facebook().graphRequests()) aQueries.push_back(oRequest.szQuery);
        return aQueries;
    }
    // No line of the log holds an e-mail address.
    void expectNoEmailLogged() {
        // The third text, "example.", occurs in both addresses. It also catches a partly masked
        // address, such as one logged without its local part, which neither full address would
        // match.
        for (const std::string& szLine : logLines())
            for (const std::string& szSecret : {EMAIL_A, EMAIL_B, std::string("example.")})
                EXPECT_EQ(szLine.find(szSecret), std::string::npos) << "logged: " << szLine;
    }

private:
    // GoogleTest builds a new fixture object for each test, so the list starts empty and needs no
    // clearing.
    std::vector<CFacebookResult> _aAnswers;
};

TEST_F(FacebookManagerTest, FirstLoginInitialisesThenActivatesAndAsksTheThreePermissions) {
    facebookManager().accessWithFacebook(CFacebookManager::LoginCallback::free([](const CFacebookResult&) {}));
    EXPECT_EQ(facebook().initCount(), 1);
    EXPECT_TRUE(facebook().logins().empty()) << "logged in before the SDK initialised";

    // The login asked for above has been waiting for this. Once initialisation succeeds, the
    // manager activates the app and opens that login by itself, with no second call from the
    // caller.
    ASSERT_TRUE(facebook().finishInit(true));
    advanceFrames(1);
    EXPECT_EQ(facebook().activateCount(), 1);
    ASSERT_EQ(facebook().logins().size(), 1u);
    EXPECT_EQ(facebook().logins()[0], (std::vector<std::string>{"public_profile", "email", "user_friends"}));

    // The login screen covers the app and goes: the shell carries on as it was.
    audio().setMasterVolume(0.8f);
    // False stands for the app being covered, true for its return. The checks run after each of
    // the two steps, so a pause or mute that the return would undo still fails. The volume of 0.8
    // is neither silence nor full, which exposes a reset to either.
    for (const bool bIsGameShown : {false, true}) {
        facebook().simulateHideApp(bIsGameShown);
        advanceFrames(1);
        EXPECT_EQ(CTime::timeScale(), 1.0f);
        EXPECT_EQ(audio().masterVolume(), 0.8f);
    }
    EXPECT_EQ(facebook().logins().size(), 1u);

    // Initialised now: the next login activates again and asks at once.
    facebookManager().accessWithFacebook(CFacebookManager::LoginCallback::free([](const CFacebookResult&) {}));
    // No frame is advanced after the second call, so the activation and the login must both happen
    // inside it. The initialisation count stays at 1 while activations go from 1 to 2.
    EXPECT_EQ(facebook().initCount(), 1);
    EXPECT_EQ(facebook().activateCount(), 2);
    EXPECT_EQ(facebook().logins().size(), 2u);
}

TEST_F(FacebookManagerTest, AFailedInitialisationLogsNobodyInAndAnswersTheCaller) {
    // The test keeps its own list because startLogin() would mark the SDK as initialised and skip
    // the path under test.
    std::vector<CFacebookResult> aAnswers;
    facebookManager().accessWithFacebook(
        CFacebookManager::LoginCallback::free([&](const CFacebookResult& o) { aAnswers.push_back(o); }));
    ASSERT_TRUE(facebook().finishInit(false));
    advanceFrames(1);
    EXPECT_TRUE(facebook().logins().empty());
    EXPECT_EQ(facebook().activateCount(), 0);
    EXPECT_TRUE(logContains("did not initialise"));
    // The waiting caller gets exactly one unsuccessful result, so it need not wait for a login
    // that will never open.
    ASSERT_EQ(aAnswers.size(), 1u);
    EXPECT_FALSE(aAnswers[0].succeeded());
}

// Both fields granted, in either order: two requests, one answer to the caller
// after the second success, one report carrying this login's e-mail.
class BothGrantedTest : public FacebookManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BothGrantedTest, OneAnswerAndOneReportAfterTheSecondSuccess) {
    const bool bEmailFirst = GetParam();
    loginGranting(bEmailFirst ? std::vector<std::string>{"email", "user_friends", "public_profile"}
                              : std::vector<std::string>{"public_profile", "user_friends", "email"});
    // The requests follow the order of the granted list, and user_friends causes none. For
    // public_profile, user_friends, email, the manager asks for the name and then the e-mail:
    // three permissions, two requests.
    EXPECT_EQ(graphQueries(), bEmailFirst ? (std::vector<std::string>{"/me?fields=email", "/me?fields=name"})
                                          : (std::vector<std::string>{"/me?fields=name", "/me?fields=email"}));
    for (const auto& oRequest : facebook().graphRequests()) EXPECT_EQ(oRequest.eMethod, EGraphMethod::Get);

    // The answers may come in either order too: take the other one first.
    if (bEmailFirst)
        facebook().succeedGraph("name", std::string("Ann O'Hara"));
    else
        facebook().succeedGraph("email", EMAIL_A);
    // This frame gives a premature answer or report the chance to appear. Without it the two
    // checks below could pass merely because nothing had been delivered yet.
    advanceFrames(1);
    EXPECT_TRUE(answers().empty()) << "answered after the first of two";
    EXPECT_EQ(reportCount(), 0);

    if (bEmailFirst)
        facebook().succeedGraph("email", EMAIL_A);
    else
        facebook().succeedGraph("name", std::string("Ann O'Hara"));
    advanceFrames(1);
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_TRUE(answers()[0].succeeded());
    ASSERT_EQ(reportCount(), 1);
    const CHeadlessHttpClient::Post& oPost = http().posts()[0];
    EXPECT_EQ(oPost.szURL, settings::GATHER_INFO_API_URL);
    // The whole field list is compared, so order matters as well as content, and an added field
    // fails too. The ip field is sent with an empty value, not left out.
    EXPECT_EQ(oPost.aFields, (IHttpClient::Fields{{"a", "login"},
                                                  {"email", EMAIL_A},
                                                  {"so", "Android OS 13 / API-33 (TP1A.220624.014)"},
                                                  {"game", "zozerided"},
                                                  {"ip", ""}}));
    EXPECT_GT(oPost.iTimeoutMs, 0);
    EXPECT_EQ(CFacebookManager::s_aFacebookUserInfo["email"], EMAIL_A);
    EXPECT_EQ(CFacebookManager::s_aFacebookUserInfo["name"], "Ann O'Hara");

    // The report's answer, even a failure, changes nothing and is not retried.
    http().answerNext(0);
    // Several frames leave room for a retry or a second answer to the caller, which the unchanged
    // counts then rule out.
    advanceFrames(3);
    EXPECT_EQ(reportCount(), 1);
    EXPECT_EQ(answers().size(), 1u);
    EXPECT_EQ(log().countExact("email:(received)"), 1);
    EXPECT_EQ(log().countExact("name:Ann O'Hara"), 1);
    // The trailing space is part of the expected text. The address is replaced in this line and in
    // the "email:" line, while the name is logged in clear.
    EXPECT_EQ(log().countExact("---->(e-mail withheld) Android OS 13 / API-33 (TP1A.220624.014) "), 1);
    expectNoEmailLogged();
}

INSTANTIATE_TEST_SUITE_P(Orders, BothGrantedTest, ::testing::Values(true, false),
                         [](const auto& oInfo) { return oInfo.param ? "EmailFirst" : "ProfileFirst"; });

// However the two answers turn out, the caller hears once, after the last;
// the report goes out only with an e-mail address received in this login.
struct COutcomeCase {
    // Becomes the suffix of the generated test's name, where GoogleTest accepts only letters,
    // digits and underscores.
    const char* szName;
    bool bEmailAnswersFirst;
    bool bEmailOk;
    bool bNameOk;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// COutcomeCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const COutcomeCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

class GraphOutcomeTest : public FacebookManagerTest, public ::testing::WithParamInterface<COutcomeCase> {};

// A failed request counts as an answer just as a successful one does. In BothFail the e-mail
// failure leaves one request open and the caller still waits; the name failure closes the last one
// and the caller is answered, with no report sent.
TEST_P(GraphOutcomeTest, CallerAnsweredOnceAfterTheLastAnswer) {
    const COutcomeCase& oCase = GetParam();
    loginGranting({"public_profile", "email"});
    auto answerEmail = [&] {
        oCase.bEmailOk ? facebook().succeedGraph("email", EMAIL_A) : facebook().failGraph("email");
    };
    auto answerName = [&] {
        oCase.bNameOk ? facebook().succeedGraph("name", std::string("Ann O'Hara")) : facebook().failGraph("name");
    };
    oCase.bEmailAnswersFirst ? answerEmail() : answerName();
    advanceFrames(1);
    EXPECT_TRUE(answers().empty());
    oCase.bEmailAnswersFirst ? answerName() : answerEmail();
    advanceFrames(1);

    ASSERT_EQ(answers().size(), 1u) << logText();
    // Graph failures do not turn the login into a failure: even with both fields missing, the
    // caller sees success.
    EXPECT_TRUE(answers()[0].succeeded()) << "the caller gets the login's own result";
    EXPECT_EQ(reportCount(), oCase.bEmailOk ? 1 : 0);
    if (!oCase.bEmailOk) {
        EXPECT_TRUE(logContains("user-info report not sent"));
        // The dictionary is static and outlives a manager, so this holds only if no e-mail from an
        // earlier test is left in it.
        EXPECT_EQ(CFacebookManager::s_aFacebookUserInfo.count("email"), 0u);
    }
    advanceFrames(2);
    EXPECT_EQ(answers().size(), 1u);
}

// The flags after the name say whether the e-mail answers first, whether it succeeds and whether
// the name succeeds. NameFailsLast is the one case here that expects a report, as it alone
// receives an address. BothGrantedTest covers the case where both succeed.
INSTANTIATE_TEST_SUITE_P(Outcomes, GraphOutcomeTest,
                         ::testing::Values(COutcomeCase{"EmailFailsFirst", true, false, true},
                                           COutcomeCase{"NameFirstThenEmailFails", false, false, true},
                                           COutcomeCase{"NameFailsLast", true, true, false},
                                           COutcomeCase{"BothFail", true, false, false}),
                         [](const auto& oInfo) { return std::string(oInfo.param.szName); });

// With user_friends alone no request is sent, so no later answer could trigger the callback. The
// manager has to answer while handling the login result itself.
TEST_F(FacebookManagerTest, ALoginWithNoProfileFieldIsAnsweredAtOnce) {
    loginGranting({"user_friends"});
    EXPECT_TRUE(facebook().graphRequests().empty());
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_EQ(reportCount(), 0);
}

// A cancelled login takes the same callback as a granted one, and the caller tells them apart by
// bCancelled. Nothing is requested or reported.
TEST_F(FacebookManagerTest, ACancelledLoginIsAnsweredWithItsResult) {
    startLogin();
    ASSERT_TRUE(facebook().cancelLogin());
    advanceFrames(1);
    EXPECT_TRUE(logContains("User cancelled login"));
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_TRUE(answers()[0].bCancelled);
    EXPECT_TRUE(facebook().graphRequests().empty());
    EXPECT_EQ(reportCount(), 0);
}

TEST_F(FacebookManagerTest, TwoLoginsKeepTheValuesButReportOnlyTheirOwnEmail) {
    // Running totals through this test: the first login makes one answer and one report, the
    // second adds only an answer, and the third adds one of each, ending at three answers and two
    // reports.
    loginGranting({"email", "public_profile"});
    facebook().succeedGraph("email", EMAIL_A);
    facebook().succeedGraph("name", std::string("Ann O'Hara"));
    advanceFrames(1);
    ASSERT_EQ(reportCount(), 1);
    facebookManager().exitWithFacebook();
    EXPECT_EQ(facebook().logOutCount(), 1);
    EXPECT_FALSE(facebookManager().isLoggedIn());

    // Second login: the e-mail request fails. The first login's e-mail stays
    // in the dictionary but is never sent for this login.
    loginGranting({"email", "public_profile"});
    facebook().failGraph("email");
    facebook().succeedGraph("name", std::string("Bob"));
    advanceFrames(1);
    EXPECT_EQ(answers().size(), 2u);
    EXPECT_EQ(reportCount(), 1);
    // The stored address is now older than the stored name beside it. The dictionary alone
    // therefore cannot tell whether an address belongs to the current login, and the report must
    // not rely on it.
    EXPECT_EQ(CFacebookManager::s_aFacebookUserInfo["email"], EMAIL_A);
    EXPECT_EQ(CFacebookManager::s_aFacebookUserInfo["name"], "Bob");

    // Third login, a new address: reported as this login's.
    loginGranting({"email"});
    facebook().succeedGraph("email", EMAIL_B);
    advanceFrames(1);
    EXPECT_EQ(answers().size(), 3u);
    ASSERT_EQ(reportCount(), 2);
    EXPECT_EQ(http().posts()[1].field("email"), EMAIL_B);
    expectNoEmailLogged();
}

TEST_F(FacebookManagerTest, AnEmailAnswerWithoutTextIsStoredAsNoneAndNotReported) {
    loginGranting({"email"});
    // A number where text is expected: the request succeeds, but its value cannot be used as an
    // address.
    facebook().succeedGraph("email", 42.0);
    advanceFrames(1);
    ASSERT_EQ(answers().size(), 1u);
    // The key exists but holds no value. This differs from a failed request in a first login,
    // after which the key is absent, so code reading the dictionary must handle both.
    ASSERT_EQ(CFacebookManager::s_aFacebookUserInfo.count("email"), 1u);
    EXPECT_FALSE(CFacebookManager::s_aFacebookUserInfo["email"].has_value());
    EXPECT_EQ(log().countExact("email:(none)"), 1);
    EXPECT_EQ(reportCount(), 0);
}

TEST_F(FacebookManagerTest, ANewLoginAnswersTheWaitingCallerAndDropsTheOldAnswers) {
    loginGranting({"email", "public_profile"});
    // A second login starts before the first one's answers are in: the first
    // caller hears at once that its login was superseded.
    loginGranting({"email"});
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_TRUE(answers()[0].bCancelled);
    // Two requests from the first login and one from the second. A new login does not withdraw the
    // old requests, so their answers still arrive and must be told apart by login.
    ASSERT_EQ(facebook().pendingGraphCount(), 3);
    facebook().succeedGraph("email", EMAIL_A);  // the first login's request
    facebook().succeedGraph("name", std::string("Ann O'Hara"));
    advanceFrames(1);
    EXPECT_EQ(answers().size(), 1u) << logText();
    EXPECT_EQ(reportCount(), 0);
    EXPECT_EQ(log().count("answer of an earlier login dropped"), 2);

    // This answers the second login's own request. Had the earlier EMAIL_A answer been counted for
    // it, the caller would already have been answered and the report would carry the wrong
    // address.
    facebook().succeedGraph("email", EMAIL_B);
    advanceFrames(1);
    ASSERT_EQ(answers().size(), 2u);
    EXPECT_TRUE(answers()[1].succeeded());
    ASSERT_EQ(reportCount(), 1);
    EXPECT_EQ(http().posts()[0].field("email"), EMAIL_B);
}

TEST_F(FacebookManagerTest, AnswersAfterTheManagerIsGoneAreDropped) {
    loginGranting({"email", "public_profile"});
    CGameObject::destroy(servicesObject().ref());
    // After this frame the static handle reads as null, while both Graph requests are still open
    // in the SDK. Their callbacks must cope with a manager that no longer exists, and the login's
    // caller then hears nothing.
    advanceFrames(1);
    EXPECT_EQ(CFacebookManager::s_oFacebookManager.get(), nullptr);
    facebook().succeedGraph("email", EMAIL_A);
    facebook().succeedGraph("name", std::string("Ann O'Hara"));
    advanceFrames(1);
    EXPECT_TRUE(answers().empty());
    EXPECT_EQ(reportCount(), 0);
}

TEST_F(FacebookManagerTest, WithoutAnHttpClientTheCallerIsStillAnswered) {
    // The services are changed in a local copy, which takes effect only when installed. The
    // manager has already started by then, so it must look the client up when it reports and not
    // rely on one found at start.
    CPlatform::Services oServices = platform().services();
    oServices.pHttp = nullptr;
    CPlatform::install(oServices);
    loginGranting({"email"});
    facebook().succeedGraph("email", EMAIL_A);
    advanceFrames(1);
    EXPECT_EQ(answers().size(), 1u);
    EXPECT_TRUE(logContains("no HTTP client; user-info report not sent"));
}

TEST_F(FacebookManagerTest, ShareWhileLoggedOutDoesNothing) {
    int iCalls = 0;
    // The callback is not run either, so a caller must not wait for an answer to a share made
    // while logged out.
    facebookManager().shareScore(1200.0f,
                                 CFacebookManager::ShareCallback::free([&](const CFacebookResult&) { ++iCalls; }));
    advanceFrames(2);
    EXPECT_TRUE(facebook().shares().empty());
    EXPECT_EQ(iCalls, 0);
}

TEST_F(FacebookManagerTest, ShareSendsTheStoreLinkWhateverTheScore) {
    loginGranting({"public_profile"});
    std::vector<CFacebookResult> aShares;
    for (const float fScore : {0.0f, 98765.5f}) {
        facebookManager().shareScore(
            fScore, CFacebookManager::ShareCallback::free([&](const CFacebookResult& o) { aShares.push_back(o); }));
    }
    ASSERT_EQ(facebook().shares().size(), 2u);
    for (const auto& oShare : facebook().shares()) {
        EXPECT_EQ(oShare.szContentURL, settings::STORE_LINK);
        EXPECT_EQ(oShare.szTitle, "");
        EXPECT_EQ(oShare.szDescription, "");
        EXPECT_EQ(oShare.szPhotoURL, "");
    }
    // The shares are answered in the order they were made: the first as completed, the second as
    // cancelled.
    facebook().answerShare(CFacebookResult{false, "", "{\"postId\":\"1\"}"});
    facebook().answerShare(CFacebookResult{true, "", ""});
    advanceFrames(1);
    ASSERT_EQ(aShares.size(), 2u);
    EXPECT_TRUE(aShares[0].succeeded());
    EXPECT_TRUE(aShares[1].bCancelled);
}

TEST_F(FacebookManagerTest, InviteSendsTheLocalisedTextAndLogsTheResult) {
    facebookManager().inviteFriends();
    EXPECT_TRUE(facebook().appRequests().empty()) << "invited while logged out";

    loginGranting({"public_profile"});
    facebookManager().inviteFriends();
    // The language changes between two invites of the same login, so the message must be looked up
    // at each call and not kept from the first.
    CLang::setLanguage("italian");
    facebookManager().inviteFriends();
    ASSERT_EQ(facebook().appRequests().size(), 2u);
    EXPECT_EQ(facebook().appRequests()[0].szMessage, "My High Score");
    EXPECT_EQ(facebook().appRequests()[1].szMessage, "Il mio punteggio");
    const CAppRequestOptions& oOptions = facebook().appRequests()[0].oOptions;
    EXPECT_FALSE(oOptions.aRecipients || oOptions.aFilters || oOptions.aExcludeIds || oOptions.iMaxRecipients);
    EXPECT_EQ(oOptions.szData, "");
    EXPECT_EQ(oOptions.szTitle, "");

    const std::string szRaw = R"({"request":"4815162342","to":["1001","1002"]})";
    facebook().answerAppRequest(CFacebookResult{false, "", szRaw});
    // Taken after the answer is given but before the frame that delivers it, so the two lines
    // added are the label and the SDK's raw result, unchanged.
    const std::size_t iLogBefore = logLines().size();
    advanceFrames(1);
    ASSERT_EQ(logLines().size(), iLogBefore + 2) << logText();
    EXPECT_EQ(logLines()[iLogBefore], "FACEBOOKAPPREQUEST");
    EXPECT_EQ(logLines()[iLogBefore + 1], szRaw);
}

}  // namespace
