// Minimal stand-in: see CAdVideoManager.h.
#include "ads/CAdVideoManager.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"

Ref<CAdVideoManager> CAdVideoManager::s_oAdVideoManager;
CAdVideoManager::ActionWithParam CAdVideoManager::_oCbCompleted;

ZUNA_REGISTER_COMPONENT(CAdVideoManager);
ZUNA_RESET_STATICS([] {
    CAdVideoManager::s_oAdVideoManager = nullptr;
    CAdVideoManager::_oCbCompleted = {};
});

void CAdVideoManager::start() {
    s_oAdVideoManager = Ref<CAdVideoManager>(std::static_pointer_cast<CAdVideoManager>(shared_from_this()));
    CDebug::log("CAdVideoManagerStart");
}

void CAdVideoManager::onDestroy() {
    if (s_oAdVideoManager.get() == this) s_oAdVideoManager = nullptr;
}

void CAdVideoManager::playVideo(ActionWithParam cbCompleted) {
    CDebug::log("PLAY VIDEO");
    ++_iPlayCount;
    _oCbCompleted = std::move(cbCompleted);
    // No video can be loaded here: the request ends at once, unrewarded.
    if (_oCbCompleted) _oCbCompleted(false);
}
