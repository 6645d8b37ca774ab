// The simulator's ads SDK without a window: loads end on the GLib main loop
// (a load time of 0 ms, so the loop is only pumped, never waited on) and
// events reach the shell through the main-thread queue.
#include "platform/desktop/DesktopAdsSdk.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/SimulatedScreens.h"
#include "platform/scene/Scene.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {
// The events an advert delivered, by name, in order.
struct CEventLog {
    // Kept in arrival order, so comparing the whole vector proves both the order and that nothing
    // else came.
    std::vector<std::string> aEvents;
    // The handler keeps this log's address and the bare name pointer, so the log must outlive
    // whatever holds the handler, and the name must be a string literal or live as long.
    std::function<void()> on(const char* szName) {
        return [this, szName] { aEvents.emplace_back(szName); };
    }
    // Joins the error code to the name so one string comparison checks both: iCode 3 under
    // "failed" is recorded as "failed:3".
    std::function<void(const CAdError&)> onError(const char* szName) {
        return [this, szName](const CAdError& o) {
            aEvents.push_back(std::string(szName) + ":" + std::to_string(o.iCode));
        };
    }
    // Matches the whole entry, so an error is found only with its code: has("failed") is false
    // when the log holds "failed:3".
    bool has(const std::string& szEvent) const {
        return std::find(aEvents.begin(), aEvents.end(), szEvent) != aEvents.end();
    }
};

// The screens and the device live here and outlast the SDK and adverts that each test creates on
// its own stack.
class DesktopAdsSdk : public ::testing::Test {
protected:
    // Callbacks still queued may refer to logs on the finished test's stack, so they are dropped
    // here rather than run by a later test.
    void TearDown() override { CMainThread::clear(); }

    // Runs the main loop and the shell's queue until fnDone, at most 1000 rounds.
    static void pumpUntil(const std::function<bool()>& fnDone) {
        // The condition is tested before each round, so nothing is pumped if it already holds.
        // Running out of rounds is not reported here: the caller's own expectations must notice
        // it.
        for (int i = 0; i < 1000 && !fnDone(); ++i) {
            // Dispatches what is ready on the default GLib context without blocking, until nothing
            // is left. The queue is run after it, so what a finished load has posted is delivered
            // in the same round.
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            CMainThread::runPending();
        }
    }
    // Only what is already due: the loop and the queue, a few rounds.
    static void pump() {
        // The condition counts its own calls: it is false for 1 to 5 and true at 6, which gives
        // exactly five rounds.
        int i = 0;
        pumpUntil([&i] { return ++i > 5; });
    }

    // oDevice is built from oOptions, and members are initialised in declaration order, so the
    // options have to stay above the device.
    CDesktopOptions oOptions;
    CSimulatedScreens oScreens;
    CDesktopDevice oDevice{oOptions};
};

// One ads mode with what it should give: whether loads succeed, and how a rewarded show then
// begins.
struct CModeCase {
    EAdsMode eMode;
    bool bFills;
    const char* szShowEnd;  // the first event after a rewarded show
};
}  // namespace

TEST_F(DesktopAdsSdk, EachModeLoadsAndShowsAsItSays) {
    // The SDK and its adverts are new in each pass, but oScreens is shared, so a pass has to leave
    // no banner and no modal behind for the next one.
    for (const CModeCase& c :
         {CModeCase{EAdsMode::Fill, true, "opening"}, CModeCase{EAdsMode::NoFill, false, "failedToShow:4"},
          CModeCase{EAdsMode::NoReward, true, "opening"}, CModeCase{EAdsMode::FailShow, true, "failedToShow:1"}}) {
        const std::string szMode = CDesktopOptions::adsModeName(c.eMode);
        CDesktopAdsSdk oSdk(oScreens, oDevice, c.eMode, 0);
        // Declared before the adverts and so destroyed after them, because the handlers write into
        // these logs by address.
        CEventLog oBannerLog, oInterstitialLog, oRewardedLog;

        auto pBanner = oSdk.createBannerView("banner-id", CAdSize::smartBanner(), EAdPosition::Bottom);
        // Handlers are matched by position. The empty ones are events this test does not record
        // for the banner.
        pBanner->setEvents({oBannerLog.on("loaded"), oBannerLog.onError("failed"), {}, {}, {}});
        pBanner->loadAd(CAdRequest{});
        auto pInterstitial = oSdk.createInterstitial("interstitial-id");
        pInterstitial->setEvents({oInterstitialLog.on("loaded"),
                                  oInterstitialLog.onError("failed"),
                                  oInterstitialLog.on("opening"),
                                  oInterstitialLog.on("closed"),
                                  {}});
        pInterstitial->loadAd(CAdRequest{});
        auto pRewarded = oSdk.createRewardedAd("rewarded-id");
        pRewarded->setEvents({oRewardedLog.on("loaded"), oRewardedLog.onError("failed"), oRewardedLog.on("opening"),
                              oRewardedLog.onError("failedToShow"),
                              [&](const CAdReward&) { oRewardedLog.aEvents.emplace_back("reward"); },
                              oRewardedLog.on("closed")});
        pRewarded->loadAd(CAdRequest{});
        // Nothing has been pumped yet, so an entry here could only come from a handler called
        // directly by loadAd.
        EXPECT_TRUE(oBannerLog.aEvents.empty()) << szMode << ": a load never ends inside loadAd";

        // Waits for a first entry in each log. A load that never ends uses up the rounds and then
        // fails the comparisons below.
        pumpUntil([&] {
            return !oBannerLog.aEvents.empty() && !oInterstitialLog.aEvents.empty() && !oRewardedLog.aEvents.empty();
        });
        // Each log must hold exactly this one entry, so a load that reported both results, or one
        // twice, fails too.
        const std::vector<std::string> aLoadEnd{c.bFills ? "loaded" : "failed:3"};
        EXPECT_EQ(oBannerLog.aEvents, aLoadEnd) << szMode;
        EXPECT_EQ(oInterstitialLog.aEvents, aLoadEnd) << szMode;
        EXPECT_EQ(oRewardedLog.aEvents, aLoadEnd) << szMode;
        EXPECT_EQ(pRewarded->isLoaded(), c.bFills) << szMode;

        // A new banner view is shown, as the SDK's are: on screen once it has loaded.
        EXPECT_EQ(oScreens.bannerShown(), c.bFills) << szMode;
        pBanner->hide();
        // Hiding takes effect at once, with no pump between the call and the check.
        EXPECT_FALSE(oScreens.bannerShown()) << szMode;

        // Called in NoFill mode as well, where no video was loaded: that is the case expected to
        // give "failedToShow:4", while FailShow has a loaded video and gives code 1.
        pRewarded->show();
        pump();
        // Entry 0 is the load's result and entry 1 the show's first event. The assertion ends the
        // test before a missing entry 1 could be read out of range.
        ASSERT_FALSE(oRewardedLog.aEvents.size() < 2) << szMode;
        EXPECT_EQ(oRewardedLog.aEvents[1], c.szShowEnd) << szMode;
        // Holds for all four modes: the video was used up by show, failed to show, or was not
        // loaded in the first place.
        EXPECT_FALSE(pRewarded->isLoaded()) << szMode << ": a video plays once";
        const bool bPlays = oScreens.modal() == CSimulatedScreens::EModal::Video;
        // The video must be on screen exactly when "opening" was reported, so a failed show may
        // not leave a modal up.
        EXPECT_EQ(bPlays, std::string(c.szShowEnd) == "opening") << szMode;
        if (bPlays) {
            EXPECT_TRUE(oScreens.closeAd());  // before the countdown ran out: no reward
            pump();
            EXPECT_EQ(oRewardedLog.aEvents.back(), "closed") << szMode;
            EXPECT_FALSE(oRewardedLog.has("reward")) << szMode;
        }
        pump();
        EXPECT_EQ(oScreens.modal(), CSimulatedScreens::EModal::None) << szMode;
    }
}

TEST_F(DesktopAdsSdk, ALoadWithoutAnAdUnitIdFails) {
    CDesktopAdsSdk oSdk(oScreens, oDevice, EAdsMode::Fill, 0);
    CEventLog oLog;
    auto pRewarded = oSdk.createRewardedAd("");
    pRewarded->setEvents({oLog.on("loaded"), oLog.onError("failed"), {}, {}, {}, {}});
    pRewarded->loadAd(CAdRequest{});
    pumpUntil([&] { return !oLog.aEvents.empty(); });
    // Fails with code 1 although the mode is Fill, which keeps it apart from the 3 of NoFill and
    // the 2 of a missing network.
    EXPECT_EQ(oLog.aEvents, std::vector<std::string>{"failed:1"});
    EXPECT_FALSE(pRewarded->isLoaded());
}

TEST_F(DesktopAdsSdk, AnAdvertOnScreenOutlivesTheShellsReference) {
    CDesktopAdsSdk oSdk(oScreens, oDevice, EAdsMode::Fill, 0);
    CEventLog oLog;
    auto pInterstitial = oSdk.createInterstitial("interstitial-id");
    pInterstitial->setEvents({oLog.on("loaded"), oLog.onError("failed"), oLog.on("opening"), oLog.on("closed"), {}});
    pInterstitial->loadAd(CAdRequest{});
    pumpUntil([&] { return oLog.has("loaded"); });
    pInterstitial->show();
    pInterstitial->show();  // already shown: ignored
    ASSERT_EQ(oScreens.modal(), CSimulatedScreens::EModal::Interstitial);
    // Drops the test's reference while the advert is on screen. The "closed" event must still
    // arrive, so something else has to keep the advert and its handlers alive until then.
    pInterstitial.reset();  // the shell's next request replaced it
    EXPECT_TRUE(oScreens.closeAd());
    pump();
    // A single "opening" also shows that the second show call had no effect.
    EXPECT_EQ(oLog.aEvents, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(DesktopAdsSdk, AFullScreenAdvertCoversTheAppFromItsOpeningUntilAfterItsClosedEvent) {
    CDesktopAdsSdk oSdk(oScreens, oDevice, EAdsMode::Fill, 0);
    CEventLog oLog;
    // Heard as the window hears it, handed to the next tick.
    oScreens.setAdvertListener([&oLog](bool bCovers) {
        // Posting puts these marks into the queue that carries the adverts' events, so the log
        // shows how the two are ordered against each other.
        CMainThread::post([&oLog, bCovers] { oLog.aEvents.emplace_back(bCovers ? "covered" : "uncovered"); });
    });
    auto pInterstitial = oSdk.createInterstitial("interstitial-id");
    pInterstitial->setEvents({oLog.on("loaded"), {}, oLog.on("opening"), oLog.on("closed"), {}});
    auto pRewarded = oSdk.createRewardedAd("rewarded-id");
    pRewarded->setEvents(
        {oLog.on("loaded"), {}, oLog.on("opening"), oLog.onError("failedToShow"), {}, oLog.on("closed")});
    pInterstitial->loadAd(CAdRequest{});
    pRewarded->loadAd(CAdRequest{});
    // Both adverts write to the same log, so two entries mean that both loads have ended.
    pumpUntil([&] { return oLog.aEvents.size() == 2; });

    const std::vector<std::string> aShown{"covered", "opening", "closed", "uncovered"};
    // The two lambdas have different types, so each is wrapped in std::function to share one list.
    // The same sequence is expected of both kinds of advert.
    for (const std::function<void()>& fnShow :
         {std::function<void()>([&] { pInterstitial->show(); }), std::function<void()>([&] { pRewarded->show(); })}) {
        oLog.aEvents.clear();
        fnShow();
        // The covered state changes inside the show call, before any event is delivered. The check
        // after closeAd shows the same for uncovering.
        EXPECT_TRUE(oScreens.advertCovers());
        pump();
        EXPECT_TRUE(oScreens.closeAd());
        EXPECT_FALSE(oScreens.advertCovers());
        pump();
        EXPECT_EQ(oLog.aEvents, aShown);
    }

    // Nothing shown, nothing covered: an interstitial closed unseen behind a dialog.
    oLog.aEvents.clear();
    // The first interstitial has already been shown, so a new one is loaded for this case.
    pInterstitial = oSdk.createInterstitial("interstitial-id");
    pInterstitial->setEvents({oLog.on("loaded"), {}, oLog.on("opening"), oLog.on("closed"), {}});
    pInterstitial->loadAd(CAdRequest{});
    pumpUntil([&] { return !oLog.aEvents.empty(); });
    ASSERT_TRUE(oScreens.showDialog("Sign in", "?", "OK", "Cancel", [](bool) {}));
    pInterstitial->show();
    pump();
    // No "opening", and no "covered" or "uncovered" either: the listener stays quiet when the
    // advert does not reach the screen.
    EXPECT_EQ(oLog.aEvents, (std::vector<std::string>{"loaded", "closed"}));
    EXPECT_FALSE(oScreens.advertCovers());
    // oScreens outlives this test's oLog, so the listener that refers to the log is removed before
    // the log goes.
    oScreens.setAdvertListener(nullptr);
}

TEST_F(DesktopAdsSdk, WithoutNetworkEveryLoadFailsUntilItReturns) {
    CDesktopAdsSdk oSdk(oScreens, oDevice, EAdsMode::Fill, 0);
    CEventLog oBannerLog, oInterstitialLog, oRewardedLog;
    auto pBanner = oSdk.createBannerView("banner-id", CAdSize::smartBanner(), EAdPosition::Bottom);
    pBanner->setEvents({oBannerLog.on("loaded"), oBannerLog.onError("failed"), {}, {}, {}});
    auto pInterstitial = oSdk.createInterstitial("interstitial-id");
    pInterstitial->setEvents({oInterstitialLog.on("loaded"), oInterstitialLog.onError("failed"), {}, {}, {}});
    auto pRewarded = oSdk.createRewardedAd("rewarded-id");
    pRewarded->setEvents({oRewardedLog.on("loaded"), oRewardedLog.onError("failed"), {}, {}, {}, {}});
    // Waits until each log has an entry, so the logs must be empty beforehand. With old entries in
    // them the wait would end at once, before the new loads did.
    auto fnLoadAll = [&] {
        pBanner->loadAd(CAdRequest{});
        pInterstitial->loadAd(CAdRequest{});
        pRewarded->loadAd(CAdRequest{});
        pumpUntil([&] {
            return !oBannerLog.aEvents.empty() && !oInterstitialLog.aEvents.empty() && !oRewardedLog.aEvents.empty();
        });
    };

    oDevice.setNetworkReachable(false);
    fnLoadAll();
    const std::vector<std::string> aNetworkError{"failed:2"};
    EXPECT_EQ(oBannerLog.aEvents, aNetworkError);
    EXPECT_EQ(oInterstitialLog.aEvents, aNetworkError);
    EXPECT_EQ(oRewardedLog.aEvents, aNetworkError);
    EXPECT_FALSE(pRewarded->isLoaded());
    EXPECT_FALSE(oScreens.bannerShown());

    // A load that went out before the network went off fails all the same.
    oDevice.setNetworkReachable(true);
    pBanner->loadAd(CAdRequest{});
    oDevice.setNetworkReachable(false);
    // The log still holds the "failed:2" of the first load, so the second result is there once the
    // size passes 1.
    pumpUntil([&] { return oBannerLog.aEvents.size() > 1; });
    EXPECT_EQ(oBannerLog.aEvents.back(), "failed:2");

    oDevice.setNetworkReachable(true);
    // Without this fnLoadAll would return without pumping, and the comparisons would still see the
    // old failures.
    for (CEventLog* p : {&oBannerLog, &oInterstitialLog, &oRewardedLog}) p->aEvents.clear();
    fnLoadAll();
    const std::vector<std::string> aLoaded{"loaded"};
    EXPECT_EQ(oBannerLog.aEvents, aLoaded);
    EXPECT_EQ(oInterstitialLog.aEvents, aLoaded);
    EXPECT_EQ(oRewardedLog.aEvents, aLoaded);
    // No show call was made: the successful load alone puts the banner on screen, even after
    // earlier failed loads.
    EXPECT_TRUE(oScreens.bannerShown());
}

TEST_F(DesktopAdsSdk, ABusyScreenClosesTheInterstitialUnseenAndFailsTheVideo) {
    CDesktopAdsSdk oSdk(oScreens, oDevice, EAdsMode::Fill, 0);
    CEventLog oInterstitialLog, oRewardedLog;
    auto pInterstitial = oSdk.createInterstitial("interstitial-id");
    pInterstitial->setEvents(
        {oInterstitialLog.on("loaded"), {}, oInterstitialLog.on("opening"), oInterstitialLog.on("closed"), {}});
    auto pRewarded = oSdk.createRewardedAd("rewarded-id");
    pRewarded->setEvents({oRewardedLog.on("loaded"), {}, {}, oRewardedLog.onError("failedToShow"), {}, {}});
    pInterstitial->loadAd(CAdRequest{});
    pRewarded->loadAd(CAdRequest{});
    pumpUntil([&] { return oInterstitialLog.has("loaded") && oRewardedLog.has("loaded"); });
    ASSERT_TRUE(oScreens.showDialog("Sign in", "?", "OK", "Cancel", [](bool) {}));
    pInterstitial->show();
    pRewarded->show();
    pump();
    // The interstitial skips "opening" but still reports "closed", so code that waits for the
    // close to go on is not left hanging.
    EXPECT_EQ(oInterstitialLog.aEvents, (std::vector<std::string>{"loaded", "closed"}));
    // Code 2 marks a busy screen, as against 1 in FailShow mode and 4 for a video that was not
    // loaded.
    EXPECT_EQ(oRewardedLog.aEvents, (std::vector<std::string>{"loaded", "failedToShow:2"}));
    EXPECT_EQ(oScreens.modal(), CSimulatedScreens::EModal::Dialog);
}

TEST_F(DesktopAdsSdk, OnlyTheLatestBannerViewsShowAndADroppedOneLeaves) {
    CDesktopAdsSdk oSdk(oScreens, oDevice, EAdsMode::Fill, 0);
    auto pFirst = oSdk.createBannerView("banner-id", CAdSize::smartBanner(), EAdPosition::Bottom);
    pFirst->loadAd(CAdRequest{});
    pFirst->hide();
    pump();
    EXPECT_FALSE(oScreens.bannerShown()) << "hidden before its load ended";
    // The load ended while the view was hidden, so show can bring it up at once, without another
    // load.
    pFirst->show();
    EXPECT_TRUE(oScreens.bannerShown());
    pFirst->loadAd(CAdRequest{});  // reloading takes it off until the new load ends
    EXPECT_FALSE(oScreens.bannerShown());
    pump();
    // The earlier show still counts after the reload, so the view returns without being asked
    // again.
    EXPECT_TRUE(oScreens.bannerShown());
    // Releasing the last reference takes the banner off at once, with no hide call and no pump.
    pFirst.reset();
    EXPECT_FALSE(oScreens.bannerShown());
}

TEST_F(DesktopAdsSdk, SmartBannerHeightFollowsTheScreen) {
    struct Case {
        int iWidth, iHeight;
        float fDpi;
        int iPixels;
    };
    // Density-independent height is pixels * 160 / dpi: 1920 at 480 is 640, giving a 50 dp banner,
    // or 150 pixels. The others are 360 dp giving 32 (96 pixels), 1280 dp giving 90 (180 pixels)
    // and 640 dp giving 50 (100 pixels).
    for (const Case& c : {Case{1080, 1920, 480.0f, 150}, Case{1920, 1080, 480.0f, 96}, Case{1600, 2560, 320.0f, 180},
                          Case{720, 1280, 320.0f, 100}}) {
        CDesktopOptions oScreen;
        oScreen.iScreenWidth = c.iWidth;
        oScreen.iScreenHeight = c.iHeight;
        oScreen.fDpi = c.fDpi;
        // Built after the fields are set, so the device starts with this case's screen.
        CDesktopDevice oThisDevice(oScreen);
        CDesktopAdsSdk oSdk(oScreens, oThisDevice, EAdsMode::Fill, 0);
        EXPECT_EQ(oSdk.smartBannerHeightPixels(), c.iPixels) << c.iWidth << "x" << c.iHeight << " at " << c.fDpi;
    }
}
