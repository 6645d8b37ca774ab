// Test fixtures for the panels and the back-key controller (widgets/).
//
//   CPanelsTest      unit cases: the real web view host (CWebView) and ads
//                    manager (CAdsManager) on their screen objects, as the
//                    shell builds them, started by one frame; panels are
//                    opened from their templates by the case.
//   CPanelsFlowTest  flow cases: the whole shell (CShellHarness), played up
//                    to the home page, then driven like a player: the page's
//                    messages, taps on the overlay and the panels, the back key.
//
// Both carry the helpers of CPanelHelpers: typed template instantiation,
// taps on scene objects and lookups of the panels' root objects.
#pragma once

#include "core/CLang.h"
#include "core/CMain.h"
#include "core/CShell.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "support/HeadlessTest.h"
#include "support/ShellHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

template <class Base>
class CPanelHelpers : public Base {
protected:
    // Instantiates a template and returns its component T (null: the case fails).
    template <class T>
    T* open(const std::string& szTemplate, Ref<CGameObject>* pObject = nullptr) {
        Ref<CGameObject> oPanel = CResources::instantiate(szTemplate);
        if (pObject) *pObject = oPanel;
        if (!oPanel) {
            ADD_FAILURE() << szTemplate << " did not instantiate:\n" << this->logText();
            return nullptr;
        }
        T* pComponent = oPanel->getComponent<T>();
        if (!pComponent) ADD_FAILURE() << szTemplate << " carries no " << typeid(T).name();
        return pComponent;
    }

    // A tap (press frame, release frame) at the centre of the object.
    void tapObject(const CGameObject* pObject) {
        ASSERT_NE(pObject, nullptr);
        const Vec3 v = pObject->worldPosition();
        this->tapAtWorld({v.x, v.y});
    }

    // The live root object with this name (not being destroyed), or null.
    static CGameObject* rootNamed(const std::string& szName) {
        for (const auto& pRoot : CScene::roots())
            if (pRoot->name() == szName && !pRoot->isDestroyed() && !pRoot->isPendingDestroy()) return pRoot.get();
        return nullptr;
    }
    template <class T>
    static T* rootComponent(const std::string& szName) {
        CGameObject* pRoot = rootNamed(szName);
        return pRoot ? pRoot->getComponent<T>() : nullptr;
    }
    // How many live root objects carry this name.
    static int countRoots(const std::string& szName) {
        int iCount = 0;
        for (const auto& pRoot : CScene::roots())
            if (pRoot->name() == szName && !pRoot->isDestroyed() && !pRoot->isPendingDestroy()) ++iCount;
        return iCount;
    }

    void back() {
        this->pressBack();
        this->advanceFrames(1);
    }
};

class CPanelsTest : public CPanelHelpers<CHeadlessTest> {
protected:
    void SetUp() override {
        CHeadlessTest::SetUp();
        CLang::setLanguage("english");
        startHosts();
    }

    // The screen objects "WebView" and "AdsManager" with the real host and
    // manager, started by one frame. The records of that start (the hidden
    // view loading the home page) are cleared.
    void startHosts();

    // The application controller in a given state, without its first-start
    // steps (language from the device, network test, splash).
    CMain* startMain(int iState);

    // How often the ads manager was asked for an interstitial.
    static int interstitialRequests();
};

class CPanelsFlowTest : public CPanelHelpers<CShellHarness> {
protected:
    void SetUp() override {
        CShellHarness::SetUp();
        webView().setAutoLoaded(true);
    }

    // Starts the shell and waits out the splash (3 s hold, 2 s fade): home page, menu state.
    void startAtHome(const CShell::COptions& oOptions);
    void startAtHome() { startAtHome(CShell::COptions{}); }
    // The home page picks a game, which loads and reports ready.
    void playGame(const std::string& szGame, const std::string& szOrientation = "portrait");
    // The overlay's child (zuna_header, zuna_loading, Home, Menu, game buttons).
    static CGameObject* overlayChild(const char* szName);
    // Taps the overlay's options button.
    void tapOptions() { tapObject(overlayChild("Menu")); }
};
