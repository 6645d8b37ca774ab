/*
 * Drives a started shell from a test and reads back what it did. Messages go in through the fake
 * web view, and results come from the live controller, the ads manager's record of calls, the
 * evaluated scripts, the scene and the log. The record readers take a start index, so a case notes
 * a mark, acts, and then looks only at what was added.
 */
#include "support/ShellHarness.h"

#include "ads/CAdsManager.h"
#include "core/CMain.h"
#include "core/CShell.h"
#include "platform/scene/Scene.h"

#include <functional>
#include <string_view>

void CShellHarness::startShell() {
    CShell::start();
    advanceFrames(1);
}

void CShellHarness::page(const std::string& szMessage) {
    webView().postPageMessage(szMessage);
    advanceFrames(1);
}

void CShellHarness::pageNow(const std::string& szMessage) { webView().deliverPageMessageNow(szMessage); }

CMain* CShellHarness::mainCtl() const { return CMain::s_oMain.get(); }

int CShellHarness::mainState() const {
    CMain* pMain = mainCtl();
    // Without a controller the state reads as -1, so a case may ask before the shell has started.
    return pMain ? pMain->getState() : -1;
}

int CShellHarness::bannerRestarts() const {
    CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    // The name must match the recorded call exactly. No manager gives 0, the same as a manager
    // that was not asked.
    return pAds ? pAds->callCount("restartBanner") : 0;
}

int CShellHarness::interstitialRestarts() const {
    CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    return pAds ? pAds->callCount("restartInterstitial") : 0;
}

int CShellHarness::interstitialRequests() const {
    CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    return pAds ? pAds->callCount("showInterstitial") : 0;
}

std::vector<std::string> CShellHarness::restartCalls() const {
    std::vector<std::string> aCalls;
    if (CAdsManager* pAds = CAdsManager::s_oAdsManager.get())
        for (const std::string_view szCall : pAds->calls())
            if (szCall == "restartBanner" || szCall == "restartInterstitial") aCalls.emplace_back(szCall);
    return aCalls;
}

std::vector<std::string> CShellHarness::scriptsSince(std::size_t iFrom) const {
    const auto& aAll = evaluatedScripts();
    // A start at or past the end gives an empty list and keeps the iterator below in range. With a
    // mark of 4 and six scripts, the result is scripts 4 and 5.
    if (iFrom >= aAll.size()) return {};
    return std::vector<std::string>(aAll.begin() + static_cast<std::ptrdiff_t>(iFrom), aAll.end());
}

int CShellHarness::countObjects(const std::string& szName) {
    int iCount = 0;
    // A std::function, because the lambda has to call itself by name to go down the tree.
    std::function<void(const CGameObject&)> fnVisit = [&](const CGameObject& oObject) {
        // Returning here also leaves out everything below an object that is going away.
        if (oObject.isDestroyed() || oObject.isPendingDestroy()) return;
        if (oObject.name() == szName) ++iCount;
        for (const auto& pChild : oObject.children()) fnVisit(*pChild);
    };
    for (const auto& pRoot : CScene::roots()) fnVisit(*pRoot);
    return iCount;
}

int CShellHarness::countLogSince(std::size_t iFrom, const std::string& szPart) const {
    int iCount = 0;
    const auto& aLines = logLines();
    // A line counts once, however often it contains the text.
    for (std::size_t i = iFrom; i < aLines.size(); ++i)
        if (aLines[i].find(szPart) != std::string::npos) ++iCount;
    return iCount;
}
