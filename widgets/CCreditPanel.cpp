#include "widgets/CCreditPanel.h"

#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"

ZUNA_REGISTER_COMPONENT(CCreditPanel);

void CCreditPanel::onEnable() {
    CGameObject* pRoot = gameObject();
    if (!pRoot) return;
    _oParent = pRoot->ref();
    pRoot->setName("CreditsPanel");
    if (CGameObject* pTitle = pRoot->findPath("general_panel/Header/text/Text")) _oTitle = pTitle->getComponentRef<CText>();
    if (CGameObject* pExit = pRoot->findPath("general_panel/Header/Exit")) _oButExit = pExit->ref();
    else CDebug::log("CCreditPanel: template has no general_panel/Header/Exit");
}

CText* CCreditPanel::titleText() const { return _oTitle.get(); }

void CCreditPanel::unload() { CGameObject::destroy(_oParent); }

void CCreditPanel::_onExit(const CParamList* /*aParam*/) { unload(); }
