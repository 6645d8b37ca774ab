/*
 * Checks the easing curves, then steps tweens by hand through CScene::tick, so that expected
 * positions, scales and alphas follow from the elapsed time. A CTween call starts a tween and
 * returns a handle, whose chained setters still adjust it before the next tick applies it. Unless
 * a test sets another ease, tweens run on OutExpo, which is why 0.96875, its value at half time,
 * keeps turning up. Running tweens are shared state behind static calls: runningCount() counts
 * them across objects, delayed ones included. The later tests cover how tweens end: by completion,
 * by cancelling, by a restart or with their target.
 */
#include "tests/support/SceneProbe.h"

#include "platform/scene/Renderers.h"
#include "platform/tween/Tween.h"

using TweenTest = SceneTest;

TEST(EaseTest, CurvesAtSamplePoints) {
    struct Case {
        EEase eEase;
        float t;
        float fExpected;
    };
    // OutExpo follows 1 - 2^(-10t), so t = 0.5 gives 1 - 1/32 = 0.96875. At t = 1 the formula
    // alone gives about 0.99902, outside the tolerance, so the end has to be exactly 1. InBack
    // goes below zero early on, which moves a tween away from its target before it turns back.
    const Case aCases[] = {
        {EEase::OutExpo, 0.0f, 0.0f},        {EEase::OutExpo, 0.25f, 0.8232233f},  {EEase::OutExpo, 0.5f, 0.96875f},
        {EEase::OutExpo, 1.0f, 1.0f},        {EEase::OutQuad, 0.25f, 0.4375f},     {EEase::OutQuad, 0.5f, 0.75f},
        {EEase::OutQuad, 1.0f, 1.0f},        {EEase::InQuart, 0.25f, 0.00390625f}, {EEase::InQuart, 0.5f, 0.0625f},
        {EEase::InBack, 0.25f, -0.0641366f}, {EEase::InBack, 0.5f, -0.0876975f},   {EEase::InBack, 1.0f, 1.0f},
        {EEase::InCubic, 0.5f, 0.125f},      {EEase::InCubic, 0.25f, 0.015625f},   {EEase::Linear, 0.3f, 0.3f},
        {EEase::Linear, -1.0f, 0.0f},        {EEase::OutExpo, 2.0f, 1.0f},  // clamped to 0..1
    };
    for (const auto& c : aCases)
        EXPECT_NEAR(evaluateEase(c.eEase, c.t), c.fExpected, 1e-5f) << static_cast<int>(c.eEase) << " at " << c.t;
}

TEST_F(TweenTest, MoveDefaultsToOneSecondOutExpoInWorldCoordinates) {
    auto oParent = CGameObject::create("parent");
    oParent->setLocalPosition({10, 0, 0});
    auto oObj = CGameObject::create("obj", oParent.get());
    int iDone = 0;
    // The target is in world space while the object hangs under a parent at x = 10. It therefore
    // starts at world x 10 and has 2 units to go, ending at local x 2.
    auto h = CTween::move(oObj, {12, 4, 0}).setOnComplete([&] { ++iDone; });
    CScene::tick(0.5f);
    EXPECT_NEAR(oObj->worldPosition().x, 10.0f + 2.0f * 0.96875f, 1e-4f);
    EXPECT_NEAR(oObj->worldPosition().y, 4.0f * 0.96875f, 1e-4f);
    EXPECT_TRUE(h.isRunning());
    EXPECT_EQ(iDone, 0);
    CScene::tick(0.5f);
    EXPECT_EQ(oObj->worldPosition(), (Vec3{12, 4, 0}));  // the end value, exactly
    EXPECT_EQ(oObj->localPosition(), (Vec3{2, 4, 0}));
    EXPECT_EQ(iDone, 1);
    EXPECT_FALSE(h.isRunning());
    // A finished tween is dropped, so a further tick must not complete it a second time.
    CScene::tick(0.5f);
    EXPECT_EQ(iDone, 1);

    // With setLocal the same kind of call reads its target in the parent's space: from local x 2
    // to 1, which is 1.5 at half time and world x 11 at the end.
    CTween::move(oObj, {1, 1, 0}, 0.5f).setLocal().setEase(EEase::Linear);
    CScene::tick(0.25f);
    EXPECT_NEAR(oObj->localPosition().x, 1.5f, 1e-5f);
    CScene::tick(0.25f);
    EXPECT_EQ(oObj->localPosition(), (Vec3{1, 1, 0}));
    EXPECT_EQ(oObj->worldPosition(), (Vec3{11, 1, 0}));
}

// Two objects under one parent make the same move, one set up by chained setters and one by
// CMoveSettings. They must agree after each tick, not just at the end.
TEST_F(TweenTest, AMoveGivenItsSettingsRunsAsOneSetAfterItStarts) {
    auto oParent = CGameObject::create("parent");
    oParent->setLocalPosition({10, 0, 0});
    struct Case {
        float fDelay;
        EEase eEase;
        bool bLocal;
    };
    // The cases cover a delayed local move, an undelayed world move and a negative delay, which
    // both forms must treat alike.
    const Case aCases[] = {{0.2f, EEase::InCubic, true}, {0.0f, EEase::OutQuad, false}, {-1.0f, EEase::Linear, true}};
    for (const Case& c : aCases) {
        auto oChained = CGameObject::create("chained", oParent.get());
        auto oGiven = CGameObject::create("given", oParent.get());
        CTweenHandle h = CTween::move(oChained, {3, 2, 0}, 0.5f).setEase(c.eEase).setDelay(c.fDelay);
        if (c.bLocal) h.setLocal();
        CTween::move(oGiven, {3, 2, 0}, CMoveSettings{0.5f, c.fDelay, c.eEase, c.bLocal});
        // Twelve steps of 0.07 s make 0.84 s, longer than the longest case of 0.2 + 0.5 s. As 0.07
        // divides neither number, the delay and the move both end inside a step, where leftover
        // time would show a difference.
        for (int i = 0; i < 12; ++i) {
            CScene::tick(0.07f);
            EXPECT_EQ(oGiven->localPosition(), oChained->localPosition()) << "delay " << c.fDelay << " step " << i;
        }
        // The world target x = 3 under a parent at x = 10 is local x -7.
        EXPECT_EQ(oGiven->localPosition(), c.bLocal ? (Vec3{3, 2, 0}) : (Vec3{-7, 2, 0}));
    }
}

TEST_F(TweenTest, DelayedTweensStartFromWhereTheObjectIsWhenTheirDelayEnds) {
    // The attention pulse: four scale tweens at once, each delayed behind the last.
    auto oButton = CGameObject::create("button");
    oButton->setLocalScale({2, 1, 1});
    CTween::scale(oButton, {2.1f, 1.1f, 1}, 0.2f);
    // The start value has to be read when the delay ends. Read at creation it would be 2, and the
    // halfway check below would find about 2.048 in place of 2.0516.
    CTween::scale(oButton, {2.05f, 1.05f, 1}, 0.2f).setDelay(0.2f);
    CTween::scale(oButton, {2.15f, 1.15f, 1}, 0.2f).setDelay(0.4f);
    int iDone = 0;
    CTween::scale(oButton, {2, 1, 1}, 0.6f).setDelay(0.6f).setEase(EEase::InCubic).setOnComplete([&] { ++iDone; });
    CScene::tick(0.2f);
    EXPECT_NEAR(oButton->localScale().x, 2.1f, 1e-5f);
    CScene::tick(0.1f);  // second step halfway: from 2.1 toward 2.05
    EXPECT_NEAR(oButton->localScale().x, 2.1f - 0.05f * 0.96875f, 1e-4f);
    CScene::tick(0.1f);
    // This one tick covers the whole third tween, from 0.4 s to 0.6 s, and leaves the scale at its
    // end value, from which the last tween starts.
    CScene::tick(0.2f);
    EXPECT_NEAR(oButton->localScale().y, 1.15f, 1e-5f);
    CScene::tick(0.3f);  // last step halfway on ease-in cubic
    EXPECT_NEAR(oButton->localScale().x, 2.15f - 0.15f * 0.125f, 1e-4f);
    EXPECT_EQ(iDone, 0);
    CScene::tick(0.3f);
    EXPECT_EQ(oButton->localScale(), (Vec3{2, 1, 1}));
    EXPECT_EQ(iDone, 1);
    EXPECT_EQ(CTween::runningCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
    auto oObj = CGameObject::create("obj");
    int iDone = 0;
    CTween::value(oObj, 0.0f, 1.0f, 1.0f).setEase(EEase::Linear).setOnComplete([&] { ++iDone; });
    // No update can report -1 here, so 0.25 below must have come from the callback.
    float fLast = -1.0f;
    CTween::move(oObj, {10, 0, 0}, 1.0f).setEase(EEase::Linear).setOnUpdate([&](float f) { fLast = f; });
    CScene::tick(0.25f);
    EXPECT_FLOAT_EQ(fLast, 0.25f);
    CTime::setTimeScale(0.0f);
    // Ten seconds of ticks at scale zero, far more than the 0.75 s the tweens have left. They keep
    // their place and still count as running.
    for (int i = 0; i < 100; ++i) CScene::tick(0.1f);
    EXPECT_FLOAT_EQ(oObj->localPosition().x, 2.5f);
    EXPECT_EQ(iDone, 0);
    EXPECT_EQ(CTween::runningCount(), 2);
    CTime::setTimeScale(1.0f);
    // Exactly the remaining 0.75 s finishes both tweens, so the frozen time is neither caught up
    // nor lost from the progress made.
    CScene::tick(0.75f);
    EXPECT_EQ(iDone, 1);
    EXPECT_FLOAT_EQ(oObj->localPosition().x, 10.0f);
}

TEST_F(TweenTest, ValueAndFadeReportAndApplyTheirValues) {
    auto oPanel = CGameObject::create("panel");
    auto* pBack = oPanel->addComponent<CSpriteRenderer>();
    pBack->setColor({0.2f, 0.4f, 0.6f, 1.0f});
    auto oChild = CGameObject::create("child", oPanel.get());
    oChild->setActive(false);  // inactive children fade too
    auto* pText = oChild->addComponent<CText>();

    std::vector<float> aValues;
    // Keeps the default ease, so the first of the two values is 0.7 x 0.96875 and the second is
    // the end value itself. The size check below also shows that starting the tween reports
    // nothing: there is one update for each tick.
    CTween::value(oPanel, 0.0f, 0.7f, 0.5f).setOnUpdate([&](float f) { aValues.push_back(f); });
    CTween::fade(oPanel, 1.0f, 0.0f, 0.5f).setEase(EEase::Linear);
    CScene::tick(0.25f);
    EXPECT_FLOAT_EQ(pBack->color().a, 0.5f);
    EXPECT_FLOAT_EQ(pText->color().a, 0.5f);
    EXPECT_FLOAT_EQ(pBack->color().r, 0.2f);  // only the alpha changes
    CScene::tick(0.25f);
    EXPECT_EQ(pBack->color().a, 0.0f);
    EXPECT_EQ(pText->color().a, 0.0f);
    ASSERT_EQ(aValues.size(), 2u);
    EXPECT_NEAR(aValues[0], 0.7f * 0.96875f, 1e-5f);
    EXPECT_EQ(aValues[1], 0.7f);
}

TEST_F(TweenTest, ATweenEndsSilentlyWithItsTarget) {
    auto oPanel = CGameObject::create("panel");
    auto oBox = CGameObject::create("box", oPanel.get());
    int iDone = 0;
    int iUpdates = 0;
    auto h = CTween::move(oBox, {0, 9.6f, 0}, 0.5f).setLocal().setOnComplete([&] { ++iDone; });
    // A setter also works later through a stored handle, not only in the creating chain.
    h.setOnUpdate([&](float) { ++iUpdates; });
    CScene::tick(0.1f);
    // Destroying the parent takes the box along, so the tween loses its target without being
    // cancelled itself.
    oPanel->destroy();
    CScene::tick(0.1f);  // still present in this frame: the tween runs
    EXPECT_EQ(iUpdates, 2);
    // One more second would have finished the 0.5 s move. Neither callback runs again, and the
    // handle reports the end.
    frames(10, 0.1f);
    EXPECT_EQ(iUpdates, 2);
    EXPECT_EQ(iDone, 0);
    EXPECT_FALSE(h.isRunning());
    EXPECT_EQ(CTween::runningCount(), 0);

    // No target, no tween.
    EXPECT_FALSE(CTween::value(nullptr, 0, 1).isRunning());
    // The box is gone by now, so scale has no target to work on. Chaining setDelay on the handle
    // it returns must do nothing instead of failing.
    EXPECT_FALSE(CTween::scale(oBox, {1, 1, 1}).setDelay(1).isRunning());
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenAndDestroyObjects) {
    // The breathing loop: each completion starts the next round on the same object.
    auto oButton = CGameObject::create("button");
    int iRounds = 0;
    // A std::function, because a lambda cannot call itself by name. The completion captures it by
    // reference, so it has to outlive the tweens. It also starts new tweens while the tween step
    // is still running.
    std::function<void()> fnBreathe = [&] {
        CTween::scale(oButton, {0.9f, 0.9f, 1}, 0.85f).setEase(EEase::OutQuad);
        CTween::scale(oButton, {1, 1, 1}, 0.65f).setDelay(0.85f).setEase(EEase::OutQuad).setOnComplete([&] {
            ++iRounds;
            fnBreathe();
        });
    };
    fnBreathe();
    frames(100, 0.05f);  // 5 s: three rounds of 1.5 s (each next round starts a frame later)
    EXPECT_EQ(iRounds, 3);
    // The fourth round is under way: its shrinking tween is running and its growing tween is
    // waiting out the delay, and both count.
    EXPECT_EQ(CTween::runningCount(), 2);

    // A completion that destroys its own target and another tween's target.
    auto oOther = CGameObject::create("other");
    int iOtherDone = 0;
    CTween::move(oOther, {5, 0, 0}, 2.0f).setOnComplete([&] { ++iOtherDone; });
    // Both targets stay present until the frame ends, so destroying them from inside the step must
    // not upset the tweens still to be processed.
    CTween::value(oButton, 0, 1, 0.1f).setOnComplete([&] {
        oButton->destroy();
        oOther->destroy();
    });
    frames(3, 0.05f);
    EXPECT_FALSE(oButton);
    EXPECT_FALSE(oOther);
    // 2.5 s outlasts the 2 s move and the open breathing round. Both counters stay put, because
    // those tweens ended with their targets.
    frames(50, 0.05f);
    EXPECT_EQ(iRounds, 3);
    EXPECT_EQ(iOtherDone, 0);
    EXPECT_EQ(CTween::runningCount(), 0);
}

TEST_F(TweenTest, CancelStopsWithoutCompletion) {
    auto oA = CGameObject::create("a");
    auto oB = CGameObject::create("b");
    int iDone = 0;
    auto h = CTween::move(oA, {1, 0, 0}, 1.0f).setOnComplete([&] { ++iDone; });
    CTween::scale(oA, {2, 2, 1}, 1.0f).setOnComplete([&] { ++iDone; });
    CTween::scale(oB, {2, 2, 1}, 0.5f).setOnComplete([&] { ++iDone; });
    CScene::tick(0.25f);
    const Vec3 vAt = oA->localPosition();
    // The handle ends just the move. The scale on the same object goes on until cancelAll ends it,
    // and b's scale is touched by neither.
    h.cancel();
    EXPECT_FALSE(h.isRunning());
    CTween::cancelAll(oA.get());
    // 2.5 s is well past the length of each tween, so a cancelled one that still ran would move
    // the object or raise iDone to 2 or more.
    frames(10, 0.25f);
    EXPECT_EQ(oA->localPosition(), vAt);
    EXPECT_EQ(iDone, 1);  // only b's
    EXPECT_EQ(oB->localScale(), (Vec3{2, 2, 1}));

    // A zero-length tween lands on the next frame.
    CTween::move(oA, {7, 7, 0}, 0.0f);
    CScene::tick(0.016f);
    EXPECT_EQ(oA->localPosition(), (Vec3{7, 7, 0}));
}

TEST_F(TweenTest, ARestartedMoveEndsThePreviousOneAndRunsFreshFromWhereTheObjectIs) {
    auto oBar = CGameObject::create("bar");
    auto oOther = CGameObject::create("other");
    const CMoveSettings oSlide{0.5f, 0.0f, EEase::Linear, /*bLocal=*/true};
    // What each restart replaces: a running move of the object, a cancelled
    // one, a finished and dropped one, another object's move, a scale, nothing.
    struct Case {
        const char* szName;
        std::function<CTweenHandle()> fnPrevious;
    };
    // Shared by the cases and not reset between them: no replaced tween may ever complete, so it
    // has to stay 0 throughout.
    int iOldDone = 0;
    const Case aCases[] = {
        {"running move",
         [&] {
             return CTween::move(oBar, {9, 9, 0}, 2.0f).setOnComplete([&] { ++iOldDone; });
         }},
        {"cancelled move",
         [&] {
             CTweenHandle h = CTween::move(oBar, {9, 9, 0}, 2.0f);
             h.cancel();
             return h;
         }},
        {"finished move",
         [&] {
             CTweenHandle h = CTween::move(oBar, {0, 0, 0}, 0.0f).setLocal();
             // Lets the zero-length move land and be dropped, so the handle returned names a tween
             // that no longer exists.
             CScene::tick(0.1f);
             return h;
         }},
        {"other object's move",
         [&] {
             return CTween::move(oOther, {9, 9, 0}, 2.0f).setOnComplete([&] { ++iOldDone; });
         }},
        {"scale",
         [&] {
             return CTween::scale(oBar, {3, 3, 1}, 2.0f).setOnComplete([&] { ++iOldDone; });
         }},
        {"empty handle", [] { return CTweenHandle(); }},
    };
    for (const Case& c : aCases) {
        // Clears what the previous case may have left, so the final runningCount() check speaks
        // for this case alone.
        CTween::reset();
        oBar->setLocalPosition({0, 0, 0});
        oBar->setLocalScale({1, 1, 1});
        oOther->setLocalPosition({0, 0, 0});
        const CTweenHandle hOld = c.fnPrevious();
        CScene::tick(0.25f);
        // Taken after the old tween has run for 0.25 s. In the other object's case it is a point
        // on the way, which must not change once the restart has ended that move.
        const Vec3 vOther = oOther->localPosition();
        oBar->setLocalPosition({0, 4, 0});

        int iDone = 0;
        // The restart ends whatever tween the old handle names, even a scale or another object's
        // move, and not just moves of oBar. The new move starts from (0, 4), where the bar was
        // just put, so half time is (1, 2).
        const CTweenHandle hNew = CTween::restartMove(hOld, *oBar, {2, 0, 0}, oSlide).setOnComplete([&] { ++iDone; });
        EXPECT_NE(hNew.id(), hOld.id()) << c.szName;
        EXPECT_FALSE(hOld.isRunning()) << c.szName;
        EXPECT_TRUE(hNew.isRunning()) << c.szName;
        CScene::tick(0.25f);
        EXPECT_EQ(oBar->localPosition(), (Vec3{1, 2, 0})) << c.szName;  // halfway from where it was put
        EXPECT_EQ(oOther->localPosition(), vOther) << c.szName;         // the ended move stays ended
        CScene::tick(0.25f);
        EXPECT_EQ(oBar->localPosition(), (Vec3{2, 0, 0})) << c.szName;
        EXPECT_EQ(iDone, 1) << c.szName;
        // Three more seconds outlast the 2 s of the old tweens, so one that was only hidden from
        // its handle would complete and be counted.
        frames(12, 0.25f);
        EXPECT_EQ(iOldDone, 0) << c.szName;
        EXPECT_EQ(CTween::runningCount(), 0) << c.szName;
    }
}

TEST_F(TweenTest, AMoveRestartedByACallbackOfTheStepWaitsForTheNextStep) {
    auto oBar = CGameObject::create("bar");
    const CMoveSettings oSlide{0.5f, 0.0f, EEase::Linear, /*bLocal=*/true};
    // Declared before the callback that captures it by reference. By the time the callback runs it
    // holds the move assigned further down, so that is the move being replaced.
    CTweenHandle hSlide;
    // An earlier tween's completion replaces a later move that this step has
    // not reached yet: the new move must not take its first step in this one.
    CTween::value(oBar, 0, 1, 0.1f).setOnComplete([&] {
        hSlide = CTween::restartMove(hSlide, *oBar, {0, 2, 0}, oSlide);
    });
    hSlide = CTween::move(oBar, {9, 0, 0}, 5.0f).setLocal();
    // Had the new move taken this step, y would be 2 x 0.1 / 0.5 = 0.4. Had the old one, x would
    // have left 0.
    CScene::tick(0.1f);
    EXPECT_EQ(oBar->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(hSlide.isRunning());
    CScene::tick(0.25f);
    EXPECT_EQ(oBar->localPosition(), (Vec3{0, 1, 0}));
    CScene::tick(0.25f);
    EXPECT_EQ(oBar->localPosition(), (Vec3{0, 2, 0}));
}
