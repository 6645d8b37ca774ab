/*
 * Runs the home page's options panel. awake() finds the template's children, works out which
 * language is current, sets the texts and then binds the widgets to their callbacks. Audio and
 * language taps change shared state and rewrite the labels from it, while the credits and
 * remove-favourites buttons open separate objects that can outlive this panel. Handles to those
 * two are kept so that unload() can tell whether something still covers the page. Whichever of the
 * panels closes last is the one that makes the web view visible again.
 */
#include "widgets/CMenuConfigPanel.h"

#include "bridge/CWebView.h"
#include "bridge/communicatorManager.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "store/gameStateManager.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/CCreditPanel.h"
#include "widgets/CGfxButton.h"
#include "widgets/CToggle.h"
#include "widgets/panel_utils.h"

ZUNA_REGISTER_COMPONENT(CMenuConfigPanel);

namespace {
constexpr const char* PANEL = "CMenuConfigPanel";

// For example, "en" gives "sprites/lang/but_en", so a language in CLang's list needs a sprite of
// that name.
std::string languageSprite(const std::string& szLang) { return "sprites/lang/but_" + szLang; }

template <class T>
T* widgetOn(const Ref<CGameObject>& oObject, const char* szWhat) {
    return panel_utils::widgetOn<T>(oObject, PANEL, szWhat);
}
}  // namespace

// --- Set-up --------------------------------------------------------------------------

void CMenuConfigPanel::awake() {
    // _setUp() must come first: _setUpWidgets() needs both the handles and the language index it
    // stores.
    _setUp();
    _setUpWidgets();
}

void CMenuConfigPanel::_setUp() {
    // A second call returns here, so the texts and the language index are set up once per panel.
    if (_bSetUp || !gameObject()) return;
    _bSetUp = true;
    CGameObject* pRoot = gameObject();
    // Besides being what unload() destroys, this handle is how the credits panel and the
    // question's callbacks learn whether this panel is still alive.
    _oParent = pRoot->ref();
    // The application controller finds the open panel by this name on a rotation.
    pRoot->setName("MenuConfigPanel");

    // Stays 0, the first language, when CMain's language is not in the list.
    _iCurLang = 0;
    const auto& aLanguages = CLang::s_aLanguages;
    for (std::size_t i = 0; i < aLanguages.size(); ++i) {
        if (aLanguages[i] == CMain::s_szLang) {
            _iCurLang = static_cast<int>(i);
            break;
        }
    }

    CGameObject* pGeneral = pRoot->findChild("general_panel");
    _oGeneralPanel = panel_utils::refOf(pGeneral);
    _oBlackScreen = panel_utils::refOf(pRoot->findChild("blackscreen"));
    _oBlockPanel = panel_utils::refOf(pRoot->findChild("blockpanel"));
    if (!pGeneral) {
        CDebug::log("CMenuConfigPanel: template has no general_panel");
        // The index is already set, but the widget handles and texts are not. _setUpWidgets()
        // still runs and skips each widget for which widgetOn() gives null.
        return;
    }
    _oTextTitle = panel_utils::componentAt<CText>(pGeneral, "Header/text/Text");
    _oExitBut = panel_utils::refOf(pGeneral->findPath("Header/Exit"));
    _oCreditsBut = panel_utils::refOf(pGeneral->findPath("Content/Credits/but"));
    _oTextCredits = panel_utils::componentAt<CText>(pGeneral, "Content/Credits/text/Text");
    _oButRemoveFavourite = panel_utils::refOf(pGeneral->findPath("Content/RemoveFavourite/but"));
    _oTextRemoveFavourite = panel_utils::componentAt<CText>(pGeneral, "Content/RemoveFavourite/text/Text");
    _oAudio = panel_utils::refOf(pGeneral->findPath("Content/Audio/but"));
    _oTextAudio = panel_utils::componentAt<CText>(pGeneral, "Content/Audio/text/Text");
    _oButLanguage = panel_utils::refOf(pGeneral->findPath("Content/Lang/but"));
    _oTextLanguage = panel_utils::componentAt<CText>(pGeneral, "Content/Lang/text/Text");

    panel_utils::setText(_oTextTitle, CLang::TEXT_OPTIONS);
    panel_utils::setText(_oTextCredits, CLang::TEXT_CREDITS);
    panel_utils::setText(_oTextRemoveFavourite, CLang::TEXT_REMOVE_ALL_FAVOURITES);
    panel_utils::setText(_oTextAudio, panel_utils::audioLabel());
    panel_utils::setText(_oTextLanguage, CLang::TEXT_CUR_LANGUAGE);
    panel_utils::setContentLabelProps({&_oTextCredits, &_oTextRemoveFavourite, &_oTextAudio, &_oTextLanguage});
}

// The template attaches the widgets' components before this panel's, so they
// are there to wire at creation.
void CMenuConfigPanel::_setUpWidgets() {
    if (auto* pExit = widgetOn<CGfxButton>(_oExitBut, "Header/Exit"))
        pExit->addEventListener(settings::ON_MOUSE_UP, bindAction(weakSelf(), this, &CMenuConfigPanel::_onExit));
    if (auto* pCredits = widgetOn<CGfxButton>(_oCreditsBut, "Credits/but"))
        pCredits->addEventListener(settings::ON_MOUSE_UP, bindAction(weakSelf(), this, &CMenuConfigPanel::_onCredits));

    const int iFavourites = gameStateManager::getNumFavourites();
    CDebug::log("NUM FAVOURITES:" + std::to_string(iFavourites));
    if (auto* pRemove = widgetOn<CGfxButton>(_oButRemoveFavourite, "RemoveFavourite/but")) {
        pRemove->addEventListener(settings::ON_MOUSE_UP,
                                  bindAction(weakSelf(), this, &CMenuConfigPanel::_onRemoveFavourite));
        // With nothing to remove, the button starts out disabled. This class does not enable it
        // again, so that takes a newly created panel.
        if (iFavourites == 0) pRemove->enable(false);
    }
    if (auto* pAudio = widgetOn<CToggle>(_oAudio, "Audio/but")) {
        pAudio->addEventListener(settings::ON_MOUSE_UP, bindAction(weakSelf(), this, &CMenuConfigPanel::_onAudio));
        pAudio->changeState(CMain::s_bAudioActive);
    }
    if (auto* pLang = widgetOn<CGfxButton>(_oButLanguage, "Lang/but")) {
        pLang->addEventListener(settings::ON_MOUSE_UP, bindAction(weakSelf(), this, &CMenuConfigPanel::_onChangeLang));
        // Uses the index chosen in _setUp(), so the button shows CMain's language, or the first
        // entry if that language is not listed.
        pLang->changeSprite(languageSprite(CLang::s_aLanguages.at(static_cast<std::size_t>(_iCurLang))));
    }
}

CText* CMenuConfigPanel::titleText() const { return _oTextTitle.get(); }
CText* CMenuConfigPanel::creditsText() const { return _oTextCredits.get(); }
CText* CMenuConfigPanel::removeFavouriteText() const { return _oTextRemoveFavourite.get(); }
CText* CMenuConfigPanel::audioText() const { return _oTextAudio.get(); }
CText* CMenuConfigPanel::languageText() const { return _oTextLanguage.get(); }

// --- Closing -------------------------------------------------------------------------

void CMenuConfigPanel::unload() {
    CGameObject::destroy(_oParent);
    // A question or credits panel opened from here stays on screen, so the page
    // stays hidden behind it; the last of them to close shows the page.
    if (panel_utils::isAlive(_oRemoveQuestion) || panel_utils::isAlive(_oCreditsPanel)) return;
    CWebView::setVisible(true);
}

void CMenuConfigPanel::_onExit(const CParamList* /*aParam*/) {
    // A true result from exitFromMenu() ends the matter; only false leads to unload().
    if (!panel_utils::exitFromMenu(PANEL, _oParent)) unload();
}

// --- Credits -------------------------------------------------------------------------

void CMenuConfigPanel::_onCredits(const CParamList* /*aParam*/) {
    // Keeps a second tap from stacking another credits panel on the first. Once that one has been
    // closed, a tap opens a new one.
    if (panel_utils::isAlive(_oCreditsPanel)) return;
    _oCreditsPanel = CResources::instantiate("prefab/credits_panel");
    CGameObject* pCredits = _oCreditsPanel.get();
    if (!pCredits) {
        CDebug::log(std::string(PANEL) + ": could not open prefab/credits_panel");
        return;
    }
    // The credits panel checks this handle when it closes: if the options panel is gone by then,
    // it shows the page itself.
    if (auto* pPanel = pCredits->getComponent<CCreditPanel>()) pPanel->setOpener(_oParent);
}

// --- Favourites ------------------------------------------------------------------------

void CMenuConfigPanel::_onRemoveFavourite(const CParamList* /*aParam*/) {
    // The portrait question, in both orientations.
    Ref<CGameObject> oQuestion = CResources::instantiate("prefab/ConfirmPanel");
    // Covers two failures at once: the prefab did not load, or it loaded without a CConfirmPanel
    // component.
    CConfirmPanel* pQuestion = oQuestion ? oQuestion->getComponent<CConfirmPanel>() : nullptr;
    if (!pQuestion) {
        CDebug::log(std::string(PANEL) + ": could not open prefab/ConfirmPanel");
        // An object that loaded without the component could not be answered or closed through
        // these callbacks, so it is removed rather than left on screen.
        CGameObject::destroy(oQuestion);
        return;
    }
    // Stored only after the component was found, so unload() keeps the page hidden only for a
    // question that can be answered.
    _oRemoveQuestion = oQuestion;

    // The back key may close this panel while the question is open. The
    // callbacks therefore belong to the question, which lives until it is
    // answered, and reach this panel only through a weak handle.
    Ref<CMenuConfigPanel> oSelf(std::static_pointer_cast<CMenuConfigPanel>(shared_from_this()));
    pQuestion->setConfirmBut(ActionWithParam(pQuestion->weakSelf(), [oSelf](const CParamList* aParam) {
        // Two things are checked: that the component can still be reached, and that its object is
        // alive. When both hold, the page stays hidden because this panel still covers it, and
        // _onConfirmRemove() also updates the button.
        if (CMenuConfigPanel* pPanel = oSelf.get(); pPanel && panel_utils::isAlive(pPanel->_oParent)) {
            pPanel->_onConfirmRemove(aParam);
            return;
        }
        // Callable without a panel because it is static; there is no button left to disable on
        // this path.
        _removeAllFavouritesAndReload();
        CWebView::setVisible(true);  // this panel is gone: nothing else covers the page
    }));
    // Negating only closes the question; once this panel is gone it also shows the page again.
    pQuestion->setNegateBut(ActionWithParam(pQuestion->weakSelf(), [oSelf](const CParamList*) {
        CMenuConfigPanel* pPanel = oSelf.get();
        // While the panel is alive nothing is done here, since the panel still covers the page and
        // shows it again when it closes.
        if (!pPanel || !panel_utils::isAlive(pPanel->_oParent)) CWebView::setVisible(true);
    }));
    pQuestion->setExplText(CLang::TEXT_REMOVE_ALL_FAVOURITES_SAFE);
}

void CMenuConfigPanel::_removeAllFavouritesAndReload() {
    // The store is emptied before the page is loaded, so the reloaded page cannot be given the old
    // list.
    gameStateManager::removeAllFavourites();
    // The home page reloads beneath and receives the emptied list when it reports in.
    CWebView::loadURL(settings::HOME_PAGE);
}

void CMenuConfigPanel::_onConfirmRemove(const CParamList* /*aParam*/) {
    _removeAllFavouritesAndReload();
    // No favourites remain, so the button ends up as _setUpWidgets() would leave it for a count of
    // zero.
    if (auto* pRemove = widgetOn<CGfxButton>(_oButRemoveFavourite, "RemoveFavourite/but")) pRemove->enable(false);
}

// --- Audio and language -------------------------------------------------------------------

void CMenuConfigPanel::_onAudio(const CParamList* /*aParam*/) {
    // switchAudio() is handed the label to work on and returns the state that is logged below.
    const bool bOn = panel_utils::switchAudio(_oTextAudio);
    CDebug::log(std::string("ONAUDIO ") + (bOn ? "True" : "False"));
}

void CMenuConfigPanel::_onChangeLang(const CParamList* /*aParam*/) {
    const auto& aLanguages = CLang::s_aLanguages;
    if (aLanguages.empty()) return;
    // Steps to the next language and wraps at the end: with three languages the index goes 0, 1,
    // 2, 0. With a single one it returns to 0 and the same language is applied again.
    _iCurLang += 1;
    if (_iCurLang >= static_cast<int>(aLanguages.size())) _iCurLang = 0;
    // Taken as a copy, so the calls below do not depend on the list staying unchanged.
    const std::string szLang = aLanguages[static_cast<std::size_t>(_iCurLang)];

    // _setUp() looks this value up in the list, so a panel opened later starts at the language
    // chosen here.
    CMain::s_szLang = szLang;
    // Has to run before _refreshLang(), which reads the CLang texts.
    CLang::setLanguage(szLang);
    // The page is told through a script call and is not reloaded, unlike after removing the
    // favourites.
    CWebView::evaluateJS(communicatorManager::callChangeLanguage(szLang));
    if (auto* pLang = widgetOn<CGfxButton>(_oButLanguage, "Lang/but")) pLang->changeSprite(languageSprite(szLang));
    _refreshLang();
}

void CMenuConfigPanel::_refreshLang() {
    panel_utils::setText(_oTextCredits, CLang::TEXT_CREDITS);
    panel_utils::setText(_oTextRemoveFavourite, CLang::TEXT_REMOVE_ALL_FAVOURITES);
    // The audio label depends on the audio state as well as the language, so it comes from
    // audioLabel() rather than straight from a CLang text.
    panel_utils::setText(_oTextAudio, panel_utils::audioLabel());
    panel_utils::setText(_oTextLanguage, CLang::TEXT_CUR_LANGUAGE);
    panel_utils::setText(_oTextTitle, CLang::TEXT_OPTIONS);
    // The interface has texts of its own to update, and is skipped if no instance exists.
    if (CInterface* pInterface = CInterface::s_oInterface.get()) pInterface->setLanguage();
}
