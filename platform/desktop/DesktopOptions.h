// Options of the device simulator (not of the shell): the simulated device,
// the served site, the data folder and the automation mode. usage() lists
// them; DesktopOptions.cpp holds them as one table (name, value, help line,
// how the value is read), so a new option is one row there and one field here.
//
// Both "--opt VALUE" and "--opt=VALUE" are accepted. A value never starts
// with "--" in the first form, so an option whose value is missing does not
// take the next option as its value ("--site --control" is refused); the
// second form takes any value. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Outcome every simulated ad load and show takes (read by the simulated ads SDK).
enum class EAdsMode { Fill, NoFill, NoReward, FailShow };

// The web engine's hardware acceleration (read by the web view): Auto is off
// on a machine without a GPU, where the engine's GL would be Mesa's software
// renderer, and the engine's own choice elsewhere.
enum class EAcceleration { Auto, On, Off };

// Failures the simulated Facebook SDK produces, as the real one can (read by
// it; the automation's "facebook" command replaces them).
struct CFacebookFailures {
    std::vector<std::string> aRefused;       // refuse:P  permissions an accepted login does not grant
    std::vector<std::string> aFailedFields;  // fail:F    Graph fields whose request fails
    bool bLogin = false;                     // faillogin every login fails with an error, without a dialog

    // The failures a text of modes names ("ok" or empty: none). None, with
    // the reason in szError, on a word it does not know.
    static std::optional<CFacebookFailures> parse(const std::string& szModes, std::string& szError);
};

// Failures the simulated Play Games produces (read by it; the automation's
// "playgames" command replaces them).
struct CPlayGamesFailures {
    bool bSignIn = false;        // failsignin        every sign-in fails, without a dialog
    bool bAchievements = false;  // failachievements  reports fail, the list loads empty

    static std::optional<CPlayGamesFailures> parse(const std::string& szModes, std::string& szError);
};

struct CDesktopOptions {
    int iScreenWidth = 1080;
    int iScreenHeight = 1920;
    float fDpi = 480.0f;
    std::string szLanguage = "English";  // one of languages(), as spelt there
    bool bOffline = false;
    std::string szAppVersion;  // empty: the project version
    std::vector<std::string> aInstalled;
    EAdsMode eAds = EAdsMode::Fill;
    EAcceleration eAcceleration = EAcceleration::Auto;
    CFacebookFailures oFacebook;
    CPlayGamesFailures oPlayGames;
    std::string szSiteDir;  // empty: the bundled site
    std::string szDataDir;  // empty: $XDG_DATA_HOME/zuna-shell
    bool bControl = false;
    std::string szLogFile;
    std::string szTraceFile;  // empty: no trace of the page channel
    bool bInspector = false;  // the protocol inspector shown from the start
    bool bPerf = false;       // the shell's performance meter drawn
    bool bHelp = false;
    bool bVersion = false;  // print versionText() and stop

    // Parses the arguments after the program name. None, with the reason in
    // szError, on an unknown option or a bad or missing value.
    static std::optional<CDesktopOptions> parse(const std::vector<std::string>& aArgs, std::string& szError);
    static std::string usage();
    // The simulator's own version line, "zuna-shell 1.05\n".
    static std::string versionText();
    static const char* adsModeName(EAdsMode eMode);
    // System languages the simulated device can have, as English names; the
    // shell shows its own texts in English or Italian and English for the rest.
    static const std::vector<std::string>& languages();

    // The options of this run, set once by the simulator's entry point; the
    // simulated SDKs read them. Defaults until set.
    static const CDesktopOptions& current();
    static void setCurrent(const CDesktopOptions& oOptions);
};
