// Fixture of the services' unit tests: the three managers on one object,
// started, over the headless platform with its scripted SDK fakes.
#pragma once

#include "core/CLang.h"
#include "platform/scene/GameObject.h"
#include "services/CAchievementsManager.h"
#include "services/CFacebookManager.h"
#include "services/CLoginManager.h"
#include "support/HeadlessTest.h"

class CServicesTest : public CHeadlessTest {
protected:
    void SetUp() override {
        CHeadlessTest::SetUp();
        CLang::setLanguage("english");
        _oObject = CGameObject::create("Services");
        _oObject->addComponent<CLoginManager>();
        _oObject->addComponent<CAchievementsManager>();
        _oObject->addComponent<CFacebookManager>();
        advanceFrames(1);  // the managers start
    }

    CHeadlessGameServices& games() { return platform().gameServices(); }
    CHeadlessFacebookSdk& facebook() { return platform().facebook(); }
    CLoginManager& login() { return *CLoginManager::s_oLoginManager; }
    CAchievementsManager& achievements() { return *CAchievementsManager::s_oAchievementsManager; }
    CFacebookManager& facebookManager() { return *CFacebookManager::s_oFacebookManager; }
    CGameObject& servicesObject() { return *_oObject; }

private:
    Ref<CGameObject> _oObject;
};
