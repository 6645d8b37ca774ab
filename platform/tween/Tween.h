// Move, scale, fade and value tweens on scaled frame time.
//
// Defaults: 1 s, no delay, ease-out exponential, world coordinates. A tween
// ends silently (no completion call) with its target object; time scale 0
// stops it. Tweens advance once per frame after the components' update(), in
// the order they were started. A move or scale tween captures its start
// value when its delay is over, so delayed tweens chain; two tweens of the
// same kind on one object both run (the later started writes last). The end
// value is applied exactly on the last step, then the completion call runs;
// it may start tweens (they advance from the next frame) or destroy objects.
// A tween on an absent target is not started (log line, empty handle).
// Main thread only.
//
//   CTween::move(oButton, vTarget, 0.65f).setLocal().setEase(EEase::OutQuad);
//   CTween::scale(oObj, {1.1f, 1.1f, 1}, 0.2f).setDelay(0.2f);
//   CTween::value(oObj, 0.0f, 1.0f, 2.0f).setOnUpdate([](float f) { ... });
#pragma once

#include "../scene/Action.h"
#include "../scene/GameObject.h"
#include "../scene/Math.h"

#include <cstdint>
#include <functional>

enum class EEase { OutExpo, OutQuad, InQuart, InBack, InCubic, Linear };

// The easing curve at t in 0..1.
float evaluateEase(EEase eEase, float t);

class CTweenHandle {
public:
    CTweenHandle() = default;
    explicit CTweenHandle(std::uint64_t iId) : _iId(iId) {}

    CTweenHandle& setDelay(float fSeconds);
    CTweenHandle& setEase(EEase eEase);
    CTweenHandle& setLocal();  // local coordinates (move only)
    // After each step: the value (value tween), the alpha (fade), or the eased
    // progress 0..1 (move, scale).
    CTweenHandle& setOnUpdate(std::function<void(float)> fnValue);
    CTweenHandle& setOnComplete(std::function<void()> fnDone);
    // Stops it where it is; no completion call.
    void cancel();
    // Started and not yet finished, cancelled or ended with its target.
    bool isRunning() const;
    std::uint64_t id() const { return _iId; }

private:
    std::uint64_t _iId = 0;
};

// A move's settings given when it starts, as setDelay(), setEase() and
// setLocal() would set them after: for callers that start many moves, no
// lookup of the new tween per setting.
struct CMoveSettings {
    float fDuration = 1.0f;
    float fDelay = 0.0f;
    EEase eEase = EEase::OutExpo;
    bool bLocal = false;
};

class CTween {
public:
    // The target handle is taken by value: a temporary one (oObject.ref())
    // moves into the tween with no count touched.
    // Position tween to vTarget (world coordinates unless setLocal()).
    static CTweenHandle move(Ref<CGameObject> oTarget, Vec3 vTarget, float fDuration = 1.0f);
    static CTweenHandle move(Ref<CGameObject> oTarget, Vec3 vTarget, const CMoveSettings& oSettings);
    // Ends the tween of oPrevious (as its cancel() would) and starts this move
    // of oTarget. When the ended tween was a move of the same target, the new
    // move takes over its entry, and so its place in the order in which the
    // tweens advance: an object that one owner keeps moving (a bar's slides)
    // costs no new entry per movement. Outside the tweens' own advance only;
    // a callback of that pass gets a new entry, as from move().
    static CTweenHandle restartMove(CTweenHandle oPrevious, CGameObject& oTarget, Vec3 vTarget,
                                    const CMoveSettings& oSettings);
    // Local scale tween.
    static CTweenHandle scale(Ref<CGameObject> oTarget, Vec3 vTarget, float fDuration = 1.0f);
    // Alpha of every sprite and text of the object and all its children.
    static CTweenHandle fade(Ref<CGameObject> oTarget, float fFrom, float fTo, float fDuration = 1.0f);
    // A bare value from fFrom to fTo, reported through setOnUpdate.
    static CTweenHandle value(Ref<CGameObject> oTarget, float fFrom, float fTo, float fDuration = 1.0f);

    // Cancels every tween of the object (not those of its children).
    static void cancelAll(const CGameObject* pTarget);
    static int runningCount();
    // Advances every tween by fDeltaSeconds of scaled time (called by the scene).
    static void advance(float fDeltaSeconds);
    static void reset();
};
