/*
 * Builds and edits the scene tree and drives the first steps of a component's life. Parents own
 * children and objects own components through shared_ptr, while the links back up are raw pointers
 * that must be kept in step with them. destroy() only marks and queues; the other operations test
 * the destroyed flag. Attaching, activating and reparenting can each make a component active, and
 * a per-component flag keeps onEnable() to one call.
 */
#include "platform/scene/GameObject.h"

#include "platform/Platform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneInternal.h"

#include <algorithm>

namespace {
// Objects and components created and not yet destroyed (the overlay's counts).
int s_iLiveObjects = 0;
// A component leaves this count once: through noteComponentsDestroyed(), or in its object's
// destructor if it was never marked destroyed. Objects follow the same scheme.
int s_iLiveComponents = 0;
}  // namespace

// --- Components ------------------------------------------------------------------

bool CComponent::isActive() const { return _pObject && !_bDestroyed && _pObject->activeInHierarchy(); }

void CComponent::loadProps(const CJsonValue& /*oProps*/) {}

// --- Creation and destruction -----------------------------------------------------

Ref<CGameObject> CGameObject::create(const std::string& szName, CGameObject* pParent) {
    if (pParent && pParent->isDestroyed()) {
        CDebug::log("CGameObject::create(" + szName + "): parent is destroyed; create it under a live object");
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<CGameObject> p(new CGameObject());
    p->_szName = szName;
    ++s_iLiveObjects;
    if (pParent) {
        p->_pParent = pParent;
        pParent->_aChildren.push_back(p);
    } else {
        CScene::addRoot(p);
    }
    // The handle is weak; the parent's child list or the scene's roots keep the object alive once
    // p goes out of scope.
    return Ref<CGameObject>(p);
}

void CGameObject::destroy() {
    // Keeps an object from being queued twice.
    if (_bDestroyed || _bPendingDestroy) return;
    _bPendingDestroy = true;
    scene_internal::queueDestroy(this);
}

void CGameObject::destroy(const Ref<CGameObject>& oObject) {
    // get() gives null for an empty handle and for a destroyed target, so both are ignored.
    if (auto* p = oObject.get()) p->destroy();
}

CGameObject::~CGameObject() {
    // Objects torn down without destroy() (process exit) still leave the counts right.
    if (!_bDestroyed) --s_iLiveObjects;
    for (const auto& pComponent : _aComponents) {
        if (!pComponent->_bDestroyed) --s_iLiveComponents;
        // Someone may still hold the component through a shared_ptr; its gameObject() must then
        // read null, not point at freed memory.
        pComponent->_pObject = nullptr;
    }
}

// --- Hierarchy ---------------------------------------------------------------------

void CGameObject::setParent(CGameObject* pParent) {
    if (_bDestroyed) {
        CDebug::log("CGameObject::setParent(" + _szName + "): object is destroyed");
        return;
    }
    // Setting the current parent again changes nothing, so the object also keeps its place among
    // its siblings.
    if (pParent == _pParent) return;
    if (pParent) {
        if (pParent->isDestroyed()) {
            CDebug::log("CGameObject::setParent(" + _szName + "): new parent is destroyed");
            return;
        }
        // Walks from the new parent to the root to prevent a cycle. With A > B > C, A.setParent(C)
        // visits C, B, then A and is refused; A.setParent(A) stops at the first step.
        for (const CGameObject* p = pParent; p; p = p->_pParent) {
            if (p == this) {
                CDebug::log("CGameObject::setParent(" + _szName + "): new parent is inside this object; refused");
                return;
            }
        }
    }
    // Must be read before the move, while the old ancestors still decide it.
    const bool bWasActive = activeInHierarchy();
    std::shared_ptr<CGameObject> pSelf;
    if (_pParent) {
        auto& aSiblings = _pParent->_aChildren;
        auto it = std::find_if(aSiblings.begin(), aSiblings.end(), [this](const auto& p) { return p.get() == this; });
        if (it != aSiblings.end()) {
            // Takes over ownership before the slot is erased; erasing the last owner would delete
            // this object in the middle of the call.
            pSelf = std::move(*it);
            aSiblings.erase(it);
        }
    } else {
        pSelf = CScene::detachRoot(this);
    }
    if (!pSelf) pSelf = shared_from_this();  // not found: keep it alive anyway
    _pParent = pParent;
    if (pParent)
        pParent->_aChildren.push_back(std::move(pSelf));
    else
        CScene::addRoot(std::move(pSelf));
    // Only a change from inactive to active needs work, such as leaving a switched-off parent for
    // an active one. Becoming inactive notifies nobody.
    if (!bWasActive && activeInHierarchy()) _enableFirstTime();
}

CGameObject* CGameObject::findChild(std::string_view szName) const {
    for (const auto& p : _aChildren)
        if (!p->_bDestroyed && p->_szName == szName) return p.get();
    return nullptr;
}

// For "a/b", the first round looks up "a" and moves iStart to 2; the second finds no further slash
// and returns the result for "b", null if there is none. A missing part on the way ends the loop.
CGameObject* CGameObject::findPath(std::string_view szPath) const {
    if (szPath.empty()) return nullptr;
    const CGameObject* pAt = this;
    std::size_t iStart = 0;
    while (pAt) {
        const std::size_t iSlash = szPath.find('/', iStart);
        const std::string_view szPart =
            szPath.substr(iStart, iSlash == std::string_view::npos ? std::string_view::npos : iSlash - iStart);
        if (szPart.empty()) return nullptr;  // "a//b", "/a", "a/"
        pAt = pAt->findChild(szPart);
        if (iSlash == std::string_view::npos) return const_cast<CGameObject*>(pAt);
        iStart = iSlash + 1;
    }
    return nullptr;
}

namespace {
// An object is tested before its children, and a whole branch before the next sibling.
CGameObject* findActive(const std::vector<std::shared_ptr<CGameObject>>& aObjects, std::string_view szName) {
    for (const auto& p : aObjects) {
        if (p->isDestroyed() || !p->activeSelf()) continue;  // an inactive subtree is skipped whole
        if (p->name() == szName) return p.get();
        if (auto* pFound = findActive(p->children(), szName)) return pFound;
    }
    return nullptr;
}
}  // namespace

CGameObject* CGameObject::find(std::string_view szName) { return findActive(CScene::roots(), szName); }

// --- Active flag ---------------------------------------------------------------------

bool CGameObject::activeInHierarchy() const {
    if (_bDestroyed) return false;
    // Nothing is cached: each call walks up to the root, so one inactive ancestor is enough for
    // false.
    for (const CGameObject* p = this; p; p = p->_pParent)
        if (!p->_bActive) return false;
    return true;
}

void CGameObject::setActive(bool bActive) {
    if (_bActive == bActive) return;
    const bool bWasActive = activeInHierarchy();
    _bActive = bActive;
    // Under an inactive ancestor only the flag changes; the components are enabled later, when
    // that ancestor is switched on and _enableFirstTime() reaches them.
    if (!bWasActive && activeInHierarchy()) _enableFirstTime();
}

// --- Transform -------------------------------------------------------------------------

Vec3 CGameObject::worldPosition() const {
    Vec3 v = _vLocalPosition;
    for (const CGameObject* p = _pParent; p; p = p->_pParent) {
        // Applies one ancestor at a time, from the inside out: local x 2 under a parent at x 10
        // with scale 3 gives 10 + 3 * 2 = 16.
        v = {p->_vLocalPosition.x + p->_vLocalScale.x * v.x, p->_vLocalPosition.y + p->_vLocalScale.y * v.y,
             p->_vLocalPosition.z + p->_vLocalScale.z * v.z};
    }
    return v;
}

Vec3 CGameObject::worldScale() const {
    Vec3 v = _vLocalScale;
    for (const CGameObject* p = _pParent; p; p = p->_pParent)
        v = {v.x * p->_vLocalScale.x, v.y * p->_vLocalScale.y, v.z * p->_vLocalScale.z};
    return v;
}

// Inverts worldPosition() for each axis: world x 16 under a parent at x 10 with scale 3 gives
// local (16 - 10) / 3 = 2.
void CGameObject::setWorldPosition(Vec3 v) {
    if (!_pParent) {
        _vLocalPosition = v;
        return;
    }
    const Vec3 vOrigin = _pParent->worldPosition();
    const Vec3 vScale = _pParent->worldScale();
    // A zero parent scale maps every local value to one point: keep that axis as it is.
    auto solve = [](float fWorld, float fOrigin, float fScale, float fKeep) {
        return fScale == 0.0f ? fKeep : (fWorld - fOrigin) / fScale;
    };
    _vLocalPosition = {solve(v.x, vOrigin.x, vScale.x, _vLocalPosition.x),
                       solve(v.y, vOrigin.y, vScale.y, _vLocalPosition.y),
                       solve(v.z, vOrigin.z, vScale.z, _vLocalPosition.z)};
}

// --- Components ---------------------------------------------------------------------------

void CGameObject::attachComponent(std::shared_ptr<CComponent> pComponent, const CJsonValue* pProps) {
    if (!pComponent) {
        CDebug::log("CGameObject::attachComponent(" + _szName + "): null component");
        return;
    }
    if (pComponent->_pObject || pComponent->_bDestroyed) {
        CDebug::log("CGameObject::attachComponent(" + _szName + "): component already belongs to an object");
        return;
    }
    if (_bDestroyed) {
        CDebug::log("CGameObject::attachComponent(" + _szName + "): object is destroyed");
        return;
    }
    CComponent* pRaw = pComponent.get();
    // Set before loadProps() and awake(), so both can already use gameObject().
    pRaw->_pObject = this;
    _aComponents.push_back(std::move(pComponent));
    ++s_iLiveComponents;
    if (pProps) pRaw->loadProps(*pProps);
    pRaw->_bAwoken = true;
    pRaw->awake();
    // Queued even when the object is inactive.
    scene_internal::queueStart(pRaw);
    // Checked again because awake() runs foreign code: it may have destroyed the component,
    // switched the object off, or toggled it so that _enableFirstTime() has already enabled this
    // component.
    if (!pRaw->_bDestroyed && !pRaw->_bEnabledOnce && pRaw->_pObject == this && activeInHierarchy()) {
        // Set before the call, so that a handler that toggles the object doesn't cause a second
        // onEnable().
        pRaw->_bEnabledOnce = true;
        pRaw->onEnable();
    }
}

// --- First enabling ------------------------------------------------------------------------

// Indexes, not iterators: a handler may add components or children.
void CGameObject::_enableFirstTime() {
    // A handler could release the object's last other owner; this keeps it alive until the loops
    // end.
    auto pKeep = shared_from_this();
    for (std::size_t i = 0; i < _aComponents.size(); ++i) {
        if (!activeInHierarchy()) return;  // a handler switched it off again
        // A copy, not a reference: a handler that adds a component can reallocate the vector.
        auto pComponent = _aComponents[i];
        if (pComponent->_bEnabledOnce || pComponent->_bDestroyed) continue;
        pComponent->_bEnabledOnce = true;
        pComponent->onEnable();
    }
    for (std::size_t i = 0; i < _aChildren.size(); ++i) {
        auto pChild = _aChildren[i];
        // If one child's handler switches this object off, the remaining children are still
        // visited, but their own activeInHierarchy() check stops them before any onEnable().
        if (pChild->_bActive && !pChild->_bDestroyed) pChild->_enableFirstTime();
    }
}

namespace scene_internal {
int liveObjectCount() { return s_iLiveObjects; }
int liveComponentCount() { return s_iLiveComponents; }
// iCount must cover just the components newly marked destroyed; the destructor skips those, so a
// wrong number stays in the count.
void noteComponentsDestroyed(int iCount) { s_iLiveComponents -= iCount; }
void noteObjectsDestroyed(int iCount) { s_iLiveObjects -= iCount; }
}  // namespace scene_internal
