/*
 * Turns the simulator's command line into a CDesktopOptions and builds the help text from the same
 * table. parse() finds the row of each argument with findOption(), then sets a flag, copies a text
 * or calls the row's reader, depending on which pointer the row fills in. A reader answers with
 * the reason for a refusal, which parse() passes on in szError while returning no options at all,
 * so a caller never sees a half-read set. The accepted options serve the whole run once
 * setCurrent() has stored them; until then current() gives the defaults.
 */
#include "platform/desktop/DesktopOptions.h"

#include <strings.h>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>
#include <utility>

namespace {

// A local static is built at the first call, so the options can be read whatever the order in
// which other static objects are set up.
CDesktopOptions& currentOptions() {
    static CDesktopOptions s_oOptions;
    return s_oOptions;
}

// Reads a whole number within iMin to iMax, both included; iOut is written only on success.
bool parseInt(const std::string& sz, int iMin, int iMax, int& iOut) {
    int i = 0;
    auto [pEnd, ec] = std::from_chars(sz.data(), sz.data() + sz.size(), i);
    // ec catches an empty text and a number too large for int, and the pEnd test catches anything
    // left over, as in "480px". from_chars skips no spaces and takes no plus sign, so " 480" and
    // "+480" are refused too.
    if (ec != std::errc() || pEnd != sz.data() + sz.size() || i < iMin || i > iMax) return false;
    iOut = i;
    return true;
}

// Splits at the first x of either case: "1080x1920" gives 1080 and 1920, while "1080x1920x2" fails
// because "1920x2" is not a number.
bool parseScreen(const std::string& sz, int& iW, int& iH) {
    auto iX = sz.find_first_of("xX");
    if (iX == std::string::npos) return false;
    // The width is stored before the height is read, so on false the caller must drop both, as
    // parse() does by returning no options.
    return parseInt(sz.substr(0, iX), 16, 16384, iW) && parseInt(sz.substr(iX + 1), 16, 16384, iH);
}

// Empty items are dropped, so "a,,b," gives a and b, and an empty text gives an empty list. Spaces
// are kept as part of an item.
std::vector<std::string> splitList(const std::string& sz) {
    std::vector<std::string> a;
    std::string szItem;
    std::istringstream in(sz);
    while (std::getline(in, szItem, ','))
        if (!szItem.empty()) a.push_back(szItem);
    return a;
}

std::string joined(const std::vector<std::string>& a) {
    std::string sz;
    for (const std::string& szItem : a) sz += (sz.empty() ? "" : ", ") + szItem;
    return sz;
}

// Reads an option's value into the options; returns why it is refused, empty
// when it is taken.
using FnSet = std::string (*)(CDesktopOptions& o, const std::string& szValue);

// One option: a switch sets its flag, a text is taken as it is, any other
// value goes through its reader.
struct COption {
    const char* szName;
    // Needed in every row that is not a switch, because parse() puts it into the message about a
    // missing value.
    const char* szValue = nullptr;  // what the value is, as usage() names it; nullptr for a switch
    const char* szHelp = "";
    // Each row fills in exactly one of pSwitch, pText and fnSet. parse() tests the first two and
    // then calls fnSet without a null check. The member pointers let a row name a field before
    // there is an options object to hold it.
    bool CDesktopOptions::*pSwitch = nullptr;
    std::string CDesktopOptions::*pText = nullptr;
    FnSet fnSet = nullptr;
};

// The order of the rows is the order of the help text. Fields must be named in the order COption
// declares them, and the lambdas must capture nothing, or they would not convert to FnSet.
const COption OPTIONS[] = {
    {.szName = "--screen",
     .szValue = "WxH",
     .szHelp = "screen size in pixels (default 1080x1920)",
     .fnSet = [](CDesktopOptions& o, const std::string& sz) -> std::string {
         if (parseScreen(sz, o.iScreenWidth, o.iScreenHeight)) return {};
         return "--screen wants WIDTHxHEIGHT in pixels (16 to 16384), not '" + sz + "'";
     }},
    {.szName = "--dpi",
     .szValue = "N",
     .szHelp = "screen density (default 480)",
     .fnSet = [](CDesktopOptions& o, const std::string& sz) -> std::string {
         // Read into a local first, so a refused value leaves the density as it was.
         int iDpi = 0;
         if (!parseInt(sz, 1, 10000, iDpi)) return "--dpi wants a whole number from 1 to 10000, not '" + sz + "'";
         o.fDpi = static_cast<float>(iDpi);
         return {};
     }},
    {.szName = "--lang",
     .szValue = "NAME",
     .szHelp = "system language as an English name (default English)",
     .fnSet = [](CDesktopOptions& o, const std::string& sz) -> std::string {
         const auto& aLanguages = CDesktopOptions::languages();
         auto it = std::find_if(aLanguages.begin(), aLanguages.end(), [&sz](const std::string& szName) {
             return strcasecmp(szName.c_str(), sz.c_str()) == 0;
         });
         if (it == aLanguages.end()) return "--lang wants one of " + joined(aLanguages) + "; not '" + sz + "'";
         // Stores the spelling of the list, not the one typed: "italian" becomes "Italian", so
         // later code can compare names exactly.
         o.szLanguage = *it;
         return {};
     }},
    {.szName = "--offline", .szHelp = "start without network", .pSwitch = &CDesktopOptions::bOffline},
    {.szName = "--app-version",
     .szValue = "TEXT",
     .szHelp = "app version text the shell reports (default: the simulator's version)",
     .pText = &CDesktopOptions::szAppVersion},
    {.szName = "--installed",
     .szValue = "P,Q",
     .szHelp = "native-game packages that count as installed",
     .fnSet = [](CDesktopOptions& o, const std::string& sz) -> std::string {
         // Replaces the list, so when the option is given twice the last one counts and the
         // packages are not added up.
         o.aInstalled = splitList(sz);
         return {};
     }},
    {.szName = "--ads",
     .szValue = "MODE",
     .szHelp = "fill | nofill | noreward | failshow (default fill)",
     .fnSet = [](CDesktopOptions& o, const std::string& sz) -> std::string {
         // The accepted words come from adsModeName(), which keeps their spelling in one place. A
         // new mode must be added to this list as well as to that switch.
         for (EAdsMode e : {EAdsMode::Fill, EAdsMode::NoFill, EAdsMode::NoReward, EAdsMode::FailShow})
             if (sz == CDesktopOptions::adsModeName(e)) {
                 o.eAds = e;
                 return {};
             }
         return "--ads wants fill, nofill, noreward or failshow, not '" + sz + "'";
     }},
    {.szName = "--acceleration",
     .szValue = "MODE",
     .szHelp = "the web engine's hardware acceleration: auto (off without a GPU) | on | off (default auto)",
     .fnSet = [](CDesktopOptions& o, const std::string& sz) -> std::string {
         static const std::pair<const char*, EAcceleration> s_aModes[] = {
             {"auto", EAcceleration::Auto}, {"on", EAcceleration::On}, {"off", EAcceleration::Off}};
         for (const auto& [szName, e] : s_aModes)
             if (sz == szName) {
                 o.eAcceleration = e;
                 return {};
             }
         return "--acceleration wants auto, on or off, not '" + sz + "'";
     }},
    {.szName = "--facebook",
     .szValue = "MODES",
     .szHelp = "Facebook failures: refuse:PERMISSION, fail:FIELD, faillogin, joined by \",\" (default ok)",
     .fnSet = [](CDesktopOptions& o, const std::string& sz) -> std::string {
         std::string szError;
         auto oFailures = CFacebookFailures::parse(sz, szError);
         // The parser's reason does not mention the option, so its name is put in front here.
         // --playgames below works the same way.
         if (!oFailures) return "--facebook: " + szError;
         o.oFacebook = *oFailures;
         return {};
     }},
    {.szName = "--playgames",
     .szValue = "MODES",
     .szHelp = "Play Games failures: failsignin, failachievements, joined by \",\" (default ok)",
     .fnSet = [](CDesktopOptions& o, const std::string& sz) -> std::string {
         std::string szError;
         auto oFailures = CPlayGamesFailures::parse(sz, szError);
         if (!oFailures) return "--playgames: " + szError;
         o.oPlayGames = *oFailures;
         return {};
     }},
    {.szName = "--site",
     .szValue = "DIR",
     .szHelp = "folder served at the home page address (default: bundled site/)",
     .pText = &CDesktopOptions::szSiteDir},
    {.szName = "--data-dir",
     .szValue = "DIR",
     .szHelp = "folder of the store file (default: $XDG_DATA_HOME/zuna-shell)",
     .pText = &CDesktopOptions::szDataDir},
    {.szName = "--control",
     .szHelp = "automation mode: JSON commands on stdin, replies on stdout",
     .pSwitch = &CDesktopOptions::bControl},
    {.szName = "--log",
     .szValue = "FILE",
     .szHelp = "also write the debug log to FILE",
     .pText = &CDesktopOptions::szLogFile},
    {.szName = "--trace",
     .szValue = "FILE",
     .szHelp = "write every page message and page call to FILE as JSON lines",
     .pText = &CDesktopOptions::szTraceFile},
    {.szName = "--inspector",
     .szHelp = "show the protocol inspector from the start (also Ctrl+I)",
     .pSwitch = &CDesktopOptions::bInspector},
    {.szName = "--perf",
     .szHelp = "show the performance meter (frame rate, memory, object counts)",
     .pSwitch = &CDesktopOptions::bPerf},
    {.szName = "--version", .szHelp = "print the simulator's version and exit", .pSwitch = &CDesktopOptions::bVersion},
    {.szName = "--help",
     .szHelp = "print this help and the build's home page address, and exit",
     .pSwitch = &CDesktopOptions::bHelp},
};

// Names must match exactly; null when no row has the name. -h is an alias outside the table, so
// usage() does not list it.
const COption* findOption(const std::string& szName) {
    if (szName == "-h") return findOption("--help");
    for (const COption& oOption : OPTIONS)
        if (szName == oOption.szName) return &oOption;
    return nullptr;
}

}  // namespace

std::optional<CFacebookFailures> CFacebookFailures::parse(const std::string& szModes, std::string& szError) {
    CFacebookFailures o;
    for (const std::string& szMode : splitList(szModes)) {
        const auto iColon = szMode.find(':');
        // Without a colon iColon is npos and szWord is the whole mode.
        const std::string szWord = szMode.substr(0, iColon);
        // The npos case needs its own branch: npos + 1 wraps to 0, and substr(0) would return the
        // whole mode as the name. Only the first colon splits, so a name may contain others.
        const std::string szName = iColon == std::string::npos ? "" : szMode.substr(iColon + 1);
        // Compares the whole mode and not szWord, so "faillogin:x" is refused. A bare "refuse:" is
        // refused as well, since its name is empty.
        if (szMode == "faillogin") {
            o.bLogin = true;
        } else if (szWord == "refuse" && !szName.empty()) {
            o.aRefused.push_back(szName);
        } else if (szWord == "fail" && !szName.empty()) {
            o.aFailedFields.push_back(szName);
        } else if (szMode != "ok") {
            // "ok" adds nothing and cancels nothing: "ok,faillogin" still fails logins. On any
            // other word the failures gathered so far are dropped with o.
            szError =
                "the modes are ok, refuse:PERMISSION, fail:FIELD and faillogin, joined by \",\"; not '" + szMode + "'";
            return std::nullopt;
        }
    }
    return o;
}

std::optional<CPlayGamesFailures> CPlayGamesFailures::parse(const std::string& szModes, std::string& szError) {
    CPlayGamesFailures o;
    // An empty text yields no items, so the loop does not run and the result is a set without
    // failures, not a refusal.
    for (const std::string& szMode : splitList(szModes)) {
        if (szMode == "failsignin") {
            o.bSignIn = true;
        } else if (szMode == "failachievements") {
            o.bAchievements = true;
        } else if (szMode != "ok") {
            szError = "the modes are ok, failsignin and failachievements, joined by \",\"; not '" + szMode + "'";
            return std::nullopt;
        }
    }
    return o;
}

const char* CDesktopOptions::adsModeName(EAdsMode eMode) {
    switch (eMode) {
        case EAdsMode::Fill:
            return "fill";
        case EAdsMode::NoFill:
            return "nofill";
        case EAdsMode::NoReward:
            return "noreward";
        case EAdsMode::FailShow:
            return "failshow";
    }
    // Reached only by a value outside the enum. The switch has no default, so that a compiler can
    // warn when a new mode lacks its case.
    return "fill";
}

const std::vector<std::string>& CDesktopOptions::languages() {
    // The shell's own two first, then other common system languages.
    static const std::vector<std::string> s_aLanguages{
        "English",    "Italian",  "Arabic", "Chinese", "Dutch",      "French",  "German",  "Hindi",
        "Indonesian", "Japanese", "Korean", "Polish",  "Portuguese", "Russian", "Spanish", "Turkish"};
    return s_aLanguages;
}

// Arguments are read from left to right and the first bad one ends the parse. A later value
// replaces an earlier one for the same option.
std::optional<CDesktopOptions> CDesktopOptions::parse(const std::vector<std::string>& aArgs, std::string& szError) {
    CDesktopOptions o;
    for (std::size_t i = 0; i < aArgs.size(); ++i) {
        std::string szName = aArgs[i];
        std::optional<std::string> szInline;
        // Only names starting with "--" are split, and only at the first equals sign: "--site=a=b"
        // gives --site and "a=b". szInline stays unset without the sign, which keeps "--log=" (an
        // empty value) apart from "--log" (none yet).
        if (auto iEq = szName.find('='); szName.rfind("--", 0) == 0 && iEq != std::string::npos) {
            // Must come before szName is cut on the next line, which removes the value from it.
            szInline = szName.substr(iEq + 1);
            szName = szName.substr(0, iEq);
        }
        const COption* pOption = findOption(szName);
        if (!pOption) {
            szError = "unknown option " + aArgs[i];
            return std::nullopt;
        }
        if (pOption->pSwitch) {
            // A switch can only be turned on, so "--offline=no" is refused instead of being taken
            // as on.
            if (szInline) {
                szError = szName + " takes no value";
                return std::nullopt;
            }
            o.*pOption->pSwitch = true;
            continue;
        }
        std::string szValue;
        if (szInline) {
            szValue = *szInline;
        } else if (i + 1 < aArgs.size() && aArgs[i + 1].rfind("--", 0) != 0) {
            // Moves i past the value so that the loop does not read it as an option. A single dash
            // does not stop this: in "--dpi -5" the -5 is taken, then refused by the range check.
            szValue = aArgs[++i];
        } else {
            // "--site --control" gives "--site needs a value: DIR, not the option --control"; at
            // the end of the arguments the last part is left out.
            szError = szName + " needs a value: " + pOption->szValue;
            if (i + 1 < aArgs.size()) szError += ", not the option " + aArgs[i + 1];
            return std::nullopt;
        }
        if (pOption->pText) {
            o.*pOption->pText = szValue;
            continue;
        }
        // An empty answer means the value was taken, and the assignment then also leaves szError
        // empty.
        szError = pOption->fnSet(o, szValue);
        if (!szError.empty()) return std::nullopt;
    }
    return o;
}

std::string CDesktopOptions::usage() {
    std::size_t iWidth = 0;
    // First pass: the longest "name value" form sets the column. At present that is
    // "--acceleration MODE", 19 characters.
    for (const COption& oOption : OPTIONS)
        iWidth = std::max(
            iWidth, std::string(oOption.szName).size() + (oOption.szValue ? std::strlen(oOption.szValue) + 1 : 0));
    std::string sz = "Usage: zuna-shell [options]\n";
    for (const COption& oOption : OPTIONS) {
        std::string szForm = oOption.szName;
        if (oOption.szValue) szForm += std::string(" ") + oOption.szValue;
        // iWidth is the maximum over the same forms, so the unsigned subtraction cannot wrap and
        // at least two spaces remain. With a width of 19, "--dpi N" (7 characters) gets 14.
        sz += "  " + szForm + std::string(iWidth + 2 - szForm.size(), ' ') + oOption.szHelp + "\n";
    }
    sz +=
        "Values: --opt VALUE or --opt=VALUE (the second form for a value that starts with --)\n"
        "Keys: Escape back, Ctrl+N network on/off, Ctrl+Left/Ctrl+Right rotate, Ctrl+R portrait/landscape,\n"
        "      Ctrl+I protocol inspector\n";
    return sz;
}

std::string CDesktopOptions::versionText() { return std::string("zuna-shell ") + ZUNA_APP_VERSION + "\n"; }

const CDesktopOptions& CDesktopOptions::current() { return currentOptions(); }

// Copies into the one stored object, so a reference obtained earlier from current() stays valid
// and shows the new values.
void CDesktopOptions::setCurrent(const CDesktopOptions& oOptions) { currentOptions() = oOptions; }
