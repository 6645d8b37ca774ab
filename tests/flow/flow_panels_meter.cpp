// The shell's performance meter: switched off on the shipped screen, and on a
// 1920-pixel-high screen when asked for.
#include "support/PanelsTest.h"

#include "platform/scene/DrawList.h"

#include <gtest/gtest.h>

namespace {

// The meter is off by default and draws its labels over the screen only when the start options ask
// for it.
class FlowPanelsMeter : public CPanelsFlowTest {};

TEST_F(FlowPanelsMeter, OffUnlessAskedFor) {
    startAtHome();
    EXPECT_TRUE(CRenderer::lastFrame().aLabels.empty()) << "nothing drawn over the top bar";
    CGameObject* pMeter = rootNamed("PerformanceMeter");
    ASSERT_NE(pMeter, nullptr) << "the screen still carries the meter's object";
    EXPECT_FALSE(pMeter->activeSelf());
}

TEST_F(FlowPanelsMeter, FrameRateLabelOnAFullHdPhone) {
    device().setScreenSize(1080, 1920);
    // 64 * 1024 * 1024 bytes divided by 1024 give the 65536 kB expected in the label.
    device().setUsedHeapBytes(64LL * 1024 * 1024);
    startAtHome({.bPerformanceMeter = true});
    const auto& aLabels = CRenderer::lastFrame().aLabels;
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(aLabels.size(), 8u);
    EXPECT_EQ(aLabels[0].iFontSize, 57);
    EXPECT_FLOAT_EQ(aLabels[0].rPixels.height, 38.0f);
    EXPECT_EQ(aLabels[0].szText, "Version 1.05\n60 fps \nMemory Usage: 65536 kB");
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(aLabels[1].szText.rfind("All ", 0), 0u);
}

}  // namespace
