// What one frame draws: the scene's sprites and texts, back to front, then the
// immediate-mode labels of the onGUI pass. Built by the runtime each frame; a
// backend only rasterises it. Main thread only.
#pragma once

#include "Math.h"
#include "Renderers.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CDrawSprite {
    std::shared_ptr<const CSprite> pSprite;
    Rect rWorld;  // world bounds, lower-left corner and size
    Color cTint;
    bool bDesaturated = false;
};

struct CDrawText {
    std::string szText;
    std::string szFont;
    float fFontSize = 0.5f;  // world units
    Color cColor;
    ETextAlign eAlign = ETextAlign::MiddleCenter;
    Rect rWorld;  // box in world units
    ETextEffect eEffect = ETextEffect::None;
    Color cEffectColor;
};

// Label of the immediate-mode pass, in device pixels (origin top-left).
struct CDrawLabel {
    std::string szText;
    Rect rPixels;
    int iFontSize = 0;
    Color cColor;
};

struct CDrawItem {
    enum class EKind { Sprite, Text } eKind = EKind::Sprite;
    CDrawSprite oSprite;
    CDrawText oText;
};

struct CDrawList {
    std::vector<CDrawItem> aItems;    // back to front
    std::vector<CDrawLabel> aLabels;  // drawn over everything, in order
};

// Immediate-mode drawing, callable from onGUI() only.
class CGui {
public:
    // A label at an explicit pixel rectangle; the layout goes on below its
    // text (drawn whole, one line per line break) or its rectangle, which is lower.
    static void label(const Rect& rPixels, const std::string& szText, int iFontSize, Color cColor);
    // A one-line label placed below the previous label (automatic vertical layout).
    static void layoutLabel(const std::string& szText, int iFontSize, Color cColor);
    // Pixels from one line of a label to the next: what the layout counts, and
    // what a renderer keeps between the lines of a label.
    static int lineHeight(int iFontSize);
};

class CRenderer {
public:
    // The draw list of the last tick.
    static const CDrawList& lastFrame();
    // The draw list that a root object's tree alone would give, built as a
    // tick builds its own (the object need not be drawn, or be in the scene).
    static CDrawList drawListOf(const CGameObject& oRoot);

    // A backend that can ready a drawing ahead of time (decode its images,
    // scale and draw what it shows) sets a preparer; null takes it away.
    using Preparer = std::function<void(CDrawList oList)>;
    static void setPreparer(Preparer fnPrepare);
    // Hands a drawing that is likely to come soon (the preloader of a game
    // that a tap starts) to the preparer, which readies it while nothing
    // moves; nothing without one. Nothing is drawn on the screen.
    static void prepare(CDrawList oList);
};
