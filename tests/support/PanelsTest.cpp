/*
 * Brings panel tests to a known starting point by one of two routes. Unit cases create just the
 * components they need and set the state directly. Flow cases start the whole shell, then reach
 * the home page by letting time pass and a game by posting page messages.
 */
#include "support/PanelsTest.h"

#include "ads/CAdsManager.h"
#include "bridge/CWebView.h"
#include "layout/CInterface.h"

// --- Unit cases -----------------------------------------------------------------------

void CPanelsTest::startHosts() {
    CGameObject::create("WebView")->addComponent<CWebView>();
    CGameObject::create("AdsManager")->addComponent<CAdsManager>();
    advanceFrames(1);
    if (!CWebView::s_oWebView) ADD_FAILURE() << "the web view host made no web view:\n" << logText();
    if (!CAdsManager::s_oAdsManager) ADD_FAILURE() << "the ads manager did not start:\n" << logText();
    // Drops what start-up itself recorded, so a case sees only the calls it causes.
    webView().clearRecords();
}

CMain* CPanelsTest::startMain(int iState) {
    CMain::s_bFirstTimePlay = false;
    CMain* pMain = CGameObject::create("Main")->addComponent<CMain>();
    pMain->changeState(iState);
    return pMain;
}

int CPanelsTest::interstitialRequests() {
    CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    // A missing manager gives -1, which no real count can equal.
    return pAds ? pAds->callCount("showInterstitial") : -1;
}

// --- Flow cases ------------------------------------------------------------------------

void CPanelsFlowTest::startAtHome(const CShell::COptions& oOptions) {
    CShell::start(oOptions);
    advanceSeconds(5.5f);
    // A failed ASSERT ends only this helper; the calling test carries on.
    ASSERT_EQ(mainState(), settings::STATE_MENU) << logText();
    ASSERT_TRUE(webView().isVisible());
}

void CPanelsFlowTest::playGame(const std::string& szGame, const std::string& szOrientation) {
    // The arguments go into the JSON unescaped, so they must hold no quotes or backslashes.
    page(R"({"action":"game_selected","game":")" + szGame + R"("})");
    page(R"({"action":"game_init","params":{"orientation":")" + szOrientation + R"(","gamename":")" + szGame +
         R"("}})");
    page(R"({"action":"game_ready"})");
    advanceSeconds(1.0f);  // the overlay's buttons slide in
    ASSERT_EQ(mainState(), settings::STATE_GAME) << logText();
}

CGameObject* CPanelsFlowTest::overlayChild(const char* szName) {
    CInterface* pInterface = CInterface::s_oInterface.get();
    return pInterface ? pInterface->gameObject()->findChild(szName) : nullptr;
}
