# Product and outside-service settings of this build.
#
# Every value here is handed to an outside service or names the product; none
# is read at run time from a file. They are cache variables so that a release
# build sets its own (cmake -DZUNA_HOME_PAGE=https://... ), and they reach the
# code through generated/zuna_build_settings.h, which core/settings.h reads.
#
# The defaults are for development: the home page is the simulator's own
# embedded server, and the AdMob ids are AdMob's published test ids, which only
# ever serve test adverts.

# --- product ------------------------------------------------------------------
set(ZUNA_HOME_PAGE "http://127.0.0.1:8765/apps/zuna-games/" CACHE STRING
  "Address of the home page (the page that lists the games); the simulator serves the bundled site here")
set(ZUNA_GAME_NAME "zozerided" CACHE STRING
  "Product key that the user-info report sends in its field \"game\"")
set(ZUNA_STORE_LINK "https://play.google.com/store/apps/details?id=com.mellowforge.zunagames" CACHE STRING
  "This app's details page in the Google Play store (query key id = package id)")
set(ZUNA_MORE_GAMES_LINK "https://play.google.com/store/apps/developer?id=Mellowforge+Games" CACHE STRING
  "The maker's developer page in the Google Play store")
set(ZUNA_MAKER_SITE_LINK "https://www.mellowforge.example/" CACHE STRING
  "The maker's web site, opened by the page message mellowforgelink")

# --- user-info report after a Facebook login -------------------------------------
option(ZUNA_GATHER_INFO_ACTIVE "Send the user-info report after a Facebook login" ON)
set(ZUNA_GATHER_INFO_API_URL "https://www.mellowforge.example/mobileusers/" CACHE STRING
  "User-info endpoint on the maker's site (path /mobileusers/)")

# --- AdMob (published test ids by default) ---------------------------------------
set(ZUNA_ADMOB_APP_ID "ca-app-pub-3940256099942544~3347511713" CACHE STRING "AdMob app id")
set(ZUNA_ADMOB_BANNER_ID "ca-app-pub-3940256099942544/6300978111" CACHE STRING "AdMob banner unit id")
set(ZUNA_ADMOB_INTERSTITIAL_ID "ca-app-pub-3940256099942544/1033173712" CACHE STRING "AdMob interstitial unit id")
# An empty value switches rewarded videos off.
set(ZUNA_ADMOB_REWARDED_ID "ca-app-pub-3940256099942544/5224354917" CACHE STRING
  "AdMob rewarded unit id (empty: no rewarded videos)")
set(ZUNA_ADMOB_TEST_DEVICE_ID "5D3A9C41E07B28F6A1C4D9E3B7F05A26" CACHE STRING
  "Device on which AdMob serves test adverts (32 upper-case hex digits)")
set(ZUNA_ADMOB_RATING "G" CACHE STRING "Highest advert content rating that ad requests accept")

# --- Facebook audience placements --------------------------------------------------
set(ZUNA_FACEBOOKADS_BANNER_ID "4829163057284619_7305918264730195" CACHE STRING
  "Facebook audience banner placement id")
set(ZUNA_FACEBOOKADS_INTERSTITIAL_ID "4829163057284619_1946083752619048" CACHE STRING
  "Facebook audience interstitial placement id")

# --- Google Play Games --------------------------------------------------------------
set(ZUNA_LEADERBOARD_ID_BEGINNER "CgkIq7LmR2vTEAIQAQ" CACHE STRING "Play Games leaderboard id")
set(ZUNA_LEADERBOARD_ID_INTERMEDIATE "CgkIq7LmR2vTEAIQAg" CACHE STRING "Play Games leaderboard id")
set(ZUNA_LEADERBOARD_ID_ADVANCED "CgkIq7LmR2vTEAIQAw" CACHE STRING "Play Games leaderboard id")
set(ZUNA_ACHIEVEMENTS_ID_WELCOME "CgkIq7LmR2vTEAIQBA" CACHE STRING "Play Games achievement id")
set(ZUNA_ACHIEVEMENTS_ID_BEGINNER "CgkIq7LmR2vTEAIQBQ" CACHE STRING "Play Games achievement id")
set(ZUNA_ACHIEVEMENTS_ID_INTERMEDIATE "CgkIq7LmR2vTEAIQBg" CACHE STRING "Play Games achievement id")
set(ZUNA_ACHIEVEMENTS_ID_ADVANCED "CgkIq7LmR2vTEAIQBw" CACHE STRING "Play Games achievement id")
set(ZUNA_ACHIEVEMENTS_ID_MASTER "CgkIq7LmR2vTEAIQCA" CACHE STRING "Play Games achievement id")
set(ZUNA_ACHIEVEMENTS_ID_FAST "CgkIq7LmR2vTEAIQCQ" CACHE STRING "Play Games achievement id")

# The values become C++ string literals: a quote or backslash would break out
# of the literal, so refuse them here with a clear message.
foreach(_setting
    HOME_PAGE GAME_NAME STORE_LINK MORE_GAMES_LINK MAKER_SITE_LINK GATHER_INFO_API_URL
    ADMOB_APP_ID ADMOB_BANNER_ID ADMOB_INTERSTITIAL_ID ADMOB_REWARDED_ID ADMOB_TEST_DEVICE_ID ADMOB_RATING
    FACEBOOKADS_BANNER_ID FACEBOOKADS_INTERSTITIAL_ID
    LEADERBOARD_ID_BEGINNER LEADERBOARD_ID_INTERMEDIATE LEADERBOARD_ID_ADVANCED
    ACHIEVEMENTS_ID_WELCOME ACHIEVEMENTS_ID_BEGINNER ACHIEVEMENTS_ID_INTERMEDIATE
    ACHIEVEMENTS_ID_ADVANCED ACHIEVEMENTS_ID_MASTER ACHIEVEMENTS_ID_FAST)
  if("${ZUNA_${_setting}}" MATCHES "[\"\\\\]")
    message(FATAL_ERROR "ZUNA_${_setting} must not contain a quote or a backslash: ${ZUNA_${_setting}}")
  endif()
endforeach()

if(ZUNA_GATHER_INFO_ACTIVE)
  set(ZUNA_GATHER_INFO_ACTIVE_VALUE true)
else()
  set(ZUNA_GATHER_INFO_ACTIVE_VALUE false)
endif()

configure_file(${CMAKE_SOURCE_DIR}/cmake/zuna_build_settings.h.in
  ${CMAKE_BINARY_DIR}/generated/zuna_build_settings.h @ONLY)
