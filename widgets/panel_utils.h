// panel_utils: small helpers shared by the panels and the back-key controller
// (internal to widgets/): finding template children, the empty parameter list
// every panel callback receives, and the few calls into the web view host, the
// application controller and the ads manager that the panels make, each safe
// when the callee is absent. Main thread only.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

#include <string>

class CText;

class panel_utils {
public:
    panel_utils() = delete;

    // --- Template children ------------------------------------------------------
    static Ref<CGameObject> refOf(CGameObject* pObject);
    // Component T on the object at szPath under pRoot, or absent.
    template <class T>
    static Ref<T> componentAt(CGameObject* pRoot, const char* szPath) {
        CGameObject* pObject = pRoot ? pRoot->findPath(szPath) : nullptr;
        return pObject ? pObject->getComponentRef<T>() : Ref<T>();
    }
    // True while the object exists and is not marked for destruction.
    static bool isAlive(const Ref<CGameObject>& oObject);
    // Sets a text element's text; an absent element is skipped.
    static void setText(const Ref<CText>& oText, const std::string& szText);

    // The list every panel callback is called with: empty, never absent.
    static const CParamList* emptyParams();

    // --- Calls out ------------------------------------------------------------------
    static bool isWebViewReady();
    static void setWebViewVisible(bool bVisible);
    static void loadHomePage();
    // A page call in the loaded page (home page or game).
    static void evaluatePage(const std::string& szScript);
    // Asks the ads manager for an interstitial, no completion callback.
    static void showInterstitial();
};
