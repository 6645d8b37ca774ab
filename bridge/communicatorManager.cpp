/*
 * Turns each message the web page posts into an effect in the shell, and builds the script calls
 * that answer the page. A message is parsed as a JSON object, its action is looked up in a table,
 * and a switch runs the handler; actions outside the table go to the online services' handler.
 * Handlers read their fields through one reader and check it before acting, so a message with a
 * missing or malformed field leaves state untouched and writes one log line. Between messages the
 * code keeps just the current game's name and orientation, written by game_init; game_ready reads
 * the orientation, so game_init has to come first.
 */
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
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Holds the last accepted game_init's name; a game_init that fails its field checks leaves the
// previous value in place.
std::string communicatorManager::s_szCurGameName;
// Compared with "portrait" in onGameReady; any other text, including the empty start value,
// selects landscape.
std::string communicatorManager::s_szGameOrientation;

// Clears both values on a statics reset, so that an orientation from an earlier run cannot steer
// the next game_ready.
ZUNA_RESET_STATICS([] {
    communicatorManager::s_szCurGameName.clear();
    communicatorManager::s_szGameOrientation.clear();
});

// --- Page call texts ------------------------------------------------------------------

namespace {
// The page calls without arguments, built once.
const std::string START_PRELOADER_CALL = "unityToGameStartPreloader()";
// These strings are handed out by reference from the call functions below, so they must keep
// static lifetime; a local string there would leave the caller with a dangling reference.
const std::string START_GAME_CALL = "unityToGameStartGame()";
const std::string CLICK_EXIT_CALL = "unityToGameOnClickExit()";
const std::string CLICK_HELP_CALL = "unityToGameOnClickHelp()";
const std::string CLICK_RESTART_CALL = "unityToGameOnClickRestart()";
const std::string CLICK_CONFIG_CALL = "unityToGameOnClickConfig()";
const std::string CLICK_PAUSE_CALL = "unityToGameOnClickPause()";
const std::string UNMUTE_CALL = "unityToGameUnmute()", MUTE_CALL = "unityToGameMute()";
const std::string RESUME_CALL = "unityToGameResume()", PAUSE_CALL = "unityToGamePause()";

}  // namespace

// The language goes between single quotes, so "en" gives unityToGameOnChangeLanguage( {lang:
// 'en'}).
std::string communicatorManager::callChangeLanguage(const std::string& szLang) {
    return "unityToGameOnChangeLanguage( {lang: '" + szLang + "'})";
}
// The list is inserted without quotes, so szList must already be a complete script expression,
// such as a JSON array.
std::string communicatorManager::callListFavourites(const std::string& szList) {
    return "unityToGameOnListFavourites(" + szList + ")";
}
std::string communicatorManager::callListRecentlyPlayed(const std::string& szList) {
    return "unityToGameOnListRecentlyPlayed(" + szList + ")";
}
std::string communicatorManager::callAppVersion(const std::string& szVersion) {
    return "unityToGameOnAppVersionID(" + szVersion + ")";
}
const std::string& communicatorManager::callStartPreloader() { return START_PRELOADER_CALL; }
std::string communicatorManager::callSetLanguage(const std::string& szLang) {
    return "unityToGameSetLanguage('" + szLang + "')";
}
const std::string& communicatorManager::callStartGame() { return START_GAME_CALL; }
// The flag means audio is on, so true picks the unmute call and false the mute call.
const std::string& communicatorManager::callAudio(bool bAudioOn) { return bAudioOn ? UNMUTE_CALL : MUTE_CALL; }
// The callback text is inserted without quotes, so the page receives it as an expression: true and
// "onDone" give unityToGameRewardedEnded(true,onDone).
std::string communicatorManager::callRewardedEnded(bool bResult, const std::string& szCallback) {
    return std::string("unityToGameRewardedEnded(") + (bResult ? "true," : "false,") + szCallback + ")";
}
// Both arguments go in unquoted. JSON text works here as a script literal: data {"lv":3} and
// callback onData give unityToGameReceiveSaveData({"lv":3},onData).
std::string communicatorManager::callReceiveSaveData(const std::string& szData, const std::string& szCallback) {
    return "unityToGameReceiveSaveData(" + szData + "," + szCallback + ")";
}
const std::string& communicatorManager::callOnClickExit() { return CLICK_EXIT_CALL; }
const std::string& communicatorManager::callOnClickHelp() { return CLICK_HELP_CALL; }
const std::string& communicatorManager::callOnClickRestart() { return CLICK_RESTART_CALL; }
const std::string& communicatorManager::callOnClickConfig() { return CLICK_CONFIG_CALL; }
const std::string& communicatorManager::callOnClickPause() { return CLICK_PAUSE_CALL; }
// Gaining focus resumes the game and losing it pauses the game.
const std::string& communicatorManager::callFocus(bool bFocus) { return bFocus ? RESUME_CALL : PAUSE_CALL; }

// Accepts the whole text or nothing: an optional sign followed by decimal digits that fit an int.
// Blanks are not skipped, so " 45" fails, and an empty text fails as well.
bool communicatorManager::parseDecimalInt(std::string_view szText, int& iOut) {
    const char* pBegin = szText.data();
    const char* pEnd = pBegin + szText.size();
    // from_chars takes a '-' only; a '+' is allowed in front of the digits.
    if (pBegin != pEnd && *pBegin == '+') {
        ++pBegin;
        // After a '+' the digits must follow at once. Without this test "+-45" would pass, because
        // from_chars accepts the '-' that comes next.
        if (pBegin == pEnd || *pBegin == '-') return false;
    }
    int iValue = 0;
    const auto [pStop, eError] = std::from_chars(pBegin, pEnd, iValue, 10);
    if (eError != std::errc() || pStop != pEnd) return false;  // out of range, or trailing text
    // Written on success alone, so a caller's initial value survives a failed parse.
    iOut = iValue;
    return true;
}

// Gives a compact copy of an object or array, or none when the raw text can be used as it stands.
// The caller then falls back on the raw text, as printed() does with value_or.
std::optional<std::string> communicatorManager::reprinted(std::string_view szRaw) {
    if (szRaw.empty() || (szRaw.front() != '{' && szRaw.front() != '[')) return std::nullopt;
    std::string szPrinted = compactJson(szRaw);
    // Compacting only takes blanks away, so an equal length means nothing changed. For example {
    // "a": 1 } has 10 characters and {"a":1} has 7, so the compact text is returned.
    if (szPrinted.size() == szRaw.size()) return std::nullopt;
    return szPrinted;
}

// --- Dispatch ------------------------------------------------------------------------------

namespace {

const std::string MISSING_FIELD_PREFIX = "missing field ";

// The fields of one message, read before any effect. The first failure wins;
// every later read is skipped, so an ignored message gets one error line.
class CFieldReader {
public:
    // The message is held by reference and must outlive the reader; manageMessage keeps both as
    // locals for the whole dispatch. The action name is kept just for the error line.
    CFieldReader(const CJsonMessage& oMessage, std::string szAction)
        : _oMessage(oMessage), _szAction(std::move(szAction)) {}

    // Raw JSON text of a top-level field (or of szObject.szName); none, with
    // the failure noted, when absent.
    std::optional<std::string> raw(std::string_view szName, std::string_view szObject = {}) {
        // Once a read has failed, later reads return none without looking, which keeps the first
        // failure as the reported one.
        if (!_szError.empty()) return std::nullopt;
        const std::optional<std::string_view> szRaw =
            szObject.empty() ? _oMessage.rawField(szName) : _oMessage.rawField(szObject, szName);
        if (!szRaw) {
            _fail(MISSING_FIELD_PREFIX + "\"" + _label(szName, szObject) + "\"");
            return std::nullopt;
        }
        // Copies the text out of the view, so the result does not depend on the message's storage.
        return std::string(*szRaw);
    }

    // The field's text as the JSON writer prints it: raw, but an object or
    // array without its blanks.
    std::optional<std::string> printed(std::string_view szName, std::string_view szObject = {}) {
        // A failure noted by raw() passes through as none, and strip() turns that into an empty
        // string; callers therefore have to ask ok() rather than test for emptiness.
        const std::optional<std::string> szRaw = raw(szName, szObject);
        if (!szRaw) return std::nullopt;
        return communicatorManager::reprinted(*szRaw).value_or(*szRaw);
    }

    // Stripped text of a field that printed() read (empty after a failure).
    std::string strip(const std::optional<std::string>& szPrinted, std::string_view szName,
                      std::string_view szObject = {}) {
        if (!szPrinted) return {};
        if (szPrinted->size() < 2) {
            _fail("field \"" + _label(szName, szObject) + "\" too short: " + *szPrinted);
            return {};
        }
        // Takes one character off each end and decodes no escapes. For a string these are its
        // quotes: "45" with quotes has 4 characters and leaves the 2 characters 45. The size check
        // above keeps size() - 2 from wrapping round.
        return szPrinted->substr(1, szPrinted->size() - 2);
    }

    // The usual read for a string field. Handlers that also need the text with its quotes call
    // printed() and strip() separately.
    std::string stripped(std::string_view szName, std::string_view szObject = {}) {
        return strip(printed(szName, szObject), szName, szObject);
    }

    // A failure found by the caller's own check of a field.
    void fail(const std::string& szWhy) { _fail(szWhy); }

    // True when every read succeeded; otherwise writes the error line (once).
    bool ok() const {
        // Handlers may ask more than once: onGameSelected calls this before its own check of the
        // key and again after it, and the flag below keeps the second call from logging again.
        if (_szError.empty()) return true;
        if (!_bLogged) {
            _bLogged = true;
            CDebug::log(communicatorManager::IGNORED_PREFIX + _szError + " (action \"" + _szAction + "\")");
        }
        return false;
    }

private:
    // Names a nested field by its path, so a missing orientation inside params is reported as
    // params.orientation.
    static std::string _label(std::string_view szName, std::string_view szObject) {
        return szObject.empty() ? std::string(szName) : std::string(szObject) + "." + std::string(szName);
    }
    // Keeps the first reason. Later ones are often just consequences of it, so they are dropped.
    void _fail(const std::string& szWhy) {
        if (_szError.empty()) _szError = szWhy;
    }

    const CJsonMessage& _oMessage;
    std::string _szAction;
    std::string _szError;
    // Mutable because ok() is const yet has to remember that the error line was written.
    mutable bool _bLogged = false;
};

// For messages refused before a field reader exists; the shared prefix makes both kinds of refusal
// look alike in the log.
void ignored(const std::string& szWhy) { CDebug::log(communicatorManager::IGNORED_PREFIX + szWhy); }

// Does nothing while there is no web view, so handlers need no check of their own before they
// answer the page.
void evaluate(const std::string& szScript) { CWebView::evaluateJS(szScript); }

// Without a device service the request is dropped and the handler carries on. The callers pass 1
// for portrait and 3 for landscape left.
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

// May be null, so each use tests the pointer first.
CInterface* overlay() { return CInterface::s_oInterface.get(); }

// One function serves all ten show and hide actions; the table supplies the button's name and the
// action decides the direction.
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
    // The page gets its data before the controller is looked at, so it is filled in even when
    // there is no controller and in whatever state the shell is.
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
    pMain->prepareGamePreloader();  // the home page is up: a game may be picked next
    // The steps below belong to the end of loading. An init_homepage that arrives in another state
    // refreshes the page's data and prepares the preloader, but leaves the overlay, banner and
    // visibility alone.
    if (pMain->getState() != settings::STATE_LOADING) return;

    pMain->changeState(settings::STATE_MENU);
    requestOrientation(1);
    if (CAdsManager* pAds = CAdsManager::s_oAdsManager.get()) pAds->restartBanner();
    if (CInterface* pInterface = overlay()) pInterface->resetInterface();
    pMain->removePreloader();
    // Last on purpose: the state, orientation request and overlay have been dealt with by the time
    // the page is shown.
    CWebView::setVisible(true);
}

void onGameSelected(CFieldReader& oFields) {
    const std::string szGame = oFields.stripped("game");
    // The key goes into the stored list as it is: refuse one that would break it.
    if (oFields.ok() && !gameStateManager::isStorableName(szGame)) oFields.fail("game key cannot be stored: " + szGame);
    // Covers both a missing field and the refused key, so openGame, which records the key as
    // recently played, is never reached with either.
    if (!oFields.ok()) return;
    if (CWebView* pHost = CWebView::s_oWebViewScript.get())
        pHost->openGame(szGame);
    else
        CDebug::log("communicatorManager: game_selected without a web view host");
}

void onGameInit(CFieldReader& oFields) {
    // Both forms are needed: the raw text goes to the log and the stripped text is stored.
    const std::optional<std::string> szOrientationRaw = oFields.printed("orientation", "params");
    const std::string szOrientation = oFields.strip(szOrientationRaw, "orientation", "params");
    const std::string szGameName = oFields.stripped("gamename", "params");
    if (!oFields.ok()) return;

    // Stored only after all fields were read, so name and orientation always come from the same
    // message.
    communicatorManager::s_szCurGameName = szGameName;
    communicatorManager::s_szGameOrientation = szOrientation;
    CDebug::log("game_init");
    // Dereferencing the raw text is allowed here because ok() was true, which means that printed()
    // returned a value.
    CDebug::log(*szOrientationRaw + " " + szGameName);
    // Tells the game to begin its own loading; its progress then comes back as update_preloader
    // messages.
    evaluate(communicatorManager::callStartPreloader());
    // An options panel still open from before would otherwise stay over the new game.
    if (CInterface* pInterface = overlay())
        if (pInterface->isMenuActive()) pInterface->exitFromMenu();
}

void onUpdatePreloader(CFieldReader& oFields) {
    const std::string szProgress = oFields.stripped("progress");
    int iProgress = 0;
    // ok() is asked first so that a missing field is reported as missing, not as a bad number. A
    // progress of "45" in quotes arrives here as 45 and parses to the int 45; "45%" is refused for
    // its trailing text.
    if (oFields.ok() && !communicatorManager::parseDecimalInt(szProgress, iProgress))
        oFields.fail("progress is not a 32-bit decimal integer: " + szProgress);
    if (!oFields.ok()) return;
    if (CMain* pMain = CMain::s_oMain.get()) pMain->updatePreloader(iProgress);
}

void onGameReady() {
    // The controller may be absent; the view is still shown and the game still started, and only
    // the state change and the preloader's removal are skipped.
    CMain* pMain = CMain::s_oMain.get();
    if (pMain) pMain->changeState(settings::STATE_GAME);
    // The view is made visible before the preloader goes, so that no gap shows between the two.
    CWebView::setVisible(true);
    if (pMain) pMain->removePreloader();
    // An exact, case-sensitive match with the text stored by game_init.
    if (communicatorManager::s_szGameOrientation == "portrait") {
        requestOrientation(1);
        if (CInterface* pInterface = overlay()) pInterface->setPortrait();
    } else {
        requestOrientation(3);  // landscape left; the overlay follows through the orientation watch
        // A screen that is landscape already does not turn: lay the game out here.
        if (!CMain::s_bOrientationPortrait)
            if (CInterface* pInterface = overlay()) pInterface->setLandscape();
    }
    CDebug::log("game_ready:" + CMain::s_szLang);
    // The language is sent ahead of the start call so the game has it when it begins; the audio
    // state follows the start.
    evaluate(communicatorManager::callSetLanguage(CMain::s_szLang));
    evaluate(communicatorManager::callStartGame());
    evaluate(communicatorManager::callAudio(CMain::s_bAudioActive));
}

// The end of a rewarded video as the page hears of it: the log line and the answer.
void answerRewarded(bool bResult, const std::string& szCallback) {
    CDebug::log(std::string("CALLBACK OF THE END OF THE GAME WITH RESULT:") + (bResult ? "True" : "False") +
                " AND CALLBACK:" + szCallback);
    // The callback is the text the page sent with show_rewarded_ad, handed back so the page can
    // tell what to run.
    evaluate(communicatorManager::callRewardedEnded(bResult, szCallback));
}

void onShowRewardedAd(CFieldReader& oFields) {
    const std::string szCallback = oFields.stripped("callback");
    if (!oFields.ok()) return;
    CAdVideoManager* pVideo = CAdVideoManager::s_oAdVideoManager.get();
    if (!pVideo) {
        CDebug::log("communicatorManager: show_rewarded_ad without a rewarded video manager");
        return;
    }
    // The callback text is captured by value because the video may end after this handler has
    // returned, when its locals and the field reader are gone.
    pVideo->playVideo([szCallback](bool bResult) { answerRewarded(bResult, szCallback); });
}

void onGetSaveData(CFieldReader& oFields) {
    const std::string szKey = oFields.stripped("key");
    const std::string szCallback = oFields.stripped("callback");
    if (!oFields.ok()) return;
    CDebug::log("LOADDATA");
    // The stored text goes into the page call unchanged; onSetSaveData writes it as JSON, which
    // the page can read as a literal.
    const std::string szData = gameStateManager::loadGame(szKey);
    evaluate(communicatorManager::callReceiveSaveData(szData, szCallback));
}

void onSetSaveData(CFieldReader& oFields) {
    const std::string szKey = oFields.stripped("key");
    // Read raw, not stripped: the value may be an object, array, number or string, and a string
    // has to keep its quotes to remain valid JSON.
    const std::optional<std::string> szRaw = oFields.raw("data");
    // The data text is stored and later inserted into a page call; it is
    // valid JSON because the whole message was validated when it was parsed.
    // It is kept as a JSON writer prints it, compactly: a page that posts
    // indented data still gets one log line and a compact record.
    if (oFields.ok() && gameStateManager::isReservedKey(szKey))
        oFields.fail("save key \"" + szKey + "\" holds the player's list");
    // A reserved key ends here too, so a game's save cannot overwrite a list that is kept under
    // such a key.
    if (!oFields.ok()) return;
    // A posted { "lv": 3 } is stored as {"lv":3}. The dereference relies on the ok() test just
    // above.
    const std::string szData = compactJson(*szRaw);
    CDebug::log("SAVEDATA");
    CDebug::log(szData);
    gameStateManager::saveGame(szKey, szData);
}

void onOpenLink(CFieldReader& oFields) {
    const std::optional<std::string> szRaw = oFields.printed("link");
    const std::string szLink = oFields.strip(szRaw, "link");
    if (!oFields.ok()) return;
    // Logged twice, first as it stood in the message with its quotes and then as the address that
    // is opened.
    CDebug::log(*szRaw);
    CDebug::log(szLink);
    openURL(szLink);
}

// Reads the one field of an action that only logs (or does nothing).
bool readOnly(CFieldReader& oFields, std::string_view szField) {
    // The value itself is dropped; the read only makes sure that the field is there and long
    // enough, and ok() writes the error line if it is not.
    oFields.stripped(szField);
    return oFields.ok();
}

void onLogMessage(CFieldReader& oFields) {
    const std::string szMessage = oFields.stripped("message");
    if (!oFields.ok()) return;
    CDebug::log(szMessage);
}

// The actions by name.
enum class EAction {
    // Each value needs a row in ACTIONS to be reachable and a case in manageMessage to have an
    // effect.
    InitHomepage,
    PreloadingHomepage,
    GameSelected,
    GameInit,
    UpdatePreloader,
    GameReady,
    ShowInterlevelAd,
    ShowRewardedAd,
    GetSaveData,
    SetSaveData,
    OpenLink,
    MakerLink,
    StartMatch,
    EndMatch,
    RestartMatch,
    SendScore,
    StartSession,
    EndSession,
    LogMessage,  // trace, javascript_error
    ShowButton,
    HideButton,
};

// One row of the lookup table. The button name stays null except in show and hide rows, and only
// those two cases read it.
struct CActionName {
    std::string_view szName;
    EAction eAction;
    const char* szButton = nullptr;  // ShowButton, HideButton
};

// Two names may share one action, as trace and javascript_error do. A new button needs just two
// rows here, with no new case.
const CActionName ACTIONS[] = {
    {"init_homepage", EAction::InitHomepage},
    {"preloading_homepage", EAction::PreloadingHomepage},
    {"game_selected", EAction::GameSelected},
    {"game_init", EAction::GameInit},
    {"update_preloader", EAction::UpdatePreloader},
    {"game_ready", EAction::GameReady},
    {"show_interlevel_ad", EAction::ShowInterlevelAd},
    {"show_rewarded_ad", EAction::ShowRewardedAd},
    {"get_save_data", EAction::GetSaveData},
    {"set_save_data", EAction::SetSaveData},
    {"openlink", EAction::OpenLink},
    {"mellowforgelink", EAction::MakerLink},
    {"start_match", EAction::StartMatch},
    {"end_match", EAction::EndMatch},
    {"restart_match", EAction::RestartMatch},
    {"send_score", EAction::SendScore},
    {"start_session", EAction::StartSession},
    {"end_session", EAction::EndSession},
    {"trace", EAction::LogMessage},
    {"javascript_error", EAction::LogMessage},
    {"show_exit_but", EAction::ShowButton, CInterface::BUT_EXIT},
    {"hide_exit_but", EAction::HideButton, CInterface::BUT_EXIT},
    {"show_help_but", EAction::ShowButton, CInterface::BUT_HELP},
    {"hide_help_but", EAction::HideButton, CInterface::BUT_HELP},
    {"show_restart_but", EAction::ShowButton, CInterface::BUT_RESTART},
    {"hide_restart_but", EAction::HideButton, CInterface::BUT_RESTART},
    {"show_config_but", EAction::ShowButton, CInterface::BUT_GAMECONFIG},
    {"hide_config_but", EAction::HideButton, CInterface::BUT_GAMECONFIG},
    {"show_pause_but", EAction::ShowButton, CInterface::BUT_PAUSE},
    {"hide_pause_but", EAction::HideButton, CInterface::BUT_PAUSE},
};

// The table entry of an action, or null for one this dispatcher does not know.
const CActionName* findAction(std::string_view szAction) {
    // Compares whole names with case; if a name stood twice, the earlier row would win.
    for (const CActionName& oEntry : ACTIONS)
        if (oEntry.szName == szAction) return &oEntry;
    // Null is an ordinary result, not an error: the caller then offers the action to the online
    // services.
    return nullptr;
}

}  // namespace

// Runs one message from parse to effect, on the thread that delivers the view's callbacks. The web
// view's message callback passes the page's text here unchanged.
void communicatorManager::manageMessage(const std::string& szMsg) {
    // The parsed message stays alive until the function returns, which the raw views taken from it
    // and the reader's reference depend on.
    const std::optional<CJsonMessage> oMessage = CJsonMessage::parseObject(szMsg);
    if (!oMessage) {
        ignored("not a JSON object");
        return;
    }
    const std::optional<std::string_view> szActionRaw = oMessage->rawField("action");
    if (!szActionRaw) {
        ignored("no \"action\" field");
        return;
    }
    // The action is stripped by hand, as no reader exists yet. Without this test size() - 2 would
    // wrap for a one-character value such as 5.
    if (szActionRaw->size() < 2) {
        ignored("field \"action\" too short: " + std::string(*szActionRaw));
        return;
    }
    // The raw text still has its quotes: "game_init" is 11 characters long there and becomes the 9
    // characters that the table holds.
    const std::string szAction(szActionRaw->substr(1, szActionRaw->size() - 2));
    // Nothing is read yet; each handler pulls the fields it needs, so actions without fields
    // cannot fail here.
    CFieldReader oFields(*oMessage, szAction);

    const CActionName* pAction = findAction(szAction);
    if (!pAction) {
        // The online services' actions (bridge/servicesMessages.h); any
        // other action this shell does not know: nothing happens.
        servicesMessages::handle(szAction, *oMessage);
        // Returning here also protects the switch below, which dereferences pAction.
        return;
    }
    // There is no default case, so a newly added action without a case of its own would do
    // nothing.
    switch (pAction->eAction) {
        case EAction::InitHomepage:
            onInitHomepage();
            break;
        case EAction::PreloadingHomepage:
            break;  // the home page starts loading: nothing to do
        case EAction::GameSelected:
            onGameSelected(oFields);
            break;
        case EAction::GameInit:
            onGameInit(oFields);
            break;
        case EAction::UpdatePreloader:
            onUpdatePreloader(oFields);
            break;
        case EAction::GameReady:
            onGameReady();
            break;
        case EAction::ShowInterlevelAd:
            if (CAdsManager* pAds = CAdsManager::s_oAdsManager.get())
                pAds->showInterstitial();
            else
                CDebug::log("communicatorManager: show_interlevel_ad without an ads manager");
            break;
        case EAction::ShowRewardedAd:
            onShowRewardedAd(oFields);
            break;
        case EAction::GetSaveData:
            onGetSaveData(oFields);
            break;
        case EAction::SetSaveData:
            onSetSaveData(oFields);
            break;
        case EAction::OpenLink:
            onOpenLink(oFields);
            break;
        case EAction::MakerLink:
            openURL(settings::MAKER_SITE_LINK);
            break;
        case EAction::StartMatch:
            // The result is not used because there is nothing to log on success; a missing level
            // still gets its error line.
            readOnly(oFields, "level");
            break;
        case EAction::EndMatch:
            if (readOnly(oFields, "level")) CDebug::log("end_match:");
            break;
        case EAction::RestartMatch:
            if (readOnly(oFields, "level")) CDebug::log("restart_match:");
            break;
        case EAction::SendScore:
            if (readOnly(oFields, "score")) CDebug::log("send_score:");
            break;
        case EAction::StartSession:
            CDebug::log("start_session");
            break;
        case EAction::EndSession:
            CDebug::log("end_session");
            break;
        case EAction::LogMessage:
            onLogMessage(oFields);
            break;
        case EAction::ShowButton:
        case EAction::HideButton:
            // Both cases share this call, and the comparison gives true for show and false for
            // hide.
            showButton(pAction->szButton, pAction->eAction == EAction::ShowButton);
            break;
    }
}
