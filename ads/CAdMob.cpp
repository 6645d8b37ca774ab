/*
 * Turns three timers into ad loads and SDK callbacks into events for the ads manager. When an
 * armed timer passes its delay, update disarms it and calls the matching Request method, which
 * creates the ad, starts the load and attaches callbacks. The callbacks go through _raise, and
 * load results first change that slot's delay. The manager's failure handlers arm the timer again
 * from inside the event, which is what keeps retries going.
 */
#include "ads/CAdMob.h"

#include "core/settings.h"
#include "layout/ctl_utils.h"
#include "platform/Platform.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <utility>

namespace {
// Constructs every event in place by expanding the index pack. CAdsEvent can be neither copied nor
// moved, so the array could not be filled afterwards by assignment, and its constructor is
// explicit, so it has to be named.
template <std::size_t... I>
std::array<CAdsEvent, CAdMob::EVENT_COUNT> makeEvents(std::index_sequence<I...>) {
    const auto& aDefaults = CAdMob::defaultHandlerLists();
    return {CAdsEvent(aDefaults[I])...};
}

IAdsSdk* sdkFor(const char* szRequest) {
    IAdsSdk* pSdk = CPlatform::ads();
    if (!pSdk) CDebug::log(std::string("CAdMob: no ads SDK on this platform; ") + szRequest + " request dropped");
    return pSdk;
}
}  // namespace

const std::array<CAdsEvent::HandlerListPtr, CAdMob::EVENT_COUNT>& CAdMob::defaultHandlerLists() {
    // Built on the first call. The lists can be shared because they are const: subscribe swaps a
    // changed copy into one event and leaves these as they are.
    static const auto s_aLists = [] {
        std::array<CAdsEvent::HandlerListPtr, EVENT_COUNT> aLists;
        for (auto& pList : aLists) pList = CAdsEvent::makeDoNothingList();
        return aLists;
    }();
    return s_aLists;
}

CAdMob::CAdMob(std::string szBannerID, std::string szInterstitialID, std::string szRewardedID, std::int32_t iProviderID)
    : _szBannerID(std::move(szBannerID)),
      _szInterstitialID(std::move(szInterstitialID)),
      _szRewardedID(std::move(szRewardedID)),
      _iProviderID(iProviderID),
      _aEvents(makeEvents(std::make_index_sequence<EVENT_COUNT>{})) {
    // Like the other two slots, the rewarded one starts loading on its own;
    // without that no rewarded video could ever load.
    _bStartUpdateRewarded = !_szRewardedID.empty();
}

// --- Frame tick -------------------------------------------------------------------------------------

void CAdMob::update() {
    // This is scaled time, so all three timers stand still while the time scale is 0, for instance
    // while playVideo has the app paused.
    const float fDelta = CTime::deltaTime();
    if (_bStartUpdateBanner) {
        _fBannerActivationCounter += fDelta;
        // The test is strict and whole frames are added: with a delay of 0.1 s and frames of 0.04
        // s the sum goes 0.04, 0.08, 0.12, and the request leaves on the third frame.
        if (_fBannerActivationCounter > _fBannerActivationTimeThreshold) {
            // Both are reset before the request, so an arming made while RequestBanner runs is not
            // wiped out. startUpdateBanner sets only the flag, so the counter has to be zeroed
            // here for the next wait.
            _fBannerActivationCounter = 0.0f;
            _bStartUpdateBanner = false;
            RequestBanner();
        }
    }
    if (_bStartUpdateInterstitial) {
        _fInterstitialActivationCounter += fDelta;
        if (_fInterstitialActivationCounter > _fInterstitialActivationTimeThreshold) {
            _fInterstitialActivationCounter = 0.0f;
            _bStartUpdateInterstitial = false;
            RequestInterstitial();
        }
    }
    if (_bStartUpdateRewarded) {
        _fRewardedActivationCounter += fDelta;
        if (_fRewardedActivationCounter > _fRewardedActivationTimeThreshold) {
            _fRewardedActivationCounter = 0.0f;
            _bStartUpdateRewarded = false;
            RequestRewarded();
        }
    }
}

// --- Requests ---------------------------------------------------------------------------------------

CAdRequest CAdMob::_buildRequest(bool bWithSimulator) {
    CAdRequestBuilder oBuilder;
    if (bWithSimulator) oBuilder.addTestDevice(TEST_DEVICE_SIMULATOR);
    oBuilder.addTestDevice(settings::ADMOB_TEST_DEVICE_ID);
    oBuilder.addExtra(EXTRA_MAX_AD_CONTENT_RATING, settings::ADMOB_RATING);
    return oBuilder.build();
}

// For example, 0.1 becomes 0.2, while 25.6 would become 51.2 and is cut to 30.
float CAdMob::_failedDelay(float fDelay) const { return std::min(2.0f * fDelay, _fActivationMaxTimeLimit); }

// The parameter list is a temporary: the pointer that handlers receive is valid only until raise
// returns, so they must read the id during the call.
void CAdMob::_raise(EEvent eEvent) { event(eEvent).raise(CParamList{_iProviderID}); }

void CAdMob::RequestBanner() {
    _oBannerPosition = EAdPosition::Bottom;
    IAdsSdk* pSdk = sdkFor("banner");
    if (!pSdk) return;
    // The previous view is dropped, not destroyed: it is hidden by now.
    _oBannerView = pSdk->createBannerView(_szBannerID, CAdSize::smartBanner(), _oBannerPosition);
    if (!_oBannerView) {
        CDebug::log("CAdMob: the ads SDK made no banner view");
        return;
    }
    _oBannerView->loadAd(_buildRequest(true));
    // Visible only through showBanner, once the manager has a loaded banner.
    _oBannerView->hide();

    // Capturing a bare pointer would leave it dangling if the SDK kept a callback longer than the
    // provider lives. _pAlive dies with the provider, and lock then returns null.
    const CSelfHandle wSelf{_pAlive, this};
    IAdsBannerView::Events oEvents;
    oEvents.fnLoaded = [wSelf] {
        if (auto p = wSelf.lock()) {
            p->_fBannerActivationTimeThreshold = p->_fActivationMinTimeLimit;
            p->_raise(EEvent::BannerHandleOnAdLoaded);
        }
    };
    // The doubled delay is stored first, then the manager's handler arms the timer. After a first
    // failure at 0.1 s, the next request leaves once more than 0.2 s have run up.
    oEvents.fnFailedToLoad = [wSelf](const CAdError&) {
        if (auto p = wSelf.lock()) {
            p->_fBannerActivationTimeThreshold = p->_failedDelay(p->_fBannerActivationTimeThreshold);
            p->_raise(EEvent::BannerHandleOnAdFailedToLoad);
        }
    };
    oEvents.fnOpening = [wSelf] {
        if (auto p = wSelf.lock()) p->_raise(EEvent::BannerHandleOnAdOpening);
    };
    oEvents.fnClosed = [wSelf] {
        if (auto p = wSelf.lock()) p->_raise(EEvent::BannerHandleOnAdClosed);
    };
    oEvents.fnLeavingApplication = [wSelf] {
        if (auto p = wSelf.lock()) p->_raise(EEvent::BannerHandleOnAdLeavingApplication);
    };
    _oBannerView->setEvents(std::move(oEvents));
}

// Reached in two ways: from update when the timer runs out, and straight from
// CAdsManager::onInterstitialClosed, which skips the delay and leaves the timer's flag and counter
// alone.
void CAdMob::RequestInterstitial() {
    IAdsSdk* pSdk = sdkFor("interstitial");
    if (!pSdk) return;
    _oInterstitial = pSdk->createInterstitial(_szInterstitialID);
    if (!_oInterstitial) {
        CDebug::log("CAdMob: the ads SDK made no interstitial");
        return;
    }
    _oInterstitial->loadAd(_buildRequest(true));

    const CSelfHandle wSelf{_pAlive, this};
    IAdsInterstitial::Events oEvents;
    oEvents.fnLoaded = [wSelf] {
        if (auto p = wSelf.lock()) {
            p->_fInterstitialActivationTimeThreshold = p->_fActivationMinTimeLimit;
            p->_raise(EEvent::InterstitialHandleOnAdLoaded);
        }
    };
    oEvents.fnFailedToLoad = [wSelf](const CAdError&) {
        if (auto p = wSelf.lock()) {
            p->_fInterstitialActivationTimeThreshold = p->_failedDelay(p->_fInterstitialActivationTimeThreshold);
            p->_raise(EEvent::InterstitialHandleOnAdFailedToLoad);
        }
    };
    oEvents.fnOpening = [wSelf] {
        if (auto p = wSelf.lock()) p->_raise(EEvent::InterstitialHandleOnAdOpening);
    };
    // The manager's handler can call RequestInterstitial, which replaces _oInterstitial before
    // _raise returns. Code added after _raise must not count on the closed ad still being held.
    oEvents.fnClosed = [wSelf] {
        if (auto p = wSelf.lock()) p->_raise(EEvent::InterstitialHandleOnAdClosed);
    };
    oEvents.fnLeavingApplication = [wSelf] {
        if (auto p = wSelf.lock()) p->_raise(EEvent::InterstitialHandleOnAdLeavingApplication);
    };
    _oInterstitial->setEvents(std::move(oEvents));
}

void CAdMob::RequestRewarded() {
    IAdsSdk* pSdk = sdkFor("rewarded");
    if (!pSdk) return;
    // An empty unit id goes to the SDK unchanged; its failure takes the usual path.
    _oRewarded = pSdk->createRewardedAd(_szRewardedID);
    if (!_oRewarded) {
        CDebug::log("CAdMob: the ads SDK made no rewarded ad");
        return;
    }
    _oRewarded->loadAd(_buildRequest(false));

    const CSelfHandle wSelf{_pAlive, this};
    IAdsRewardedAd::Events oEvents;
    oEvents.fnLoaded = [wSelf] {
        if (auto p = wSelf.lock()) {
            p->_fRewardedActivationTimeThreshold = p->_fActivationMinTimeLimit;
            p->_raise(EEvent::RewardedHandleOnAdLoaded);
        }
    };
    oEvents.fnFailedToLoad = [wSelf](const CAdError&) {
        if (auto p = wSelf.lock()) {
            p->_fRewardedActivationTimeThreshold = p->_failedDelay(p->_fRewardedActivationTimeThreshold);
            p->_raise(EEvent::RewardedHandleOnAdFailedToLoad);
        }
    };
    oEvents.fnOpening = [wSelf] {
        if (auto p = wSelf.lock()) p->_raise(EEvent::RewardedHandleOnAdOpening);
    };
    // The delay is left alone because it follows load results only. The manager handles this event
    // as a close.
    oEvents.fnFailedToShow = [wSelf](const CAdError&) {
        if (auto p = wSelf.lock()) p->_raise(EEvent::RewardedHandleOnAdFailedToShow);
    };
    // CAdVideoManager reads its earned flag when the close arrives, so a reward counts only if
    // this event comes before fnClosed.
    oEvents.fnEarnedReward = [wSelf](const CAdReward&) {
        if (auto p = wSelf.lock()) p->_raise(EEvent::RewardedHandleOnUserEarnedReward);
    };
    oEvents.fnClosed = [wSelf] {
        if (auto p = wSelf.lock()) p->_raise(EEvent::RewardedHandleOnAdClosed);
    };
    _oRewarded->setEvents(std::move(oEvents));
}

// --- Showing ------------------------------------------------------------------------------------------

void CAdMob::showBanner() {
    // Without a view the flag stays false, so isBannerVisible does not report a banner that was
    // never created and a later call can still show one.
    if (_bBannerShown || !_oBannerView) return;
    _bBannerShown = true;
    _oBannerView->show();
}

void CAdMob::hideBanner() {
    if (!_bBannerShown || !_oBannerView) return;
    _bBannerShown = false;
    _oBannerView->hide();
}

void CAdMob::showInterstitial() {
    if (_oInterstitial) _oInterstitial->show();
}

void CAdMob::hideInterstitial() {
    if (_oInterstitial) _oInterstitial->destroy();
}

void CAdMob::showRewarded() {
    if (_oRewarded) _oRewarded->show();
}

bool CAdMob::isRewardedLoaded() const { return _oRewarded && _oRewarded->isLoaded(); }

// --- Banner height ---------------------------------------------------------------------------------------

float CAdMob::calculateBannerHeight() {
    const IDevice* pDevice = CPlatform::device();
    if (!pDevice || pDevice->screenWidth() <= 0 || pDevice->screenHeight() <= 0) {
        CDebug::log("CAdMob: no screen to measure the banner on");
        return 0.0f;
    }
    const int iOrientation = pDevice->orientation();
    const bool bLandscape = iOrientation == 3 || iOrientation == 4;
    std::int32_t iDp = 50;
    if (ctl_utils::DeviceDiagonalSizeInInches() > 6.5f)
        iDp = 90;
    else if (bLandscape)
        iDp = 32;
    const float fPixels = static_cast<float>(ctl_utils::DpToPixel(iDp));
    if (bLandscape) return fPixels / static_cast<float>(pDevice->screenWidth()) * settings::CANVAS_WIDTH;
    // Converts pixels to canvas units by proportion: 150 banner pixels on a portrait screen 2400
    // pixels high are 150 / 2400 = 0.0625 of the height, so the result is 0.0625 times
    // CANVAS_HEIGHT.
    return fPixels / static_cast<float>(pDevice->screenHeight()) * settings::CANVAS_HEIGHT;
}

int CAdMob::bannerHeightPixels() const {
    const IAdsSdk* pSdk = CPlatform::ads();
    return pSdk ? pSdk->smartBannerHeightPixels() : 0;
}
