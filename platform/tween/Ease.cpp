/*
 * Maps linear progress, clamped to 0..1, to eased progress with one formula per curve.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

float evaluateEase(EEase eEase, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (eEase) {
        case EEase::OutExpo:
            // At t = 1 the formula alone gives about 0.999, so the end is set exactly.
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case EEase::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case EEase::InQuart:
            return t * t * t * t;
        case EEase::InBack: {
            constexpr float s = 1.70158f;
            // Negative below about t = 0.63: 0.5 gives roughly -0.088.
            return t * t * ((s + 1.0f) * t - s);
        }
        case EEase::InCubic:
            return t * t * t;
        case EEase::Linear:
            return t;
    }
    return t;
}
