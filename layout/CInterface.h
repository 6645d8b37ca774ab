// CInterface: the native overlay over the web view.
//
// The top bar (along the top in portrait, down the left edge in landscape)
// with its header (a logo that goes back to the home page) and loading bar,
// the home and options buttons, and five game buttons that each game switches
// on and off. It lays them out per orientation and state, slides them with
// 0.65 s tweens, runs the return to the home page and opens the options panels.
//
// One instance, from the scene template "prefab/Interface":
//   <overlay>            CInterface
//     zuna_header        sprite, hit area, CGfxButton (no press scaling)
//     zuna_loading       sprite; text/Text carries the "LOADING" label
//     Home               sprite, hit area, CGfxButton
//     Menu               sprite, hit area, CGfxButton
// The game buttons are built at start as children named after their sprites.
// It registers itself in s_oInterface when it starts. Main thread only.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"
#include "platform/tween/Tween.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CText;
class CGfxButton;
class CSpriteRenderer;
class CHitArea;

class CInterface : public CComponent {
public:
    using ActionWithParam = ::ActionWithParam;

    // Names of the game buttons: map key, object name and sprite ("sprites/" + name).
    static constexpr const char* BUT_EXIT = "but_exit";
    static constexpr const char* BUT_HELP = "but_help_icon";
    static constexpr const char* BUT_RESTART = "but_restart";
    static constexpr const char* BUT_GAMECONFIG = "but_menu";
    static constexpr const char* BUT_PAUSE = "but_pause";
    // The fixed order of building and of laying out the shown buttons.
    static constexpr std::array<const char*, 5> DYNAMIC_BUTTONS = {BUT_EXIT, BUT_HELP, BUT_RESTART, BUT_GAMECONFIG,
                                                                   BUT_PAUSE};
    // Seconds of every slide in and out of the bar.
    static constexpr float TWEEN_TIME = 0.65f;
    // The header's scale on the home page in landscape: its 4.4 units fit
    // the 2-unit bar down the left edge.
    static constexpr float HEADER_SCALE_LANDSCAPE = 0.4f;

    // The one overlay (absent before it starts).
    static Ref<CInterface> s_oInterface;

    // --- Layouts -------------------------------------------------------------------
    // Portrait: parking spot right of the bar; in a game the home and options
    // buttons drop into the left end of the bar; while loading they and the
    // header stay where they are; otherwise the home layout.
    void setPortrait();
    // Landscape: bar down the left edge; home and options at its bottom, above
    // the banner; on the home page the header, scaled down, at its top.
    void setLandscape();
    // Home page: home button hidden, options button at the right end, header
    // in; on a landscape screen options and header slide into the left bar.
    void entryHomeInterface();
    // Header out above, options button out to the right (landscape: to the left).
    void cleanHomeInterface();
    void insertLoadingBar();
    void removeLoadingBar();
    // The layout of the current orientation, then every game button hidden.
    void resetInterface();

    // --- Game buttons -------------------------------------------------------------------
    // Shows one (nothing when already shown).
    void insertButton(std::string_view szName);
    // Hides one, also when already hidden (tween to the parking spot, re-layout).
    void hideButton(std::string_view szName);
    void createDynamicButton(const std::string& szSprite, ActionWithParam cbCallback);
    // Tweens the shown ones into the bar, in the fixed order from its far end.
    void reorderButton();
    // The home layout's positions, the home button hidden at its place.
    void _placeHomeLayout();
    // Moves the hidden ones to the parking spot at once.
    void _resetDynamicButtonPos();

    // --- Navigation and panels ----------------------------------------------------------
    void _tryOnHome(const CParamList* aParam);
    void onHome(const CParamList* aParam);
    void _onConfig(const CParamList* aParam);
    bool isMenuActive() const;
    void exitFromMenu();
    // Re-reads the loading bar's text in the current language.
    void setLanguage();

    // --- Game button handlers: page calls ---------------------------------------------
    void _onExit(const CParamList* aParam);
    void _onHelp(const CParamList* aParam);
    void _onRestart(const CParamList* aParam);
    void _onGameConfig(const CParamList* aParam);
    void _onPause(const CParamList* aParam);

    // --- Diagnostics ---------------------------------------------------------------------
    int getNumDynBut() const;
    void checkButPos() const;

    // --- Read access (tests, other parts) ------------------------------------------------
    CGameObject* header() const { return _oZunaHeader.get(); }
    CGameObject* loadingBar() const { return _oZunaLoading.get(); }
    CGameObject* homeButton() const { return _oHomeBut.get(); }
    CGameObject* configButton() const { return _oConfigBut.get(); }
    CGameObject* dynamicButton(std::string_view szName) const;
    bool isButtonShown(std::string_view szName) const;
    CGameObject* menuConfigPanel() const { return _oMenuConfigPanel.get(); }
    CText* loadingText() const;
    Vec3 dynButStartPos() const { return _vDynButStartPos; }
    Vec3 headerPos() const { return _vHeaderPos; }
    Vec3 homePos() const { return _vHomePos; }
    Vec3 configPos() const { return _vConfigPos; }

protected:
    void start() override;
    void onDestroy() override;

private:
    // An element the overlay moves, with the handle of its last slide, so
    // that a new movement finds the one it replaces without a search (and
    // takes over its entry among the tweens).
    struct CSlidingElement {
        Ref<CGameObject> oObject;
        CTweenHandle oSlide;
        bool bSliding = false;  // oSlide was not ended by a placement (it may have ended on its own)
        CGameObject* get() const { return oObject.get(); }
    };
    // Moves an element with the overlay's slide (local, ease-out quadratic),
    // or puts it in place at once; either ends the element's running slide.
    void slide(CSlidingElement& oElement, Vec3 vTarget, float fDuration = TWEEN_TIME, float fDelay = 0.0f);
    void place(CSlidingElement& oElement, Vec3 v);
    // Puts it at vStart at once, then slides it to vTarget: place() then slide().
    void slideFrom(CSlidingElement& oElement, Vec3 vStart, Vec3 vTarget, float fDuration = TWEEN_TIME,
                   float fDelay = 0.0f);
    static void _startSlide(CSlidingElement& oElement, CGameObject& oObject, Vec3 vTarget, float fDuration,
                            float fDelay);
    static void _stopMove(CSlidingElement& oElement);
    // Shows or hides the home button (hidden, it takes no touches).
    void _setHomeVisible(bool bVisible);
    // Parking spot, home and options positions of the landscape layout.
    void _setLandscapePositions();
    // The header's place on the home page in landscape.
    Vec3 _landscapeHeaderPos() const;
    // The header's scale, also as its button's rest scale.
    void _setHeaderScale(float fScale);
    // A game button's place in DYNAMIC_BUTTONS, or -1 for another name.
    static int _buttonSlot(std::string_view szName);

    Ref<CGameObject> _oMenuConfigPanel;
    CSlidingElement _oZunaHeader;
    CSlidingElement _oZunaLoading;
    CSlidingElement _oHomeBut;
    CSlidingElement _oConfigBut;
    // The home button's look and touch area, found once (see setVisible).
    Ref<CSpriteRenderer> _oHomeRenderer;
    Ref<CHitArea> _oHomeHitArea;
    // The game buttons and whether the game has asked for each, by their
    // place in DYNAMIC_BUTTONS (every page message that shows or hides one
    // looks it up: no map, no string built).
    struct CDynamicButton : CSlidingElement {
        Ref<CGfxButton> oButton;  // its button component, found once
        bool bBuilt = false;      // createDynamicButton made it
    };
    std::array<CDynamicButton, DYNAMIC_BUTTONS.size()> _aDynamicBut;
    std::array<bool, DYNAMIC_BUTTONS.size()> _aDynamicButShown{};
    Vec3 _vDynButStartPos{};
    Vec3 _vHeaderPos{};
    Vec3 _vHomePos{};
    Vec3 _vConfigPos{};
    Ref<CText> _oTextLoading;
    bool _bStarted = false;
};
