// The platform seam: one small interface per platform kind, and CPlatform,
// the one place through which the shell reaches them.
//
// app/ (or a test) fills CPlatform before the shell starts. The shell depends
// on these interfaces only, never on a backend. Every operation is called on
// the main thread; a backend whose library answers on another thread hands the
// answer over with CMainThread::post (platform/scene/Scene.h) first.
// The scene runtime, tweens, resources and JSON are ours and platform-neutral:
// see platform/scene, platform/tween, platform/resources, platform/json.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// --- Screen and device information -------------------------------------------
class IDevice {
public:
    virtual ~IDevice() = default;
    virtual int screenWidth() const = 0;   // pixels
    virtual int screenHeight() const = 0;  // pixels
    virtual float dpi() const = 0;         // 0 when unknown
    // 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right.
    virtual int orientation() const = 0;
    // Name of the current orientation for the log ("Portrait", "LandscapeLeft", ...).
    virtual std::string orientationName() const = 0;
    // Asks the platform to turn the screen (same codes).
    virtual void requestOrientation(int iOrientation) = 0;
    // System language as an English name: "English", "Italian", "German", ...
    virtual std::string systemLanguage() const = 0;
    virtual std::string appVersion() const = 0;
    virtual std::string deviceModel() const = 0;
    virtual std::string operatingSystem() const = 0;
    // The platform's default local date-and-time text.
    virtual std::string localDateTimeText() const = 0;
    // Whether any network (mobile data or local) is reachable; contacts no server.
    virtual bool isNetworkReachable() const = 0;
    // Heap in use by the process, bytes (diagnostics).
    virtual long long usedHeapBytes() const = 0;
};

// --- Input and application control ---------------------------------------------
// Pointer, back key and focus reach the shell through CInput and
// CScene::notifyFocus (platform/scene/Scene.h); the rest is here.
class IApplication {
public:
    virtual ~IApplication() = default;
    virtual void quit() = 0;
    virtual void setKeepScreenOn(bool bOn) = 0;
    virtual void setTargetFrameRate(int iFramesPerSecond) = 0;
    // Opens an address in the device's browser (or the app that handles it).
    virtual void openURL(const std::string& szURL) = 0;
};

// --- Audio ------------------------------------------------------------------------
class IAudio {
public:
    virtual ~IAudio() = default;
    // Starts the clip file from the beginning at this source volume (0..1).
    // Returns a playback id (0 when nothing plays).
    virtual int play(const std::string& szClipFile, float fVolume, bool bLoop) = 0;
    virtual void stop(int iPlayback) = 0;
    // The one master factor for every sound the shell plays.
    virtual void setMasterVolume(float fVolume) = 0;
    virtual float masterVolume() const = 0;
};

// --- Key-value store of texts, persisted between launches ---------------------------
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    virtual std::optional<std::string> get(const std::string& szKey) const = 0;
    // Hands the stored text to fnRead where it lies, without a copy of its
    // own (the view is valid only during the call); false, and fnRead not
    // called, when the key is absent. Lets a reader of a large entry take
    // only the part it needs. fnRead must not use the store.
    virtual bool read(const std::string& szKey, const std::function<void(std::string_view)>& fnRead) const {
        const std::optional<std::string> szValue = get(szKey);
        if (szValue) fnRead(*szValue);
        return szValue.has_value();
    }
    // The end of a stored text, from the offset that fnStart finds in the
    // text's first iHeadBytes (all of a shorter text) and its size; none when
    // the key is absent or fnStart gives none. Lets a reader skip a head it
    // only needs to look at. fnStart must not use the store.
    using StartFinder = std::function<std::optional<std::size_t>(std::string_view szHead, std::size_t iSize)>;
    virtual std::optional<std::string> readEnd(const std::string& szKey, std::size_t iHeadBytes,
                                               const StartFinder& fnStart) const {
        std::optional<std::string> szEnd;
        read(szKey, [&](std::string_view szText) {
            const std::optional<std::size_t> oStart = fnStart(szText.substr(0, iHeadBytes), szText.size());
            if (oStart && *oStart <= szText.size()) szEnd.emplace(szText.substr(*oStart));
        });
        return szEnd;
    }
    // Durable when it returns true.
    virtual bool set(const std::string& szKey, const std::string& szValue) = 0;
    virtual bool has(const std::string& szKey) const = 0;
    virtual bool remove(const std::string& szKey) = 0;
};

// --- Embedded web view: exactly five operations ------------------------------------
class IWebView {
public:
    using TextCallback = std::function<void(const std::string&)>;
    virtual ~IWebView() = default;
    // Creates the view above the native drawing, script on, opaque background,
    // default user agent. Callbacks arrive on the main thread between ticks:
    // each page post unchanged; a failed load's description; each loaded
    // address; and why the page's process ended (crashed, out of memory),
    // after which no page is there until the next load.
    virtual void init(TextCallback fnMessage, TextCallback fnError, TextCallback fnLoaded,
                      TextCallback fnProcessGone) = 0;
    // Insets in whole device pixels; later calls replace earlier ones.
    virtual void setMargins(int iLeft, int iTop, int iRight, int iBottom) = 0;
    virtual void setVisibility(bool bVisible) = 0;
    virtual void loadURL(const std::string& szURL) = 0;
    // Runs a script expression in the loaded page; nothing comes back. With no
    // page there the call is not delivered (a log line says so).
    virtual void evaluateJS(const std::string& szScript) = 0;
};

// --- Bridge to the Android runtime ------------------------------------------------------
// Opaque references to runtime objects (activity, package manager, intent).
struct CJavaObject {
    long long iHandle = 0;
    explicit operator bool() const { return iHandle != 0; }
};

class IAndroidRuntime {
public:
    virtual ~IAndroidRuntime() = default;
    virtual CJavaObject currentActivity() = 0;
    virtual CJavaObject packageManager(const CJavaObject& oActivity) = 0;
    // Null when the package is not installed (or the lookup failed).
    virtual CJavaObject launchIntentForPackage(const CJavaObject& oPackageManager, const std::string& szPackage) = 0;
    // False when the activity could not be started.
    virtual bool startActivity(const CJavaObject& oActivity, const CJavaObject& oIntent) = 0;
    virtual void release(const CJavaObject& oObject) = 0;
};

// --- HTTP client: one URL-encoded form POST ---------------------------------------------
class IHttpClient {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    virtual ~IHttpClient() = default;
    // Posts the fields in order, URL-encoded, TLS verified, with a timeout. The
    // callback (main thread) gets the HTTP status, or 0 on a transport failure.
    virtual void postForm(const std::string& szURL, const Fields& aFields, int iTimeoutMs,
                          std::function<void(int)> fnDone) = 0;
};

// --- Debug log --------------------------------------------------------------------------
class IDebugLog {
public:
    virtual ~IDebugLog() = default;
    // The one entry point: every line of the shell arrives here, whole.
    virtual void log(const std::string& szLine) = 0;
};

// --- SDKs (declared in platform/sdk/) -------------------------------------------------
class IAdsSdk;
class IGameServicesSdk;
class IFacebookSdk;

// The one place through which the shell reaches the platform. Filled by app/
// or a test before the shell starts; unfilled slots read as null.
class CPlatform {
public:
    struct Services {
        IDevice* pDevice = nullptr;
        IApplication* pApplication = nullptr;
        IAudio* pAudio = nullptr;
        IKeyValueStore* pStore = nullptr;
        // Creates the one web view (called once by the web view host).
        std::function<std::unique_ptr<IWebView>()> fnCreateWebView;
        IAndroidRuntime* pAndroid = nullptr;
        IAdsSdk* pAds = nullptr;
        IGameServicesSdk* pGameServices = nullptr;
        IFacebookSdk* pFacebook = nullptr;
        IHttpClient* pHttp = nullptr;
        IDebugLog* pLog = nullptr;
    };

    static void install(const Services& oServices);
    static void uninstall();

    static IDevice* device();
    static IApplication* application();
    static IAudio* audio();
    static IKeyValueStore* store();
    static std::unique_ptr<IWebView> createWebView();
    static IAndroidRuntime* android();
    static IAdsSdk* ads();
    static IGameServicesSdk* gameServices();
    static IFacebookSdk* facebook();
    static IHttpClient* http();
    static IDebugLog* logger();
};

// The debug log: plain lines without levels. Goes to the installed IDebugLog
// (dropped when none is installed).
class CDebug {
public:
    static void log(const std::string& szLine);
    // The same line from a literal or a view of a text.
    static void log(const char* szLine) { log(std::string(szLine)); }
    static void log(std::string_view szLine) { log(std::string(szLine)); }
};
