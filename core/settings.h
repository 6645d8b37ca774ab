// settings: the fixed values that more than one part of the shell shares.
//
// Compile-time constants only: nothing reads them from a file or the store and
// nothing changes them while the app runs. The product and outside-service
// values come from the build (cmake/Settings.cmake, generated header); the rest
// are the shell's own.
//
// Constant sets that belong to one class live with that class
// (CInterface::BUT_*, CLang::LANGUAGE_*, ctl_utils::DEFAULT_DPI).
#pragma once

#include "zuna_build_settings.h"

#include <string>

class settings {
public:
    settings() = delete;

    // --- Layout, frame rate and scene scale -----------------------------------------
    static constexpr float PIXELS_TO_UNITS = 100.0f;  // sprite pixels per scene unit
    static constexpr float CANVAS_WIDTH = 10.8f;      // design canvas in portrait (units);
    static constexpr float CANVAS_HEIGHT = 19.2f;     // landscape swaps the two
    static constexpr float EDGEBOARD_X = 2.4f;
    static constexpr float EDGEBOARD_Y = 0.8f;
    static constexpr int FRAMERATE = 60;            // frames per second asked for at start-up
    static constexpr float FPS_TIME = 16.0f;        // milliseconds per frame at that rate
    static constexpr float MODE_BAR_HEIGHT = 2.0f;  // native top bar thickness (units)

    // --- Fonts (resource paths) and text colours (RRGGBBAA) ---------------------------
    inline static const std::string PRIMARY_FONT = "fonts/boogaloo.regular";
    inline static const std::string SECONDARY_FONT = "fonts/YIKES!";
    inline static const std::string PRIMARY_COLOR_FONT = "FFFFFFFF";
    inline static const std::string SECONDARY_COLOR_FONT = "292929FF";
    inline static const std::string PRIMARY_STROKE_COLOR_FONT = "000000FF";
    inline static const std::string SECONDARY_STROKE_COLOR_FONT = "7E3A05FF";

    // --- Application states ------------------------------------------------------------
    static constexpr int STATE_LOADING = 0;  // a native preloader covers the web view
    static constexpr int STATE_SPLASH = 1;   // start-up
    static constexpr int STATE_MENU = 2;     // the home page
    static constexpr int STATE_HELP = 2;     // the same state as STATE_MENU
    static constexpr int STATE_GAME = 3;     // a game runs in the web view

    // --- Widget event codes: the index of a widget's callback slot ----------------------
    static constexpr int ON_MOUSE_DOWN = 0;
    static constexpr int ON_MOUSE_UP = 1;
    static constexpr int ON_MOUSE_OVER = 2;
    static constexpr int ON_MOUSE_OUT = 3;
    static constexpr int ON_DRAG_START = 4;
    static constexpr int ON_DRAG_END = 5;

    // --- Product and outside services (build settings) ------------------------------------
    inline static const std::string HOME_PAGE = ZUNA_HOME_PAGE;
    static constexpr bool GATHER_INFO_ACTIVE = ZUNA_GATHER_INFO_ACTIVE;
    inline static const std::string GATHER_INFO_API_URL = ZUNA_GATHER_INFO_API_URL;
    inline static const std::string GAME_NAME = ZUNA_GAME_NAME;
    inline static const std::string MORE_GAMES_LINK = ZUNA_MORE_GAMES_LINK;
    inline static const std::string STORE_LINK = ZUNA_STORE_LINK;
    inline static const std::string MAKER_SITE_LINK = ZUNA_MAKER_SITE_LINK;  // "mellowforgelink"

    inline static const std::string ADMOB_APP_ID = ZUNA_ADMOB_APP_ID;
    inline static const std::string ADMOB_TEST_DEVICE_ID = ZUNA_ADMOB_TEST_DEVICE_ID;
    inline static const std::string ADMOB_RATING = ZUNA_ADMOB_RATING;
    inline static const std::string ADMOB_BANNER_ID = ZUNA_ADMOB_BANNER_ID;
    inline static const std::string ADMOB_INTERSTITIAL_ID = ZUNA_ADMOB_INTERSTITIAL_ID;
    inline static const std::string ADMOB_REWARDED_ID = ZUNA_ADMOB_REWARDED_ID;  // empty: no rewarded videos

    inline static const std::string FACEBOOKADS_BANNER_ID = ZUNA_FACEBOOKADS_BANNER_ID;
    inline static const std::string FACEBOOKADS_INTERSTITIAL_ID = ZUNA_FACEBOOKADS_INTERSTITIAL_ID;

    inline static const std::string LEADERBOARD_ID_BEGINNER = ZUNA_LEADERBOARD_ID_BEGINNER;
    inline static const std::string LEADERBOARD_ID_INTERMEDIATE = ZUNA_LEADERBOARD_ID_INTERMEDIATE;
    inline static const std::string LEADERBOARD_ID_ADVANCED = ZUNA_LEADERBOARD_ID_ADVANCED;
    inline static const std::string ACHIEVEMENTS_ID_WELCOME = ZUNA_ACHIEVEMENTS_ID_WELCOME;
    inline static const std::string ACHIEVEMENTS_ID_BEGINNER = ZUNA_ACHIEVEMENTS_ID_BEGINNER;
    inline static const std::string ACHIEVEMENTS_ID_INTERMEDIATE = ZUNA_ACHIEVEMENTS_ID_INTERMEDIATE;
    inline static const std::string ACHIEVEMENTS_ID_ADVANCED = ZUNA_ACHIEVEMENTS_ID_ADVANCED;
    inline static const std::string ACHIEVEMENTS_ID_MASTER = ZUNA_ACHIEVEMENTS_ID_MASTER;
    inline static const std::string ACHIEVEMENTS_ID_FAST = ZUNA_ACHIEVEMENTS_ID_FAST;
};

// Advert provider kind; the number is the provider id a provider object is given.
enum class AdsType : int { ADMOB = 0, FACEBOOK = 1 };

// The edge the banner sits on.
enum class AdsBannerPosition : int { Bottom = 0, Top = 1 };
