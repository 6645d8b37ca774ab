// CAdsManager -- MINIMAL STAND-IN until the ads subsystem lands.
//
// Shows no advert and loads nothing: it only records the calls the rest of
// the shell makes, so that the controller, the protocol and the back key can
// run and be tested. The ads subsystem replaces this file with the real
// manager (providers, rotation, activation timers); the public operations
// below keep their names and signatures.
//
// One instance, on the screen object "AdsManager"; registers itself in
// s_oAdsManager when it starts. Main thread only.
#pragma once

#include "core/settings.h"
#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

#include <string>
#include <vector>

class CAdsManager : public CComponent {
public:
    // Completion callback of an interstitial or rewarded request.
    using ActionWithParam = ::ActionWithParam;

    static Ref<CAdsManager> s_oAdsManager;

    // --- Operations ---------------------------------------------------------------------
    void showBanner();
    // Nothing is loaded here, so the callback (if any) completes at once.
    void showInterstitial(ActionWithParam cbCompleted = {});
    void showRewarded(ActionWithParam cbCompleted = {});
    bool isRewardedLoaded() const { return false; }
    bool isBannerVisible() const { return false; }
    float getBannerHeight() const { return 0.0f; }
    AdsBannerPosition getBannerPos() const { return AdsBannerPosition::Bottom; }
    void restartBanner();
    void restartInterstitial();
    void disableBanner();
    void disableInterstitial();

    // --- Records (stand-in only) --------------------------------------------------------
    // Every operation called, by name, in order ("restartBanner", ...).
    const std::vector<std::string>& calls() const { return _aCalls; }
    int callCount(const std::string& szName) const;

protected:
    void start() override;
    void onDestroy() override;

private:
    std::vector<std::string> _aCalls;
};
