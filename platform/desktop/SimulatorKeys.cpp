/*
 * Escape is tested ahead of the Control check, so it works with any modifier or none.
 */
#include "platform/desktop/SimulatorKeys.h"

#include <gdk/gdk.h>

ESimulatorKey simulatorKeyOf(unsigned iKey, unsigned iModifiers) {
    if (iKey == GDK_KEY_Escape) return ESimulatorKey::Back;
    // Only the Control bit is tested, so Ctrl+Shift+N passes too; Shift or Caps Lock yields the
    // capital key value, hence both cases below.
    if ((iModifiers & GDK_CONTROL_MASK) == 0) return ESimulatorKey::None;
    switch (iKey) {
        case GDK_KEY_n:
        case GDK_KEY_N:
            return ESimulatorKey::ToggleNetwork;
        case GDK_KEY_Left:
            return ESimulatorKey::RotateCounterClockwise;
        case GDK_KEY_Right:
            return ESimulatorKey::RotateClockwise;
        case GDK_KEY_r:
        case GDK_KEY_R:
            return ESimulatorKey::SwapOrientation;
        case GDK_KEY_i:
        case GDK_KEY_I:
            return ESimulatorKey::Inspector;
        default:
            return ESimulatorKey::None;
    }
}
