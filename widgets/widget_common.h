// Small helpers shared by the three touch widgets (internal to widgets/).
#pragma once

#include "platform/Platform.h"
#include "platform/scene/Action.h"

#include <optional>
#include <string>

#if __has_include("core/CSoundManager.h")
#include "core/CSoundManager.h"
#define ZUNA_WIDGETS_HAVE_SOUND_MANAGER 1
#endif

namespace widget_common {

inline constexpr const char* PRESS_SOUND = "press_button";

// The press sound, through the shell's sound manager when there is one.
inline void playPressSound() {
#ifdef ZUNA_WIDGETS_HAVE_SOUND_MANAGER
    CSoundManager::playSound(PRESS_SOUND);
#endif
}

// Event codes index six slots; anything else would write past them.
inline bool isValidEvent(const char* szWidget, int iEvent, int iSlots) {
    if (iEvent >= 0 && iEvent < iSlots) return true;
    CDebug::log(std::string(szWidget) + ".addEventListener: event code " + std::to_string(iEvent) +
                " is outside 0.." + std::to_string(iSlots - 1) + "; callback not registered");
    return false;
}

// The parameter list a callback receives: absent until one was registered.
inline const CParamList* paramOf(const std::optional<CParamList>& aParam) {
    return aParam ? &*aParam : nullptr;
}

}  // namespace widget_common
