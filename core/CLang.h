// CLang: every text the shell itself shows, in English or Italian.
//
// A static table of text fields that setLanguage fills for one language. The
// page and the games translate themselves; the shell only tells them the
// language. Fields are empty until the first setLanguage call, which the
// controller's start-up makes before any panel text is built. Switching
// refills the fields only: labels already on screen keep their wording until
// their owner sets them again. Static class, main thread only.
#pragma once

#include <string>
#include <vector>

class CLang {
public:
    CLang() = delete;

    // --- Supported languages, in the order the language button cycles ------------
    inline static const std::string LANGUAGE_0 = "english";  // also the fallback
    inline static const std::string LANGUAGE_1 = "italian";
    static const std::vector<std::string> s_aLanguages;

    // Resolves szName to a supported language by exact comparison (letter case
    // included; anything else gives "english"), writes it to CMain::s_szLang
    // and fills every text field for it.
    static void setLanguage(const std::string& szName);

    // --- Texts -------------------------------------------------------------------------
    static std::string TEXT_CUR_LANGUAGE;
    static std::string TEXT_WARNING;
    static std::string TEXT_OPTIONS;
    static std::string TEXT_MSG_EXIT_FROM_APP;
    static std::string TEXT_MSG_BACK_HOME;
    static std::string TEXT_BACK_TO_HOME;
    static std::string TEXT_CREDITS;
    static std::string TEXT_REMOVE_ALL_FAVOURITES_SAFE;
    static std::string TEXT_REMOVE_ALL_FAVOURITES;
    static std::string TEXT_AUDIO;
    static std::string TEXT_FAVOURITE;
    static std::string TEXT_NOT_FAVOURITE;
    static std::string TEXT_ON;
    static std::string TEXT_OFF;
    static std::string TEXT_LOADING;
    static std::string TEXT_NO_CONNECTION;
    static std::string TEXT_PAGE_STOPPED;
    static std::string FACEBOOK_TEXT_MYHIGHSCORE;
    static std::string FACEBOOK_TEXT_THINKYOU;
    static std::string FACEBOOK_TEXT_SCORE;
    static std::string FACEBOOK_TEXT_COMEPLAY;
    static std::string TEXT_CONFIGMENU_LOGIN;
    static std::string TEXT_CONFIGMENU_FACEBOOK;
    static std::string TEXT_CONFIGMENU_LOG_TO_ACHIEVE;
    static std::string TEXT_CONFIGMENU_LOG_TO_LEADER;
    static std::string TEXT_CONFIGMENU_LOGIN_CONNECTED;
    static std::string TEXT_CONFIGMENU_FACEBOOK_CONNECTED;
    static std::string TEXT_CONFIGMENU_ACHIEVEMENTS;
    static std::string TEXT_CONFIGMENU_LEADERBOARD;
};
