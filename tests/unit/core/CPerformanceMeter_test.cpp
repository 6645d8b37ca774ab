// The performance meter: the smoothed frame time, the three-line header and
// the seven count lines of the immediate-mode pass.
#include "core/CPerformanceMeter.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Scene.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the performance meter at two levels: its static text and layout helpers by plain calls,
// and the component itself by ticking a scene. Each tick feeds a frame time into the smoothed
// value and leaves the drawn labels in the renderer's last frame, where the tests read them.
// Screen size and heap use come from the fake device and are set before the ticks that draw them.
class CPerformanceMeterTest : public CHeadlessTest {};

TEST(CPerformanceMeterLabel, RectangleAndFontSizeFollowTheScreenHeight) {
    struct Case {
        // Fractions are dropped, not rounded: a height of 1080 gives 32.4 and 21.6, hence 32 and
        // 21. A height of 49 gives 1.47 and 0.98, hence a font of 1 and a rectangle of height 0.
        int iWidth, iHeight, iFontSize, iRectHeight;
    };
    // Whole-number arithmetic: 1920 * 3 / 100 = 57, 1920 * 2 / 100 = 38.
    for (const Case& c : {Case{1080, 1920, 57, 38}, Case{1920, 1080, 32, 21}, Case{480, 800, 24, 16},
                          Case{720, 1280, 38, 25}, Case{100, 49, 1, 0}}) {
        SCOPED_TRACE(c.iHeight);
        EXPECT_EQ(CPerformanceMeter::labelFontSize(c.iHeight), c.iFontSize);
        const Rect r = CPerformanceMeter::labelRect(c.iWidth, c.iHeight);
        EXPECT_FLOAT_EQ(r.x, 120.0f);
        EXPECT_FLOAT_EQ(r.y, 0.0f);
        EXPECT_FLOAT_EQ(r.width, static_cast<float>(c.iWidth));
        EXPECT_FLOAT_EQ(r.height, static_cast<float>(c.iRectHeight));
    }
}

TEST(CPerformanceMeterLabel, HeaderHasVersionRateAndWholeKilobytes) {
    // The 1023 bytes beyond 2048 kB do not fill another kilobyte and are dropped.
    EXPECT_EQ(CPerformanceMeter::headerText(1.0f / 60.0f, 2048 * 1024 + 1023),
              "Version 1.05\n60 fps \nMemory Usage: 2048 kB");
    // The rate is rounded, not truncated.
    EXPECT_EQ(CPerformanceMeter::headerText(1.0f / 29.6f, 1023), "Version 1.05\n30 fps \nMemory Usage: 0 kB");
    EXPECT_EQ(CPerformanceMeter::headerText(1.0f / 29.4f, 0), "Version 1.05\n29 fps \nMemory Usage: 0 kB");
    // Before the first measured frame there is no rate.
    EXPECT_EQ(CPerformanceMeter::headerText(0.0f, 0), "Version 1.05\n0 fps \nMemory Usage: 0 kB");
}

TEST_F(CPerformanceMeterTest, FrameTimeIsSmoothedByATenth) {
    Ref<CGameObject> oObject = CGameObject::create("PerformanceMeter");
    auto* pMeter = oObject->addComponent<CPerformanceMeter>();
    EXPECT_FLOAT_EQ(pMeter->smoothedFrameTime(), 0.0f);

    CScene::tick(0.1f);
    // Each tick moves the value a tenth of the way to the new frame time: 0 + 0.1 * 0.1 = 0.01,
    // then 0.01 + 0.1 * (0.1 - 0.01) = 0.019.
    EXPECT_NEAR(pMeter->smoothedFrameTime(), 0.01f, 1e-6f);
    CScene::tick(0.1f);
    EXPECT_NEAR(pMeter->smoothedFrameTime(), 0.019f, 1e-6f);

    // The real frame time counts, also while the shell's clock is frozen.
    CTime::setTimeScale(0.0f);
    // After 200 ticks the remaining distance has shrunk by 0.9 to the power of 200, so the value
    // has settled on 0.05. Scaled time would have pulled it towards 0 instead.
    for (int i = 0; i < 200; ++i) CScene::tick(0.05f);
    EXPECT_NEAR(pMeter->smoothedFrameTime(), 0.05f, 1e-4f);
}

TEST_F(CPerformanceMeterTest, DrawsTheHeaderAndSevenCountLines) {
    device().setScreenSize(1080, 1920);
    device().setUsedHeapBytes(300 * 1024);
    Ref<CGameObject> oObject = CGameObject::create("PerformanceMeter");
    oObject->addComponent<CPerformanceMeter>();
    // The smoothed time starts at 0, so one tick would give a tenth of the frame time and read 600
    // fps. 120 ticks bring it close enough to round to 60.
    for (int i = 0; i < 120; ++i) CScene::tick(1.0f / 60.0f);

    const auto& aLabels = CRenderer::lastFrame().aLabels;
    ASSERT_EQ(aLabels.size(), 8u);
    EXPECT_EQ(aLabels[0].iFontSize, 57);
    EXPECT_FLOAT_EQ(aLabels[0].rPixels.height, 38.0f);
    EXPECT_FLOAT_EQ(aLabels[0].rPixels.x, 120.0f);
    EXPECT_EQ(aLabels[0].cColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(aLabels[0].szText, "Version 1.05\n60 fps \nMemory Usage: 300 kB");

    // Nothing is created between the last tick and this call, so the counts must equal the drawn
    // ones.
    const CLoadedCounts oCounts = CScene::loadedCounts();
    const std::vector<std::string> aExpected = {
        "All " + std::to_string(oCounts.iAll),
        "Textures " + std::to_string(oCounts.iTextures),
        "AudioClips " + std::to_string(oCounts.iAudioClips),
        "Meshes " + std::to_string(oCounts.iMeshes),
        "Materials " + std::to_string(oCounts.iMaterials),
        "Objects " + std::to_string(oCounts.iObjects),
        "Components " + std::to_string(oCounts.iComponents),
    };
    for (std::size_t i = 0; i < aExpected.size(); ++i) EXPECT_EQ(aLabels[i + 1].szText, aExpected[i]);
    // Below the header's three lines, each one under the other: no line overlaps another.
    EXPECT_GE(aLabels[1].rPixels.y, 3 * 57.0f);
    // Starts at 2 because label 1 was checked against the header; 57 is the font size at this
    // screen height.
    for (std::size_t i = 2; i < aLabels.size(); ++i)
        EXPECT_GE(aLabels[i].rPixels.y, aLabels[i - 1].rPixels.y + 57.0f) << aLabels[i].szText;
    EXPECT_GE(oCounts.iObjects, 1);
    EXPECT_GE(oCounts.iComponents, 1);
}

TEST_F(CPerformanceMeterTest, DrawsNothingWhileInactive) {
    Ref<CGameObject> oObject = CGameObject::create("PerformanceMeter");
    oObject->addComponent<CPerformanceMeter>();
    CScene::tick(1.0f / 60.0f);
    // Shows that the meter did draw, so the empty list below is due to the deactivation.
    ASSERT_FALSE(CRenderer::lastFrame().aLabels.empty());
    oObject->setActive(false);
    CScene::tick(1.0f / 60.0f);
    EXPECT_TRUE(CRenderer::lastFrame().aLabels.empty());
}

}  // namespace
