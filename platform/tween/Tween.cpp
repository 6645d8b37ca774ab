#include "platform/tween/Tween.h"

#include "platform/Platform.h"
#include "platform/scene/Renderers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

enum class EKind { Move, Scale, Fade, Value };

struct CTweenState {
    // Built in place with what every tween has; the members' own defaults do
    // the rest (no zeroing of the whole state first, as a value-initialised
    // aggregate would get).
    CTweenState(std::uint64_t iId_, EKind eKind_, Ref<CGameObject>&& oTarget_, const CGameObject* pTarget_,
                float fDuration_)
        : iId(iId_), eKind(eKind_), oTarget(std::move(oTarget_)), pTarget(pTarget_), fDuration(fDuration_) {}

    std::uint64_t iId = 0;
    EKind eKind = EKind::Value;
    Ref<CGameObject> oTarget;
    const CGameObject* pTarget = nullptr;  // identity only, for cancelAll
    Vec3 vFrom{};
    Vec3 vTo{};
    float fFrom = 0.0f;
    float fTo = 0.0f;
    float fDuration = 1.0f;
    float fDelay = 0.0f;
    float fElapsed = 0.0f;
    EEase eEase = EEase::OutExpo;
    bool bLocal = false;
    bool bStarted = false;
    bool bDone = false;
    std::function<void(float)> fnUpdate;
    std::function<void()> fnComplete;
};

struct CTweens {
    std::vector<CTweenState> aTweens;
    std::uint64_t iNextId = 1;  // never reused, so an old handle never finds a new tween
    bool bAdvancing = false;    // inside advance(): entries are not taken over
};

[[gnu::always_inline]] inline CTweens& tweens() {
    static CTweens* s_pTweens = new CTweens();  // never freed: see the scene state
    return *s_pTweens;
}

// The entry of tween iId while it is in the list, also when it has ended
// (until the next advance drops it).
CTweenState* findEntry(CTweens& oTweens, std::uint64_t iId) {
    if (iId == 0) return nullptr;
    auto& a = oTweens.aTweens;
    // Handles are mostly used right after creation: search from the newest.
    for (auto it = a.rbegin(); it != a.rend(); ++it)
        if (it->iId == iId) return &*it;
    return nullptr;
}

CTweenState* findTween(std::uint64_t iId) {
    CTweenState* t = findEntry(tweens(), iId);
    return t && !t->bDone ? t : nullptr;
}

// Durations and delays: negative or not a number counts as none.
float seconds(float f) { return std::isfinite(f) ? std::max(0.0f, f) : 0.0f; }

bool targetAlive(const CTweenState& t) { return t.oTarget.get() != nullptr; }

// The new tween, built in place at the end of the list (no state moved in).
CTweenState* addTween(const char* szKind, Ref<CGameObject>&& oTarget, EKind eKind, float fDuration) {
    CGameObject* pTarget = oTarget.get();
    if (!pTarget) {
        CDebug::log(std::string("CTween::") + szKind + ": target is absent; no tween started");
        return nullptr;
    }
    CTweens& oTweens = tweens();
    return &oTweens.aTweens.emplace_back(oTweens.iNextId++, eKind, std::move(oTarget), pTarget, seconds(fDuration));
}

CTweenHandle handleOf(const CTweenState* t) { return t ? CTweenHandle(t->iId) : CTweenHandle(); }

Vec3 lerp(Vec3 a, Vec3 b, float f) { return a + (b - a) * f; }

void setAlpha(CGameObject& oObject, float fAlpha) {
    for (const auto& pComponent : oObject.components()) {
        if (auto* pSprite = dynamic_cast<CSpriteRenderer*>(pComponent.get())) {
            Color c = pSprite->color();
            c.a = fAlpha;
            pSprite->setColor(c);
        } else if (auto* pText = dynamic_cast<CText*>(pComponent.get())) {
            Color c = pText->color();
            c.a = fAlpha;
            pText->setColor(c);
        }
    }
    for (const auto& pChild : oObject.children()) setAlpha(*pChild, fAlpha);
}

// Captures the start value when the delay is over, so that delayed tweens in
// a sequence start from where the previous one ended.
void begin(CTweenState& t, CGameObject& oTarget) {
    t.bStarted = true;
    if (t.eKind == EKind::Move)
        t.vFrom = t.bLocal ? oTarget.localPosition() : oTarget.worldPosition();
    else if (t.eKind == EKind::Scale)
        t.vFrom = oTarget.localScale();
}

// Applies eased progress fEase (exactly the end value when bEnd); returns the
// value reported to the update call.
float apply(const CTweenState& t, CGameObject& oTarget, float fEase, bool bEnd) {
    switch (t.eKind) {
        case EKind::Move: {
            const Vec3 v = bEnd ? t.vTo : lerp(t.vFrom, t.vTo, fEase);
            if (t.bLocal)
                oTarget.setLocalPosition(v);
            else
                oTarget.setWorldPosition(v);
            return fEase;
        }
        case EKind::Scale:
            oTarget.setLocalScale(bEnd ? t.vTo : lerp(t.vFrom, t.vTo, fEase));
            return fEase;
        case EKind::Fade: {
            const float f = bEnd ? t.fTo : t.fFrom + (t.fTo - t.fFrom) * fEase;
            setAlpha(oTarget, f);
            return f;
        }
        case EKind::Value:
            return bEnd ? t.fTo : t.fFrom + (t.fTo - t.fFrom) * fEase;
    }
    return fEase;
}

}  // namespace

// --- Handle -----------------------------------------------------------------------------

CTweenHandle& CTweenHandle::setDelay(float fSeconds) {
    if (auto* t = findTween(_iId)) t->fDelay = seconds(fSeconds);
    return *this;
}

CTweenHandle& CTweenHandle::setEase(EEase eEase) {
    if (auto* t = findTween(_iId)) t->eEase = eEase;
    return *this;
}

CTweenHandle& CTweenHandle::setLocal() {
    if (auto* t = findTween(_iId)) t->bLocal = true;
    return *this;
}

CTweenHandle& CTweenHandle::setOnUpdate(std::function<void(float)> fnValue) {
    if (auto* t = findTween(_iId)) t->fnUpdate = std::move(fnValue);
    return *this;
}

CTweenHandle& CTweenHandle::setOnComplete(std::function<void()> fnDone) {
    if (auto* t = findTween(_iId)) t->fnComplete = std::move(fnDone);
    return *this;
}

void CTweenHandle::cancel() {
    if (auto* t = findTween(_iId)) t->bDone = true;
}

bool CTweenHandle::isRunning() const {
    const auto* t = findTween(_iId);
    return t && targetAlive(*t);
}

// --- Tweens -----------------------------------------------------------------------------

CTweenHandle CTween::move(Ref<CGameObject> oTarget, Vec3 vTarget, float fDuration) {
    CTweenState* t = addTween("move", std::move(oTarget), EKind::Move, fDuration);
    if (t) t->vTo = vTarget;
    return handleOf(t);
}

CTweenHandle CTween::move(Ref<CGameObject> oTarget, Vec3 vTarget, const CMoveSettings& oSettings) {
    CTweenState* t = addTween("move", std::move(oTarget), EKind::Move, oSettings.fDuration);
    if (t) {
        t->vTo = vTarget;
        t->fDelay = seconds(oSettings.fDelay);
        t->eEase = oSettings.eEase;
        t->bLocal = oSettings.bLocal;
    }
    return handleOf(t);
}

namespace {
// restartMove's other case, apart so that taking over an entry stays a short call.
[[gnu::noinline]] CTweenHandle endAndMove(CTweenState* pPrevious, CGameObject& oTarget, Vec3 vTarget,
                                          const CMoveSettings& oSettings) {
    if (pPrevious) pPrevious->bDone = true;
    return CTween::move(oTarget.ref(), vTarget, oSettings);
}
}  // namespace

CTweenHandle CTween::restartMove(CTweenHandle oPrevious, CGameObject& oTarget, Vec3 vTarget,
                                 const CMoveSettings& oSettings) {
    CTweens& oTweens = tweens();
    CTweenState* t = findEntry(oTweens, oPrevious.id());
    if (!t || oTweens.bAdvancing || t->eKind != EKind::Move || t->oTarget.get() != &oTarget)
        return endAndMove(t, oTarget, vTarget, oSettings);
    // The entry as move() builds it, its hold on the target kept.
    t->iId = oTweens.iNextId++;
    t->vTo = vTarget;
    t->fDuration = seconds(oSettings.fDuration);
    t->fDelay = seconds(oSettings.fDelay);
    t->fElapsed = 0.0f;
    t->eEase = oSettings.eEase;
    t->bLocal = oSettings.bLocal;
    t->bStarted = false;
    t->bDone = false;
    if (t->fnUpdate) t->fnUpdate = nullptr;
    if (t->fnComplete) t->fnComplete = nullptr;
    return CTweenHandle(t->iId);
}

CTweenHandle CTween::scale(Ref<CGameObject> oTarget, Vec3 vTarget, float fDuration) {
    CTweenState* t = addTween("scale", std::move(oTarget), EKind::Scale, fDuration);
    if (t) t->vTo = vTarget;
    return handleOf(t);
}

CTweenHandle CTween::fade(Ref<CGameObject> oTarget, float fFrom, float fTo, float fDuration) {
    CTweenState* t = addTween("fade", std::move(oTarget), EKind::Fade, fDuration);
    if (t) {
        t->fFrom = fFrom;
        t->fTo = fTo;
    }
    return handleOf(t);
}

CTweenHandle CTween::value(Ref<CGameObject> oTarget, float fFrom, float fTo, float fDuration) {
    CTweenState* t = addTween("value", std::move(oTarget), EKind::Value, fDuration);
    if (t) {
        t->fFrom = fFrom;
        t->fTo = fTo;
    }
    return handleOf(t);
}

void CTween::cancelAll(const CGameObject* pTarget) {
    if (!pTarget) return;
    for (auto& t : tweens().aTweens)
        if (t.pTarget == pTarget) t.bDone = true;
}

int CTween::runningCount() {
    int iCount = 0;
    for (const auto& t : tweens().aTweens)
        if (!t.bDone && targetAlive(t)) ++iCount;
    return iCount;
}

void CTween::advance(float fDeltaSeconds) {
    CTweens& oTweens = tweens();
    auto& a = oTweens.aTweens;
    const bool bWasAdvancing = oTweens.bAdvancing;  // a callback may advance them too
    oTweens.bAdvancing = true;
    const bool bMoves = std::isfinite(fDeltaSeconds) && fDeltaSeconds > 0.0f;
    // Tweens started by a callback of this pass wait for the next one. Indexes,
    // not references: a callback may add tweens (the vector grows) or reset all.
    const std::size_t iCount = a.size();
    for (std::size_t i = 0; i < iCount && i < a.size(); ++i) {
        if (a[i].bDone) continue;
        CGameObject* pTarget = a[i].oTarget.get();
        if (!pTarget) {
            a[i].bDone = true;  // ends with its target, silently
            continue;
        }
        if (!bMoves) continue;
        a[i].fElapsed += fDeltaSeconds;
        if (a[i].fElapsed < a[i].fDelay) continue;
        if (!a[i].bStarted) begin(a[i], *pTarget);

        const float fRun = a[i].fElapsed - a[i].fDelay;
        const bool bEnd = a[i].fDuration <= 0.0f || fRun >= a[i].fDuration;
        const float fEase = bEnd ? 1.0f : evaluateEase(a[i].eEase, fRun / a[i].fDuration);
        const float fValue = apply(a[i], *pTarget, fEase, bEnd);
        const std::uint64_t iId = a[i].iId;
        if (bEnd) a[i].bDone = true;

        if (a[i].fnUpdate) {
            // Moved out for the call (no copy each frame) and put back after it.
            auto fn = std::move(a[i].fnUpdate);
            fn(fValue);
            if (i < a.size() && a[i].iId == iId && !a[i].fnUpdate) a[i].fnUpdate = std::move(fn);
        }
        if (bEnd && i < a.size() && a[i].iId == iId && a[i].fnComplete) {
            auto fn = std::move(a[i].fnComplete);
            fn();
        }
    }
    a.erase(std::remove_if(a.begin(), a.end(), [](const CTweenState& t) { return t.bDone; }), a.end());
    oTweens.bAdvancing = bWasAdvancing;
}

void CTween::reset() { tweens().aTweens.clear(); }
