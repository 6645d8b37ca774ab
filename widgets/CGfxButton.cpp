/*
 * Drives a sprite button: its images, its press and pulse scaling, and the callbacks for pointer
 * events. awake() records the rest scale, and the press, pulse and breathing effects are all
 * computed from it. Pointer handlers go through _fire(), which calls whatever is registered in the
 * slot for that event. Enabling and disabling swaps the renderer's material and switches the hit
 * area, and the hit area alone answers isEnabled().
 */
#include "widgets/CGfxButton.h"

#include "platform/json/Json.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "widgets/widget_common.h"

ZUNA_REGISTER_COMPONENT(CGfxButton);

namespace {
constexpr float PRESS_SCALE = 0.9f;
constexpr float PULSE_PERIOD_MS = 3000.0f;
}  // namespace

void CGfxButton::loadProps(const CJsonValue& oProps) {
    if (const CJsonValue* p = oProps.get("state0"); p && p->isString())
        _oButState0 = CResources::loadSpriteInstance(p->asString());
    if (const CJsonValue* p = oProps.get("state1"); p && p->isString())
        _oButState1 = CResources::loadSpriteInstance(p->asString());
}

void CGfxButton::awake() {
    CGameObject* pObject = gameObject();
    // Captured once at creation. A later change to the object's own scale is not picked up, and
    // the next release or pulse returns it to this value.
    _iScale = pObject ? pObject->localScale() : Vec3{1.0f, 1.0f, 1.0f};
    _bAnimPulse = false;
    _bScale = true;
    _bState = true;
    _iTimeElaps = 0.0f;
}

void CGfxButton::addEventListener(int iEvent, ActionWithParam cbCompleted, CParamList aParam) {
    // The code is checked before it is used as an array index.
    if (!widget_common::isValidEvent("CGfxButton", iEvent, NUM_EVENTS)) return;
    _aCbCompleted[static_cast<std::size_t>(iEvent)] = std::move(cbCompleted);
    // One list serves all slots, so the last non-empty one registered replaces the list for
    // earlier listeners too.
    if (!aParam.empty()) _aParam = std::move(aParam);
}

void CGfxButton::enable(bool bVal) {
    if (auto* pRenderer = _renderer()) {
        auto& pMaterial = bVal ? _pEnabledMaterial : _pDisabledMaterial;
        // Each material is fetched the first time its look is needed and then reused.
        if (!pMaterial)
            pMaterial = bVal ? CResources::defaultMaterial() : CResources::loadMaterial("shaders/saturation");
        pRenderer->setMaterial(pMaterial);
    }
    if (auto* pHit = _hitArea()) pHit->setEnabled(bVal);
}

bool CGfxButton::isEnabled() const {
    const auto* pHit = _hitArea();
    return pHit && pHit->enabled();
}

void CGfxButton::changeState(bool bVal) {
    _bState = bVal;
    _showImage(bVal ? _oButState0 : _oButState1);
}

void CGfxButton::changeSprite(const std::string& szPath) {
    _oButState0 = CResources::loadSpriteInstance(szPath);
    _oButState1 = CResources::loadSpriteInstance(szPath);
    // Both states now share the same picture, so showing the first is right whatever _bState
    // holds, and _bState is left alone.
    _showImage(_oButState0);
}

void CGfxButton::update() {
    if (!_bAnimPulse) return;
    // deltaTime() is in seconds, the counter in milliseconds. stopPulse() does not clear the
    // counter: stopped at 2000 ms, the next pulse comes about 1000 ms after setPulse().
    _iTimeElaps += CTime::deltaTime() * 1000.0f;
    if (_iTimeElaps > PULSE_PERIOD_MS) {
        _iTimeElaps = 0.0f;
        _pulse();
    }
}

void CGfxButton::_pulse() {
    CGameObject* pObject = gameObject();
    if (!pObject) return;
    const Ref<CGameObject> oSelf = pObject->ref();
    const float sx = _iScale.x;
    const float sy = _iScale.y;
    const float sz = _iScale.z;
    // The delays place the steps end to end. From a rest scale of 1 the button reaches 1.1 at 0.2
    // s, 1.05 at 0.4 s, 1.15 at 0.6 s and is back at 1 by 1.2 s.
    CTween::scale(oSelf, {sx + 0.1f, sy + 0.1f, sz}, 0.2f);
    CTween::scale(oSelf, {sx + 0.05f, sy + 0.05f, sz}, 0.2f).setDelay(0.2f);
    CTween::scale(oSelf, {sx + 0.15f, sy + 0.15f, sz}, 0.2f).setDelay(0.4f);
    CTween::scale(oSelf, {sx, sy, sz}, 0.6f).setDelay(0.6f).setEase(EEase::InCubic);
}

void CGfxButton::pulseAnimation() {
    CGameObject* pObject = gameObject();
    if (!pObject) return;
    const Ref<CGameObject> oSelf = pObject->ref();
    CTween::scale(oSelf, _iScale * PRESS_SCALE, 0.85f).setEase(EEase::OutQuad);
    // The loop restarts itself from the completion of its second half; a
    // destroyed widget's tween ends with its object, so nothing dangles.
    std::weak_ptr<const void> wSelf = weakSelf();
    CTween::scale(oSelf, _iScale, 0.65f).setDelay(0.85f).setEase(EEase::OutQuad).setOnComplete([this, wSelf] {
        // expired() is tested first because isDestroyed() reads this object, which must still
        // exist.
        if (wSelf.expired() || isDestroyed()) return;
        pulseAnimation();
    });
}

void CGfxButton::onMouseOver() {
    CGameObject* pObject = gameObject();
    if (!pObject) return;
    // Press and release are tested separately, so a frame that reports both runs slot 0 and then
    // slot 1.
    if (CInput::pointerWentDown()) {
        if (_bScale) pObject->setLocalScale({PRESS_SCALE * _iScale.x, PRESS_SCALE * _iScale.x, _iScale.z});
        _fire(0);
        widget_common::playPressSound();
    }
    if (CInput::pointerWentUp()) {
        if (_bScale) pObject->setLocalScale(_iScale);
        _fire(1);
    }
}

void CGfxButton::onMouseExit() {
    // Leaving while pressed means onMouseOver() may not see the release, so the rest scale is
    // restored here, even with press scaling off.
    if (CGameObject* pObject = gameObject()) pObject->setLocalScale(_iScale);
    _fire(3);
}

void CGfxButton::_fire(int iEvent) const {
    // Copy the callable: it may replace its own slot while it runs.
    const ActionWithParam cb = _aCbCompleted[static_cast<std::size_t>(iEvent)];
    if (cb) cb(widget_common::paramOf(_aParam));
}

void CGfxButton::_showImage(const std::shared_ptr<const CSprite>& pSprite) { widget_common::showImage(*this, pSprite); }

CSpriteRenderer* CGfxButton::_renderer() const { return widget_common::ownComponent(*this, _oRenderer); }

CHitArea* CGfxButton::_hitArea() const { return widget_common::ownComponent(*this, _oHitArea); }
