/*
 * Turns command-line arguments into one options object and keeps the object the rest of the
 * program reads. parse works on a local copy and returns it only if every argument is accepted, so
 * a bad command line changes nothing shared. Making the result current is a separate step, through
 * setCurrent; until then current gives the defaults.
 */
#include "platform/desktop/DesktopOptions.h"

#include <charconv>
#include <sstream>

namespace {

// Built on first use, so it is ready even when called during the start-up of other globals.
// setCurrent assigns into this same object, so references obtained from current stay valid and see
// the new values.
CDesktopOptions& currentOptions() {
    static CDesktopOptions s_oOptions;
    return s_oOptions;
}

// Accepts a whole decimal number and nothing around it. "480px" stops before the end and is
// refused, as are an empty string, a leading space or plus sign, and a number too large for int.
// iOut is written on success only.
bool parseInt(const std::string& sz, int iMin, int iMax, int& iOut) {
    int i = 0;
    auto [pEnd, ec] = std::from_chars(sz.data(), sz.data() + sz.size(), i);
    if (ec != std::errc() || pEnd != sz.data() + sz.size() || i < iMin || i > iMax) return false;
    iOut = i;
    return true;
}

// Splits at the first x of either case: "1080x1920" gives 1080 and 1920, while in "10x20x30" the
// second part is "20x30" and fails. A bad height can leave iW already changed, which does no harm
// because parse then discards its options.
bool parseScreen(const std::string& sz, int& iW, int& iH) {
    auto iX = sz.find_first_of("xX");
    if (iX == std::string::npos) return false;
    return parseInt(sz.substr(0, iX), 16, 16384, iW) && parseInt(sz.substr(iX + 1), 16, 16384, iH);
}

// Empty items are dropped, so "a,,b," gives a and b, and an empty value gives an empty list.
// Spaces are kept as part of an item.
std::vector<std::string> splitList(const std::string& sz) {
    std::vector<std::string> a;
    std::string szItem;
    std::istringstream in(sz);
    while (std::getline(in, szItem, ','))
        if (!szItem.empty()) a.push_back(szItem);
    return a;
}

}  // namespace

// The names are the words --ads accepts, so a new mode has to be added both here and in parse.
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
    // Reached only by a value outside the four modes, which then counts as the default.
    return "fill";
}

// The list must not include the program's own name, since the first entry is already read as an
// option. szError is written on failure only. A repeated option overrides the earlier one, and
// --installed replaces its whole list.
std::optional<CDesktopOptions> CDesktopOptions::parse(const std::vector<std::string>& aArgs, std::string& szError) {
    CDesktopOptions o;
    for (std::size_t i = 0; i < aArgs.size(); ++i) {
        std::string szName = aArgs[i];
        std::optional<std::string> szInline;
        // Splits at the first equals sign, so later ones stay in the value: "--site=a=b" gives the
        // name --site and the value "a=b". Short options are not split, so "-h=1" ends as unknown.
        if (auto iEq = szName.find('='); szName.rfind("--", 0) == 0 && iEq != std::string::npos) {
            szInline = szName.substr(iEq + 1);
            szName = szName.substr(0, iEq);
        }
        // Options that take no value.
        if (szName == "--offline" || szName == "--control" || szName == "--perf" || szName == "--help" ||
            szName == "-h") {
            // Tests whether an equals sign was given, not whether text followed it, so
            // "--offline=" is refused too.
            if (szInline) {
                szError = szName + " takes no value";
                return std::nullopt;
            }
            if (szName == "--offline")
                o.bOffline = true;
            else if (szName == "--control")
                o.bControl = true;
            else if (szName == "--perf")
                o.bPerf = true;
            else
                o.bHelp = true;
            continue;
        }
        // An option needs an entry here and a branch in the chain below; with the entry alone it
        // would be accepted and its value ignored.
        static const char* s_aValued[] = {"--screen", "--dpi",  "--lang",     "--version", "--installed",
                                          "--ads",    "--site", "--data-dir", "--log"};
        bool bKnown = false;
        for (const char* sz : s_aValued) bKnown = bKnown || szName == sz;
        // Checked before a value is looked for, so a misspelt last option is reported as unknown
        // rather than as lacking a value.
        if (!bKnown) {
            szError = "unknown option " + aArgs[i];
            return std::nullopt;
        }
        std::string szValue;
        if (szInline) {
            // An inline value may be empty: "--version=" sets an empty version text and does not
            // take the next argument.
            szValue = *szInline;
        } else if (i + 1 < aArgs.size()) {
            // Moves i onto the value, so the loop's own step then goes past it and does not read
            // it as an option.
            szValue = aArgs[++i];
        } else {
            szError = szName + " needs a value";
            return std::nullopt;
        }

        if (szName == "--screen") {
            if (!parseScreen(szValue, o.iScreenWidth, o.iScreenHeight)) {
                szError = "--screen wants WIDTHxHEIGHT in pixels (16 to 16384), not '" + szValue + "'";
                return std::nullopt;
            }
        } else if (szName == "--dpi") {
            int iDpi = 0;
            if (!parseInt(szValue, 1, 10000, iDpi)) {
                szError = "--dpi wants a whole number from 1 to 10000, not '" + szValue + "'";
                return std::nullopt;
            }
            // Whole numbers up to 10000 fit a float exactly, so nothing is lost here.
            o.fDpi = static_cast<float>(iDpi);
        } else if (szName == "--lang") {
            // Unlike the other text options, the language may not be empty.
            if (szValue.empty()) {
                szError = "--lang wants a language name such as English or Italian";
                return std::nullopt;
            }
            o.szLanguage = szValue;
        } else if (szName == "--version") {
            o.szVersion = szValue;
        } else if (szName == "--installed") {
            o.aInstalled = splitList(szValue);
        } else if (szName == "--ads") {
            if (szValue == "fill")
                o.eAds = EAdsMode::Fill;
            else if (szValue == "nofill")
                o.eAds = EAdsMode::NoFill;
            else if (szValue == "noreward")
                o.eAds = EAdsMode::NoReward;
            else if (szValue == "failshow")
                o.eAds = EAdsMode::FailShow;
            else {
                szError = "--ads wants fill, nofill, noreward or failshow, not '" + szValue + "'";
                return std::nullopt;
            }
        } else if (szName == "--site") {
            o.szSiteDir = szValue;
        } else if (szName == "--data-dir") {
            o.szDataDir = szValue;
        } else if (szName == "--log") {
            o.szLogFile = szValue;
        }
    }
    return o;
}

// Kept by hand beside parse: an option, mode or default changed elsewhere has to be changed in
// this text too.
std::string CDesktopOptions::usage() {
    return "Usage: zuna-shell [options]\n"
           "  --screen WxH       screen size in pixels (default 1080x1920)\n"
           "  --dpi N            screen density (default 480)\n"
           "  --lang NAME        system language as an English name (default English)\n"
           "  --offline          start without network\n"
           "  --version TEXT     app version text\n"
           "  --installed P,Q    native-game packages that count as installed\n"
           "  --ads MODE         fill | nofill | noreward | failshow (default fill)\n"
           "  --site DIR         folder served at the home page address (default: bundled site/)\n"
           "  --data-dir DIR     folder of the store file (default: $XDG_DATA_HOME/zuna-shell)\n"
           "  --control          automation mode: JSON commands on stdin, replies on stdout\n"
           "  --log FILE         also write the debug log to FILE\n"
           "  --perf             show the performance meter (frame rate, memory, object counts)\n"
           "Keys: Escape back, Ctrl+N network on/off, Ctrl+Left/Ctrl+Right rotate, Ctrl+R portrait/landscape\n";
}

const CDesktopOptions& CDesktopOptions::current() { return currentOptions(); }

void CDesktopOptions::setCurrent(const CDesktopOptions& oOptions) { currentOptions() = oOptions; }
