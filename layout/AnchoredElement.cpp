/*
 * Builds the record, moving the by-value handle in instead of copying it.
 */
#include "layout/AnchoredElement.h"

#include <utility>

AnchoredElement::AnchoredElement(Ref<CGameObject> oElement_, EAnchor oAnchor_, Vec3 vStartPos_)
    : vStartPos(vStartPos_), oElement(std::move(oElement_)), oAnchor(oAnchor_) {}
