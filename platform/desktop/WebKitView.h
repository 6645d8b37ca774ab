// The web view on desktop: WebKitGTK 6.0 above the native drawing.
//
// LIMITATIONS: page messages are accepted only from the top frame of the
// home page's origin; page calls run only in a page of that origin.
// DEPENDENCIES: webkitgtk-6.0, the device window that places the widget.
//
// The page's posting function, window.ZunaShell.postMessage(text), is defined
// before the page's scripts run by a user script injected into the top frame
// only, and only where location.origin is the home page's origin. It relays
// each text, as a DOM event, to a second user script in an isolated script
// world, the only world that holds the native message handler: page script
// and iframes cannot reach the handler themselves. The native side checks
// once more that the committed page has the home origin.
//
// When the page's process ends the view says why (init's last callback) and
// delivers no page call until the next page has committed. A top-frame load
// of an address the engine cannot show (not http or https) leaves the page as
// it is and goes to the application's link opener.
//
// Every callback reaches the shell through the main-thread queue
// (CMainThread), in the order the engine reported it; a page message with
// nothing queued ahead runs at once. Main thread only.
#pragma once

#include "platform/Platform.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/KeptTexts.h"
#include "platform/desktop/ProtocolRecord.h"
#include "platform/desktop/UrlOrigin.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _JSCValue JSCValue;
typedef struct _JSCContext JSCContext;
typedef struct _GCancellable GCancellable;
typedef struct _GdkTexture GdkTexture;
typedef struct _GdkPaintable GdkPaintable;

class CDeviceWindow;

class CWebKitView : public IWebView {
public:
    // szHomePage fixes the one origin that may talk to the shell; szDataDir
    // holds the pages' storage (cookies, local storage), one folder per data dir.
    CWebKitView(CDeviceWindow& oWindow, const std::string& szHomePage, const std::string& szDataDir);
    ~CWebKitView() override;
    CWebKitView(const CWebKitView&) = delete;
    CWebKitView& operator=(const CWebKitView&) = delete;

    // --- The five operations ------------------------------------------------
    void init(TextCallback fnMessage, TextCallback fnError, TextCallback fnLoaded, TextCallback fnProcessGone) override;
    void setMargins(int iLeft, int iTop, int iRight, int iBottom) override;
    void setVisibility(bool bVisible) override;
    void loadURL(const std::string& szURL) override;
    void evaluateJS(const std::string& szScript) override;

    // --- Simulator side ------------------------------------------------------
    GtkWidget* widget() const;
    bool visible() const { return _bVisible; }
    // When the window first drew the view after it was last shown (the
    // monotonic clock of g_get_monotonic_time, in us), 0 until it has: a game
    // shown at its game_ready is on the screen from this frame on (after the
    // hold of the turn to its orientation, if there is one).
    std::int64_t shownFrameUs() const { return _iShownFrameUs; }
    // Left, top, right, bottom in device pixels.
    const std::array<int, 4>& margins() const { return _aMargins; }
    std::string currentURL() const;
    // Page-call texts evaluated since the last take, whole, and how many older
    // ones were dropped unread (MAX_KEPT_CALL_BYTES are kept at most).
    CKeptTexts::CTaken takeCalls() { return _oCalls.take(); }
    // Hears each page message the shell is handed and each page call sent
    // to the page, as it crosses (the inspector and the trace).
    using ProtocolListener = std::function<void(EProtocolDirection eDirection, const std::string& szText)>;
    void setProtocolListener(ProtocolListener fnListener) { _fnProtocol = std::move(fnListener); }
    static constexpr std::size_t MAX_KEPT_CALL_BYTES = 32 * 1024 * 1024;
    // Runs szScript in whatever page is loaded (automation only) and hands
    // back the result as JSON text ("null" for undefined), or the error.
    void evaluateForAutomation(const std::string& szScript,
                               std::function<void(bool bOk, const std::string& szJsonOrError)> fnDone);
    // Picture of the visible page (null on failure); the caller unrefs it.
    // A page that does not answer within five seconds (stuck in a script)
    // gets the last frame the widget shows instead.
    void snapshot(std::function<void(GdkTexture*)> fnDone);
    // The frame the widget shows now, at the widget's size, drawn by GTK
    // without the page's process (null when it shows none); the caller unrefs it.
    GdkTexture* shownFrame() const;
    // The view's box changed size: its picture stays off the screen until the
    // page has drawn at the new size (its next resize, then two frames), a
    // new document has come or HOLD_MAX_MS have passed (with a log line). The engine keeps showing its last frame, of
    // the old size, until the page draws again, which takes the page a while (a game's own resize and first frame): the
    // window never shows that frame beside an empty band.
    void holdUntilResized();
    bool held() const { return _bHeld; }
    static constexpr unsigned HOLD_MAX_MS = 1000;
    void setZoom(double fZoom);
    // Without network every load of the page fails, as on a device that is offline.
    void setNetworkAvailable(bool bAvailable);
    // On: the page's alert, confirm, prompt and leave-page questions are
    // answered at once (as "Cancel", "leave" for the last) with a log line,
    // since nobody can click them (automation mode). Off: the engine's own
    // dialog over the page.
    void setScriptDialogsAnsweredAtOnce(bool bOn) { _bAnswerDialogs = bOn; }
    // The engine's hardware acceleration for the view that init makes.
    void setAcceleration(EAcceleration e) { _eAcceleration = e; }

private:
    struct Pending;
    void _endHold();
    static void _onScriptMessage(WebKitUserContentManager* pManager, JSCValue* pValue, void* pSelf);
    static void _onLoadChanged(WebKitWebView* pView, int iEvent, void* pSelf);
    static int _onLoadFailed(WebKitWebView* pView, int iEvent, const char* szURI, void* pError, void* pSelf);
    static void _onProcessTerminated(WebKitWebView* pView, int iReason, void* pSelf);
    bool _committedIsHome() const;
    // Queued: fn runs on the main loop as soon as it is free (not at the next
    // frame tick: a page waiting on an answer would lose a frame per message).
    // AtOnceIfFree: page messages run right away when CMainThread::runOrPost
    // allows it. Either way not once this view is gone. Load events are
    // always queued: the shell's answer to them may load another page, which
    // is no call to make inside the engine's load signals.
    enum class EDelivery { Queued, AtOnceIfFree };
    void _deliver(std::function<void()> fn, EDelivery eDelivery = EDelivery::Queued);
    static int _onPump(void* pSelf);
    static int _onScriptDialog(WebKitWebView* pView, void* pDialog, void* pSelf);
    void _applyNetwork();

    CDeviceWindow& _oWindow;
    std::string _szHomePage;
    std::optional<CUrlOrigin> _oHome;
    std::string _szDataDir;
    WebKitWebView* _pView = nullptr;
    WebKitUserContentManager* _pContent = nullptr;
    WebKitNetworkSession* _pSession = nullptr;
    GCancellable* _pCancel = nullptr;
    TextCallback _fnMessage;
    ProtocolListener _fnProtocol;
    TextCallback _fnError;
    TextCallback _fnLoaded;
    TextCallback _fnProcessGone;
    std::array<int, 4> _aMargins{0, 0, 0, 0};
    bool _bVisible = true;
    bool _bHeld = false;  // held off the screen until the page draws at its new size
    unsigned _iHold = 0;  // the latest hold; an earlier one's end changes nothing
    bool _bNetwork = true;
    bool _bAnswerDialogs = false;
    EAcceleration _eAcceleration = EAcceleration::Auto;
    bool _bLoadHandedOn = false;            // the failing load went to the link opener; its end is no load
    std::optional<CUrlOrigin> _oCommitted;  // origin of the document on screen; none while no page is there
    CKeptTexts _oCalls{MAX_KEPT_CALL_BYTES};
    std::string _szGuardHead;                // opens the origin guard around each page call
    JSCContext* _pMessageContext = nullptr;  // the script context of the page messages, kept
    std::shared_ptr<bool> _pAlive = std::make_shared<bool>(true);
    unsigned _iPump = 0;  // idle source running the main-thread queue, while one is due
    // Told after each window frame that drew the view anew (GTK's widget paintable).
    GdkPaintable* _pDrawn = nullptr;
    std::int64_t _iShownFrameUs = 0;
};
