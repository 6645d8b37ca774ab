// Drawable components and hit areas.
//
// Sizes are in scene units: a sprite of W x H pixels is W/100 x H/100 units
// at scale 1, centred on its object. Main thread only.
#pragma once

#include "GameObject.h"

#include <memory>
#include <string>

class CSprite;    // platform/resources/Resources.h
class CMaterial;  // platform/resources/Resources.h

// A sprite image with tint and material.
class CSpriteRenderer : public CComponent {
public:
    std::shared_ptr<const CSprite> sprite() const { return _pSprite; }
    void setSprite(std::shared_ptr<const CSprite> pSprite) { _pSprite = std::move(pSprite); }
    Color color() const { return _cColor; }
    void setColor(Color c) { _cColor = c; }
    // The default look when null; the desaturating "shaders/saturation" otherwise.
    std::shared_ptr<const CMaterial> material() const { return _pMaterial; }
    void setMaterial(const std::shared_ptr<const CMaterial>& pMaterial) {
        if (_pMaterial != pMaterial) _pMaterial = pMaterial;  // the same one again: no count to touch
    }
    bool visible() const { return _bVisible; }
    void setVisible(bool b) { _bVisible = b; }
    // Drawn bounds in world units (lower-left corner and size), centred on the
    // object: the sprite's pixel size / 100 times the world scale. Empty
    // without a sprite or an object.
    Rect worldBounds() const;
    // Draw order at equal world z (larger: later, in front); ties keep tree
    // order. Drawing only: hit areas use z and tree order.
    int sortingOrder() const { return _iSortingOrder; }
    void setSortingOrder(int i) { _iSortingOrder = i; }

private:
    std::shared_ptr<const CSprite> _pSprite;
    std::shared_ptr<const CMaterial> _pMaterial;
    Color _cColor{};
    bool _bVisible = true;
    int _iSortingOrder = 0;
};

enum class ETextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class ETextEffect { None, Outline, Shadow };

// A text element: font by resource path, size (scene units of the line height
// at scale 1), colour, alignment inside its box, and one optional effect.
class CText : public CComponent {
public:
    const std::string& text() const { return _szText; }
    void setText(const std::string& sz) { _szText = sz; }
    const std::string& font() const { return _szFont; }
    void setFont(const std::string& szPath) { _szFont = szPath; }
    float fontSize() const { return _fFontSize; }
    void setFontSize(float f) { _fFontSize = f; }
    Color color() const { return _cColor; }
    void setColor(Color c) { _cColor = c; }
    ETextAlign alignment() const { return _eAlign; }
    void setAlignment(ETextAlign e) { _eAlign = e; }
    // Box the text is laid out in, in local units, centred on the object.
    Vec2 boxSize() const { return _vBox; }
    void setBoxSize(Vec2 v) { _vBox = v; }
    // The box in world units (lower-left corner and size).
    Rect worldBounds() const;

    ETextEffect effect() const { return _eEffect; }
    void setEffect(ETextEffect e) { _eEffect = e; }
    Color effectColor() const { return _cEffectColor; }
    void setEffectColor(Color c) { _cEffectColor = c; }
    bool effectEnabled() const { return _bEffectEnabled; }
    void setEffectEnabled(bool b) { _bEffectEnabled = b; }

private:
    std::string _szText;
    std::string _szFont;
    float _fFontSize = 0.5f;
    Color _cColor{};
    ETextAlign _eAlign = ETextAlign::MiddleCenter;
    Vec2 _vBox{4.0f, 1.0f};
    ETextEffect _eEffect = ETextEffect::None;
    Color _cEffectColor{0, 0, 0, 1};
    bool _bEffectEnabled = true;
};

// A rectangular hit area centred on its object, sized in local units (scaled
// by the world scale). While enabled and frontmost under the pointer, the
// components of its object get onMouseOver() each frame and onMouseExit()
// when the pointer leaves it. Front: smaller world z, then later in tree
// (draw) order. A hit area that is off, or whose object is inactive, neither
// takes the pointer nor hears that it left.
class CHitArea : public CComponent {
public:
    Vec2 size() const { return _vSize; }
    void setSize(Vec2 v) { _vSize = v; }
    bool enabled() const { return _bEnabled; }
    void setEnabled(bool b) { _bEnabled = b; }
    // World units, lower-left corner and size.
    Rect worldBounds() const;

private:
    Vec2 _vSize{1.0f, 1.0f};
    bool _bEnabled = true;
};
