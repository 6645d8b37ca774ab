// Small helpers shared by the three touch widgets (internal to widgets/).
#pragma once

#include "platform/Platform.h"
#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"

#include <memory>
#include <optional>
#include <string>

#include "core/CSoundManager.h"

namespace widget_common {

inline constexpr const char* PRESS_SOUND = "press_button";

// The press sound, through the shell's sound manager (nothing plays before
// the manager has loaded its sounds).
inline void playPressSound() {
    if (CSoundManager::s_aSounds.count(PRESS_SOUND) == 0) return;  // no manager yet: silent, no log line
    CSoundManager::playSound(PRESS_SOUND);
}

// Event codes index six slots; anything else would write past them.
inline bool isValidEvent(const char* szWidget, int iEvent, int iSlots) {
    if (iEvent >= 0 && iEvent < iSlots) return true;
    CDebug::log(std::string(szWidget) + ".addEventListener: event code " + std::to_string(iEvent) + " is outside 0.." +
                std::to_string(iSlots - 1) + "; callback not registered");
    return false;
}

// The parameter list a callback receives: absent until one was registered.
inline const CParamList* paramOf(const std::optional<CParamList>& aParam) { return aParam ? &*aParam : nullptr; }

// The component of type T on the widget's own object, or null.
template <class T>
T* ownComponent(const CComponent& oWidget) {
    CGameObject* pObject = oWidget.gameObject();
    return pObject ? pObject->getComponent<T>() : nullptr;
}

// The same, remembered in oCache (see CGameObject::getComponent).
template <class T>
T* ownComponent(const CComponent& oWidget, Ref<T>& oCache) {
    CGameObject* pObject = oWidget.gameObject();
    return pObject ? pObject->getComponent(oCache) : nullptr;
}

// Shows pSprite on the widget's renderer; without a sprite the object keeps its own image.
inline void showImage(const CComponent& oWidget, const std::shared_ptr<const CSprite>& pSprite) {
    if (!pSprite) return;
    if (auto* pRenderer = ownComponent<CSpriteRenderer>(oWidget)) pRenderer->setSprite(pSprite);
}

}  // namespace widget_common
