// Options of the device simulator (not of the shell): the simulated device,
// the served site, the data folder and the automation mode.
//
//   --screen WxH     screen in pixels (default 1080x1920)
//   --dpi N          density (default 480)
//   --lang NAME      system language as an English name (default English)
//   --offline        no network at start
//   --version TEXT   app version text (default: the project version)
//   --installed P,Q  native-game packages that count as installed
//   --ads MODE       fill | nofill | noreward | failshow (default fill)
//   --site DIR       folder served at the home page's host and port
//   --data-dir DIR   folder of the store file
//   --control        automation mode (JSON lines on stdin/stdout)
//   --log FILE       copy of the debug log
//   --perf           performance meter on (off by default)
//
// Both "--opt VALUE" and "--opt=VALUE" are accepted. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Outcome every simulated ad load and show takes (read by the simulated ads SDK).
enum class EAdsMode { Fill, NoFill, NoReward, FailShow };

struct CDesktopOptions {
    int iScreenWidth = 1080;
    int iScreenHeight = 1920;
    float fDpi = 480.0f;
    std::string szLanguage = "English";
    bool bOffline = false;
    std::string szVersion;  // empty: the project version
    std::vector<std::string> aInstalled;
    EAdsMode eAds = EAdsMode::Fill;
    std::string szSiteDir;  // empty: the bundled site
    std::string szDataDir;  // empty: $XDG_DATA_HOME/zuna-shell
    bool bControl = false;
    std::string szLogFile;
    bool bPerf = false;  // the shell's performance meter drawn
    bool bHelp = false;

    // Parses the arguments after the program name. None, with the reason in
    // szError, on an unknown option or a bad value.
    static std::optional<CDesktopOptions> parse(const std::vector<std::string>& aArgs, std::string& szError);
    static std::string usage();
    static const char* adsModeName(EAdsMode eMode);

    // The options of this run, set once by the simulator's entry point; the
    // simulated SDKs read them. Defaults until set.
    static const CDesktopOptions& current();
    static void setCurrent(const CDesktopOptions& oOptions);
};
