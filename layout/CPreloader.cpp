/*
 * Drives the loading overlay by looking up its panel, fill sprite and percentage text once and
 * then changing them on request. The lookup has to wait until the children exist, so awake(),
 * start() and both setters try it, and the first try that finds children does the work. A part
 * missing from the template is logged and the calls carry on with the rest.
 */
#include "layout/CPreloader.h"

#include "layout/ctl_utils.h"
#include "layout/layout_links.h"
#include "layout/screen_manager.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"

#include <string>

ZUNA_REGISTER_COMPONENT(CPreloader);

int CPreloader::frameFor(int iValue) {
    // 100 / 2 would be 50, one past the last frame; 99 still reaches 49 by the division.
    if (iValue >= 100) return NUM_FILL_FRAMES - 1;
    return iValue / 2;  // toward zero: -1 shows the first frame, -2 or below none
}

void CPreloader::awake() {
    _iProgress = 0;
    _setUp();
}

void CPreloader::start() { _setUp(); }

void CPreloader::_setUp() {
    if (_bSetUp) return;
    CGameObject* pSelf = gameObject();
    if (!pSelf || pSelf->children().empty()) return;  // children not built yet
    // Set before the setProgress(0) below, which calls _setUp() again and would otherwise recurse
    // without end. It also keeps the panel from being lowered twice.
    _bSetUp = true;

    if (CGameObject* pPanel = pSelf->findChild("blackpanel")) {
        _oBlackPanel = pPanel->ref();
        Vec3 v = pPanel->localPosition();
        v.y = v.y - settings::MODE_BAR_HEIGHT - screen_manager::s_iOffsetY;
        pPanel->setLocalPosition(v);
    } else {
        CDebug::log("CPreloader: child blackpanel missing from the template");
    }

    if (CGameObject* pFill = pSelf->findChild("preloader_fill")) _oFill = pFill->getComponentRef<CSpriteRenderer>();
    if (!_oFill) CDebug::log("CPreloader: child preloader_fill with a sprite missing from the template");

    if (CGameObject* pText = pSelf->findPath("progress/Text")) _oProgressText = pText->getComponentRef<CText>();
    if (_oProgressText)
        ctl_utils::setTextProps(_oProgressText.get(), settings::SECONDARY_FONT, settings::PRIMARY_COLOR_FONT,
                                settings::PRIMARY_STROKE_COLOR_FONT);
    else
        CDebug::log("CPreloader: text element progress/Text missing from the template");

    setProgress(0);
}

void CPreloader::setProgress(int iValue) {
    _setUp();
    _iProgress = iValue;
    // The value is shown unclamped: 130 reads "130%" while the fill stays at frame 49.
    if (CText* pText = _oProgressText.get()) pText->setText(std::to_string(iValue) + "%");
    CSpriteRenderer* pFill = _oFill.get();
    if (!pFill) return;
    // A frame below the first names no packaged sprite: the fill is left empty.
    const int iFrame = frameFor(iValue);
    pFill->setSprite(iFrame >= 0 ? CResources::loadSprite(FILL_FRAME_PATH + std::to_string(iFrame)) : nullptr);
}

void CPreloader::setForHomePage() {
    _setUp();
    CText* pText = _oProgressText.get();
    if (!pText) return;
    // It is the text's parent that moves, so a later setProgress() brings back a percentage but
    // not the old height.
    if (CGameObject* pParent = pText->gameObject()->parent()) {
        Vec3 v = pParent->localPosition();
        v.y = 7.6f;
        pParent->setLocalPosition(v);
    }
    pText->setText(layout_links::textBackToHome());
}

CText* CPreloader::progressText() const { return _oProgressText.get(); }

CSpriteRenderer* CPreloader::fill() const { return _oFill.get(); }
