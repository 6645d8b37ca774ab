// The ads SDK of the simulator: drawn test adverts on CSimulatedScreens.
//
// PLATFORM      desktop simulator (GTK4), also under Xvfb.
// LIMITATIONS   nothing is fetched: every load ends by itself after
//               LOAD_MS real milliseconds, as the --ads mode says:
//                 fill      every load fills;
//                 nofill    every load fails with no fill (code 3);
//                 noreward  loads fill, rewarded videos close without the reward;
//                 failshow  loads fill, a loaded rewarded video fails to show.
//               A load without an ad unit id fails (code 1), whatever the mode;
//               one that ends while the device has no network fails with a
//               network error (code 2), as a real request would.
//               Banners are one yellow strip at the bottom edge, as tall as
//               the smart banner on this screen (32, 50 or 90 dp by the
//               screen's height in dp). An interstitial is full screen until
//               its close button; a rewarded video counts VIDEO_SECONDS real
//               seconds down, grants the reward when it runs out and waits
//               for its close button. Only one full-screen screen at a time:
//               an interstitial shown while another screen is up closes
//               unseen, a rewarded video fails to show. An interstitial or
//               a video on screen takes the app's focus (CSimulatedScreens).
// DEPENDENCIES  GLib timeouts (real time: the shell's clock stands still
//               while a video plays), CSimulatedScreens, the scene's
//               main-thread queue.
//
// Events reach the shell through CMainThread::post, at the start of the next
// frame tick and never from inside the call that caused them. An advert on
// screen is kept alive by the screen until it is closed, as the SDK's own
// activity keeps it, so its closed event arrives even if the shell has
// dropped it meanwhile. A dropped banner view leaves the screen. Main thread
// only.
#pragma once

#include "platform/desktop/DesktopOptions.h"
#include "platform/sdk/IAdsSdk.h"

#include <memory>
#include <string>

class CSimulatedScreens;
class IDevice;
struct CDesktopAdsScreen;

class CDesktopAdsSdk : public IAdsSdk {
public:
    static constexpr int LOAD_MS = 300;
    static constexpr int VIDEO_SECONDS = 5;

    // iLoadMs: real time a load takes (LOAD_MS unless a test wants it shorter).
    CDesktopAdsSdk(CSimulatedScreens& oScreens, const IDevice& oDevice, EAdsMode eMode, int iLoadMs = LOAD_MS);
    ~CDesktopAdsSdk() override;
    CDesktopAdsSdk(const CDesktopAdsSdk&) = delete;
    CDesktopAdsSdk& operator=(const CDesktopAdsSdk&) = delete;

    // --- IAdsSdk ------------------------------------------------------------------------------
    std::shared_ptr<IAdsBannerView> createBannerView(const std::string& szAdUnitId, CAdSize oSize,
                                                     EAdPosition ePosition) override;
    std::shared_ptr<IAdsInterstitial> createInterstitial(const std::string& szAdUnitId) override;
    std::shared_ptr<IAdsRewardedAd> createRewardedAd(const std::string& szAdUnitId) override;
    // The strip's height in device pixels on the screen as it is now.
    int smartBannerHeightPixels() const override;

    EAdsMode mode() const;

private:
    std::shared_ptr<CDesktopAdsScreen> _pScreen;
};
