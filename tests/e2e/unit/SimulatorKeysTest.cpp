/*
 * Runs a table of GDK key values and modifier masks through simulatorKeyOf and compares each
 * result with the event the simulated device should receive.
 */
#include "platform/desktop/SimulatorKeys.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

TEST(SimulatorKeys, EachKeyStandsForItsDeviceEvent) {
    const unsigned CTRL = GDK_CONTROL_MASK;
    const struct {
        unsigned iKey;
        unsigned iModifiers;
        ESimulatorKey eExpected;
    } aCases[] = {
        {GDK_KEY_Escape, 0, ESimulatorKey::Back},
        {GDK_KEY_Escape, CTRL | GDK_SHIFT_MASK, ESimulatorKey::Back},
        {GDK_KEY_n, CTRL, ESimulatorKey::ToggleNetwork},
        {GDK_KEY_N, CTRL | GDK_SHIFT_MASK, ESimulatorKey::ToggleNetwork},
        {GDK_KEY_Left, CTRL, ESimulatorKey::RotateCounterClockwise},
        {GDK_KEY_Right, CTRL, ESimulatorKey::RotateClockwise},
        {GDK_KEY_r, CTRL, ESimulatorKey::SwapOrientation},
        {GDK_KEY_i, CTRL, ESimulatorKey::Inspector},
        {GDK_KEY_i, 0, ESimulatorKey::None},
        // Without Ctrl the keys belong to the page (typing "n", arrows).
        {GDK_KEY_n, 0, ESimulatorKey::None},
        {GDK_KEY_Left, 0, ESimulatorKey::None},
        {GDK_KEY_r, GDK_ALT_MASK, ESimulatorKey::None},
        {GDK_KEY_a, CTRL, ESimulatorKey::None},
        {GDK_KEY_BackSpace, 0, ESimulatorKey::None},
    };
    // GDK reports a shifted letter as a different key value, so Ctrl+N and Ctrl+Shift+N are
    // separate rows that must both give ToggleNetwork.
    for (const auto& c : aCases)
        EXPECT_EQ(simulatorKeyOf(c.iKey, c.iModifiers), c.eExpected) << "key " << c.iKey << " mods " << c.iModifiers;
}
