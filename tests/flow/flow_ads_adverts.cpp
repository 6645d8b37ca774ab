// Banners and interstitials through the whole shell: the first requests, the
// banner at the bottom, "show_interlevel_ad", and the restarts on a turn.
#include "support/ShellHarness.h"

#include "ads/CAdMob.h"
#include "ads/CAdsManager.h"
#include "core/settings.h"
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
