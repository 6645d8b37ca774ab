/*
 * Runs the options panel shown during a game. awake() finds the template's children, keeps handles
 * to them and sets the texts, then binds the exit button and both toggles and gives the toggles
 * their starting states. The settings live elsewhere: audio in CMain, the favourite mark in
 * gameStateManager under communicatorManager's current game name. A tap on a toggle changes the
 * setting and then rewrites its label, while the exit button tries exitFromMenu() before falling
 * back to unload().
 */
#include "widgets/CGameConfigPanel.h"

#include "bridge/CWebView.h"
#include "bridge/communicatorManager.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "store/gameStateManager.h"
#include "widgets/CGfxButton.h"
#include "widgets/CToggle.h"
#include "widgets/panel_utils.h"

ZUNA_REGISTER_COMPONENT(CGameConfigPanel);

namespace {
constexpr const char* PANEL = "CGameConfigPanel";

std::string favouriteLabel(bool bFavourite) { return bFavourite ? CLang::TEXT_FAVOURITE : CLang::TEXT_NOT_FAVOURITE; }

template <class T>
T* widgetOn(const Ref<CGameObject>& oObject, const char* szWhat) {
    return panel_utils::widgetOn<T>(oObject, PANEL, szWhat);
}

bool isAppInMenu() {
    // Without a CMain instance this answers false, which leaves the favourite toggle enabled.
    CMain* pMain = CMain::s_oMain.get();
    return pMain && pMain->getState() == settings::STATE_MENU;
}
}  // namespace

void CGameConfigPanel::awake() {
    // _setUp() must come first, because _setUpWidgets() works from the handles it stores.
    _setUp();
    _setUpWidgets();
}

void CGameConfigPanel::_setUp() {
    // The flag is set only once there is an object, so a call made without one does not use up the
    // set-up.
    if (_bSetUp || !gameObject()) return;
    _bSetUp = true;
    CGameObject* pRoot = gameObject();
    _oParent = pRoot->ref();
    pRoot->setName("GameConfigPanel");

    CGameObject* pGeneral = pRoot->findChild("general_panel");
    _oGeneralPanel = panel_utils::refOf(pGeneral);
    _oBlackScreen = panel_utils::refOf(pRoot->findChild("blackscreen"));
    _oBlockPanel = panel_utils::refOf(pRoot->findChild("blockpanel"));
    if (!pGeneral) {
        CDebug::log("CGameConfigPanel: template has no general_panel");
        // The widget handles below stay empty. _setUpWidgets() still runs after this return, and
        // skips each widget for which widgetOn() gives null.
        return;
    }
    _oTextTitle = panel_utils::componentAt<CText>(pGeneral, "Header/text/Text");
    _oExitBut = panel_utils::refOf(pGeneral->findPath("Header/Exit"));
    _oAudio = panel_utils::refOf(pGeneral->findPath("Content/Audio/but"));
    _oTextAudio = panel_utils::componentAt<CText>(pGeneral, "Content/Audio/text/Text");
    _oFavourite = panel_utils::refOf(pGeneral->findPath("Content/Favourite/but"));
    _oTextFavourite = panel_utils::componentAt<CText>(pGeneral, "Content/Favourite/text/Text");

    panel_utils::setText(_oTextTitle, CLang::TEXT_OPTIONS);
    panel_utils::setText(_oTextAudio, panel_utils::audioLabel());
    panel_utils::setContentLabelProps({&_oTextAudio, &_oTextFavourite});
}

// The template attaches the widgets' components before this panel's, so they
// are there to wire at creation.
void CGameConfigPanel::_setUpWidgets() {
    if (auto* pExit = widgetOn<CGfxButton>(_oExitBut, "Header/Exit"))
        pExit->addEventListener(settings::ON_MOUSE_UP, bindAction(weakSelf(), this, &CGameConfigPanel::_onExit));
    if (auto* pAudio = widgetOn<CToggle>(_oAudio, "Audio/but")) {
        pAudio->addEventListener(settings::ON_MOUSE_UP, bindAction(weakSelf(), this, &CGameConfigPanel::_onAudio));
        pAudio->changeState(CMain::s_bAudioActive);
    }
    if (auto* pFavourite = widgetOn<CToggle>(_oFavourite, "Favourite/but")) {
        pFavourite->addEventListener(settings::ON_MOUSE_UP,
                                     bindAction(weakSelf(), this, &CGameConfigPanel::_onFavourite));
        // On the home page there is no current game to mark.
        if (isAppInMenu()) pFavourite->enable(false);
        // One lookup feeds both the label and the toggle, so the two start out in agreement.
        const bool bFavourite = gameStateManager::isFavouriteGame(communicatorManager::s_szCurGameName);
        panel_utils::setText(_oTextFavourite, favouriteLabel(bFavourite));
        pFavourite->changeState(bFavourite);
    }
}

CText* CGameConfigPanel::titleText() const { return _oTextTitle.get(); }
CText* CGameConfigPanel::audioText() const { return _oTextAudio.get(); }
CText* CGameConfigPanel::favouriteText() const { return _oTextFavourite.get(); }

void CGameConfigPanel::unload() {
    CGameObject::destroy(_oParent);
    CWebView::setVisible(true);
}

void CGameConfigPanel::_onExit(const CParamList* /*aParam*/) {
    // A true result from exitFromMenu() means there is nothing left to do here; only false leads
    // to unload().
    if (!panel_utils::exitFromMenu(PANEL, _oParent)) unload();
}

void CGameConfigPanel::_onAudio(const CParamList* /*aParam*/) { panel_utils::switchAudio(_oTextAudio); }

void CGameConfigPanel::_onFavourite(const CParamList* /*aParam*/) {
    const std::string& szGame = communicatorManager::s_szCurGameName;
    CDebug::log("setpref:" + szGame);
    if (szGame.empty()) {
        CDebug::log("CGameConfigPanel: no current game to mark as favourite");
        // With no name there is nothing to store, so the toggle goes back to false and the label
        // keeps its text.
        if (auto* pFavourite = widgetOn<CToggle>(_oFavourite, "Favourite/but")) pFavourite->changeState(false);
        return;
    }
    gameStateManager::toggleFavourite(szGame);
    // The label is read back from the store after the change rather than flipped, so it shows what
    // the store now holds.
    panel_utils::setText(_oTextFavourite, favouriteLabel(gameStateManager::isFavouriteGame(szGame)));
}
