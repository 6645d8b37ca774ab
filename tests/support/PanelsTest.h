// Test helpers for the panels and the back-key controller (widgets/): a
// headless fixture with the shared web view in place, template instantiation
// with a typed component, and taps on scene objects.
#pragma once

#include "bridge/CWebView.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <string>

class CPanelsTest : public CHeadlessTest {
protected:
    void SetUp() override {
        CHeadlessTest::SetUp();
        CLang::setLanguage("english");
        attachWebView();
    }

    // The application controller in a given state, without its first-start
    // steps (language from the device, network test, splash).
    CMain* startMain(int iState) {
        CMain::s_bFirstTimePlay = false;
        Ref<CGameObject> oMain = CGameObject::create("Main");
        CMain* pMain = oMain->addComponent<CMain>();
        pMain->changeState(iState);
        return pMain;
    }

    // The shell's one web view, as the web view host creates it.
    void attachWebView() { CWebView::s_oWebView = webView().createForShell(); }
    void detachWebView() { CWebView::s_oWebView.reset(); }

    // Instantiates a template and returns its component T (null: the test fails).
    template <class T>
    T* open(const std::string& szTemplate, Ref<CGameObject>* pObject = nullptr) {
        Ref<CGameObject> oPanel = CResources::instantiate(szTemplate);
        if (pObject) *pObject = oPanel;
        if (!oPanel) {
            ADD_FAILURE() << szTemplate << " did not instantiate:\n" << logText();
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
        tapAtWorld({v.x, v.y});
    }

    // The text of the CText on the object at szPath under pRoot ("<missing>" when absent).
    static std::string textAt(const CGameObject* pRoot, const char* szPath) {
        const CGameObject* pObject = pRoot ? pRoot->findPath(szPath) : nullptr;
        const CText* pText = pObject ? pObject->getComponent<CText>() : nullptr;
        return pText ? pText->text() : std::string("<missing>");
    }

    // Root objects of the scene with this name that are not being destroyed.
    static int countRoots(const std::string& szName) {
        int iCount = 0;
        for (const auto& pRoot : CScene::roots())
            if (pRoot->name() == szName && !pRoot->isDestroyed() && !pRoot->isPendingDestroy()) ++iCount;
        return iCount;
    }
};

// The whole shell on the headless platform, driven like a player: the page's
// messages, taps on the overlay and the panels, the back key.
class CPanelsFlowTest : public CPanelsTest {
protected:
    void SetUp() override {
        CHeadlessTest::SetUp();  // the shell makes its own web view and texts
        webView().setAutoLoaded(true);
    }

    // Starts the shell and waits out the splash (3 s hold, 2 s fade): home page, menu state.
    void startShell();
    // A page message, handled in the next frame.
    void page(const std::string& szMessage) {
        webView().postPageMessage(szMessage);
        advanceFrames(1);
    }
    // The home page picks a game, which loads and reports ready.
    void playGame(const std::string& szGame, const std::string& szOrientation = "portrait");
    // The overlay's child (zuna_header, zuna_loading, Home, Menu, game buttons).
    static CGameObject* overlayChild(const char* szName);
    // Taps the overlay's options button.
    void tapOptions() { tapObject(overlayChild("Menu")); }
    void back() {
        pressBack();
        advanceFrames(1);
    }
    static int appState();
    // How often the ads manager was asked for an interstitial.
    static int interstitialRequests();
    // The live root object with this name, or null.
    static CGameObject* rootNamed(const std::string& szName);
    template <class T>
    static T* rootComponent(const std::string& szName) {
        CGameObject* pRoot = rootNamed(szName);
        return pRoot ? pRoot->getComponent<T>() : nullptr;
    }
};
