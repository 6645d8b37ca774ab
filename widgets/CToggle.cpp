/*
 * Runs a two-state switch: a press only shrinks it, while a release flips the stored state, swaps
 * the image and calls the owner. Both the release handler and outside callers go through
 * changeState, which keeps the state and the image in step. Disabling changes the material as well
 * as the hit area, so the switch also looks different while it is off.
 */
#include "widgets/CToggle.h"

#include "platform/json/Json.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "widgets/widget_common.h"

ZUNA_REGISTER_COMPONENT(CToggle);

void CToggle::loadProps(const CJsonValue& oProps) {
    if (const CJsonValue* p = oProps.get("stateTrue"); p && p->isString())
        _oButStateTrue = CResources::loadSpriteInstance(p->asString());
    if (const CJsonValue* p = oProps.get("stateFalse"); p && p->isString())
        _oButStateFalse = CResources::loadSpriteInstance(p->asString());
}

void CToggle::onEnable() { _bScale = true; }

void CToggle::addEventListener(int iEvent, ActionWithParam cbCompleted, CParamList aParam) {
    if (!widget_common::isValidEvent("CToggle", iEvent, NUM_EVENTS)) return;
    _aCbCompleted[static_cast<std::size_t>(iEvent)] = std::move(cbCompleted);
    if (!aParam.empty()) _aParam = std::move(aParam);
}

void CToggle::enable(bool bVal) {
    // Material and hit area are handled independently, so an object with only one of them still
    // gets that half of the change.
    if (auto* pRenderer = _renderer())
        pRenderer->setMaterial(bVal ? CResources::defaultMaterial() : CResources::loadMaterial("shaders/saturation"));
    if (auto* pHit = _hitArea()) pHit->setEnabled(bVal);
}

bool CToggle::isEnabled() const {
    // The hit area itself holds the enabled state; a toggle without one reports false.
    const auto* pHit = _hitArea();
    return pHit && pHit->enabled();
}

void CToggle::changeState(bool bVal) {
    // Fires no callback, so an owner can set the starting state without triggering its own
    // handler.
    _bState = bVal;
    _showImage(bVal ? _oButStateTrue : _oButStateFalse);
}

void CToggle::changeSprite(const std::string& szPath) {
    _oButStateTrue = CResources::loadSpriteInstance(szPath);
    _oButStateFalse = CResources::loadSpriteInstance(szPath);
    // Leaves _bState alone; both states share the new picture, so showing the true one is right
    // for either.
    _showImage(_oButStateTrue);
}

void CToggle::onMouseOver() {
    CGameObject* pObject = gameObject();
    if (!pObject) return;
    if (CInput::pointerWentDown()) {
        if (_bScale) {
            Vec3 v = pObject->localScale();
            v.x = 0.9f;
            v.y = 0.9f;
            pObject->setLocalScale(v);
        }
        // Slot 0 fires before the flip, so getState() in a press callback still returns the old
        // state.
        _fire(0);
        widget_common::playPressSound();
    }
    if (CInput::pointerWentUp()) {
        if (_bScale) pObject->setLocalScale({1.0f, 1.0f, pObject->localScale().z});
        // From false, this stores true and shows _oButStateTrue before slot 1 fires; a callback
        // that calls changeState(false) therefore has the last word.
        changeState(!_bState);
        _fire(1);
    }
}

void CToggle::onMouseExit() {
    // Only the scale needs resetting: the image follows the state, which a press does not change.
    if (CGameObject* pObject = gameObject()) pObject->setLocalScale({1.0f, 1.0f, pObject->localScale().z});
}

void CToggle::_fire(int iEvent) const {
    // Copy the callable: it may replace its own slot while it runs.
    const ActionWithParam cb = _aCbCompleted[static_cast<std::size_t>(iEvent)];
    if (cb) cb(widget_common::paramOf(_aParam));
}

void CToggle::_showImage(const std::shared_ptr<const CSprite>& pSprite) { widget_common::showImage(*this, pSprite); }

CSpriteRenderer* CToggle::_renderer() const { return widget_common::ownComponent<CSpriteRenderer>(*this); }

CHitArea* CToggle::_hitArea() const { return widget_common::ownComponent<CHitArea>(*this); }
