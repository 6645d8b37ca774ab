// CAdMob: the advert provider that serves banners, interstitials and rewarded
// videos from AdMob through the ads SDK (CPlatform::ads()).
//
// Holds at most one banner view, one interstitial and one rewarded ad; every
// load request creates a new SDK object and drops the previous one. Each slot
// has an activation timer: while armed it runs up the scaled frame time, and
// once it is past the slot's delay the request goes out. The delay starts at
// 0.1 s, doubles after each failed load up to 30 s and drops back to 0.1 s
// after a success, so consecutive failures wait 0.2, 0.4, 0.8, ... 25.6, 30,
// 30 s. Nothing is random. Every SDK event becomes the provider event of the
// same name, carrying the provider id; the delay changes before the event is
// raised, so the manager's reaction already sees the new delay.
//
// After construction the banner and interstitial timers are armed, and the
// rewarded timer is armed when the rewarded unit id is not empty (an empty id
// switches rewarded videos off). The provider re-arms nothing by itself.
//
// SDK callbacks hold a weak handle to the provider and do nothing once it is
// gone, however the provider is owned. Main thread only; the SDK delivers its
// events on the main thread.
#pragma once

#include "ads/IAdsProvider.h"
#include "platform/sdk/IAdsSdk.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CAdMob : public IAdsProvider {
public:
    // The sixteen events, in order; the first nine kinds of IAdsProvider are among them.
    enum class EEvent : int {
        BannerHandleOnAdLoaded,
        BannerHandleOnAdFailedToLoad,
        BannerHandleOnAdOpening,
        BannerHandleOnAdClosed,
        BannerHandleOnAdLeavingApplication,
        InterstitialHandleOnAdLoaded,
        InterstitialHandleOnAdFailedToLoad,
        InterstitialHandleOnAdOpening,
        InterstitialHandleOnAdClosed,
        InterstitialHandleOnAdLeavingApplication,
        RewardedHandleOnAdLoaded,
        RewardedHandleOnAdFailedToLoad,
        RewardedHandleOnAdOpening,
        RewardedHandleOnAdFailedToShow,
        RewardedHandleOnUserEarnedReward,
        RewardedHandleOnAdClosed,
    };
    static constexpr std::size_t EVENT_COUNT = 16;

    // The test device that stands for every simulator.
    static constexpr const char* TEST_DEVICE_SIMULATOR = "SIMULATOR";
    // The request extra that caps the advert content rating.
    static constexpr const char* EXTRA_MAX_AD_CONTENT_RATING = "max_ad_content_rating";

    CAdMob(std::string szBannerID, std::string szInterstitialID, std::string szRewardedID, std::int32_t iProviderID);
    CAdMob(const CAdMob&) = delete;
    CAdMob& operator=(const CAdMob&) = delete;

    // --- IAdsProvider events ---------------------------------------------------------------------
    CAdsEvent& BannerHandleOnAdLoaded() override { return event(EEvent::BannerHandleOnAdLoaded); }
    CAdsEvent& BannerHandleOnAdFailedToLoad() override { return event(EEvent::BannerHandleOnAdFailedToLoad); }
    CAdsEvent& InterstitialHandleOnAdLoaded() override { return event(EEvent::InterstitialHandleOnAdLoaded); }
    CAdsEvent& InterstitialHandleOnAdFailedToLoad() override {
        return event(EEvent::InterstitialHandleOnAdFailedToLoad);
    }
    CAdsEvent& InterstitialHandleOnAdClosed() override { return event(EEvent::InterstitialHandleOnAdClosed); }
    CAdsEvent& RewardedHandleOnAdLoaded() override { return event(EEvent::RewardedHandleOnAdLoaded); }
    CAdsEvent& RewardedHandleOnAdFailedToLoad() override { return event(EEvent::RewardedHandleOnAdFailedToLoad); }
    CAdsEvent& RewardedHandleOnAdClosed() override { return event(EEvent::RewardedHandleOnAdClosed); }
    CAdsEvent& RewardedHandleOnUserEarnedReward() override { return event(EEvent::RewardedHandleOnUserEarnedReward); }
    CAdsEvent& RewardedHandleOnAdFailedToShow() override { return event(EEvent::RewardedHandleOnAdFailedToShow); }

    // --- The other events (nothing in the shell listens to them) ------------------------------------
    CAdsEvent& BannerHandleOnAdOpening() { return event(EEvent::BannerHandleOnAdOpening); }
    CAdsEvent& BannerHandleOnAdClosed() { return event(EEvent::BannerHandleOnAdClosed); }
    CAdsEvent& BannerHandleOnAdLeavingApplication() { return event(EEvent::BannerHandleOnAdLeavingApplication); }
    CAdsEvent& InterstitialHandleOnAdOpening() { return event(EEvent::InterstitialHandleOnAdOpening); }
    CAdsEvent& InterstitialHandleOnAdLeavingApplication() {
        return event(EEvent::InterstitialHandleOnAdLeavingApplication);
    }
    CAdsEvent& RewardedHandleOnAdOpening() { return event(EEvent::RewardedHandleOnAdOpening); }

    CAdsEvent& event(EEvent eEvent) { return _aEvents[static_cast<std::size_t>(eEvent)]; }

    // The do-nothing lists every event starts with: made once, shared by all providers.
    static const std::array<CAdsEvent::HandlerListPtr, EVENT_COUNT>& defaultHandlerLists();

    // --- IAdsProvider operations ------------------------------------------------------------------------
    // 90 dp above 6.5 inches, else 32 dp in landscape and 50 dp in portrait,
    // as a share of the screen's width (landscape) or height in canvas units.
    float calculateBannerHeight() override;
    // The ads SDK's smart banner on this screen (0 without an SDK).
    int bannerHeightPixels() const override;
    void startUpdateBanner() override { _bStartUpdateBanner = true; }
    void startUpdateInterstitial() override { _bStartUpdateInterstitial = true; }
    void startUpdateRewarded() override { _bStartUpdateRewarded = true; }
    void RequestBanner() override;
    void RequestInterstitial() override;
    void RequestRewarded() override;
    void showBanner() override;
    void showInterstitial() override;
    void showRewarded() override;
    void hideBanner() override;
    // Destroys the interstitial; the reference stays until the next request.
    void hideInterstitial() override;
    bool isBannerVisible() const override { return _bBannerShown; }
    bool isRewardedLoaded() const override;
    void update() override;

    // --- Timer state (diagnostics and tests) ---------------------------------------------------------
    std::int32_t providerID() const { return _iProviderID; }
    float bannerDelay() const { return _fBannerActivationTimeThreshold; }
    float interstitialDelay() const { return _fInterstitialActivationTimeThreshold; }
    float rewardedDelay() const { return _fRewardedActivationTimeThreshold; }
    bool isBannerArmed() const { return _bStartUpdateBanner; }
    bool isInterstitialArmed() const { return _bStartUpdateInterstitial; }
    bool isRewardedArmed() const { return _bStartUpdateRewarded; }

private:
    // What an SDK callback holds: the provider while it lives, nothing after.
    struct CSelfHandle {
        std::weak_ptr<const bool> wAlive;
        CAdMob* pSelf;
        CAdMob* lock() const { return wAlive.expired() ? nullptr : pSelf; }
    };
    const std::shared_ptr<const bool> _pAlive = std::make_shared<const bool>(true);

    // A request for the slot: "SIMULATOR" and the test device for banners and
    // interstitials, the test device alone for rewarded videos; the content
    // rating extra on every one.
    static CAdRequest _buildRequest(bool bWithSimulator);
    // The delay after a failed load: doubled, at most the maximum.
    float _failedDelay(float fDelay) const;
    void _raise(EEvent eEvent);

    std::string _szBannerID;
    std::string _szInterstitialID;
    std::string _szRewardedID;
    float _fActivationMinTimeLimit = 0.1f;
    float _fActivationMaxTimeLimit = 30.0f;
    float _fBannerActivationCounter = 0.0f;
    float _fBannerActivationTimeThreshold = 0.1f;
    float _fInterstitialActivationCounter = 0.0f;
    float _fInterstitialActivationTimeThreshold = 0.1f;
    float _fRewardedActivationCounter = 0.0f;
    float _fRewardedActivationTimeThreshold = 0.1f;
    bool _bBannerShown = false;
    bool _bStartUpdateBanner = true;
    bool _bStartUpdateInterstitial = true;
    bool _bStartUpdateRewarded = false;  // armed in the constructor when the rewarded id is set
    std::shared_ptr<IAdsBannerView> _oBannerView;
    std::shared_ptr<IAdsInterstitial> _oInterstitial;
    std::shared_ptr<IAdsRewardedAd> _oRewarded;
    EAdPosition _oBannerPosition = EAdPosition::Bottom;
    std::int32_t _iProviderID;
    std::array<CAdsEvent, EVENT_COUNT> _aEvents;
};
