#include "widgets/CMenuConfigPanel.h"

#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"

ZUNA_REGISTER_COMPONENT(CMenuConfigPanel);

namespace {
template <class T>
Ref<T> componentRef(CGameObject* pObject) {
    return pObject ? pObject->getComponentRef<T>() : Ref<T>();
}
Ref<CGameObject> refOf(CGameObject* pObject) { return pObject ? pObject->ref() : Ref<CGameObject>(); }
}  // namespace

void CMenuConfigPanel::awake() { _setUp(); }

void CMenuConfigPanel::_setUp() {
    if (_bSetUp || !gameObject()) return;
    _bSetUp = true;
    CGameObject* pRoot = gameObject();
    _oParent = pRoot->ref();
    pRoot->setName("MenuConfigPanel");

    CGameObject* pGeneral = pRoot->findChild("general_panel");
    _oGeneralPanel = refOf(pGeneral);
    _oBlackScreen = refOf(pRoot->findChild("blackscreen"));
    _oBlockPanel = refOf(pRoot->findChild("blockpanel"));
    if (!pGeneral) {
        CDebug::log("CMenuConfigPanel: template has no general_panel");
        return;
    }
    _oTextTitle = componentRef<CText>(pGeneral->findPath("Header/text/Text"));
    _oExitBut = refOf(pGeneral->findPath("Header/Exit"));
    _oCreditsBut = refOf(pGeneral->findPath("Content/Credits/but"));
    _oTextCredits = componentRef<CText>(pGeneral->findPath("Content/Credits/text/Text"));
    _oButRemoveFavourite = refOf(pGeneral->findPath("Content/RemoveFavourite/but"));
    _oTextRemoveFavourite = componentRef<CText>(pGeneral->findPath("Content/RemoveFavourite/text/Text"));
    _oAudio = refOf(pGeneral->findPath("Content/Audio/but"));
    _oTextAudio = componentRef<CText>(pGeneral->findPath("Content/Audio/text/Text"));
    _oButLanguage = refOf(pGeneral->findPath("Content/Lang/but"));
    _oTextLanguage = componentRef<CText>(pGeneral->findPath("Content/Lang/text/Text"));
}

CText* CMenuConfigPanel::titleText() const { return _oTextTitle.get(); }
CText* CMenuConfigPanel::creditsText() const { return _oTextCredits.get(); }
CText* CMenuConfigPanel::removeFavouriteText() const { return _oTextRemoveFavourite.get(); }
CText* CMenuConfigPanel::audioText() const { return _oTextAudio.get(); }
CText* CMenuConfigPanel::languageText() const { return _oTextLanguage.get(); }

void CMenuConfigPanel::unload() { CGameObject::destroy(_oParent); }

void CMenuConfigPanel::_onExit(const CParamList* /*aParam*/) {}
void CMenuConfigPanel::_onCredits(const CParamList* /*aParam*/) {
    if (_oCreditsPanel) return;
    _oCreditsPanel = CResources::instantiate("prefab/credits_panel");
}
void CMenuConfigPanel::_onRemoveFavourite(const CParamList* /*aParam*/) {}
void CMenuConfigPanel::_onAudio(const CParamList* /*aParam*/) {}
void CMenuConfigPanel::_onChangeLang(const CParamList* /*aParam*/) {}
void CMenuConfigPanel::_onConfirmRemove(const CParamList* /*aParam*/) {}
void CMenuConfigPanel::_refreshLang() {}
