/*
 * Turns test gestures into injected pointer, back-key and focus events. A tap also runs two frames
 * at CHeadlessClock's default 60 per second, so scene time moves on by 2/60 s, about 33 ms, and
 * timers advance with it.
 */
#include "platform/headless/HeadlessInput.h"

#include "platform/headless/HeadlessClock.h"
#include "platform/scene/Scene.h"

void CHeadlessInput::simulatePress(float x, float y) {
    CInput::injectPointerMove(x, y);
    CInput::injectPointerDown(x, y);
}

void CHeadlessInput::simulateRelease() { CInput::injectPointerUp(); }

void CHeadlessInput::simulateMove(float x, float y) { CInput::injectPointerMove(x, y); }

void CHeadlessInput::simulateTap(float x, float y) {
    simulatePress(x, y);
    CHeadlessClock::advanceFrames(1);
    simulateRelease();
    CHeadlessClock::advanceFrames(1);
}

void CHeadlessInput::simulateTapAtWorld(Vec2 vWorld) {
    const Vec2 vPixel = CCamera::worldToScreen(vWorld);
    simulateTap(vPixel.x, vPixel.y);
}

void CHeadlessInput::simulateBack() { CInput::injectBackKey(); }

void CHeadlessInput::simulateFocus(bool bFocus) { CScene::notifyFocus(bFocus); }
