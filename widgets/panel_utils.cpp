#include "widgets/panel_utils.h"

#include "ads/CAdsManager.h"
#include "bridge/CWebView.h"
#include "core/settings.h"
#include "platform/Platform.h"
#include "platform/scene/Renderers.h"

namespace {
const CParamList s_aEmptyParams;

IWebView* webView() { return CWebView::s_oWebView.get(); }
}  // namespace

Ref<CGameObject> panel_utils::refOf(CGameObject* pObject) { return pObject ? pObject->ref() : Ref<CGameObject>(); }

bool panel_utils::isAlive(const Ref<CGameObject>& oObject) {
    CGameObject* pObject = oObject.get();
    return pObject && !pObject->isPendingDestroy();
}

void panel_utils::setText(const Ref<CText>& oText, const std::string& szText) {
    if (CText* pText = oText.get()) pText->setText(szText);
}

const CParamList* panel_utils::emptyParams() { return &s_aEmptyParams; }

bool panel_utils::isWebViewReady() { return webView() != nullptr; }

void panel_utils::setWebViewVisible(bool bVisible) {
    if (IWebView* pView = webView()) pView->setVisibility(bVisible);
}

void panel_utils::loadHomePage() {
    IWebView* pView = webView();
    if (!pView) {
        CDebug::log("panels: no web view to load the home page into");
        return;
    }
    pView->loadURL(settings::HOME_PAGE);
}

void panel_utils::evaluatePage(const std::string& szScript) {
    if (IWebView* pView = webView()) pView->evaluateJS(szScript);
}

void panel_utils::showInterstitial() {
    CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    if (!pAds) {
        CDebug::log("panels: no ads manager; interstitial skipped");
        return;
    }
    pAds->showInterstitial();
}
