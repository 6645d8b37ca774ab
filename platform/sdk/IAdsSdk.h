// The mobile ads SDK seam: what the AdMob provider (ads/CAdMob) relies on, no
// more. Request builder with test devices and extras; a banner view created
// at a unit id, size and screen edge that loads, shows and hides; an
// interstitial that loads, shows and is destroyed; a rewarded ad that loads,
// shows and reports its readiness; the smart banner size and its height on
// the screen.
//
// Threading: every operation is called on the main thread. Every event is
// delivered on the main thread, and never from inside the operation that
// caused it: a backend whose SDK answers synchronously or on another thread
// hands the event over with CMainThread::post (platform/scene/Scene.h).
//
// Ownership: create* hands the caller a shared object; dropping the last
// reference releases it without any SDK call (a banner view that is dropped
// while shown stays the backend's business). Events of an object go to the
// callbacks last given to its setEvents; none are called before that.
//
// Backends: platform/headless/HeadlessAdsSdk (scripted by tests),
// platform/desktop/DesktopAdsSdk (drawn test adverts); the Android backend
// wraps the Google Mobile Ads SDK behind the same interface.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// --- Requests ----------------------------------------------------------------------------
// An ad request: the devices that are to get test adverts and the network
// extras, each in the order they were added. Built anew for every load.
class CAdRequest {
public:
    const std::vector<std::string>& testDevices() const { return _aTestDevices; }
    const std::vector<std::pair<std::string, std::string>>& extras() const { return _aExtras; }
    // The value of the first extra with this key, or empty.
    std::string extra(const std::string& szKey) const;

private:
    friend class CAdRequestBuilder;
    std::vector<std::string> _aTestDevices;
    std::vector<std::pair<std::string, std::string>> _aExtras;
};

class CAdRequestBuilder {
public:
    CAdRequestBuilder& addTestDevice(const std::string& szDeviceId);
    CAdRequestBuilder& addExtra(const std::string& szKey, const std::string& szValue);
    CAdRequest build() const { return _oRequest; }

private:
    CAdRequest _oRequest;
};

// --- Values ------------------------------------------------------------------------------------
// The screen edge a banner view sits on.
enum class EAdPosition : int { Top = 0, Bottom = 1 };

// A banner size in dp. The smart banner is as wide as the screen and as tall
// as the SDK picks for the screen by its height in dp: 32 dp up to 400 dp
// (phones in landscape), 50 dp up to 720 dp (phones in portrait), 90 dp above
// (tablets).
struct CAdSize {
    static constexpr int FULL_WIDTH = -1;
    static constexpr int AUTO_HEIGHT = -2;

    int iWidth = 0;
    int iHeight = 0;

    static CAdSize smartBanner() { return CAdSize{FULL_WIDTH, AUTO_HEIGHT}; }
    bool isSmartBanner() const { return iWidth == FULL_WIDTH && iHeight == AUTO_HEIGHT; }
    friend bool operator==(const CAdSize&, const CAdSize&) = default;

    // The smart banner's height in pixels on a screen iScreenHeight pixels
    // tall at fDpi (160 when unknown), by the rule above: for backends that
    // draw or fake the SDK's banner.
    static int smartBannerHeightPixels(int iScreenHeight, float fDpi) {
        const float fScale = fDpi > 0.0f ? fDpi / 160.0f : 1.0f;
        const float fHeightDp = static_cast<float>(iScreenHeight) / fScale;
        const int iDp = fHeightDp <= 400.0f ? 32 : fHeightDp <= 720.0f ? 50 : 90;
        return static_cast<int>(std::lround(static_cast<float>(iDp) * fScale));
    }
};

// Error arguments of a failed load or show.
struct CAdError {
    int iCode = 0;
    std::string szMessage;
};

// What a rewarded ad grants.
struct CAdReward {
    std::string szType;
    double fAmount = 0.0;
};

// --- SDK objects -----------------------------------------------------------------------------
class IAdsBannerView {
public:
    struct Events {
        std::function<void()> fnLoaded;
        std::function<void(const CAdError&)> fnFailedToLoad;
        std::function<void()> fnOpening;
        std::function<void()> fnClosed;
        std::function<void()> fnLeavingApplication;
    };
    virtual ~IAdsBannerView() = default;
    virtual void setEvents(Events oEvents) = 0;
    // Starts an asynchronous load; loaded or failed-to-load follows.
    virtual void loadAd(const CAdRequest& oRequest) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

class IAdsInterstitial {
public:
    struct Events {
        std::function<void()> fnLoaded;
        std::function<void(const CAdError&)> fnFailedToLoad;
        std::function<void()> fnOpening;
        std::function<void()> fnClosed;
        std::function<void()> fnLeavingApplication;
    };
    virtual ~IAdsInterstitial() = default;
    virtual void setEvents(Events oEvents) = 0;
    virtual void loadAd(const CAdRequest& oRequest) = 0;
    // Full-screen presentation of the loaded advert; closed follows when the
    // player dismisses it.
    virtual void show() = 0;
    // Releases the advert; it cannot be shown afterwards.
    virtual void destroy() = 0;
};

class IAdsRewardedAd {
public:
    struct Events {
        std::function<void()> fnLoaded;
        std::function<void(const CAdError&)> fnFailedToLoad;
        std::function<void()> fnOpening;
        std::function<void(const CAdError&)> fnFailedToShow;
        std::function<void(const CAdReward&)> fnEarnedReward;
        std::function<void()> fnClosed;
    };
    virtual ~IAdsRewardedAd() = default;
    virtual void setEvents(Events oEvents) = 0;
    virtual void loadAd(const CAdRequest& oRequest) = 0;
    // Full-screen presentation; either opening, (earned reward,) closed, or
    // failed-to-show follows.
    virtual void show() = 0;
    // Readiness: loaded and not yet shown.
    virtual bool isLoaded() const = 0;
};

// --- The SDK -------------------------------------------------------------------------------------
class IAdsSdk {
public:
    virtual ~IAdsSdk() = default;
    virtual std::shared_ptr<IAdsBannerView> createBannerView(const std::string& szAdUnitId, CAdSize oSize,
                                                             EAdPosition ePosition) = 0;
    virtual std::shared_ptr<IAdsInterstitial> createInterstitial(const std::string& szAdUnitId) = 0;
    virtual std::shared_ptr<IAdsRewardedAd> createRewardedAd(const std::string& szAdUnitId) = 0;
    // Height in pixels of the smart banner the SDK draws on the screen as it
    // is now, known before any banner loads.
    virtual int smartBannerHeightPixels() const = 0;
};
