#include "bridge/communicatorManager.h"

#include "ads/CAdVideoManager.h"
#include "ads/CAdsManager.h"
#include "bridge/CWebView.h"
#include "bridge/servicesMessages.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/json/Json.h"
#include "store/gameStateManager.h"

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

std::string communicatorManager::s_szCurGameName;
std::string communicatorManager::s_szGameOrientation;

ZUNA_RESET_STATICS([] {
    communicatorManager::s_szCurGameName.clear();
    communicatorManager::s_szGameOrientation.clear();
});

// --- Page call texts ------------------------------------------------------------------

std::string communicatorManager::callChangeLanguage(const std::string& szLang) {
    return "unityToGameOnChangeLanguage( {lang: '" + szLang + "'})";
}
std::string communicatorManager::callListFavourites(const std::string& szList) {
    return "unityToGameOnListFavourites(" + szList + ")";
}
std::string communicatorManager::callListRecentlyPlayed(const std::string& szList) {
    return "unityToGameOnListRecentlyPlayed(" + szList + ")";
}
std::string communicatorManager::callAppVersion(const std::string& szVersion) {
    return "unityToGameOnAppVersionID(" + szVersion + ")";
}
std::string communicatorManager::callStartPreloader() { return "unityToGameStartPreloader()"; }
std::string communicatorManager::callSetLanguage(const std::string& szLang) {
    return "unityToGameSetLanguage('" + szLang + "')";
}
std::string communicatorManager::callStartGame() { return "unityToGameStartGame()"; }
std::string communicatorManager::callAudio(bool bAudioOn) {
    return bAudioOn ? "unityToGameUnmute()" : "unityToGameMute()";
}
std::string communicatorManager::callRewardedEnded(bool bResult, const std::string& szCallback) {
    return std::string("unityToGameRewardedEnded(") + (bResult ? "true" : "false") + "," + szCallback + ")";
}
std::string communicatorManager::callReceiveSaveData(const std::string& szData, const std::string& szCallback) {
    return "unityToGameReceiveSaveData(" + szData + "," + szCallback + ")";
}
std::string communicatorManager::callOnClickExit() { return "unityToGameOnClickExit()"; }
std::string communicatorManager::callOnClickHelp() { return "unityToGameOnClickHelp()"; }
std::string communicatorManager::callOnClickRestart() { return "unityToGameOnClickRestart()"; }
std::string communicatorManager::callOnClickConfig() { return "unityToGameOnClickConfig()"; }
std::string communicatorManager::callOnClickPause() { return "unityToGameOnClickPause()"; }
std::string communicatorManager::callFocus(bool bFocus) {
    return bFocus ? "unityToGameResume()" : "unityToGamePause()";
}

bool communicatorManager::parseDecimalInt(const std::string& szText, int& iOut) {
    const char* pBegin = szText.data();
    const char* pEnd = pBegin + szText.size();
    // from_chars takes a '-' only; a '+' is allowed in front of the digits.
    if (pBegin != pEnd && *pBegin == '+') {
        ++pBegin;
        if (pBegin == pEnd || *pBegin == '-') return false;
    }
    int iValue = 0;
    const auto [pStop, eError] = std::from_chars(pBegin, pEnd, iValue, 10);
    if (eError != std::errc() || pStop != pEnd) return false;  // out of range, or trailing text
    iOut = iValue;
    return true;
}

// --- Dispatch ------------------------------------------------------------------------------

namespace {

const std::string MISSING_FIELD_PREFIX = "missing field ";

// The fields of one message, read before any effect. The first failure wins;
// every later read is skipped, so an ignored message gets one error line.
class CFieldReader {
public:
    // szAction lies in oMessage's text, which outlives the reader.
    CFieldReader(const CJsonMessage& oMessage, std::string_view szAction) : _oMessage(oMessage), _szAction(szAction) {}

    // Stripped text of a top-level field (or of szObject.szName).
    std::string stripped(const char* szName, const char* szObject = nullptr) {
        if (szObject) {
            const std::optional<std::string> szRaw = raw(szName, szObject);
            return szRaw ? _strip(*szRaw, szName, szObject) : std::string();
        }
        // A top-level field is read in place: one copy, of the stripped text only.
        if (!_szError.empty()) return {};
        const std::optional<std::string_view> szRaw = _oMessage.rawFieldView(szName);
        if (!szRaw) {
            _fail(MISSING_FIELD_PREFIX + "\"" + _label(szName, szObject) + "\"");
            return {};
        }
        return _strip(*szRaw, szName, szObject);
    }

    // Raw JSON text of a field (none, with the failure noted, when absent).
    std::optional<std::string> raw(const char* szName, const char* szObject = nullptr) {
        if (!_szError.empty()) return std::nullopt;
        std::optional<std::string> szRaw = szObject ? _oMessage.rawField(szObject, szName) : _oMessage.rawField(szName);
        if (!szRaw) _fail(MISSING_FIELD_PREFIX + "\"" + _label(szName, szObject) + "\"");
        return szRaw;
    }

    // A failure found by the caller's own check of a field.
    void fail(const std::string& szWhy) { _fail(szWhy); }

    // True when every read succeeded; otherwise writes the error line (once).
    bool ok() const {
        if (_szError.empty()) return true;
        if (!_bLogged) {
            _bLogged = true;
            CDebug::log(std::string(communicatorManager::IGNORED_PREFIX) + _szError + " (action \"" +
                        std::string(_szAction) + "\")");
        }
        return false;
    }

private:
    std::string _strip(std::string_view szRaw, const char* szName, const char* szObject) {
        if (szRaw.size() < 2) {
            _fail("field \"" + _label(szName, szObject) + "\" too short: " + std::string(szRaw));
            return {};
        }
        return std::string(szRaw.substr(1, szRaw.size() - 2));
    }
    static std::string _label(const char* szName, const char* szObject) {
        return szObject ? std::string(szObject) + "." + szName : std::string(szName);
    }
    void _fail(const std::string& szWhy) {
        if (_szError.empty()) _szError = szWhy;
    }

    const CJsonMessage& _oMessage;
    std::string_view _szAction;
    std::string _szError;
    mutable bool _bLogged = false;
};

// The line is built in one allocation: this runs for every page text that is no message.
void ignored(std::string_view szWhy) {
    const std::string_view szPrefix = communicatorManager::IGNORED_PREFIX;
    std::string szLine;
    szLine.reserve(szPrefix.size() + szWhy.size());
    szLine.append(szPrefix).append(szWhy);
    CDebug::log(szLine);
}

void evaluate(const std::string& szScript) { CWebView::evaluateJS(szScript); }

void requestOrientation(int iOrientation) {
    if (IDevice* pDevice = CPlatform::device()) pDevice->requestOrientation(iOrientation);
}

void openURL(const std::string& szURL) {
    // Only through the platform's URL opener: the address never reaches a shell.
    if (IApplication* pApp = CPlatform::application())
        pApp->openURL(szURL);
    else
        CDebug::log("communicatorManager: no application service to open " + szURL);
}

CInterface* overlay() { return CInterface::s_oInterface.get(); }

void showButton(const char* szButton, bool bShow) {
    if (CInterface* pInterface = overlay()) {
        if (bShow)
            pInterface->insertButton(szButton);
        else
            pInterface->hideButton(szButton);
        return;
    }
    CDebug::log(std::string("communicatorManager: no overlay to ") + (bShow ? "show" : "hide") + " the button " +
                szButton);
}

// --- Actions --------------------------------------------------------------------------------

void onInitHomepage() {
    evaluate(communicatorManager::callChangeLanguage(CMain::s_szLang));
    evaluate(communicatorManager::callListFavourites(gameStateManager::getFavouriteList()));
    evaluate(communicatorManager::callListRecentlyPlayed(gameStateManager::getRecentlyPlayedList()));
    IDevice* pDevice = CPlatform::device();
    evaluate(communicatorManager::callAppVersion(pDevice ? pDevice->appVersion() : std::string()));

    CMain* pMain = CMain::s_oMain.get();
    if (!pMain) {
        CDebug::log("communicatorManager: init_homepage without a controller");
        return;
    }
    CDebug::log("CMain.s_oMain.getState():" + std::to_string(pMain->getState()));
    if (pMain->getState() != settings::STATE_LOADING) return;

    pMain->changeState(settings::STATE_MENU);
    requestOrientation(1);
    if (CAdsManager* pAds = CAdsManager::s_oAdsManager.get()) pAds->restartBanner();
    if (CInterface* pInterface = overlay()) pInterface->resetInterface();
    pMain->removePreloader();
    CWebView::setVisible(true);
}

void onGameSelected(CFieldReader& oFields) {
    const std::string szGame = oFields.stripped("game");
    // The key goes into the stored list as it is: refuse one that would break it.
    if (oFields.ok() && !gameStateManager::isStorableName(szGame)) oFields.fail("game key cannot be stored: " + szGame);
    if (!oFields.ok()) return;
    if (CWebView* pHost = CWebView::s_oWebViewScript.get())
        pHost->openGame(szGame);
    else
        CDebug::log("communicatorManager: game_selected without a web view host");
}

void onGameInit(CFieldReader& oFields) {
    const std::optional<std::string> szOrientationRaw = oFields.raw("orientation", "params");
    const std::string szOrientation = oFields.stripped("orientation", "params");
    const std::string szGameName = oFields.stripped("gamename", "params");
    if (!oFields.ok()) return;

    communicatorManager::s_szCurGameName = szGameName;
    communicatorManager::s_szGameOrientation = szOrientation;
    CDebug::log("game_init");
    CDebug::log(*szOrientationRaw + " " + szGameName);
    evaluate(communicatorManager::callStartPreloader());
    if (CInterface* pInterface = overlay())
        if (pInterface->isMenuActive()) pInterface->exitFromMenu();
}

void onUpdatePreloader(CFieldReader& oFields) {
    const std::string szProgress = oFields.stripped("progress");
    int iProgress = 0;
    if (oFields.ok() && !communicatorManager::parseDecimalInt(szProgress, iProgress))
        oFields.fail("progress is not a 32-bit decimal integer: " + szProgress);
    if (!oFields.ok()) return;
    if (CMain* pMain = CMain::s_oMain.get()) pMain->updatePreloader(iProgress);
}

void onGameReady() {
    CMain* pMain = CMain::s_oMain.get();
    if (pMain) pMain->changeState(settings::STATE_GAME);
    CWebView::setVisible(true);
    if (pMain) pMain->removePreloader();
    if (communicatorManager::s_szGameOrientation == "portrait") {
        requestOrientation(1);
        if (CInterface* pInterface = overlay()) pInterface->setPortrait();
    } else {
        requestOrientation(3);  // landscape left; the overlay follows through the orientation watch
    }
    CDebug::log("game_ready:" + CMain::s_szLang);
    evaluate(communicatorManager::callSetLanguage(CMain::s_szLang));
    evaluate(communicatorManager::callStartGame());
    evaluate(communicatorManager::callAudio(CMain::s_bAudioActive));
}

void onShowRewardedAd(CFieldReader& oFields) {
    const std::string szCallback = oFields.stripped("callback");
    if (!oFields.ok()) return;
    CAdVideoManager* pVideo = CAdVideoManager::s_oAdVideoManager.get();
    if (!pVideo) {
        CDebug::log("communicatorManager: show_rewarded_ad without a rewarded video manager");
        return;
    }
    pVideo->playVideo(CAdVideoManager::ActionWithParam::free([szCallback](bool bResult) {
        CDebug::log(std::string("CALLBACK OF THE END OF THE GAME WITH RESULT:") + (bResult ? "True" : "False") +
                    " AND CALLBACK:" + szCallback);
        evaluate(communicatorManager::callRewardedEnded(bResult, szCallback));
    }));
}

void onGetSaveData(CFieldReader& oFields) {
    const std::string szKey = oFields.stripped("key");
    const std::string szCallback = oFields.stripped("callback");
    if (!oFields.ok()) return;
    CDebug::log("LOADDATA");
    const std::string szData = gameStateManager::loadGame(szKey);
    evaluate(communicatorManager::callReceiveSaveData(szData, szCallback));
}

void onSetSaveData(CFieldReader& oFields) {
    const std::string szKey = oFields.stripped("key");
    const std::optional<std::string> szRaw = oFields.raw("data");
    // The data text is stored and later inserted into a page call; it is
    // valid JSON because the whole message was validated when it was parsed.
    // It is kept as a JSON writer prints it, compactly: a page that posts
    // indented data still gets one log line and a compact record.
    if (oFields.ok() && gameStateManager::isReservedKey(szKey))
        oFields.fail("save key \"" + szKey + "\" holds the player's list");
    if (!oFields.ok()) return;
    const std::string szData = compactJson(*szRaw);
    CDebug::log("SAVEDATA");
    CDebug::log(szData);
    gameStateManager::saveGame(szKey, szData);
}

void onOpenLink(CFieldReader& oFields) {
    const std::optional<std::string> szRaw = oFields.raw("link");
    const std::string szLink = oFields.stripped("link");
    if (!oFields.ok()) return;
    CDebug::log(*szRaw);
    CDebug::log(szLink);
    openURL(szLink);
}

// Reads the one field of an action that only logs (or does nothing).
bool readOnly(CFieldReader& oFields, const char* szField) {
    oFields.stripped(szField);
    return oFields.ok();
}

void onLogMessage(CFieldReader& oFields) {
    const std::string szMessage = oFields.stripped("message");
    if (!oFields.ok()) return;
    CDebug::log(szMessage);
}

// The action names are views with their lengths known when compiled: a
// comparison with the action checks the length first, with no strlen.
struct CButtonAction {
    std::string_view szShow;
    std::string_view szHide;
    const char* szButton;
};

const CButtonAction BUTTON_ACTIONS[] = {
    {"show_exit_but", "hide_exit_but", CInterface::BUT_EXIT},
    {"show_help_but", "hide_help_but", CInterface::BUT_HELP},
    {"show_restart_but", "hide_restart_but", CInterface::BUT_RESTART},
    {"show_config_but", "hide_config_but", CInterface::BUT_GAMECONFIG},
    {"show_pause_but", "hide_pause_but", CInterface::BUT_PAUSE},
};

}  // namespace

void communicatorManager::manageMessage(const std::string& szMsg) {
    // Read where it lies, without a copy: szMsg outlives this call, and every
    // field an action keeps is copied out of it.
    const std::optional<CJsonMessage> oMessage = CJsonMessage::parseObjectInPlace(szMsg);
    if (!oMessage) {
        ignored("not a JSON object");
        return;
    }
    // The action is only compared: a view of the message's text, no copy.
    const std::optional<std::string_view> szActionRaw = oMessage->rawFieldView("action");
    if (!szActionRaw) {
        ignored("no \"action\" field");
        return;
    }
    if (szActionRaw->size() < 2) {
        ignored("field \"action\" too short: " + std::string(*szActionRaw));
        return;
    }
    const std::string_view szAction = szActionRaw->substr(1, szActionRaw->size() - 2);
    CFieldReader oFields(*oMessage, szAction);

    if (szAction == "init_homepage") {
        onInitHomepage();
    } else if (szAction == "preloading_homepage") {
        // The home page starts loading: nothing to do.
    } else if (szAction == "game_selected") {
        onGameSelected(oFields);
    } else if (szAction == "game_init") {
        onGameInit(oFields);
    } else if (szAction == "update_preloader") {
        onUpdatePreloader(oFields);
    } else if (szAction == "game_ready") {
        onGameReady();
    } else if (szAction == "show_interlevel_ad") {
        if (CAdsManager* pAds = CAdsManager::s_oAdsManager.get())
            pAds->showInterstitial();
        else
            CDebug::log("communicatorManager: show_interlevel_ad without an ads manager");
    } else if (szAction == "show_rewarded_ad") {
        onShowRewardedAd(oFields);
    } else if (szAction == "get_save_data") {
        onGetSaveData(oFields);
    } else if (szAction == "set_save_data") {
        onSetSaveData(oFields);
    } else if (szAction == "openlink") {
        onOpenLink(oFields);
    } else if (szAction == "mellowforgelink") {
        openURL(settings::MAKER_SITE_LINK);
    } else if (szAction == "start_match") {
        readOnly(oFields, "level");
    } else if (szAction == "end_match") {
        if (readOnly(oFields, "level")) CDebug::log("end_match:");
    } else if (szAction == "restart_match") {
        if (readOnly(oFields, "level")) CDebug::log("restart_match:");
    } else if (szAction == "send_score") {
        if (readOnly(oFields, "score")) CDebug::log("send_score:");
    } else if (szAction == "start_session") {
        CDebug::log("start_session");
    } else if (szAction == "end_session") {
        CDebug::log("end_session");
    } else if (szAction == "trace" || szAction == "javascript_error") {
        onLogMessage(oFields);
    } else {
        for (const CButtonAction& oButton : BUTTON_ACTIONS) {
            if (szAction == oButton.szShow || szAction == oButton.szHide) {
                showButton(oButton.szButton, szAction == oButton.szShow);
                return;
            }
        }
        // The online services' actions (bridge/servicesMessages.h); any
        // other action this shell does not know: nothing happens.
        servicesMessages::handle(std::string(szAction), *oMessage);
    }
}
