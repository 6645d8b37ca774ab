// Internal hooks between the pieces of the scene runtime (not for the shell).
//
// CScene::tick drives time, input, the draw list and the tweens through these;
// CScene::reset resets each of them. Main thread only.
#pragma once

#include "Math.h"

class CGameObject;
class CComponent;

namespace scene_internal {

// --- Time (SceneTime.cpp) ---------------------------------------------------------
void advanceTime(float fRealSeconds);
void resetTime();

// --- Input (SceneInput.cpp) -------------------------------------------------------
void endInputFrame();  // clears this frame's edges
void resetInput();

// --- Camera (Camera.cpp) ----------------------------------------------------------
void resetCamera();

// --- Drawing (DrawList.cpp) -------------------------------------------------------
void beginGuiPass();
void endGuiPass();
// Rebuilds CRenderer::lastFrame()'s sprites and texts from the live tree.
void buildDrawList();
void resetDrawing();

// --- Live counts (GameObject.cpp) --------------------------------------------------
int liveObjectCount();
int liveComponentCount();
void noteObjectsDestroyed(int iCount);
void noteComponentsDestroyed(int iCount);

// --- Lifecycle queues (Scene.cpp) ---------------------------------------------------
// A freshly attached component waits here for its start().
void queueStart(CComponent* pComponent);
// An object marked with destroy() waits here for the end of the frame.
void queueDestroy(CGameObject* pObject);

// World transform of an object without rotation: position and scale.
struct CWorldTransform {
    Vec3 vPosition{};
    Vec3 vScale{1.0f, 1.0f, 1.0f};
};
// Child's world transform from its parent's and its own local values.
inline CWorldTransform combine(const CWorldTransform& oParent, Vec3 vLocalPos, Vec3 vLocalScale) {
    CWorldTransform o;
    o.vPosition = {oParent.vPosition.x + oParent.vScale.x * vLocalPos.x,
                   oParent.vPosition.y + oParent.vScale.y * vLocalPos.y,
                   oParent.vPosition.z + oParent.vScale.z * vLocalPos.z};
    o.vScale = {oParent.vScale.x * vLocalScale.x, oParent.vScale.y * vLocalScale.y, oParent.vScale.z * vLocalScale.z};
    return o;
}

// Drawn and hit rectangles (lower-left corner and size, world units) from the
// object's world transform (Renderers.cpp).
Rect spriteRect(const class CSpriteRenderer& oSprite, const CWorldTransform& oWorld);
Rect textRect(const class CText& oText, const CWorldTransform& oWorld);
Rect hitAreaRect(const class CHitArea& oHit, const CWorldTransform& oWorld);
CWorldTransform worldTransformOf(const CGameObject& oObject);

}  // namespace scene_internal
