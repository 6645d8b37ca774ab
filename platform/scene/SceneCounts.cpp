// CScene::loadedCounts lives apart from the frame loop: it is the only part of
// the runtime that reads the resource store's caches.
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneInternal.h"

namespace {
// Sprite renderers and text elements anywhere in the tree, active or not.
int countMeshes(const std::vector<std::shared_ptr<CGameObject>>& aObjects) {
    int iCount = 0;
    for (const auto& pObject : aObjects) {
        for (const auto& pComponent : pObject->components()) {
            if (pComponent->isDestroyed()) continue;
            if (dynamic_cast<const CSpriteRenderer*>(pComponent.get()) || dynamic_cast<const CText*>(pComponent.get()))
                ++iCount;
        }
        iCount += countMeshes(pObject->children());
    }
    return iCount;
}
}  // namespace

CLoadedCounts CScene::loadedCounts() {
    CLoadedCounts o;
    o.iTextures = CResources::loadedTextureCount();
    o.iAudioClips = CResources::loadedAudioClipCount();
    o.iMeshes = countMeshes(roots());
    o.iMaterials = CResources::loadedMaterialCount();
    o.iObjects = scene_internal::liveObjectCount();
    o.iComponents = scene_internal::liveComponentCount();
    o.iAll = o.iTextures + o.iAudioClips + o.iMeshes + o.iMaterials + o.iObjects + o.iComponents;
    return o;
}
