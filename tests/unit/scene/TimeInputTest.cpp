#include "tests/support/SceneProbe.h"

#include <thread>

TEST_F(SceneTest, TimeScaleScalesFrameTimeAndZeroFreezesScaledTimers) {
    // A timer that runs on scaled time, as the shell's widgets and ads do.
    auto oObj = CGameObject::create("timer");
    float fElapsed = 0.0f;
    probe(oObj, "t")->fnOnUpdate = [&](CProbe&) { fElapsed += CTime::deltaTime(); };

    CScene::tick(0.5f);
    EXPECT_FLOAT_EQ(CTime::deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(fElapsed, 0.5f);
    CTime::setTimeScale(0.0f);
    frames(10, 0.1f);
    EXPECT_FLOAT_EQ(fElapsed, 0.5f);
    EXPECT_FLOAT_EQ(CTime::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(CTime::unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(CTime::time(), 0.5f);
    EXPECT_NEAR(CTime::unscaledTime(), 1.5f, 1e-5f);
    CTime::setTimeScale(2.0f);
    CScene::tick(0.25f);
    EXPECT_FLOAT_EQ(fElapsed, 1.0f);
    EXPECT_EQ(CTime::frameCount(), 12);

    CTime::setTimeScale(-3.0f);  // refused as a scale: stands still
    EXPECT_EQ(CTime::timeScale(), 0.0f);
    CScene::tick(-1.0f);  // a broken frame time counts as none
    EXPECT_FLOAT_EQ(CTime::unscaledDeltaTime(), 0.0f);
}

TEST_F(SceneTest, InputEdgesHoldForOneTick) {
    bool bDownInTick = false;
    bool bBackInTick = false;
    auto oObj = CGameObject::create("reader");
    probe(oObj, "r")->fnOnUpdate = [&](CProbe&) {
        bDownInTick = CInput::pointerWentDown();
        bBackInTick = CInput::backKeyPressed();
    };
    CScene::tick(0.016f);  // starts the reader
    CInput::injectPointerDown(10, 20);
    CInput::injectBackKey();
    EXPECT_TRUE(CInput::pointerWentDown());
    CScene::tick(0.016f);
    EXPECT_TRUE(bDownInTick);
    EXPECT_TRUE(bBackInTick);
    EXPECT_FALSE(CInput::pointerWentDown());
    EXPECT_FALSE(CInput::backKeyPressed());
    EXPECT_TRUE(CInput::pointerIsDown());
    CScene::tick(0.016f);
    EXPECT_FALSE(bDownInTick);
    CInput::injectPointerMove(30, 40);
    EXPECT_EQ(CInput::pointerPosition().x, 30.0f);
    EXPECT_EQ(CInput::pointerPosition().y, 40.0f);
    CInput::injectPointerUp();
    EXPECT_TRUE(CInput::pointerWentUp());
    EXPECT_TRUE(CInput::pointerPresent());  // a touch keeps its last position
}

TEST_F(SceneTest, PostedCallsRunAtTheStartOfTheNextTick) {
    std::vector<std::string> aOrder;
    auto oObj = CGameObject::create("obj");
    probe(oObj, "p")->fnOnUpdate = [&](CProbe&) { aOrder.push_back("update"); };
    CScene::tick(0.016f);
    aOrder.clear();

    // Posted from other threads, as an SDK callback would be.
    std::thread a([&] { CMainThread::post([&] { aOrder.push_back("posted"); }); });
    std::thread b([&] { CMainThread::post([&] { aOrder.push_back("posted"); }); });
    a.join();
    b.join();
    EXPECT_TRUE(aOrder.empty());
    CMainThread::post([&] {
        aOrder.push_back("posted");
        CMainThread::post([&] { aOrder.push_back("next"); });  // waits for the following tick
    });
    CScene::tick(0.016f);
    EXPECT_EQ(aOrder, (std::vector<std::string>{"posted", "posted", "posted", "update"}));
    CScene::tick(0.016f);
    EXPECT_EQ(aOrder.back(), "update");
    EXPECT_EQ(aOrder[4], "next");

    CMainThread::post([&] { aOrder.push_back("dropped"); });
    CScene::reset();
    CScene::tick(0.016f);
    EXPECT_EQ(std::count(aOrder.begin(), aOrder.end(), "dropped"), 0);
}

TEST_F(SceneTest, RunOrPostRunsAtOnceOnlyWhenOrderAndLimitsAllowIt) {
    std::vector<std::string> aOrder;
    auto fnPush = [&](const char* sz) { return [&aOrder, sz] { aOrder.push_back(sz); }; };

    // Nothing queued, no call running: at once.
    EXPECT_TRUE(CMainThread::runOrPost(fnPush("now")));
    EXPECT_EQ(aOrder, (std::vector<std::string>{"now"}));

    // Behind a queued call it waits its turn.
    aOrder.clear();
    CMainThread::post(fnPush("queued"));
    EXPECT_FALSE(CMainThread::runOrPost(fnPush("behind")));
    EXPECT_TRUE(aOrder.empty());
    CScene::tick(0.016f);
    EXPECT_EQ(aOrder, (std::vector<std::string>{"queued", "behind"}));

    // Never inside a running call, queued or immediate: it would cut into it.
    aOrder.clear();
    CMainThread::post([&] {
        EXPECT_FALSE(CMainThread::runOrPost(fnPush("from queued")));
        aOrder.push_back("queued ends");
    });
    CScene::tick(0.016f);
    CScene::tick(0.016f);  // posted while the queue ran: the next tick
    EXPECT_TRUE(CMainThread::runOrPost([&] {
        EXPECT_FALSE(CMainThread::runOrPost(fnPush("from immediate")));
        aOrder.push_back("immediate ends");
    }));
    EXPECT_EQ(aOrder, (std::vector<std::string>{"queued ends", "from queued", "immediate ends"}));
    CScene::tick(0.016f);
    EXPECT_EQ(aOrder.back(), "from immediate");

    // A flood: at most MAX_CALLS_PER_TICK at once between two runs of the
    // queue; the rest waits for the ticks, in order.
    aOrder.clear();
    int iAtOnce = 0;
    for (std::size_t i = 0; i < CMainThread::MAX_CALLS_PER_TICK + 2; ++i)
        iAtOnce += CMainThread::runOrPost(fnPush(i < CMainThread::MAX_CALLS_PER_TICK ? "flood" : "late")) ? 1 : 0;
    EXPECT_EQ(iAtOnce, static_cast<int>(CMainThread::MAX_CALLS_PER_TICK));
    EXPECT_EQ(CMainThread::pendingCount(), 2u);
    CScene::tick(0.016f);
    EXPECT_EQ(CMainThread::pendingCount(), 0u);
    EXPECT_EQ(aOrder.back(), "late");
    EXPECT_TRUE(CMainThread::runOrPost(fnPush("after the tick")));
}
