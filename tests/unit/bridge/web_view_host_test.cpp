// CWebView: creation of the one web view, its callbacks, opening native games.
#include "bridge/CWebView.h"

#include "core/settings.h"
#include "layout/screen_manager.h"
#include "support/ShellHarness.h"

#include <cmath>
#include <regex>
#include <set>

// Runs the web view's host against the shell harness and judges it by what the fakes recorded:
// view operations, log lines, opened URLs and Android handles. The tests start the shell first,
// because that is what creates the static web view object they then read. Callbacks are driven
// through the fake view, while native games are opened by a direct call on the host. A table of
// cases at the end sets up the fake Android runtime before each launch and states which of three
// outcomes must follow.
class CWebViewHostTest : public CShellHarness {};

TEST_F(CWebViewHostTest, CreationInitsSetsFirstMarginsHidesAndLoadsTheHomePageInThatOrder) {
    startShell();
    ASSERT_NE(CWebView::s_oWebView, nullptr);
    ASSERT_TRUE(CWebView::s_oWebViewScript);
    EXPECT_EQ(webView().initCount(), 1);

    const std::vector<std::string>& aOps = webView().operations();
    // Stops here when fewer than four operations were recorded, since the checks below index 0 to
    // 3 directly.
    ASSERT_GE(aOps.size(), 4u);
    const int iTop = static_cast<int>(screen_manager::s_iBarHeightPixel);
    EXPECT_EQ(aOps[0], "init");
    // The top margin is the bar's height cut to a whole number. At 480 dpi one dp is 3 pixels, so
    // the bottom margin of 150 pixels is 50 dp.
    EXPECT_EQ(aOps[1], "setMargins(0," + std::to_string(iTop) + ",0,150)");  // the banner of 1080 x 1920 at 480 dpi
    EXPECT_EQ(aOps[2], "setVisibility(false)");
    EXPECT_EQ(aOps[3], "loadURL(" + settings::HOME_PAGE + ")");
    // Without this a bar height of 0 would still satisfy the margin text above.
    EXPECT_GT(iTop, 0);
    // The view's carrier object lives under the host.
    EXPECT_NE(CWebView::s_oWebViewScript->gameObject()->findChild(CWebView::VIEW_OBJECT_NAME), nullptr);
}

TEST_F(CWebViewHostTest, CallbacksWriteTheirExactLogLines) {
    startShell();
    // Drops the startup lines, as the whole log is compared below.
    log().clear();
    webView().deliverPageMessageNow(R"({"action":"preloading_homepage"})");
    webView().deliverLoadErrorNow("net::ERR_NAME_NOT_RESOLVED");
    webView().deliverLoadedNow("http://example.test/apps/zuna-games/");
    // Three callbacks give four lines: the loaded callback writes the address twice, once wrapped
    // and once bare.
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  R"(CallFromJS[{"action":"preloading_homepage"}])", "CallOnError[net::ERR_NAME_NOT_RESOLVED]",
                  "CallOnLoaded[http://example.test/apps/zuna-games/]", "http://example.test/apps/zuna-games/"}));
    // A failed load is only logged: no retry, no message of the shell's own.
    advanceFrames(2);
    // The single entry is the load made at creation; a retry would add a second one.
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_EQ(countObjects("ConfirmPanel"), 0);
}

TEST_F(CWebViewHostTest, NativeGamesTableHasEightWellFormedDistinctRows) {
    // Hyphens may only separate non-empty groups: "native-moss-golf" fits, "native-" and
    // "native--golf" do not.
    const std::regex oKey("native-[a-z0-9]+(-[a-z0-9]+)*");
    const std::regex oPackage("com\\.[a-z0-9]+\\.[a-z0-9]+");
    std::set<std::string> aKeys;
    std::set<std::string> aPackages;
    for (const CWebView::CNativeGame& oGame : CWebView::s_aNativeGames) {
        EXPECT_TRUE(std::regex_match(oGame.szKey, oKey)) << oGame.szKey;
        EXPECT_TRUE(std::regex_match(oGame.szPackage, oPackage)) << oGame.szPackage;
        aKeys.insert(oGame.szKey);
        aPackages.insert(oGame.szPackage);
        EXPECT_EQ(CWebView::nativePackageOf(oGame.szKey), std::string(oGame.szPackage));
    }
    // The sets swallow repeats, so one repeated key among eight rows would leave 7 here.
    EXPECT_EQ(aKeys.size(), 8u);
    EXPECT_EQ(aPackages.size(), 8u);
}

// One launch scenario: the first fields prepare the fake runtime, the three flags after them are
// the expected outcome.
struct CNativeCase {
    const char* szName;
    bool bInstalled;
    CHeadlessAndroidRuntime::EFailure eFailure;
    bool bStarted;    // the activity was started
    bool bStorePage;  // the store page was opened
    bool bErrorLine;  // an error line was written
};

// Test listings name the case (the default prints the struct's bytes).
static void PrintTo(const CNativeCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

class CNativeGameTest : public CShellHarness, public ::testing::WithParamInterface<CNativeCase> {};

TEST_P(CNativeGameTest, LaunchesOrOpensTheStorePageAndReleasesEveryBridgeObject) {
    const CNativeCase& oCase = GetParam();
    const std::string szPackage = "com.mellowforge.mossgolf";
    if (oCase.bInstalled) android().installPackage(szPackage);
    android().setFailure(oCase.eFailure);
    startShell();
    // Remembers how long the log is after startup, so that only lines written by the launch count
    // below.
    const std::size_t iLog = logMark();

    CWebView::s_oWebViewScript->openNativeGame(szPackage);

    EXPECT_EQ(android().startedPackages().size(), oCase.bStarted ? 1u : 0u);
    const std::vector<std::string> aStore =
        oCase.bStorePage ? std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + szPackage}
                         : std::vector<std::string>{};
    EXPECT_EQ(application().openedURLs(), aStore);
    // Holds for failed launches too: objects obtained before the failing step must be released as
    // well.
    EXPECT_EQ(android().liveHandleCount(), 0);
    EXPECT_EQ(countLogSince(iLog, "could not start the activity"), oCase.bErrorLine ? 1 : 0) << logText();
    if (!oCase.bErrorLine) {
        EXPECT_EQ(logLines().size(), iLog);  // nothing is logged otherwise
    }
}

using EFailure = CHeadlessAndroidRuntime::EFailure;
// Any failure up to obtaining the launch intent leads to the store page. Once the intent exists, a
// failed start is only logged and no page is opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, CNativeGameTest,
    ::testing::Values(CNativeCase{"Installed", true, EFailure::None, true, false, false},
                      CNativeCase{"NotInstalled", false, EFailure::None, false, true, false},
                      CNativeCase{"NoActivity", true, EFailure::Activity, false, true, false},
                      CNativeCase{"NoPackageManager", true, EFailure::PackageManager, false, true, false},
                      CNativeCase{"LookupFails", true, EFailure::LaunchIntent, false, true, false},
                      CNativeCase{"StartFails", true, EFailure::StartActivity, false, false, true}),
    [](const auto& oInfo) { return std::string(oInfo.param.szName); });
