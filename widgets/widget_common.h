// Small helpers shared by the three touch widgets (internal to widgets/).
#pragma once

#include "platform/Platform.h"
#include "platform/scene/Action.h"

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

}  // namespace widget_common
