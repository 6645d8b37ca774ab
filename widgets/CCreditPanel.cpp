/*
 * Sets up the credits panel and handles its closing. onEnable() renames the object, writes the
 * title in capitals and binds the exit button to _onExit(). On closing, the panel destroys its own
 * object and shows the web view only if an opener was registered through setOpener() and is no
 * longer alive.
 */
#include "widgets/CCreditPanel.h"

#include "bridge/CWebView.h"
#include "core/CLang.h"
#include "core/settings.h"
#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "widgets/CGfxButton.h"
#include "widgets/panel_utils.h"

#include <cctype>

ZUNA_REGISTER_COMPONENT(CCreditPanel);

namespace {
std::string toUpper(std::string sz) {
    // std::toupper is undefined for negative values other than EOF, so each char goes through
    // unsigned char first.
    for (char& c : sz) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return sz;
}
}  // namespace

void CCreditPanel::onEnable() {
    CGameObject* pRoot = gameObject();
    if (!pRoot) return;
    _oParent = pRoot->ref();
    pRoot->setName("CreditsPanel");

    _oTitle = panel_utils::componentAt<CText>(pRoot, "general_panel/Header/text/Text");
    panel_utils::setText(_oTitle, toUpper(CLang::TEXT_CREDITS));

    _oButExit = panel_utils::refOf(pRoot->findPath("general_panel/Header/Exit"));
    CGameObject* pExit = _oButExit.get();
    auto* pButton = pExit ? pExit->getComponent<CGfxButton>() : nullptr;
    if (!pButton) {
        CDebug::log("CCreditPanel: template has no CGfxButton at general_panel/Header/Exit");
        return;
    }
    pButton->addEventListener(settings::ON_MOUSE_UP, bindAction(weakSelf(), this, &CCreditPanel::_onExit));
}

CText* CCreditPanel::titleText() const { return _oTitle.get(); }

void CCreditPanel::setOpener(Ref<CGameObject> oOpener) {
    _oOpener = std::move(oOpener);
    // Lets _onExit() tell an opener that has gone from one that was never given.
    _bHasOpener = true;
}

void CCreditPanel::unload() { CGameObject::destroy(_oParent); }

void CCreditPanel::_onExit(const CParamList* /*aParam*/) {
    unload();
    if (_bHasOpener && !panel_utils::isAlive(_oOpener)) CWebView::setVisible(true);
}
