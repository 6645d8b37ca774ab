// CAndroidGUIController: the back key's meaning in each application state, the
// two navigation questions (back to the home page, leave the app) and focus
// changes reported to the loaded page.
//
// One instance for the whole run, on the screen object "AndroidGUIController";
// it registers itself in s_oAndroidGUIController. It remembers only the confirm
// panel it opened itself (a weak handle: a destroyed panel reads as absent);
// dialogs other parts open (no connection, remove favourites) are not tracked.
// Main thread only: frame tick, focus notification and panel callbacks.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

class CConfirmPanel;

class CAndroidGUIController : public CComponent {
public:
    using ActionWithParam = ::ActionWithParam;

    // The one controller (absent before it starts).
    static Ref<CAndroidGUIController> s_oAndroidGUIController;

    // Opens (or reconfigures) the back-to-home question; the overlay's home button.
    void tryGoToHome();

    // --- Steps -----------------------------------------------------------------
    // Creates the confirm panel unless this controller's panel still exists.
    void _setPanel();
    // Configures the panel as the back-to-home question and hides the web view.
    void _setBack();
    // Configures the panel as the leave-the-app question and hides the web view.
    void _setExit();

    // --- Confirm panel callbacks (aParam ignored) -------------------------------------
    void _onConfirmBack(const CParamList* aParam);
    void _onConfirmExit(const CParamList* aParam);
    void _onNegateExit(const CParamList* aParam);

    // The open question of this controller, or null.
    CGameObject* confirmPanelObject() const { return _oConfirmPanel.get(); }
    CConfirmPanel* confirmPanel() const;

protected:
    void awake() override;
    void update() override;
    void onApplicationFocus(bool bFocus) override;
    void onDestroy() override;

private:
    // What the back key does when no options panel is open.
    void _onBackKey();

    Ref<CGameObject> _oConfirmPanel;
};
