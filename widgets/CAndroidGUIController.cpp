#include "widgets/CAndroidGUIController.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "widgets/CConfirmPanel.h"

Ref<CAndroidGUIController> CAndroidGUIController::s_oAndroidGUIController;

ZUNA_REGISTER_COMPONENT(CAndroidGUIController);
ZUNA_RESET_STATICS([] { CAndroidGUIController::s_oAndroidGUIController = nullptr; });

void CAndroidGUIController::awake() {
    s_oAndroidGUIController =
        Ref<CAndroidGUIController>(std::static_pointer_cast<CAndroidGUIController>(shared_from_this()));
}

void CAndroidGUIController::onDestroy() {
    if (!s_oAndroidGUIController || s_oAndroidGUIController.get() == this) s_oAndroidGUIController = nullptr;
}

CConfirmPanel* CAndroidGUIController::confirmPanel() const {
    CGameObject* pPanel = _oConfirmPanel.get();
    return pPanel ? pPanel->getComponent<CConfirmPanel>() : nullptr;
}

void CAndroidGUIController::update() {
    if (CInput::backKeyPressed()) _onBackKey();
}

void CAndroidGUIController::_onBackKey() {
    // Filled in with the overlay and the application controller.
}

void CAndroidGUIController::tryGoToHome() {
    _setPanel();
    _setBack();
}

void CAndroidGUIController::_setPanel() {
    if (_oConfirmPanel) return;
    _oConfirmPanel = CResources::instantiate("prefab/ConfirmPanel");
}

void CAndroidGUIController::_setBack() {
    CConfirmPanel* pPanel = confirmPanel();
    if (!pPanel) return;
    pPanel->setConfirmBut(bindAction(weakSelf(), this, &CAndroidGUIController::_onConfirmBack));
    pPanel->setNegateBut(bindAction(weakSelf(), this, &CAndroidGUIController::_onNegateExit));
}

void CAndroidGUIController::_setExit() {
    CConfirmPanel* pPanel = confirmPanel();
    if (!pPanel) return;
    pPanel->setConfirmBut(bindAction(weakSelf(), this, &CAndroidGUIController::_onConfirmExit));
    pPanel->setNegateBut(bindAction(weakSelf(), this, &CAndroidGUIController::_onNegateExit));
}

void CAndroidGUIController::_onConfirmBack(const CParamList* /*aParam*/) {
    CGameObject::destroy(_oConfirmPanel);
    _oConfirmPanel = nullptr;
}

void CAndroidGUIController::_onConfirmExit(const CParamList* /*aParam*/) {
    if (IApplication* pApp = CPlatform::application()) pApp->quit();
}

void CAndroidGUIController::_onNegateExit(const CParamList* /*aParam*/) { _oConfirmPanel = nullptr; }

void CAndroidGUIController::onApplicationFocus(bool /*bFocus*/) {}
