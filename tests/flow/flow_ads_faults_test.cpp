// Adverts under faults: an hour of virtual time in which every advert load
// fails. The retries settle at one every 30 s and stay there, and nothing
// the ads subsystem keeps grows with the failures.
#include "support/ShellHarness.h"

#include "ads/CAdMob.h"
#include "ads/CAdsManager.h"
#include "platform/headless/HeadlessAdsSdk.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/scene/Scene.h"

#include <cstddef>
#include <vector>

namespace {

constexpr int FPS = 30;

class CAdsUnderFaultsTest : public CShellHarness {
protected:
    // Handlers subscribed over all sixteen events of the provider.
    static std::size_t subscriptionCount(CAdMob& oAdMob) {
        std::size_t iCount = 0;
        for (std::size_t i = 0; i < CAdMob::EVENT_COUNT; ++i)
            iCount += oAdMob.event(static_cast<CAdMob::EEvent>(i)).handlerCount();
        return iCount;
    }

    static std::vector<float> gapsOf(const std::vector<CHeadlessAdsSdk::Request>& aRequests, float fFrom) {
        std::vector<float> aGaps;
        for (std::size_t i = 1; i < aRequests.size(); ++i)
            if (aRequests[i - 1].fSceneTime >= fFrom)
                aGaps.push_back(aRequests[i].fSceneTime - aRequests[i - 1].fSceneTime);
        return aGaps;
    }
};

TEST_F(CAdsUnderFaultsTest, AnHourOfFailedLoadsRetriesEveryThirtySecondsWithoutGrowth) {
    CHeadlessAdsSdk& oAds = platform().ads();
    for (EHeadlessAdKind eKind : {EHeadlessAdKind::Banner, EHeadlessAdKind::Interstitial, EHeadlessAdKind::Rewarded})
        oAds.setAutoLoad(eKind, EHeadlessAutoLoad::NoFill);
    startShell();
    CAdsManager* pManager = CAdsManager::s_oAdsManager.get();
    ASSERT_NE(pManager, nullptr);
    auto* pAdMob = dynamic_cast<CAdMob*>(pManager->provider(0));
    ASSERT_NE(pAdMob, nullptr);

    // Past the ramp (0.2 + 0.4 + ... + 25.6 s), then take stock.
    CHeadlessClock::advanceSeconds(5 * 60, FPS);
    const std::size_t iSubscriptions = subscriptionCount(*pAdMob);
    const int iProviders = pManager->providerCount();

    CHeadlessClock::advanceSeconds(55 * 60, FPS);

    for (EHeadlessAdKind eKind : {EHeadlessAdKind::Banner, EHeadlessAdKind::Interstitial, EHeadlessAdKind::Rewarded}) {
        SCOPED_TRACE(static_cast<int>(eKind));
        const auto aGaps = gapsOf(oAds.requests(eKind), 5 * 60);
        ASSERT_GT(aGaps.size(), 100u) << "the slot stopped retrying";
        for (float fGap : aGaps) {
            // The wait is capped at 30 s; a load fails on the tick after it
            // starts, and the timer fires on the first tick past its delay.
            EXPECT_GE(fGap, 30.0f);
            EXPECT_LE(fGap, 30.0f + 3.0f / FPS);
        }
    }
    EXPECT_EQ(subscriptionCount(*pAdMob), iSubscriptions) << "handlers pile up with every failed load";
    // At most the one event of each slot's latest request waits for the next tick.
    EXPECT_LE(CMainThread::pendingCount(), 3u) << "SDK events pile up in the main-thread queue";
    EXPECT_EQ(pManager->providerCount(), iProviders);
    // Only the newest object of each kind is held; the SDK's records keep the rest.
    for (const auto& pBanner : oAds.banners()) {
        if (pBanner.get() != oAds.lastBanner()) {
            EXPECT_EQ(pBanner.use_count(), 1) << "a dropped banner view is still held";
        }
    }
    for (const auto& pInterstitial : oAds.interstitials()) {
        if (pInterstitial.get() != oAds.lastInterstitial()) {
            EXPECT_EQ(pInterstitial.use_count(), 1);
        }
    }
}

}  // namespace
