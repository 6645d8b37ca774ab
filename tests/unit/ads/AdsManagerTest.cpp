/*
 * Drives the ads manager through scripted SDK outcomes and checks which provider holds each of the
 * three slots: banner, interstitial and rewarded. Provider 0 is the real AdMob one; where a test
 * needs somewhere to rotate to, a recording fake joins as provider 1. Events carry the index of
 * their provider, and the manager compares it with the slot's current index to choose between
 * arming, rotating, showing and hiding. Outcomes simulated on the SDK need a frame to arrive, so
 * tests run advanceFrames before they check, while events raised on the fake take effect inside
 * the call.
 */
#include "AdsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// A provider that records the calls it gets and raises events when told.
class CFakeProvider : public IAdsProvider {
public:
    // iId has to equal the index the manager gives this provider, because raise() sends it as the
    // event's source. The tests pass 1, as index 0 is taken by AdMob.
    explicit CFakeProvider(int iId) : _iId(iId) {}

    // The accessors hand out references to the members, so a handler subscribed through them is
    // reached when raise() is given the same event.
    CAdsEvent& BannerHandleOnAdLoaded() override { return _oBannerLoaded; }
    CAdsEvent& BannerHandleOnAdFailedToLoad() override { return _oBannerFailed; }
    CAdsEvent& InterstitialHandleOnAdLoaded() override { return _oInterstitialLoaded; }
    CAdsEvent& InterstitialHandleOnAdFailedToLoad() override { return _oInterstitialFailed; }
    CAdsEvent& InterstitialHandleOnAdClosed() override { return _oInterstitialClosed; }
    CAdsEvent& RewardedHandleOnAdLoaded() override { return _oRewardedLoaded; }
    CAdsEvent& RewardedHandleOnAdFailedToLoad() override { return _oRewardedFailed; }
    CAdsEvent& RewardedHandleOnAdClosed() override { return _oRewardedClosed; }
    CAdsEvent& RewardedHandleOnUserEarnedReward() override { return _oEarned; }
    CAdsEvent& RewardedHandleOnAdFailedToShow() override { return _oFailedToShow; }

    float calculateBannerHeight() override { return 0.75f; }
    int bannerHeightPixels() const override { return 0; }
    // Arming is recorded and nothing more: no timer runs and no request follows, so any later
    // event of this provider comes from a raise() in the test.
    void startUpdateBanner() override { aCalls.push_back("startUpdateBanner"); }
    void startUpdateInterstitial() override { aCalls.push_back("startUpdateInterstitial"); }
    void startUpdateRewarded() override { aCalls.push_back("startUpdateRewarded"); }
    void RequestBanner() override { aCalls.push_back("RequestBanner"); }
    void RequestInterstitial() override { aCalls.push_back("RequestInterstitial"); }
    void RequestRewarded() override { aCalls.push_back("RequestRewarded"); }
    // Showing and hiding also flip the flag, so isBannerVisible() answers in line with the last
    // call received.
    void showBanner() override {
        aCalls.push_back("showBanner");
        bBannerVisible = true;
    }
    void showInterstitial() override { aCalls.push_back("showInterstitial"); }
    void showRewarded() override { aCalls.push_back("showRewarded"); }
    void hideBanner() override {
        aCalls.push_back("hideBanner");
        bBannerVisible = false;
    }
    void hideInterstitial() override { aCalls.push_back("hideInterstitial"); }
    bool isBannerVisible() const override { return bBannerVisible; }
    bool isRewardedLoaded() const override { return bRewardedReady; }
    // Ticks are counted apart from aCalls; otherwise the exact list comparisons would depend on
    // how many frames a test ran.
    void update() override { ++iUpdates; }

    // Runs the subscribed handlers before it returns. The list holds one element, the index: {1}
    // for the fake of these tests.
    void raise(CAdsEvent& oEvent) { oEvent.raise(CParamList{_iId}); }
    int count(const std::string& szCall) const {
        return static_cast<int>(std::count(aCalls.begin(), aCalls.end(), szCall));
    }

    // Names in the order received. Most tests compare the whole list, so an extra, missing or
    // reordered call fails as well.
    std::vector<std::string> aCalls;
    bool bBannerVisible = false;
    bool bRewardedReady = false;
    int iUpdates = 0;

private:
    int _iId;
    CAdsEvent _oBannerLoaded, _oBannerFailed, _oInterstitialLoaded, _oInterstitialFailed, _oInterstitialClosed,
        _oRewardedLoaded, _oRewardedFailed, _oRewardedClosed, _oEarned, _oFailedToShow;
};

class AdsManager : public CAdsTest {
protected:
    // The manager with its AdMob provider 0 and a fake provider 1.
    CFakeProvider& startWithSecondProvider() {
        // Must come first: its one frame starts the manager, which puts AdMob at index 0. The fake
        // is then added at index 1, matching its id.
        startAds();
        auto p = std::make_shared<CFakeProvider>(1);
        ads()->initNewAds(p);
        // The local share ends here, so the reference is good for as long as the manager keeps the
        // provider.
        return *p;
    }
    // ... and provider 0's first banner failed: the banner slot is with provider 1.
    CFakeProvider& startWithBannerOnSecondProvider() {
        CFakeProvider& oSecond = startWithSecondProvider();
        reachFirstRequests();
        // The failure reaches the manager in the next frame, which moves the banner slot from 0 to
        // 1 and arms both providers. The fake's call list is therefore not empty when this helper
        // returns.
        sdk().lastBanner()->simulateFailedToLoad();
        advanceFrames(1);
        return oSecond;
    }
    // The log grows over the whole case, so callers take this count before a step and compare it
    // afterwards.
    int layoutPasses() { return log().count("orient:"); }
    // bSecondProvider decides whether there is another index to move to: from 0 the next one is 0
    // again with one provider and 1 with two. The other two parameters are the expected outcome.
    void failShownBanner(bool bSecondProvider, int iIndexAfter, bool bShownBannerHidden);
    // Both pointers are kept in the action, so the variables must outlive every call to it. A null
    // parameter list is recorded as 99, which tells it from an empty one, recorded as 0.
    ActionWithParam counting(int* pCount, std::vector<std::size_t>* pSizes = nullptr) {
        return ActionWithParam::free([pCount, pSizes](const CParamList* a) {
            ++*pCount;
            if (pSizes) pSizes->push_back(a ? a->size() : 99);
        });
    }
};
}  // namespace

TEST_F(AdsManager, StartsWithTheAdMobProviderAsProviderZero) {
    ASSERT_NE(startAds(), nullptr);
    ASSERT_EQ(ads()->providerCount(), 1);
    ASSERT_NE(admob(), nullptr);
    EXPECT_EQ(admob()->providerID(), 0);
    EXPECT_EQ(ads()->currentBannerProvider(), 0);
    EXPECT_EQ(ads()->currentInterstitialProvider(), 0);
    EXPECT_EQ(ads()->currentRewardedProvider(), 0);
    EXPECT_TRUE(ads()->isBannerActive());
    EXPECT_TRUE(ads()->isInterstitialActive());
    EXPECT_EQ(ads()->getBannerPos(), AdsBannerPosition::Bottom);
    // The banner's position does not follow the device: it is still at the bottom after a turn.
    device().turnTo(3);
    EXPECT_EQ(ads()->getBannerPos(), AdsBannerPosition::Bottom);
}

TEST_F(AdsManager, TicksEveryProviderAndForwardsTheBannerQueries) {
    CFakeProvider& oSecond = startWithSecondProvider();
    // The frame inside startAds ran before the fake was added, so exactly these three ticks reach
    // it. They last 0.05 s, short of the 0.1 s before the first banner request, so no banner can
    // be visible yet.
    advanceFrames(3);
    EXPECT_EQ(oSecond.iUpdates, 3);
    // Provider 0 holds the slot, so the height is AdMob's and not the fake's 0.75.
    EXPECT_FLOAT_EQ(ads()->getBannerHeight(), admob()->calculateBannerHeight());
    EXPECT_FALSE(ads()->isBannerVisible());
}

TEST_F(AdsManager, ALoadedBannerIsShownAndTheScreenLaidOut) {
    // Set before the request goes out, so that the banner fills by itself within the frames of
    // reachFirstRequests.
    sdk().setAutoLoad(EHeadlessAdKind::Banner, EHeadlessAutoLoad::Fill);
    startAds();
    // Taken after the start, so layout passes of the starting frame do not count towards the one
    // expected from the banner.
    const int iPasses = layoutPasses();
    reachFirstRequests();
    ASSERT_EQ(sdk().banners().size(), 1u);
    EXPECT_TRUE(sdk().lastBanner()->isOnScreen());
    EXPECT_TRUE(ads()->isBannerVisible());
    EXPECT_EQ(layoutPasses(), iPasses + 1);
}

TEST_F(AdsManager, FailedBannerLoadsWaitLongerEachTimeAndShortAfterASuccess) {
    // 100 frames per second: each wait is measured to the hundredth.
    constexpr int FPS = 100;
    startAds(false, FPS);
    // The loop fails the last banner, so a first request must exist before it begins.
    ASSERT_GT(framesUntilRequest(EHeadlessAdKind::Banner, FPS, 100), 0);
    // The wait doubles from 0.2 s up to a ceiling of 30 s: after 25.6 the next would be 51.2,
    // which is cut to 30 and stays there.
    const std::vector<float> aExpected{0.2f, 0.4f, 0.8f, 1.6f, 3.2f, 6.4f, 12.8f, 25.6f, 30.0f, 30.0f};
    const std::size_t iLogLines = logLines().size();
    for (float fWait : aExpected) {
        // Each pass fails the banner that the pass before waited for, so the failures are
        // consecutive and the delay keeps growing.
        sdk().lastBanner()->simulateFailedToLoad();
        // 4000 frames are 40 s, enough for the longest wait. A timeout gives -1, measured as -0.01
        // s, which the lower bound rejects.
        const int iFrames = framesUntilRequest(EHeadlessAdKind::Banner, FPS, 4000);
        const float fMeasured = static_cast<float>(iFrames) / FPS;
        // The bounds leave room for the frames in which the failure arrives and the timer runs
        // out: for 0.2 s they accept 20, 21 or 22 frames.
        EXPECT_GT(fMeasured, fWait - 0.005f) << "after a failure, expected " << fWait;
        EXPECT_LE(fMeasured, fWait + 0.025f) << "after a failure, expected " << fWait;
        EXPECT_EQ(ads()->currentBannerProvider(), 0);
    }
    EXPECT_EQ(logLines().size(), iLogLines) << "failures are absorbed without a log line:\n" << logText();
    // A load has to arrive to end the run of failures. The delay then falls from 30 s back to 0.1
    // s, seen as 10 to 12 frames after the restart.
    sdk().lastBanner()->simulateLoaded();
    advanceFrames(1, FPS);
    ads()->restartBanner();
    const float fAfterSuccess = static_cast<float>(framesUntilRequest(EHeadlessAdKind::Banner, FPS, 100)) / FPS;
    EXPECT_GT(fAfterSuccess, 0.095f);
    EXPECT_LE(fAfterSuccess, 0.125f);
}

// A shown banner's view reports a failed refresh.
void AdsManager::failShownBanner(bool bSecondProvider, int iIndexAfter, bool bShownBannerHidden) {
    sdk().setAutoLoad(EHeadlessAdKind::Banner, EHeadlessAutoLoad::Fill);
    startAds();
    // Declared outside the branch so that the fake's calls can still be read at the end; it stays
    // null with one provider.
    std::shared_ptr<CFakeProvider> pSecond;
    if (bSecondProvider) {
        pSecond = std::make_shared<CFakeProvider>(1);
        ads()->initNewAds(pSecond);
    }
    reachFirstRequests();
    CHeadlessBannerView& oShown = *sdk().lastBanner();
    ASSERT_TRUE(oShown.isOnScreen());
    oShown.simulateFailedToLoad();
    // One frame delivers the failure but is too short for the armed provider's delay to run out,
    // so it is still waiting when isBannerArmed() is asked.
    advanceFrames(1);
    EXPECT_EQ(ads()->currentBannerProvider(), iIndexAfter);
    EXPECT_EQ(!oShown.isVisible(), bShownBannerHidden);
    EXPECT_TRUE(admob()->isBannerArmed()) << "the failing provider is always armed again";
    if (pSecond) {
        // The provider taking over the slot is armed once, by the move.
        EXPECT_EQ(pSecond->count("startUpdateBanner"), 1);
    }
}

TEST_F(AdsManager, BannerFailureWithOneProviderStaysAndHidesNothing) { failShownBanner(false, 0, false); }

TEST_F(AdsManager, BannerFailureWithTwoProvidersHidesAndMovesOn) { failShownBanner(true, 1, true); }

TEST_F(AdsManager, FailureOfCurrentProviderOneMovesBackToZero) {
    CFakeProvider& oSecond = startWithBannerOnSecondProvider();
    ASSERT_EQ(ads()->currentBannerProvider(), 1);
    const std::size_t iBannersBefore = sdk().banners().size();
    // Drops the arming recorded when the slot moved here, so the list shows the reaction to the
    // next failure alone.
    oSecond.aCalls.clear();

    oSecond.raise(oSecond.BannerHandleOnAdFailedToLoad());
    // The failing provider is armed for its next try and then hidden. With two providers the slot
    // wraps from 1 to 0.
    EXPECT_EQ(oSecond.aCalls, (std::vector<std::string>{"startUpdateBanner", "hideBanner"}));
    EXPECT_EQ(ads()->currentBannerProvider(), 0);
    // Provider 0 is armed again: its next banner follows within its delay.
    EXPECT_GT(framesUntilRequest(EHeadlessAdKind::Banner, 60, 60), 0);
    EXPECT_GT(sdk().banners().size(), iBannersBefore);
}

TEST_F(AdsManager, FailureOfANonCurrentProviderOnlyArmsIt) {
    CFakeProvider& oSecond = startWithSecondProvider();
    oSecond.raise(oSecond.BannerHandleOnAdFailedToLoad());
    oSecond.raise(oSecond.InterstitialHandleOnAdFailedToLoad());
    oSecond.raise(oSecond.RewardedHandleOnAdFailedToLoad());
    // One arming call for each kind and no hideBanner: without the slot there is nothing of this
    // provider on screen to take away.
    EXPECT_EQ(oSecond.aCalls,
              (std::vector<std::string>{"startUpdateBanner", "startUpdateInterstitial", "startUpdateRewarded"}));
    EXPECT_EQ(ads()->currentBannerProvider(), 0);
    EXPECT_EQ(ads()->currentInterstitialProvider(), 0);
    EXPECT_EQ(ads()->currentRewardedProvider(), 0);
    // Nor does a load reported by a provider that is not current.
    oSecond.raise(oSecond.InterstitialHandleOnAdLoaded());
    oSecond.raise(oSecond.RewardedHandleOnAdLoaded());
    EXPECT_FALSE(ads()->hasLoadedInterstitial());
    EXPECT_FALSE(ads()->hasLoadedRewarded());
}

TEST_F(AdsManager, WithProviderOneCurrentAFailureOfProviderZeroOnlyArmsIt) {
    CFakeProvider& oSecond = startWithBannerOnSecondProvider();
    ASSERT_EQ(ads()->currentBannerProvider(), 1);
    // Provider 0, armed again, loads its next banner, which fails too.
    ASSERT_GT(framesUntilRequest(EHeadlessAdKind::Banner, 60, 60), 0);
    oSecond.aCalls.clear();

    sdk().lastBanner()->simulateFailedToLoad();
    advanceFrames(1);
    EXPECT_EQ(ads()->currentBannerProvider(), 1);
    EXPECT_TRUE(oSecond.aCalls.empty()) << "provider 1 is neither hidden nor armed";
    EXPECT_TRUE(admob()->isBannerArmed());
}

TEST_F(AdsManager, InterstitialAndRewardedFailuresRotateWithoutHiding) {
    CFakeProvider& oSecond = startWithSecondProvider();
    reachFirstRequests();
    sdk().lastInterstitial()->simulateFailedToLoad();
    sdk().lastRewarded()->simulateFailedToLoad();
    advanceFrames(1);
    EXPECT_EQ(ads()->currentInterstitialProvider(), 1);
    EXPECT_EQ(ads()->currentRewardedProvider(), 1);
    // The calls follow the order of the two failures. No hide call is among them, unlike a banner
    // failure.
    EXPECT_EQ(oSecond.aCalls, (std::vector<std::string>{"startUpdateInterstitial", "startUpdateRewarded"}));
    EXPECT_TRUE(admob()->isInterstitialArmed());
    EXPECT_TRUE(admob()->isRewardedArmed());
    // From the last provider the slots wrap to the first.
    oSecond.raise(oSecond.InterstitialHandleOnAdFailedToLoad());
    EXPECT_EQ(ads()->currentInterstitialProvider(), 0);
}

TEST_F(AdsManager, ABannerLoadedByANonCurrentProviderIsHiddenAtOnce) {
    CFakeProvider& oSecond = startWithSecondProvider();
    const int iPasses = layoutPasses();
    oSecond.raise(oSecond.BannerHandleOnAdLoaded());
    EXPECT_EQ(oSecond.aCalls, std::vector<std::string>{"hideBanner"});
    // The space taken by the banner has not changed, so the screen is not laid out again.
    EXPECT_EQ(layoutPasses(), iPasses);
    EXPECT_EQ(ads()->callCount("showBanner"), 0);
}

TEST_F(AdsManager, InterstitialOrRewardedWithNothingLoadedCompletesAtOnce) {
    startAds();
    reachFirstRequests();       // requested, not loaded
    ads()->showInterstitial();  // no callback: nothing happens
    ads()->showRewarded();
    int iDone = 0;
    std::vector<std::size_t> aSizes;
    ads()->showInterstitial(counting(&iDone, &aSizes));
    ads()->showRewarded(counting(&iDone, &aSizes));
    EXPECT_EQ(iDone, 2);
    // Both callbacks get an empty list, not a null one, which would show as 99. Callers can wait
    // for completion even when no ad is ready.
    EXPECT_EQ(aSizes, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(ads()->callCount("showInterstitial"), 2);
    EXPECT_EQ(sdk().lastInterstitial()->showCount(), 0);
    EXPECT_EQ(sdk().lastRewarded()->showCount(), 0);
}

TEST_F(AdsManager, ShownInterstitialCompletesOnCloseAndTheNextLoadsAtOnce) {
    startAds();
    reachFirstRequests();
    // Held by reference because lastInterstitial() names the next ad once the close has triggered
    // a new request.
    CHeadlessInterstitial& oFirst = *sdk().lastInterstitial();
    oFirst.simulateLoaded();
    advanceFrames(1);
    ASSERT_TRUE(ads()->hasLoadedInterstitial());
    int iDone = 0;
    ads()->showInterstitial(counting(&iDone));
    EXPECT_TRUE(oFirst.isOnScreen());
    // The flag falls as soon as the ad is shown, while the callback waits for the close.
    EXPECT_FALSE(ads()->hasLoadedInterstitial());
    EXPECT_EQ(iDone, 0);
    const int iRequests = sdk().requestCount(EHeadlessAdKind::Interstitial);
    oFirst.simulateClosed();
    advanceFrames(1);
    EXPECT_EQ(iDone, 1);
    // No activation delay: the new request went out in the tick the close arrived.
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Interstitial), iRequests + 1);
    // Not loaded again until the next load event.
    ads()->showInterstitial();
    EXPECT_EQ(sdk().lastInterstitial()->showCount(), 0);
}

TEST_F(AdsManager, RestartInterstitialWhileLoadedKeepsTheFlagUntilTheNextLoad) {
    startAds();
    reachFirstRequests();
    CHeadlessInterstitial& oLoaded = *sdk().lastInterstitial();
    oLoaded.simulateLoaded();
    advanceFrames(1);
    // The restart destroys the ad and arms the provider, but leaves the manager's loaded flag as
    // it was.
    ads()->restartInterstitial();
    EXPECT_TRUE(oLoaded.isDestroyed());
    EXPECT_TRUE(ads()->hasLoadedInterstitial());
    EXPECT_TRUE(admob()->isInterstitialArmed());
    // Shown in between: the provider is asked to show what it has now.
    ads()->showInterstitial();
    // The show call still reaches the destroyed ad and is counted there, though nothing appears on
    // screen.
    EXPECT_EQ(oLoaded.showCount(), 1);
    EXPECT_FALSE(oLoaded.isOnScreen());
}

TEST_F(AdsManager, DisabledBannerIgnoresItsEventsButRestartStillLoads) {
    sdk().setAutoLoad(EHeadlessAdKind::Banner, EHeadlessAutoLoad::Fill);
    startAds();
    reachFirstRequests();
    ASSERT_TRUE(ads()->isBannerVisible());
    const int iPasses = layoutPasses();
    ads()->disableBanner();
    EXPECT_FALSE(ads()->isBannerActive());
    EXPECT_FALSE(ads()->isBannerVisible());
    EXPECT_EQ(sdk().bannersOnScreen(), 0);
    // Hiding a visible banner frees its space, so one layout pass follows.
    EXPECT_EQ(layoutPasses(), iPasses + 1);

    ads()->showBanner();
    EXPECT_FALSE(ads()->isBannerVisible());
    ads()->restartBanner();
    ASSERT_GT(framesUntilRequest(EHeadlessAdKind::Banner, 60, 30), 0);  // loads all the same
    advanceFrames(1);                                                   // its load arrives, and is ignored
    EXPECT_EQ(sdk().bannersOnScreen(), 0);
    // A failure is ignored too: the provider is not armed again.
    sdk().lastBanner()->simulateFailedToLoad();
    advanceFrames(1);
    EXPECT_FALSE(admob()->isBannerArmed());
}

TEST_F(AdsManager, DisabledInterstitialIgnoresLoadsAndCompletesAtOnce) {
    startAds();
    reachFirstRequests();
    ads()->disableInterstitial();
    EXPECT_TRUE(sdk().lastInterstitial()->isDestroyed());
    // A load reported late, after the ad was destroyed, must not set the flag of a disabled slot.
    sdk().lastInterstitial()->simulateLoaded();
    advanceFrames(1);
    EXPECT_FALSE(ads()->hasLoadedInterstitial());
    int iDone = 0;
    ads()->showInterstitial(counting(&iDone));
    EXPECT_EQ(iDone, 1);
}

TEST_F(AdsManager, EveryRewardedCallbackStaysSubscribed) {
    startAds();
    reachFirstRequests();
    int iA = 0, iB = 0;
    ads()->setRewardedCallback(counting(&iA));
    // The second callback is added to the first and does not replace it, so one reward runs both.
    ads()->setRewardedCallback(counting(&iB));
    sdk().lastRewarded()->simulateEarnedReward();
    advanceFrames(1);
    EXPECT_EQ(iA, 1);
    EXPECT_EQ(iB, 1);
    EXPECT_EQ(log().countExact("setRewardedCallback"), 2);
}

TEST_F(AdsManager, ShownRewardedCompletesOnCloseOrFailedShow) {
    startAds();
    reachFirstRequests();
    for (bool bFailsToShow : {false, true}) {
        // The second pass uses the ad requested at the end of the first, so the loop depends on
        // each completion sending a new request.
        CHeadlessRewardedAd& oVideo = *sdk().lastRewarded();
        oVideo.simulateLoaded();
        advanceFrames(1);
        ASSERT_TRUE(ads()->hasLoadedRewarded());
        EXPECT_TRUE(ads()->isRewardedLoaded());
        sdk().setRewardedShowFails(bFailsToShow);
        int iDone = 0;
        ads()->showRewarded(counting(&iDone));
        EXPECT_FALSE(ads()->hasLoadedRewarded());
        EXPECT_EQ(iDone, 0);
        const int iRequests = sdk().requestCount(EHeadlessAdKind::Rewarded);
        // A failed show is reported by the SDK itself; a close is simulated just for the ad that
        // did appear.
        if (!bFailsToShow) oVideo.simulateClosed();
        advanceFrames(1);
        EXPECT_EQ(iDone, 1) << bFailsToShow;
        EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Rewarded), iRequests + 1) << bFailsToShow;
    }
}

TEST_F(AdsManager, EventsWithoutAProviderIdAreDropped) {
    startAds();
    const CParamList aNoId;
    const CParamList aFarId{5};
    // The handlers are called directly with a null list, an empty one and the index 5, while 0 is
    // the one valid index. Each is logged or dropped without touching a slot.
    ads()->onBannerLoaded(nullptr);
    ads()->onBannerFailedToLoad(&aNoId);
    ads()->onInterstitialFailedToLoad(&aFarId);
    ads()->onRewardedLoaded(&aFarId);
    EXPECT_FALSE(ads()->hasLoadedRewarded());
    EXPECT_TRUE(logContains("onBannerLoaded without a provider id")) << logText();
    EXPECT_TRUE(logContains("no provider 5"));
    EXPECT_EQ(ads()->currentInterstitialProvider(), 0);
}

TEST_F(AdsManager, CallsBeforeStartAreHarmless) {
    // No frame is run, so the component exists but has not started and has no provider. Queries
    // then answer false or 0 and the log says why.
    auto* pManager = CGameObject::create("AdsManager")->addComponent<CAdsManager>();
    pManager->restartBanner();
    pManager->showRewarded();
    EXPECT_FALSE(pManager->isRewardedLoaded());
    EXPECT_FLOAT_EQ(pManager->getBannerHeight(), 0.0f);
    EXPECT_TRUE(logContains("has the manager started?"));
}
