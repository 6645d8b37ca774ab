// Sprite button: press feedback, callbacks by event code, state images,
// disabled look and the two animations.
#include "widgets/CGfxButton.h"

#include "WidgetFixture.h"
#include "core/settings.h"
#include "platform/tween/Tween.h"

namespace {

// Drives a sprite button with simulated pointer input and frame steps, and compares what its
// callbacks, scale, sprite, material and tweens do. `listen` fills the button's event slots with
// callbacks named after their codes, so the recorded list reads as an event sequence: "0" is the
// press, "1" the release and "3" the pointer leaving. Because input and animation advance with
// frames, the timing tests count frames at 60 per second, and some tests look straight into the
// button's own fields.
class CGfxButtonTest : public WidgetTest {
protected:
    // One recorder serves the whole set of slots, so its list keeps the order between different
    // events. The button is returned so that creating and listening fit in one expression.
    CGfxButton* listen(CGfxButton* pBut) {
        for (int i = 0; i < CGfxButton::NUM_EVENTS; ++i) pBut->addEventListener(i, rec.on(std::to_string(i)));
        return pBut;
    }
    Recorder rec;
};

TEST_F(CGfxButtonTest, PressSlideOffAndReleaseElsewhere) {
    CGfxButton* pBut = listen(makeWidget<CGfxButton>());
    CGameObject* o = pBut->gameObject();
    // The press fires at once, plays one sound and shrinks the button to 0.9 of its rest scale of
    // 1.
    pressAt(CENTRE);
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0"}));
    EXPECT_EQ(pressSounds(), 1);
    EXPECT_EQ(o->localScale(), (Vec3{0.9f, 0.9f, 1.0f}));

    moveTo(AWAY);
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(o->localScale(), (Vec3{1, 1, 1}));

    // The press was given up by sliding off, so a release out here adds no call.
    release();
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0", "3"}));
}

TEST_F(CGfxButtonTest, ReleaseOverAButtonPressedElsewhereFiresOnlyTheRelease) {
    listen(makeWidget<CGfxButton>());
    // The press starts outside the button, so entering it fires no "0" and plays no sound. The
    // release still fires, because it depends on where the pointer is and not on where the press
    // began.
    pressAt(AWAY);
    moveTo(CENTRE);
    release();
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"1"}));
    EXPECT_EQ(pressSounds(), 0);
}

TEST_F(CGfxButtonTest, MovingOutWithoutAPressFiresOutAndRestoresTheScale) {
    CGfxButton* pBut = listen(makeWidget<CGfxButton>());
    moveTo(CENTRE);
    // A scale that no press would produce: returning to 1 shows that leaving writes the stored
    // rest scale.
    pBut->gameObject()->setLocalScale({1.3f, 1.3f, 1.0f});
    moveTo(AWAY);
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"3"}));
    EXPECT_EQ(pBut->gameObject()->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(CGfxButtonTest, PressAndReleaseInOneFrameRunBothInOrder) {
    CGfxButton* pBut = listen(makeWidget<CGfxButton>());
    const Vec2 p = pixelOf(CENTRE);
    // Both inputs are queued before a single frame runs. The press must be handled first, or the
    // button would stay at 0.9 after the release.
    CHeadlessInput::simulatePress(p.x, p.y);
    CHeadlessInput::simulateRelease();
    advanceFrames(1);
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(pressSounds(), 1);
    EXPECT_EQ(pBut->gameObject()->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(CGfxButtonTest, WithScalingOffAPressKeepsTheScaleButLeavingResetsIt) {
    CGfxButton* pBut = listen(makeWidget<CGfxButton>());
    pBut->enableScale(false);
    pressAt(CENTRE);
    EXPECT_EQ(pBut->gameObject()->localScale(), (Vec3{1, 1, 1}));
    // Set by hand, since the press left the scale alone. Leaving resets it even with scaling off:
    // the switch covers the shrinking only.
    pBut->gameObject()->setLocalScale({2.0f, 2.0f, 1.0f});
    moveTo(AWAY);
    EXPECT_EQ(pBut->gameObject()->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(pressSounds(), 1);
}

TEST_F(CGfxButtonTest, PressedScaleComesFromTheRestWidthOnBothAxes) {
    CGfxButton* pBut = listen(makeWidget<CGfxButton>("wide", {}, {2.0f, 1.0f, 1.0f}));
    EXPECT_EQ(pBut->_iScale, (Vec3{2.0f, 1.0f, 1.0f}));
    pressAt(CENTRE);
    // The rest width gives 2.0 * 0.9 = 1.8 for both axes, so the height grows from 1.0 to 1.8
    // while pressed. The release puts back the full stored vector.
    EXPECT_FLOAT_EQ(pBut->gameObject()->localScale().x, 1.8f);
    EXPECT_FLOAT_EQ(pBut->gameObject()->localScale().y, 1.8f);
    release();
    EXPECT_EQ(pBut->gameObject()->localScale(), (Vec3{2.0f, 1.0f, 1.0f}));
}

TEST_F(CGfxButtonTest, ParameterListsAreSharedAndKeptAgainstEmptyOnes) {
    CGfxButton* pBut = makeWidget<CGfxButton>();
    Recorder first;
    pBut->addEventListener(settings::ON_MOUSE_UP, first.on("first"));
    // The button has one parameter list for its events. This call stores 7 and "x"; the empty list
    // in the next call does not overwrite it, so "up" receives the same two values as "down".
    pBut->addEventListener(settings::ON_MOUSE_DOWN, rec.on("down"), {CParamValue{7}, CParamValue{std::string("x")}});
    pBut->addEventListener(settings::ON_MOUSE_UP, rec.on("up"), {});
    pressAt(CENTRE);
    release();
    EXPECT_TRUE(first.aCalls.empty()) << "a second registration replaces the first";
    ASSERT_EQ(rec.aCalls, (std::vector<std::string>{"down", "up"}));
    for (const auto& p : rec.aParams) {
        ASSERT_TRUE(p);
        ASSERT_EQ(p->size(), 2u);
        EXPECT_EQ(std::get<int>((*p)[0]), 7);
        EXPECT_EQ(std::get<std::string>((*p)[1]), "x");
    }
}

TEST_F(CGfxButtonTest, WithoutAListCallbacksReceiveTheAbsentParameter) {
    listen(makeWidget<CGfxButton>());
    pressAt(CENTRE);
    ASSERT_EQ(rec.aParams.size(), 1u);
    EXPECT_FALSE(rec.aParams[0]);
}

TEST_F(CGfxButtonTest, EventCodesOutsideTheSixSlotsAreRefused) {
    CGfxButton* pBut = makeWidget<CGfxButton>();
    // -1 and 6 are the nearest codes on either side of the valid range 0 to 5. A refused code is
    // logged and leaves the slots empty, so later input finds nothing to call.
    for (int iBad : {-1, 6, 100}) {
        pBut->addEventListener(iBad, rec.on("bad"));
        EXPECT_TRUE(logContains("event code " + std::to_string(iBad) + " is outside 0..5")) << logText();
    }
    for (const auto& cb : pBut->_aCbCompleted) EXPECT_FALSE(cb);
    pressAt(CENTRE);
    release();
    EXPECT_TRUE(rec.aCalls.empty());
}

TEST_F(CGfxButtonTest, StateImagesAndChangeSprite) {
    CGfxButton* pBut = makeWidget<CGfxButton>();
    auto* pRenderer = pBut->gameObject()->getComponent<CSpriteRenderer>();
    const auto pOwn = pRenderer->sprite();
    pBut->changeState(false);  // no state images yet: the object's own image stays
    EXPECT_EQ(pRenderer->sprite(), pOwn);
    EXPECT_FALSE(pBut->getState());

    // Both state images come from the same file, so they can be told apart by pointer but not by
    // file name. After the change the first one is shown, although the last state set was false.
    pBut->changeSprite("sprites/but_exit");
    ASSERT_TRUE(pBut->_oButState0 && pBut->_oButState1);
    EXPECT_NE(pBut->_oButState0, pBut->_oButState1) << "two separate instances";
    EXPECT_EQ(pRenderer->sprite(), pBut->_oButState0);
    pBut->changeState(true);
    const std::string szTrue = pRenderer->sprite()->szFile;
    pBut->changeState(false);
    EXPECT_EQ(pRenderer->sprite()->szFile, szTrue);
    // The true state shows the first image and the false state the second.
    EXPECT_EQ(pRenderer->sprite(), pBut->_oButState1);
}

TEST_F(CGfxButtonTest, ADisabledButtonIsDesaturatedAndSilent) {
    CGfxButton* pBut = listen(makeWidget<CGfxButton>());
    auto* pRenderer = pBut->gameObject()->getComponent<CSpriteRenderer>();
    // Disabling turns the sprite grey and stops the press from reaching callbacks, sound and
    // scale.
    pBut->enable(false);
    ASSERT_TRUE(pRenderer->material());
    EXPECT_TRUE(pRenderer->material()->bDesaturate);
    EXPECT_FALSE(pBut->isEnabled());
    pressAt(CENTRE);
    release();
    moveTo(AWAY);
    EXPECT_TRUE(rec.aCalls.empty());
    EXPECT_EQ(pressSounds(), 0);
    EXPECT_EQ(pBut->gameObject()->localScale(), (Vec3{1, 1, 1}));

    // The material stays on the renderer when the button is enabled again; its desaturate flag is
    // what changes.
    pBut->enable(true);
    ASSERT_TRUE(pRenderer->material());
    EXPECT_FALSE(pRenderer->material()->bDesaturate);
    pressAt(CENTRE);
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0"}));
}

TEST_F(CGfxButtonTest, PeriodicPulseStartsAfterMoreThanThreeSecondsAndResumes) {
    CGfxButton* pBut = makeWidget<CGfxButton>();
    pBut->setPulse();
    advanceFrames(150);  // 2.5 s
    EXPECT_EQ(CTween::runningCount(), 0);
    EXPECT_NEAR(pBut->_iTimeElaps, 2500.0f, 1.0f);

    // Stopping pauses the timer without clearing it. The 120 frames here are two seconds, which
    // would have taken it well past the limit.
    pBut->stopPulse();
    advanceFrames(120);
    EXPECT_NEAR(pBut->_iTimeElaps, 2500.0f, 1.0f) << "kept while stopped";
    pBut->setPulse();
    advanceFrames(29);  // 2983 ms
    EXPECT_EQ(CTween::runningCount(), 0);
    // 31 frames after resuming make 2500 + 517 = 3017 ms. The pulse starts its four tweens
    // together and the timer begins again near zero, less than two frames in.
    advanceFrames(2);  // past 3000 ms
    EXPECT_EQ(CTween::runningCount(), 4);
    EXPECT_LT(pBut->_iTimeElaps, 20.0f);

    // The pulse grows and settles back on the rest scale within 1.2 s.
    advanceFrames(30);
    EXPECT_GT(pBut->gameObject()->localScale().x, 1.0f);
    advanceFrames(50);
    EXPECT_EQ(pBut->gameObject()->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(CGfxButtonTest, OnePulseStepsThroughItsFourScalesFromTheRestScale) {
    CGfxButton* pBut = makeWidget<CGfxButton>("pulse", {}, {2.0f, 1.0f, 1.0f});
    // Starts the pulse directly, without the three-second wait, so frame counts begin at zero. The
    // steps add the same amount to both axes: a rest scale of 2 by 1 first grows by 0.1 to 2.1 by
    // 1.1.
    pBut->_pulse();
    CGameObject* pObject = pBut->gameObject();
    // Each step ends on its target as the next one starts; halfway through,
    // the first is ease-out exponential (1 - 2^-5 of the way) and the last
    // ease-in cubic (1/8 of the way).
    const struct {
        int iFrame;  // frames since the pulse began (60 per second)
        float sx, sy;
    } aSteps[] = {{6, 2.096875f, 1.096875f}, {12, 2.1f, 1.1f},         {24, 2.05f, 1.05f},
                  {36, 2.15f, 1.15f},        {54, 2.13125f, 1.13125f}, {72, 2.0f, 1.0f}};
    int iDone = 0;
    for (const auto& step : aSteps) {
        // The table counts from the start of the pulse, so only the difference is advanced: from
        // frame 12 to 24 that is 12 frames.
        advanceFrames(step.iFrame - iDone);
        iDone = step.iFrame;
        EXPECT_NEAR(pObject->localScale().x, step.sx, 0.002f) << "frame " << step.iFrame;
        EXPECT_NEAR(pObject->localScale().y, step.sy, 0.002f) << "frame " << step.iFrame;
    }
    advanceFrames(2);
    EXPECT_EQ(pObject->localScale(), (Vec3{2, 1, 1})) << "back on the rest scale";
    EXPECT_EQ(CTween::runningCount(), 0);
}

TEST_F(CGfxButtonTest, BreathingLoopsEveryOneAndAHalfSecondsUntilDestroyed) {
    CGfxButton* pBut = makeWidget<CGfxButton>("breath", {}, {2.0f, 2.0f, 1.0f});
    // One breath shrinks the button to 0.9 of its rest scale, here 2.0 to 1.8, and back within 1.5
    // s, which is 90 frames. The checks fall at frames 50, 89 and 140; the last is 50 frames into
    // the second breath and so matches the first.
    pBut->pulseAnimation();
    advanceFrames(50);  // 0.83 s: nearly in
    EXPECT_NEAR(pBut->gameObject()->localScale().x, 1.8f, 0.005f);
    advanceFrames(39);  // 1.48 s: nearly back
    EXPECT_NEAR(pBut->gameObject()->localScale().x, 2.0f, 0.005f);
    advanceFrames(51);  // 2.33 s: in again
    EXPECT_NEAR(pBut->gameObject()->localScale().x, 1.8f, 0.005f) << "the loop started again";
    pBut->stopPulse();
    EXPECT_GT(CTween::runningCount(), 0) << "stopPulse does not end the breathing";

    pBut->gameObject()->destroy();
    // Two seconds is longer than one breath, so a loop that went on after the button was destroyed
    // would still be running here.
    advanceSeconds(2.0f);
    EXPECT_EQ(CTween::runningCount(), 0);
}

}  // namespace
