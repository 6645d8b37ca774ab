/*
 * Runs the shell's controller: it starts the app, watches the screen orientation, shows and
 * removes the loading screen, and checks the network. awake() registers the single instance in
 * s_oMain, and on a first start sets the language before testing the connection and showing the
 * splash screen. After that update() compares the screen's sides each frame and lays the shell out
 * again when the orientation flips. Loading moves through _iState, the web view's visibility and
 * one held preloader, which is replaced or removed as a whole.
 */
#include "core/CMain.h"

#include "ads/CAdsManager.h"
#include "bridge/CWebView.h"
#include "core/CLang.h"
#include "layout/CInterface.h"
#include "layout/CPreloader.h"
#include "layout/screen_manager.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Scene.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/CMenuConfigPanel.h"

#include <algorithm>
#include <cctype>
#include <utility>

// Set by the first controller's awake() and cleared by its onDestroy().
Ref<CMain> CMain::s_oMain;
bool CMain::s_bOrientationPortrait = true;
bool CMain::s_bAudioActive = true;
bool CMain::s_bFirstTimePlay = true;
std::string CMain::s_szLang = "english";

ZUNA_REGISTER_COMPONENT(CMain);
// Repeats the initial values above; a changed default has to be changed in both places.
ZUNA_RESET_STATICS([] {
    CMain::s_oMain = nullptr;
    CMain::s_bOrientationPortrait = true;
    CMain::s_bAudioActive = true;
    CMain::s_bFirstTimePlay = true;
    CMain::s_szLang = "english";
});

namespace {

// Works byte by byte. The unsigned char parameter matters: std::tolower is undefined for negative
// values, which a plain char can hold for non-ASCII bytes.
std::string toLower(std::string szText) {
    std::transform(szText.begin(), szText.end(), szText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return szText;
}

std::string toUpper(std::string szText) {
    std::transform(szText.begin(), szText.end(), szText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return szText;
}

}  // namespace

// --- Start-up ---------------------------------------------------------------------------

void CMain::awake() {
    // The second controller leaves before touching any shared state or the screen set-up, so the
    // running one is undisturbed.
    if (s_oMain) {
        CDebug::log("CMain: a controller already runs; this one is removed");
        gameObject()->destroy();
        return;
    }
    s_oMain = Ref<CMain>(std::static_pointer_cast<CMain>(shared_from_this()));

    _orientationChanged = false;
    _iState = settings::STATE_SPLASH;
    screen_manager::sizeHandler();

    IApplication* pApp = CPlatform::application();
    if (pApp) pApp->setKeepScreenOn(true);
    // The app has one screen for its whole run, so there is no scene change
    // for this object to survive.
    if (pApp) pApp->setTargetFrameRate(settings::FRAMERATE);

    if (s_bFirstTimePlay) _firstStart();

    IDevice* pDevice = CPlatform::device();
    CDebug::log("APPVERSION:" + (pDevice ? pDevice->appVersion() : std::string()));
}

void CMain::_firstStart() {
    IDevice* pDevice = CPlatform::device();
    // Lowered because CLang compares names exactly: a system language of "Italian" becomes
    // "italian" and matches. Without a device the name is empty and CLang falls back to English.
    s_szLang = toLower(pDevice ? pDevice->systemLanguage() : std::string());
    CLang::setLanguage(s_szLang);

    // Must follow setLanguage: when offline, the test opens a dialog whose text comes from CLang
    // and would still be empty. The splash screen is then left out.
    if (testInternetConnection()) {
        if (!CResources::instantiate(SPLASH_TEMPLATE)) CDebug::log("CMain: the splash screen could not be created");
    }
}

void CMain::onDestroy() {
    // The identity check matters for a duplicate removed in awake(): its destruction must not
    // clear the reference to the controller still running.
    if (s_oMain.get() == this) s_oMain = nullptr;
}

void CMain::onSceneLoaded() { screen_manager::sizeHandler(); }

// --- State ----------------------------------------------------------------------------------

void CMain::changeState(int iState) { _iState = iState; }

// --- Orientation watch -------------------------------------------------------------------------

void CMain::update() { _watchOrientation(); }

// Runs every frame but acts only on a flip. The stored value starts as portrait, so an app opened
// at 1920 x 1080 counts as changed on its first update and gets laid out for landscape.
void CMain::_watchOrientation() {
    IDevice* pDevice = CPlatform::device();
    if (!pDevice) return;
    // A square screen counts as portrait.
    const bool bPortrait = pDevice->screenHeight() >= pDevice->screenWidth();
    if (bPortrait != s_bOrientationPortrait) _orientationChanged = true;
    s_bOrientationPortrait = bPortrait;

    if (!_orientationChanged) return;
    _orientationChanged = false;
    CDebug::log("ORIENTATION CHANGED");
    screen_manager::sizeHandler();
    if (CAdsManager* pAds = CAdsManager::s_oAdsManager.get()) {
        pAds->restartBanner();
        pAds->restartInterstitial();
    }
    // The home options panel has no landscape form: close it. Other panels stay.
    // Its own unload shows the page unless a question or credits panel opened
    // from it is still up, which would otherwise sit out of reach behind the page.
    if (CGameObject* pPanel = CGameObject::find("MenuConfigPanel")) {
        // Only this component knows how to close itself properly; an object of that name without
        // it is destroyed directly and the page shown here.
        if (auto* pHome = pPanel->getComponent<CMenuConfigPanel>()) {
            pHome->unload();
        } else {
            pPanel->destroy();
            CWebView::setVisible(true);
        }
    }
}

// --- Preloaders ----------------------------------------------------------------------------------

CGameObject* CMain::preloaderObject() const {
    // An object waiting for its destruction already counts as gone, so no caller updates or
    // removes a preloader a second time.
    CGameObject* pObject = _oPreloaderObject.get();
    return (pObject && !pObject->isPendingDestroy()) ? pObject : nullptr;
}

CPreloader* CMain::preloader() const { return preloaderObject() ? _oPreloader.get() : nullptr; }

// Replaces the held preloader with a new one. Returns null if the template cannot be created or
// lacks the component; in the second case the object is still held, so removePreloader() can take
// it off the screen.
CPreloader* CMain::_createPreloader() {
    // A second start (a page that selects twice) must not orphan the first
    // preloader on screen: only the one held here is ever removed.
    if (CGameObject* pOld = preloaderObject()) pOld->destroy();
    // Cleared before the new object is made, so a failed creation leaves no reference to the old
    // one.
    _oPreloader = nullptr;
    _oPreloaderObject = nullptr;

    Ref<CGameObject> oObject = CResources::instantiate(PRELOADER_TEMPLATE);
    if (!oObject) {
        CDebug::log("CMain: the preloader could not be created");
        return nullptr;
    }
    _oPreloaderObject = oObject;
    _oPreloader = oObject->getComponentRef<CPreloader>();
    if (!_oPreloader) CDebug::log("CMain: the preloader template carries no CPreloader");
    return _oPreloader.get();
}

void CMain::startPreloader() {
    // When offline, the state is left as it was and no preloader appears; the test itself has
    // hidden the page and opened its dialog.
    if (!testInternetConnection()) return;
    _iState = settings::STATE_LOADING;
    CWebView::setVisible(false);
    if (CInterface* pInterface = CInterface::s_oInterface.get()) {
        pInterface->insertLoadingBar();
        pInterface->cleanHomeInterface();
    }
    _createPreloader();
}

// Unlike startPreloader(), this neither tests the connection nor inserts a loading bar, and it
// switches the new preloader to its home page form.
void CMain::startPreloaderOfHomePage() {
    _iState = settings::STATE_LOADING;
    CWebView::setVisible(false);
    if (CInterface* pInterface = CInterface::s_oInterface.get()) pInterface->cleanHomeInterface();
    if (CPreloader* pPreloader = _createPreloader()) pPreloader->setForHomePage();
}

void CMain::prepareGamePreloader() {
    // The flag is set before the work, so there is one attempt per controller, even if the
    // template cannot be created.
    if (std::exchange(_bPreloaderPrepared, true)) return;
    Ref<CGameObject> oObject = CResources::instantiate(PRELOADER_TEMPLATE);
    CGameObject* pObject = oObject.get();
    if (!pObject) return;
    // Prepares what the preloader draws, using a throwaway copy that is never stored as the held
    // preloader. The draw list is taken while the copy is still active.
    CRenderer::prepare(CRenderer::drawListOf(*pObject));
    // Off at once (nothing finds or ticks it), gone at the end of the frame.
    pObject->setActive(false);
    pObject->destroy();
}

// Progress that arrives with no preloader on screen is dropped. The value is passed on without a
// range check.
void CMain::updatePreloader(int iProgress) {
    if (CPreloader* pPreloader = preloader()) pPreloader->setProgress(iProgress);
}

// Does nothing when no preloader is held, so repeated calls are harmless. Both references are
// dropped at once, without waiting for the object's actual destruction.
void CMain::removePreloader() {
    CGameObject* pObject = preloaderObject();
    if (!pObject) return;
    if (CInterface* pInterface = CInterface::s_oInterface.get()) pInterface->removeLoadingBar();
    pObject->destroy();
    _oPreloader = nullptr;
    _oPreloaderObject = nullptr;
}

// --- Network ------------------------------------------------------------------------------------

bool CMain::testInternetConnection() {
    IDevice* pDevice = CPlatform::device();
    if (pDevice && pDevice->isNetworkReachable()) {
        CDebug::log("INTERNETAVAILABLE");
        return true;
    }
    CDebug::log(toUpper("Error. Check internet connection!"));

    Ref<CGameObject> oPanel = CResources::instantiate(CONFIRM_TEMPLATE);
    CConfirmPanel* pPanel = oPanel ? oPanel->getComponent<CConfirmPanel>() : nullptr;
    if (pPanel) {
        pPanel->setExplText(CLang::TEXT_NO_CONNECTION);
        pPanel->setConfirmBut(bindAction(weakSelf(), this, &CMain::_onConfirm));
        pPanel->setOneButton();
    } else {
        CDebug::log("CMain: the no-connection dialog could not be created");
    }
    // Hidden even if the dialog could not be created; a visible page would cover the dialog.
    CWebView::setVisible(false);
    return false;
}

void CMain::_onConfirm(const CParamList* /*aParam*/) {
    if (IApplication* pApp = CPlatform::application()) pApp->quit();
}

// --- Clock and sound -------------------------------------------------------------------------------

void CMain::stopUpdate() {
    CTime::setTimeScale(0.0f);
    if (IAudio* pAudio = CPlatform::audio()) pAudio->setMasterVolume(0.0f);
}

void CMain::startUpdate() {
    CTime::setTimeScale(1.0f);
    // Sound returns only if it was switched on: with s_bAudioActive false the volume stays at 0
    // after the pause.
    if (IAudio* pAudio = CPlatform::audio()) pAudio->setMasterVolume(s_bAudioActive ? 1.0f : 0.0f);
}
