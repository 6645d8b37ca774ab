// Fixture of the ads suites: a fresh headless platform per case, the ads
// manager (and the rewarded flow) started on it, and frame helpers that
// watch the scripted SDK.
#pragma once

#include "ads/CAdMob.h"
#include "ads/CAdVideoManager.h"
#include "ads/CAdsManager.h"
#include "platform/headless/HeadlessAdsSdk.h"
#include "platform/scene/Scene.h"
#include "support/HeadlessTest.h"

#include <string>
#include <vector>

class CAdsTest : public CHeadlessTest {
protected:
    CHeadlessAdsSdk& sdk() { return platform().ads(); }

    // Creates "AdsManager" (and "AdVideoManager" after it) and runs one frame
    // of 1/iFps s, in which they start.
    CAdsManager* startAds(bool bWithVideo = false, int iFps = 60) {
        CGameObject::create("AdsManager")->addComponent<CAdsManager>();
        if (bWithVideo) CGameObject::create("AdVideoManager")->addComponent<CAdVideoManager>();
        advanceFrames(1, iFps);
        return CAdsManager::s_oAdsManager.get();
    }
    CAdsManager* ads() const { return CAdsManager::s_oAdsManager.get(); }
    CAdVideoManager* video() const { return CAdVideoManager::s_oAdVideoManager.get(); }
    CAdMob* admob() const { return ads() ? dynamic_cast<CAdMob*>(ads()->provider(0)) : nullptr; }

    void advanceFrames(int iFrames, int iFps = 60) { CHeadlessClock::advanceFrames(iFrames, iFps); }

    // Runs frames of 1/iFps s until the SDK has one more request of eKind
    // than before; the number of frames run, or -1 after iMaxFrames.
    int framesUntilRequest(EHeadlessAdKind eKind, int iFps, int iMaxFrames) {
        const int iBefore = sdk().requestCount(eKind);
        for (int i = 1; i <= iMaxFrames; ++i) {
            CHeadlessClock::advanceFrames(1, iFps);
            if (sdk().requestCount(eKind) > iBefore) return i;
        }
        return -1;
    }

    // Reaches the first banner, interstitial and rewarded requests (0.1 s).
    void reachFirstRequests() { advanceFrames(8); }
};

// Records every call to a handler: the parameter list it received.
struct CEventRecorder {
    std::vector<CParamList> aCalls;
    AdsEventHandler handler() {
        return AdsEventHandler::free(
            [this](const CParamList* aParam) { aCalls.push_back(aParam ? *aParam : CParamList{}); });
    }
};
