// The headless platform as a whole, the virtual clock, input injection and
// the fixture's reset of process state.
#include "platform/Statics.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records what the input and focus looked like in each frame.
class CProbe : public CComponent {
public:
    struct Frame {
        bool bDown, bUp, bIsDown, bBack;
        Vec2 vPointer;
    };
    // One entry per update, so an index is the number of frames since the list was last cleared.
    std::vector<Frame> aFrames;
    std::vector<bool> aFocus;
    float fTimer = 0.0f;  // summed in float, as the shell's own timers are

protected:
    void update() override {
        fTimer += CTime::deltaTime();
        aFrames.push_back({CInput::pointerWentDown(), CInput::pointerWentUp(), CInput::pointerIsDown(),
                           CInput::backKeyPressed(), CInput::pointerPosition()});
    }
    void onApplicationFocus(bool bFocus) override { aFocus.push_back(bFocus); }
};

// A static that the fixture must put back between cases.
int s_iTestCounter = 0;
// Registers a function that resetProcessState runs; the last test sets the counter to 7 and
// expects 0 after the reset.
ZUNA_RESET_STATICS([] { s_iTestCounter = 0; });

class HeadlessPlatformTest : public CHeadlessTest {
protected:
    // The scene keeps the object alive after the temporary handle is gone, so the returned pointer
    // holds until the scene is cleared.
    CProbe* addProbe() { return CGameObject::create("probe")->addComponent<CProbe>(); }
};

TEST_F(HeadlessPlatformTest, FillsEverySlotItHasAFakeFor) {
    EXPECT_EQ(CPlatform::device(), &device());
    EXPECT_EQ(CPlatform::application(), &application());
    EXPECT_EQ(CPlatform::audio(), &audio());
    EXPECT_EQ(CPlatform::android(), &android());
    EXPECT_EQ(CPlatform::http(), &http());
    EXPECT_EQ(CPlatform::logger(), &log());
    EXPECT_EQ(CPlatform::store(), platform().store());
    ASSERT_NE(CPlatform::store(), nullptr);
    EXPECT_TRUE(CPlatform::store()->set("preferred", "[\"a\"]"));
    EXPECT_EQ(CPlatform::store()->get("preferred").value_or(""), "[\"a\"]");

    // After this the slots read null and createWebView gives null, so nothing from the platform
    // may be used further down in this test.
    platform().uninstall();
    EXPECT_EQ(CPlatform::device(), nullptr);
    EXPECT_EQ(CPlatform::createWebView(), nullptr);
}

TEST_F(HeadlessPlatformTest, StoreFileSurvivesARelaunch) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's store file.
    const std::filesystem::path oDir =
        std::filesystem::temp_directory_path() / ("zuna-headless-" + std::to_string(::getpid()));
    std::filesystem::create_directories(oDir);
    const std::string szFile = (oDir / "store.db").string();

    ASSERT_TRUE(platform().openStore(szFile));
    EXPECT_TRUE(CPlatform::store()->set("recentlyplayed", "[\"b\",\"a\"]"));
    ASSERT_TRUE(platform().openStore(szFile));  // closes and reopens the same file
    EXPECT_EQ(CPlatform::store()->get("recentlyplayed").value_or("<none>"), "[\"b\",\"a\"]");

    // The store is closed before its directory is deleted, so no open database file is left inside
    // it. Closing also empties the slot.
    platform().closeStore();
    EXPECT_EQ(CPlatform::store(), nullptr);
    std::filesystem::remove_all(oDir);
}

TEST_F(HeadlessPlatformTest, ClockRunsWholeFixedFrames) {
    // Only the difference is checked, so frames that ran before the test do not matter.
    const auto iStart = CTime::frameCount();
    advanceFrames(10);
    EXPECT_EQ(CTime::frameCount() - iStart, 10);
    EXPECT_FLOAT_EQ(CTime::unscaledDeltaTime(), 1.0f / 60.0f);

    // The second argument is the frame rate: 30 makes each of the two frames 1/30 s long.
    CHeadlessClock::advanceFrames(2, 30);
    EXPECT_FLOAT_EQ(CTime::unscaledDeltaTime(), 1.0f / 30.0f);
}

TEST_F(HeadlessPlatformTest, AdvanceSecondsExpiresATimerOfThatLength) {
    CProbe* pProbe = addProbe();
    // Adding 1/60 in float rounds at each step, so a plain seconds times 60 frames can end just
    // short of the wanted time. The sum must reach the length yet stay within 2.5 frames of it:
    // for 1.0 s, at least 1.0 and below about 1.042.
    for (float fSeconds : {0.1f, 1.0f, 2.0f, 3.0f, 5.5f}) {
        pProbe->fTimer = 0.0f;
        advanceSeconds(fSeconds);
        EXPECT_GE(pProbe->fTimer, fSeconds) << "a " << fSeconds << " s timer has not expired";
        EXPECT_LT(pProbe->fTimer, fSeconds + 2.5f / 60.0f) << fSeconds << " s ran long";
    }
    EXPECT_EQ(CHeadlessClock::framesFor(0.0f), 0);
    EXPECT_EQ(CHeadlessClock::framesFor(-1.0f), 0);
}

TEST_F(HeadlessPlatformTest, TapIsAPressFrameThenAReleaseFrame) {
    CProbe* pProbe = addProbe();
    advanceFrames(1);
    // The frame just run is dropped from the record, so index 0 is the press and index 1 the
    // release.
    pProbe->aFrames.clear();

    // The tap advances the two frames itself; no advanceFrames is needed before reading the
    // record.
    tap(120.0f, 340.0f);
    ASSERT_EQ(pProbe->aFrames.size(), 2u);
    EXPECT_TRUE(pProbe->aFrames[0].bDown);
    EXPECT_FALSE(pProbe->aFrames[0].bUp);
    EXPECT_TRUE(pProbe->aFrames[0].bIsDown);
    EXPECT_FLOAT_EQ(pProbe->aFrames[0].vPointer.x, 120.0f);
    EXPECT_FLOAT_EQ(pProbe->aFrames[0].vPointer.y, 340.0f);
    EXPECT_FALSE(pProbe->aFrames[1].bDown);
    EXPECT_TRUE(pProbe->aFrames[1].bUp);
    EXPECT_FALSE(pProbe->aFrames[1].bIsDown);

    advanceFrames(1);
    EXPECT_FALSE(pProbe->aFrames[2].bUp) << "an edge holds for one frame";
}

TEST_F(HeadlessPlatformTest, TapAtWorldLandsOnTheScreenPointOfThatSpot) {
    CProbe* pProbe = addProbe();
    // The world origin sits in the middle of the camera's view, which on the 1080x1920 screen is
    // (540, 960). Half a pixel is allowed for rounding in the conversion.
    tapAtWorld({0.0f, 0.0f});
    ASSERT_GE(pProbe->aFrames.size(), 1u);
    EXPECT_NEAR(pProbe->aFrames[0].vPointer.x, 540.0f, 0.5f);
    EXPECT_NEAR(pProbe->aFrames[0].vPointer.y, 960.0f, 0.5f);
}

TEST_F(HeadlessPlatformTest, BackKeyHoldsForTheNextFrameOnlyAndFocusReachesComponents) {
    CProbe* pProbe = addProbe();
    advanceFrames(1);
    // Pressing back runs no frame of its own. The key is seen in the first of the two frames that
    // follow, entry 1, and is gone in entry 2.
    pressBack();
    advanceFrames(2);
    ASSERT_EQ(pProbe->aFrames.size(), 3u);
    EXPECT_FALSE(pProbe->aFrames[0].bBack);
    EXPECT_TRUE(pProbe->aFrames[1].bBack);
    EXPECT_FALSE(pProbe->aFrames[2].bBack);

    // Focus changes reach the component directly, without a frame in between, and in the order
    // they were made.
    setFocus(false);
    setFocus(true);
    EXPECT_EQ(pProbe->aFocus, (std::vector<bool>{false, true}));
}

TEST_F(HeadlessPlatformTest, ProcessStateResetClearsSceneTweensTimeAndStatics) {
    // The handle is kept across the reset on purpose: it must read as empty once its object is
    // destroyed, instead of pointing at freed memory.
    auto oObject = CGameObject::create("left_over");
    CTween::move(oObject, {1.0f, 0.0f, 0.0f}, 10.0f);
    CTime::setTimeScale(0.0f);
    s_iTestCounter = 7;
    webView().postPageMessage("queued");
    // One frame runs so that the reset meets a tween in progress. Its 10 seconds are far from
    // over, so it is still counted as running.
    advanceFrames(1);
    ASSERT_EQ(CTween::runningCount(), 1);

    resetProcessState();
    EXPECT_TRUE(CScene::roots().empty());
    EXPECT_FALSE(oObject);
    EXPECT_EQ(CTween::runningCount(), 0);
    EXPECT_FLOAT_EQ(CTime::timeScale(), 1.0f);
    EXPECT_EQ(s_iTestCounter, 0);
}

}  // namespace
