// Everything the desktop simulator provides, built in one place: the window,
// the device, the embedded site server, the store, sound, HTTP, the Android
// runtime fake and the simulated SDK screens. services() fills CPlatform.
//
// PLATFORM: Linux desktop (GTK4 + WebKitGTK 6.0), also under Xvfb.
// LIMITATIONS: the ads, game-services and Facebook SDK slots are filled by
// their simulated SDKs, which build on CSimulatedScreens.
// DEPENDENCIES: gtk4, webkitgtk-6.0, libsoup-3.0, gstreamer-1.0, libcurl,
// sqlite3, fontconfig, pango.
// Main thread only.
#pragma once

#include "platform/Platform.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/ProtocolRecord.h"

#include <cstdint>

#include <memory>
#include <string>

typedef struct _GtkApplication GtkApplication;

class CDesktopLog;
class CDesktopDevice;
class CDesktopApplication;
class CDesktopAndroidRuntime;
class CDesktopAdsSdk;
class CDesktopFacebookSdk;
class CDesktopGameServices;
class CDeviceWindow;
class CGstAudio;
class CInspectorWindow;
class CProtocolTrace;
class CCurlHttpClient;
class CSiteServer;
class CSimulatedScreens;
class CSqliteKeyValueStore;
class CWebKitView;

class CDesktopPlatform {
public:
    CDesktopPlatform(GtkApplication* pApp, const CDesktopOptions& oOptions, CDesktopLog& oLog);
    ~CDesktopPlatform();
    CDesktopPlatform(const CDesktopPlatform&) = delete;
    CDesktopPlatform& operator=(const CDesktopPlatform&) = delete;

    // Takes the data folder (one simulator at a time), opens the store and
    // starts the site server. False, with the reason in szError, when the
    // simulator cannot run (folder or port in use, no site folder...).
    bool start(std::string& szError);
    // The services to install with CPlatform::install.
    CPlatform::Services services();

    const CDesktopOptions& options() const { return _oOptions; }
    const std::string& homePage() const { return _szHomePage; }
    const std::string& dataDir() const { return _szDataDir; }
    const std::string& siteDir() const { return _szSiteDir; }
    CDesktopLog& log() { return _oLog; }
    CDesktopDevice& device() { return *_pDevice; }
    CDeviceWindow& window() { return *_pWindow; }
    CSimulatedScreens& screens() { return *_pScreens; }
    CGstAudio& audio() { return *_pAudio; }
    CDesktopApplication& application() { return *_pApplication; }
    CDesktopFacebookSdk& facebook() { return *_pFacebook; }
    CDesktopGameServices& gameServices() { return *_pGameServices; }
    // The web view on screen, or null before the shell created it.
    CWebKitView* webView() const;
    // Shows the protocol inspector, made at the first call; it lists what
    // crosses the page channel from then on.
    void showInspector();

    // Folders found next to the sources or the installed program.
    static std::string defaultSiteDir();
    static std::string defaultAssetsDir();
    // The --help lines on the build's home page address and where a site
    // folder holds it.
    static std::string homePageHelp();

private:
    // Holds an exclusive lock on <data folder>/store.lock while the platform lives.
    bool _lockDataDir(std::string& szError);
    // A page message or page call crossing: to the trace and the inspector, when there are.
    void _onProtocol(EProtocolDirection eDirection, const std::string& szText);

    CDesktopOptions _oOptions;
    CDesktopLog& _oLog;
    std::string _szHomePage;
    std::string _szDataDir;
    std::string _szSiteDir;
    std::unique_ptr<CSimulatedScreens> _pScreens;
    std::unique_ptr<CDesktopDevice> _pDevice;
    std::unique_ptr<CDeviceWindow> _pWindow;
    std::unique_ptr<CDesktopApplication> _pApplication;
    std::unique_ptr<CGstAudio> _pAudio;
    std::unique_ptr<CCurlHttpClient> _pHttp;
    std::unique_ptr<CDesktopAndroidRuntime> _pAndroid;
    std::unique_ptr<CDesktopAdsSdk> _pAds;
    std::unique_ptr<CDesktopGameServices> _pGameServices;
    std::unique_ptr<CDesktopFacebookSdk> _pFacebook;
    std::unique_ptr<CSiteServer> _pServer;
    std::unique_ptr<CSqliteKeyValueStore> _pStore;
    int _iDataLock = -1;         // descriptor of the data folder's lock file
    std::int64_t _iStartUs = 0;  // when the simulator started (monotonic), the protocol's time zero
    std::unique_ptr<CProtocolTrace> _pTrace;
    std::unique_ptr<CInspectorWindow> _pInspector;
};
