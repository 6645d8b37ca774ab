// CCreditPanel: the credits, opened by the home options panel from
// "prefab/credits_panel" on top of itself. The content is the template's;
// the panel sets the title and closes on its button.
//
//   <panel>                          renamed "CreditsPanel" on set-up
//     general_panel/Header/text/Text title (TEXT_CREDITS in upper case)
//     general_panel/Header/Exit      CGfxButton
//
// Set-up runs when the panel first becomes active. Closing leaves the web view
// to the options panel beneath, which keeps it hidden; only when that panel
// was closed meanwhile (the back key) does closing the credits show the page.
// Main thread only.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

class CText;

class CCreditPanel : public CComponent {
public:
    using ActionWithParam = ::ActionWithParam;

    // Destroys the credits panel's object.
    void unload();
    // Close button's ON_MOUSE_UP callback.
    void _onExit(const CParamList* aParam);

    // The options panel that opened this one.
    void setOpener(Ref<CGameObject> oOpener);

    CGameObject* exitButton() const { return _oButExit.get(); }
    CText* titleText() const;

protected:
    void onEnable() override;

private:
    Ref<CGameObject> _oParent;
    Ref<CGameObject> _oButExit;
    Ref<CText> _oTitle;
    Ref<CGameObject> _oOpener;
    bool _bHasOpener = false;
};
