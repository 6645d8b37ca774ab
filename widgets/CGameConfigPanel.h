// CGameConfigPanel: the options panel over a running game: audio, favourite
// (the current game) and close. The overlay opens it from
// "prefab/GameConfigPanel" (portrait, any state but menu) or
// "prefab/GameConfigPanelLandscape" (landscape, every state).
//
//   <panel>                          renamed "GameConfigPanel" on creation
//     general_panel
//       Header/text/Text             title           Header/Exit  CGfxButton
//       Content/Audio/{but,text/Text}                but: CToggle
//       Content/Favourite/{but,text/Text}            but: CToggle (disabled in menu state)
//     blackscreen, blockpanel        left as the template gives them
//
// Main thread only.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

class CText;

class CGameConfigPanel : public CComponent {
public:
    using ActionWithParam = ::ActionWithParam;

    // Destroys the panel and shows the web view again (overlay's exitFromMenu).
    void unload();

    // --- Widget callbacks (ON_MOUSE_UP; aParam ignored) ---------------------------
    void _onExit(const CParamList* aParam);
    void _onAudio(const CParamList* aParam);
    void _onFavourite(const CParamList* aParam);

    // --- Read access (tests) --------------------------------------------------------
    CGameObject* generalPanel() const { return _oGeneralPanel.get(); }
    CGameObject* exitButton() const { return _oExitBut.get(); }
    CGameObject* audioToggle() const { return _oAudio.get(); }
    CGameObject* favouriteToggle() const { return _oFavourite.get(); }
    CText* titleText() const;
    CText* audioText() const;
    CText* favouriteText() const;

protected:
    void awake() override;

private:
    void _setUp();
    // Wires the buttons and toggles and sets their states.
    void _setUpWidgets();

    Ref<CGameObject> _oParent;
    Ref<CGameObject> _oBlockPanel;
    Ref<CGameObject> _oBlackScreen;
    Ref<CGameObject> _oGeneralPanel;
    Ref<CGameObject> _oExitBut;
    Ref<CGameObject> _oAudio;
    Ref<CGameObject> _oFavourite;
    Ref<CText> _oTextTitle;
    Ref<CText> _oTextAudio;
    Ref<CText> _oTextFavourite;
    bool _bSetUp = false;
};
