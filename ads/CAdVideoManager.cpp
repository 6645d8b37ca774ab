#include "ads/CAdVideoManager.h"

#include "ads/CAdsManager.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"

#include "core/CMain.h"

#include <utility>

Ref<CAdVideoManager> CAdVideoManager::s_oAdVideoManager;
CAdVideoManager::ActionWithParam CAdVideoManager::_oCbCompleted;
int CAdVideoManager::s_iStoredCount = 0;

ZUNA_REGISTER_COMPONENT(CAdVideoManager);
ZUNA_RESET_STATICS([] {
    CAdVideoManager::s_oAdVideoManager = nullptr;
    CAdVideoManager::_oCbCompleted = {};
    CAdVideoManager::s_iStoredCount = 0;
});

void CAdVideoManager::start() {
    s_oAdVideoManager = Ref<CAdVideoManager>(std::static_pointer_cast<CAdVideoManager>(shared_from_this()));
    CDebug::log("CAdVideoManagerStart");
    if (CAdsManager* pAds = CAdsManager::s_oAdsManager.get())
        pAds->setRewardedCallback(_rewardHandler());
    else
        CDebug::log("CAdVideoManager: the ads manager has not started; the reward handler waits for playVideo");
}

void CAdVideoManager::onDestroy() {
    if (s_oAdVideoManager.get() == this) s_oAdVideoManager = nullptr;
}

void CAdVideoManager::playVideo(ActionWithParam cbCompleted) {
    CDebug::log("PLAY VIDEO");
    ++_iPlayCount;
    // One more reward subscription per call, as every call makes, whatever follows.
    CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    if (pAds) pAds->setRewardedCallback(_rewardHandler());
    if (_bVideoShowing) {
        // The video on screen keeps its own caller; this one is answered now.
        CDebug::log("Video Admob Busy");
        if (cbCompleted) cbCompleted(false);
        return;
    }
    _oCbCompleted = std::move(cbCompleted);
    ++s_iStoredCount;
    _stopUpdate();
    if (!pAds || !pAds->isRewardedLoaded()) {
        _noVideoAvailable();
        return;
    }
    _bAdmobRewardEarned = false;
    _bVideoShowing = true;
    pAds->showRewarded(bindAction(weakSelf(), this, &CAdVideoManager::_onAdmobVideoClosed));
}

AdsEventHandler CAdVideoManager::_rewardHandler() {
    return bindAction(weakSelf(), this, &CAdVideoManager::_onRewardEarned);
}

void CAdVideoManager::_onRewardEarned(const CParamList* /*aParam*/) {
    CDebug::log("_onRewardEarned");
    _bAdmobRewardEarned = true;
}

void CAdVideoManager::_onAdmobVideoClosed(const CParamList* /*aParam*/) {
    if (!_bVideoShowing) {
        // A close nobody waits for: the app is not paused for it, and its
        // caller has had its answer.
        CDebug::log("_onAdmobVideoClosed without a video shown; ignored");
        return;
    }
    CDebug::log(std::string("_onAdmobVideoClosed") + (_bAdmobRewardEarned ? "True" : "False"));
    _bVideoShowing = false;
    _onVideoFinished(false);
    _bAdmobRewardEarned = false;
}

void CAdVideoManager::_onVideoFinished(bool /*bVideoEnd*/) {
    _startUpdate();
    _answer(_bAdmobRewardEarned);
}

void CAdVideoManager::_noVideoAvailable() {
    CDebug::log("Video Admob Not Available");
    _startUpdate();
    // The page waits for an answer either way.
    _answer(false);
}

void CAdVideoManager::_answer(bool bResult) {
    // Taken out for the call (the callback may start another video, which
    // stores its own), then put back unless that happened.
    const int iStored = s_iStoredCount;
    ActionWithParam cb;
    cb.swap(_oCbCompleted);
    if (cb) cb(bResult);
    if (s_iStoredCount == iStored) cb.swap(_oCbCompleted);  // the slot is still empty
}

void CAdVideoManager::_stopUpdate() {
    if (CMain* pMain = CMain::s_oMain.get())
        pMain->stopUpdate();
    else
        CDebug::log("CAdVideoManager: no application controller to pause");
}

void CAdVideoManager::_startUpdate() {
    if (CMain* pMain = CMain::s_oMain.get())
        pMain->startUpdate();
    else
        CDebug::log("CAdVideoManager: no application controller to resume");
}
