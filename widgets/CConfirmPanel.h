// CConfirmPanel: the shell's modal question dialog (title, question, a confirm
// and a negate button), on the templates "prefab/ConfirmPanel" (portrait) and
// "prefab/ConfirmPanelLandscape" (landscape), which share one structure:
//
//   <panel>                      renamed "ConfirmPanel" on creation
//     general_panel              the dialog box, moves as a whole
//       Header/text/Text         title text (CText)
//       text_expl/Text           question text (CText)
//       but_negate               CGfxButton
//       but_confirm              CGfxButton
//     blackscreen                full-screen dark sprite behind the box
//     blockpanel                 input-blocking layer (inactive in the template)
//
// Calling order: the opener instantiates the template (set-up runs during
// creation), then setExplText, setConfirmBut, setNegateBut and setOneButton as
// it needs; everything it sets overrides the defaults. A release on either
// button calls the matching callback (while the panel still exists) and
// removes the panel at the end of the frame. The panel never touches the web
// view's visibility. Main thread only.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

#include <string>

class CText;

class CConfirmPanel : public CComponent {
public:
    // Callback of this panel: bound to an owner, gets the (empty) parameter list.
    using ActionWithParam = ::ActionWithParam;

    // Hidden position of the dialog box on the way in and out: local y.
    static constexpr float HIDDEN_Y = -2.0f;
    // Resting local y of the box at the end of startScene.
    static constexpr float SHOWN_Y = 9.6f;
    // Alpha of the black screen when fully faded in.
    static constexpr float BLACK_ALPHA = 0.7f;
    // Depth a question spans, from its black screen back to its block layer in
    // front: one opened over another comes this much in front of it.
    static constexpr float DEPTH = 1.0f;

    // --- Configuration by the opener -------------------------------------------
    void setExplText(const std::string& szText);
    void setConfirmBut(ActionWithParam cbCompleted);
    void setNegateBut(ActionWithParam cbCompleted);
    // Deactivates the negate button and centres the confirm button (x = 0).
    void setOneButton();

    // --- Lifetime -------------------------------------------------------------------
    // Destroys the panel's object with its children at the end of the frame.
    void unload();
    // Animated entry: black screen fades 0 -> 0.7, box rises from y -2 to 9.6.
    void startScene();
    // Animated exit: block layer on, fade 0.7 -> 0, box back to y -2, then unload.
    void exitScene();
    // Black screen tint: white with alpha iValue.
    void _fadeUpdate(float iValue);

    // --- Button callbacks (ON_MOUSE_UP of the two buttons) --------------------------
    void _onNegate(const CParamList* aParam);
    void _onConfirm(const CParamList* aParam);

    // --- Read access (openers, tests) ---------------------------------------------------
    CGameObject* generalPanel() const { return _oGeneralPanel.get(); }
    CGameObject* negateButton() const { return _oNegateBut.get(); }
    CGameObject* confirmButton() const { return _oConfirmBut.get(); }
    CGameObject* blackScreen() const { return _oBlackScreen.get(); }
    CGameObject* blockPanel() const { return _oBlockPanel.get(); }
    CText* title() const;
    CText* explText() const;
    Vec3 hiddenPosition() const { return _pGeneralPanelPos; }
    bool hasConfirmCallback() const { return _oCbConfirm.isValid(); }
    bool hasNegateCallback() const { return _oCbNegate.isValid(); }

protected:
    void awake() override;

private:
    // Runs the set-up once, when the template's children exist.
    void _setUp();
    // Moves the panel in front of every other question still open.
    void _comeInFront(CGameObject& oRoot);
    // _onNegate / _onConfirm on the two buttons' ON_MOUSE_UP slots.
    void _registerButtons();

    ActionWithParam _oCbConfirm;
    ActionWithParam _oCbNegate;
    Ref<CGameObject> _oNegateBut;
    Ref<CGameObject> _oConfirmBut;
    Ref<CGameObject> _oGeneralPanel;
    Ref<CGameObject> _oBlackScreen;
    Ref<CGameObject> _oBlockPanel;
    Ref<CText> _oTitle;
    Ref<CText> _oExpl;
    Vec3 _pGeneralPanelPos{};
    bool _bSetUp = false;
};
