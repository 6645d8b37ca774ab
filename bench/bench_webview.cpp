// The web view figures, in the real engine: the simulator against a bare
// WebKitGTK program of our own (bare-webview, beside this one), the same page
// served the same way, on the same machine, in the same run.
//
//   round trip   get_save_data answered by unityToGameReceiveSaveData, timed
//                in the page over 1000 round trips (site/roundtrip.html)
//   start-up     process start to the first native frame and to the first
//                page message of the home page (the bundled site)
//   memory       peak resident memory of the process, and of its web engine
//                processes listed separately, with the home page up
//   splash trip  the round trip in the simulator while its splash animates,
//                against the same once the scene is still
//   slides       frames the simulator's window shows per second while the
//                home page's bar slides out as a game is picked and back in
//                on the way home (its "motion" state)
//   time to play each bundled game opened from the home page, from its
//                game_selected to the first window frame that draws it after
//                game_ready, against the game loaded straight into the bare
//                program to its game_ready post
//
// Each program runs as a child process; its standard error lines are timed
// as they arrive (the simulator's debug log goes there in automation mode,
// the bare program writes its own lines there). Needs a display (make bench
// runs under Xvfb without one). The programs run one at a time: both serve
// the home page's port.
#include "BenchReport.h"

#include "zuna_build_settings.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// POSIX has programs declare this themselves. It is handed to posix_spawn so that each child
// inherits the environment, including the display variables that main checks.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int START_RUNS = 9;
constexpr int ROUND_TRIP_RUNS = 5;
// Figure 7: interleaved pairs of runs, each opening every game once, on a
// phone screen that a 1920 x 1080 display shows unscaled.
constexpr int PLAY_RUNS = 5;
constexpr const char* PLAY_SCREEN = "450x800";
// Given on the command line to the bare program only. It has the form that receiveSaveDataParts
// builds in the shell: the data, a comma, then the callback, here 7.
constexpr const char* ANSWER = R"(unityToGameReceiveSaveData({"level":3,"score":12500,"stars":[1,1,0]},7))";

double msSince(Clock::time_point t0, Clock::time_point t1) {
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// One child process with its standard error read line by line.
class CChild {
public:
    // bStdinPipe: commands go to its standard input and replies are read from
    // its standard output (the simulator's automation mode).
    bool start(const std::vector<std::string>& aArgs, bool bStdinPipe) {
        int aErr[2], aIn[2], aOut[2];
        if (pipe(aErr) != 0 || (bStdinPipe && (pipe(aIn) != 0 || pipe(aOut) != 0))) return false;
        posix_spawn_file_actions_t oActions;
        posix_spawn_file_actions_init(&oActions);
        posix_spawn_file_actions_adddup2(&oActions, aErr[1], STDERR_FILENO);
        if (bStdinPipe)
            posix_spawn_file_actions_adddup2(&oActions, aOut[1], STDOUT_FILENO);
        else
            posix_spawn_file_actions_addopen(&oActions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (bStdinPipe)
            posix_spawn_file_actions_adddup2(&oActions, aIn[0], STDIN_FILENO);
        else
            posix_spawn_file_actions_addopen(&oActions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::vector<char*> aArgv;
        for (const std::string& sz : aArgs) aArgv.push_back(const_cast<char*>(sz.c_str()));
        aArgv.push_back(nullptr);
        tStart = Clock::now();
        const int iError = posix_spawn(&_iPid, aArgv[0], &oActions, nullptr, aArgv.data(), environ);
        posix_spawn_file_actions_destroy(&oActions);
        close(aErr[1]);
        _iErr = aErr[0];
        if (bStdinPipe) {
            close(aIn[0]);
            close(aOut[1]);
            _iIn = aIn[1];
            _iOut = aOut[0];
        }
        return iError == 0;
    }

    // Sends one automation command and returns its reply line ("" when none
    // came within iTimeoutMs); standard error is read on meanwhile.
    std::string command(const std::string& szCommand, int iTimeoutMs = 30000) {
        send(szCommand + "\n");
        const auto tEnd = Clock::now() + std::chrono::milliseconds(iTimeoutMs);
        while (true) {
            if (const std::size_t i = _szReplies.find('\n'); i != std::string::npos) {
                std::string szReply = _szReplies.substr(0, i);
                _szReplies.erase(0, i + 1);
                return szReply;
            }
            if (_iOut < 0 || !_pump(tEnd)) return {};
        }
    }

    // Takes standard error's lines, in order, until fnLine returns true for
    // one (true) or iTimeoutMs pass (false). Each line comes with the moment
    // it was read, which is when it arrived: the child's output is read as
    // soon as it is there, during commands too.
    bool until(const std::function<bool(const std::string&, Clock::time_point)>& fnLine, int iTimeoutMs) {
        const auto tEnd = Clock::now() + std::chrono::milliseconds(iTimeoutMs);
        while (true) {
            while (!_aLines.empty()) {
                const auto [szLine, t] = std::move(_aLines.front());
                _aLines.pop_front();
                if (fnLine(szLine, t)) return true;
            }
            if (!_pump(tEnd)) return false;
        }
    }

    void send(const std::string& szLine) {
        if (_iIn >= 0) (void)!write(_iIn, szLine.data(), szLine.size());
    }

    // Ends the child: a quit command (or SIGTERM), then SIGKILL after 5 s.
    void stop(const std::string& szQuit) {
        if (_iPid <= 0) return;
        if (!szQuit.empty())
            send(szQuit);
        else
            kill(_iPid, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            if (waitpid(_iPid, nullptr, WNOHANG) == _iPid) {
                _iPid = -1;
                break;
            }
            if (!until([](const std::string&, Clock::time_point) { return false; }, 10) && _iErr < 0 && _iOut < 0)
                poll(nullptr, 0, 10);  // nothing left to read: only the exit to wait for
        }
        if (_iPid > 0) {
            kill(_iPid, SIGKILL);
            waitpid(_iPid, nullptr, 0);
            _iPid = -1;
        }
        if (_iIn >= 0) close(_iIn);
        if (_iErr >= 0) close(_iErr);
        if (_iOut >= 0) close(_iOut);
        _iIn = _iErr = _iOut = -1;
    }
    ~CChild() { stop({}); }

    pid_t pid() const { return _iPid; }
    Clock::time_point tStart;

private:
    // Waits until tEnd for output of the child and reads what came: replies
    // to _szReplies, standard error's whole lines to _aLines with the time.
    // False when tEnd passed or the child closed both.
    bool _pump(Clock::time_point tEnd) {
        const auto tNow = Clock::now();
        if (tNow >= tEnd || (_iErr < 0 && _iOut < 0)) return false;
        pollfd aPoll[2] = {{_iErr, POLLIN, 0}, {_iOut, POLLIN, 0}};
        const int iWait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - tNow).count());
        if (poll(aPoll, 2, std::max(1, iWait)) <= 0) return true;
        const Clock::time_point tRead = Clock::now();
        char a[65536];
        if (aPoll[1].revents) {
            const ssize_t n = read(_iOut, a, sizeof a);
            if (n > 0)
                _szReplies.append(a, static_cast<std::size_t>(n));
            else
                closeFd(_iOut);
        }
        if (aPoll[0].revents) {
            const ssize_t n = read(_iErr, a, sizeof a);
            if (n <= 0) {
                closeFd(_iErr);
                return true;
            }
            _szPending.append(a, static_cast<std::size_t>(n));
            for (std::size_t i; (i = _szPending.find('\n')) != std::string::npos;) {
                _aLines.push_back({_szPending.substr(0, i), tRead});
                _szPending.erase(0, i + 1);
            }
        }
        return true;
    }
    static void closeFd(int& iFd) {
        close(iFd);
        iFd = -1;
    }

    pid_t _iPid = -1;
    int _iErr = -1, _iIn = -1, _iOut = -1;  // poll skips a closed (-1) one
    std::string _szPending, _szReplies;
    std::deque<std::pair<std::string, Clock::time_point>> _aLines;
};

// --- /proc ------------------------------------------------------------------------------

std::string procField(pid_t iPid, const std::string& szField) {
    // Each "status" line has the form "Name:", a tab, then the value. The field must match at
    // position 0 with its colon, and the result keeps the leading tab. A process that has ended,
    // or has no such field, gives an empty string.
    std::ifstream oIn("/proc/" + std::to_string(iPid) + "/status");
    std::string szLine;
    while (std::getline(oIn, szLine))
        if (szLine.rfind(szField + ":", 0) == 0) return szLine.substr(szField.size() + 1);
    return {};
}

// VmHWM is the kernel's high-water mark of resident memory, in kB. atof skips the blanks in front
// and stops at the unit: "204800 kB" gives 200.0 MB. A missing field gives 0.
double peakMb(pid_t iPid) { return std::atof(procField(iPid, "VmHWM").c_str()) / 1024.0; }

// Every process below iPid (the web engine's, through its sandbox if any).
std::vector<pid_t> descendants(pid_t iPid) {
    // The kernel lists parents, not children, so one pass over /proc records the parent of each
    // process and the walk below searches that map. A process that ends during the pass has no
    // PPid to read and is left out.
    std::map<pid_t, pid_t> aParent;
    if (DIR* pDir = opendir("/proc")) {
        while (dirent* pEntry = readdir(pDir)) {
            const pid_t iChild = std::atoi(pEntry->d_name);
            // atoi gives 0 for entries that are not process ids, such as "self" or "meminfo".
            if (iChild <= 0) continue;
            const std::string szPpid = procField(iChild, "PPid");
            if (!szPpid.empty()) aParent[iChild] = std::atoi(szPpid.c_str());
        }
        closedir(pDir);
    }
    // Works through the tree with a stack. Each child found is both a result and a parent still to
    // be searched, so grandchildren are reached at any depth. iPid itself is not in the result.
    std::vector<pid_t> aOut, aFrontier{iPid};
    while (!aFrontier.empty()) {
        const pid_t iNext = aFrontier.back();
        aFrontier.pop_back();
        for (const auto& [iChild, iParentPid] : aParent)
            if (iParentPid == iNext) {
                aOut.push_back(iChild);
                aFrontier.push_back(iChild);
            }
    }
    return aOut;
}

std::string trim(std::string sz) {
    // Only leading blanks go, such as the tab that procField leaves. For a text of blanks alone
    // the search gives npos, and erase then empties it.
    sz.erase(0, sz.find_first_not_of(" \t"));
    return sz;
}

struct CMemory {
    double fMainMb = 0.0;
    std::vector<std::pair<std::string, double>> aWeb;  // engine processes: name, peak MB
};

CMemory memoryOf(pid_t iPid) {
    CMemory o;
    o.fMainMb = peakMb(iPid);
    for (pid_t iChild : descendants(iPid)) {
        // A process without a peak value, for instance one that ended since the walk, reads as 0
        // and is not listed.
        const double f = peakMb(iChild);
        if (f > 0.0) o.aWeb.emplace_back(trim(procField(iChild, "Name")), f);
    }
    return o;
}

std::string webList(const CMemory& o) {
    std::string sz;
    char a[96];
    for (const auto& [szName, f] : o.aWeb) {
        std::snprintf(a, sizeof a, "%s%s %.1f MB", sz.empty() ? "" : ", ", szName.c_str(), f);
        sz += a;
    }
    return sz.empty() ? "none found" : sz;
}

// --- The two programs ----------------------------------------------------------------------

struct CPaths {
    std::string szSimulator = ZUNA_BENCH_SIMULATOR;
    std::string szBare = ZUNA_BENCH_BARE;
    std::string szSite = ZUNA_BENCH_SITE;
    std::string szWork = ZUNA_BENCH_WORK;
    std::string szHome = ZUNA_HOME_PAGE;
};

std::string freshFolder(const CPaths& oPaths, const std::string& szName) {
    const std::filesystem::path o = std::filesystem::path(oPaths.szWork) / szName;
    std::error_code ec;
    // Errors land in ec and are not reported. Emptying the folder first keeps one run's stored
    // data from reaching the next.
    std::filesystem::remove_all(o, ec);
    std::filesystem::create_directories(o, ec);
    return o.string();
}

// The folder whose home page path holds the round-trip page, which starts
// its trips iStartMs after it loads.
// The home page's path on its site ("/apps/zuna-games/").
std::string homePath(const CPaths& oPaths) {
    const std::string& sz = oPaths.szHome;
    const std::size_t iHost = sz.find("://");
    const std::size_t iPath = iHost == std::string::npos ? std::string::npos : sz.find('/', iHost + 3);
    return iPath == std::string::npos ? "/" : sz.substr(iPath);
}

std::string roundTripSite(const CPaths& oPaths, int iStartMs) {
    const std::string szRoot = freshFolder(oPaths, "roundtrip-site-" + std::to_string(iStartMs));
    const std::filesystem::path oDir = std::filesystem::path(szRoot) / homePath(oPaths).substr(1);
    std::error_code ec;
    std::filesystem::create_directories(oDir, ec);
    std::ifstream oIn(std::filesystem::path(ZUNA_BENCH_SOURCE) / "site/roundtrip.html");
    std::stringstream oText;
    oText << oIn.rdbuf();
    std::string szPage = oText.str();
    const std::string szStart = "var START_MS = 6500;";
    if (const std::size_t i = szPage.find(szStart); i != std::string::npos)
        szPage.replace(i, szStart.size(), "var START_MS = " + std::to_string(iStartMs) + ";");
    std::ofstream(oDir / "index.html") << szPage;
    return szRoot;
}

enum class EProgram { Shell, Bare };

// For the shell this also empties and recreates its data folder, so call it right before a start
// and not while a simulator uses that folder. The bare program ignores szRun.
std::vector<std::string> commandOf(EProgram e, const CPaths& oPaths, const std::string& szSite,
                                   const std::string& szRun) {
    if (e == EProgram::Shell)
        return {oPaths.szSimulator, "--control", "--site", szSite, "--data-dir", freshFolder(oPaths, szRun)};
    return {oPaths.szBare, "--site", szSite, "--url", oPaths.szHome, "--answer", ANSWER};
}

bool isFirstFrame(EProgram e, const std::string& sz) {
    return sz.find(e == EProgram::Shell ? "simulator: first frame" : "bare: first frame") != std::string::npos;
}
// For the shell this is the log line that the message callback in CWebView::_createWebView writes.
// Changing that text there without this one would leave the shell's runs without a first message.
bool isPageMessage(EProgram e, const std::string& sz) {
    return sz.find(e == EProgram::Shell ? "CallFromJS[" : "bare: message ") != std::string::npos;
}
// The shell is started with a stdin pipe and takes this line there. The empty text for the bare
// program makes CChild::stop send SIGTERM instead.
std::string quitOf(EProgram e) { return e == EProgram::Shell ? "{\"cmd\":\"quit\"}\n" : ""; }

bool lineWith(CChild& oChild, const std::string& szText, Clock::time_point* pAt = nullptr, int iTimeoutMs = 30000) {
    return oChild.until(
        [&](const std::string& sz, Clock::time_point t) {
            if (sz.find(szText) == std::string::npos) return false;
            if (pAt) *pAt = t;
            return true;
        },
        iTimeoutMs);
}

// Lets the page and the scene settle for iMs, its lines read and dropped.
void settle(CChild& oChild, int iMs) {
    oChild.until([](const std::string&, Clock::time_point) { return false; }, iMs);
}

struct CStart {
    double fFrameMs = 0.0, fMessageMs = 0.0;
    CMemory oMemory;
    bool bOk = false;
};

// One start on the home page: times to the first frame and first message,
// then with bMemory the peak memory once the page has had 3 s to settle.
CStart startOnce(EProgram e, const CPaths& oPaths, int iRun, bool bMemory) {
    CStart o;
    CChild oChild;
    if (!oChild.start(commandOf(e, oPaths, oPaths.szSite, "start-" + std::to_string(iRun)), e == EProgram::Shell))
        return o;
    bool bFrame = false, bMessage = false;
    oChild.until(
        [&](const std::string& sz, Clock::time_point t) {
            if (!bFrame && isFirstFrame(e, sz)) {
                bFrame = true;
                o.fFrameMs = msSince(oChild.tStart, t);
            }
            if (!bMessage && isPageMessage(e, sz)) {
                bMessage = true;
                o.fMessageMs = msSince(oChild.tStart, t);
            }
            return bFrame && bMessage;
        },
        30000);
    if (bMemory) {
        settle(oChild, 3000);
        o.oMemory = memoryOf(oChild.pid());
    }
    o.bOk = bFrame && bMessage;
    oChild.stop(quitOf(e));
    return o;
}

struct CRoundTrip {
    double fMeanMs = 0.0;
    bool bOk = false;
};

// The trips start once the start-up has settled (6.5 s after the page loads:
// the splash lasts 5 s), or at once with bDuringSplash.
CRoundTrip roundTrip(EProgram e, const CPaths& oPaths, bool bDuringSplash = false) {
    CRoundTrip o;
    CChild oChild;
    if (!oChild.start(commandOf(e, oPaths, roundTripSite(oPaths, bDuringSplash ? 0 : 6500), "roundtrip"),
                      e == EProgram::Shell))
        return o;
    oChild.until(
        [&](const std::string& sz, Clock::time_point) {
            const std::size_t i = sz.find("zuna-bench roundtrip ");
            if (i == std::string::npos) return false;
            const std::size_t iMean = sz.find("mean_ms=", i);
            if (iMean == std::string::npos) return false;
            o.fMeanMs = std::atof(sz.c_str() + iMean + 8);
            o.bOk = o.fMeanMs > 0.0;
            return true;
        },
        120000);
    oChild.stop(quitOf(e));
    return o;
}

// The number after "szField": in szText, or -1.
double numberAfter(const std::string& szText, const std::string& szField) {
    const std::size_t i = szText.find("\"" + szField + "\":");
    return i == std::string::npos ? -1.0 : std::atof(szText.c_str() + i + szField.size() + 3);
}

// A click on the game's card of the home page, as the player picks it (from
// a timer: the eval answers first).
void pickGame(CChild& oChild, const std::string& szGame) {
    oChild.command(
        R"({"cmd":"eval","js":"setTimeout(function () { document.querySelector('[data-row=catalogue] [data-game=\")" +
        szGame + R"(\"]').click(); }, 0); true"})");
}

// Frames shown per second during the home page's slides: its bar (the header
// and the options button) slides out as a game is picked, with the loading
// bar sliding in, and back in once the home page is back; three times each,
// with a portrait game so that no turn of the screen comes between. Each
// rate is the simulator's own count of the frames its window drew during
// that motion over the frame-clock time from its first to its last; the
// median of the six. (The home options panel opens and closes at once: its
// motion is two frames, one interval, and no slide.)
constexpr const char* SLIDE_GAME = "star-catcher";
constexpr double SLIDE_MIN_MS = 500.0;  // the slides take 0.65 s: a shorter motion was something else

std::vector<double> slideRates(const CPaths& oPaths) {
    std::vector<double> aRates;
    CChild oChild;
    std::vector<std::string> aArgs = commandOf(EProgram::Shell, oPaths, oPaths.szSite, "slides");
    aArgs.insert(aArgs.end(), {"--screen", "1080x1920", "--dpi", "480", "--ads", "nofill"});
    if (!oChild.start(aArgs, true)) return aRates;
    auto motion = [&] {
        const std::string szState = oChild.command(R"({"cmd":"state"})");
        const std::size_t iAt = szState.find("\"motion\":");
        return iAt == std::string::npos ? std::string() : szState.substr(iAt, szState.find('}', iAt) - iAt);
    };
    // The first motion that ends after fnStart (a motion is counted once the
    // drawing has stayed the same for half a second).
    auto slideAfter = [&](const std::string& szWhat, const std::function<bool()>& fnStart) {
        const double fBeforeUs = numberAfter(motion(), "last_us");
        if (!fnStart()) {
            std::printf("  slides: no %s within 30 s\n", szWhat.c_str());
            return false;
        }
        for (int i = 0; i < 50; ++i) {
            const std::string szMotion = motion();
            if (numberAfter(szMotion, "last_us") > fBeforeUs) {
                const double fFrames = numberAfter(szMotion, "frames"), fMs = numberAfter(szMotion, "ms");
                if (fMs >= SLIDE_MIN_MS)
                    aRates.push_back((fFrames - 1) / fMs * 1000.0);
                else
                    std::printf("  slides: the motion after %s was no slide (%s})\n", szWhat.c_str(), szMotion.c_str());
                return true;
            }
            oChild.command(R"({"cmd":"wait","ms":100})");
        }
        std::printf("  slides: no motion ended within 5 s of %s\n", szWhat.c_str());
        return false;
    };
    const bool bStarted = lineWith(oChild, "ENDSPLASHSCREEN");
    settle(oChild, 1500);
    for (int i = 0; bStarted && i < 3; ++i) {
        const bool bOut = slideAfter("the pick of " + std::string(SLIDE_GAME), [&] {
            pickGame(oChild, SLIDE_GAME);
            return lineWith(oChild, "game_ready:");
        });
        const bool bIn = bOut && slideAfter("the way home", [&] {
                             oChild.command(R"({"cmd":"tap","name":"Home"})");
                             oChild.command(R"({"cmd":"tap","name":"ConfirmPanel/general_panel/but_confirm"})");
                             return lineWith(oChild, R"(CallFromJS[{"action":"init_homepage"}])");
                         });
        if (!bIn) break;
    }
    oChild.stop(quitOf(EProgram::Shell));
    return aRates;
}

// --- Time to play ----------------------------------------------------------------------

// The bundled games: the folders under the home page's games/ that hold a page.
std::vector<std::string> bundledGames(const CPaths& oPaths) {
    std::vector<std::string> aGames;
    std::error_code ec;
    const std::filesystem::path oDir = std::filesystem::path(oPaths.szSite) / homePath(oPaths).substr(1) / "games";
    for (const auto& oEntry : std::filesystem::directory_iterator(oDir, ec))
        if (std::filesystem::exists(oEntry.path() / "index.html", ec)) aGames.push_back(oEntry.path().filename());
    std::sort(aGames.begin(), aGames.end());
    return aGames;
}

// The monotonic clock in microseconds: steady_clock is CLOCK_MONOTONIC on
// Linux, the clock of the simulator's g_get_monotonic_time.
std::int64_t microseconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

using PlayTimes = std::map<std::string, std::vector<double>>;  // game -> milliseconds

// The web view's size in CSS pixels, which the bare program's window takes.
struct CViewSize {
    int iWidth = 0, iHeight = 0;
};

// One simulator run on the PLAY_SCREEN: after the splash each game is opened
// once from the home page (a click on its card), timed from the arrival of
// its game_selected line to the first window frame that draws it after
// game_ready (the state's shown_frame_us), and taken home again by the home
// button and its question. No advert fills, so that the way home shows
// none. oView gets the web view's size on the home page.
void playShell(const CPaths& oPaths, const std::vector<std::string>& aGames, int iRun, PlayTimes& aTimes,
               PlayTimes& aReady, CViewSize& oView) {
    CChild oChild;
    std::vector<std::string> aArgs = commandOf(EProgram::Shell, oPaths, oPaths.szSite, "play-" + std::to_string(iRun));
    aArgs.insert(aArgs.end(), {"--screen", PLAY_SCREEN, "--dpi", "160", "--ads", "nofill"});
    // ZUNA_BENCH_ACCELERATION=on gives the shell's engine the bare program's
    // rendering on a machine without a GPU (where the shell's own choice is off).
    if (const char* szAcceleration = std::getenv("ZUNA_BENCH_ACCELERATION"))
        aArgs.insert(aArgs.end(), {"--acceleration", szAcceleration});
    auto fail = [&](const std::string& szWhat) {
        std::printf("  time to play: the simulator's run %d stopped: no %s within 30 s\n", iRun, szWhat.c_str());
        oChild.stop(quitOf(EProgram::Shell));
    };
    if (!oChild.start(aArgs, true)) return;
    if (!lineWith(oChild, "ENDSPLASHSCREEN")) return fail("end of the splash");
    settle(oChild, 1000);
    const std::string szView = oChild.command(R"({"cmd":"eval","js":"[innerWidth, innerHeight]"})");
    if (const std::size_t i = szView.find("\"value\":["); i != std::string::npos)
        std::sscanf(szView.c_str() + i + 9, "%d,%d", &oView.iWidth, &oView.iHeight);
    for (const std::string& szGame : aGames) {
        pickGame(oChild, szGame);
        Clock::time_point tSelected, tReady;
        if (!lineWith(oChild, R"("action":"game_selected","game":")" + szGame + "\"", &tSelected))
            return fail("game_selected of " + szGame);
        if (!lineWith(oChild, R"(CallFromJS[{"action":"game_ready"}])", &tReady))
            return fail("game_ready of " + szGame);
        aReady[szGame].push_back(msSince(tSelected, tReady));
        // The simulator notes the frame's time itself; the polls only learn
        // of it (and leave the main loop room to draw between them).
        double fShownUs = 0.0;
        for (int i = 0; i < 3000 && fShownUs <= 0.0; ++i) {
            fShownUs = numberAfter(oChild.command(R"({"cmd":"state"})"), "shown_frame_us");
            if (fShownUs <= 0.0) oChild.command(R"({"cmd":"wait","ms":10})");
        }
        if (fShownUs <= 0.0) return fail("frame of " + szGame);
        aTimes[szGame].push_back((fShownUs - static_cast<double>(microseconds(tSelected))) / 1000.0);
        settle(oChild, 1000);  // the home button slides in
        oChild.command(R"({"cmd":"tap","name":"Home"})");
        oChild.command(R"({"cmd":"tap","name":"ConfirmPanel/general_panel/but_confirm"})");
        if (!lineWith(oChild, R"(CallFromJS[{"action":"init_homepage"}])")) return fail("way home");
        settle(oChild, 1000);
    }
    oChild.stop(quitOf(EProgram::Shell));
}

// One bare run, its window the size of the simulator's web view: the home
// page, then each game loaded straight into the same view, timed from the
// load to the game's game_ready post (aTimes) and to the first window frame
// that draws the page anew after it (aFrames); the home page again between
// two games. The bare program answers the two posts a game waits on as the
// shell does.
void playBare(const CPaths& oPaths, const std::vector<std::string>& aGames, const CViewSize& oView, PlayTimes& aTimes,
              PlayTimes& aFrames) {
    CChild oChild;
    if (!oChild.start(
            {oPaths.szBare, "--site", oPaths.szSite, "--url", oPaths.szHome, "--width", std::to_string(oView.iWidth),
             "--height", std::to_string(oView.iHeight), "--reply", "game_init", "unityToGameStartPreloader()",
             "--reply", "get_save_data", "unityToGameReceiveSaveData(false,{callback})"},
            true))
        return;
    const std::string szHomeReady = R"(bare: message {"action":"init_homepage"})";
    if (!lineWith(oChild, szHomeReady)) return;
    settle(oChild, 1000);
    for (const std::string& szGame : aGames) {
        oChild.send("load " + oPaths.szHome + "games/" + szGame + "/\n");
        Clock::time_point tLoad, tReady, tFrame;
        if (!lineWith(oChild, "bare: load ", &tLoad) ||
            !lineWith(oChild, R"(bare: message {"action":"game_ready"})", &tReady) ||
            !lineWith(oChild, "bare: frame", &tFrame))
            break;
        aTimes[szGame].push_back(msSince(tLoad, tReady));
        aFrames[szGame].push_back(msSince(tLoad, tFrame));
        oChild.send("load " + oPaths.szHome + "\n");
        if (!lineWith(oChild, szHomeReady)) break;
        settle(oChild, 1000);
    }
    oChild.stop({});
}

std::string ms(double f) {
    char a[32];
    // Short times need the extra digits: 0.4127 prints as "0.413 ms", 812.34 as "812.3 ms".
    std::snprintf(a, sizeof a, f < 10 ? "%.3f ms" : "%.1f ms", f);
    return a;
}
std::string mb(double f) {
    char a[32];
    std::snprintf(a, sizeof a, "%.1f MB", f);
    return a;
}

void ratioLine(const std::string& szFigure, const std::string& szItem, double fShell, double fFloor, double fTarget,
               const std::function<std::string(double)>& fnFormat) {
    // A floor of 0 means there is nothing to compare with. The ratio then becomes 0, so the
    // verdict below tests the floor again; otherwise that 0 would count as "meets". With 1.05 ms
    // against 1.00 ms and a target of 1.10, the ratio 1.05 meets it.
    const double fRatio = fFloor > 0.0 ? fShell / fFloor : 0.0;
    char aTarget[32];
    std::snprintf(aTarget, sizeof aTarget, "<= %.2fx", fTarget);
    printFigure({szFigure, szItem, fnFormat(fShell), fnFormat(fFloor), formatRatio(fRatio), aTarget,
                 fFloor > 0.0 && fRatio <= fTarget ? "meets" : "MISSES"});
}

// Figures 1 and 1a. Runs alternate, bare then shell, so that a busy moment
// of the machine falls on both alike; each side's figure is its median run.
void roundTripFigures(const CPaths& oPaths) {
    printFigureHeading(
        "figure 1: page -> shell -> page round trip (get_save_data answered by "
        "unityToGameReceiveSaveData, 1000 in the page) vs the bare WebKitGTK program");
    std::vector<double> aBareTrips, aShellTrips, aSplashTrips;
    for (int i = 0; i < ROUND_TRIP_RUNS; ++i) {
        const CRoundTrip oBare = roundTrip(EProgram::Bare, oPaths);
        const CRoundTrip oShell = roundTrip(EProgram::Shell, oPaths);
        const CRoundTrip oSplash = roundTrip(EProgram::Shell, oPaths, true);
        if (oBare.bOk) aBareTrips.push_back(oBare.fMeanMs);
        if (oShell.bOk) aShellTrips.push_back(oShell.fMeanMs);
        if (oSplash.bOk) aSplashTrips.push_back(oSplash.fMeanMs);
    }
    if (!aBareTrips.empty() && !aShellTrips.empty()) {
        ratioLine("1", "round trip, mean of 1000 (median of 5 runs)", median(aShellTrips), median(aBareTrips), 1.10,
                  ms);
    } else {
        std::printf("  round trip: did not complete (bare %zu runs, shell %zu runs)\n", aBareTrips.size(),
                    aShellTrips.size());
    }

    if (!aSplashTrips.empty() && !aShellTrips.empty()) {
        printFigureHeading(
            "figure 1a: the simulator's round trip while its splash animates vs the same once the scene is still");
        ratioLine("1a", "round trip during the splash (median of 5 runs)", median(aSplashTrips), median(aShellTrips),
                  1.5, ms);
    }
}

void slideFigure(const CPaths& oPaths) {
    printFigureHeading(
        "figure 4r: frames the simulator's window shows per second while the home page's bar slides out at a "
        "game's pick and back in on the way home (1080 x 1920; target >= 55)");
    const std::vector<double> aRates = slideRates(oPaths);
    if (aRates.empty()) {
        std::printf("  slides: no slide was counted\n");
        return;
    }
    std::printf("  slides, in order (fps):");
    for (const double f : aRates) std::printf(" %.1f", f);
    std::printf("\n");
    const double fRate = median(aRates);
    char aRate[32];
    std::snprintf(aRate, sizeof aRate, "%.1f fps", fRate);
    printFigure(
        {"4r",
         "frames shown per second during the home page's slides (median of " + std::to_string(aRates.size()) + ")",
         aRate, "60 fps", "-", ">= 55 fps", fRate >= 55.0 ? "meets" : "MISSES"});
}

// Figures 5 and 6: alternate starts, the memory in the last pair.
void startFigures(const CPaths& oPaths) {
    std::vector<CStart> aShell, aBare;
    for (int i = 0; i < START_RUNS; ++i) {
        const bool bMemory = i == START_RUNS - 1;
        aBare.push_back(startOnce(EProgram::Bare, oPaths, i, bMemory));
        aShell.push_back(startOnce(EProgram::Shell, oPaths, i, bMemory));
    }
    auto medianOf = [](const std::vector<CStart>& a, double CStart::*pField) {
        std::vector<double> aValues;
        for (const CStart& o : a)
            if (o.bOk) aValues.push_back(o.*pField);
        return median(aValues);
    };
    printFigureHeading(
        "figure 5: process start to first native frame and to the first page message of the home page "
        "(median of " +
        std::to_string(START_RUNS) + " starts) vs the bare WebKitGTK program");
    ratioLine("5", "start to first native frame", medianOf(aShell, &CStart::fFrameMs),
              medianOf(aBare, &CStart::fFrameMs), 1.2, ms);
    ratioLine("5", "start to first page message", medianOf(aShell, &CStart::fMessageMs),
              medianOf(aBare, &CStart::fMessageMs), 1.10, ms);

    printFigureHeading(
        "figure 6: peak resident memory with the home page up vs the bare WebKitGTK program "
        "(target: floor + 30 MB)");
    const CMemory oShellMem = aShell.back().oMemory, oBareMem = aBare.back().oMemory;
    const double fExtra = oShellMem.fMainMb - oBareMem.fMainMb;
    char aExtra[32];
    std::snprintf(aExtra, sizeof aExtra, "%+.1f MB", fExtra);
    printFigure({"6", "peak resident memory, UI process", mb(oShellMem.fMainMb), mb(oBareMem.fMainMb), aExtra,
                 "<= +30 MB", oBareMem.fMainMb > 0.0 && fExtra <= 30.0 ? "meets" : "MISSES"});
    printFigure({"6w", "web engine processes (shell): " + webList(oShellMem), "-", "-", "-", "-", "-"});
    printFigure({"6w", "web engine processes (bare): " + webList(oBareMem), "-", "-", "-", "-", "-"});
}

void playFigures(const CPaths& oPaths) {
    printFigureHeading(
        "figure 7: time to play, from game_selected to the game's first drawn frame after game_ready, per bundled "
        "game, vs the game loaded straight into the bare WebKitGTK program to its game_ready");
    const std::vector<std::string> aGames = bundledGames(oPaths);
    PlayTimes aShellPlays, aShellReady, aBarePlays, aBareFrames;
    CViewSize oView;
    for (int i = 0; i < PLAY_RUNS; ++i) {
        playShell(oPaths, aGames, i, aShellPlays, aShellReady, oView);
        if (oView.iWidth > 0 && oView.iHeight > 0) playBare(oPaths, aGames, oView, aBarePlays, aBareFrames);
    }
    for (const std::string& szGame : aGames) {
        const std::vector<double>&aShell = aShellPlays[szGame], &aBare = aBarePlays[szGame];
        if (aShell.empty() || aBare.empty()) {
            std::printf("  %s: did not complete (bare %zu opens, shell %zu opens)\n", szGame.c_str(), aBare.size(),
                        aShell.size());
            continue;
        }
        ratioLine("7", "time to play " + szGame + " (median of " + std::to_string(aShell.size()) + ")", median(aShell),
                  median(aBare), 1.10, ms);
    }
    // Reported beside it, per game: one of the shell's times against one of the floor's.
    auto reportBeside = [&aGames](const char* szFigure, const std::string& szBefore, const std::string& szAfter,
                                  PlayTimes& aShellTimes, PlayTimes& aFloorTimes) {
        for (const std::string& szGame : aGames) {
            const std::vector<double>&aShell = aShellTimes[szGame], &aFloor = aFloorTimes[szGame];
            if (aShell.empty() || aFloor.empty()) continue;
            const double fShell = median(aShell), fFloor = median(aFloor);
            printFigure({szFigure, szBefore + szGame + szAfter, ms(fShell), ms(fFloor), formatRatio(fShell / fFloor),
                         "-", "-"});
        }
    };
    // The floor to the bare program's first frame that draws the game after
    // game_ready. A game busy after it (comet-run sets up its WebGL scene)
    // draws nothing for a while in either program, and the shell shows a game
    // turned to its orientation once it has drawn at the new size.
    reportBeside("7f", "time to play ", ", floor to its first frame after game_ready", aShellPlays, aBareFrames);
    // The road's part before the frame: game_selected to the game's
    // game_ready in the shell, against the floor's load to its game_ready.
    reportBeside("7r", "time to game_ready ", " (the shell's line), floor to its game_ready", aShellReady, aBarePlays);
}

}  // namespace

int main() {
    const CPaths oPaths;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("bench_webview: no display; run it through make bench (Xvfb) for the web view figures\n");
        return 0;
    }
    // ZUNA_BENCH_ONLY=roundtrip, slides, start or play runs those figures alone (while profiling).
    const char* szOnly = std::getenv("ZUNA_BENCH_ONLY");
    auto wanted = [szOnly](const char* szName) { return !szOnly || std::string(szOnly) == szName; };
    if (wanted("roundtrip")) roundTripFigures(oPaths);
    if (wanted("slides")) slideFigure(oPaths);
    if (wanted("start")) startFigures(oPaths);
    if (wanted("play")) playFigures(oPaths);
    return 0;
}
