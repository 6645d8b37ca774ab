// Rewarded videos through the whole shell: a game's "show_rewarded_ad" pauses
// the app, plays the video and answers the page exactly once.
#include "support/ShellHarness.h"

#include "ads/CAdVideoManager.h"
#include "ads/CAdsManager.h"
#include "core/CMain.h"
#include "platform/headless/HeadlessAdsSdk.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"

#include <string>
#include <vector>

namespace {
// The callback name travels from this request into the answer as a bare identifier, after the true
// or false, which is why the expected scripts can be fixed strings.
const char* REWARDED_REQUEST = R"({"action":"show_rewarded_ad","callback":"onReward"})";
const char* ANSWER_TRUE = "unityToGameRewardedEnded(true,onReward)";
const char* ANSWER_FALSE = "unityToGameRewardedEnded(false,onReward)";

// Drives the fake SDK by hand: no automatic loading is set, so a video stays unloaded until a test
// simulates the event.
class CAdsRewardedFlow : public CShellHarness {
protected:
    CHeadlessAdsSdk& sdk() { return platform().ads(); }
    // The shell past its first advert requests.
    void startAndRequest() {
        startShell();
        advanceSeconds(0.2f);
        // ASSERT macros need a function returning void, so this check sits here and not in
        // startWithVideo, which returns a reference.
        ASSERT_EQ(sdk().requestCount(EHeadlessAdKind::Rewarded), 1) << "the rewarded slot is armed at start";
    }
    // ... and with the rewarded video loaded.
    CHeadlessRewardedAd& startWithVideo() {
        startAndRequest();
        CHeadlessRewardedAd& oVideo = *sdk().lastRewarded();
        oVideo.simulateLoaded();
        // SDK events are queued for the main thread; without this frame the manager would not yet
        // know that the video is loaded.
        advanceFrames(1);
        return oVideo;
    }
    // Counts by prefix, whatever the result or callback, so that a second answer with the opposite
    // result is noticed too.
    int answers() const {
        int iCount = 0;
        for (const std::string& szScript : evaluatedScripts())
            if (szScript.rfind("unityToGameRewardedEnded(", 0) == 0) ++iCount;
        return iCount;
    }
    // A pause means both time and sound are stopped. Tests of the resume that need both back check
    // the two values separately.
    bool paused() { return CTime::timeScale() == 0.0f && audio().masterVolume() == 0.0f; }
};
}  // namespace

TEST_F(CAdsRewardedFlow, EarnedRewardIsAnsweredTrueAfterTheVideoCloses) {
    CHeadlessRewardedAd& oVideo = startWithVideo();
    page(REWARDED_REQUEST);
    EXPECT_TRUE(oVideo.isOnScreen());
    EXPECT_TRUE(paused());
    oVideo.simulateEarnedReward();
    // Frames go on here although scaled time stands still, which gives an early answer ample
    // chance to appear.
    advanceSeconds(3.0f);
    EXPECT_EQ(answers(), 0) << "no answer before the close";
    oVideo.simulateClosed();
    advanceFrames(1);
    EXPECT_EQ(answers(), 1);
    EXPECT_TRUE(webView().hasEvaluated(ANSWER_TRUE));
    EXPECT_TRUE(logContains("CALLBACK OF THE END OF THE GAME WITH RESULT:True AND CALLBACK:onReward"));
    EXPECT_EQ(CTime::timeScale(), 1.0f);
    EXPECT_EQ(audio().masterVolume(), 1.0f);
}

struct CEndingCase {
    const char* szName;
    bool bLoad;
    bool bFailShow;
    // Set by simulateReady, which changes what the SDK reports without sending the loaded event.
    bool bReadyUnreported;  // the SDK says ready, its loaded event has not come
};

// Takes the ways in which a request can end without a reward; the case name becomes the test name.
class CAdsRewardedEnding : public CAdsRewardedFlow, public ::testing::WithParamInterface<CEndingCase> {};

TEST_P(CAdsRewardedEnding, IsAnsweredFalseOnceAndResumes) {
    const CEndingCase& c = GetParam();
    startAndRequest();
    CHeadlessRewardedAd& oVideo = *sdk().lastRewarded();
    if (c.bLoad) oVideo.simulateLoaded();
    if (c.bReadyUnreported) oVideo.simulateReady(true);
    advanceFrames(1);
    sdk().setRewardedShowFails(c.bFailShow);
    page(REWARDED_REQUEST);
    // Of the four cases, just ClosedWithoutTheReward gets a video on screen, so it alone needs a
    // close. The other three must be answered without one.
    if (c.bLoad && !c.bFailShow) {
        EXPECT_TRUE(paused());
        oVideo.simulateClosed();
    }
    advanceFrames(2);
    // Fatal on purpose: with no answer the script list could be empty, and back() on an empty
    // vector is undefined.
    ASSERT_EQ(answers(), 1);
    EXPECT_EQ(evaluatedScripts().back(), ANSWER_FALSE);
    EXPECT_FALSE(paused());
    // Two paths end in the same false answer, so the log lines tell them apart: here the show was
    // attempted and completed, not turned down as unavailable.
    if (c.bReadyUnreported) {
        // The manager completed the show at once: nothing was shown.
        EXPECT_EQ(oVideo.showCount(), 0);
        EXPECT_TRUE(logContains("_onAdmobVideoClosedFalse"));
        EXPECT_FALSE(logContains("Video Admob Not Available"));
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, CAdsRewardedEnding,
                         ::testing::Values(CEndingCase{"ClosedWithoutTheReward", true, false, false},
                                           CEndingCase{"NoVideoLoaded", false, false, false},
                                           CEndingCase{"FailedToShow", true, true, false},
                                           CEndingCase{"ReadyButNotReportedLoaded", false, false, true}),
                         [](const auto& oInfo) { return std::string(oInfo.param.szName); });

TEST_F(CAdsRewardedFlow, NoVideoResumesBeforeAnsweringAndLogsIt) {
    startAndRequest();
    std::vector<float> aScaleAtAnswer;
    // The observer samples the time scale at the moment of the answer. A single 1.0 in the list
    // proves both that time was running again by then and that there was one answer.
    webView().setScriptObserver([&](const std::string& szScript) {
        if (szScript.rfind("unityToGameRewardedEnded(", 0) == 0) aScaleAtAnswer.push_back(CTime::timeScale());
    });
    page(REWARDED_REQUEST);
    EXPECT_EQ(aScaleAtAnswer, std::vector<float>{1.0f});
    EXPECT_EQ(log().countExact("Video Admob Not Available"), 1);
    EXPECT_TRUE(webView().hasEvaluated(ANSWER_FALSE));
}

TEST_F(CAdsRewardedFlow, WhileTheVideoPlaysTweensAndAdTimersStandStill) {
    CHeadlessRewardedAd& oVideo = startWithVideo();
    Ref<CGameObject> oProbe = CGameObject::create("probe");
    CTween::move(oProbe, Vec3{5.0f, 0.0f, 0.0f}, 1.0f);
    advanceFrames(5);
    const Vec3 vBefore = oProbe->localPosition();
    // Proves that the tween is moving before the pause; a probe that had never started would pass
    // the standstill check below.
    ASSERT_GT(vBefore.x, 0.0f);

    page(REWARDED_REQUEST);
    // Read after the request, so that movement before the pause took hold is not counted against
    // it.
    const Vec3 vPaused = oProbe->localPosition();
    // A banner failure while paused re-arms its timer, which must not run.
    sdk().lastBanner()->simulateFailedToLoad();
    const int iBanners = sdk().requestCount(EHeadlessAdKind::Banner);
    advanceSeconds(10.0f);
    EXPECT_EQ(oProbe->localPosition().x, vPaused.x);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Banner), iBanners);

    oVideo.simulateClosed();
    // Long enough for the re-armed banner timer, whose first retry step is 0.2 s, and short enough
    // that the one-second tween is still under way.
    advanceSeconds(0.3f);
    EXPECT_GT(oProbe->localPosition().x, vPaused.x);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Banner), iBanners + 1);
}

TEST_F(CAdsRewardedFlow, ResumingRestoresTheAudioSettingNotFullVolume) {
    CHeadlessRewardedAd& oVideo = startWithVideo();
    // Muted by the setting and by the actual volume, as a player with sound off would be. A resume
    // that simply set the volume to 1 would fail the last check.
    CMain::s_bAudioActive = false;
    audio().setMasterVolume(0.0f);
    page(REWARDED_REQUEST);
    oVideo.simulateEarnedReward();
    oVideo.simulateClosed();
    advanceFrames(1);
    EXPECT_TRUE(webView().hasEvaluated(ANSWER_TRUE));
    EXPECT_EQ(CTime::timeScale(), 1.0f);
    EXPECT_EQ(audio().masterVolume(), 0.0f);
}

TEST_F(CAdsRewardedFlow, TheNextVideoLoadsAtOnceAfterAClose) {
    CHeadlessRewardedAd& oVideo = startWithVideo();
    page(REWARDED_REQUEST);
    // Taken while the video is showing, so the extra request counted below can be put down to the
    // close.
    const int iRequests = sdk().requestCount(EHeadlessAdKind::Rewarded);
    oVideo.simulateClosed();
    advanceFrames(1);
    EXPECT_EQ(sdk().requestCount(EHeadlessAdKind::Rewarded), iRequests + 1);
    // Fetched anew because the close led to a new request with its own object; oVideo still refers
    // to the closed one.
    sdk().lastRewarded()->simulateLoaded();
    advanceFrames(1);
    page(REWARDED_REQUEST);
    EXPECT_TRUE(sdk().lastRewarded()->isOnScreen());
}
