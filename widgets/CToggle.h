// CToggle: a two-state switch with one image per state (the options panels'
// audio and favourite switches). Each release over it flips the state and then
// fires ON_MOUSE_UP, so the callback already sees the new state.
//
// Template props (optional): { "stateTrue": "sprites/..", "stateFalse": "sprites/.." }.
// Main thread only.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class CSprite;
class CSpriteRenderer;
class CHitArea;

class CToggle : public CComponent {
public:
    using ActionWithParam = ::ActionWithParam;
    static constexpr int NUM_EVENTS = 6;

    // --- Fields, in declaration order --------------------------------------------
    bool _bScale = false;  // on from the widget's first activation
    bool _bState = false;  // false until the owner sets it
    std::array<ActionWithParam, NUM_EVENTS> _aCbCompleted;
    std::shared_ptr<const CSprite> _oButStateTrue;
    std::shared_ptr<const CSprite> _oButStateFalse;
    std::optional<CParamList> _aParam;

    // --- Operations ----------------------------------------------------------------
    void addEventListener(int iEvent, ActionWithParam cbCompleted, CParamList aParam = {});
    void enable(bool bVal);
    void changeState(bool bVal);
    void changeSprite(const std::string& szPath);

    bool getState() const { return _bState; }
    bool isEnabled() const;

    void loadProps(const CJsonValue& oProps) override;

protected:
    void onEnable() override;
    void onMouseOver() override;
    void onMouseExit() override;

private:
    void _fire(int iEvent) const;
    void _showImage(const std::shared_ptr<const CSprite>& pSprite);
    CSpriteRenderer* _renderer() const;
    CHitArea* _hitArea() const;
};
