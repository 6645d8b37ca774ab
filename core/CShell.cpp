#include "core/CShell.h"

#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"

const std::vector<CShell::CRow>& CShell::rows() {
    static const std::vector<CRow> s_aRows = {
        // The overlay first: see the header on why it precedes the controller.
        {"Interface", "", "prefab/Interface"},
        {"Main", "CMain", ""},
        // Before the web view host: its first margins keep room for the banner
        // that the ads manager's provider measures.
        {"AdsManager", "CAdsManager", ""},
        {"WebView", "CWebView", ""},
        {"SoundManager", "CSoundManager", ""},
        {"AdVideoManager", "CAdVideoManager", ""},
        {"AndroidGUIController", "CAndroidGUIController", ""},
        {"LoginManager", "CLoginManager", ""},
        {"AchievementsManager", "CAchievementsManager", ""},
        {"FacebookManager", "CFacebookManager", ""},
        {"PerformanceMeter", "CPerformanceMeter", "", true},
    };
    return s_aRows;
}

void CShell::start(const COptions& oOptions) {
    for (const CRow& oRow : rows()) {
        // The template decides the path: its row's component name is not looked at.
        if (!oRow.szTemplate.empty()) {
            if (!CResources::instantiate(oRow.szTemplate))
                CDebug::log("CShell: template " + oRow.szTemplate + " could not be instantiated; skipped");
            continue;
        }
        // Created before its object, so an unknown name leaves no empty object behind.
        std::shared_ptr<CComponent> pComponent = CComponentRegistry::create(oRow.szComponent);
        if (!pComponent) {
            CDebug::log("CShell: component " + oRow.szComponent + " is not registered; object " + oRow.szObject +
                        " skipped");
            continue;
        }
        Ref<CGameObject> oObject = CGameObject::create(oRow.szObject);
        // Off before the component arrives: an inactive object neither ticks nor draws.
        if (oRow.bDiagnostic && !oOptions.bPerformanceMeter) oObject->setActive(false);
        // A switched-off meter is still attached, so activating its object later is enough to show
        // it.
        oObject->attachComponent(std::move(pComponent));
    }
}
