/*
 * Turns the scene tree and the labels of the onGUI pass into the draw list that a backend
 * rasterises. Objects are walked depth first into flat entries, which are stably sorted by depth
 * and then written over the items of the previous frame. Labels take another path: they gather in
 * a build list between beginGuiPass() and endGuiPass(), and are swapped into the frame when the
 * pass ends. One shared state holds the frame, both work lists and the layout cursor, while
 * drawListOf() builds its list in locals and leaves the current frame alone.
 */
#include "platform/scene/DrawList.h"

#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneInternal.h"

#include <algorithm>
#include <cmath>

namespace {

// One drawable found in the tree walk, sorted before it becomes a draw item.
struct CDrawEntry {
    float fZ = 0.0f;
    int iOrder = 0;
    // Not owned: valid only while the tree that was walked stands unchanged, so entries are turned
    // into items in the same call that collects them.
    const CComponent* pComponent = nullptr;
    bool bText = false;
    Rect rWorld;
    float fScaleY = 1.0f;
};

struct CDrawState {
    CDrawList oFrame;                      // what lastFrame() shows
    std::vector<CDrawLabel> aBuildLabels;  // the labels of the pass running now
    std::vector<CDrawEntry> aEntries;      // kept for its capacity
    bool bInGui = false;
    float fCursorX = 0.0f;  // where the next layout label goes
    float fCursorY = 0.0f;
    CRenderer::Preparer fnPrepare;  // the backend's, kept across resets
};

CDrawState& draw() {
    static CDrawState* s_pState = new CDrawState();  // never freed, see CSceneState
    return *s_pState;
}

constexpr int DEFAULT_LABEL_FONT_SIZE = 16;

void collect(const CGameObject& oObject, const scene_internal::CWorldTransform& oParent,
             std::vector<CDrawEntry>& aOut) {
    // Stops the whole subtree, so active children of an inactive object are not drawn either. An
    // object only marked with destroy() still passes.
    if (!oObject.activeSelf() || oObject.isDestroyed()) return;
    const auto oWorld = scene_internal::combine(oParent, oObject.localPosition(), oObject.localScale());
    for (const auto& pComponent : oObject.components()) {
        if (pComponent->isDestroyed()) continue;
        if (const auto* pSprite = dynamic_cast<const CSpriteRenderer*>(pComponent.get())) {
            if (!pSprite->visible() || !pSprite->sprite()) continue;
            aOut.push_back({oWorld.vPosition.z, pSprite->sortingOrder(), pSprite, false,
                            scene_internal::spriteRect(*pSprite, oWorld), oWorld.vScale.y});
        } else if (const auto* pText = dynamic_cast<const CText*>(pComponent.get())) {
            if (pText->text().empty()) continue;
            // Texts have no sorting order and count as 0: at equal z, a sprite of order 1 covers a
            // text and one of order -1 lies behind it.
            aOut.push_back(
                {oWorld.vPosition.z, 0, pText, true, scene_internal::textRect(*pText, oWorld), oWorld.vScale.y});
        }
    }
    for (const auto& pChild : oObject.children()) collect(*pChild, oWorld, aOut);
}

// Back to front: larger z first, then the sorting order; the walk's tree
// order holds among equals.
void sortBackToFront(std::vector<CDrawEntry>& aEntries) {
    std::stable_sort(aEntries.begin(), aEntries.end(), [](const CDrawEntry& a, const CDrawEntry& b) {
        if (a.fZ != b.fZ) return a.fZ > b.fZ;
        return a.iOrder < b.iOrder;
    });
}

// Items are overwritten in place so that their strings keep their capacity.
void toItems(const std::vector<CDrawEntry>& aEntries, std::vector<CDrawItem>& aItems) {
    aItems.resize(aEntries.size());
    for (std::size_t i = 0; i < aEntries.size(); ++i) {
        const CDrawEntry& e = aEntries[i];
        CDrawItem& oItem = aItems[i];
        if (!e.bText) {
            // The cast needs no check because collect() set bText from the dynamic_cast that
            // succeeded.
            const auto* pSprite = static_cast<const CSpriteRenderer*>(e.pComponent);
            oItem.eKind = CDrawItem::EKind::Sprite;
            oItem.oSprite.pSprite = pSprite->sprite();
            oItem.oSprite.rWorld = e.rWorld;
            oItem.oSprite.cTint = pSprite->color();
            const auto& pMaterial = pSprite->material();
            oItem.oSprite.bDesaturated = pMaterial && pMaterial->bDesaturate;
            oItem.oText.szText.clear();
        } else {
            const auto* pText = static_cast<const CText*>(e.pComponent);
            oItem.eKind = CDrawItem::EKind::Text;
            oItem.oText.szText = pText->text();
            oItem.oText.szFont = pText->font();
            // The absolute value keeps the size positive under a mirrored scale: size 0.5 at a y
            // scale of -2 gives 1.0.
            oItem.oText.fFontSize = pText->fontSize() * std::fabs(e.fScaleY);
            oItem.oText.cColor = pText->color();
            oItem.oText.eAlign = pText->alignment();
            oItem.oText.rWorld = e.rWorld;
            oItem.oText.eEffect = pText->effectEnabled() ? pText->effect() : ETextEffect::None;
            oItem.oText.cEffectColor = pText->effectColor();
            // A reused item may have been a sprite last frame; without this it would keep that
            // image alive.
            oItem.oSprite.pSprite.reset();
        }
    }
}

}  // namespace

// --- Immediate-mode pass ---------------------------------------------------------------

int CGui::lineHeight(int iFontSize) {
    const int iSize = iFontSize > 0 ? iFontSize : DEFAULT_LABEL_FONT_SIZE;
    // Size 16 gives 19.2, rounded to 19 pixels; the lower bound of 1 keeps the layout moving down.
    return std::max(1, static_cast<int>(std::lround(iSize * 1.2)));
}

void CGui::label(const Rect& rPixels, const std::string& szText, int iFontSize, Color cColor) {
    auto& d = draw();
    if (!d.bInGui) {
        CDebug::log("CGui::label: called outside onGUI(); dropped");
        return;
    }
    d.aBuildLabels.push_back({szText, rPixels, iFontSize, cColor});
    // The text is drawn whole even when its rectangle is shorter, so the
    // layout goes on below the lines it shows, or below the rectangle.
    const auto iLines = 1 + std::count(szText.begin(), szText.end(), '\n');
    d.fCursorX = rPixels.x;
    // Two lines at size 16 need 38 pixels, so a rectangle 30 high moves the cursor down by 38, and
    // one 50 high by 50.
    d.fCursorY = rPixels.y + std::max(rPixels.height, static_cast<float>(iLines * lineHeight(iFontSize)));
}

void CGui::layoutLabel(const std::string& szText, int iFontSize, Color cColor) {
    auto& d = draw();
    if (!d.bInGui) {
        CDebug::log("CGui::layoutLabel: called outside onGUI(); dropped");
        return;
    }
    const float fHeight = static_cast<float>(lineHeight(iFontSize));
    // Reaches to the right screen edge, or is 0 when the cursor is already past it.
    const float fWidth = std::max(0.0f, static_cast<float>(CCamera::screenWidth()) - d.fCursorX);
    d.aBuildLabels.push_back({szText, Rect{d.fCursorX, d.fCursorY, fWidth, fHeight}, iFontSize, cColor});
    d.fCursorY += fHeight;
}

// The reference is to the live frame, which later ticks overwrite in place; copy it to keep it.
const CDrawList& CRenderer::lastFrame() { return draw().oFrame; }

CDrawList CRenderer::drawListOf(const CGameObject& oRoot) {
    std::vector<CDrawEntry> aEntries;
    // Starts from the identity transform, so the transforms of any parents of oRoot are left out.
    // An inactive oRoot gives an empty list.
    collect(oRoot, scene_internal::CWorldTransform{}, aEntries);
    sortBackToFront(aEntries);
    CDrawList oList;
    toItems(aEntries, oList.aItems);
    return oList;
}

void CRenderer::setPreparer(Preparer fnPrepare) { draw().fnPrepare = std::move(fnPrepare); }

void CRenderer::prepare(CDrawList oList) {
    if (draw().fnPrepare) draw().fnPrepare(std::move(oList));
}

namespace scene_internal {

void beginGuiPass() {
    auto& d = draw();
    // After the swap in endGuiPass() this list holds the labels of an older frame, which must go
    // before new ones are added.
    d.aBuildLabels.clear();
    d.bInGui = true;
    d.fCursorX = 0.0f;
    d.fCursorY = 0.0f;
}

void endGuiPass() {
    auto& d = draw();
    d.bInGui = false;
    // Until this swap lastFrame() shows the previous pass's labels, never a half-built set.
    d.oFrame.aLabels.swap(d.aBuildLabels);
}

void buildDrawList() {
    auto& d = draw();
    d.aEntries.clear();
    for (const auto& pRoot : CScene::roots()) collect(*pRoot, CWorldTransform{}, d.aEntries);
    sortBackToFront(d.aEntries);
    toItems(d.aEntries, d.oFrame.aItems);
}

// The preparer is left in place, since it belongs to the backend and not to the scene.
void resetDrawing() {
    auto& d = draw();
    d.oFrame.aItems.clear();
    d.oFrame.aLabels.clear();
    d.aBuildLabels.clear();
    d.aEntries.clear();
    d.bInGui = false;
    d.fCursorX = 0.0f;
    d.fCursorY = 0.0f;
}

}  // namespace scene_internal
