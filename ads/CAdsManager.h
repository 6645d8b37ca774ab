// CAdsManager: the shell's single entry point for adverts.
//
// Owns an ordered list of providers (IAdsProvider) for the whole run and, for
// each of the banner, interstitial and rewarded slots, the index of the
// provider in charge of it. Listens to the providers' load, failure and close
// events: shows the banner when the current provider has one, shows an
// interstitial or a rewarded video on request, and moves a slot on to the
// next provider (wrapping to the first) when its current provider fails to
// load. The providers time their own requests; with the one provider of the
// shell as configured the rotation never moves, and the failing provider is
// simply armed again.
//
// Asking for an interstitial or rewarded video when none is loaded completes
// at once: the callback runs immediately with an empty list. Failures reach
// neither the player nor the page.
//
// One instance, on the screen object "AdsManager"; registers itself in
// s_oAdsManager when it starts, and creates the AdMob provider (id 0) then.
// Main thread only: the providers' events arrive on the main thread.
#pragma once

#include "ads/IAdsProvider.h"
#include "core/settings.h"
#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAdsManager : public CComponent {
public:
    // Completion callback of showInterstitial and showRewarded: always called
    // with an empty list.
    using ActionWithParam = ::ActionWithParam;

    static Ref<CAdsManager> s_oAdsManager;

    // --- Banner ----------------------------------------------------------------------------
    // Shows the current provider's banner and lays the screen out again
    // (nothing while the banner slot is off).
    void showBanner();
    bool isBannerVisible() const;
    // The current banner provider's banner height, scene units.
    float getBannerHeight() const;
    // The current banner provider's banner height in pixels on this screen,
    // known before any banner loads; 0 without a provider that can tell.
    int getBannerHeightPixels() const;
    // Always the bottom edge.
    AdsBannerPosition getBannerPos() const { return AdsBannerPosition::Bottom; }
    // Hides the banner and arms a new load; the layout is not redone.
    void restartBanner();
    // Turns the banner slot off for the rest of the run and lays out again.
    void disableBanner();

    // --- Interstitial --------------------------------------------------------------------------
    // Shows the loaded interstitial (cbCompleted runs when it is closed), or
    // completes at once when none is loaded or the slot is off.
    void showInterstitial(ActionWithParam cbCompleted = {});
    // Discards the current interstitial and arms a new load.
    void restartInterstitial();
    // Turns the interstitial slot off for the rest of the run.
    void disableInterstitial();

    // --- Rewarded video --------------------------------------------------------------------------
    // Shows the loaded rewarded video (cbCompleted runs when it is closed or
    // could not be shown), or completes at once when none is loaded.
    void showRewarded(ActionWithParam cbCompleted = {});
    // Adds one more earned-reward handler on the current rewarded provider;
    // earlier ones stay.
    void setRewardedCallback(AdsEventHandler OnUserEarnedReward);
    // Asks the current rewarded provider directly.
    bool isRewardedLoaded() const;

    // --- Providers and rotation ---------------------------------------------------------------------
    // Appends a provider whose id is its index in the list, and subscribes to it.
    void initNewAds(std::shared_ptr<IAdsProvider> oAds);
    void _setNewBannerProvider();
    void _setNewInterstitialProvider();
    void _setNewRewardedProvider();

    // --- Provider event handlers (aParam holds the provider id) ---------------------------------------
    void onBannerLoaded(const CParamList* aParam);
    void onBannerFailedToLoad(const CParamList* aParam);
    void onInterstitialLoaded(const CParamList* aParam);
    void onInterstitialFailedToLoad(const CParamList* aParam);
    void onInterstitialClosed(const CParamList* aParam);
    void onRewardedLoaded(const CParamList* aParam);
    void onRewardedFailedToLoad(const CParamList* aParam);
    void onRewardedClosed(const CParamList* aParam);
    // The loaded video could not be shown: handled as a close without reward.
    void onRewardedFailedToShow(const CParamList* aParam);

    // --- State (diagnostics and tests) ---------------------------------------------------------------
    int providerCount() const { return static_cast<int>(_aAdsProvider.size()); }
    IAdsProvider* provider(int iIndex) const;
    std::int32_t currentBannerProvider() const { return _iCurBannerProviderID; }
    std::int32_t currentInterstitialProvider() const { return _iCurInterstitialProviderID; }
    std::int32_t currentRewardedProvider() const { return _iCurRewardedProviderID; }
    bool hasLoadedInterstitial() const { return _bInterstitialLoaded; }
    bool hasLoadedRewarded() const { return _bRewardedLoaded; }
    bool isBannerActive() const { return _bBannerActive; }
    bool isInterstitialActive() const { return _bInterstitialActive; }
    // The operations called on the manager, by name ("restartBanner",
    // "showInterstitial", ...): the latest CALL_JOURNAL_SIZE in order, and
    // how often each was called in all.
    static constexpr std::size_t CALL_JOURNAL_SIZE = 256;
    const std::deque<const char*>& calls() const { return _aCalls; }
    int callCount(const std::string& szName) const;

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // The provider at iIndex, or null with a log line naming szWhat.
    IAdsProvider* _at(std::int32_t iIndex, const char* szWhat) const;
    // The provider id an event carries, or -1 with a log line.
    static std::int32_t _providerIdOf(const CParamList* aParam, const char* szHandler);
    // The index after iIndex, wrapping to the first.
    std::int32_t _next(std::int32_t iIndex) const;
    // szName: a literal, kept as it is in the journal.
    void _journal(const char* szName);

    ActionWithParam _oCbInterstitialClosed;
    ActionWithParam _oCbRewardedClosed;
    std::vector<std::shared_ptr<IAdsProvider>> _aAdsProvider;
    std::int32_t _iCurBannerProviderID = 0;
    std::int32_t _iCurInterstitialProviderID = 0;
    std::int32_t _iCurRewardedProviderID = 0;
    bool _bInterstitialLoaded = false;
    bool _bRewardedLoaded = false;
    bool _bBannerActive = true;
    bool _bInterstitialActive = true;
    std::deque<const char*> _aCalls;                       // the names are the literals the operations pass
    std::map<std::string, int, std::less<>> _aCallCounts;  // found by a name's view: no key built per call
};
