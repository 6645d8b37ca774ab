#include "platform/desktop/DeviceWindow.h"

#include "platform/Platform.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopLog.h"
#include "platform/desktop/SceneWidget.h"
#include "platform/desktop/SimulatedScreens.h"
#include "platform/desktop/SimulatorKeys.h"
#include "platform/desktop/WebKitView.h"
#include "platform/desktop/WebViewFrame.h"
#include "platform/scene/Scene.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

CSceneCanvas::ENodes nodesFor(GskRenderer* pRenderer) {
    return pRenderer && GSK_IS_CAIRO_RENDERER(pRenderer) ? CSceneCanvas::ENodes::Cairo : CSceneCanvas::ENodes::Textures;
}

bool sameRect(const Rect& a, const Rect& b) {
    // Exact float comparison is intended: the smallest move has to cause a redraw.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// True when the two draw lists put the same pixels on the screen.
bool sameDrawing(const CDrawList& a, const CDrawList& b) {
    // Order counts as well as content, since items are compared index by index. Differing sizes
    // end it early and keep the loops below within both lists.
    if (a.aItems.size() != b.aItems.size() || a.aLabels.size() != b.aLabels.size()) return false;
    for (std::size_t i = 0; i < a.aItems.size(); ++i) {
        const CDrawItem& p = a.aItems[i];
        const CDrawItem& q = b.aItems[i];
        if (p.eKind != q.eKind) return false;
        if (p.eKind == CDrawItem::EKind::Sprite) {
            const CDrawSprite& s = p.oSprite;
            const CDrawSprite& t = q.oSprite;
            // Sprites are compared by address, not by their pixels, which keeps the check cheap
            // enough to run on each tick.
            if (s.pSprite != t.pSprite || !sameRect(s.rWorld, t.rWorld) || !(s.cTint == t.cTint) ||
                s.bDesaturated != t.bDesaturated)
                return false;
        } else {
            const CDrawText& s = p.oText;
            const CDrawText& t = q.oText;
            if (s.szText != t.szText || s.szFont != t.szFont || s.fFontSize != t.fFontSize || !(s.cColor == t.cColor) ||
                s.eAlign != t.eAlign || !sameRect(s.rWorld, t.rWorld) || s.eEffect != t.eEffect ||
                !(s.cEffectColor == t.cEffectColor))
                return false;
        }
    }
    // Labels are placed in pixels (rPixels), not in world units like the items, and so are
    // compared on their own.
    for (std::size_t i = 0; i < a.aLabels.size(); ++i) {
        const CDrawLabel& p = a.aLabels[i];
        const CDrawLabel& q = b.aLabels[i];
        if (p.szText != q.szText || !sameRect(p.rPixels, q.rPixels) || p.iFontSize != q.iFontSize ||
            !(p.cColor == q.cColor))
            return false;
    }
    return true;
}

constexpr const char* WINDOW_CSS =
    ".zuna-phone { background: #1d1d22; border-radius: 34px; padding: 30px 12px 38px 12px; }"
    ".zuna-screen { background: black; }"
    ".zuna-status { color: #9a9aa5; font-size: 11px; padding: 6px; }"
    "window.zuna-sim { background: #3a3a44; }";

}  // namespace

CDeviceWindow::CDeviceWindow(GtkApplication* pApp, CDesktopDevice& oDevice, CSimulatedScreens& oScreens, bool bControl)
    : _pApp(pApp), _oDevice(oDevice), _oScreens(oScreens), _bControl(bControl) {
    _buildWidgets();
    _oScreens.setChangedListener([this] {
        if (_pTopLayer) {
            gtk_widget_set_can_target(_pTopLayer, _oScreens.takesPointer());
            gtk_widget_queue_draw(_pTopLayer);
        }
    });
    _oScreens.setAdvertListener([this](bool) { _updateAppFocus(true); });
    _oDevice.setScreenListener([this] { applyScreen(); });
    CRenderer::setPreparer([this](CDrawList oList) { _oToPrepare = std::move(oList); });
    applyScreen();
}

CDeviceWindow::~CDeviceWindow() {
    CRenderer::setPreparer(nullptr);
    _oScreens.setChangedListener(nullptr);
    _oScreens.setAdvertListener(nullptr);
    _oDevice.setScreenListener(nullptr);
    if (!_pWindow) return;
    // The window may already be destroyed (by GTK at shutdown); the reference
    // taken at creation keeps the pointer valid to find that out.
    g_signal_handlers_disconnect_by_data(_pWindow, this);
    _stopTimer();
    if (!_bWindowDestroyed) {
        sceneWidgetSetDraw(_pSceneArea, nullptr, nullptr);
        if (_iTickId) gtk_widget_remove_tick_callback(_pSceneArea, _iTickId);
        gtk_window_destroy(_pWindow);
    }
    g_object_unref(_pWindow);
}

void CDeviceWindow::_buildWidgets() {
    GtkCssProvider* pCss = gtk_css_provider_new();
    gtk_css_provider_load_from_data(pCss, WINDOW_CSS, -1);
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(pCss),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(pCss);

    _pWindow = GTK_WINDOW(gtk_application_window_new(_pApp));
    g_object_ref(_pWindow);
    g_signal_connect(
        _pWindow, "destroy",
        G_CALLBACK((+[](GtkWidget*, gpointer pSelf) { static_cast<CDeviceWindow*>(pSelf)->_bWindowDestroyed = true; })),
        this);
    gtk_window_set_title(_pWindow, "Zuna shell simulator");
    gtk_widget_add_css_class(GTK_WIDGET(_pWindow), "zuna-sim");
    gtk_window_set_resizable(_pWindow, FALSE);

    GtkWidget* pColumn = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_halign(pColumn, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(pColumn, GTK_ALIGN_CENTER);
    gtk_widget_set_margin_start(pColumn, 16);
    gtk_widget_set_margin_end(pColumn, 16);
    gtk_widget_set_margin_top(pColumn, 16);

    GtkWidget* pPhone = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_add_css_class(pPhone, "zuna-phone");
    gtk_widget_set_halign(pPhone, GTK_ALIGN_CENTER);

    _pOverlay = gtk_overlay_new();
    gtk_widget_add_css_class(_pOverlay, "zuna-screen");
    gtk_widget_set_overflow(_pOverlay, GTK_OVERFLOW_HIDDEN);

    _pSceneArea = sceneWidgetNew();
    sceneWidgetSetDraw(
        _pSceneArea,
        [](GdkSnapshot* pSnapshot, int, int, void* pSelf) {
            auto* p = static_cast<CDeviceWindow*>(pSelf);
            // The frame's own time on the frame clock: when the display shows
            // it, which a frame that came late for its turn moves on by a whole
            // frame, rather than when the main loop got to drawing it.
            GdkFrameClock* pClock = gtk_widget_get_frame_clock(p->_pSceneArea);
            const std::int64_t iNow = pClock ? gdk_frame_clock_get_frame_time(pClock) : g_get_monotonic_time();
            if (p->_oMotion.iFrames++ == 0) p->_oMotion.iFirstUs = iNow;
            p->_oMotion.iLastUs = iNow;
            p->_oCanvas.snapshot(pSnapshot, CRenderer::lastFrame(), p->_oDevice.screenWidth(),
                                 p->_oDevice.screenHeight(), p->_fScale, gtk_widget_get_scale_factor(p->_pSceneArea),
                                 nodesFor(gtk_native_get_renderer(GTK_NATIVE(p->_pWindow))));
        },
        this);
    gtk_overlay_set_child(GTK_OVERLAY(_pOverlay), _pSceneArea);

    _pTopLayer = gtk_drawing_area_new();
    gtk_widget_set_can_target(_pTopLayer, FALSE);
    gtk_drawing_area_set_draw_func(
        GTK_DRAWING_AREA(_pTopLayer),
        [](GtkDrawingArea*, cairo_t* cr, int, int, gpointer pSelf) {
            auto* p = static_cast<CDeviceWindow*>(pSelf);
            cairo_scale(cr, p->_fScale, p->_fScale);
            p->_oScreens.draw(cr, p->_oDevice.screenWidth(), p->_oDevice.screenHeight());
        },
        this, nullptr);
    gtk_overlay_add_overlay(GTK_OVERLAY(_pOverlay), _pTopLayer);
    gtk_overlay_set_clip_overlay(GTK_OVERLAY(_pOverlay), _pTopLayer, TRUE);

    gtk_box_append(GTK_BOX(pPhone), _pOverlay);
    gtk_box_append(GTK_BOX(pColumn), pPhone);
    _pStatus = gtk_label_new("");
    gtk_widget_add_css_class(_pStatus, "zuna-status");
    gtk_box_append(GTK_BOX(pColumn), _pStatus);
    gtk_window_set_child(_pWindow, pColumn);

    // Pointer on the native drawing (where the web view does not cover it).
    GtkGesture* pDrag = gtk_gesture_drag_new();
    g_signal_connect(pDrag, "drag-begin", G_CALLBACK((+[](GtkGestureDrag*, double x, double y, gpointer pSelf) {
                         auto* p = static_cast<CDeviceWindow*>(pSelf);
                         p->pointerDown(static_cast<float>(x / p->_fScale), static_cast<float>(y / p->_fScale));
                     })),
                     this);
    g_signal_connect(
        pDrag, "drag-update", G_CALLBACK((+[](GtkGestureDrag* pGesture, double dx, double dy, gpointer pSelf) {
            auto* p = static_cast<CDeviceWindow*>(pSelf);
            double x0 = 0, y0 = 0;
            gtk_gesture_drag_get_start_point(pGesture, &x0, &y0);
            p->pointerMove(static_cast<float>((x0 + dx) / p->_fScale), static_cast<float>((y0 + dy) / p->_fScale));
        })),
        this);
    g_signal_connect(pDrag, "drag-end", G_CALLBACK((+[](GtkGestureDrag*, double, double, gpointer pSelf) {
                         static_cast<CDeviceWindow*>(pSelf)->pointerUp();
                     })),
                     this);
    gtk_widget_add_controller(_pSceneArea, GTK_EVENT_CONTROLLER(pDrag));

    GtkEventController* pMotion = gtk_event_controller_motion_new();
    g_signal_connect(pMotion, "motion", G_CALLBACK((+[](GtkEventControllerMotion*, double x, double y, gpointer pSelf) {
                         auto* p = static_cast<CDeviceWindow*>(pSelf);
                         if (!CInput::pointerIsDown())
                             p->pointerMove(static_cast<float>(x / p->_fScale), static_cast<float>(y / p->_fScale));
                     })),
                     this);
    gtk_widget_add_controller(_pSceneArea, pMotion);

    // Pointer on the simulated screens (only while one takes it).
    GtkGesture* pClick = gtk_gesture_click_new();
    g_signal_connect(pClick, "pressed", G_CALLBACK((+[](GtkGestureClick*, int, double x, double y, gpointer pSelf) {
                         auto* p = static_cast<CDeviceWindow*>(pSelf);
                         p->pointerDown(static_cast<float>(x / p->_fScale), static_cast<float>(y / p->_fScale));
                     })),
                     this);
    g_signal_connect(pClick, "released", G_CALLBACK((+[](GtkGestureClick*, int, double x, double y, gpointer pSelf) {
                         auto* p = static_cast<CDeviceWindow*>(pSelf);
                         p->pointerMove(static_cast<float>(x / p->_fScale), static_cast<float>(y / p->_fScale));
                         p->pointerUp();
                     })),
                     this);
    gtk_widget_add_controller(_pTopLayer, GTK_EVENT_CONTROLLER(pClick));

    // Simulator keys, seen before the web view gets them.
    GtkEventController* pKeys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(pKeys, GTK_PHASE_CAPTURE);
    g_signal_connect(pKeys, "key-pressed",
                     G_CALLBACK((+[](GtkEventControllerKey*, guint iKey, guint, GdkModifierType eMods, gpointer pSelf) {
                         bool bHandled = false;
                         static_cast<CDeviceWindow*>(pSelf)->_handleKey(iKey, eMods, bHandled);
                         return static_cast<gboolean>(bHandled);
                     })),
                     this);
    gtk_widget_add_controller(GTK_WIDGET(_pWindow), pKeys);

    g_signal_connect(_pWindow, "notify::is-active", G_CALLBACK((+[](GObject* pObject, GParamSpec*, gpointer pSelf) {
                         auto* p = static_cast<CDeviceWindow*>(pSelf);
                         if (p->_bControl) return;  // only the automation's focus command counts there
                         p->setFocus(gtk_window_is_active(GTK_WINDOW(pObject)));
                     })),
                     this);

    // The first tick needs no frame clock: it runs as soon as the loop does.
    _tickOnTimer();
}

void CDeviceWindow::present() {
    // The first tick starts the shell's objects and with them the home page's
    // load; showing the window (which realizes it) waits until that is out.
    if (_iTicks == 0) {
        _bPresentAfterTick = true;
        return;
    }
    gtk_window_present(_pWindow);
}

void CDeviceWindow::_handleKey(unsigned iKey, unsigned iModifiers, bool& bHandled) {
    bHandled = true;
    switch (simulatorKeyOf(iKey, iModifiers)) {
        case ESimulatorKey::Back:
            backKey();
            break;
        case ESimulatorKey::ToggleNetwork:
            _oDevice.setNetworkReachable(!_oDevice.isNetworkReachable());
            break;
        case ESimulatorKey::RotateCounterClockwise:
            _oDevice.rotate(false);
            break;
        case ESimulatorKey::RotateClockwise:
            _oDevice.rotate(true);
            break;
        case ESimulatorKey::SwapOrientation: {
            bool bLandscape = _oDevice.orientation() == 3 || _oDevice.orientation() == 4;
            _oDevice.requestOrientation(bLandscape ? 1 : 3);
            break;
        }
        case ESimulatorKey::Inspector:
            if (_fnOpenInspector) _fnOpenInspector();
            break;
        case ESimulatorKey::None:
            bHandled = false;
            break;
    }
    if (bHandled) _updateStatus();
}

// --- Frame loop ---------------------------------------------------------------------

void CDeviceWindow::setTargetFrameRate(int iFramesPerSecond) {
    if (iFramesPerSecond <= 0) {
        CDebug::log("simulator: ignored a frame rate of " + std::to_string(iFramesPerSecond));
        return;
    }
    // The rate is a divisor in the interval calculations, so it must stay above zero. Higher
    // requests are cut to 240.
    _iTargetFps = std::min(iFramesPerSecond, 240);
    // The frame clock needs no restart, because _tickAt() reads the rate on each call; the timer's
    // next wake-up was planned with the old one.
    if (_pTimer) _tickOnTimer();  // at the new rate
}

void CDeviceWindow::_tickOnFrameClock() {
    // One source of ticks at a time: the timer stops before the callback is added, and
    // _tickOnTimer() does the reverse.
    _stopTimer();
    _iTickId = gtk_widget_add_tick_callback(
        _pSceneArea, reinterpret_cast<GtkTickCallback>(&CDeviceWindow::_onFrameClockTick), this, nullptr);
}

void CDeviceWindow::_tickOnTimer() {
    if (_iTickId) gtk_widget_remove_tick_callback(_pSceneArea, _iTickId);
    _iTickId = 0;
    _stopTimer();
    // A source woken at a time to the microsecond (a GLib timeout counts
    // whole milliseconds: 17 ms would tick 59 times a second), at the
    // priority of the frame clock's own frames, so that page messages and
    // input keep the same turn against the ticks as on the frame clock.
    static GSourceFuncs s_oAtReadyTime = {nullptr, nullptr, [](GSource*, GSourceFunc fn, gpointer p) { return fn(p); },
                                          nullptr, nullptr, nullptr};
    _pTimer = g_source_new(&s_oAtReadyTime, sizeof(GSource));
    g_source_set_name(_pTimer, "scene ticks");
    g_source_set_priority(_pTimer, GDK_PRIORITY_REDRAW);
    g_source_set_callback(_pTimer, &CDeviceWindow::_onTimerTick, this, nullptr);
    _iNextTickUs =
        _iLastTickUs == 0 ? g_get_monotonic_time() : std::max(_iLastTickUs, g_get_monotonic_time()) + _intervalUs();
    g_source_set_ready_time(_pTimer, _iNextTickUs);
    g_source_attach(_pTimer, nullptr);
}

void CDeviceWindow::_stopTimer() {
    if (!_pTimer) return;
    // Destroying takes the source off the main loop; the unref gives back the reference from
    // g_source_new. This also works from inside the timer's own callback, since GLib holds a
    // reference while it runs.
    g_source_destroy(_pTimer);
    g_source_unref(_pTimer);
    _pTimer = nullptr;
}

// Whole microseconds, rounded down: 60 a second gives 16666.
std::int64_t CDeviceWindow::_intervalUs() const { return 1000000 / _iTargetFps; }

int CDeviceWindow::_onFrameClockTick(GtkWidget*, GdkFrameClock* pClock, void* pSelf) {
    auto* p = static_cast<CDeviceWindow*>(pSelf);
    if (!std::exchange(p->_bFrameClockStarted, true)) {
        // Start-up is measured to this line (bench/bench_webview.cpp): the
        // window's first frame. It goes out now, with the lines before it,
        // not when the log next writes its held lines (after this frame).
        CDebug::log("simulator: first frame");
        if (auto* pLog = dynamic_cast<CDesktopLog*>(CPlatform::logger())) pLog->flush();
    }
    p->_tickAt(gdk_frame_clock_get_frame_time(pClock));
    if (p->_bWindowDestroyed || p->_iStillTicks < STILL_TICKS_FOR_TIMER) return G_SOURCE_CONTINUE;
    // Removing the callback from inside it is what returning REMOVE does.
    p->_iTickId = 0;
    p->_tickOnTimer();
    return G_SOURCE_REMOVE;
}

int CDeviceWindow::_onTimerTick(void* pSelf) {
    auto* p = static_cast<CDeviceWindow*>(pSelf);
    // Tested before the tick, because the tick redraws and relabels widgets that go away with the
    // window.
    if (p->_bWindowDestroyed) {
        p->_stopTimer();
        return G_SOURCE_REMOVE;
    }
    const std::int64_t iNow = g_get_monotonic_time();
    p->_tickAt(iNow);
    // Zero means this tick queued a new drawing: something moves again, so the ticks go back in
    // step with the display. The switch stops this timer, and REMOVE agrees with that.
    if (p->_iStillTicks == 0) {
        p->_tickOnFrameClock();
        return G_SOURCE_REMOVE;
    }
    // On schedule, or from now when the loop fell a whole frame behind.
    p->_iNextTickUs += p->_intervalUs();
    // Counting from the planned time keeps small delays from adding up: at 60 a second a tick
    // planned for 100000 that runs at 100400 is followed by one at 116666, not 117066.
    if (p->_iNextTickUs <= iNow) p->_iNextTickUs = iNow + p->_intervalUs();
    g_source_set_ready_time(p->_pTimer, p->_iNextTickUs);
    return G_SOURCE_CONTINUE;
}

void CDeviceWindow::_tickAt(std::int64_t iNow) {
    double fInterval = 1e6 / _iTargetFps;
    // Zero means no tick has happened yet, so there is no elapsed time to measure; the first tick
    // gets one nominal frame, 1/60 s at a rate of 60.
    if (_iLastTickUs == 0) {
        _iLastTickUs = iNow;
        _tick(static_cast<float>(1.0 / _iTargetFps));
        return;
    }
    std::int64_t iElapsed = iNow - _iLastTickUs;
    // A clock faster than the shell's rate skips frames; a little slack
    // keeps 60 on a 60 Hz clock whose frames jitter.
    if (static_cast<double>(iElapsed) < fInterval * 0.8) return;
    _iLastTickUs = iNow;
    // Long stalls (window hidden, debugger) do not jump the scene ahead.
    float fDelta = std::min(static_cast<float>(iElapsed / 1e6), 0.25f);
    _tick(fDelta);
}

void CDeviceWindow::_tick(float fDelta) {
    CScene::tick(fDelta);
    if (++_iTicks == 1 && std::exchange(_bPresentAfterTick, false)) gtk_window_present(_pWindow);
    // Rasterising the scene takes most of a frame at phone resolutions: only
    // a frame that draws something else is drawn again.
    const CDrawList& oFrame = CRenderer::lastFrame();
    if (!sameDrawing(oFrame, _oDrawn)) {
        _oDrawn = oFrame;
        gtk_widget_queue_draw(_pSceneArea);
        _iStillTicks = 0;
    } else if (++_iStillTicks == STILL_TICKS_FOR_TIMER) {
        _oCanvas.releaseUnusedCopies();  // nothing moves: a copy let go of delays no frame
        if (_oMotion.iFrames > 0) {
            _oLastMotion = _oMotion;
            _oMotion = {};
        }
    }
    // A drawing to come is readied while nothing moves, at the window's scale.
    if (_iStillTicks >= STILL_TICKS_FOR_TIMER && _oToPrepare) {
        _oCanvas.prepare(*_oToPrepare, _oDevice.screenWidth(), _oDevice.screenHeight(), _fScale,
                         gtk_widget_get_scale_factor(_pSceneArea),
                         nodesFor(gtk_native_get_renderer(GTK_NATIVE(_pWindow))));
        _oToPrepare.reset();
    }
    _updateStatus();
    // Hooks may add hooks: run the due ones from a copy.
    std::vector<std::function<void()>> aDue;
    for (auto it = _aHooks.begin(); it != _aHooks.end();) {
        if (--it->iFrames <= 0) {
            aDue.push_back(std::move(it->fn));
            it = _aHooks.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : aDue) fn();
}

void CDeviceWindow::afterFrames(int iFrames, std::function<void()> fn) {
    // Zero or a negative count means the next tick, not an immediate call.
    _aHooks.push_back({std::max(1, iFrames), std::move(fn)});
}

void CDeviceWindow::_updateStatus() {
    if (!_pStatus) return;
    std::string sz = std::to_string(_oDevice.screenWidth()) + "\u00d7" + std::to_string(_oDevice.screenHeight()) +
                     " \u00b7 " + std::to_string(static_cast<int>(_oDevice.dpi())) + " dpi \u00b7 " +
                     _oDevice.orientationName() + " \u00b7 network " + (_oDevice.isNetworkReachable() ? "on" : "off");
    // This runs on each tick; setting the label only when its text differs spares GTK a new
    // layout.
    if (sz == _szStatus) return;
    _szStatus = sz;
    gtk_label_set_text(GTK_LABEL(_pStatus), sz.c_str());
}

// --- Web view -------------------------------------------------------------------------

void CDeviceWindow::attachWebView(CWebKitView* pView) {
    if (!pView || !pView->widget()) return;
    if (_pWebView && _pWebView != pView) {
        CDebug::log("simulator: a second web view was created; it replaces the first on screen");
        detachWebView(_pWebView);
    }
    _pWebView = pView;
    GtkWidget* pWidget = pView->widget();
    _pWebFrame = webViewFrameNew(pWidget);
    gtk_widget_set_halign(_pWebFrame, GTK_ALIGN_FILL);
    gtk_widget_set_valign(_pWebFrame, GTK_ALIGN_FILL);
    // Between the native drawing and the simulated screens.
    gtk_overlay_add_overlay(GTK_OVERLAY(_pOverlay), _pWebFrame);
    gtk_widget_insert_before(_pWebFrame, _pOverlay, _pTopLayer);
    gtk_overlay_set_clip_overlay(GTK_OVERLAY(_pOverlay), _pWebFrame, TRUE);
    applyScreen();
}

void CDeviceWindow::detachWebView(CWebKitView* pView) {
    if (!pView || pView != _pWebView) return;
    // The frame goes with the overlay's hold on it and lets go of the view,
    // which its owner still holds. A window destroyed first (at shutdown)
    // took the frame with it, and the view has no parent left.
    if (GtkWidget* pWidget = pView->widget(); pWidget && _pWebFrame && gtk_widget_get_parent(pWidget) == _pWebFrame)
        gtk_overlay_remove_overlay(GTK_OVERLAY(_pOverlay), _pWebFrame);
    _pWebFrame = nullptr;
    _pWebView = nullptr;
}

void CDeviceWindow::placeWebView() {
    if (!_pWebView || !_pWebView->widget()) return;
    GtkWidget* pWidget = _pWebView->widget();
    int iW = _oDevice.screenWidth(), iH = _oDevice.screenHeight();
    const auto& a = _pWebView->margins();
    int iLeft = std::clamp(a[0], 0, iW), iTop = std::clamp(a[1], 0, iH);
    int iRight = std::clamp(a[2], 0, iW - iLeft), iBottom = std::clamp(a[3], 0, iH - iTop);
    auto px = [this](int i) { return static_cast<int>(std::lround(i * _fScale)); };
    gtk_widget_set_margin_start(pWidget, px(iLeft));
    gtk_widget_set_margin_top(pWidget, px(iTop));
    gtk_widget_set_margin_end(pWidget, px(iRight));
    gtk_widget_set_margin_bottom(pWidget, px(iBottom));
    // A box of a new size (a turn of the screen) holds the picture until the
    // page has drawn at that size; the first placement needs no hold.
    const std::array<int, 2> aBox{iW - iLeft - iRight, iH - iTop - iBottom};
    if (aBox != _aWebViewBox) {
        if (_aWebViewBox[0] > 0) _pWebView->holdUntilResized();
        _aWebViewBox = aBox;
    }
    // Hidden by its frame, still drawn unseen: an unmapped or undrawn view
    // would pause the page's animation frames, and the page must keep
    // running while hidden.
    bool bShown = _pWebView->visible() && !_pWebView->held();
    webViewFrameSetShown(_pWebFrame, bShown);
    gtk_widget_set_can_target(pWidget, bShown);
    gtk_widget_set_can_focus(pWidget, bShown);
}

// --- Input ------------------------------------------------------------------------------

void CDeviceWindow::pointerDown(float x, float y) {
    _vPointer = {x, y};
    // Who gets the press is decided here and kept until the release, even if a simulated screen
    // opens or closes in between. A press thus ends where it began.
    _bPressOnScreens = _oScreens.takesPointer();
    if (_bPressOnScreens) {
        _oScreens.pointerDown(x, y, _oDevice.screenWidth(), _oDevice.screenHeight());
        return;
    }
    CInput::injectPointerDown(x, y);
}

void CDeviceWindow::pointerMove(float x, float y) {
    // Recorded in both cases, because the release on a simulated screen uses this position.
    _vPointer = {x, y};
    // The scene did not get this press, so it must not see its moves.
    if (_bPressOnScreens) return;
    CInput::injectPointerMove(x, y);
}

void CDeviceWindow::pointerUp() {
    if (_bPressOnScreens) {
        _bPressOnScreens = false;
        // Goes to the simulated screens even if they no longer take the pointer, since they
        // received the press.
        _oScreens.pointerUp(_vPointer.x, _vPointer.y, _oDevice.screenWidth(), _oDevice.screenHeight());
        return;
    }
    CInput::injectPointerUp();
}

void CDeviceWindow::backKey() { CInput::injectBackKey(); }

void CDeviceWindow::setFocus(bool bFocus) {
    _bWindowFocus = bFocus;
    _updateAppFocus(false);
}

void CDeviceWindow::_updateAppFocus(bool bPost) {
    const bool bCovered = _oScreens.advertCovers();
    const bool bFocus = _bWindowFocus && !bCovered;
    if (bFocus == _bAppFocus) return;
    _bAppFocus = bFocus;
    // Nothing of the window is needed when it arrives: it may be gone by then.
    auto fnTell = [bFocus, bCovered] {
        CDebug::log(std::string("simulator: focus ") + (bFocus ? "gained" : "lost") +
                    (bCovered ? " (a full-screen advert covers the app)" : ""));
        CScene::notifyFocus(bFocus);
    };
    if (bPost)
        CMainThread::post(std::move(fnTell));
    else
        fnTell();
}

// --- Screen -----------------------------------------------------------------------------

float CDeviceWindow::scaleToFit(GdkDisplay* pDisplay, int iWidth, int iHeight) {
    int iAvailW = 1280, iAvailH = 1024;
    GListModel* pMonitors = pDisplay ? gdk_display_get_monitors(pDisplay) : nullptr;
    if (pMonitors && g_list_model_get_n_items(pMonitors) > 0) {
        auto* pMonitor = GDK_MONITOR(g_list_model_get_item(pMonitors, 0));
        GdkRectangle oGeometry{};
        gdk_monitor_get_geometry(pMonitor, &oGeometry);
        g_object_unref(pMonitor);
        if (oGeometry.width > 0 && oGeometry.height > 0) {
            iAvailW = oGeometry.width;
            iAvailH = oGeometry.height;
        }
    }
    float fLong = static_cast<float>(std::max(iWidth, iHeight));
    float fRoom = static_cast<float>(std::min(iAvailW - 60, iAvailH - 150));
    return std::clamp(fRoom / fLong, 0.1f, 1.0f);
}

void CDeviceWindow::applyScreen() {
    int iW = _oDevice.screenWidth(), iH = _oDevice.screenHeight();
    CCamera::setScreenSize(iW, iH);
    _fScale = scaleToFit(gtk_widget_get_display(GTK_WIDGET(_pWindow)), iW, iH);
    int iWidgetW = static_cast<int>(std::lround(iW * _fScale));
    int iWidgetH = static_cast<int>(std::lround(iH * _fScale));
    gtk_widget_set_size_request(_pOverlay, iWidgetW, iWidgetH);
    gtk_widget_set_size_request(_pSceneArea, iWidgetW, iWidgetH);
    if (_pWebView) {
        // CSS pixels follow the density: a 480 dpi phone shows 1080 pixels as 360.
        // The scale of the widget as sized (whole pixels), so that the page
        // gets exactly that many CSS pixels.
        float fDensity = _oDevice.dpi() > 0 ? _oDevice.dpi() / 160.0f : 1.0f;
        _pWebView->setZoom(static_cast<double>(iWidgetW) / iW * fDensity);
        placeWebView();
    }
    // Let the window shrink back after a turn.
    gtk_window_set_default_size(_pWindow, -1, -1);
    gtk_widget_queue_resize(GTK_WIDGET(_pWindow));
    gtk_widget_queue_draw(_pSceneArea);
    gtk_widget_queue_draw(_pTopLayer);
    _updateStatus();
}

// --- Screenshot -------------------------------------------------------------------------

void CDeviceWindow::screenshot(const std::string& szFile, std::function<void(bool, const std::string&)> fnDone,
                               bool bAsShown) {
    int iW = _oDevice.screenWidth(), iH = _oDevice.screenHeight();
    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iW, iH);
    cairo_t* cr = cairo_create(pSurface);
    _drawSceneAtDeviceSize(pSurface);

    // The box the page's picture goes in, device pixels: x, y, width, height.
    std::array<double, 4> aBox{0, 0, 0, 0};
    GtkWidget* pWidget = _pWebView ? _pWebView->widget() : nullptr;
    bool bWeb = pWidget && _pWebView->visible();
    if (bWeb && bAsShown) {
        graphene_rect_t oBounds;
        bWeb = !_pWebView->held() && gtk_widget_compute_bounds(pWidget, _pOverlay, &oBounds);
        if (bWeb)
            aBox = {oBounds.origin.x / _fScale, oBounds.origin.y / _fScale, oBounds.size.width / _fScale,
                    oBounds.size.height / _fScale};
    } else if (bWeb) {
        const auto& a = _pWebView->margins();
        aBox = {static_cast<double>(a[0]), static_cast<double>(a[1]),
                static_cast<double>(std::max(0, iW - a[0] - a[2])), static_cast<double>(std::max(0, iH - a[1] - a[3]))};
    }

    auto fnFinish = [this, pSurface, cr, iW, iH, aBox, szFile, fnDone](GdkTexture* pTexture) {
        if (pTexture) {
            int iTw = gdk_texture_get_width(pTexture), iTh = gdk_texture_get_height(pTexture);
            cairo_surface_t* pPage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iTw, iTh);
            cairo_surface_flush(pPage);
            gdk_texture_download(pTexture, cairo_image_surface_get_data(pPage),
                                 static_cast<gsize>(cairo_image_surface_get_stride(pPage)));
            cairo_surface_mark_dirty(pPage);
            const double fBoxW = aBox[2], fBoxH = aBox[3];
            if (iTw > 0 && iTh > 0 && fBoxW > 0 && fBoxH > 0) {
                cairo_save(cr);
                cairo_translate(cr, aBox[0], aBox[1]);
                cairo_scale(cr, fBoxW / iTw, fBoxH / iTh);
                cairo_set_source_surface(cr, pPage, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_paint(cr);
                cairo_restore(cr);
            }
            cairo_surface_destroy(pPage);
            g_object_unref(pTexture);
        }
        _oScreens.draw(cr, iW, iH);
        cairo_destroy(cr);
        cairo_status_t eStatus = cairo_surface_write_to_png(pSurface, szFile.c_str());
        cairo_surface_destroy(pSurface);
        if (eStatus != CAIRO_STATUS_SUCCESS)
            fnDone(false, std::string("cannot write ") + szFile + ": " + cairo_status_to_string(eStatus));
        else
            fnDone(true, {});
    };
    if (!bWeb)
        fnFinish(nullptr);
    else if (bAsShown)
        fnFinish(_pWebView->shownFrame());
    else
        _pWebView->snapshot(fnFinish);
}

void CDeviceWindow::_drawSceneAtDeviceSize(cairo_surface_t* pSurface) {
    const int iW = cairo_image_surface_get_width(pSurface), iH = cairo_image_surface_get_height(pSurface);
    // The window's own renderer draws the picture, as it draws the window;
    // before the window has one, a cairo renderer of the picture's own.
    GskRenderer* pRenderer = gtk_native_get_renderer(GTK_NATIVE(_pWindow));
    GskRenderer* pOwn = nullptr;
    if (!pRenderer) {
        pOwn = gsk_cairo_renderer_new();
        if (!gsk_renderer_realize(pOwn, nullptr, nullptr)) {
            g_object_unref(pOwn);
            pOwn = nullptr;
        }
        pRenderer = pOwn;
    }
    GskRenderNode* pNode = _oCanvas.node(CRenderer::lastFrame(), iW, iH, nodesFor(pRenderer));
    if (pRenderer && pNode) {
        graphene_rect_t oViewport;
        graphene_rect_init(&oViewport, 0, 0, static_cast<float>(iW), static_cast<float>(iH));
        GdkTexture* pTexture = gsk_renderer_render_texture(pRenderer, pNode, &oViewport);
        cairo_surface_flush(pSurface);
        gdk_texture_download(pTexture, cairo_image_surface_get_data(pSurface),
                             static_cast<gsize>(cairo_image_surface_get_stride(pSurface)));
        cairo_surface_mark_dirty(pSurface);
        g_object_unref(pTexture);
    }
    if (pOwn) {
        gsk_renderer_unrealize(pOwn);
        g_object_unref(pOwn);
    }
    if (pNode) gsk_render_node_unref(pNode);
}
