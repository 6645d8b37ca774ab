/*
 * Gathers steps the panels have in common: access to objects and labels that tolerates absent
 * ones, the audio switch, and requests to the overlay and the ads manager. The audio state lives
 * in CMain's flag, and the overlay and ads manager are looked up and checked on each call.
 */
#include "widgets/panel_utils.h"

#include "ads/CAdsManager.h"
#include "bridge/CWebView.h"
#include "bridge/communicatorManager.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/CSoundManager.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "layout/ctl_utils.h"
#include "platform/scene/Renderers.h"

namespace {
// Has static storage, so the pointer emptyParams hands out stays valid after the call returns.
const CParamList s_aEmptyParams;
}  // namespace

Ref<CGameObject> panel_utils::refOf(CGameObject* pObject) { return pObject ? pObject->ref() : Ref<CGameObject>(); }

bool panel_utils::isAlive(const Ref<CGameObject>& oObject) {
    CGameObject* pObject = oObject.get();
    // A reference may still resolve while its object waits for destruction, so both tests are
    // needed.
    return pObject && !pObject->isPendingDestroy();
}

void panel_utils::setText(const Ref<CText>& oText, const std::string& szText) {
    if (CText* pText = oText.get()) pText->setText(szText);
}

void panel_utils::setContentLabelProps(std::initializer_list<const Ref<CText>*> aLabels) {
    for (const Ref<CText>* pLabel : aLabels) {
        // Empty references are skipped, so one absent label doesn't stop the rest from being
        // styled.
        if (CText* pText = pLabel->get())
            ctl_utils::setTextProps(pText, settings::PRIMARY_FONT, settings::PRIMARY_COLOR_FONT,
                                    settings::PRIMARY_STROKE_COLOR_FONT);
    }
}

const CParamList* panel_utils::emptyParams() { return &s_aEmptyParams; }

std::string panel_utils::audioLabel() {
    return CLang::TEXT_AUDIO + " " + (CMain::s_bAudioActive ? CLang::TEXT_ON : CLang::TEXT_OFF);
}

bool panel_utils::switchAudio(const Ref<CText>& oLabel) {
    const bool bWasOn = CMain::s_bAudioActive;
    // The old flag doubles as the mute argument: switching off from true passes true here and
    // false to callAudio.
    CSoundManager::muteAllSounds(bWasOn);
    CWebView::evaluateJS(communicatorManager::callAudio(!bWasOn));
    // Must precede audioLabel, which reads this flag to choose between the on and off text.
    CMain::s_bAudioActive = !bWasOn;
    setText(oLabel, audioLabel());
    return CMain::s_bAudioActive;
}

bool panel_utils::exitFromMenu(const char* szPanel, const Ref<CGameObject>& oPanel) {
    CInterface* pInterface = CInterface::s_oInterface.get();
    if (!pInterface) {
        CDebug::log(std::string(szPanel) + ": no overlay to close the panel through; closing it directly");
        return false;
    }
    CGameObject* pPanel = oPanel.get();
    // The null test comes first because an absent panel would otherwise match an overlay that has
    // none open.
    if (!pPanel || pInterface->menuConfigPanel() != pPanel) return false;
    pInterface->exitFromMenu();
    return true;
}

void panel_utils::showInterstitial() {
    CAdsManager* pAds = CAdsManager::s_oAdsManager.get();
    if (!pAds) {
        CDebug::log("panels: no ads manager; interstitial skipped");
        return;
    }
    pAds->showInterstitial();
}
