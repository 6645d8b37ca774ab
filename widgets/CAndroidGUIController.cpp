/*
 * Turns the back key and the overlay's home request into a question dialog, then carries out the
 * answer. The key is polled each frame; an open options panel takes it first, otherwise the
 * application state decides what it does. Questions are built in two steps: _setPanel makes sure a
 * panel exists, then _setBack or _setExit gives it callbacks and hides the web view. The panel
 * calls back into the answer methods, and a negative answer shows the web view again. All steps
 * share the handle _oConfirmPanel, so _setPanel has to run first.
 */
#include "widgets/CAndroidGUIController.h"

#include "bridge/CWebView.h"
#include "bridge/communicatorManager.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/panel_utils.h"

Ref<CAndroidGUIController> CAndroidGUIController::s_oAndroidGUIController;

ZUNA_REGISTER_COMPONENT(CAndroidGUIController);
ZUNA_RESET_STATICS([] { CAndroidGUIController::s_oAndroidGUIController = nullptr; });

void CAndroidGUIController::awake() {
    // shared_from_this() returns the component under a base type, hence the downcast. The handle
    // follows the most recently awakened controller.
    s_oAndroidGUIController =
        Ref<CAndroidGUIController>(std::static_pointer_cast<CAndroidGUIController>(shared_from_this()));
}

void CAndroidGUIController::onDestroy() {
    // Clears the handle only if it is already dead or points to this object. If a second
    // controller has taken it over, destroying the first leaves it alone.
    if (!s_oAndroidGUIController || s_oAndroidGUIController.get() == this) s_oAndroidGUIController = nullptr;
}

// Null when no panel is open and also when the object lacks a CConfirmPanel, so callers have to
// test the result.
CConfirmPanel* CAndroidGUIController::confirmPanel() const {
    if (!panel_utils::isAlive(_oConfirmPanel)) return nullptr;
    return _oConfirmPanel->getComponent<CConfirmPanel>();
}

// --- Back key ------------------------------------------------------------------------

void CAndroidGUIController::update() {
    if (CInput::backKeyPressed()) _onBackKey();
}

void CAndroidGUIController::_onBackKey() {
    // An open options panel takes the back key, in any state; only it closes.
    if (CInterface* pInterface = CInterface::s_oInterface.get(); pInterface && pInterface->isMenuActive()) {
        // Comes before the CMain check, so the options panel can be closed even when there is no
        // application controller.
        pInterface->exitFromMenu();
        return;
    }
    CMain* pMain = CMain::s_oMain.get();
    if (!pMain) {
        CDebug::log("CAndroidGUIController: back key before the application controller started; ignored");
        return;
    }
    switch (pMain->getState()) {
        case settings::STATE_LOADING:
            // The state stays loading until the home page reports in.
            CWebView::loadURL(settings::HOME_PAGE);
            panel_utils::showInterstitial();
            break;
        // The key is deliberately swallowed here without a log line, unlike in an unknown state.
        case settings::STATE_SPLASH:
            break;
        case settings::STATE_MENU:
            _setPanel();
            _setExit();
            break;
        case settings::STATE_GAME:
            _setPanel();
            _setBack();
            break;
        default:
            CDebug::log("CAndroidGUIController: back key in unknown state " + std::to_string(pMain->getState()));
            break;
    }
}

// Asks the same question as the back key in STATE_GAME, but without looking at the state. If the
// leave-the-app question is open, that panel is kept and gets the back-to-home text and callbacks.
void CAndroidGUIController::tryGoToHome() {
    _setPanel();
    _setBack();
}

// --- Questions -------------------------------------------------------------------------

void CAndroidGUIController::_setPanel() {
    // Never a second question: the open one is reconfigured instead.
    if (panel_utils::isAlive(_oConfirmPanel)) return;
    // Orientation is read only when a panel is created; one that is already open keeps its
    // template.
    const char* szTemplate = CMain::s_bOrientationPortrait ? "prefab/ConfirmPanel" : "prefab/ConfirmPanelLandscape";
    // The handle is weak, so the scene keeps the panel alive. If this fails the handle stays
    // empty, confirmPanel() returns null and the configuring step does nothing.
    _oConfirmPanel = CResources::instantiate(szTemplate);
    if (!_oConfirmPanel) CDebug::log(std::string("CAndroidGUIController: could not open ") + szTemplate);
}

void CAndroidGUIController::_setBack() {
    CConfirmPanel* pPanel = confirmPanel();
    // Leaving here keeps the web view visible, so a failed panel does not hide the page with no
    // question in its place.
    if (!pPanel) return;
    pPanel->setExplText(CLang::TEXT_MSG_BACK_HOME);
    pPanel->setConfirmBut(bindAction(weakSelf(), this, &CAndroidGUIController::_onConfirmBack));
    pPanel->setNegateBut(bindAction(weakSelf(), this, &CAndroidGUIController::_onNegateExit));
    CWebView::setVisible(false);
}

void CAndroidGUIController::_setExit() {
    CConfirmPanel* pPanel = confirmPanel();
    if (!pPanel) return;
    // The question keeps the panel's default text, "leave the app?".
    pPanel->setConfirmBut(bindAction(weakSelf(), this, &CAndroidGUIController::_onConfirmExit));
    // Both questions share this negative answer, since declining either one only has to bring the
    // page back.
    pPanel->setNegateBut(bindAction(weakSelf(), this, &CAndroidGUIController::_onNegateExit));
    CWebView::setVisible(false);
}

// --- Answers ----------------------------------------------------------------------------

void CAndroidGUIController::_onConfirmBack(const CParamList* /*aParam*/) {
    if (CInterface* pInterface = CInterface::s_oInterface.get())
        pInterface->onHome(panel_utils::emptyParams());
    else
        CDebug::log("CAndroidGUIController: no overlay to go home with");
    // Also when onHome found no connection: the question goes, an advert is still asked for.
    CGameObject::destroy(_oConfirmPanel);
    // Cleared at once rather than when the object goes, so the next _setPanel creates a new panel
    // instead of reusing the dying one.
    _oConfirmPanel = nullptr;
    panel_utils::showInterstitial();
}

void CAndroidGUIController::_onConfirmExit(const CParamList* /*aParam*/) {
    // The handle needs no clearing here: the panel unloads itself after this call, and the weak
    // handle then reads as absent.
    if (IApplication* pApp = CPlatform::application()) pApp->quit();
}

void CAndroidGUIController::_onNegateExit(const CParamList* /*aParam*/) {
    // Undoes the hiding done by _setBack or _setExit.
    CWebView::setVisible(true);
    _oConfirmPanel = nullptr;  // the panel removes itself
}

// --- Focus -------------------------------------------------------------------------------

void CAndroidGUIController::onApplicationFocus(bool bFocus) {
    // A focus change that arrives before the web view exists is dropped, not kept for later.
    if (!CWebView::s_oWebView) return;
    CWebView::evaluateJS(communicatorManager::callFocus(bFocus));
}
