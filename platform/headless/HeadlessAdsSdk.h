// Headless ads SDK: records every advert object and request, and lets the
// test decide what each one does.
//
// PLATFORM      headless (tests)
// LIMITATIONS   nothing is drawn and nothing is fetched. A load ends only when
//               the test says so (simulateLoaded / simulateFailedToLoad on the
//               object), or by itself under setAutoLoad. A shown rewarded ad
//               plays until the test closes it; whether the reward is earned
//               and whether a show fails is the test's call too.
// DEPENDENCIES  the scene runtime's main-thread queue and clock.
//
// Events reach the shell the way a real SDK delivers them: posted with
// CMainThread::post, so they arrive at the start of the next tick and never
// from inside the call that caused them. The objects the shell drops stay
// here (the records keep them), so a test can still play the events of a
// replaced banner or interstitial. Main thread only.
#pragma once

#include "platform/sdk/IAdsSdk.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHeadlessAdsSdk;

enum class EHeadlessAdKind : int { Banner = 0, Interstitial = 1, Rewarded = 2 };

// What a new load does by itself.
enum class EHeadlessAutoLoad : int {
    Manual = 0,  // nothing: the test ends it
    Fill = 1,    // loaded, at the next tick
    NoFill = 2,  // failed to load (code 3, "No fill."), at the next tick
};

// State shared by the SDK and every object it made.
struct CHeadlessAdsScript;

// --- Objects ---------------------------------------------------------------------------------
class CHeadlessBannerView : public IAdsBannerView, public std::enable_shared_from_this<CHeadlessBannerView> {
public:
    CHeadlessBannerView(std::weak_ptr<CHeadlessAdsScript> wScript, std::string szAdUnitId, CAdSize oSize,
                        EAdPosition ePosition);

    // --- IAdsBannerView ------------------------------------------------------------------------
    void setEvents(Events oEvents) override { _oEvents = std::move(oEvents); }
    void loadAd(const CAdRequest& oRequest) override;
    void show() override;
    void hide() override;

    // --- Records -----------------------------------------------------------------------------------
    const std::string& adUnitId() const { return _szAdUnitId; }
    CAdSize size() const { return _oSize; }
    EAdPosition position() const { return _ePosition; }
    int loadCount() const { return _iLoads; }
    int showCount() const { return _iShows; }
    int hideCount() const { return _iHides; }
    // The view's show state: a new view starts shown, as the SDK's do, and
    // is on screen once it has loaded.
    bool isVisible() const { return _bVisible; }
    bool isLoaded() const { return _bLoaded; }
    bool isOnScreen() const { return _bVisible && _bLoaded; }
    bool hasEvents() const { return static_cast<bool>(_oEvents.fnLoaded); }

    // --- Script (each delivered at the next tick) ------------------------------------------------
    void simulateLoaded();
    void simulateFailedToLoad(int iCode = 3);
    void simulateOpening();
    void simulateClosed();
    void simulateLeavingApplication();

private:
    void _post(std::function<void(CHeadlessBannerView&)> fn);

    std::weak_ptr<CHeadlessAdsScript> _wScript;
    std::string _szAdUnitId;
    CAdSize _oSize;
    EAdPosition _ePosition;
    Events _oEvents;
    int _iLoads = 0;
    int _iShows = 0;
    int _iHides = 0;
    bool _bVisible = true;
    bool _bLoaded = false;
};

class CHeadlessInterstitial : public IAdsInterstitial, public std::enable_shared_from_this<CHeadlessInterstitial> {
public:
    CHeadlessInterstitial(std::weak_ptr<CHeadlessAdsScript> wScript, std::string szAdUnitId);

    // --- IAdsInterstitial ----------------------------------------------------------------------
    void setEvents(Events oEvents) override { _oEvents = std::move(oEvents); }
    void loadAd(const CAdRequest& oRequest) override;
    // A loaded, live interstitial goes on screen (opening follows); any other
    // show is only counted, as the SDK ignores it.
    void show() override;
    void destroy() override { _bDestroyed = true; }

    // --- Records -----------------------------------------------------------------------------------
    const std::string& adUnitId() const { return _szAdUnitId; }
    int loadCount() const { return _iLoads; }
    int showCount() const { return _iShows; }
    bool isLoaded() const { return _bLoaded; }
    bool isOnScreen() const { return _bOnScreen; }
    bool isDestroyed() const { return _bDestroyed; }

    // --- Script (each delivered at the next tick) ------------------------------------------------
    void simulateLoaded();
    void simulateFailedToLoad(int iCode = 3);
    void simulateOpening();
    // The player dismissed it.
    void simulateClosed();
    void simulateLeavingApplication();

private:
    void _post(std::function<void(CHeadlessInterstitial&)> fn);

    std::weak_ptr<CHeadlessAdsScript> _wScript;
    std::string _szAdUnitId;
    Events _oEvents;
    int _iLoads = 0;
    int _iShows = 0;
    bool _bLoaded = false;
    bool _bOnScreen = false;
    bool _bDestroyed = false;
};

class CHeadlessRewardedAd : public IAdsRewardedAd, public std::enable_shared_from_this<CHeadlessRewardedAd> {
public:
    CHeadlessRewardedAd(std::weak_ptr<CHeadlessAdsScript> wScript, std::string szAdUnitId);

    // --- IAdsRewardedAd ------------------------------------------------------------------------
    void setEvents(Events oEvents) override { _oEvents = std::move(oEvents); }
    void loadAd(const CAdRequest& oRequest) override;
    // Ready and the show not scripted to fail: on screen, opening follows.
    // Otherwise failed-to-show follows.
    void show() override;
    bool isLoaded() const override;

    // --- Records -----------------------------------------------------------------------------------
    const std::string& adUnitId() const { return _szAdUnitId; }
    int loadCount() const { return _iLoads; }
    int showCount() const { return _iShows; }
    bool isOnScreen() const { return _bOnScreen; }

    // --- Script ----------------------------------------------------------------------------------------
    // Each delivered at the next tick.
    void simulateLoaded();
    void simulateFailedToLoad(int iCode = 3);
    void simulateOpening();
    void simulateFailedToShow(int iCode = 1);
    void simulateEarnedReward(const std::string& szType = "coins", double fAmount = 10.0);
    void simulateClosed();
    // Readiness as the SDK reports it from now on, without any event (an SDK
    // whose loaded callback has not arrived yet); nullopt: follow the loads.
    void simulateReady(std::optional<bool> oReady) { _oReady = oReady; }

private:
    void _post(std::function<void(CHeadlessRewardedAd&)> fn);

    std::weak_ptr<CHeadlessAdsScript> _wScript;
    std::string _szAdUnitId;
    Events _oEvents;
    int _iLoads = 0;
    int _iShows = 0;
    bool _bLoaded = false;
    bool _bShown = false;
    bool _bOnScreen = false;
    std::optional<bool> _oReady;
};

// --- The SDK ------------------------------------------------------------------------------------
class CHeadlessAdsSdk : public IAdsSdk {
public:
    // One load request as the SDK received it.
    struct Request {
        EHeadlessAdKind eKind = EHeadlessAdKind::Banner;
        std::string szAdUnitId;
        CAdRequest oRequest;
        float fSceneTime = 0.0f;  // CTime::time() when it was made
    };

    CHeadlessAdsSdk();
    ~CHeadlessAdsSdk() override;
    CHeadlessAdsSdk(const CHeadlessAdsSdk&) = delete;
    CHeadlessAdsSdk& operator=(const CHeadlessAdsSdk&) = delete;

    // --- IAdsSdk -------------------------------------------------------------------------------------
    std::shared_ptr<IAdsBannerView> createBannerView(const std::string& szAdUnitId, CAdSize oSize,
                                                     EAdPosition ePosition) override;
    std::shared_ptr<IAdsInterstitial> createInterstitial(const std::string& szAdUnitId) override;
    std::shared_ptr<IAdsRewardedAd> createRewardedAd(const std::string& szAdUnitId) override;
    // By the smart banner's rule on the installed device's screen (0 without
    // a device), unless the test set a height.
    int smartBannerHeightPixels() const override;

    // --- Records -----------------------------------------------------------------------------------------
    // Every object made, oldest first.
    const std::vector<std::shared_ptr<CHeadlessBannerView>>& banners() const { return _aBanners; }
    const std::vector<std::shared_ptr<CHeadlessInterstitial>>& interstitials() const { return _aInterstitials; }
    const std::vector<std::shared_ptr<CHeadlessRewardedAd>>& rewardedAds() const { return _aRewarded; }
    // The newest object of its kind, or null.
    CHeadlessBannerView* lastBanner() const;
    CHeadlessInterstitial* lastInterstitial() const;
    CHeadlessRewardedAd* lastRewarded() const;
    // Every load request, in order; those of one kind.
    const std::vector<Request>& requests() const;
    std::vector<Request> requests(EHeadlessAdKind eKind) const;
    int requestCount(EHeadlessAdKind eKind) const;
    // Banner views on screen right now.
    int bannersOnScreen() const;

    // --- Script ------------------------------------------------------------------------------------------
    // What every later load of this kind does by itself (Manual at first).
    void setAutoLoad(EHeadlessAdKind eKind, EHeadlessAutoLoad eAuto);
    // While on, every rewarded show fails (failed-to-show at the next tick).
    void setRewardedShowFails(bool bFails);
    // The smart banner's height from now on; nullopt: by the rule again.
    void setSmartBannerHeightPixels(std::optional<int> oPixels) { _oBannerHeight = oPixels; }

private:
    std::shared_ptr<CHeadlessAdsScript> _pScript;
    std::vector<std::shared_ptr<CHeadlessBannerView>> _aBanners;
    std::vector<std::shared_ptr<CHeadlessInterstitial>> _aInterstitials;
    std::vector<std::shared_ptr<CHeadlessRewardedAd>> _aRewarded;
    std::optional<int> _oBannerHeight;
};
