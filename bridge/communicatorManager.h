// communicatorManager: the dispatcher of page messages, and the texts of the
// page calls the shell makes.
//
// A page message is the text of one JSON object whose field "action" names
// what the shell is to do. Fields are read from their JSON text as the JSON
// writer prints it: the raw text as written in the message
// (CJsonMessage::rawField), an object or array without the blanks between its
// tokens (reprinted). Two readings:
//   stripped text  that text without its first and last character: a JSON
//                  string's characters as written, escapes not decoded (so a
//                  number must be sent as a string: "40", not 40);
//   JSON text      that text, nothing removed; only "data" of "set_save_data".
// A message is ignored entirely, with one line in the debug log beginning
// "PAGE MESSAGE IGNORED:", when it is not one valid JSON object (every value
// is checked, so "data" is always a whole JSON value), has no "action", or
// its action needs a field that is missing, shorter than two characters, a
// "progress" that is not a 32-bit decimal integer, a game key that cannot
// stand in the stored list, or a save under one of the player's list keys.
// Every field an action names is read before any of its effects. An unknown
// action does nothing.
//
// Actions (fields; effects in order):
//   init_homepage        -; calls 1-4, log state, and only in STATE_LOADING:
//                        STATE_MENU, portrait, restartBanner, resetInterface,
//                        removePreloader, web view visible
//   preloading_homepage  -; nothing
//   game_selected        game; CWebView::openGame
//   game_init            params.orientation, params.gamename; store both, log,
//                        call 5, close an open options panel
//   update_preloader     progress; CMain::updatePreloader
//   game_ready           -; STATE_GAME, visible, removePreloader, orientation,
//                        log language, calls 6, 7, 8
//   show_/hide_<b>_but   -; insert / hide a game button (exit, help, restart,
//                        config = "but_menu", pause)
//   show_interlevel_ad   -; CAdsManager::showInterstitial
//   show_rewarded_ad     callback; CAdVideoManager::playVideo, then call 9
//   get_save_data        key, callback; log, gameStateManager::loadGame, call 10
//   set_save_data        key, data (JSON text); log, gameStateManager::saveGame
//   openlink             link; log raw and stripped, IApplication::openURL
//   mellowforgelink      -; IApplication::openURL(the maker's site)
//   start_match / end_match / restart_match (level), send_score (score),
//   start_session, end_session: logs only; trace / javascript_error (message): log
//   services_*, facebook_*: the online services (bridge/servicesMessages.h)
//
// Static class, main thread only; messages are handled one at a time in the
// order the page posted them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class communicatorManager {
public:
    communicatorManager() = delete;

    // --- Current game (set by "game_init"; kept after the game ends) ----------------
    static std::string s_szCurGameName;
    static std::string s_szGameOrientation;  // "portrait", anything else is landscape

    // Handles one page message (called by the web view host's message callback).
    static void manageMessage(const std::string& szMsg);

    // Prefix of the one debug-log line of an ignored message.
    static constexpr const char* IGNORED_PREFIX = "PAGE MESSAGE IGNORED: ";

    // --- Page call texts, by their number in the protocol's list of calls --------------
    static std::string callChangeLanguage(const std::string& szLang);                   // 1
    static std::string callListFavourites(const std::string& szList);                   // 2
    static std::string callListRecentlyPlayed(const std::string& szList);               // 3
    static std::string callAppVersion(const std::string& szVersion);                    // 4
    static const std::string& callStartPreloader();                                     // 5
    static std::string callSetLanguage(const std::string& szLang);                      // 6
    static const std::string& callStartGame();                                          // 7
    static const std::string& callAudio(bool bAudioOn);                                 // 8, 11: Unmute / Mute
    static std::string callRewardedEnded(bool bResult, const std::string& szCallback);  // 9
    static std::string callReceiveSaveData(const std::string& szData, const std::string& szCallback);  // 10
    // The calls without arguments are texts built once.
    static const std::string& callOnClickExit();       // 12
    static const std::string& callOnClickHelp();       // 13
    static const std::string& callOnClickRestart();    // 14
    static const std::string& callOnClickConfig();     // 15
    static const std::string& callOnClickPause();      // 16
    static const std::string& callFocus(bool bFocus);  // 17: Resume / Pause

    // Parses a decimal integer that fits 32 bits (optional sign, digits only).
    static bool parseDecimalInt(std::string_view szText, int& iOut);

    // A field's text as the JSON writer prints it, when that differs from its
    // raw text: an object or array written with blanks between its tokens
    // loses them. None when the raw text is already printed as it stands
    // (any string, number or literal: those print as written).
    static std::optional<std::string> reprinted(std::string_view szRaw);
};
