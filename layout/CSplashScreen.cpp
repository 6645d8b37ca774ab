/*
 * Plays the splash by queuing two fades on one object in start(), the second delayed until the
 * first has run, and hands over to the menu when the second completes. With the first-play flag
 * off, start() just keeps the object reference and nothing is faded or handed over.
 */
#include "layout/CSplashScreen.h"

#include "layout/CInterface.h"
#include "layout/layout_links.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/tween/Tween.h"

ZUNA_REGISTER_COMPONENT(CSplashScreen);

namespace {
// Depth first: an object's own sprite wins, then each child's whole subtree in order; null when
// none has one.
const CSpriteRenderer* firstSprite(const CGameObject* pObject) {
    if (const auto* pRenderer = pObject->getComponent<CSpriteRenderer>()) return pRenderer;
    for (const auto& pChild : pObject->children())
        if (const CSpriteRenderer* pRenderer = firstSprite(pChild.get())) return pRenderer;
    return nullptr;
}
}  // namespace

void CSplashScreen::start() {
    CGameObject* pSelf = gameObject();
    _oFade = pSelf->ref();
    if (!layout_links::firstTimePlay()) return;

    if (CInterface* pInterface = CInterface::s_oInterface.get())
        pInterface->cleanHomeInterface();
    else
        CDebug::log("CSplashScreen: no overlay yet; the home layout is not cleared");

    // The fade in starts from the splash's present opacity: that of its
    // first sprite (its own, else its first child's).
    float fFrom = 1.0f;
    if (const CSpriteRenderer* pRenderer = firstSprite(pSelf)) fFrom = pRenderer->color().a;
    CTween::fade(_oFade, fFrom, 1.0f, FADE_IN_TIME);

    std::weak_ptr<const void> wSelf = weakSelf();
    CTween::fade(_oFade, 1.0f, 0.0f, FADE_OUT_TIME)
        .setDelay(FADE_OUT_DELAY)
        .setEase(EEase::Linear)
        .setOnComplete([this, wSelf] {
            // wSelf is tested first because isDestroyed() is called on this, which may be gone
            // when the tween ends.
            if (wSelf.expired() || isDestroyed()) return;
            _onEndFade();
        });
}

void CSplashScreen::_onEndFade() {
    CDebug::log("ENDSPLASHSCREEN");
    if (CGameObject* pFade = _oFade.get()) pFade->setActive(false);
    layout_links::clearFirstTimePlay();
    layout_links::changeState(settings::STATE_MENU);
    layout_links::setWebViewVisible(true);
    // Looked up again rather than kept from start(), which ran about five seconds earlier.
    if (CInterface* pInterface = CInterface::s_oInterface.get()) pInterface->entryHomeInterface();
}
