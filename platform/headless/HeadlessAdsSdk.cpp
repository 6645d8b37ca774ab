/*
 * Plays an ads SDK from memory. The SDK object makes banners, interstitials and rewarded ads,
 * keeps a shared reference to them, and shares one script with them: the request log, the
 * automatic answer per kind and the rewarded failure switch. A load is logged in the script, which
 * tells whether an answer follows by itself. Events, automatic or played by a test, go through a
 * simulate method that posts to the main-thread queue, so callbacks run later than the call that
 * caused them. Counters and visibility change at once, while the loaded flag changes together with
 * its event.
 */
#include "platform/headless/HeadlessAdsSdk.h"

#include "platform/Platform.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <array>
#include <utility>

// Owned by the SDK and held weakly by the ad objects, so an object that outlives the SDK finds it
// gone and copes.
struct CHeadlessAdsScript {
    std::vector<CHeadlessAdsSdk::Request> aRequests;
    // Indexed by the value of EHeadlessAdKind, so a new kind needs a new slot here.
    std::array<EHeadlessAutoLoad, 3> aAutoLoad{EHeadlessAutoLoad::Manual, EHeadlessAutoLoad::Manual,
                                               EHeadlessAutoLoad::Manual};
    bool bRewardedShowFails = false;
};

namespace {
const CAdError NO_FILL{3, "No fill."};

// Records the request and tells what the load does by itself.
EHeadlessAutoLoad recordLoad(const std::weak_ptr<CHeadlessAdsScript>& wScript, EHeadlessAdKind eKind,
                             const std::string& szAdUnitId, const CAdRequest& oRequest) {
    auto pScript = wScript.lock();
    // With the SDK gone, the load goes unrecorded and gets no automatic answer.
    if (!pScript) return EHeadlessAutoLoad::Manual;
    pScript->aRequests.push_back({eKind, szAdUnitId, oRequest, CTime::time()});
    return pScript->aAutoLoad[static_cast<std::size_t>(eKind)];
}

// Hands fn to the next tick; it runs only while the object lives.
template <class T>
void postTo(const std::shared_ptr<T>& pObject, std::function<void(T&)> fn) {
    // The queued task holds a weak pointer, so a pending event does not keep a dropped object
    // alive. The lock then keeps it alive while fn runs.
    std::weak_ptr<T> wObject = pObject;
    CMainThread::post([wObject, fn = std::move(fn)] {
        if (auto p = wObject.lock()) fn(*p);
    });
}

// Answers a load as the script's automatic mode says (manual: the test answers).
template <class T>
void answerLoad(EHeadlessAutoLoad eMode, T& oAd) {
    // The mode was read when the load was made, so changing it before the next tick does not alter
    // this answer.
    if (eMode == EHeadlessAutoLoad::Fill) oAd.simulateLoaded();
    if (eMode == EHeadlessAutoLoad::NoFill) oAd.simulateFailedToLoad();
}

template <class F, class... A>
void fire(const F& fn, A&&... args) {
    // A callback the shell left empty is skipped, since calling an empty std::function throws.
    if (fn) fn(std::forward<A>(args)...);
}
}  // namespace

// --- Banner view ---------------------------------------------------------------------------------

CHeadlessBannerView::CHeadlessBannerView(std::weak_ptr<CHeadlessAdsScript> wScript, std::string szAdUnitId,
                                         CAdSize oSize, EAdPosition ePosition)
    : _wScript(std::move(wScript)), _szAdUnitId(std::move(szAdUnitId)), _oSize(oSize), _ePosition(ePosition) {}

// shared_from_this needs an object already owned by a shared_ptr, so these objects must be made
// with make_shared, as the create methods do, and nothing may be posted from a constructor.
void CHeadlessBannerView::_post(std::function<void(CHeadlessBannerView&)> fn) {
    postTo<CHeadlessBannerView>(shared_from_this(), std::move(fn));
}

void CHeadlessBannerView::loadAd(const CAdRequest& oRequest) {
    ++_iLoads;
    answerLoad(recordLoad(_wScript, EHeadlessAdKind::Banner, _szAdUnitId, oRequest), *this);
}

// Showing a banner before it has loaded just sets the flag; it counts as on screen once the load
// arrives. No event is sent.
void CHeadlessBannerView::show() {
    ++_iShows;
    _bVisible = true;
}

void CHeadlessBannerView::hide() {
    ++_iHides;
    _bVisible = false;
}

void CHeadlessBannerView::simulateLoaded() {
    _post([](CHeadlessBannerView& o) {
        // Set before the callback, so a handler that asks finds the banner loaded.
        o._bLoaded = true;
        fire(o._oEvents.fnLoaded);
    });
}

void CHeadlessBannerView::simulateFailedToLoad(int iCode) {
    // The message stays "No fill." whatever the code. The loaded flag is untouched, so a failed
    // reload leaves an earlier load standing.
    _post([iCode](CHeadlessBannerView& o) { fire(o._oEvents.fnFailedToLoad, CAdError{iCode, NO_FILL.szMessage}); });
}

void CHeadlessBannerView::simulateOpening() {
    _post([](CHeadlessBannerView& o) { fire(o._oEvents.fnOpening); });
}

void CHeadlessBannerView::simulateClosed() {
    _post([](CHeadlessBannerView& o) { fire(o._oEvents.fnClosed); });
}

void CHeadlessBannerView::simulateLeavingApplication() {
    _post([](CHeadlessBannerView& o) { fire(o._oEvents.fnLeavingApplication); });
}

// --- Interstitial ------------------------------------------------------------------------------------

CHeadlessInterstitial::CHeadlessInterstitial(std::weak_ptr<CHeadlessAdsScript> wScript, std::string szAdUnitId)
    : _wScript(std::move(wScript)), _szAdUnitId(std::move(szAdUnitId)) {}

void CHeadlessInterstitial::_post(std::function<void(CHeadlessInterstitial&)> fn) {
    postTo<CHeadlessInterstitial>(shared_from_this(), std::move(fn));
}

void CHeadlessInterstitial::loadAd(const CAdRequest& oRequest) {
    ++_iLoads;
    answerLoad(recordLoad(_wScript, EHeadlessAdKind::Interstitial, _szAdUnitId, oRequest), *this);
}

void CHeadlessInterstitial::show() {
    ++_iShows;
    // The call is counted even when ignored: two shows in a row on a loaded interstitial give a
    // show count of 2 but one opening event.
    if (!_bLoaded || _bDestroyed || _bOnScreen) return;
    _bOnScreen = true;
    simulateOpening();
}

void CHeadlessInterstitial::simulateLoaded() {
    _post([](CHeadlessInterstitial& o) {
        o._bLoaded = true;
        fire(o._oEvents.fnLoaded);
    });
}

void CHeadlessInterstitial::simulateFailedToLoad(int iCode) {
    _post([iCode](CHeadlessInterstitial& o) { fire(o._oEvents.fnFailedToLoad, CAdError{iCode, NO_FILL.szMessage}); });
}

void CHeadlessInterstitial::simulateOpening() {
    _post([](CHeadlessInterstitial& o) { fire(o._oEvents.fnOpening); });
}

void CHeadlessInterstitial::simulateClosed() {
    _post([](CHeadlessInterstitial& o) {
        // Cleared before the callback, so a closed handler may call show() again. The loaded flag
        // stays set, so that show succeeds unless the object was destroyed.
        o._bOnScreen = false;
        fire(o._oEvents.fnClosed);
    });
}

void CHeadlessInterstitial::simulateLeavingApplication() {
    _post([](CHeadlessInterstitial& o) { fire(o._oEvents.fnLeavingApplication); });
}

// --- Rewarded ad ---------------------------------------------------------------------------------------

CHeadlessRewardedAd::CHeadlessRewardedAd(std::weak_ptr<CHeadlessAdsScript> wScript, std::string szAdUnitId)
    : _wScript(std::move(wScript)), _szAdUnitId(std::move(szAdUnitId)) {}

void CHeadlessRewardedAd::_post(std::function<void(CHeadlessRewardedAd&)> fn) {
    postTo<CHeadlessRewardedAd>(shared_from_this(), std::move(fn));
}

void CHeadlessRewardedAd::loadAd(const CAdRequest& oRequest) {
    ++_iLoads;
    answerLoad(recordLoad(_wScript, EHeadlessAdKind::Rewarded, _szAdUnitId, oRequest), *this);
}

// An override from simulateReady wins over the load state. Without one, a loaded ad is ready until
// its first successful show, after which it reports false.
bool CHeadlessRewardedAd::isLoaded() const { return _oReady.value_or(_bLoaded && !_bShown); }

void CHeadlessRewardedAd::show() {
    ++_iShows;
    auto pScript = _wScript.lock();
    const bool bFails = pScript && pScript->bRewardedShowFails;
    // A failed show leaves the shown flag and the override as they were: a loaded ad refused by
    // the script is still ready, and plays once setRewardedShowFails(false) is called.
    if (!isLoaded() || bFails) {
        simulateFailedToShow();
        return;
    }
    // An advert plays once: it is no longer ready, whatever the override said.
    _bShown = true;
    // Without this reset, an earlier simulateReady(true) would keep the ad ready after it has
    // played.
    _oReady.reset();
    _bOnScreen = true;
    simulateOpening();
}

void CHeadlessRewardedAd::simulateLoaded() {
    _post([](CHeadlessRewardedAd& o) {
        // The shown flag is not cleared here, so loading an ad that has already played does not
        // make it ready again.
        o._bLoaded = true;
        fire(o._oEvents.fnLoaded);
    });
}

void CHeadlessRewardedAd::simulateFailedToLoad(int iCode) {
    _post([iCode](CHeadlessRewardedAd& o) { fire(o._oEvents.fnFailedToLoad, CAdError{iCode, NO_FILL.szMessage}); });
}

void CHeadlessRewardedAd::simulateOpening() {
    _post([](CHeadlessRewardedAd& o) { fire(o._oEvents.fnOpening); });
}

void CHeadlessRewardedAd::simulateFailedToShow(int iCode) {
    _post([iCode](CHeadlessRewardedAd& o) {
        // Also takes down an ad that had opened, so a test can play a failure after the opening.
        o._bOnScreen = false;
        fire(o._oEvents.fnFailedToShow, CAdError{iCode, "The ad could not be shown."});
    });
}

void CHeadlessRewardedAd::simulateEarnedReward(const std::string& szType, double fAmount) {
    // The type is copied into the task, because the caller's string may be gone by the next tick.
    // Earning a reward does not close the ad.
    _post([szType, fAmount](CHeadlessRewardedAd& o) { fire(o._oEvents.fnEarnedReward, CAdReward{szType, fAmount}); });
}

void CHeadlessRewardedAd::simulateClosed() {
    _post([](CHeadlessRewardedAd& o) {
        o._bOnScreen = false;
        fire(o._oEvents.fnClosed);
    });
}

// --- The SDK ------------------------------------------------------------------------------------------

CHeadlessAdsSdk::CHeadlessAdsSdk() : _pScript(std::make_shared<CHeadlessAdsScript>()) {}

CHeadlessAdsSdk::~CHeadlessAdsSdk() = default;

std::shared_ptr<IAdsBannerView> CHeadlessAdsSdk::createBannerView(const std::string& szAdUnitId, CAdSize oSize,
                                                                  EAdPosition ePosition) {
    auto p = std::make_shared<CHeadlessBannerView>(_pScript, szAdUnitId, oSize, ePosition);
    // The record shares ownership with the caller, so the banner and its queued events survive
    // when the shell drops its pointer.
    _aBanners.push_back(p);
    return p;
}

std::shared_ptr<IAdsInterstitial> CHeadlessAdsSdk::createInterstitial(const std::string& szAdUnitId) {
    auto p = std::make_shared<CHeadlessInterstitial>(_pScript, szAdUnitId);
    _aInterstitials.push_back(p);
    return p;
}

std::shared_ptr<IAdsRewardedAd> CHeadlessAdsSdk::createRewardedAd(const std::string& szAdUnitId) {
    auto p = std::make_shared<CHeadlessRewardedAd>(_pScript, szAdUnitId);
    _aRewarded.push_back(p);
    return p;
}

int CHeadlessAdsSdk::smartBannerHeightPixels() const {
    // A height of 0 set by the test still counts as set; just nullopt falls through to the device.
    if (_oBannerHeight) return *_oBannerHeight;
    const IDevice* pDevice = CPlatform::device();
    return pDevice ? CAdSize::smartBannerHeightPixels(pDevice->screenHeight(), pDevice->dpi()) : 0;
}

// The raw pointer is owned by the record, so it must not be used after the SDK is destroyed.
CHeadlessBannerView* CHeadlessAdsSdk::lastBanner() const {
    return _aBanners.empty() ? nullptr : _aBanners.back().get();
}

CHeadlessInterstitial* CHeadlessAdsSdk::lastInterstitial() const {
    return _aInterstitials.empty() ? nullptr : _aInterstitials.back().get();
}

CHeadlessRewardedAd* CHeadlessAdsSdk::lastRewarded() const {
    return _aRewarded.empty() ? nullptr : _aRewarded.back().get();
}

// Refers to the live log: a later load may reallocate it, so element references and iterators must
// not be kept across loads. The overload by kind returns a copy.
const std::vector<CHeadlessAdsSdk::Request>& CHeadlessAdsSdk::requests() const { return _pScript->aRequests; }

std::vector<CHeadlessAdsSdk::Request> CHeadlessAdsSdk::requests(EHeadlessAdKind eKind) const {
    std::vector<Request> aOfKind;
    for (const Request& oRequest : _pScript->aRequests)
        if (oRequest.eKind == eKind) aOfKind.push_back(oRequest);
    return aOfKind;
}

int CHeadlessAdsSdk::requestCount(EHeadlessAdKind eKind) const {
    return static_cast<int>(std::count_if(_pScript->aRequests.begin(), _pScript->aRequests.end(),
                                          [eKind](const Request& o) { return o.eKind == eKind; }));
}

int CHeadlessAdsSdk::bannersOnScreen() const {
    return static_cast<int>(
        std::count_if(_aBanners.begin(), _aBanners.end(), [](const auto& p) { return p->isOnScreen(); }));
}

void CHeadlessAdsSdk::setAutoLoad(EHeadlessAdKind eKind, EHeadlessAutoLoad eAuto) {
    // Existing objects follow the change too, since they read the shared script at each load.
    _pScript->aAutoLoad[static_cast<std::size_t>(eKind)] = eAuto;
}

// Read at show time, so it also affects ads that are already loaded.
void CHeadlessAdsSdk::setRewardedShowFails(bool bFails) { _pScript->bRewardedShowFails = bFails; }
