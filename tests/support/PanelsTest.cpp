#include "support/PanelsTest.h"

#include "ads/CAdsManager.h"
#include "core/CShell.h"
#include "layout/CInterface.h"

void CPanelsFlowTest::startShell() {
    CShell::start();
    advanceSeconds(5.5f);
    ASSERT_EQ(appState(), settings::STATE_MENU) << logText();
    ASSERT_TRUE(webView().isVisible());
}

void CPanelsFlowTest::playGame(const std::string& szGame, const std::string& szOrientation) {
    page(R"({"action":"game_selected","game":")" + szGame + R"("})");
    page(R"({"action":"game_init","params":{"orientation":")" + szOrientation + R"(","gamename":")" + szGame +
         R"("}})");
    page(R"({"action":"game_ready"})");
    advanceSeconds(1.0f);  // the overlay's buttons slide in
    ASSERT_EQ(appState(), settings::STATE_GAME) << logText();
}

CGameObject* CPanelsFlowTest::overlayChild(const char* szName) {
    CInterface* pInterface = CInterface::s_oInterface.get();
    return pInterface ? pInterface->gameObject()->findChild(szName) : nullptr;
}

int CPanelsFlowTest::appState() {
    CMain* pMain = CMain::s_oMain.get();
    return pMain ? pMain->getState() : -1;
}

int CPanelsFlowTest::interstitialRequests() {
    CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    return pAds ? pAds->callCount("showInterstitial") : -1;
}

CGameObject* CPanelsFlowTest::rootNamed(const std::string& szName) {
    for (const auto& pRoot : CScene::roots())
        if (pRoot->name() == szName && !pRoot->isDestroyed() && !pRoot->isPendingDestroy()) return pRoot.get();
    return nullptr;
}
