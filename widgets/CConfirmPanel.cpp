/*
 * Finds the dialog's parts by path in the template's object tree, keeps them as handles and drives
 * the dialog from creation to removal. Set-up runs once from awake and wires both buttons to the
 * panel's own handlers, which call whatever callback the opener stored last and then unload. A
 * part the template lacks leaves its handle empty, so the methods that change a part test its
 * handle first. startScene and exitScene add the animated way in and out; exitScene ends in the
 * same unload but calls neither callback.
 */
#include "widgets/CConfirmPanel.h"

#include "core/CLang.h"
#include "core/settings.h"
#include "layout/ctl_utils.h"
#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "widgets/CGfxButton.h"
#include "widgets/panel_utils.h"

#include <algorithm>

ZUNA_REGISTER_COMPONENT(CConfirmPanel);

void CConfirmPanel::awake() { _setUp(); }

// The buttons are bound to the panel's handlers, not to the opener's callbacks. Those are looked
// up at release time, so setConfirmBut and setNegateBut can replace them later without registering
// again.
void CConfirmPanel::_registerButtons() {
    if (CGameObject* pNegate = _oNegateBut.get()) {
        if (auto* pButton = pNegate->getComponent<CGfxButton>())
            pButton->addEventListener(settings::ON_MOUSE_UP, bindAction(weakSelf(), this, &CConfirmPanel::_onNegate));
        else
            CDebug::log("CConfirmPanel: but_negate has no CGfxButton");
    }
    if (CGameObject* pConfirm = _oConfirmBut.get()) {
        if (auto* pButton = pConfirm->getComponent<CGfxButton>())
            pButton->addEventListener(settings::ON_MOUSE_UP, bindAction(weakSelf(), this, &CConfirmPanel::_onConfirm));
        else
            CDebug::log("CConfirmPanel: but_confirm has no CGfxButton");
    }
}

void CConfirmPanel::_setUp() {
    if (_bSetUp) return;
    CGameObject* pRoot = gameObject();
    if (!pRoot) return;
    // Set before the children are looked up, so a template without general_panel is logged once
    // and not tried again.
    _bSetUp = true;

    // The rename must come before _comeInFront, which recognises other open questions by this
    // shared name.
    pRoot->setName("ConfirmPanel");
    _comeInFront(*pRoot);

    CGameObject* pGeneral = pRoot->findChild("general_panel");
    if (!pGeneral) {
        CDebug::log("CConfirmPanel: template has no general_panel");
        return;
    }
    _oGeneralPanel = pGeneral->ref();
    const Vec3 vPos = pGeneral->localPosition();
    // Keeps the template's x and z and replaces only y. The box itself is not moved here, so
    // without startScene it stays where the template put it.
    _pGeneralPanelPos = Vec3{vPos.x, HIDDEN_Y, vPos.z};

    if (CGameObject* p = pRoot->findChild("blackscreen")) _oBlackScreen = p->ref();
    if (CGameObject* p = pRoot->findChild("blockpanel")) _oBlockPanel = p->ref();

    _oTitle = panel_utils::componentAt<CText>(pGeneral, "Header/text/Text");
    _oExpl = panel_utils::componentAt<CText>(pGeneral, "text_expl/Text");
    panel_utils::setText(_oTitle, CLang::TEXT_WARNING);
    panel_utils::setText(_oExpl, CLang::TEXT_MSG_EXIT_FROM_APP);
    if (CText* pExpl = _oExpl.get())
        ctl_utils::setTextProps(pExpl, settings::PRIMARY_FONT, settings::SECONDARY_COLOR_FONT,
                                settings::PRIMARY_STROKE_COLOR_FONT);

    if (CGameObject* p = pGeneral->findChild("but_negate")) _oNegateBut = p->ref();
    if (CGameObject* p = pGeneral->findChild("but_confirm")) _oConfirmBut = p->ref();
    // The template attaches the buttons' components before this panel's.
    _registerButtons();

    // Both slots start empty; a release then simply closes the panel.
    _oCbConfirm = ActionWithParam();
    _oCbNegate = ActionWithParam();
}

void CConfirmPanel::_comeInFront(CGameObject& oRoot) {
    // Every question shares its template's depth: one opened over another
    // (the back key's over the no-connection dialog) would leave the buttons
    // of the one below in front of its black screen, seen and tapped through it.
    Vec3 v = oRoot.localPosition();
    // Smaller z is nearer the viewer. With a template z of 0 and questions open at 0 and -1, the
    // candidates are -1 and -2, so this panel goes to -2. Panels already being destroyed don't
    // count, so they push nothing forward.
    for (const auto& pOther : CScene::roots())
        if (pOther.get() != &oRoot && pOther->name() == oRoot.name() && !pOther->isPendingDestroy())
            v.z = std::min(v.z, pOther->localPosition().z - DEPTH);
    oRoot.setLocalPosition(v);
}

CText* CConfirmPanel::title() const { return _oTitle.get(); }
CText* CConfirmPanel::explText() const { return _oExpl.get(); }

void CConfirmPanel::setExplText(const std::string& szText) {
    if (CText* pText = _oExpl.get()) pText->setText(szText);
}

void CConfirmPanel::setConfirmBut(ActionWithParam cbCompleted) { _oCbConfirm = std::move(cbCompleted); }

void CConfirmPanel::setNegateBut(ActionWithParam cbCompleted) { _oCbNegate = std::move(cbCompleted); }

void CConfirmPanel::setOneButton() {
    if (CGameObject* pNegate = _oNegateBut.get()) pNegate->setActive(false);
    if (CGameObject* pConfirm = _oConfirmBut.get()) {
        Vec3 v = pConfirm->localPosition();
        v.x = 0.0f;
        pConfirm->setLocalPosition(v);
    }
}

void CConfirmPanel::unload() {
    if (CGameObject* pRoot = gameObject()) pRoot->destroy();
}

void CConfirmPanel::_fadeUpdate(float iValue) {
    CGameObject* pBlack = _oBlackScreen.get();
    if (!pBlack) return;
    if (auto* pSprite = pBlack->getComponent<CSpriteRenderer>()) pSprite->setColor(Color{1.0f, 1.0f, 1.0f, iValue});
}

void CConfirmPanel::startScene() {
    if (CGameObject* pBlock = _oBlockPanel.get()) pBlock->setActive(false);
    // Applied at once, so the template's own alpha doesn't show before the tween's first update.
    _fadeUpdate(0.0f);

    auto wSelf = weakSelf();
    CTween::value(gameObject()->ref(), 0.0f, BLACK_ALPHA, 0.5f).setOnUpdate([wSelf, this](float f) {
        // The lambda holds a raw this, so the weak handle must be tested before any member is
        // touched.
        if (wSelf.expired()) return;
        _fadeUpdate(f);
    });

    CGameObject* pGeneral = _oGeneralPanel.get();
    if (!pGeneral) return;
    // The move starts from the current position, so the box is first put at y -2; it then travels
    // 11.6 units in half a second.
    pGeneral->setLocalPosition(_pGeneralPanelPos);
    const Vec3 vTarget{_pGeneralPanelPos.x, SHOWN_Y, _pGeneralPanelPos.z};
    CTween::move(pGeneral->ref(), vTarget, 0.5f).setLocal().setEase(EEase::InQuart);
}

void CConfirmPanel::exitScene() {
    // Raised before the animation so that the buttons take no further input during the half second
    // until unload.
    if (CGameObject* pBlock = _oBlockPanel.get()) pBlock->setActive(true);

    auto wSelf = weakSelf();
    CTween::value(gameObject()->ref(), BLACK_ALPHA, 0.0f, 0.5f).setOnUpdate([wSelf, this](float f) {
        if (wSelf.expired()) return;
        _fadeUpdate(f);
    });

    CGameObject* pGeneral = _oGeneralPanel.get();
    // Removal normally hangs on the box's move completing; with no box there is no such move, so
    // the panel is unloaded directly.
    if (!pGeneral) {
        unload();
        return;
    }
    Vec3 vTarget = pGeneral->localPosition();
    vTarget.y = _pGeneralPanelPos.y;
    CTween::move(pGeneral->ref(), vTarget, 0.5f).setLocal().setEase(EEase::InBack).setOnComplete([wSelf, this] {
        if (wSelf.expired()) return;
        unload();
    });
}

void CConfirmPanel::_onNegate(const CParamList* /*aParam*/) {
    if (CGameObject* pBlock = _oBlockPanel.get()) pBlock->setActive(true);
    // Copy first: the callback may reconfigure or destroy this panel.
    ActionWithParam cb = _oCbNegate;
    if (cb) cb(panel_utils::emptyParams());
    unload();
}

void CConfirmPanel::_onConfirm(const CParamList* /*aParam*/) {
    // Copied for the same reason as in _onNegate: the callback may replace the stored one while it
    // is running.
    ActionWithParam cb = _oCbConfirm;
    if (cb) cb(panel_utils::emptyParams());
    unload();
}
