/*
 * Maps between device pixels (origin top-left, y down) and world units (origin at the screen
 * centre, y up) for an orthographic view. The conversions share the half height and screen size
 * held here; the setters keep the old value when given one that is not positive. The scale comes
 * from the height alone, so a wider screen shows more of the world sideways.
 */
#include "platform/Platform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneInternal.h"

#include <string>

namespace {
constexpr float DEFAULT_HALF_HEIGHT = 9.6f;
constexpr int DEFAULT_WIDTH = 1080;
constexpr int DEFAULT_HEIGHT = 1920;

float s_fHalfHeight = DEFAULT_HALF_HEIGHT;
int s_iWidth = DEFAULT_WIDTH;
int s_iHeight = DEFAULT_HEIGHT;
}  // namespace

float CCamera::orthographicSize() { return s_fHalfHeight; }

void CCamera::setOrthographicSize(float fHalfHeight) {
    // Negated so that NaN, for which every comparison is false, is refused as well.
    if (!(fHalfHeight > 0.0f)) {
        CDebug::log("CCamera::setOrthographicSize(" + std::to_string(fHalfHeight) + "): must be positive; kept " +
                    std::to_string(s_fHalfHeight));
        return;
    }
    s_fHalfHeight = fHalfHeight;
}

void CCamera::setScreenSize(int iWidth, int iHeight) {
    if (iWidth <= 0 || iHeight <= 0) {
        CDebug::log("CCamera::setScreenSize(" + std::to_string(iWidth) + ", " + std::to_string(iHeight) +
                    "): must be positive; kept the last size");
        return;
    }
    s_iWidth = iWidth;
    s_iHeight = iHeight;
}

int CCamera::screenWidth() { return s_iWidth; }
int CCamera::screenHeight() { return s_iHeight; }

// With the defaults: 1920 / (2 * 9.6) = 100 pixels per unit.
float CCamera::pixelsPerUnit() { return static_cast<float>(s_iHeight) / (2.0f * s_fHalfHeight); }

// With the defaults, pixel (1080, 0), the top-right corner, gives ((1080 - 540) / 100, (960 - 0) /
// 100) = (5.4, 9.6).
Vec2 CCamera::screenToWorld(Vec2 vPixel) {
    const float fPpu = pixelsPerUnit();
    return {(vPixel.x - static_cast<float>(s_iWidth) * 0.5f) / fPpu,
            (static_cast<float>(s_iHeight) * 0.5f - vPixel.y) / fPpu};
}

Vec2 CCamera::worldToScreen(Vec2 vWorld) {
    const float fPpu = pixelsPerUnit();
    return {vWorld.x * fPpu + static_cast<float>(s_iWidth) * 0.5f,
            static_cast<float>(s_iHeight) * 0.5f - vWorld.y * fPpu};
}

namespace scene_internal {
void resetCamera() {
    s_fHalfHeight = DEFAULT_HALF_HEIGHT;
    s_iWidth = DEFAULT_WIDTH;
    s_iHeight = DEFAULT_HEIGHT;
}
}  // namespace scene_internal
