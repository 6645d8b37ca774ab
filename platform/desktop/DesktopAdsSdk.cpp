#include "platform/desktop/DesktopAdsSdk.h"

#include "platform/Platform.h"
#include "platform/desktop/SimulatedScreens.h"
#include "platform/scene/Scene.h"

#include <glib.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class CDesktopBannerView;

// What the SDK and every advert it made share. The SDK owns it; the adverts
// hold it weakly, so an advert that outlives the SDK does nothing.
struct CDesktopAdsScreen {
    CSimulatedScreens& oScreens;
    const IDevice& oDevice;
    EAdsMode eMode;
    int iLoadMs;
    std::vector<std::weak_ptr<CDesktopBannerView>> aBanners;

    int bannerHeightPixels() const;
    // Puts the strip up while any live banner view is loaded and shown.
    void refreshBanner();
};

namespace {
const CAdError NO_FILL{3, "No fill."};
const CAdError NETWORK_ERROR{2, "Network error."};
const CAdError INVALID_REQUEST{1, "Invalid request: no ad unit id."};
const CAdError NOT_READY{4, "The ad is not ready."};
const CAdError SHOW_FAILED{1, "The ad failed to show."};
const CAdError SCREEN_BUSY{2, "Another full-screen ad is showing."};
const CAdReward TEST_REWARD{"coins", 10.0};

// Runs fn on the GLib main loop after iMs real milliseconds.
void after(int iMs, std::function<void()> fn) {
    auto* pFn = new std::function<void()>(std::move(fn));
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(std::max(0, iMs)),
        [](gpointer pData) -> gboolean {
            (*static_cast<std::function<void()>*>(pData))();
            return G_SOURCE_REMOVE;
        },
        pFn, [](gpointer pData) { delete static_cast<std::function<void()>*>(pData); });
}

template <class F, class... A>
void fire(const F& fn, A&&... args) {
    if (fn) fn(std::forward<A>(args)...);
}
}  // namespace

// What the three kinds of advert share: their events, handed to the shell's
// next frame tick, and the load in flight, which ends by itself.
template <class T, class TEvents>
class CDesktopAdvert : public std::enable_shared_from_this<T> {
public:
    virtual ~CDesktopAdvert() = default;

protected:
    // szKind names the advert in log lines ("banner", ...).
    CDesktopAdvert(std::weak_ptr<CDesktopAdsScreen> wScreen, const char* szKind, std::string szAdUnitId)
        : _wScreen(std::move(wScreen)), _szKind(szKind), _szAdUnitId(std::move(szAdUnitId)) {}

    // Posts fn(events) to the next tick; it runs only while the advert lives.
    // The advert stays alive until then when bKeep (a closed advert that the
    // shell may have dropped meanwhile).
    void _deliver(std::function<void(const TEvents&)> fn, bool bKeep = false) {
        std::shared_ptr<T> pSelf = this->shared_from_this();
        std::weak_ptr<T> wSelf = pSelf;
        CMainThread::post([wSelf, pKept = bKeep ? pSelf : nullptr, fn = std::move(fn)] {
            if (auto p = wSelf.lock()) fn(static_cast<CDesktopAdvert&>(*p)._oEvents);
        });
    }

    // Starts a load: it fills or fails, as the mode says, after the load time;
    // without an ad unit id it fails, as the SDK's do, and without network
    // when the load ends (the device's, as a request would meet it). Only
    // the latest load of an advert counts.
    void _startLoad() {
        _bLoaded = false;
        auto pScreen = _wScreen.lock();
        if (!pScreen) return;
        const int iLoad = ++_iLoad;
        std::weak_ptr<T> wSelf = this->shared_from_this();
        after(pScreen->iLoadMs, [wSelf, iLoad] {
            auto p = wSelf.lock();
            if (!p) return;
            CDesktopAdvert& o = *p;
            auto pScreen = o._wScreen.lock();
            if (!pScreen || o._iLoad != iLoad) return;
            const CAdError* pError = o._szAdUnitId.empty()                    ? &INVALID_REQUEST
                                     : !pScreen->oDevice.isNetworkReachable() ? &NETWORK_ERROR
                                     : pScreen->eMode == EAdsMode::NoFill     ? &NO_FILL
                                                                              : nullptr;
            o._bLoaded = !pError;
            CDebug::log(std::string("simulator: test ") + o._szKind +
                        (!pError                    ? " loaded"
                         : pError == &NETWORK_ERROR ? " not loaded: no network"
                                                    : " not filled"));
            o._loadEnded();
            o._deliver([pError](const TEvents& oEvents) {
                if (pError)
                    fire(oEvents.fnFailedToLoad, *pError);
                else
                    fire(oEvents.fnLoaded);
            });
        });
    }
    virtual void _loadEnded() {}

    std::weak_ptr<CDesktopAdsScreen> _wScreen;
    const char* _szKind;
    std::string _szAdUnitId;
    TEvents _oEvents;
    int _iLoad = 0;
    bool _bLoaded = false;
};

// --- Banner view --------------------------------------------------------------------------------------

class CDesktopBannerView : public IAdsBannerView, public CDesktopAdvert<CDesktopBannerView, IAdsBannerView::Events> {
public:
    CDesktopBannerView(std::weak_ptr<CDesktopAdsScreen> wScreen, std::string szAdUnitId)
        : CDesktopAdvert(std::move(wScreen), "banner", std::move(szAdUnitId)) {}
    ~CDesktopBannerView() override { _refresh(); }

    void setEvents(Events oEvents) override { _oEvents = std::move(oEvents); }
    void loadAd(const CAdRequest& /*oRequest*/) override {
        _startLoad();
        _refresh();
    }
    void show() override {
        _bVisible = true;
        _refresh();
    }
    void hide() override {
        _bVisible = false;
        _refresh();
    }
    bool isOnScreen() const { return _bVisible && _bLoaded; }

private:
    void _loadEnded() override { _refresh(); }
    void _refresh() {
        if (auto p = _wScreen.lock()) p->refreshBanner();
    }

    bool _bVisible = true;  // a new view is shown, as the SDK's are; it appears once loaded
};

int CDesktopAdsScreen::bannerHeightPixels() const {
    return CAdSize::smartBannerHeightPixels(oDevice.screenHeight(), oDevice.dpi());
}

void CDesktopAdsScreen::refreshBanner() {
    std::erase_if(aBanners, [](const std::weak_ptr<CDesktopBannerView>& w) { return w.expired(); });
    const bool bOnScreen = std::any_of(aBanners.begin(), aBanners.end(), [](const auto& w) {
        auto p = w.lock();
        return p && p->isOnScreen();
    });
    if (bOnScreen)
        oScreens.showBanner("Test banner", bannerHeightPixels());
    else
        oScreens.hideBanner();
}

// --- Interstitial ---------------------------------------------------------------------------------------

class CDesktopInterstitial : public IAdsInterstitial,
                             public CDesktopAdvert<CDesktopInterstitial, IAdsInterstitial::Events> {
public:
    CDesktopInterstitial(std::weak_ptr<CDesktopAdsScreen> wScreen, std::string szAdUnitId)
        : CDesktopAdvert(std::move(wScreen), "interstitial", std::move(szAdUnitId)) {}

    void setEvents(Events oEvents) override { _oEvents = std::move(oEvents); }
    void loadAd(const CAdRequest& /*oRequest*/) override { _startLoad(); }
    void show() override {
        auto pScreen = _wScreen.lock();
        if (!pScreen) return;
        if (!_bLoaded || _bDestroyed || _bShown) {
            CDebug::log("simulator: the interstitial is not ready; show ignored");
            return;
        }
        _bShown = true;
        // The screen holds the advert until the player closes it.
        auto fnClosed = [pSelf = shared_from_this()] {
            pSelf->_deliver([](const Events& o) { fire(o.fnClosed); }, true);
        };
        if (!pScreen->oScreens.showInterstitial(_szAdUnitId, fnClosed)) {
            CDebug::log("simulator: another screen is up; the interstitial closes unseen");
            fnClosed();
            return;
        }
        _deliver([](const Events& o) { fire(o.fnOpening); });
    }
    void destroy() override { _bDestroyed = true; }

private:
    bool _bShown = false;
    bool _bDestroyed = false;
};

// --- Rewarded ad ------------------------------------------------------------------------------------------

class CDesktopRewardedAd : public IAdsRewardedAd, public CDesktopAdvert<CDesktopRewardedAd, IAdsRewardedAd::Events> {
public:
    CDesktopRewardedAd(std::weak_ptr<CDesktopAdsScreen> wScreen, std::string szAdUnitId)
        : CDesktopAdvert(std::move(wScreen), "rewarded video", std::move(szAdUnitId)) {}

    void setEvents(Events oEvents) override { _oEvents = std::move(oEvents); }
    void loadAd(const CAdRequest& /*oRequest*/) override { _startLoad(); }
    bool isLoaded() const override { return _bLoaded && !_bShown; }
    void show() override {
        auto pScreen = _wScreen.lock();
        if (!pScreen) return;
        if (!isLoaded()) return _failToShow(NOT_READY);
        if (pScreen->eMode == EAdsMode::FailShow) {
            _bShown = true;  // spent all the same
            return _failToShow(SHOW_FAILED);
        }
        auto pSelf = shared_from_this();
        const bool bGrants = pScreen->eMode != EAdsMode::NoReward;
        std::function<void()> fnRewarded;
        if (bGrants)
            fnRewarded = [pSelf] {
                CDebug::log("simulator: the test video ran out; reward granted");
                pSelf->_deliver([](const Events& o) { fire(o.fnEarnedReward, TEST_REWARD); });
            };
        // The screen holds the advert until the player closes it.
        auto fnClosed = [pSelf](bool) {
            pSelf->_bOnScreen = false;
            pSelf->_deliver([](const Events& o) { fire(o.fnClosed); }, true);
        };
        if (!pScreen->oScreens.showVideo(_szAdUnitId, CDesktopAdsSdk::VIDEO_SECONDS, std::move(fnRewarded),
                                         std::move(fnClosed)))
            return _failToShow(SCREEN_BUSY);
        _bShown = _bOnScreen = true;
        _deliver([](const Events& o) { fire(o.fnOpening); });
        if (!bGrants) {
            // Says when the video withheld its reward, for whoever watches the log.
            const std::weak_ptr<CDesktopRewardedAd> wSelf = pSelf;
            after(CDesktopAdsSdk::VIDEO_SECONDS * 1000, [wSelf] {
                if (auto p = wSelf.lock(); p && p->_bOnScreen)
                    CDebug::log("simulator: the test video ran out; no reward (--ads noreward)");
            });
        }
    }

private:
    void _failToShow(const CAdError& oError) {
        CDebug::log("simulator: the rewarded video failed to show: " + oError.szMessage);
        _deliver([oError](const Events& o) { fire(o.fnFailedToShow, oError); });
    }

    bool _bShown = false;
    bool _bOnScreen = false;
};

// --- The SDK ----------------------------------------------------------------------------------------------

CDesktopAdsSdk::CDesktopAdsSdk(CSimulatedScreens& oScreens, const IDevice& oDevice, EAdsMode eMode, int iLoadMs)
    : _pScreen(std::make_shared<CDesktopAdsScreen>(CDesktopAdsScreen{oScreens, oDevice, eMode, iLoadMs, {}})) {}

CDesktopAdsSdk::~CDesktopAdsSdk() = default;

std::shared_ptr<IAdsBannerView> CDesktopAdsSdk::createBannerView(const std::string& szAdUnitId, CAdSize /*oSize*/,
                                                                 EAdPosition ePosition) {
    // Every banner of the shell is a smart banner at the bottom; the strip draws only that.
    if (ePosition != EAdPosition::Bottom) CDebug::log("simulator: banners are drawn at the bottom edge only");
    auto p = std::make_shared<CDesktopBannerView>(_pScreen, szAdUnitId);
    _pScreen->aBanners.push_back(p);
    return p;
}

std::shared_ptr<IAdsInterstitial> CDesktopAdsSdk::createInterstitial(const std::string& szAdUnitId) {
    return std::make_shared<CDesktopInterstitial>(_pScreen, szAdUnitId);
}

std::shared_ptr<IAdsRewardedAd> CDesktopAdsSdk::createRewardedAd(const std::string& szAdUnitId) {
    return std::make_shared<CDesktopRewardedAd>(_pScreen, szAdUnitId);
}

EAdsMode CDesktopAdsSdk::mode() const { return _pScreen->eMode; }

int CDesktopAdsSdk::smartBannerHeightPixels() const { return _pScreen->bannerHeightPixels(); }
