// Pointer, back-key and focus injection for tests, in device pixels (origin at
// the top-left of the screen, y down), the way a backend feeds CInput.
//
// Only simulateTap runs frames; the other calls feed the input for the next
// tick, which the test then runs. Main thread only.
#pragma once

#include "platform/scene/Math.h"

class CHeadlessInput {
public:
    CHeadlessInput() = delete;

    // The pointer goes down at (x, y): moves there first, like a finger.
    static void simulatePress(float x, float y);
    // The pointer is released where it is.
    static void simulateRelease();
    // The pointer moves to (x, y) (hovering, or dragging while down).
    static void simulateMove(float x, float y);
    // Press at (x, y), one frame, release, one frame: a widget sees the press
    // in the first frame and the release in the second.
    static void simulateTap(float x, float y);
    // The same at a point of the scene (units, origin at the centre, y up).
    static void simulateTapAtWorld(Vec2 vWorld);
    // The back key goes down (read in the next tick).
    static void simulateBack();
    // The app gains or loses focus (delivered at once, between ticks).
    static void simulateFocus(bool bFocus);
};
