// Banners and interstitials through the whole shell: the first requests, the
// banner at the bottom, "show_interlevel_ad", and the restarts on a turn.
#include "support/ShellHarness.h"

#include "ads/CAdMob.h"
#include "ads/CAdsManager.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "platform/headless/HeadlessAdsSdk.h"

#include <string>

namespace {
class CAdsAdvertsFlow : public CShellHarness {
protected:
    CHeadlessAdsSdk& sdk() { return platform().ads(); }
    CAdsManager* ads() const { return CAdsManager::s_oAdsManager.get(); }
};
}  // namespace

TEST_F(CAdsAdvertsFlow, FirstRequestsGoOutOnTheFirstTickPastATenthOfASecond) {
    // The frame on which the run-up, added up in float, is past 0.1 s.
    int iFrames = 0;
    for (float fSum = 0.0f; fSum <= 0.1f; fSum += 1.0f / 60.0f) ++iFrames;
    startShell();  // the first frame, in which the manager starts
    advanceFrames(iFrames - 2);
    EXPECT_TRUE(sdk().requests().empty());
    advanceFrames(1);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Banner), 1);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Interstitial), 1);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Rewarded), 1);
    // The configured test unit ids reach the SDK.
    EXPECT_EQ(sdk().lastBanner()->adUnitId(), settings::ADMOB_BANNER_ID);
    EXPECT_EQ(sdk().lastInterstitial()->adUnitId(), settings::ADMOB_INTERSTITIAL_ID);
    EXPECT_EQ(sdk().lastRewarded()->adUnitId(), settings::ADMOB_REWARDED_ID);
}

TEST_F(CAdsAdvertsFlow, ALoadedBannerShowsAtTheBottomInTheReservedArea) {
    sdk().setAutoLoad(EHeadlessAdKind::Banner, EHeadlessAutoLoad::Fill);
    startShell();
    const int iPasses = log().count("orient:");
    advanceSeconds(0.2f);
    ASSERT_EQ(sdk().banners().size(), 1u);
    EXPECT_TRUE(sdk().lastBanner()->isOnScreen());
    EXPECT_EQ(sdk().lastBanner()->position(), EAdPosition::Bottom);
    EXPECT_TRUE(ads()->isBannerVisible());
    EXPECT_EQ(log().count("orient:"), iPasses + 1) << "the screen is laid out again";
    // The page stays clear of the banner: 50 dp at 480 dpi.
    ASSERT_TRUE(webView().margins().has_value());
    EXPECT_EQ(webView().margins()->iBottom, 150);
    EXPECT_FLOAT_EQ(ads()->getBannerHeight(), 1.5f);
}

TEST_F(CAdsAdvertsFlow, InterlevelAdvertShowsTheLoadedInterstitialAndLoadsTheNextAtOnce) {
    startShell();
    page(R"({"action":"show_interlevel_ad"})");  // nothing loaded yet: skipped
    advanceSeconds(0.2f);
    CHeadlessInterstitial& oFirst = *sdk().lastInterstitial();
    oFirst.simulateLoaded();
    advanceFrames(1);
    page(R"({"action":"show_interlevel_ad"})");
    EXPECT_TRUE(oFirst.isOnScreen());
    EXPECT_EQ(oFirst.showCount(), 1);
    const int iRequests = sdk().requestCount(EHeadlessAdKind::Interstitial);
    oFirst.simulateClosed();
    advanceFrames(1);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Interstitial), iRequests + 1);
    // Asked again before the next one loaded: nothing is shown.
    page(R"({"action":"show_interlevel_ad"})");
    EXPECT_EQ(sdk().lastInterstitial()->showCount(), 0);
    EXPECT_EQ(oFirst.showCount(), 1);
}

TEST_F(CAdsAdvertsFlow, TurningTheScreenHidesTheBannerAndReloadsBothSlots) {
    sdk().setAutoLoad(EHeadlessAdKind::Banner, EHeadlessAutoLoad::Fill);
    sdk().setAutoLoad(EHeadlessAdKind::Interstitial, EHeadlessAutoLoad::Fill);
    startShell();
    advanceSeconds(5.5f);  // past the splash
    CHeadlessBannerView& oShown = *sdk().lastBanner();
    CHeadlessInterstitial& oLoaded = *sdk().lastInterstitial();
    ASSERT_TRUE(oShown.isOnScreen());

    device().turnTo(3);
    advanceFrames(1);
    EXPECT_FALSE(oShown.isVisible());
    EXPECT_TRUE(oLoaded.isDestroyed());
    advanceSeconds(0.2f);
    ASSERT_EQ(sdk().banners().size(), 2u);
    EXPECT_EQ(sdk().interstitials().size(), 2u);
    EXPECT_TRUE(sdk().lastBanner()->isOnScreen());
    EXPECT_EQ(sdk().bannersOnScreen(), 1);
    EXPECT_FLOAT_EQ(ads()->getBannerHeight(), 0.54f);
}

// The page ends where the banner the SDK will draw begins, whatever the
// screen, from the web view's first margins on and before any banner loads:
// a smart banner is 32, 50 or 90 dp tall by the screen's height in dp.
TEST_F(CAdsAdvertsFlow, TheWebViewStopsAtTheSmartBannerOfEveryScreen) {
    struct ScreenCase {
        int iWidth, iHeight;
        float fDpi;
        int iPortraitBottom, iLandscapeBottom;
    };
    const ScreenCase aCases[] = {
        {1080, 1920, 480, 150, 96},   // 640 dp tall: 50 dp; 360 dp wide: 32 dp
        {1080, 2400, 480, 270, 96},   // 800 dp: 90 dp
        {900, 1600, 560, 175, 112},   // 457 dp: 50 dp at 3.5 px a dp; 257 dp: 32 dp
        {1600, 2560, 320, 180, 180},  // 1280 and 800 dp: 90 dp both ways
        {720, 1280, 320, 100, 64},    // 640 and 360 dp
    };
    for (const ScreenCase& c : aCases) {
        SCOPED_TRACE(std::to_string(c.iWidth) + "x" + std::to_string(c.iHeight) + "@" + std::to_string(c.fDpi));
        TearDown();
        SetUp();
        device().setScreenSize(c.iWidth, c.iHeight);
        device().setDpi(c.fDpi);
        startShell();
        ASSERT_TRUE(webView().margins());
        EXPECT_TRUE(sdk().banners().empty()) << "measured before any banner loads";
        const std::string szFirst = webView().operations().at(1);
        EXPECT_EQ(szFirst.substr(szFirst.rfind(',') + 1), std::to_string(c.iPortraitBottom) + ")");
        EXPECT_EQ(webView().margins()->iBottom, c.iPortraitBottom);
        device().turnTo(3);
        advanceFrames(1);
        EXPECT_EQ(webView().margins()->iBottom, c.iLandscapeBottom);
        device().turnTo(1);
        advanceFrames(1);
        EXPECT_EQ(webView().margins()->iBottom, c.iPortraitBottom);
    }
}

TEST_F(CAdsAdvertsFlow, TheReserveIsWhatTheSdkSaysAndTheButtonsAboveTheBannerKeepTheirPlaces) {
    sdk().setSmartBannerHeightPixels(123);
    startShell();
    EXPECT_EQ(webView().margins()->iBottom, 123);
    device().turnTo(3);
    advanceFrames(1);
    EXPECT_EQ(webView().margins()->iBottom, 123);
    // The landscape home button still rests above a 32 dp banner by the
    // screen's diagonal (0.96 units at 480 dpi): y = -5.4 + 0.96 + 1.
    ASSERT_TRUE(CInterface::s_oInterface);
    EXPECT_NEAR(CInterface::s_oInterface->homePos().y, -3.44f, 1e-4f);
}
