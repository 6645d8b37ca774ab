#include "bridge/CWebView.h"

#include "bridge/communicatorManager.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "layout/screen_manager.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "store/gameStateManager.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/panel_utils.h"

#include <algorithm>

std::shared_ptr<IWebView> CWebView::s_oWebView;
Ref<CWebView> CWebView::s_oWebViewScript;

// Games that exist as separate apps: page key -> package id.
const std::array<CWebView::CNativeGame, 8> CWebView::s_aNativeGames = {{
    {"native-pebble-rally", "com.mellowforge.pebblerally"},
    {"native-lantern-keeper", "com.mellowforge.lanternkeeper"},
    {"native-moss-golf", "com.mellowforge.mossgolf"},
    {"native-tidepool-match", "com.mellowforge.tidepoolmatch"},
    {"native-comet-courier", "com.mellowforge.cometcourier"},
    {"native-paper-fort", "com.mellowforge.paperfort"},
    {"native-honey-heist", "com.mellowforge.honeyheist"},
    {"native-quiet-orbit", "com.mellowforge.quietorbit"},
}};

ZUNA_REGISTER_COMPONENT(CWebView);
// Without clearing the view here, the next start would take the "already exists" branch and keep
// the old page.
ZUNA_RESET_STATICS([] {
    CWebView::s_oWebViewScript = nullptr;
    // Dropping the view disconnects its callbacks.
    CWebView::s_oWebView.reset();
});

// No match is the normal case for a web game: openGame then goes on to the preloader.
std::optional<std::string> CWebView::nativePackageOf(const std::string& szKey) {
    for (const CNativeGame& oGame : s_aNativeGames)
        if (szKey == oGame.szKey) return std::string(oGame.szPackage);
    return std::nullopt;
}

// --- Creation ------------------------------------------------------------------------

void CWebView::start() {
    // Set before the view is created, so the host can already be found when the page's first
    // message arrives.
    s_oWebViewScript = Ref<CWebView>(std::static_pointer_cast<CWebView>(shared_from_this()));
    _createWebView();
}

void CWebView::onDestroy() {
    // The check matters when a newer host has already put itself here: the old one must not clear
    // that entry.
    if (s_oWebViewScript.get() == this) s_oWebViewScript = nullptr;
}

void CWebView::_createWebView() {
    if (s_oWebView) {
        CDebug::log("CWebView: the web view already exists; not created again");
        return;
    }
    CGameObject::create(VIEW_OBJECT_NAME, gameObject());
    std::unique_ptr<IWebView> pView = CPlatform::createWebView();
    if (!pView) {
        CDebug::log("CWebView: the platform gave no web view; the page cannot be shown");
        return;
    }
    s_oWebView = std::move(pView);

    // The callbacks capture nothing of this host: the view outlives it.
    s_oWebView->init(
        [](const std::string& szMessage) {
            CDebug::log("CallFromJS[" + szMessage + "]");
            communicatorManager::manageMessage(szMessage);
        },
        [](const std::string& szError) { CDebug::log("CallOnError[" + szError + "]"); },
        [](const std::string& szURL) {
            CDebug::log("CallOnLoaded[" + szURL + "]");
            CDebug::log(szURL);
        },
        [](const std::string& szReason) {
            if (CWebView* pHost = s_oWebViewScript.get())
                pHost->_onPageProcessGone(szReason);
            else
                CDebug::log("CWebView: the page's process ended (" + szReason + "); no host to recover it");
        });

    // The banner reserve of the layout's portrait pass, so that the page never
    // sits under the banner before that pass runs.
    const int iTop = static_cast<int>(screen_manager::s_iBarHeightPixel);  // toward zero
    s_oWebView->setMargins(0, iTop, 0, screen_manager::bannerReservePixels(false));
    // Hidden until the splash ends (or for good when the first network test failed).
    s_oWebView->setVisibility(false);
    s_oWebView->loadURL(settings::HOME_PAGE);
}

// --- Web view shortcuts ----------------------------------------------------------------

void CWebView::setVisible(bool bVisible) {
    if (s_oWebView) s_oWebView->setVisibility(bVisible);
}

void CWebView::loadURL(const std::string& szURL) {
    if (s_oWebView) s_oWebView->loadURL(szURL);
}

void CWebView::evaluateJS(const std::string& szScript) {
    if (s_oWebView) s_oWebView->evaluateJS(szScript);
}

// --- The page's process ---------------------------------------------------------------------

void CWebView::_onPageProcessGone(const std::string& szReason) {
    const float fNow = CTime::unscaledTime();
    std::erase_if(_aPageDeaths, [fNow](float fThen) { return fNow - fThen > PAGE_DEATH_WINDOW_S; });
    _aPageDeaths.push_back(fNow);
    if (_aPageDeaths.size() > PAGE_DEATHS_RECOVERED) {
        CDebug::log("CWebView: the page's process ended (" + szReason + ") " + std::to_string(_aPageDeaths.size()) +
                    " times within " + std::to_string(static_cast<int>(PAGE_DEATH_WINDOW_S)) + " s; the page stopped");
        _showPageStopped();
        return;
    }
    CDebug::log("CWebView: the page's process ended (" + szReason + "); back to the home page");
    _goHome();
}

void CWebView::_goHome() {
    CMain* pMain = CMain::s_oMain.get();
    CInterface* pInterface = CInterface::s_oInterface.get();
    // Behind the splash (or its no-connection dialog) the home page is not up
    // yet: loading it again is all, the splash's end shows it.
    if (!pMain || !pInterface || pMain->getState() == settings::STATE_SPLASH) {
        loadURL(settings::HOME_PAGE);
        return;
    }
    // An options panel belongs to the page that went; left open it would stay over the home page.
    if (pInterface->isMenuActive()) pInterface->exitFromMenu();
    // As the header: network test, home preloader, portrait, banner, home page.
    pInterface->onHome(panel_utils::emptyParams());
}

void CWebView::_showPageStopped() {
    if (panel_utils::isAlive(_oStoppedPanel)) return;
    setVisible(false);
    const char* szTemplate = CMain::s_bOrientationPortrait ? "prefab/ConfirmPanel" : "prefab/ConfirmPanelLandscape";
    _oStoppedPanel = CResources::instantiate(szTemplate);
    CConfirmPanel* pPanel = _oStoppedPanel ? _oStoppedPanel->getComponent<CConfirmPanel>() : nullptr;
    if (!pPanel) {
        CDebug::log(std::string("CWebView: could not open ") + szTemplate + " to say the page stopped");
        return;
    }
    pPanel->setExplText(CLang::TEXT_PAGE_STOPPED);
    pPanel->setConfirmBut(bindAction(weakSelf(), this, &CWebView::_onRetryPage));
    pPanel->setOneButton();
}

void CWebView::_onRetryPage(const CParamList* /*aParam*/) {
    _aPageDeaths.clear();
    _oStoppedPanel = nullptr;  // the panel removes itself
    _goHome();
}

// --- Opening games ------------------------------------------------------------------------

void CWebView::openGame(const std::string& szGame) {
    // Native games leave here, so they get neither a recently played entry nor a preloader.
    if (std::optional<std::string> szPackage = nativePackageOf(szGame)) {
        openNativeGame(*szPackage);
        return;
    }
    // Recorded first: a failing network test still leaves the entry.
    gameStateManager::insertInRecentlyPlayed(szGame);
    if (CMain* pMain = CMain::s_oMain.get())
        pMain->startPreloader();
    else
        CDebug::log("CWebView::openGame: no controller; the preloader of " + szGame + " was not raised");
}

void CWebView::openNativeGame(const std::string& szPackage) {
    IAndroidRuntime* pRuntime = CPlatform::android();
    CJavaObject oActivity;
    CJavaObject oPackageManager;
    CJavaObject oIntent;
    // Each lookup runs only if the one before gave an object. A missing runtime, activity, package
    // manager or intent all leave oIntent empty, which leads to the store page.
    if (pRuntime) {
        oActivity = pRuntime->currentActivity();
        if (oActivity) oPackageManager = pRuntime->packageManager(oActivity);
        if (oPackageManager) oIntent = pRuntime->launchIntentForPackage(oPackageManager, szPackage);
    }

    if (oIntent) {
        // oIntent can only be set when pRuntime is not null, so no further check is needed. A
        // failed start is logged and does not open the store page.
        if (!pRuntime->startActivity(oActivity, oIntent))
            CDebug::log("CWebView::openNativeGame: could not start the activity of " + szPackage);
    } else if (IApplication* pApp = CPlatform::application()) {
        // Not installed (or the lookup failed): its store page.
        pApp->openURL(std::string(STORE_DETAILS_URL) + szPackage);
    } else {
        CDebug::log("CWebView::openNativeGame: no application service to open the store page of " + szPackage);
    }

    if (pRuntime) {
        // Released only now because startActivity still needs the activity and the intent. This is
        // reached on every path, and objects that were never obtained are skipped.
        for (const CJavaObject* pObject : {&oIntent, &oPackageManager, &oActivity})
            if (*pObject) pRuntime->release(*pObject);
    }
}
