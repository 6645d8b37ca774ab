/*
 * Keeps one shared pointer and back-key state that the inject calls write and the getters read.
 * Press, release and back key are edges that stay set until endInputFrame clears them, while
 * position, presence and the held state carry over from frame to frame.
 */
#include "platform/scene/Scene.h"
#include "platform/scene/SceneInternal.h"

namespace {
struct CInputState {
    bool bWentDown = false;
    bool bWentUp = false;
    bool bIsDown = false;
    bool bPresent = false;
    bool bBackKey = false;
    Vec2 vPosition{};
};
CInputState s_oInput;
}  // namespace

bool CInput::pointerWentDown() { return s_oInput.bWentDown; }
bool CInput::pointerWentUp() { return s_oInput.bWentUp; }
bool CInput::pointerIsDown() { return s_oInput.bIsDown; }
bool CInput::pointerPresent() { return s_oInput.bPresent; }
Vec2 CInput::pointerPosition() { return s_oInput.vPosition; }
bool CInput::backKeyPressed() { return s_oInput.bBackKey; }

void CInput::injectPointerDown(float x, float y) {
    s_oInput.vPosition = {x, y};
    s_oInput.bPresent = true;
    s_oInput.bWentDown = true;
    s_oInput.bIsDown = true;
}

void CInput::injectPointerMove(float x, float y) {
    s_oInput.vPosition = {x, y};
    s_oInput.bPresent = true;
}

void CInput::injectPointerUp() {
    // A release without a press (focus came back mid-touch) still counts.
    s_oInput.bWentUp = true;
    // The press edge is left alone here, so a tap that starts and ends within one frame shows both
    // edges with bIsDown already false.
    s_oInput.bIsDown = false;
}

void CInput::injectBackKey() { s_oInput.bBackKey = true; }

void CInput::injectPointerLeave() { s_oInput.bPresent = false; }

namespace scene_internal {
void endInputFrame() {
    s_oInput.bWentDown = false;
    s_oInput.bWentUp = false;
    s_oInput.bBackKey = false;
}

void resetInput() { s_oInput = CInputState{}; }
}  // namespace scene_internal
