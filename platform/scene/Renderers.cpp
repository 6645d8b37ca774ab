/*
 * Turns the local size of a sprite, text box or hit area into an axis-aligned world rectangle. The
 * worldBounds() methods fetch the object's world transform first, while a tree walk such as the
 * hover search passes in one it has already combined, so both get the same box. Nothing is cached.
 */
#include "platform/scene/Renderers.h"

#include "platform/resources/Resources.h"
#include "platform/scene/SceneInternal.h"

#include <cmath>

namespace {
// A rectangle of w x h local units centred on the object, scaled by the world
// scale (a negative scale mirrors, it does not shrink the box below zero).
Rect centred(float fWidth, float fHeight, const scene_internal::CWorldTransform& oWorld) {
    // Rect::contains() tests from x to x + width, so a negative width would match no point.
    const float w = fWidth * std::fabs(oWorld.vScale.x);
    const float h = fHeight * std::fabs(oWorld.vScale.y);
    // Width 4 at scale -0.5 gives w = 2; at x = 10 the box spans 9 to 11.
    return {oWorld.vPosition.x - w * 0.5f, oWorld.vPosition.y - h * 0.5f, w, h};
}
}  // namespace

namespace scene_internal {
Rect spriteRect(const CSpriteRenderer& oSprite, const CWorldTransform& oWorld) {
    const auto& pSprite = oSprite.sprite();
    // An empty box that still keeps the object's position.
    if (!pSprite) return {oWorld.vPosition.x, oWorld.vPosition.y, 0.0f, 0.0f};
    return centred(pSprite->widthUnits(), pSprite->heightUnits(), oWorld);
}

Rect textRect(const CText& oText, const CWorldTransform& oWorld) {
    return centred(oText.boxSize().x, oText.boxSize().y, oWorld);
}

Rect hitAreaRect(const CHitArea& oHit, const CWorldTransform& oWorld) {
    return centred(oHit.size().x, oHit.size().y, oWorld);
}

CWorldTransform worldTransformOf(const CGameObject& oObject) { return {oObject.worldPosition(), oObject.worldScale()}; }
}  // namespace scene_internal

Rect CSpriteRenderer::worldBounds() const {
    // With no object there is no position either: an all-zero Rect.
    if (!gameObject()) return {};
    return scene_internal::spriteRect(*this, scene_internal::worldTransformOf(*gameObject()));
}

Rect CHitArea::worldBounds() const {
    if (!gameObject()) return {};
    return scene_internal::hitAreaRect(*this, scene_internal::worldTransformOf(*gameObject()));
}

Rect CText::worldBounds() const {
    if (!gameObject()) return {};
    return scene_internal::textRect(*this, scene_internal::worldTransformOf(*gameObject()));
}
