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
