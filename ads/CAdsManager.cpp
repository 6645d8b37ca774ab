/*
 * Chooses which provider serves each ad slot and connects ad events to the app. start creates the
 * AdMob provider and initNewAds subscribes the handlers; update then drives the providers' timers,
 * and their events come back to those handlers. The banner, interstitial and rewarded slots each
 * have their own current provider index: a failed load arms a retry and, with several providers,
 * moves the slot to the next one. A show call stores its completion callback, which the later
 * close runs after asking for the next ad; when nothing can be shown, the callback runs at once.
 */
#include "ads/CAdsManager.h"

#include "ads/CAdMob.h"
#include "layout/screen_manager.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>

Ref<CAdsManager> CAdsManager::s_oAdsManager;

ZUNA_REGISTER_COMPONENT(CAdsManager);
ZUNA_RESET_STATICS([] { CAdsManager::s_oAdsManager = nullptr; });

// --- Lifecycle -------------------------------------------------------------------------------------

void CAdsManager::start() {
    s_oAdsManager = Ref<CAdsManager>(std::static_pointer_cast<CAdsManager>(shared_from_this()));
    _iCurBannerProviderID = _iCurInterstitialProviderID = _iCurRewardedProviderID = 0;
    _bInterstitialLoaded = _bRewardedLoaded = false;
    _bBannerActive = _bInterstitialActive = true;
    // The id passed here must be the provider's index in _aAdsProvider: it comes back with each
    // event, and the handlers use it as an index and compare it with the slot's current one.
    initNewAds(std::make_shared<CAdMob>(settings::ADMOB_BANNER_ID, settings::ADMOB_INTERSTITIAL_ID,
                                        settings::ADMOB_REWARDED_ID, static_cast<std::int32_t>(AdsType::ADMOB)));
}

void CAdsManager::update() {
    // A handler that runs from a provider's update must not call initNewAds, because appending to
    // _aAdsProvider can invalidate this loop.
    for (const auto& pProvider : _aAdsProvider) pProvider->update();
}

void CAdsManager::onDestroy() {
    if (s_oAdsManager.get() == this) s_oAdsManager = nullptr;
}

void CAdsManager::initNewAds(std::shared_ptr<IAdsProvider> oAds) {
    if (!oAds) {
        CDebug::log("CAdsManager: initNewAds without a provider; ignored");
        return;
    }
    _aAdsProvider.push_back(std::move(oAds));
    IAdsProvider& oLast = *_aAdsProvider.back();
    // Providers are held by shared pointer and may outlive the manager; a handler bound through
    // the weak handle does nothing once the manager is gone.
    const auto wSelf = weakSelf();
    oLast.BannerHandleOnAdLoaded().subscribe(bindAction(wSelf, this, &CAdsManager::onBannerLoaded));
    oLast.BannerHandleOnAdFailedToLoad().subscribe(bindAction(wSelf, this, &CAdsManager::onBannerFailedToLoad));
    oLast.InterstitialHandleOnAdLoaded().subscribe(bindAction(wSelf, this, &CAdsManager::onInterstitialLoaded));
    oLast.InterstitialHandleOnAdFailedToLoad().subscribe(
        bindAction(wSelf, this, &CAdsManager::onInterstitialFailedToLoad));
    oLast.InterstitialHandleOnAdClosed().subscribe(bindAction(wSelf, this, &CAdsManager::onInterstitialClosed));
    oLast.RewardedHandleOnAdLoaded().subscribe(bindAction(wSelf, this, &CAdsManager::onRewardedLoaded));
    oLast.RewardedHandleOnAdFailedToLoad().subscribe(bindAction(wSelf, this, &CAdsManager::onRewardedFailedToLoad));
    oLast.RewardedHandleOnAdClosed().subscribe(bindAction(wSelf, this, &CAdsManager::onRewardedClosed));
    oLast.RewardedHandleOnAdFailedToShow().subscribe(bindAction(wSelf, this, &CAdsManager::onRewardedFailedToShow));
}

// --- Helpers --------------------------------------------------------------------------------------------

IAdsProvider* CAdsManager::provider(int iIndex) const {
    if (iIndex < 0 || iIndex >= providerCount()) return nullptr;
    return _aAdsProvider[static_cast<std::size_t>(iIndex)].get();
}

IAdsProvider* CAdsManager::_at(std::int32_t iIndex, const char* szWhat) const {
    IAdsProvider* pProvider = provider(iIndex);
    if (!pProvider)
        CDebug::log(std::string("CAdsManager: no provider ") + std::to_string(iIndex) + " for " + szWhat +
                    " (has the manager started?)");
    return pProvider;
}

std::int32_t CAdsManager::_providerIdOf(const CParamList* aParam, const char* szHandler) {
    if (aParam && !aParam->empty())
        if (const int* pId = std::get_if<int>(&aParam->front())) return *pId;
    CDebug::log(std::string("CAdsManager: ") + szHandler + " without a provider id; ignored");
    // -1 is never a valid index: _at turns it into null, and it cannot equal a slot's current
    // index, which counts from 0.
    return -1;
}

void CAdsManager::_journal(const char* szName) {
    _aCalls.emplace_back(szName);
    // The journal keeps only the latest CALL_JOURNAL_SIZE names, while the counts below go on
    // growing, so callCount also covers calls already dropped here.
    if (_aCalls.size() > CALL_JOURNAL_SIZE) _aCalls.pop_front();
    auto it = _aCallCounts.find(std::string_view(szName));
    if (it == _aCallCounts.end()) it = _aCallCounts.emplace(szName, 0).first;
    ++it->second;
}

int CAdsManager::callCount(const std::string& szName) const {
    const auto it = _aCallCounts.find(szName);
    return it == _aCallCounts.end() ? 0 : it->second;
}

std::int32_t CAdsManager::_next(std::int32_t iIndex) const {
    const std::int32_t iNext = iIndex + 1;
    // Wraps round: with three providers the order is 0, 1, 2, 0.
    return iNext == providerCount() ? 0 : iNext;
}

// --- Rotation --------------------------------------------------------------------------------------------

void CAdsManager::_setNewBannerProvider() {
    // With a single provider there is nothing to move to. The failure handler has already armed
    // its timer, so the same provider tries again.
    if (providerCount() == 1) return;
    // Hidden while the index still names the old provider. hideBanner also clears its shown flag,
    // without which its next showBanner would return early.
    if (IAdsProvider* pOld = _at(_iCurBannerProviderID, "the banner")) pOld->hideBanner();
    _iCurBannerProviderID = _next(_iCurBannerProviderID);
    if (IAdsProvider* pNew = _at(_iCurBannerProviderID, "the banner")) pNew->startUpdateBanner();
}

void CAdsManager::_setNewInterstitialProvider() {
    if (providerCount() == 1) return;
    _iCurInterstitialProviderID = _next(_iCurInterstitialProviderID);
    if (IAdsProvider* pNew = _at(_iCurInterstitialProviderID, "the interstitial")) pNew->startUpdateInterstitial();
}

void CAdsManager::_setNewRewardedProvider() {
    if (providerCount() == 1) return;
    _iCurRewardedProviderID = _next(_iCurRewardedProviderID);
    if (IAdsProvider* pNew = _at(_iCurRewardedProviderID, "the rewarded video")) pNew->startUpdateRewarded();
}

// --- Banner events ----------------------------------------------------------------------------------------

void CAdsManager::onBannerLoaded(const CParamList* aParam) {
    if (!_bBannerActive) return;
    const std::int32_t p = _providerIdOf(aParam, "onBannerLoaded");
    IAdsProvider* pProvider = _at(p, "a banner load");
    if (!pProvider) return;
    if (p == _iCurBannerProviderID)
        showBanner();
    else
        pProvider->hideBanner();  // only the current provider's banner is ever visible
}

void CAdsManager::onBannerFailedToLoad(const CParamList* aParam) {
    // Once banners are disabled a failure arms nothing, which ends the retries.
    if (!_bBannerActive) return;
    const std::int32_t p = _providerIdOf(aParam, "onBannerFailedToLoad");
    IAdsProvider* pProvider = _at(p, "a banner failure");
    if (!pProvider) return;
    // The failed provider is armed even when the slot moves on. With providers 0 and 1 and 0
    // current, a failure arms 0, then makes 1 current and arms it too; if 0 loads later,
    // onBannerLoaded keeps its banner hidden.
    pProvider->startUpdateBanner();
    if (p == _iCurBannerProviderID) _setNewBannerProvider();
}

// --- Interstitial events ------------------------------------------------------------------------------------

void CAdsManager::onInterstitialLoaded(const CParamList* aParam) {
    if (!_bInterstitialActive) return;
    const std::int32_t p = _providerIdOf(aParam, "onInterstitialLoaded");
    if (p == _iCurInterstitialProviderID) _bInterstitialLoaded = true;
}

void CAdsManager::onInterstitialFailedToLoad(const CParamList* aParam) {
    if (!_bInterstitialActive) return;
    const std::int32_t p = _providerIdOf(aParam, "onInterstitialFailedToLoad");
    IAdsProvider* pProvider = _at(p, "an interstitial failure");
    if (!pProvider) return;
    pProvider->startUpdateInterstitial();
    if (p == _iCurInterstitialProviderID) _setNewInterstitialProvider();
}

void CAdsManager::onInterstitialClosed(const CParamList* /*aParam*/) {
    // The next ad is requested directly, without the timer's delay, and before the callback, so
    // the request has been made by the time the caller resumes.
    if (IAdsProvider* pCurrent = _at(_iCurInterstitialProviderID, "the next interstitial"))
        pCurrent->RequestInterstitial();
    // The callback stays stored until a later shown interstitial replaces it.
    const ActionWithParam cb = _oCbInterstitialClosed;
    // cb is a local copy because the callback may call showInterstitial, which can overwrite the
    // stored one while cb is still running.
    if (cb) {
        const CParamList aEmpty;
        cb(&aEmpty);
    }
}

// --- Rewarded events -----------------------------------------------------------------------------------------

void CAdsManager::onRewardedLoaded(const CParamList* aParam) {
    const std::int32_t p = _providerIdOf(aParam, "onRewardedLoaded");
    if (p == _iCurRewardedProviderID) _bRewardedLoaded = true;
}

void CAdsManager::onRewardedFailedToLoad(const CParamList* aParam) {
    const std::int32_t p = _providerIdOf(aParam, "onRewardedFailedToLoad");
    IAdsProvider* pProvider = _at(p, "a rewarded failure");
    if (!pProvider) return;
    pProvider->startUpdateRewarded();
    if (p == _iCurRewardedProviderID) _setNewRewardedProvider();
}

void CAdsManager::onRewardedClosed(const CParamList* /*aParam*/) {
    if (IAdsProvider* pCurrent = _at(_iCurRewardedProviderID, "the next rewarded video")) pCurrent->RequestRewarded();
    // Copied for the same reason as in onInterstitialClosed: the callback may start another video.
    const ActionWithParam cb = _oCbRewardedClosed;
    if (cb) {
        const CParamList aEmpty;
        cb(&aEmpty);
    }
}

void CAdsManager::onRewardedFailedToShow(const CParamList* /*aParam*/) {
    // The video is spent all the same: load the next one now, and end the show
    // as a close so that whoever waits for it is answered and resumes.
    CDebug::log("CAdsManager: the rewarded video could not be shown");
    // Null is accepted here because onRewardedClosed does not read its parameter.
    onRewardedClosed(nullptr);
}

// --- Operations --------------------------------------------------------------------------------------------------

void CAdsManager::showBanner() {
    // Recorded before the active test, so refused calls count too, as do the calls made by
    // onBannerLoaded.
    _journal("showBanner");
    if (!_bBannerActive) return;
    IAdsProvider* pCurrent = _at(_iCurBannerProviderID, "showBanner");
    if (!pCurrent) return;
    pCurrent->showBanner();
    // Runs after the banner has changed, so a layout that asks isBannerVisible sees the new state.
    screen_manager::sizeHandler();
}

bool CAdsManager::isBannerVisible() const {
    const IAdsProvider* pCurrent = provider(_iCurBannerProviderID);
    return pCurrent && pCurrent->isBannerVisible();
}

float CAdsManager::getBannerHeight() const {
    IAdsProvider* pCurrent = _at(_iCurBannerProviderID, "getBannerHeight");
    return pCurrent ? pCurrent->calculateBannerHeight() : 0.0f;
}

int CAdsManager::getBannerHeightPixels() const {
    const IAdsProvider* pCurrent = provider(_iCurBannerProviderID);
    return pCurrent ? pCurrent->bannerHeightPixels() : 0;
}

void CAdsManager::showInterstitial(ActionWithParam cbCompleted) {
    _journal("showInterstitial");
    if (_bInterstitialLoaded && _bInterstitialActive) {
        if (IAdsProvider* pCurrent = _at(_iCurInterstitialProviderID, "showInterstitial")) {
            // Stored before the show, so a close can never find the callback of an earlier one.
            _bInterstitialLoaded = false;
            _oCbInterstitialClosed = std::move(cbCompleted);
            pCurrent->showInterstitial();
            return;
        }
    }
    // Reached when no ad is loaded, interstitials are disabled or the provider is missing.
    // cbCompleted is moved from only on the path that returns above, so it is still intact here.
    if (cbCompleted) {
        const CParamList aEmpty;
        cbCompleted(&aEmpty);
    }
}

void CAdsManager::showRewarded(ActionWithParam cbCompleted) {
    _journal("showRewarded");
    if (_bRewardedLoaded) {
        if (IAdsProvider* pCurrent = _at(_iCurRewardedProviderID, "showRewarded")) {
            // Cleared before the show: a second call made before the next load finishes skips this
            // branch and is answered at once, leaving the stored callback to the video on screen.
            _bRewardedLoaded = false;
            _oCbRewardedClosed = std::move(cbCompleted);
            pCurrent->showRewarded();
            return;
        }
    }
    if (cbCompleted) {
        const CParamList aEmpty;
        cbCompleted(&aEmpty);
    }
}

// Adds the handler to the provider that is current now. The token is dropped, so each call leaves
// one more handler on the event; a handler passed repeatedly must give the same result when run
// several times, as CAdVideoManager's does by only setting a flag.
void CAdsManager::setRewardedCallback(AdsEventHandler OnUserEarnedReward) {
    CDebug::log("setRewardedCallback");
    if (IAdsProvider* pCurrent = _at(_iCurRewardedProviderID, "setRewardedCallback"))
        pCurrent->RewardedHandleOnUserEarnedReward().subscribe(std::move(OnUserEarnedReward));
}

// Asks the ad itself, whereas showRewarded goes by _bRewardedLoaded, which the load event sets.
bool CAdsManager::isRewardedLoaded() const {
    const IAdsProvider* pCurrent = provider(_iCurRewardedProviderID);
    return pCurrent && pCurrent->isRewardedLoaded();
}

void CAdsManager::restartBanner() {
    _journal("restartBanner");
    IAdsProvider* pCurrent = _at(_iCurBannerProviderID, "restartBanner");
    if (!pCurrent) return;
    // Hiding comes first because the coming request drops the old view without destroying it. It
    // also clears the shown flag, so that the new banner can be shown when it loads.
    pCurrent->hideBanner();
    pCurrent->startUpdateBanner();
}

void CAdsManager::restartInterstitial() {
    _journal("restartInterstitial");
    IAdsProvider* pCurrent = _at(_iCurInterstitialProviderID, "restartInterstitial");
    if (!pCurrent) return;
    pCurrent->hideInterstitial();
    pCurrent->startUpdateInterstitial();
}

void CAdsManager::disableBanner() {
    _journal("disableBanner");
    // Set before hiding, so a load still under way ends in onBannerLoaded without showing
    // anything.
    _bBannerActive = false;
    if (IAdsProvider* pCurrent = _at(_iCurBannerProviderID, "disableBanner")) pCurrent->hideBanner();
    screen_manager::sizeHandler();
}

void CAdsManager::disableInterstitial() {
    _journal("disableInterstitial");
    // From here on showInterstitial answers its caller at once, and load results arriving late are
    // ignored.
    _bInterstitialActive = false;
    if (IAdsProvider* pCurrent = _at(_iCurInterstitialProviderID, "disableInterstitial")) pCurrent->hideInterstitial();
}
