// The phone-shaped window of the simulator.
//
// It shows the simulated device screen scaled to fit the desktop: the native
// scene (drawn from the last frame's draw list), the web view above it inside
// its margins, and the simulated SDK screens above everything. The scene's
// frame loop runs on the window's frame clock at the shell's frame rate.
// Keys (SimulatorKeys.h): Escape is the back key, Ctrl+N turns the network
// on and off, Ctrl+Left / Ctrl+Right rotate the device, Ctrl+R swaps portrait
// and landscape, Ctrl+I calls the inspector opener. The app has the focus while the window has it (in
// automation mode: while the "focus" command last said so; the window's own
// changes are ignored there) and no full-screen advert covers it; the shell
// hears each change once. A window focus change reaches the shell at once,
// an advert's at the start of the next tick, in order with the SDK's events:
// on show focus lost, then the advert's opening; on close the advert's
// closed event (and what the shell does on it), then focus gained.
//
// Coordinates handed in and out are device pixels, origin top-left.
// Main thread only.
#pragma once

#include "platform/desktop/SceneCanvas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;
typedef struct _GdkFrameClock GdkFrameClock;
typedef struct _GdkDisplay GdkDisplay;
typedef struct _GSource GSource;
typedef struct _cairo_surface cairo_surface_t;

class CDesktopDevice;
class CSimulatedScreens;
class CWebKitView;

class CDeviceWindow {
public:
    CDeviceWindow(GtkApplication* pApp, CDesktopDevice& oDevice, CSimulatedScreens& oScreens, bool bControl);
    ~CDeviceWindow();
    CDeviceWindow(const CDeviceWindow&) = delete;
    CDeviceWindow& operator=(const CDeviceWindow&) = delete;

    // Shows the window; called before the first tick, it shows it right after
    // that tick, which starts the shell (and the home page's load) first.
    void present();
    GtkWindow* gtkWindow() const { return _pWindow; }

    // --- Frame loop ----------------------------------------------------------
    void setTargetFrameRate(int iFramesPerSecond);
    int targetFrameRate() const { return _iTargetFps; }
    // Runs fn once, after iFrames more scene ticks.
    void afterFrames(int iFrames, std::function<void()> fn);
    std::int64_t ticks() const { return _iTicks; }
    // A stretch of frames whose drawing changed, between two still moments
    // (the drawing the same for STILL_TICKS_FOR_TIMER ticks): how many frames
    // the window drew during it, and the frame-clock times of the first and
    // the last of them.
    struct CMotion {
        int iFrames = 0;
        std::int64_t iFirstUs = 0, iLastUs = 0;
    };
    // The last motion that has ended (empty before one has).
    const CMotion& lastMotion() const { return _oLastMotion; }

    // --- Web view hosting (called by CWebKitView) -------------------------------
    void attachWebView(CWebKitView* pView);
    void detachWebView(CWebKitView* pView);
    // Applies the view's margins and visibility to its widget.
    void placeWebView();
    CWebKitView* webView() const { return _pWebView; }

    // --- Input, in device pixels (mouse and automation alike) -------------------
    void pointerDown(float x, float y);
    void pointerMove(float x, float y);
    void pointerUp();
    void backKey();
    // What the inspector key (Ctrl+I) does; nothing until set.
    void setInspectorOpener(std::function<void()> fnOpen) { _fnOpenInspector = std::move(fnOpen); }
    // The window gained or lost the focus (or the automation says so).
    void setFocus(bool bFocus);

    // --- Screen --------------------------------------------------------------------
    // Re-reads the device's screen (after a rotation or a new size).
    void applyScreen();
    float scale() const { return _fScale; }
    // Largest scale (at most 1) at which the longer screen side fits the
    // display's first monitor, so that both orientations fit without
    // resizing the window.
    static float scaleToFit(GdkDisplay* pDisplay, int iWidth, int iHeight);

    // Writes a PNG of the whole device screen at device resolution (scene,
    // visible web view, simulated screens), then calls fnDone. The web view is
    // the page's own fresh picture in the view's margins, or with bAsShown the
    // frame the window shows now, where it shows it.
    void screenshot(const std::string& szFile, std::function<void(bool bOk, const std::string& szError)> fnDone,
                    bool bAsShown = false);

private:
    // The scene ticks on the window's frame clock while its drawing changes
    // and on a plain timer at the same rate once it has stayed the same for
    // STILL_TICKS_FOR_TIMER ticks: every frame of the frame clock costs the
    // windowing system a round trip, drawn or not, which a page's round trip
    // and a still home page's CPU time felt. A tick that changes the drawing
    // goes back to the frame clock, in step with the display.
    static constexpr int STILL_TICKS_FOR_TIMER = 30;
    static int _onFrameClockTick(GtkWidget* pWidget, GdkFrameClock* pClock, void* pSelf);
    static int _onTimerTick(void* pSelf);
    void _tickOnFrameClock();
    void _tickOnTimer();
    void _stopTimer();
    std::int64_t _intervalUs() const;
    // Ticks the scene if a frame's interval has passed since the last tick.
    void _tickAt(std::int64_t iNowUs);
    void _tick(float fDelta);
    void _buildWidgets();
    // The scene at device pixels into pSurface (an ARGB32 image of the screen's size).
    void _drawSceneAtDeviceSize(cairo_surface_t* pSurface);
    void _updateStatus();
    void _handleKey(unsigned iKey, unsigned iModifiers, bool& bHandled);
    // Tells the shell when the app's focus changed (bPost: at the next tick).
    void _updateAppFocus(bool bPost);

    GtkApplication* _pApp;
    CDesktopDevice& _oDevice;
    CSimulatedScreens& _oScreens;
    bool _bControl;
    GtkWindow* _pWindow = nullptr;  // referenced: valid until this object goes
    bool _bWindowDestroyed = false;
    GtkWidget* _pOverlay = nullptr;
    GtkWidget* _pSceneArea = nullptr;
    GtkWidget* _pTopLayer = nullptr;
    GtkWidget* _pStatus = nullptr;
    CWebKitView* _pWebView = nullptr;
    GtkWidget* _pWebFrame = nullptr;  // the view's box on the screen (WebViewFrame.h), while there is a view
    std::array<int, 2> _aWebViewBox{0, 0};  // the web view's box as last placed, device pixels
    CSceneCanvas _oCanvas;
    CDrawList _oDrawn;                     // what the scene area shows (the last frame that changed it)
    std::optional<CDrawList> _oToPrepare;  // a drawing to ready at the next still moment
    CMotion _oMotion, _oLastMotion;
    float _fScale = 0.4f;
    int _iTargetFps = 60;
    std::int64_t _iLastTickUs = 0;
    std::int64_t _iTicks = 0;
    unsigned _iTickId = 0;          // the frame-clock tick callback, when ticking on it
    GSource* _pTimer = nullptr;     // the timer source, when ticking on it
    std::int64_t _iNextTickUs = 0;  // when the timer next ticks
    int _iStillTicks = 0;           // ticks in a row that left the drawing as it was
    bool _bPressOnScreens = false;  // the current press went to a simulated screen
    bool _bWindowFocus = true;      // the window's focus (in automation mode the focus command's)
    bool _bAppFocus = true;         // what the shell was last told
    Vec2 _vPointer{};
    std::string _szStatus;
    // present() came before the first tick; the window's frame clock has ticked.
    bool _bPresentAfterTick = false, _bFrameClockStarted = false;
    struct FrameHook {
        int iFrames;
        std::function<void()> fn;
    };
    std::vector<FrameHook> _aHooks;
    std::function<void()> _fnOpenInspector;
};
