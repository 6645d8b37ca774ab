// CMenuConfigPanel: the home page's options panel: audio, language, remove all
// favourites (after a confirmation), credits and close. The overlay opens it
// from "prefab/MenuConfigPanel" in portrait on the home page and remembers it
// as its open options panel.
//
//   <panel>                          renamed "MenuConfigPanel" on creation
//     general_panel
//       Header/text/Text             title           Header/Exit  CGfxButton
//       Content/Credits/{but,text/Text}              but: CGfxButton
//       Content/RemoveFavourite/{but,text/Text}      but: CGfxButton
//       Content/Audio/{but,text/Text}                but: CToggle
//       Content/Lang/{but,text/Text}                 but: CGfxButton ("sprites/lang/but_<language>")
//     blackscreen, blockpanel        left as the template gives them
//
// The audio flag and the language are CMain's (for the run only); the panel
// stores neither. The remove-favourites question and the credits panel it opens
// are root objects of their own and outlive it (the back key closes only this
// panel); while one of them is open the page stays hidden. Main thread only.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

#include <string>

class CText;
class CConfirmPanel;

class CMenuConfigPanel : public CComponent {
public:
    using ActionWithParam = ::ActionWithParam;

    // Destroys the panel and shows the web view again (overlay's exitFromMenu).
    void unload();

    // --- Widget callbacks (ON_MOUSE_UP; aParam ignored) ---------------------------
    void _onExit(const CParamList* aParam);
    void _onCredits(const CParamList* aParam);
    void _onRemoveFavourite(const CParamList* aParam);
    void _onAudio(const CParamList* aParam);
    void _onChangeLang(const CParamList* aParam);
    // Confirm callback of the remove-favourites question.
    void _onConfirmRemove(const CParamList* aParam);
    // Sets the panel's texts again from the localised table.
    void _refreshLang();

    // --- Read access (tests) --------------------------------------------------------
    int currentLanguageIndex() const { return _iCurLang; }
    CGameObject* generalPanel() const { return _oGeneralPanel.get(); }
    CGameObject* exitButton() const { return _oExitBut.get(); }
    CGameObject* creditsButton() const { return _oCreditsBut.get(); }
    CGameObject* audioToggle() const { return _oAudio.get(); }
    CGameObject* languageButton() const { return _oButLanguage.get(); }
    CGameObject* removeFavouriteButton() const { return _oButRemoveFavourite.get(); }
    CText* titleText() const;
    CText* creditsText() const;
    CText* removeFavouriteText() const;
    CText* audioText() const;
    CText* languageText() const;
    // The remove-favourites question and the credits panel opened from here, if open.
    CGameObject* removeQuestion() const { return _oRemoveQuestion.get(); }
    CGameObject* creditsPanel() const { return _oCreditsPanel.get(); }

protected:
    void awake() override;

private:
    // Finds the children and sets the texts (at creation).
    void _setUp();
    // Wires the buttons and toggles and sets their states.
    void _setUpWidgets();
    // What confirming the removal does whether or not this panel still exists.
    static void _removeAllFavouritesAndReload();

    int _iCurLang = 0;
    Ref<CGameObject> _oParent;
    Ref<CGameObject> _oBlockPanel;
    Ref<CGameObject> _oBlackScreen;
    Ref<CGameObject> _oGeneralPanel;
    Ref<CGameObject> _oExitBut;
    Ref<CGameObject> _oCreditsBut;
    Ref<CGameObject> _oAudio;
    Ref<CGameObject> _oButLanguage;
    Ref<CGameObject> _oButRemoveFavourite;
    Ref<CText> _oTextTitle;
    Ref<CText> _oTextCredits;
    Ref<CText> _oTextRemoveFavourite;
    Ref<CText> _oTextAudio;
    Ref<CText> _oTextLanguage;
    // Panels opened from this one; they outlive it (own root objects).
    Ref<CGameObject> _oRemoveQuestion;
    Ref<CGameObject> _oCreditsPanel;
    bool _bSetUp = false;
};
