/*
 * Lays out the native controls over the web view and moves them: logo header, home and options
 * buttons, loading bar and the row of game buttons. start() finds the template's children, hooks
 * up their callbacks, builds the game buttons and then asks for a portrait layout. The layout
 * methods work out rest positions from the screen offsets, the orientation and the application
 * state, and elements then either jump there through place() or travel through slide(). Game
 * buttons live in two arrays with a common index, one for the objects and one for the shown flags.
 * Taps end in layout_links, as a call into the page or a request to the shell.
 */
#include "layout/CInterface.h"

#include "layout/layout_links.h"
#include "layout/screen_manager.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/tween/Tween.h"
#include "widgets/CGfxButton.h"

#include <string>

ZUNA_REGISTER_COMPONENT(CInterface);

// Set by start() and cleared by onDestroy(), so it is null before the overlay starts and after it
// goes.
Ref<CInterface> CInterface::s_oInterface;

ZUNA_RESET_STATICS([] { CInterface::s_oInterface = nullptr; });

namespace {
constexpr float Z = -0.01f;

// snprintf cuts the text at 95 characters rather than overrun the buffer; a usual position such as
// "(4.40, 8.60, -0.01)" is far shorter.
std::string vecText(Vec3 v) {
    char aBuf[96];
    std::snprintf(aBuf, sizeof aBuf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return aBuf;
}

// Shows or hides a button: an invisible button takes no touches either (a
// hidden home button must not ask to go home from the home page).
void setVisible(CGameObject* pObject, bool bVisible, Ref<CSpriteRenderer>& oRenderer, Ref<CHitArea>& oHitArea) {
    if (!pObject) return;
    if (auto* pRenderer = pObject->getComponent(oRenderer)) pRenderer->setVisible(bVisible);
    if (auto* pHit = pObject->getComponent(oHitArea)) pHit->setEnabled(bVisible);
}

CGfxButton* buttonOf(CGameObject* pObject) { return pObject ? pObject->getComponent<CGfxButton>() : nullptr; }

// Gives null when the object, the path or the text component is missing, so callers need a single
// test.
CText* textAt(CGameObject* pObject, const char* szPath) {
    CGameObject* pChild = pObject ? pObject->findPath(szPath) : nullptr;
    return pChild ? pChild->getComponent<CText>() : nullptr;
}
}  // namespace

void CInterface::start() {
    // shared_from_this() works only once a shared_ptr owns the component, so this cannot move into
    // a constructor.
    s_oInterface = Ref<CInterface>(std::static_pointer_cast<CInterface>(shared_from_this()));
    _oMenuConfigPanel = nullptr;
    CGameObject* pSelf = gameObject();

    _oZunaLoading.oObject = pSelf->findChild("zuna_loading") ? pSelf->findChild("zuna_loading")->ref() : nullptr;
    // A missing child is logged and the start goes on; the methods that move or read these
    // elements test for null each time.
    if (!_oZunaLoading.get()) CDebug::log("CInterface: child zuna_loading missing from the overlay template");
    if (CText* pText = textAt(_oZunaLoading.get(), "text/Text")) {
        _oTextLoading = pText->gameObject()->getComponentRef<CText>();
        setLanguage();
    }

    _aDynamicBut = {};

    const float X = screen_manager::s_iOffsetX;
    const float Y = screen_manager::s_iOffsetY;
    // Parking place of hidden game buttons in portrait: x = 7.0 lies outside the right edge, which
    // is at 5.4 on the 10.8-unit canvas. The offsets pull positions in to the visible part of the
    // canvas: with Y = 1 the row sits at 7.6 instead of 8.6.
    _vDynButStartPos = {7.0f, 8.6f - Y, Z};
    _vHeaderPos = {X - 1.77f, 8.45f - Y, Z};
    _vHomePos = {X - 4.4f, _vDynButStartPos.y, Z};
    _vConfigPos = {X - 2.63f, _vDynButStartPos.y, Z};

    // Weak, so the callbacks stored in the buttons take no share in owning this component.
    std::weak_ptr<const void> wSelf = weakSelf();
    if (CGameObject* pHeader = pSelf->findChild("zuna_header")) {
        _oZunaHeader.oObject = pHeader->ref();
        if (CGfxButton* pBut = buttonOf(pHeader)) {
            pBut->addEventListener(settings::ON_MOUSE_UP, bindAction(wSelf, this, &CInterface::onHome));
            pBut->_bScale = false;
        }
        place(_oZunaHeader, _vHeaderPos);
    } else {
        CDebug::log("CInterface: child zuna_header missing from the overlay template");
    }

    if (CGameObject* pHome = pSelf->findChild("Home")) {
        _oHomeBut.oObject = pHome->ref();
        if (CGfxButton* pBut = buttonOf(pHome))
            pBut->addEventListener(settings::ON_MOUSE_UP, bindAction(wSelf, this, &CInterface::_tryOnHome));
        place(_oHomeBut, _vHomePos);
    } else {
        CDebug::log("CInterface: child Home missing from the overlay template");
    }

    if (CGameObject* pMenu = pSelf->findChild("Menu")) {
        _oConfigBut.oObject = pMenu->ref();
        if (CGfxButton* pBut = buttonOf(pMenu))
            pBut->addEventListener(settings::ON_MOUSE_UP, bindAction(wSelf, this, &CInterface::_onConfig));
        place(_oConfigBut, _vConfigPos);
    } else {
        CDebug::log("CInterface: child Menu missing from the overlay template");
    }

    // Each new button is put at _vDynButStartPos, so these calls must follow its assignment above.
    // Their order does not decide the order on screen, because the slot is looked up by name.
    createDynamicButton(BUT_EXIT, bindAction(wSelf, this, &CInterface::_onExit));
    createDynamicButton(BUT_HELP, bindAction(wSelf, this, &CInterface::_onHelp));
    createDynamicButton(BUT_RESTART, bindAction(wSelf, this, &CInterface::_onRestart));
    createDynamicButton(BUT_GAMECONFIG, bindAction(wSelf, this, &CInterface::_onGameConfig));
    createDynamicButton(BUT_PAUSE, bindAction(wSelf, this, &CInterface::_onPause));
    // Until this is set, setPortrait() and setLandscape() return at once, because positions and
    // buttons are not ready. It must precede the layout request below, or a call that comes back
    // to this object would be dropped.
    _bStarted = true;

    screen_manager::setPortrait();
}

void CInterface::_setHomeVisible(bool bVisible) {
    setVisible(_oHomeBut.get(), bVisible, _oHomeRenderer, _oHomeHitArea);
}

void CInterface::_startSlide(CSlidingElement& oElement, CGameObject& oObject, Vec3 vTarget, float fDuration,
                             float fDelay) {
    // A new movement replaces the element's running one: a bar sent out
    // while its delayed entry is pending must not come back in afterwards.
    oElement.oSlide = CTween::restartMove(oElement.oSlide, oObject, vTarget,
                                          CMoveSettings{fDuration, fDelay, EEase::OutQuad, /*bLocal=*/true});
    // Stays set when a slide ends by itself; only _stopMove() clears it here. It therefore means
    // "may be sliding", and cancelling an ended slide does nothing.
    oElement.bSliding = true;
}

// Starts from wherever the element is now, even halfway through another slide. A missing element
// is ignored.
void CInterface::slide(CSlidingElement& oElement, Vec3 vTarget, float fDuration, float fDelay) {
    if (CGameObject* pObject = oElement.get()) _startSlide(oElement, *pObject, vTarget, fDuration, fDelay);
}

void CInterface::slideFrom(CSlidingElement& oElement, Vec3 vStart, Vec3 vTarget, float fDuration, float fDelay) {
    CGameObject* pObject = oElement.get();
    if (!pObject) return;
    // The running slide is replaced before the next step, so it cannot carry it off.
    pObject->setLocalPosition(vStart);
    // With a delay the element already stands at vStart and waits there, so vStart should be
    // outside the screen if the wait is not to be seen.
    _startSlide(oElement, *pObject, vTarget, fDuration, fDelay);
}

inline void CInterface::_stopMove(CSlidingElement& oElement) {
    if (!oElement.bSliding) return;
    oElement.oSlide.cancel();  // nothing when it has ended; the handle stays for the next slide
    oElement.bSliding = false;
}

inline void CInterface::place(CSlidingElement& oElement, Vec3 v) {
    CGameObject* pObject = oElement.get();
    if (!pObject) return;
    _stopMove(oElement);  // a slide still running would carry it off again
    pObject->setLocalPosition(v);
}

// Turns a name into the index used for both _aDynamicBut and _aDynamicButShown, or -1 when
// unknown. Callers must test for -1 before the cast to size_t, which would make it a huge index.
int CInterface::_buttonSlot(std::string_view szName) {
    // The names with their lengths, measured once at compile time.
    static constexpr auto s_aNames = [] {
        std::array<std::string_view, DYNAMIC_BUTTONS.size()> a{};
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = DYNAMIC_BUTTONS[i];
        return a;
    }();
    // Callers mostly pass the constants themselves: their address is enough.
    for (std::size_t i = 0; i < DYNAMIC_BUTTONS.size(); ++i)
        if (szName.data() == DYNAMIC_BUTTONS[i] && szName.size() == s_aNames[i].size()) return static_cast<int>(i);
    // Second pass by content, for names held in other memory, such as the std::string given to
    // createDynamicButton(). The match is exact, including case.
    for (std::size_t i = 0; i < s_aNames.size(); ++i)
        if (szName == s_aNames[i]) return static_cast<int>(i);
    return -1;
}

void CInterface::onDestroy() {
    // Clears the shared reference only if it still points here, so the late end of an old overlay
    // cannot wipe out the entry of a newer one.
    if (s_oInterface.get() == this) s_oInterface = nullptr;
}

void CInterface::createDynamicButton(const std::string& szSprite, ActionWithParam cbCallback) {
    const int iSlot = _buttonSlot(szSprite);
    if (iSlot < 0) {
        CDebug::log("CInterface.createDynamicButton: " + szSprite + " is not a game button; not created");
        return;
    }
    Ref<CGameObject> oBut = CGameObject::create(szSprite, gameObject());
    if (!oBut) return;
    CDynamicButton& oSlot = _aDynamicBut[static_cast<std::size_t>(iSlot)];
    oSlot.oObject = oBut;

    auto* pRenderer = oBut->addComponent<CSpriteRenderer>();
    pRenderer->setSprite(CResources::loadSprite("sprites/" + szSprite));
    auto* pHit = oBut->addComponent<CHitArea>();
    // The touch area takes its size from the sprite's bounds, so the sprite has to be set first.
    const Rect rBounds = pRenderer->worldBounds();
    pHit->setSize({rBounds.width, rBounds.height});
    oBut->setLocalPosition(_vDynButStartPos);

    auto* pBut = oBut->addComponent<CGfxButton>();
    pBut->addEventListener(settings::ON_MOUSE_UP, std::move(cbCallback), {});
    oSlot.oButton = oBut->getComponentRef<CGfxButton>();
    // insertButton() and hideButton() refuse a slot without this mark, so a known name whose
    // button was not created is logged like an unknown one.
    oSlot.bBuilt = true;
    _aDynamicButShown[static_cast<std::size_t>(iSlot)] = false;
}

CGameObject* CInterface::dynamicButton(std::string_view szName) const {
    const int iSlot = _buttonSlot(szName);
    return iSlot < 0 ? nullptr : _aDynamicBut[static_cast<std::size_t>(iSlot)].oObject.get();
}

bool CInterface::isButtonShown(std::string_view szName) const {
    const int iSlot = _buttonSlot(szName);
    return iSlot >= 0 && _aDynamicButShown[static_cast<std::size_t>(iSlot)];
}

void CInterface::insertButton(std::string_view szName) {
    const int iSlot = _buttonSlot(szName);
    if (iSlot < 0 || !_aDynamicBut[static_cast<std::size_t>(iSlot)].bBuilt) {
        CDebug::log("CInterface.insertButton: unknown button " + std::string(szName) + "; ignored");
        return;
    }
    CDynamicButton& oSlot = _aDynamicBut[static_cast<std::size_t>(iSlot)];
    bool& bShown = _aDynamicButShown[static_cast<std::size_t>(iSlot)];
    // A button already in the row is left alone, so repeated calls do not restart the slides of
    // the whole row.
    if (bShown) return;
    // Must be set before reorderButton(), which gives places only to buttons flagged as shown.
    bShown = true;
    if (CGfxButton* pBut = oSlot.oButton.get()) pBut->enable(true);
    reorderButton();
}

void CInterface::hideButton(std::string_view szName) {
    const int iSlot = _buttonSlot(szName);
    if (iSlot < 0 || !_aDynamicBut[static_cast<std::size_t>(iSlot)].bBuilt) {
        CDebug::log("CInterface.hideButton: unknown button " + std::string(szName) + "; ignored");
        return;
    }
    // No early return for a button that is already hidden: its slide to the parking place simply
    // starts again.
    CDynamicButton& oSlot = _aDynamicBut[static_cast<std::size_t>(iSlot)];
    slide(oSlot, _vDynButStartPos);
    // Cleared before reorderButton(); otherwise that call would replace the slide out with one
    // back into the row. The remaining buttons then close the gap.
    _aDynamicButShown[static_cast<std::size_t>(iSlot)] = false;
    if (CGfxButton* pGfx = oSlot.oButton.get()) pGfx->enable(false);
    reorderButton();
}

// Gives the shown buttons their places, from the right edge leftwards in portrait and from the top
// of the left bar downwards in landscape. _vDynButStartPos must already belong to the current
// orientation, since it supplies the coordinate that all buttons in the row share.
void CInterface::reorderButton() {
    const float X = screen_manager::s_iOffsetX;
    const float Y = screen_manager::s_iOffsetY;
    const bool bPortrait = layout_links::isPortrait();
    // Counts shown buttons only, so hidden ones leave no hole in the row.
    int k = 0;
    for (std::size_t i = 0; i < _aDynamicBut.size(); ++i) {  // in DYNAMIC_BUTTONS order
        if (!_aDynamicButShown[i]) continue;
        CDynamicButton& oSlot = _aDynamicBut[i];
        CGameObject* pBut = oSlot.oObject.get();
        float w = 0.0f;
        if (pBut)
            if (auto* pRenderer = pBut->getComponent<CSpriteRenderer>()) w = pRenderer->worldBounds().width;
        // The step is half the button's own width plus 1. With buttons 1.6 wide it is 1.8, giving
        // 4.4, 2.6 and 0.8 for the first three; without a renderer the width counts as 0 and the
        // step is 1.
        const float p = 4.4f - (w * 0.5f + 1.0f) * static_cast<float>(k);
        const Vec3 vTarget = bPortrait ? Vec3{p - X, _vDynButStartPos.y, _vDynButStartPos.z}
                                       : Vec3{_vDynButStartPos.x, p - Y, _vDynButStartPos.z};
        slide(oSlot, vTarget);
        ++k;
    }
}

// Moves hidden buttons to the parking place of the new layout at once, without a slide. Shown
// buttons stay where they are until reorderButton() runs.
void CInterface::_resetDynamicButtonPos() {
    for (std::size_t i = 0; i < _aDynamicBut.size(); ++i)
        if (!_aDynamicButShown[i]) place(_aDynamicBut[i], _vDynButStartPos);
}

void CInterface::setPortrait() {
    if (!_bStarted) return;
    const float X = screen_manager::s_iOffsetX;
    const float Y = screen_manager::s_iOffsetY;
    // Comes first because _placeHomeLayout() and entryHomeInterface() take their height from it,
    // and it may still hold the landscape value.
    _vDynButStartPos = {7.0f, 8.6f - Y, Z};
    const int iState = layout_links::appState();
    if (iState == settings::STATE_GAME) {
        _vHomePos = {X - 4.4f, 8.6f - Y, Z};
        _vConfigPos = {X - 2.63f, 8.6f - Y, Z};
        _setHomeVisible(true);
        // Both buttons drop in from 3 units higher, for example from 11.6 to 8.6 when Y is 0; the
        // options button follows 0.3 s later.
        slideFrom(_oHomeBut, _vHomePos + Vec3{0.0f, 3.0f, 0.0f}, _vHomePos);
        slideFrom(_oConfigBut, _vConfigPos + Vec3{0.0f, 3.0f, 0.0f}, _vConfigPos, TWEEN_TIME, 0.3f);
    } else if (iState != settings::STATE_LOADING) {
        entryHomeInterface();
    } else {
        // While loading (a refit when a banner arrives, or the turn on the
        // way home) the home layout is set up but the header and the options
        // button stay out: they would sit on the loading bar. They come back
        // when the home page is up, the game's buttons when the game is.
        _placeHomeLayout();
    }
    _resetDynamicButtonPos();
}

void CInterface::setLandscape() {
    if (!_bStarted) return;
    _setLandscapePositions();
    const int iState = layout_links::appState();
    if (iState == settings::STATE_GAME) {
        _setHomeVisible(true);
        // The bar is on the left edge here, so the buttons come in sideways: with X = 0, from
        // -11.6 to -8.6.
        slideFrom(_oHomeBut, _vHomePos - Vec3{3.0f, 0.0f, 0.0f}, _vHomePos);
        slideFrom(_oConfigBut, _vConfigPos - Vec3{3.0f, 0.0f, 0.0f}, _vConfigPos, TWEEN_TIME, 0.3f);
    } else {
        _setHomeVisible(false);
        place(_oHomeBut, _vHomePos);
        place(_oConfigBut, _vConfigPos);
        // On the home page the logo joins the options button in the bar;
        // during the splash and while loading it stays out above.
        if (iState == settings::STATE_MENU) {
            _setHeaderScale(HEADER_SCALE_LANDSCAPE);
            place(_oZunaHeader, _landscapeHeaderPos());
        }
    }
    _resetDynamicButtonPos();
}

// Computes the rest positions for the bar down the left edge and moves nothing. Game buttons park
// above the screen at y = 8.6, where the landscape canvas ends at 5.4.
void CInterface::_setLandscapePositions() {
    const float X = screen_manager::s_iOffsetX;
    const float Y = screen_manager::s_iOffsetY;
    const float B = screen_manager::getBannerHeightGame(3);
    _vDynButStartPos = {X - 8.6f, 8.6f, Z};
    // Stacked from the bottom up, above the banner. With Y = 0 and no banner, home is at -4.4 and
    // options at -2.63; a banner 1.5 high lifts them to -2.9 and -1.13.
    _vHomePos = {X - 8.6f, Y - 5.4f + B + 1.0f, Z};
    _vConfigPos = {X - 8.6f, _vHomePos.y + 1.77f, Z};
}

Vec3 CInterface::_landscapeHeaderPos() const {
    // At the top of the bar, where a game's first button goes.
    return {screen_manager::s_iOffsetX - 8.6f, 4.4f - screen_manager::s_iOffsetY, Z};
}

void CInterface::_setHeaderScale(float fScale) {
    CGameObject* pHeader = _oZunaHeader.get();
    if (!pHeader) return;
    const Vec3 vScale{fScale, fScale, 1.0f};
    pHeader->setLocalScale(vScale);
    // The button restores this rest scale whenever the pointer leaves it.
    if (CGfxButton* pBut = buttonOf(pHeader)) pBut->_iScale = vScale;
}

void CInterface::_placeHomeLayout() {
    const float X = screen_manager::s_iOffsetX;
    _vHomePos = {X - 4.4f, _vDynButStartPos.y, _vDynButStartPos.z};
    // Only the target is set: the options button itself is not moved here, which lets the loading
    // branch of setPortrait() keep it out. On the home page it rests at the right edge, not beside
    // the home button as in a game.
    _vConfigPos = {4.4f - X, _vDynButStartPos.y, _vDynButStartPos.z};
    _setHomeVisible(false);
    place(_oHomeBut, _vHomePos);
}

void CInterface::entryHomeInterface() {
    if (!layout_links::isPortrait()) {
        // The home page on a landscape screen: the options button at the
        // bottom of the bar down the left edge, the logo, smaller, at its top.
        _setLandscapePositions();
        _setHomeVisible(false);
        place(_oHomeBut, _vHomePos);
        slide(_oConfigBut, _vConfigPos);
        _setHeaderScale(HEADER_SCALE_LANDSCAPE);
        slide(_oZunaHeader, _landscapeHeaderPos());
        return;
    }
    _placeHomeLayout();
    // After a landscape game the button starts beyond the left edge, at -8.53, and crosses the
    // screen to its place on the right.
    if (layout_links::gameOrientation() == "landscape")
        place(_oConfigBut, {-8.53f, _vDynButStartPos.y, _vDynButStartPos.z});
    slide(_oConfigBut, _vConfigPos);
    // Undoes the smaller scale that a landscape home page may have left on the header.
    _setHeaderScale(1.0f);
    slide(_oZunaHeader, _vHeaderPos);
}

void CInterface::cleanHomeInterface() {
    // 12.0 is above the top of the portrait canvas, which ends at 9.6.
    slide(_oZunaHeader, {_vHeaderPos.x, 12.0f, _vHeaderPos.z});
    CGameObject* pConfig = _oConfigBut.get();
    if (!pConfig) return;
    const Vec3 v = pConfig->localPosition();
    // Out to the right in portrait; in landscape the right edge is on the
    // screen, so the button leaves the bar to the left.
    const float fOutX = layout_links::isPortrait() ? 8.6f : screen_manager::s_iOffsetX - 8.6f - 3.0f;
    slide(_oConfigBut, {fOutX, v.y, v.z});
}

void CInterface::insertLoadingBar() {
    CGameObject* pBar = _oZunaLoading.get();
    if (!pBar) return;
    const Vec3 v = pBar->localPosition();
    // Only the height changes. The bar rests at the header's portrait height, so the header has to
    // leave through cleanHomeInterface() for the two not to overlap.
    slide(_oZunaLoading, {v.x, 8.45f - screen_manager::s_iOffsetY, v.z}, TWEEN_TIME, 0.3f);
}

void CInterface::removeLoadingBar() {
    CGameObject* pBar = _oZunaLoading.get();
    if (!pBar) return;
    const Vec3 v = pBar->localPosition();
    // 11.2 is 1.6 above the top of the portrait canvas. If the bar is still waiting for its
    // delayed entry, this slide replaces that entry.
    slide(_oZunaLoading, {v.x, 11.2f, v.z}, 0.35f);
}

void CInterface::resetInterface() {
    // The way home turns the screen to portrait; a screen that stays in
    // landscape gets the landscape home layout.
    if (layout_links::isPortrait())
        setPortrait();
    else
        setLandscape();
    // Comes after the layout call, which refreshes the parking place these slides head for.
    for (const char* szName : DYNAMIC_BUTTONS) hideButton(szName);
}

// The home button goes through tryGoToHome(), whereas a tap on the header runs onHome() directly.
void CInterface::_tryOnHome(const CParamList* /*aParam*/) { layout_links::tryGoToHome(); }

void CInterface::onHome(const CParamList* /*aParam*/) {
    // Tested before anything is changed, so a failed test leaves the current page and layout in
    // place.
    if (!layout_links::testInternetConnection()) return;
    // Precedes the orientation request: a portrait layout that runs while the state is loading
    // keeps the header and options button off the loading bar.
    layout_links::startPreloaderOfHomePage();
    if (IDevice* pDevice = CPlatform::device()) pDevice->requestOrientation(1);
    layout_links::restartBanner();
    for (const char* szName : DYNAMIC_BUTTONS) hideButton(szName);
    if (CGameObject* pHome = _oHomeBut.get()) {
        const Vec3 v = pHome->localPosition();
        // Relative to the current position, so the button leaves upwards from wherever the last
        // layout or slide had put it.
        slide(_oHomeBut, {v.x, v.y + 3.0f, v.z});
    }
    layout_links::loadHomePage();
}

void CInterface::_onConfig(const CParamList* /*aParam*/) {
    // Landscape uses this one panel in every state; only portrait tells the home page from the
    // other states.
    const char* szTemplate = "prefab/GameConfigPanelLandscape";
    if (layout_links::isPortrait())
        szTemplate =
            layout_links::appState() == settings::STATE_MENU ? "prefab/MenuConfigPanel" : "prefab/GameConfigPanel";
    _oMenuConfigPanel = CResources::instantiate(szTemplate);
    // Without a panel, hiding the page would leave an empty screen.
    if (!_oMenuConfigPanel) {
        CDebug::log(std::string("CInterface._onConfig: template ") + szTemplate + " not available; no panel opened");
        return;
    }
    layout_links::setWebViewVisible(false);
}

bool CInterface::isMenuActive() const { return static_cast<bool>(_oMenuConfigPanel); }

void CInterface::exitFromMenu() {
    // The panel is handed over before the reference is dropped; from the next line on
    // isMenuActive() reports false.
    layout_links::unloadOptionsPanel(_oMenuConfigPanel.get(), layout_links::appState() == settings::STATE_MENU);
    _oMenuConfigPanel = nullptr;
}

void CInterface::setLanguage() {
    // Run from start() for the first text; calling it again after a language change replaces the
    // caption. Nothing happens when the template has no text.
    if (CText* pText = _oTextLoading.get()) pText->setText(layout_links::textLoading());
}

void CInterface::_onExit(const CParamList* /*aParam*/) {
    CDebug::log("ONEXIT");
    // The tap is only passed on to the page; no button or state changes here. The four handlers
    // below work the same way.
    layout_links::evaluateJS("unityToGameOnClickExit()");
}

void CInterface::_onHelp(const CParamList* /*aParam*/) {
    CDebug::log("ONHELP");
    layout_links::evaluateJS("unityToGameOnClickHelp()");
}

void CInterface::_onRestart(const CParamList* /*aParam*/) { layout_links::evaluateJS("unityToGameOnClickRestart()"); }

void CInterface::_onGameConfig(const CParamList* /*aParam*/) { layout_links::evaluateJS("unityToGameOnClickConfig()"); }

void CInterface::_onPause(const CParamList* /*aParam*/) { layout_links::evaluateJS("unityToGameOnClickPause()"); }

CText* CInterface::loadingText() const { return _oTextLoading.get(); }

// Counts flags, not positions: a button counts as soon as insertButton() accepts it, and no longer
// counts while it is still sliding out.
int CInterface::getNumDynBut() const {
    int iCount = 0;
    for (const bool bShown : _aDynamicButShown)
        if (bShown) ++iCount;
    CDebug::log("numdynbut:" + std::to_string(iCount));
    return iCount;
}

// Logs the positions of the moment, so a call during a slide shows values between start and
// target.
void CInterface::checkButPos() const {
    if (CGameObject* pHome = _oHomeBut.get()) CDebug::log(vecText(pHome->localPosition()));
    if (CGameObject* pConfig = _oConfigBut.get()) CDebug::log(vecText(pConfig->localPosition()));
}
