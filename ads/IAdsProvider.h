// IAdsProvider: an advert network as the ads manager sees it. One provider
// serves the banner, interstitial and rewarded slots; it times its own load
// requests and reports what happened through its events, and the manager
// decides what follows.
//
// Every event passes a parameter list of exactly one value: the provider id
// (int), which equals the provider's index in the manager's list.
// Main thread only.
#pragma once

#include "ads/CAdsEvent.h"

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;

    // --- Events (subscribe / unsubscribe on each) ------------------------------------------
    // A banner load request succeeded / failed.
    virtual CAdsEvent& BannerHandleOnAdLoaded() = 0;
    virtual CAdsEvent& BannerHandleOnAdFailedToLoad() = 0;
    // An interstitial finished loading / failed to load / was closed by the player.
    virtual CAdsEvent& InterstitialHandleOnAdLoaded() = 0;
    virtual CAdsEvent& InterstitialHandleOnAdFailedToLoad() = 0;
    virtual CAdsEvent& InterstitialHandleOnAdClosed() = 0;
    // A rewarded video finished loading / failed to load / was closed by the player.
    virtual CAdsEvent& RewardedHandleOnAdLoaded() = 0;
    virtual CAdsEvent& RewardedHandleOnAdFailedToLoad() = 0;
    virtual CAdsEvent& RewardedHandleOnAdClosed() = 0;
    // The player earned the reward of the rewarded video being shown.
    virtual CAdsEvent& RewardedHandleOnUserEarnedReward() = 0;
    // A loaded rewarded video could not be shown: the show ends without a
    // close, and whoever waits for the close must be answered all the same.
    // A provider whose network never fails that way need not override it:
    // the default event is never raised.
    virtual CAdsEvent& RewardedHandleOnAdFailedToShow() { return _oNeverFailsToShow; }

    // --- Banner height ----------------------------------------------------------------------
    // This provider's banner height in scene units for the current orientation.
    virtual float calculateBannerHeight() = 0;
    // Height in pixels of the banner this provider's network draws on the
    // screen as it is now, whether or not one is loaded; 0 when it cannot tell.
    virtual int bannerHeightPixels() const = 0;

    // --- Activation timers: arm a slot; its request goes out on the frame tick
    // --- at which the slot's delay has run out ------------------------------------------------
    virtual void startUpdateBanner() = 0;
    virtual void startUpdateInterstitial() = 0;
    virtual void startUpdateRewarded() = 0;

    // --- Requests: create and load a new advert now -------------------------------------------
    // The new banner stays hidden until showBanner.
    virtual void RequestBanner() = 0;
    virtual void RequestInterstitial() = 0;
    virtual void RequestRewarded() = 0;

    // --- Showing ----------------------------------------------------------------------------------
    // Makes the banner visible; nothing if it already is.
    virtual void showBanner() = 0;
    // Presents the loaded interstitial / rewarded video full screen.
    virtual void showInterstitial() = 0;
    virtual void showRewarded() = 0;
    // Makes the banner invisible; nothing if it is not visible.
    virtual void hideBanner() = 0;
    // Discards the current interstitial; nothing if there is none.
    virtual void hideInterstitial() = 0;
    virtual bool isBannerVisible() const = 0;
    // A rewarded video is loaded and ready; false when none was ever requested.
    virtual bool isRewardedLoaded() const = 0;

    // --- Frame tick -----------------------------------------------------------------------------
    // Advances the activation timers by the scaled frame time (called by the manager).
    virtual void update() = 0;

private:
    CAdsEvent _oNeverFailsToShow;
};
