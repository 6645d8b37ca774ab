/*
 * Builds the simulator's parts and wires them together, then hands them to the shell as one set of
 * services. The constructor cannot report failure, so work that can fail for an outside reason,
 * such as a busy data folder or a missing site folder, waits for start(), which gives the reason
 * as text. The order is construct, start(), then services(), because the store exists only once
 * start() has opened it. Page traffic flows from each web view through _onProtocol to the trace
 * and the inspector, and network changes flow from the device to the view on screen.
 */
#include "platform/desktop/DesktopPlatform.h"

#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopAdsSdk.h"
#include "platform/desktop/DesktopAndroidRuntime.h"
#include "platform/desktop/DesktopApplication.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopFacebookSdk.h"
#include "platform/desktop/DesktopGameServices.h"
#include "platform/desktop/DesktopLog.h"
#include "platform/desktop/DeviceWindow.h"
#include "platform/desktop/GstAudio.h"
#include "platform/desktop/InspectorWindow.h"
#include "platform/desktop/ProtocolTrace.h"
#include "platform/desktop/SimulatedScreens.h"
#include "platform/desktop/SiteServer.h"
#include "platform/desktop/UrlOrigin.h"
#include "platform/desktop/WebKitView.h"
#include "platform/kvstore/SqliteKeyValueStore.h"

#include "zuna_build_settings.h"

#include <gtk/gtk.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isDir(const std::string& sz) {
    // stat follows symbolic links, so a link to a folder counts as a folder; an empty name or a
    // failed stat gives false.
    struct stat st {};
    return !sz.empty() && ::stat(sz.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// <prefix>/share/zuna-shell/<szName> of an installed program (/proc/self/exe).
std::string installedDir(const std::string& szName) {
    gchar* szExe = g_file_read_link("/proc/self/exe", nullptr);
    if (!szExe) return {};
    gchar* szBin = g_path_get_dirname(szExe);
    // The ".." stays in the path for the system to resolve: a program at /usr/bin/x gives
    // /usr/bin/../share/zuna-shell/site for "site". Whether that folder exists is left to the
    // caller to test.
    gchar* szDir = g_build_filename(szBin, "..", "share", "zuna-shell", szName.c_str(), nullptr);
    std::string szOut = szDir;
    g_free(szDir);
    g_free(szBin);
    g_free(szExe);
    return szOut;
}

}  // namespace

CDesktopPlatform::CDesktopPlatform(GtkApplication* pApp, const CDesktopOptions& oOptions, CDesktopLog& oLog)
    : _oOptions(oOptions), _oLog(oLog), _szHomePage(ZUNA_HOME_PAGE), _iStartUs(g_get_monotonic_time()) {
    _szDataDir = oOptions.szDataDir;
    // Without a folder in the options, the store goes in the user's data directory, typically
    // ~/.local/share/zuna-shell.
    if (_szDataDir.empty()) {
        gchar* sz = g_build_filename(g_get_user_data_dir(), "zuna-shell", nullptr);
        _szDataDir = sz;
        g_free(sz);
    }
    // A site folder named in the options is kept even if it does not exist; start() then refuses
    // it instead of falling back to the default.
    _szSiteDir = oOptions.szSiteDir.empty() ? defaultSiteDir() : oOptions.szSiteDir;

    // The order matters: the window takes references to the device and the screens, and later
    // parts take references to these three. The members are declared in the same order, so they
    // are destroyed in reverse and no part outlives what it refers to.
    _pScreens = std::make_unique<CSimulatedScreens>();
    _pDevice = std::make_unique<CDesktopDevice>(oOptions);
    _pWindow = std::make_unique<CDeviceWindow>(pApp, *_pDevice, *_pScreens, oOptions.bControl);
    _pApplication = std::make_unique<CDesktopApplication>(pApp, *_pWindow, oOptions.bControl);
    _pAudio = std::make_unique<CGstAudio>(oOptions.bControl);
    _pHttp = std::make_unique<CCurlHttpClient>();
    _pAndroid = std::make_unique<CDesktopAndroidRuntime>(oOptions.aInstalled, *_pScreens);
    _pAds = std::make_unique<CDesktopAdsSdk>(*_pScreens, *_pDevice, oOptions.eAds);
    _pGameServices = std::make_unique<CDesktopGameServices>(
        *_pScreens, *_pDevice,
        std::vector<std::string>{ZUNA_ACHIEVEMENTS_ID_WELCOME, ZUNA_ACHIEVEMENTS_ID_BEGINNER,
                                 ZUNA_ACHIEVEMENTS_ID_INTERMEDIATE, ZUNA_ACHIEVEMENTS_ID_ADVANCED,
                                 ZUNA_ACHIEVEMENTS_ID_MASTER, ZUNA_ACHIEVEMENTS_ID_FAST});
    _pGameServices->setFailures(oOptions.oPlayGames);
    _pFacebook = std::make_unique<CDesktopFacebookSdk>(*_pScreens);
    _pFacebook->setFailures(oOptions.oFacebook);
    // The view is looked up at each change, since none may exist yet and a later one may have
    // replaced it.
    _pDevice->setNetworkListener([this](bool bOn) {
        if (CWebKitView* pView = webView()) pView->setNetworkAvailable(bOn);
    });
    _pWindow->setInspectorOpener([this] { showInspector(); });
}

CDesktopPlatform::~CDesktopPlatform() {
    // Both callbacks capture this, so they are cleared before any member goes.
    _pDevice->setNetworkListener(nullptr);
    _pWindow->setInspectorOpener(nullptr);
    if (_pServer) _pServer->stop();
    // The store closes before the lock is released; otherwise another simulator could take the
    // folder while this one still had the database open.
    _pStore.reset();
    if (_iDataLock >= 0) ::close(_iDataLock);  // the lock goes with its descriptor
}

bool CDesktopPlatform::_lockDataDir(std::string& szError) {
    const std::string szLock = _szDataDir + "/store.lock";
    // O_CLOEXEC keeps the descriptor out of programs started from here: a flock lasts until the
    // last copy of its descriptor is closed, so an inherited one would keep the folder locked
    // after this simulator ended.
    _iDataLock = ::open(szLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_iDataLock < 0) {
        szError = "cannot create " + szLock;
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of blocking start-up until the other
    // simulator quits.
    if (::flock(_iDataLock, LOCK_EX | LOCK_NB) != 0) {
        ::close(_iDataLock);
        // Back to -1 so that the destructor does not close a number the system may have given to
        // another file since.
        _iDataLock = -1;
        szError = "the data folder " + _szDataDir + " is in use by another simulator; name another with --data-dir";
        return false;
    }
    return true;
}

// Meant to be called once per platform. When a later step fails, what was already taken, the lock
// included, is held until the destructor runs.
bool CDesktopPlatform::start(std::string& szError) {
    // A folder that already exists counts as success; new ones are made for this user only.
    if (g_mkdir_with_parents(_szDataDir.c_str(), 0700) != 0) {
        szError = "cannot create the data folder " + _szDataDir;
        return false;
    }
    // The store answers from memory what it last wrote or read, so its file
    // must not change behind it: one simulator per data folder.
    if (!_lockDataDir(szError)) return false;
    std::string szStore = _szDataDir + "/store.db";
    _pStore = CSqliteKeyValueStore::open(szStore);
    if (!_pStore) {
        szError = "cannot open the store " + szStore;
        return false;
    }

    if (!_oOptions.szTraceFile.empty()) {
        // As with --log: a trace that cannot be written is said, and the run goes on.
        _pTrace = std::make_unique<CProtocolTrace>();
        std::string szTraceError;
        if (!_pTrace->open(_oOptions.szTraceFile, szTraceError)) {
            CDebug::log("simulator: " + szTraceError + "; no trace is written");
            // A null trace is how _onProtocol knows there is nothing to write.
            _pTrace.reset();
        }
    }

    auto oHome = CUrlOrigin::of(_szHomePage);
    // Both conditions must hold: an https address takes the other branch even on a loopback host.
    if (oHome && oHome->szScheme == "http" && oHome->isLoopback()) {
        if (_szSiteDir.empty() || !isDir(_szSiteDir)) {
            szError = "no site folder to serve (looked for " + (_szSiteDir.empty() ? defaultSiteDir() : _szSiteDir) +
                      "); name one with --site DIR";
            return false;
        }
        _pServer = std::make_unique<CSiteServer>();
        if (!_pServer->start(_szSiteDir, _szHomePage, szError)) return false;
        CDebug::log("simulator: serving " + _pServer->folder() + " at " + oHome->text() + "/");
        // A site whose pages sit at the wrong depth is the usual mistake: the
        // home page's path is fixed by the build, not by the folder.
        if (!_pServer->hasPage(_szHomePage)) {
            auto oLookup = CSiteServer::lookup(_pServer->folder(), CSiteServer::pathOf(_szHomePage));
            CDebug::log("simulator: warning: no home page: looked for " + _pServer->folder() + oLookup.szLookedFor +
                        ", the file served at " + _szHomePage);
        }
    } else {
        // A release build's home page lives on the product's site: nothing to serve.
        CDebug::log("simulator: the home page " + _szHomePage + " is not on this machine; no site is served");
    }
    return true;
}

// The pointers are borrowed and the web view factory captures this, so the platform must outlive
// every use of the result.
CPlatform::Services CDesktopPlatform::services() {
    CPlatform::Services o;
    o.pDevice = _pDevice.get();
    o.pApplication = _pApplication.get();
    o.pAudio = _pAudio.get();
    o.pStore = _pStore.get();
    o.fnCreateWebView = [this]() -> std::unique_ptr<IWebView> {
        auto pView = std::make_unique<CWebKitView>(*_pWindow, _szHomePage, _szDataDir);
        // The network listener reports only changes, so a view made while the network is off has
        // to be told here.
        pView->setNetworkAvailable(_pDevice->isNetworkReachable());
        pView->setScriptDialogsAnsweredAtOnce(_oOptions.bControl);
        pView->setAcceleration(_oOptions.eAcceleration);
        pView->setProtocolListener(
            [this](EProtocolDirection eDirection, const std::string& szText) { _onProtocol(eDirection, szText); });
        return pView;
    };
    o.pAndroid = _pAndroid.get();
    o.pHttp = _pHttp.get();
    o.pAds = _pAds.get();
    o.pGameServices = _pGameServices.get();
    o.pFacebook = _pFacebook.get();
    o.pLog = &_oLog;
    return o;
}

CWebKitView* CDesktopPlatform::webView() const { return _pWindow ? _pWindow->webView() : nullptr; }

void CDesktopPlatform::showInspector() {
    // Once made, the inspector is kept for the platform's life, so later calls show the same
    // window with the rows it has gathered.
    if (!_pInspector) {
        _pInspector = std::make_unique<CInspectorWindow>();
        CDebug::log("simulator: the protocol inspector lists the page channel from now on");
    }
    _pInspector->present();
}

void CDesktopPlatform::_onProtocol(EProtocolDirection eDirection, const std::string& szText) {
    if (!_pTrace && !_pInspector) return;
    // Time is in seconds since construction: 2,500,000 microseconds after _iStartUs becomes 2.5.
    CProtocolRow oRow =
        CProtocolRow::of(static_cast<double>(g_get_monotonic_time() - _iStartUs) / 1e6, eDirection, szText);
    if (_pTrace) _pTrace->write(oRow);
    // The inspector comes last because the move empties the row the trace still has to read.
    if (_pInspector) _pInspector->add(std::move(oRow));
}

std::string CDesktopPlatform::defaultSiteDir() {
#ifdef ZUNA_SOURCE_SITE_DIR
    // Tested at run time because the path is fixed at build time and the source tree may be absent
    // where the program runs. When present, it wins over the installed copy.
    if (isDir(ZUNA_SOURCE_SITE_DIR)) return ZUNA_SOURCE_SITE_DIR;
#endif
    std::string sz = installedDir("site");
    return isDir(sz) ? sz : std::string();
}

std::string CDesktopPlatform::homePageHelp() {
    std::string sz = std::string("Home page of this build: ") + ZUNA_HOME_PAGE + "\n";
    auto oHome = CUrlOrigin::of(ZUNA_HOME_PAGE);
    // The same test as in start(), so the help text matches what a run will do; change both
    // together.
    if (oHome && oHome->szScheme == "http" && oHome->isLoopback())
        sz += "  served from the site folder: its page is DIR" + CSiteServer::pathOf(ZUNA_HOME_PAGE) +
              " (index.html there)\n";
    else
        sz += "  not on this machine: no site folder is served\n";
    return sz;
}

std::string CDesktopPlatform::defaultAssetsDir() {
#ifdef ZUNA_SOURCE_ASSETS_DIR
    if (isDir(ZUNA_SOURCE_ASSETS_DIR)) return ZUNA_SOURCE_ASSETS_DIR;
#endif
    std::string sz = installedDir("assets");
    return isDir(sz) ? sz : std::string();
}
