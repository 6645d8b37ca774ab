// CTextButton: a sprite button that swaps to a pressed image and can carry a
// text label built at run time (addText). Its scales are absolute (1 = rest).
//
// Template props (optional): { "state0": "sprites/..", "state1": "sprites/.." }
// (normal and pressed image). Main thread only.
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
class CText;

class CTextButton : public CComponent {
public:
    using ActionWithParam = ::ActionWithParam;
    static constexpr int NUM_EVENTS = 6;

    // --- Fields, in declaration order --------------------------------------------
    bool _bScale = false;  // on from the widget's first activation
    std::array<ActionWithParam, NUM_EVENTS> _aCbCompleted;
    std::shared_ptr<const CSprite> _oButState0;  // normal image
    std::shared_ptr<const CSprite> _oButState1;  // pressed image
    std::optional<CParamList> _aParam;
    Ref<CGameObject> _oText;  // the label, absent until addText

    // --- Operations ----------------------------------------------------------------
    void addEventListener(int iEvent, ActionWithParam cbCompleted, CParamList aParam = {});
    // Switches the hit area only; the look does not change.
    void enable(bool bVal);
    void changeSprite(const std::string& szPath);
    // Label from the template at szFont (its child "Text" carries the text and
    // an outline), scaled iSize; HTML colour strings; no outline colour turns
    // the outline off.
    void addText(const std::string& szText, float iSize, const std::string& szFont, const std::string& szColor,
                 const std::optional<std::string>& szOutlineColor);

    CText* labelText() const;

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
