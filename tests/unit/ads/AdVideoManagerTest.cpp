/*
 * Checks how a request to play a rewarded video is answered with true or false, running the ads
 * manager, the provider and the video manager together on the headless SDK. SetUp() takes the ads
 * as far as their first requests, so each test begins with a rewarded advert pending but not
 * loaded. A test then normally calls loadVideo(), play() and the SDK's earned and closed answers
 * in that order, with the results collected in aAnswers. A request that cannot be shown is
 * answered during the call; a shown one when it closes or fails to show.
 */
#include "AdsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class AdVideoManager : public CAdsTest {
protected:
    void SetUp() override {
        CAdsTest::SetUp();
        startAds(true);
        reachFirstRequests();
    }
    // Loads the pending rewarded video (as the SDK reports it).
    CHeadlessRewardedAd& loadVideo() {
        CHeadlessRewardedAd& oVideo = *sdk().lastRewarded();
        oVideo.simulateLoaded();
        // The frame lets the loaded report reach the manager. Without it the video is ready but
        // not yet known as loaded, and playVideo answers false, as
        // ReadyButNotReportedLoadedIsAnsweredFalseAtOnce shows.
        advanceFrames(1);
        return oVideo;
    }
    // Starts playVideo; every answer goes to aAnswers.
    void play() {
        video()->playVideo(CAdVideoManager::ActionWithParam::free([this](bool b) { aAnswers.push_back(b); }));
    }
    std::vector<bool> aAnswers;
};
}  // namespace

TEST_F(AdVideoManager, RegistersItsRewardHandlerAtStart) {
    ASSERT_NE(video(), nullptr);
    EXPECT_TRUE(logContains("CAdVideoManagerStart"));
    EXPECT_EQ(log().countExact("setRewardedCallback"), 1);
    EXPECT_EQ(admob()->RewardedHandleOnUserEarnedReward().handlerCount(), 2u);  // do-nothing + the flow's
}

TEST_F(AdVideoManager, ShownVideoIsAnsweredOnceWhenItEnds) {
    struct Case {
        const char* szName;
        bool bEarn;
        bool bFailShow;
        bool bAnswer;
        const char* szClosedLine;
    };
    // The rewarded case comes first on purpose for the second: a reward flag left standing would
    // turn its expected false into true.
    for (const Case& c : {Case{"earned then closed", true, false, true, "_onAdmobVideoClosedTrue"},
                          Case{"closed without reward", false, false, false, "_onAdmobVideoClosedFalse"},
                          Case{"failed to show", false, true, false, "_onAdmobVideoClosedFalse"}}) {
        aAnswers.clear();
        CHeadlessRewardedAd& oVideo = loadVideo();
        sdk().setRewardedShowFails(c.bFailShow);
        play();
        // True for the failing show as well, since the failure is handled only after playVideo has
        // returned.
        EXPECT_TRUE(video()->isVideoShowing()) << c.szName;
        // A count of 1 in each pass also means that each case plays a new advert, not the one
        // shown in the case before.
        EXPECT_EQ(oVideo.showCount(), 1) << c.szName;
        advanceFrames(1);
        if (c.bEarn) oVideo.simulateEarnedReward();
        // A failed show is answered by the failure itself and gets no close. For the others the
        // reward alone is no answer; it only decides what the close will say.
        if (!c.bFailShow) {
            EXPECT_TRUE(aAnswers.empty()) << c.szName << ": answered before the close";
            oVideo.simulateClosed();
        }
        advanceFrames(1);
        EXPECT_EQ(aAnswers, std::vector<bool>{c.bAnswer}) << c.szName;
        EXPECT_TRUE(logContains(c.szClosedLine)) << c.szName;
        EXPECT_FALSE(video()->isRewardEarned()) << c.szName;
        EXPECT_FALSE(video()->isVideoShowing()) << c.szName;
        // A stray second close is not a second answer.
        oVideo.simulateClosed();
        advanceFrames(1);
        EXPECT_EQ(aAnswers.size(), 1u) << c.szName;
        sdk().setRewardedShowFails(false);
    }
}

TEST_F(AdVideoManager, NoLoadedVideoIsAnsweredFalseAtOnce) {
    play();
    EXPECT_EQ(aAnswers, std::vector<bool>{false});
    EXPECT_EQ(log().countExact("Video Admob Not Available"), 1);
    EXPECT_LT(log().indexOf("PLAY VIDEO"), log().indexOf("Video Admob Not Available"));
    EXPECT_FALSE(video()->isVideoShowing());
    EXPECT_EQ(sdk().lastRewarded()->showCount(), 0);
}

TEST_F(AdVideoManager, ReadyButNotReportedLoadedIsAnsweredFalseAtOnce) {
    // The SDK says ready before its loaded callback reached the manager.
    sdk().lastRewarded()->simulateReady(true);
    ASSERT_TRUE(ads()->isRewardedLoaded());
    ASSERT_FALSE(ads()->hasLoadedRewarded());
    play();
    EXPECT_EQ(aAnswers, std::vector<bool>{false});
    // The provider's ready state gets the request past the availability check, so it is turned
    // down through the closed path and not with the "Not Available" line.
    EXPECT_TRUE(logContains("_onAdmobVideoClosedFalse"));
    EXPECT_FALSE(logContains("Video Admob Not Available"));
    EXPECT_FALSE(video()->isVideoShowing());
}

TEST_F(AdVideoManager, EachPlaySubscribesTheRewardHandlerOnceMore) {
    play();
    play();
    ASSERT_EQ(aAnswers.size(), 2u);
    // Start + two plays: three subscriptions; one earned reward runs all three.
    const int iBefore = log().countExact("_onRewardEarned");
    sdk().lastRewarded()->simulateEarnedReward();
    advanceFrames(1);
    EXPECT_EQ(log().countExact("_onRewardEarned") - iBefore, 3);
    EXPECT_TRUE(video()->isRewardEarned());
}

TEST_F(AdVideoManager, ARequestWhileAVideoPlaysIsAnsweredFalseAndLeavesItAlone) {
    CHeadlessRewardedAd& oVideo = loadVideo();
    play();
    advanceFrames(1);
    play();
    EXPECT_EQ(aAnswers, std::vector<bool>{false});
    EXPECT_TRUE(logContains("Video Admob Busy"));
    // Start and two plays: three reward subscriptions, the busy one included.
    EXPECT_EQ(admob()->RewardedHandleOnUserEarnedReward().handlerCount(), 4u);  // with the do-nothing one
    EXPECT_TRUE(video()->isVideoShowing());
    EXPECT_EQ(oVideo.showCount(), 1);
    oVideo.simulateEarnedReward();
    oVideo.simulateClosed();
    advanceFrames(1);
    // The false belongs to the second request, turned down at once; the true is the first
    // caller's, whose callback the busy request did not replace.
    EXPECT_EQ(aAnswers, (std::vector<bool>{false, true}));
}

TEST_F(AdVideoManager, AnAnswerAfterItsCallerIsGoneIsDropped) {
    CHeadlessRewardedAd& oVideo = loadVideo();
    auto pOwner = std::make_shared<int>(0);
    int iCalls = 0;
    video()->playVideo(CAdVideoManager::ActionWithParam(pOwner, [&](bool) { ++iCalls; }));
    // The callback does not keep its owner alive, so this silences it. The close must still end
    // the showing state, or later requests would be refused as busy.
    pOwner.reset();
    oVideo.simulateClosed();
    advanceFrames(1);
    EXPECT_EQ(iCalls, 0);
    EXPECT_FALSE(video()->isVideoShowing());
}

TEST_F(AdVideoManager, AnAnswerThatStartsAnotherVideoLeavesThatOnesCallerInCharge) {
    // The first request finds no video; its answer asks again, and by then a
    // video is loaded: the second caller, not the first, gets the close.
    std::vector<std::string> aCalls;
    video()->playVideo(CAdVideoManager::ActionWithParam::free([&](bool b) {
        aCalls.push_back(std::string("first:") + (b ? "true" : "false"));
        loadVideo();
        // This runs inside the first playVideo call, which has yet to return. The outer call must
        // not clear or overwrite the callback stored here when it resumes, or the close would go
        // to the wrong caller or to none.
        video()->playVideo(CAdVideoManager::ActionWithParam::free(
            [&](bool b2) { aCalls.push_back(std::string("second:") + (b2 ? "true" : "false")); }));
    }));
    EXPECT_EQ(aCalls, std::vector<std::string>{"first:false"});
    ASSERT_TRUE(video()->isVideoShowing());
    sdk().lastRewarded()->simulateEarnedReward();
    sdk().lastRewarded()->simulateClosed();
    advanceFrames(1);
    EXPECT_EQ(aCalls, (std::vector<std::string>{"first:false", "second:true"}));
    // Each request got exactly one answer, a later stray close none.
    sdk().lastRewarded()->simulateClosed();
    advanceFrames(1);
    EXPECT_EQ(aCalls.size(), 2u);
}
