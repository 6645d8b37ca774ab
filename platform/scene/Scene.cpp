#include "platform/scene/Scene.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/SceneInternal.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <limits>

namespace {

struct CSceneState {
    std::vector<std::shared_ptr<CGameObject>> aRoots;  // creation order
    // Components waiting for start(); swapped with the scratch list per tick.
    std::vector<std::weak_ptr<CComponent>> aStartQueue;
    std::vector<std::weak_ptr<CComponent>> aStartScratch;
    std::vector<std::weak_ptr<CGameObject>> aDestroyQueue;
    std::vector<std::weak_ptr<CGameObject>> aDestroyScratch;
    // Components called this step; kept between ticks for their capacity.
    std::vector<std::shared_ptr<CComponent>> aCallList;
    // The hit area that got the hover tick in the previous tick.
    std::weak_ptr<CComponent> wHovered;
    bool bInTick = false;
    bool bResetting = false;
};

// Never freed: objects still alive at process exit must find the state intact
// while their components' destructors run.
CSceneState& state() {
    static CSceneState* s_pState = new CSceneState();
    return *s_pState;
}

// Every active component of the active part of the tree, in tree order.
void collectActive(const std::vector<std::shared_ptr<CGameObject>>& aObjects,
                   std::vector<std::shared_ptr<CComponent>>& aOut) {
    for (const auto& pObject : aObjects) {
        if (!pObject->activeSelf() || pObject->isDestroyed()) continue;
        for (const auto& pComponent : pObject->components())
            if (!pComponent->isDestroyed()) aOut.push_back(pComponent);
        collectActive(pObject->children(), aOut);
    }
}

void collectSubtree(const std::shared_ptr<CGameObject>& pObject, std::vector<std::shared_ptr<CGameObject>>& aOut) {
    aOut.push_back(pObject);
    for (const auto& pChild : pObject->children()) collectSubtree(pChild, aOut);
}

// Frontmost enabled hit area under the world point: smaller z first; at equal
// z the later one in tree order (drawn later, so in front).
struct CHitSearch {
    Vec2 vPoint;
    CHitArea* pBest = nullptr;
    float fBestZ = std::numeric_limits<float>::infinity();

    void visit(const std::vector<std::shared_ptr<CGameObject>>& aObjects,
               const scene_internal::CWorldTransform& oParent) {
        for (const auto& pObject : aObjects) {
            if (!pObject->activeSelf() || pObject->isDestroyed()) continue;
            const auto oWorld = scene_internal::combine(oParent, pObject->localPosition(), pObject->localScale());
            for (const auto& pComponent : pObject->components()) {
                auto* pHit = dynamic_cast<CHitArea*>(pComponent.get());
                if (!pHit || !pHit->enabled() || pHit->isDestroyed()) continue;
                const Rect r = scene_internal::hitAreaRect(*pHit, oWorld);
                if (!r.contains(vPoint.x, vPoint.y)) continue;
                if (oWorld.vPosition.z <= fBestZ) {
                    fBestZ = oWorld.vPosition.z;
                    pBest = pHit;
                }
            }
            visit(pObject->children(), oWorld);
        }
    }
};

}  // namespace

// --- Frame loop ---------------------------------------------------------------------

void CScene::tick(float fDeltaSeconds) {
    auto& s = state();
    if (s.bInTick) {
        CDebug::log("CScene::tick: called from inside a tick; ignored");
        return;
    }
    s.bInTick = true;

    CMainThread::runPending();                   // 1
    scene_internal::advanceTime(fDeltaSeconds);  // 2
    _runStarts();                                // 3
    _runUpdates();                               // 4
    _runHover();                                 // 5
    CTween::advance(CTime::deltaTime());         // 6
    _runGui();                                   // 7
    _destroyPending();                           // 8
    scene_internal::endInputFrame();
    scene_internal::buildDrawList();

    s.bInTick = false;
}

void CScene::_runStarts() {
    auto& s = state();
    // Components attached while this runs wait for the next tick.
    s.aStartScratch.swap(s.aStartQueue);
    for (auto& wComponent : s.aStartScratch) {
        auto p = wComponent.lock();
        if (!p || p->_bDestroyed || !p->_pObject || p->_bStarted) continue;
        if (!p->_pObject->activeInHierarchy()) {
            s.aStartQueue.push_back(p);  // starts once its object is on
            continue;
        }
        if (!p->_bEnabledOnce) {
            p->_bEnabledOnce = true;
            p->onEnable();
        }
        if (p->_bDestroyed || !p->isActive()) {
            s.aStartQueue.push_back(p);
            continue;
        }
        p->_bStarted = true;
        p->start();
    }
    s.aStartScratch.clear();
}

void CScene::_runUpdates() {
    auto& s = state();
    s.aCallList.clear();
    collectActive(s.aRoots, s.aCallList);
    for (std::size_t i = 0; i < s.aCallList.size(); ++i) {
        // Held by copy: a handler may reset the scene, which empties the list.
        const std::shared_ptr<CComponent> p = s.aCallList[i];
        // An earlier update may have switched this one off.
        if (p->_bStarted && !p->_bDestroyed && p->isActive()) p->update();
    }
    s.aCallList.clear();
}

void CScene::_runHover() {
    auto& s = state();
    CHitArea* pNow = nullptr;
    if (CInput::pointerPresent()) {
        CHitSearch oSearch;
        oSearch.vPoint = CCamera::screenToWorld(CInput::pointerPosition());
        oSearch.visit(s.aRoots, scene_internal::CWorldTransform{});
        pNow = oSearch.pBest;
    }
    auto pBefore = s.wHovered.lock();
    s.wHovered.reset();
    if (pNow) s.wHovered = pNow->weak_from_this();

    // A hit area that is off, or whose object is off or gone, hears nothing.
    if (pBefore && pBefore.get() != pNow && !pBefore->_bDestroyed && pBefore->isActive() &&
        static_cast<CHitArea*>(pBefore.get())->enabled()) {
        _sendPointer(pBefore->_pObject, false);
    }
    if (pNow) _sendPointer(pNow->_pObject, true);
}

void CScene::_sendPointer(CGameObject* pObject, bool bOver) {
    if (!pObject) return;
    auto pKeep = pObject->shared_from_this();
    const auto& aComponents = pObject->components();
    for (std::size_t i = 0; i < aComponents.size(); ++i) {
        auto p = aComponents[i];
        if (p->_bDestroyed || !p->isActive()) continue;
        if (bOver)
            p->onMouseOver();
        else
            p->onMouseExit();
    }
}

void CScene::_runGui() {
    auto& s = state();
    scene_internal::beginGuiPass();
    s.aCallList.clear();
    collectActive(s.aRoots, s.aCallList);
    for (std::size_t i = 0; i < s.aCallList.size(); ++i) {
        const std::shared_ptr<CComponent> p = s.aCallList[i];
        if (p->_bStarted && !p->_bDestroyed && p->isActive()) p->onGUI();
    }
    s.aCallList.clear();
    scene_internal::endGuiPass();
}

// --- Destruction at the end of the frame ----------------------------------------------

void CScene::_destroyPending() {
    auto& s = state();
    // onDestroy handlers may mark more objects; they go in the same frame.
    while (!s.aDestroyQueue.empty()) {
        s.aDestroyScratch.swap(s.aDestroyQueue);
        for (auto& wObject : s.aDestroyScratch) {
            auto p = wObject.lock();
            if (p && !p->_bDestroyed) _destroyNow(p);
        }
        s.aDestroyScratch.clear();
    }
}

void CScene::_destroyNow(const std::shared_ptr<CGameObject>& pRoot) {
    std::vector<std::shared_ptr<CGameObject>> aNodes;
    collectSubtree(pRoot, aNodes);

    // The whole subtree still reads as present inside the handlers.
    for (const auto& pNode : aNodes) {
        for (std::size_t i = 0; i < pNode->_aComponents.size(); ++i) {
            auto pComponent = pNode->_aComponents[i];
            if (!pComponent->_bDestroyed) pComponent->onDestroy();
        }
    }

    int iObjects = 0;
    int iComponents = 0;
    for (const auto& pNode : aNodes) {
        if (pNode->_bDestroyed) continue;
        pNode->_bDestroyed = true;
        pNode->_bPendingDestroy = false;
        ++iObjects;
        for (const auto& pComponent : pNode->_aComponents) {
            if (pComponent->_bDestroyed) continue;
            pComponent->_bDestroyed = true;
            ++iComponents;
        }
    }
    scene_internal::noteObjectsDestroyed(iObjects);
    scene_internal::noteComponentsDestroyed(iComponents);

    // Unhook the subtree; it is freed when aNodes goes, unless a caller still
    // holds a locked handle, which then sees a destroyed, detached object.
    if (CGameObject* pParent = pRoot->_pParent) {
        auto& aSiblings = pParent->_aChildren;
        aSiblings.erase(std::remove(aSiblings.begin(), aSiblings.end(), pRoot), aSiblings.end());
    } else {
        detachRoot(pRoot.get());
    }
    for (const auto& pNode : aNodes) {
        for (const auto& pComponent : pNode->_aComponents) pComponent->_pObject = nullptr;
        pNode->_aComponents.clear();
        for (const auto& pChild : pNode->_aChildren) pChild->_pParent = nullptr;
        pNode->_aChildren.clear();
        pNode->_pParent = nullptr;
    }
}

void CScene::reset() {
    auto& s = state();
    if (s.bResetting) return;
    s.bResetting = true;
    CMainThread::clear();
    CTween::reset();
    // Handlers run by the destruction may create objects again: a few rounds,
    // then whatever is left is dropped unannounced.
    for (int iRound = 0; iRound < 8 && !s.aRoots.empty(); ++iRound) {
        auto aRoots = s.aRoots;
        for (const auto& p : aRoots)
            if (!p->_bDestroyed) _destroyNow(p);
        _destroyPending();
    }
    s.aRoots.clear();
    s.aDestroyQueue.clear();
    s.aStartQueue.clear();
    s.aCallList.clear();
    s.wHovered.reset();
    CMainThread::clear();
    CTween::reset();
    scene_internal::resetTime();
    scene_internal::resetInput();
    scene_internal::resetCamera();
    scene_internal::resetDrawing();
    s.bResetting = false;
}

ZUNA_RESET_STATICS([] { CScene::reset(); });

// --- Tree --------------------------------------------------------------------------------

const std::vector<std::shared_ptr<CGameObject>>& CScene::roots() { return state().aRoots; }

std::vector<CGameObject*> CScene::activeRoots() {
    std::vector<CGameObject*> a;
    for (const auto& p : state().aRoots)
        if (p->activeSelf() && !p->isDestroyed()) a.push_back(p.get());
    return a;
}

void CScene::addRoot(std::shared_ptr<CGameObject> pObject) { state().aRoots.push_back(std::move(pObject)); }

std::shared_ptr<CGameObject> CScene::detachRoot(CGameObject* pObject) {
    auto& aRoots = state().aRoots;
    auto it = std::find_if(aRoots.begin(), aRoots.end(), [pObject](const auto& p) { return p.get() == pObject; });
    if (it == aRoots.end()) return nullptr;
    auto p = std::move(*it);
    aRoots.erase(it);
    return p;
}

void CScene::notifyFocus(bool bFocus) {
    std::vector<std::shared_ptr<CComponent>> aList;
    collectActive(state().aRoots, aList);
    for (const auto& p : aList)
        if (!p->_bDestroyed && p->isActive()) p->onApplicationFocus(bFocus);
}

// --- Lifecycle queues ---------------------------------------------------------------------

namespace scene_internal {
void queueStart(CComponent* pComponent) { state().aStartQueue.push_back(pComponent->weak_from_this()); }
void queueDestroy(CGameObject* pObject) { state().aDestroyQueue.push_back(pObject->weak_from_this()); }
}  // namespace scene_internal
