/*
 * Turns each real frame time into the scaled and unscaled deltas, running sums and frame count
 * that the getters return until the next advance. A new time scale shows up from the next
 * advanceTime on, because the scale is applied there.
 */
#include "platform/Platform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneInternal.h"

#include <cmath>
#include <string>

namespace {
float s_fDeltaTime = 0.0f;
float s_fUnscaledDeltaTime = 0.0f;
// Sums kept in double: a float sum stops advancing by a 60 Hz step after a day.
double s_fTime = 0.0;
double s_fUnscaledTime = 0.0;
float s_fTimeScale = 1.0f;
std::int64_t s_iFrameCount = 0;
}  // namespace

float CTime::deltaTime() { return s_fDeltaTime; }
float CTime::unscaledDeltaTime() { return s_fUnscaledDeltaTime; }
float CTime::time() { return static_cast<float>(s_fTime); }
float CTime::unscaledTime() { return static_cast<float>(s_fUnscaledTime); }
float CTime::timeScale() { return s_fTimeScale; }
std::int64_t CTime::frameCount() { return s_iFrameCount; }

void CTime::setTimeScale(float fScale) {
    // Negated so that NaN is caught too: it fails every comparison, and fScale < 0 would let it
    // through.
    if (!(fScale >= 0.0f) || std::isinf(fScale)) {
        CDebug::log("CTime::setTimeScale(" + std::to_string(fScale) + "): not a scale; using 0");
        fScale = 0.0f;
    }
    s_fTimeScale = fScale;
}

namespace scene_internal {
void advanceTime(float fRealSeconds) {
    if (!(fRealSeconds >= 0.0f) || std::isinf(fRealSeconds)) {
        CDebug::log("CScene::tick(" + std::to_string(fRealSeconds) + "): bad frame time; using 0");
        fRealSeconds = 0.0f;
    }
    s_fUnscaledDeltaTime = fRealSeconds;
    // At scale 0.5 a 0.02 s frame adds 0.01 s to the scaled sum and 0.02 s to the unscaled one; at
    // scale 0 the scaled sum stands still.
    s_fDeltaTime = fRealSeconds * s_fTimeScale;
    s_fTime += s_fDeltaTime;
    s_fUnscaledTime += fRealSeconds;
    ++s_iFrameCount;
}

void resetTime() {
    s_fDeltaTime = 0.0f;
    s_fUnscaledDeltaTime = 0.0f;
    s_fTime = 0.0;
    s_fUnscaledTime = 0.0;
    s_fTimeScale = 1.0f;
    s_iFrameCount = 0;
}
}  // namespace scene_internal
