// CGfxButton: the sprite button of the overlay and of every panel.
//
// A component of an object that carries a sprite and a hit area. It shrinks
// while pressed, shows one of two state images, can run an attention pulse
// and plays "press_button" on every press. It reports pointer activity through
// six callback slots indexed by event code (ON_MOUSE_DOWN 0 .. ON_DRAG_END 5);
// what a tap means is the owner's business.
//
// Template props (all optional): { "state0": "sprites/..", "state1": "sprites/.." }.
// Without them the button shows whatever image its object already carries.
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
class CMaterial;

class CGfxButton : public CComponent {
public:
    using ActionWithParam = ::ActionWithParam;
    static constexpr int NUM_EVENTS = 6;

    // --- Fields, in declaration order --------------------------------------------
    Vec3 _iScale{1.0f, 1.0f, 1.0f};  // rest scale, captured when the widget is created
    bool _bScale = true;             // press scaling on (public: the overlay's header turns it off)
    bool _bState = true;
    bool _bAnimPulse = false;
    float _iTimeElaps = 0.0f;  // ms collected toward the next periodic pulse
    std::array<ActionWithParam, NUM_EVENTS> _aCbCompleted;
    std::shared_ptr<const CSprite> _oButState0;  // shown for state true
    std::shared_ptr<const CSprite> _oButState1;  // shown for state false
    std::optional<CParamList> _aParam;           // absent until a non-empty list is registered

    // --- Operations ----------------------------------------------------------------
    // Slot iEvent (0..5; anything else is refused with a log line). A non-empty
    // aParam becomes the list every slot is called with; an empty one keeps it.
    void addEventListener(int iEvent, ActionWithParam cbCompleted, CParamList aParam = {});
    // Normal look and touchable, or desaturated and untouchable.
    void enable(bool bVal);
    void enableScale(bool bVal) { _bScale = bVal; }
    // State and its image; no callback, no sound.
    void changeState(bool bVal);
    // Both state images become (separate instances of) the sprite at szPath.
    void changeSprite(const std::string& szPath);
    void setPulse() { _bAnimPulse = true; }
    void stopPulse() { _bAnimPulse = false; }
    // One attention pulse now: four chained scale tweens, 1.2 s.
    void _pulse();
    // Endless breathing (0.9x over 0.85 s, back over 0.65 s) until destroyed.
    void pulseAnimation();

    // --- Read access -----------------------------------------------------------------
    bool getState() const { return _bState; }
    bool isEnabled() const;

    void loadProps(const CJsonValue& oProps) override;

protected:
    void awake() override;
    void update() override;
    void onMouseOver() override;
    void onMouseExit() override;

private:
    void _fire(int iEvent) const;
    void _showImage(const std::shared_ptr<const CSprite>& pSprite);
    CSpriteRenderer* _renderer() const;
    CHitArea* _hitArea() const;

    // Looked up once and kept behind weak handles.
    mutable Ref<CSpriteRenderer> _oRenderer;
    mutable Ref<CHitArea> _oHitArea;
    // The two looks enable() switches between, loaded on first use.
    std::shared_ptr<const CMaterial> _pEnabledMaterial;
    std::shared_ptr<const CMaterial> _pDisabledMaterial;
};
