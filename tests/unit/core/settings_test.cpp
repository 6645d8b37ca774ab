// The shared constants keep their exact values, and the build settings keep
// the forms that their outside services accept.
#include "core/settings.h"
#include "services/automagicgoogleconstants.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <type_traits>

namespace {

// Pins the shared constants to their exact values and checks the values supplied by the build
// against regular expressions. Nothing is run or set up: each test only reads constants, so the
// tests need no fixture and no order. Values that other code relies on by number or text are
// compared for equality, build values only by form. A last test compares the Play Games ids with
// one another, which the form check cannot do.
TEST(Settings, LayoutAndFrameValues) {
    EXPECT_FLOAT_EQ(settings::PIXELS_TO_UNITS, 100.0f);
    // The canvas is in units: 10.8 * 100 = 1080 pixels wide and 19.2 * 100 = 1920 high. A change
    // to PIXELS_TO_UNITS therefore changes the pixel size as well.
    EXPECT_FLOAT_EQ(settings::CANVAS_WIDTH, 10.8f);
    EXPECT_FLOAT_EQ(settings::CANVAS_HEIGHT, 19.2f);
    EXPECT_FLOAT_EQ(settings::EDGEBOARD_X, 2.4f);
    EXPECT_FLOAT_EQ(settings::EDGEBOARD_Y, 0.8f);
    EXPECT_EQ(settings::FRAMERATE, 60);
    // Exactly 16, not the 16.67 that 1000 / 60 gives, so it cannot be derived from FRAMERATE.
    EXPECT_FLOAT_EQ(settings::FPS_TIME, 16.0f);
    EXPECT_FLOAT_EQ(settings::MODE_BAR_HEIGHT, 2.0f);
    // Checked at compile time. decltype of a variable keeps its const, so dropping the const or
    // changing the type stops the build.
    static_assert(std::is_same_v<decltype(settings::FRAMERATE), const int>);
    static_assert(std::is_same_v<decltype(settings::CANVAS_WIDTH), const float>);
}

TEST(Settings, FontsAndColours) {
    struct Case {
        // Refers to the constant itself instead of copying it; the constants outlive this local
        // table.
        const std::string& szValue;
        const char* szExpected;
    };
    const Case aCases[] = {
        {settings::PRIMARY_FONT, "fonts/boogaloo.regular"}, {settings::SECONDARY_FONT, "fonts/YIKES!"},
        {settings::PRIMARY_COLOR_FONT, "FFFFFFFF"},         {settings::SECONDARY_COLOR_FONT, "292929FF"},
        {settings::PRIMARY_STROKE_COLOR_FONT, "000000FF"},  {settings::SECONDARY_STROKE_COLOR_FONT, "7E3A05FF"},
    };
    for (const Case& oCase : aCases) EXPECT_EQ(oCase.szValue, oCase.szExpected);
}

TEST(Settings, StatesAndEventCodes) {
    EXPECT_EQ(settings::STATE_LOADING, 0);
    EXPECT_EQ(settings::STATE_SPLASH, 1);
    EXPECT_EQ(settings::STATE_MENU, 2);
    // Because the two are equal, a switch over the state cannot have a case for each: the compiler
    // rejects duplicate labels.
    EXPECT_EQ(settings::STATE_HELP, settings::STATE_MENU);
    EXPECT_EQ(settings::STATE_GAME, 3);

    const int aCodes[] = {settings::ON_MOUSE_DOWN, settings::ON_MOUSE_UP,   settings::ON_MOUSE_OVER,
                          settings::ON_MOUSE_OUT,  settings::ON_DRAG_START, settings::ON_DRAG_END};
    // The array lists the codes in their required order, so slot i must hold i, from ON_MOUSE_DOWN
    // at 0 to ON_DRAG_END at 5.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(aCodes[i], i) << "event code at slot " << i;
}

TEST(Settings, Enumerations) {
    EXPECT_EQ(static_cast<int>(AdsType::ADMOB), 0);
    EXPECT_EQ(static_cast<int>(AdsType::FACEBOOK), 1);
    // Bottom is 0, so a zero-initialised position means the bottom. An enumerator inserted ahead
    // of these would shift the numbers and fail here.
    EXPECT_EQ(static_cast<int>(AdsBannerPosition::Bottom), 0);
    EXPECT_EQ(static_cast<int>(AdsBannerPosition::Top), 1);
}

TEST(Settings, FixedProductValues) {
    EXPECT_EQ(settings::GAME_NAME, "zozerided");
    EXPECT_EQ(settings::ADMOB_RATING, "G");
    EXPECT_TRUE(settings::GATHER_INFO_ACTIVE);
}

// The values are the build's own, but each outside service accepts only its
// form: a mistyped cache variable shows here rather than on a device.
TEST(Settings, BuildSettingsHaveTheirServicesForms) {
    // An ad unit id has a slash between its 16 and 10 digits, while the app id below has a tilde,
    // so swapping the two kinds fails.
    const std::string szUnitId = R"(ca-app-pub-\d{16}/\d{10})";
    const std::string szPlayGamesId = R"([A-Za-z0-9_-]{18})";
    const std::string szAudienceId = R"(\d{16}_\d{16})";
    struct Case {
        const char* szName;
        const std::string& szValue;
        // Held by value, because the patterns are literals or, for the rewarded id, a string put
        // together in the table.
        std::string szPattern;
    };
    const Case aCases[] = {
        {"HOME_PAGE", settings::HOME_PAGE, R"(https?://[^/?#]+/apps/zuna-games/)"},
        {"GATHER_INFO_API_URL", settings::GATHER_INFO_API_URL, R"(https?://[^/?#]+/mobileusers/)"},
        {"MORE_GAMES_LINK", settings::MORE_GAMES_LINK, R"(https://play\.google\.com/store/apps/\S*[?&]id=\S+)"},
        {"STORE_LINK", settings::STORE_LINK,
         R"(https://play\.google\.com/store/apps/details\?(\S*&)?id=[a-z][a-z0-9_]*(\.[a-z][a-z0-9_]*)+(&\S*)?)"},
        {"MAKER_SITE_LINK", settings::MAKER_SITE_LINK, R"(https?://[^/?#\s]+(/\S*)?)"},
        {"ADMOB_APP_ID", settings::ADMOB_APP_ID, R"(ca-app-pub-\d{16}~\d{10})"},
        {"ADMOB_TEST_DEVICE_ID", settings::ADMOB_TEST_DEVICE_ID, R"([0-9A-F]{32})"},
        {"ADMOB_BANNER_ID", settings::ADMOB_BANNER_ID, szUnitId},
        {"ADMOB_INTERSTITIAL_ID", settings::ADMOB_INTERSTITIAL_ID, szUnitId},
        // Empty switches rewarded videos off.
        {"ADMOB_REWARDED_ID", settings::ADMOB_REWARDED_ID, "(" + szUnitId + ")?"},
        {"FACEBOOKADS_BANNER_ID", settings::FACEBOOKADS_BANNER_ID, szAudienceId},
        {"FACEBOOKADS_INTERSTITIAL_ID", settings::FACEBOOKADS_INTERSTITIAL_ID, szAudienceId},
        {"LEADERBOARD_ID_BEGINNER", settings::LEADERBOARD_ID_BEGINNER, szPlayGamesId},
        {"LEADERBOARD_ID_INTERMEDIATE", settings::LEADERBOARD_ID_INTERMEDIATE, szPlayGamesId},
        {"LEADERBOARD_ID_ADVANCED", settings::LEADERBOARD_ID_ADVANCED, szPlayGamesId},
        {"leaderboard_ladder", automagicgoogleconstants::leaderboard_ladder, szPlayGamesId},
        {"ACHIEVEMENTS_ID_WELCOME", settings::ACHIEVEMENTS_ID_WELCOME, szPlayGamesId},
        {"ACHIEVEMENTS_ID_BEGINNER", settings::ACHIEVEMENTS_ID_BEGINNER, szPlayGamesId},
        {"ACHIEVEMENTS_ID_INTERMEDIATE", settings::ACHIEVEMENTS_ID_INTERMEDIATE, szPlayGamesId},
        {"ACHIEVEMENTS_ID_ADVANCED", settings::ACHIEVEMENTS_ID_ADVANCED, szPlayGamesId},
        {"ACHIEVEMENTS_ID_MASTER", settings::ACHIEVEMENTS_ID_MASTER, szPlayGamesId},
        {"ACHIEVEMENTS_ID_FAST", settings::ACHIEVEMENTS_ID_FAST, szPlayGamesId},
    };
    for (const Case& oCase : aCases) {
        // regex_match() must cover the whole value, so a stray blank or quote at either end fails.
        // The message names the setting, since the pattern alone may be shared by several rows.
        EXPECT_TRUE(std::regex_match(oCase.szValue, std::regex(oCase.szPattern)))
            << oCase.szName << " = \"" << oCase.szValue << "\" is not of the form " << oCase.szPattern;
    }
}

// An id pasted into two settings still has the right form, so the test above would accept it.
TEST(Settings, PlayGamesIdsAreDistinct) {
    // Play Games gives every achievement and leaderboard its own resource id.
    const std::string aIds[] = {settings::ACHIEVEMENTS_ID_WELCOME,      settings::ACHIEVEMENTS_ID_BEGINNER,
                                settings::ACHIEVEMENTS_ID_INTERMEDIATE, settings::ACHIEVEMENTS_ID_ADVANCED,
                                settings::ACHIEVEMENTS_ID_MASTER,       settings::ACHIEVEMENTS_ID_FAST,
                                settings::LEADERBOARD_ID_BEGINNER,      settings::LEADERBOARD_ID_INTERMEDIATE,
                                settings::LEADERBOARD_ID_ADVANCED,      automagicgoogleconstants::leaderboard_ladder};
    // Starting j at i + 1 compares each pair once and never an id with itself: ten ids make 45
    // pairs. The numbers in a failure are positions in aIds, so "1 and 6" means
    // ACHIEVEMENTS_ID_BEGINNER and LEADERBOARD_ID_BEGINNER.
    for (size_t i = 0; i < std::size(aIds); ++i)
        for (size_t j = i + 1; j < std::size(aIds); ++j) EXPECT_NE(aIds[i], aIds[j]) << i << " and " << j;
}

}  // namespace
