#include "widgets/CGameConfigPanel.h"

#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"

ZUNA_REGISTER_COMPONENT(CGameConfigPanel);

namespace {
template <class T>
Ref<T> componentRef(CGameObject* pObject) {
    return pObject ? pObject->getComponentRef<T>() : Ref<T>();
}
Ref<CGameObject> refOf(CGameObject* pObject) { return pObject ? pObject->ref() : Ref<CGameObject>(); }
}  // namespace

void CGameConfigPanel::awake() { _setUp(); }

void CGameConfigPanel::_setUp() {
    if (_bSetUp || !gameObject()) return;
    _bSetUp = true;
    CGameObject* pRoot = gameObject();
    _oParent = pRoot->ref();
    pRoot->setName("GameConfigPanel");

    CGameObject* pGeneral = pRoot->findChild("general_panel");
    _oGeneralPanel = refOf(pGeneral);
    _oBlackScreen = refOf(pRoot->findChild("blackscreen"));
    _oBlockPanel = refOf(pRoot->findChild("blockpanel"));
    if (!pGeneral) {
        CDebug::log("CGameConfigPanel: template has no general_panel");
        return;
    }
    _oTextTitle = componentRef<CText>(pGeneral->findPath("Header/text/Text"));
    _oExitBut = refOf(pGeneral->findPath("Header/Exit"));
    _oAudio = refOf(pGeneral->findPath("Content/Audio/but"));
    _oTextAudio = componentRef<CText>(pGeneral->findPath("Content/Audio/text/Text"));
    _oFavourite = refOf(pGeneral->findPath("Content/Favourite/but"));
    _oTextFavourite = componentRef<CText>(pGeneral->findPath("Content/Favourite/text/Text"));
}

CText* CGameConfigPanel::titleText() const { return _oTextTitle.get(); }
CText* CGameConfigPanel::audioText() const { return _oTextAudio.get(); }
CText* CGameConfigPanel::favouriteText() const { return _oTextFavourite.get(); }

void CGameConfigPanel::unload() { CGameObject::destroy(_oParent); }

void CGameConfigPanel::_onExit(const CParamList* /*aParam*/) {}
void CGameConfigPanel::_onAudio(const CParamList* /*aParam*/) {}
void CGameConfigPanel::_onFavourite(const CParamList* /*aParam*/) {}
