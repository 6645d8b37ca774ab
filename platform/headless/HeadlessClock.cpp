#include "platform/headless/HeadlessClock.h"

#include "platform/scene/Scene.h"

#include <cmath>

void CHeadlessClock::advanceFrames(int iFrames, int iFramesPerSecond) {
    if (iFrames <= 0 || iFramesPerSecond <= 0) return;
    const float fDelta = 1.0f / static_cast<float>(iFramesPerSecond);
    for (int i = 0; i < iFrames; ++i) CScene::tick(fDelta);
}

int CHeadlessClock::framesFor(float fSeconds, int iFramesPerSecond) {
    if (fSeconds <= 0.0f || iFramesPerSecond <= 0) return 0;
    // The frame times add up in float: one frame more than the exact count
    // covers the rounding, so a timer compared with >= has surely expired.
    const double dFrames = static_cast<double>(fSeconds) * iFramesPerSecond;
    return static_cast<int>(std::ceil(dFrames - 1e-6)) + 1;
}

void CHeadlessClock::advanceSeconds(float fSeconds, int iFramesPerSecond) {
    advanceFrames(framesFor(fSeconds, iFramesPerSecond), iFramesPerSecond);
}
