/*
 * Drives a CAdMob provider against the headless ads SDK and checks both what reaches the SDK and
 * what comes back as events. Requests start either from run(), which moves the clock and ticks the
 * provider until its delay has passed, or from a direct Request call, which needs no ticks. The
 * SDK records each request and hands out the advert it made, on which a test simulates the
 * answers. An advert has to be requested before it is fetched with a last...() call, and the tests
 * advance one frame after an answer before they check its effect on the provider.
 */
#include "AdsFixture.h"

#include "core/settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {
// The three ids differ so that a request sent with another slot's id fails the comparison in
// RequestsCarryTheTestDevicesAndTheRating.
const std::string BANNER = "ca-app-pub-0000000000000001/0000000001";
const std::string INTERSTITIAL = "ca-app-pub-0000000000000001/0000000002";
const std::string REWARDED = "ca-app-pub-0000000000000001/0000000003";

class AdMob : public CAdsTest {
protected:
    // Nothing ticks the returned provider by itself: a test must call run() for its delays to
    // pass. iId is the number its events carry in their parameter list.
    std::shared_ptr<CAdMob> make(const std::string& szRewarded = REWARDED, int iId = 0) {
        return std::make_shared<CAdMob>(BANNER, INTERSTITIAL, szRewarded, iId);
    }
    // Frames of 1/iFps s, the provider's frame tick in each (as the manager runs it).
    static void run(CAdMob& oProvider, int iFrames, int iFps = 60) {
        // One frame and one update() at a time, because the provider adds up frame times; a single
        // tick after many frames would not be the same run-up.
        for (int i = 0; i < iFrames; ++i) {
            CHeadlessClock::advanceFrames(1, iFps);
            oProvider.update();
        }
    }
};
}  // namespace

TEST_F(AdMob, FirstRequestsGoOutOnTheFirstTickPastTheDelay) {
    // At 20 frames per second the run-up is exactly 0.1 s after two ticks.
    auto p = make();
    run(*p, 2, 20);
    EXPECT_TRUE(sdk().requests().empty()) << "no request at 0.1 s of run-up";
    // The third tick brings the sum to 0.15 s. The delay has to be passed, not just reached, which
    // is why 0.1 s above sent nothing and all three slots fire here.
    run(*p, 1, 20);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Banner), 1);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Interstitial), 1);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Rewarded), 1);
    // Disarmed by the request: nothing more until a slot is armed again.
    run(*p, 200, 20);
    EXPECT_EQ(sdk().requests().size(), 3u);
}

TEST_F(AdMob, AtSixtyFramesTheFirstRequestFollowsTheFloatRunUp) {
    // The counter adds float frame times; the request is on the first tick
    // whose sum is past 0.1 s.
    int iExpected = 0;
    // Six ticks of 1/60 s are nominally 0.1 s, but float rounding decides whether the sixth sum is
    // already past it or a seventh is needed. Repeating the same additions and the same comparison
    // gives the right tick without writing a number down.
    for (float fSum = 0.0f; fSum <= 0.1f; fSum += 1.0f / 60.0f) ++iExpected;
    auto p = make();
    run(*p, iExpected - 1);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Banner), 0);
    run(*p, 1);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Banner), 1);
}

TEST_F(AdMob, EmptyRewardedIdKeepsTheRewardedSlotIdle) {
    // With an empty id the slot is not armed at construction, so even 600 ticks, 10 s at 60 frames
    // per second, send no rewarded request.
    auto p = make("");
    EXPECT_FALSE(p->isRewardedArmed());
    run(*p, 600);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Rewarded), 0);
    EXPECT_FALSE(p->isRewardedLoaded());
    // Armed by hand, the empty id goes to the SDK as it is.
    p->startUpdateRewarded();
    // Eight ticks add about 0.133 s, enough to pass the 0.1 s delay once.
    run(*p, 8);
    ASSERT_EQ(sdk().requestCount(EHeadlessAdKind::Rewarded), 1);
    EXPECT_EQ(sdk().lastRewarded()->adUnitId(), "");
}

TEST_F(AdMob, RequestsCarryTheTestDevicesAndTheRating) {
    auto p = make();
    p->RequestBanner();
    p->RequestInterstitial();
    p->RequestRewarded();
    // The order matters, as the vectors are compared element by element. Banner and interstitial
    // requests name both devices, rewarded ones only the device from the settings.
    const std::vector<std::string> aTwo{"SIMULATOR", settings::ADMOB_TEST_DEVICE_ID};
    const std::vector<std::string> aOne{settings::ADMOB_TEST_DEVICE_ID};
    const std::vector<std::pair<std::string, std::string>> aExtras{{"max_ad_content_rating", "G"}};
    struct Case {
        EHeadlessAdKind eKind;
        std::string szUnit;
        std::vector<std::string> aDevices;
    };
    for (const Case& c :
         {Case{EHeadlessAdKind::Banner, BANNER, aTwo}, Case{EHeadlessAdKind::Interstitial, INTERSTITIAL, aTwo},
          Case{EHeadlessAdKind::Rewarded, REWARDED, aOne}}) {
        const auto aRequests = sdk().requests(c.eKind);
        // Stops the test before the indexing below if a slot sent no request.
        ASSERT_EQ(aRequests.size(), 1u);
        EXPECT_EQ(aRequests[0].szAdUnitId, c.szUnit);
        EXPECT_EQ(aRequests[0].oRequest.testDevices(), c.aDevices) << c.szUnit;
        EXPECT_EQ(aRequests[0].oRequest.extras(), aExtras) << c.szUnit;
    }
    // A smart banner at the bottom, hidden as soon as its load started.
    CHeadlessBannerView* pBanner = sdk().lastBanner();
    EXPECT_TRUE(pBanner->size().isSmartBanner());
    EXPECT_EQ(pBanner->position(), EAdPosition::Bottom);
    EXPECT_EQ(pBanner->loadCount(), 1);
    EXPECT_FALSE(pBanner->isVisible());
    EXPECT_TRUE(pBanner->hasEvents());
    // Every request is built anew: a second one is a new object with the same request.
    p->RequestBanner();
    ASSERT_EQ(sdk().banners().size(), 2u);
    EXPECT_EQ(sdk().requests(EHeadlessAdKind::Banner)[1].oRequest.testDevices(), aTwo);
}

TEST_F(AdMob, DelayDoublesOnFailureUpToThirtyAndDropsOnSuccess) {
    // Doubling from 0.1 s gives 25.6 s after eight failures; the ninth would give 51.2 s and is
    // held at 30 s, where the tenth stays.
    const std::vector<float> aExpected{0.2f, 0.4f, 0.8f, 1.6f, 3.2f, 6.4f, 12.8f, 25.6f, 30.0f, 30.0f};
    auto p = make();
    // One slot's operations as functions, so the same steps run on all three. Each looks up the
    // last advert when it is called, so an answer goes to the advert just requested and not to an
    // earlier one.
    struct Slot {
        const char* szName;
        std::function<void()> fnRequest;
        std::function<void()> fnFail;
        std::function<void()> fnLoad;
        std::function<float()> fnDelay;
    };
    const std::vector<Slot> aSlots{
        {"banner", [&] { p->RequestBanner(); }, [&] { sdk().lastBanner()->simulateFailedToLoad(); },
         [&] { sdk().lastBanner()->simulateLoaded(); }, [&] { return p->bannerDelay(); }},
        {"interstitial", [&] { p->RequestInterstitial(); }, [&] { sdk().lastInterstitial()->simulateFailedToLoad(); },
         [&] { sdk().lastInterstitial()->simulateLoaded(); }, [&] { return p->interstitialDelay(); }},
        {"rewarded", [&] { p->RequestRewarded(); }, [&] { sdk().lastRewarded()->simulateFailedToLoad(); },
         [&] { sdk().lastRewarded()->simulateLoaded(); }, [&] { return p->rewardedDelay(); }},
    };
    for (const Slot& s : aSlots) {
        EXPECT_FLOAT_EQ(s.fnDelay(), 0.1f) << s.szName;
        for (float fExpected : aExpected) {
            s.fnRequest();
            s.fnFail();
            advanceFrames(1);
            EXPECT_FLOAT_EQ(s.fnDelay(), fExpected) << s.szName;
        }
        // One success takes the delay from 30 s straight back to 0.1 s, not down step by step.
        s.fnRequest();
        s.fnLoad();
        advanceFrames(1);
        EXPECT_FLOAT_EQ(s.fnDelay(), 0.1f) << s.szName;
    }
}

TEST_F(AdMob, EverySdkEventBecomesItsEventWithTheProviderId) {
    // An id other than make()'s default of 0, so a provider that ignored its id would be noticed.
    auto p = make(REWARDED, 7);
    std::vector<CAdMob::EEvent> aRaised;
    std::vector<CParamList> aParams;
    for (int i = 0; i < static_cast<int>(CAdMob::EVENT_COUNT); ++i) {
        const auto eEvent = static_cast<CAdMob::EEvent>(i);
        // eEvent is captured by value because it ends with each loop pass, while the handler runs
        // only after the loop.
        p->event(eEvent).subscribe(AdsEventHandler::free([&, eEvent](const CParamList* a) {
            aRaised.push_back(eEvent);
            aParams.push_back(*a);
        }));
    }
    p->RequestBanner();
    p->RequestInterstitial();
    p->RequestRewarded();
    CHeadlessBannerView& b = *sdk().lastBanner();
    CHeadlessInterstitial& n = *sdk().lastInterstitial();
    CHeadlessRewardedAd& r = *sdk().lastRewarded();
    // Sixteen answers, one for each event kind and in the order of EEvent: the checks below
    // compare the position of each raised event with its enum value, so a new event kind needs its
    // call at the matching place.
    b.simulateLoaded();
    b.simulateFailedToLoad();
    b.simulateOpening();
    b.simulateClosed();
    b.simulateLeavingApplication();
    n.simulateLoaded();
    n.simulateFailedToLoad();
    n.simulateOpening();
    n.simulateClosed();
    n.simulateLeavingApplication();
    r.simulateLoaded();
    r.simulateFailedToLoad();
    r.simulateOpening();
    r.simulateFailedToShow();
    r.simulateEarnedReward();
    r.simulateClosed();
    advanceFrames(1);
    ASSERT_EQ(aRaised.size(), CAdMob::EVENT_COUNT);
    for (int i = 0; i < static_cast<int>(CAdMob::EVENT_COUNT); ++i) {
        EXPECT_EQ(aRaised[i], static_cast<CAdMob::EEvent>(i)) << i;
        EXPECT_EQ(aParams[i], CParamList{7}) << i;
    }
}

TEST_F(AdMob, EventsStartWithSharedDoNothingHandlers) {
    auto p = make();
    auto q = make(REWARDED, 1);
    std::set<const void*> aLists;
    for (int i = 0; i < static_cast<int>(CAdMob::EVENT_COUNT); ++i) {
        const auto eEvent = static_cast<CAdMob::EEvent>(i);
        // Compares the lists' identity, not their contents: two providers with different ids start
        // from the same list object for each event.
        EXPECT_EQ(p->event(eEvent).handlers(), q->event(eEvent).handlers()) << i;
        EXPECT_EQ(p->event(eEvent).handlerCount(), 1u);
        aLists.insert(p->event(eEvent).handlers().get());
    }
    EXPECT_EQ(aLists.size(), CAdMob::EVENT_COUNT);  // one list per event kind
    // An event nobody listens to is raised safely; a subscription changes only its provider.
    p->RequestBanner();
    sdk().lastBanner()->simulateOpening();
    advanceFrames(1);
    p->BannerHandleOnAdOpening().subscribe(AdsEventHandler::free([](const CParamList*) {}));
    EXPECT_EQ(q->BannerHandleOnAdOpening().handlerCount(), 1u);
    // Index 2 is the banner's opening event, after loaded and failed to load. Subscribing on p
    // gave p a list of its own, so q still holds the shared default.
    EXPECT_EQ(q->BannerHandleOnAdOpening().handlers(), CAdMob::defaultHandlerLists()[2]);
}

TEST_F(AdMob, BannerShowAndHideReachTheSdkOnlyOnAChange) {
    auto p = make();
    p->showBanner();  // no view yet: nothing
    p->hideBanner();
    EXPECT_FALSE(p->isBannerVisible());
    p->RequestBanner();
    CHeadlessBannerView& b = *sdk().lastBanner();
    // RequestBanner() already hides the new view, so hides are counted from here and not from
    // zero.
    const int iHidesAtCreation = b.hideCount();
    p->showBanner();
    p->showBanner();
    EXPECT_EQ(b.showCount(), 1);
    EXPECT_TRUE(p->isBannerVisible());
    p->hideBanner();
    p->hideBanner();
    EXPECT_EQ(b.hideCount(), iHidesAtCreation + 1);
    EXPECT_FALSE(p->isBannerVisible());
}

TEST_F(AdMob, OperationsWithoutTheirAdvertDoNothing) {
    auto p = make();
    p->showInterstitial();
    p->hideInterstitial();
    p->showRewarded();
    EXPECT_FALSE(p->isRewardedLoaded());
    EXPECT_TRUE(sdk().interstitials().empty());
    EXPECT_TRUE(sdk().rewardedAds().empty());
}

TEST_F(AdMob, HiddenInterstitialIsDestroyedAndStillTheOneShown) {
    auto p = make();
    p->RequestInterstitial();
    CHeadlessInterstitial& n = *sdk().lastInterstitial();
    // Hiding destroys the SDK's advert but the provider keeps hold of it. The later show therefore
    // still reaches the same object, which counts the call and puts nothing on screen.
    p->hideInterstitial();
    EXPECT_TRUE(n.isDestroyed());
    p->showInterstitial();
    EXPECT_EQ(n.showCount(), 1);
    EXPECT_FALSE(n.isOnScreen());
}

TEST_F(AdMob, RewardedReadinessIsTheSdkAnswer) {
    auto p = make();
    p->RequestRewarded();
    EXPECT_FALSE(p->isRewardedLoaded());
    sdk().lastRewarded()->simulateLoaded();
    advanceFrames(1);
    EXPECT_TRUE(p->isRewardedLoaded());
    p->showRewarded();
    EXPECT_FALSE(p->isRewardedLoaded());  // a video plays once
}

TEST_F(AdMob, BannerHeightOnThreeScreens) {
    struct Case {
        int iWidth, iHeight;
        float fDpi;
        float fUnits;
    };
    // At 160 dots per inch to the unit, these screens are 640, 360 and 1280 density-independent
    // pixels high, so each falls in a different height class of smart banners.
    for (const Case& c :
         {Case{1080, 1920, 480.0f, 1.5f}, Case{1920, 1080, 480.0f, 0.54f}, Case{1600, 2560, 320.0f, 1.35f}}) {
        // Set before make(), so the height belongs to this case's screen whether the provider
        // reads it at construction or at the call.
        device().setScreenSize(c.iWidth, c.iHeight);
        device().setDpi(c.fDpi);
        EXPECT_FLOAT_EQ(make()->calculateBannerHeight(), c.fUnits) << c.iWidth << "x" << c.iHeight;
    }
}

TEST_F(AdMob, WithoutAnSdkRequestsAreDroppedWithALogLine) {
    // The services are copied, stripped of the ads SDK and installed again before make(), so the
    // provider never sees an SDK. Ten ticks, about 0.167 s, then carry it past the delay to the
    // point where it tries to request.
    CPlatform::Services oServices = platform().services();
    oServices.pAds = nullptr;
    CPlatform::install(oServices);
    auto p = make();
    run(*p, 10);
    EXPECT_TRUE(logContains("no ads SDK on this platform; banner request dropped")) << logText();
    EXPECT_FALSE(p->isRewardedLoaded());
    p->showBanner();
    EXPECT_FALSE(p->isBannerVisible());
}

TEST_F(AdMob, EventsReachAProviderHoweverItIsOwnedAndStopWhenItIsGone) {
    // Not owned by a shared pointer: the SDK's answers must still arrive.
    auto o = std::make_optional<CAdMob>(BANNER, INTERSTITIAL, REWARDED, 3);
    int iCalls = 0;
    o->BannerHandleOnAdLoaded().subscribe(AdsEventHandler::free([&](const CParamList*) { ++iCalls; }));
    o->RequestBanner();
    CHeadlessBannerView& b = *sdk().lastBanner();
    b.simulateLoaded();
    advanceFrames(1);
    EXPECT_EQ(iCalls, 1);
    o.reset();
    b.simulateLoaded();
    advanceFrames(1);
    EXPECT_EQ(iCalls, 1) << "an answer after the provider is gone is dropped";
    // The view itself did take the second load, so the answer was dropped on its way to the
    // provider, not by the SDK.
    EXPECT_TRUE(b.isLoaded());
}
