#include "tests/support/SceneProbe.h"

#include "platform/scene/Renderers.h"

#include <cmath>

using Lines = std::vector<std::string>;

namespace {
// Screen centre of the default 1080 x 1920 screen, the scene origin.
constexpr float CX = 540.0f;
constexpr float CY = 960.0f;
}  // namespace

class HitAreaTest : public SceneTest {
protected:
    // An object with a hit area of w x h units at (x, y, z) and a recording probe.
    Ref<CGameObject> area(const std::string& szName, Vec3 vPos, Vec2 vSize, CGameObject* pParent = nullptr) {
        auto o = CGameObject::create(szName, pParent);
        o->setLocalPosition(vPos);
        o->addComponent<CHitArea>()->setSize(vSize);
        probe(o, szName);
        return o;
    }
    static void pointAt(float fWorldX, float fWorldY) {
        const Vec2 v = CCamera::worldToScreen({fWorldX, fWorldY});
        CInput::injectPointerMove(v.x, v.y);
    }
    int count(const std::string& szTag, const std::string& szEvent) const {
        const auto a = linesOf(szTag);
        return static_cast<int>(std::count(a.begin(), a.end(), szEvent));
    }
};

TEST_F(HitAreaTest, FullScreenBlockLayerInFrontOfAButtonTakesThePress) {
    auto oButton = area("button", {0, 0, 0}, {2, 1});
    auto oBlock = area("blockpanel", {0, 0, 0}, {10.8f, 19.2f});  // later in draw order
    bool bButtonSawPress = false;
    bool bBlockSawPress = false;
    oButton->getComponent<CProbe>()->fnOnMouseOver = [&](CProbe&) { bButtonSawPress |= CInput::pointerWentDown(); };
    oBlock->getComponent<CProbe>()->fnOnMouseOver = [&](CProbe&) { bBlockSawPress |= CInput::pointerWentDown(); };

    CInput::injectPointerDown(CX, CY);
    CInput::injectPointerUp();
    CScene::tick(0.016f);
    EXPECT_TRUE(bBlockSawPress);
    EXPECT_FALSE(bButtonSawPress);
    EXPECT_EQ(count("button", "over"), 0);

    // Switched off, the block layer lets the next press through.
    oBlock->setActive(false);
    CInput::injectPointerDown(CX, CY);
    CScene::tick(0.016f);
    EXPECT_TRUE(bButtonSawPress);
}

TEST_F(HitAreaTest, PressAndReleaseInOneFrameReachTheSameWidgetInOrder) {
    auto oButton = area("button", {0, 0, 0}, {2, 1});
    oButton->getComponent<CProbe>()->fnOnMouseOver = [this](CProbe&) {
        if (CInput::pointerWentDown()) pLog->push_back("button:press");
        if (CInput::pointerWentUp()) pLog->push_back("button:release");
    };
    CInput::injectPointerDown(CX, CY);
    CInput::injectPointerUp();
    CScene::tick(0.016f);
    CScene::tick(0.016f);  // the edges were cleared at the end of the last tick
    Lines aPointer;
    for (const auto& sz : linesOf("button"))
        if (sz == "over" || sz == "press" || sz == "release") aPointer.push_back(sz);
    EXPECT_EQ(aPointer, (Lines{"over", "press", "release", "over"}));
    EXPECT_FALSE(CInput::pointerWentDown());
    EXPECT_FALSE(CInput::pointerIsDown());
}

TEST_F(HitAreaTest, LeavingAHitAreaSendsOneLeaveNotification) {
    area("button", {0, 0, 0}, {2, 1});
    pointAt(0.5f, 0.2f);
    frames(2);
    EXPECT_EQ(count("button", "over"), 2);
    pointAt(3.0f, 0.0f);
    frames(3);
    EXPECT_EQ(count("button", "exit"), 1);
    EXPECT_EQ(count("button", "over"), 2);

    // Moving onto another area leaves the first one.
    area("other", {3, 0, 0}, {1, 1});
    pointAt(0.0f, 0.0f);
    CScene::tick(0.016f);
    pointAt(3.0f, 0.0f);
    CScene::tick(0.016f);
    EXPECT_EQ(count("button", "exit"), 2);
    EXPECT_EQ(count("other", "over"), 1);

    // The pointer leaving the screen is a leave too.
    CInput::injectPointerLeave();
    CScene::tick(0.016f);
    EXPECT_EQ(count("other", "exit"), 1);
}

TEST_F(HitAreaTest, AnAreaThatIsOffHearsNothing) {
    struct Case {
        const char* szName;
        std::function<void(CGameObject&)> fnSwitchOff;
        int iOvers;  // a marked object is still present for the rest of its frame
    };
    const Case aCases[] = {
        {"hit area switched off", [](CGameObject& o) { o.getComponent<CHitArea>()->setEnabled(false); }, 1},
        {"object deactivated", [](CGameObject& o) { o.setActive(false); }, 1},
        {"parent deactivated", [](CGameObject& o) { o.parent()->setActive(false); }, 1},
        {"object destroyed", [](CGameObject& o) { o.destroy(); }, 2},
    };
    for (const auto& c : aCases) {
        CScene::reset();
        pLog->clear();
        auto oParent = CGameObject::create("parent");
        auto oButton = area("button", {0, 0, 0}, {2, 1}, oParent.get());
        pointAt(0.0f, 0.0f);
        CScene::tick(0.016f);
        c.fnSwitchOff(*oButton);
        CInput::injectPointerDown(CX, CY);
        frames(2);
        EXPECT_EQ(count("button", "over"), c.iOvers) << c.szName;
        EXPECT_EQ(count("button", "exit"), 0) << c.szName;
    }
}

TEST_F(HitAreaTest, FrontmostIsSmallerZThenLaterInDrawOrder) {
    struct Case {
        float fZFirst;
        float fZSecond;
        bool bSecondAsChildOfFirst;
        const char* szExpected;
    };
    const Case aCases[] = {
        {0.0f, 0.0f, false, "second"},  // equal z: later root is in front
        {-1.0f, 0.0f, false, "first"},  // smaller z wins over draw order
        {0.0f, -0.5f, false, "second"}, {0.5f, 0.0f, false, "second"},
        {0.0f, 0.0f, true, "second"},   // a child draws after its parent
        {0.0f, 0.5f, true, "first"},    // child's world z is 0.5: behind
        {-1.0f, 0.5f, true, "first"},   // child's world z is -0.5, its parent's -1
        {0.5f, -1.0f, true, "second"},  // child's world z is -0.5, its parent's 0.5
    };
    for (const auto& c : aCases) {
        CScene::reset();
        pLog->clear();
        auto oFirst = area("first", {0, 0, c.fZFirst}, {4, 4});
        CGameObject* pParent = c.bSecondAsChildOfFirst ? oFirst.get() : nullptr;
        area("second", {0, 0, c.fZSecond}, {4, 4}, pParent);
        pointAt(0.0f, 0.0f);
        CScene::tick(0.016f);
        const std::string szOther = std::string(c.szExpected) == "first" ? "second" : "first";
        EXPECT_EQ(count(c.szExpected, "over"), 1) << c.fZFirst << " " << c.fZSecond << " " << c.bSecondAsChildOfFirst;
        EXPECT_EQ(count(szOther, "over"), 0) << c.fZFirst << " " << c.fZSecond << " " << c.bSecondAsChildOfFirst;
    }
}

TEST_F(HitAreaTest, HitAreaIsCentredAndScaledByTheWorldScale) {
    auto oParent = CGameObject::create("parent");
    oParent->setLocalScale({2, 0.5f, 1});
    oParent->setLocalPosition({1, 1, 0});
    auto oButton = area("button", {0, 0, 0}, {2, 2}, oParent.get());
    const Rect r = oButton->getComponent<CHitArea>()->worldBounds();
    EXPECT_FLOAT_EQ(r.x, -1.0f);
    EXPECT_FLOAT_EQ(r.y, 0.5f);
    EXPECT_FLOAT_EQ(r.width, 4.0f);
    EXPECT_FLOAT_EQ(r.height, 1.0f);

    pointAt(2.9f, 1.4f);  // inside only because of the x scale
    CScene::tick(0.016f);
    EXPECT_EQ(count("button", "over"), 1);
    pointAt(1.0f, 1.6f);  // outside because of the y scale
    CScene::tick(0.016f);
    EXPECT_EQ(count("button", "over"), 1);
}

TEST_F(HitAreaTest, CameraConvertsDevicePixelsToSceneUnits) {
    struct Case {
        int iWidth, iHeight;
        float fHalfHeight;
        Vec2 vPixel;
        Vec2 vWorld;
    };
    const Case aCases[] = {
        {1080, 1920, 9.6f, {540, 960}, {0, 0}},          {1080, 1920, 9.6f, {0, 0}, {-5.4f, 9.6f}},
        {1080, 1920, 9.6f, {1080, 1920}, {5.4f, -9.6f}}, {1920, 1080, 5.4f, {1920, 0}, {9.6f, 5.4f}},
        {720, 1600, 9.6f, {360, 1600}, {0, -9.6f}},  // a taller screen: width follows the aspect
        {720, 1600, 9.6f, {0, 800}, {-4.32f, 0}},
    };
    for (const auto& c : aCases) {
        CCamera::setScreenSize(c.iWidth, c.iHeight);
        CCamera::setOrthographicSize(c.fHalfHeight);
        const Vec2 v = CCamera::screenToWorld(c.vPixel);
        EXPECT_NEAR(v.x, c.vWorld.x, 1e-4f) << c.iWidth << "x" << c.iHeight;
        EXPECT_NEAR(v.y, c.vWorld.y, 1e-4f) << c.iWidth << "x" << c.iHeight;
        const Vec2 vBack = CCamera::worldToScreen(v);
        EXPECT_NEAR(vBack.x, c.vPixel.x, 1e-2f);
        EXPECT_NEAR(vBack.y, c.vPixel.y, 1e-2f);
    }
    // Nonsense sizes are refused and the last good ones kept.
    CCamera::setScreenSize(0, 100);
    CCamera::setOrthographicSize(-1.0f);
    EXPECT_EQ(CCamera::screenWidth(), 720);
    EXPECT_FLOAT_EQ(CCamera::orthographicSize(), 9.6f);
}
