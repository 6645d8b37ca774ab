// AnchoredElement: one native element that keeps to an edge or a corner of the
// visible screen (see screen_manager). A plain record; the element is held by
// a weak handle and reads as null once destroyed. Main thread only.
#pragma once

#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

// The edge or corner an element keeps to.
enum class EAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class AnchoredElement {
public:
    AnchoredElement(Ref<CGameObject> oElement, EAnchor oAnchor, Vec3 vStartPos);

    // Local position when anchored: the design position on the uncropped canvas.
    Vec3 getStartPos() const { return vStartPos; }
    // Null once the element has been destroyed.
    CGameObject* getElement() const { return oElement.get(); }
    EAnchor getAnchor() const { return oAnchor; }

private:
    Vec3 vStartPos;
    Ref<CGameObject> oElement;
    EAnchor oAnchor;
};
