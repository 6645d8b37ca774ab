// panel_utils: small helpers shared by the panels and the back-key controller
// (internal to widgets/): finding template children, the empty parameter list
// every panel callback receives, the audio switch both options panels carry,
// and closing an options panel through the overlay. Main thread only.
#pragma once

#include "platform/Platform.h"
#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

#include <initializer_list>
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
    // The widget T on a template child, or null with a log line naming the panel.
    template <class T>
    static T* widgetOn(const Ref<CGameObject>& oObject, const char* szPanel, const char* szWhat) {
        CGameObject* pObject = oObject.get();
        T* pWidget = pObject ? pObject->getComponent<T>() : nullptr;
        if (!pWidget) CDebug::log(std::string(szPanel) + ": no widget on " + szWhat);
        return pWidget;
    }
    // True while the object exists and is not marked for destruction.
    static bool isAlive(const Ref<CGameObject>& oObject);
    // Sets a text element's text; an absent element is skipped.
    static void setText(const Ref<CText>& oText, const std::string& szText);
    // The options panels' content-label look: white with a black outline.
    static void setContentLabelProps(std::initializer_list<const Ref<CText>*> aLabels);

    // The list every panel callback is called with: empty, never absent.
    static const CParamList* emptyParams();

    // --- Options panels -----------------------------------------------------------------
    // TEXT_AUDIO + " " + TEXT_ON or TEXT_OFF, by CMain's audio flag.
    static std::string audioLabel();
    // The audio toggle's step (its image has already flipped): master volume
    // and page call from the old flag, then the flag inverted and the label
    // set again. Returns the new flag.
    static bool switchAudio(const Ref<CText>& oLabel);
    // Asks the overlay to close its options panel (exitFromMenu) when that is
    // oPanel. False when there is no overlay (with a log line) or it remembers
    // another panel or none: the caller then closes itself, and the overlay's
    // own panel stays open.
    static bool exitFromMenu(const char* szPanel, const Ref<CGameObject>& oPanel);

    // --- Calls out ------------------------------------------------------------------
    // Asks the ads manager for an interstitial, no completion callback.
    static void showInterstitial();
};
