// Minimal stand-in: see CAdsManager.h.
#include "ads/CAdsManager.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"

#include <algorithm>

Ref<CAdsManager> CAdsManager::s_oAdsManager;

ZUNA_REGISTER_COMPONENT(CAdsManager);
ZUNA_RESET_STATICS([] { CAdsManager::s_oAdsManager = nullptr; });

void CAdsManager::start() {
    s_oAdsManager = Ref<CAdsManager>(std::static_pointer_cast<CAdsManager>(shared_from_this()));
}

void CAdsManager::onDestroy() {
    if (s_oAdsManager.get() == this) s_oAdsManager = nullptr;
}

void CAdsManager::showBanner() { _aCalls.emplace_back("showBanner"); }

void CAdsManager::showInterstitial(ActionWithParam cbCompleted) {
    _aCalls.emplace_back("showInterstitial");
    if (cbCompleted) cbCompleted(nullptr);
}

void CAdsManager::showRewarded(ActionWithParam cbCompleted) {
    _aCalls.emplace_back("showRewarded");
    if (cbCompleted) cbCompleted(nullptr);
}

void CAdsManager::restartBanner() { _aCalls.emplace_back("restartBanner"); }
void CAdsManager::restartInterstitial() { _aCalls.emplace_back("restartInterstitial"); }
void CAdsManager::disableBanner() { _aCalls.emplace_back("disableBanner"); }
void CAdsManager::disableInterstitial() { _aCalls.emplace_back("disableInterstitial"); }

int CAdsManager::callCount(const std::string& szName) const {
    return static_cast<int>(std::count(_aCalls.begin(), _aCalls.end(), szName));
}
