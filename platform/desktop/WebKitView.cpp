#include "platform/desktop/WebKitView.h"

#include "platform/desktop/DeviceWindow.h"
#include "platform/desktop/LeakCheck.h"
#include "platform/desktop/PageConsole.h"
#include "platform/desktop/TimedWait.h"
#include "platform/json/Json.h"
#include "platform/scene/Scene.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

constexpr const char* MESSAGE_HANDLER = "zunaShell";
constexpr const char* SHELL_WORLD = "zuna-shell";
constexpr const char* RELAY_EVENT = "zuna-shell-post";
// The simulator's own scripts in the page (out of the page's reach, and apart
// from the world of the message handler).
constexpr const char* SIMULATOR_WORLD = "zuna-simulator";

// A JavaScript string literal of sz (JSON string rules, also safe inside a script).
std::string jsString(const std::string& sz) {
    std::string szQuoted = jsonQuoted(sz);
    // "<" never stands in an escape, so "</script>" cannot end an inline script.
    for (std::size_t i = szQuoted.find('<'); i != std::string::npos; i = szQuoted.find('<', i + 6))
        szQuoted.replace(i, 1, "\\u003c");
    return szQuoted;
}

// State handed to an engine call that answers later: the view may be gone by then.
struct CallState {
    std::weak_ptr<bool> pAlive;
    std::function<void(bool, const std::string&)> fnDone;
};

// How long a picture of the page waits for the engine before it takes the frame shown.
constexpr unsigned SNAPSHOT_WAIT_MS = 5000;

// Whether the engine can draw on a GPU: a DRM render node is there and GL is
// not forced onto the software renderer.
bool hasGpu() {
    if (const char* szSoftware = std::getenv("LIBGL_ALWAYS_SOFTWARE"); szSoftware && *szSoftware && *szSoftware != '0')
        return false;
    std::error_code oError;
    for (const auto& oEntry : std::filesystem::directory_iterator("/dev/dri", oError))
        if (oEntry.path().filename().string().starts_with("renderD")) return true;
    return false;
}

}  // namespace

CWebKitView::CWebKitView(CDeviceWindow& oWindow, const std::string& szHomePage, const std::string& szDataDir)
    : _oWindow(oWindow), _szHomePage(szHomePage), _oHome(CUrlOrigin::of(szHomePage)), _szDataDir(szDataDir) {
    if (!_oHome) {
        CDebug::log("webview: the home page " + szHomePage + " has no origin; no page can reach the shell");
        return;
    }
    _szGuardHead = "if (location.origin === " + jsString(_oHome->text()) + ") {\n";
}

CWebKitView::~CWebKitView() {
    *_pAlive = false;
    if (_iPump) g_source_remove(_iPump);
    if (_pMessageContext) g_object_unref(_pMessageContext);
    if (_pCancel) {
        g_cancellable_cancel(_pCancel);
        g_object_unref(_pCancel);
    }
    if (_pDrawn) {
        g_signal_handlers_disconnect_by_data(_pDrawn, this);
        g_object_unref(_pDrawn);  // it lets go of the view, which must still be there
    }
    if (_pView) {
        // Disconnect first so that no handler runs on a half-destroyed view.
        g_signal_handlers_disconnect_by_data(_pView, this);
        if (_pContent) g_signal_handlers_disconnect_by_data(_pContent, this);
        _oWindow.detachWebView(this);
        g_object_unref(_pView);
    }
    if (_pContent) g_object_unref(_pContent);
    if (_pSession) g_object_unref(_pSession);
}

void CWebKitView::init(TextCallback fnMessage, TextCallback fnError, TextCallback fnLoaded,
                       TextCallback fnProcessGone) {
    if (_pView) {
        CDebug::log("webview: init called twice; keeping the first view");
        return;
    }
    _fnMessage = std::move(fnMessage);
    _fnError = std::move(fnError);
    _fnLoaded = std::move(fnLoaded);
    _fnProcessGone = std::move(fnProcessGone);
    _pCancel = g_cancellable_new();

    _pContent = webkit_user_content_manager_new();
    g_signal_connect(_pContent, (std::string("script-message-received::") + MESSAGE_HANDLER).c_str(),
                     G_CALLBACK(&CWebKitView::_onScriptMessage), this);
    if (!webkit_user_content_manager_register_script_message_handler(_pContent, MESSAGE_HANDLER, SHELL_WORLD))
        CDebug::log("webview: cannot register the page message handler");

    if (_oHome) {
        std::string szOrigin = jsString(_oHome->text());
        // The page's world: the posting function, for the home origin's top frame only.
        std::string szPageScript =
            "(function(){\n"
            "  if (window.top !== window || location.origin !== " +
            szOrigin +
            ") return;\n"
            "  var doc = document, fire = EventTarget.prototype.dispatchEvent, Ev = CustomEvent;\n"
            "  window.ZunaShell = { postMessage: function (text) {\n"
            "    fire.call(doc, new Ev(" +
            jsString(RELAY_EVENT) +
            ", { detail: String(text) }));\n"
            "  } };\n"
            "})();";
        // The shell's isolated world: the only place that sees the native handler.
        // A text crosses to this process as UTF-8, which has no form for a lone
        // surrogate (a text cut inside an emoji): made well formed first, each
        // becomes U+FFFD instead of ending the text there. This world's String
        // is its own, out of the page's reach.
        std::string szRelayScript =
            "(function(){\n"
            "  if (window.top !== window || location.origin !== " +
            szOrigin +
            ") return;\n"
            "  var handler = window.webkit.messageHandlers." +
            std::string(MESSAGE_HANDLER) +
            ";\n"
            "  document.addEventListener(" +
            jsString(RELAY_EVENT) +
            ", function (e) {\n"
            "    if (typeof e.detail === 'string') handler.postMessage(e.detail.toWellFormed());\n"
            "  }, true);\n"
            "})();";
        // Allow lists match scheme and host (not the port); the scripts check the full origin.
        std::string szHostPattern =
            _oHome->szHost.find(':') != std::string::npos ? "[" + _oHome->szHost + "]" : _oHome->szHost;
        std::string szPattern = _oHome->szScheme + "://" + szHostPattern + "/*";
        const char* aAllow[] = {szPattern.c_str(), nullptr};
        WebKitUserScript* pPage = webkit_user_script_new(szPageScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, aAllow, nullptr);
        WebKitUserScript* pRelay =
            webkit_user_script_new_for_world(szRelayScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, SHELL_WORLD, aAllow, nullptr);
        webkit_user_content_manager_add_script(_pContent, pRelay);
        webkit_user_content_manager_add_script(_pContent, pPage);
        webkit_user_script_unref(pRelay);
        webkit_user_script_unref(pPage);
    }

    std::string szWebData = _szDataDir + "/web";
    std::string szWebCache = _szDataDir + "/web-cache";
    _pSession = webkit_network_session_new(szWebData.c_str(), szWebCache.c_str());
    _applyNetwork();

    CPageConsole::install();
    {
        CEngineAllocations oUnchecked;
        _pView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", _pContent,
                                              "network-session", _pSession, nullptr));
    }
    g_object_ref_sink(_pView);
    WebKitSettings* pSettings = webkit_web_view_get_settings(_pView);
    webkit_settings_set_enable_javascript(pSettings, TRUE);
    // Page console lines would mix with the automation replies on stdout.
    webkit_settings_set_enable_write_console_messages_to_stdout(pSettings, FALSE);
    webkit_settings_set_enable_developer_extras(pSettings, TRUE);
    webkit_settings_set_media_playback_requires_user_gesture(pSettings, FALSE);
    // Without a GPU the engine's GL is Mesa's software renderer, in which the
    // page's process can crash while a canvas game starts: pages are then
    // drawn without hardware acceleration, unless asked for.
    if (_eAcceleration == EAcceleration::Off) {
        webkit_settings_set_hardware_acceleration_policy(pSettings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        CDebug::log("webview: pages are drawn without hardware acceleration (--acceleration off)");
    } else if (_eAcceleration == EAcceleration::On) {
        webkit_settings_set_hardware_acceleration_policy(pSettings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
        CDebug::log("webview: pages are drawn with hardware acceleration (--acceleration on)");
    } else if (!hasGpu()) {
        webkit_settings_set_hardware_acceleration_policy(pSettings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        CDebug::log(
            "webview: no GPU (no render node in /dev/dri, or software GL asked for): pages are drawn without "
            "hardware acceleration");
    }
    GdkRGBA oWhite{1, 1, 1, 1};
    webkit_web_view_set_background_color(_pView, &oWhite);

    g_signal_connect(_pView, "load-changed", G_CALLBACK(&CWebKitView::_onLoadChanged), this);
    g_signal_connect(_pView, "load-failed", G_CALLBACK(&CWebKitView::_onLoadFailed), this);
    g_signal_connect(_pView, "script-dialog", G_CALLBACK(&CWebKitView::_onScriptDialog), this);
    // The page's console, from the web process extension: apart from the page channel.
    g_signal_connect(_pView, "user-message-received",
                     G_CALLBACK((+[](WebKitWebView*, WebKitUserMessage* pMessage, gpointer) -> gboolean {
                         return CPageConsole::onUserMessage(pMessage);
                     })),
                     this);
    g_signal_connect(_pView, "web-process-terminated", G_CALLBACK(&CWebKitView::_onProcessTerminated), this);
    _pDrawn = gtk_widget_paintable_new(GTK_WIDGET(_pView));
    g_signal_connect(_pDrawn, "invalidate-contents", G_CALLBACK((+[](GdkPaintable*, gpointer pSelf) {
                         auto* p = static_cast<CWebKitView*>(pSelf);
                         // A turn's hold keeps the view off the screen: those frames are not seen.
                         if (p->_bVisible && !p->_bHeld && p->_iShownFrameUs == 0)
                             p->_iShownFrameUs = g_get_monotonic_time();
                     })),
                     this);
    _oWindow.attachWebView(this);
}

GtkWidget* CWebKitView::widget() const { return _pView ? GTK_WIDGET(_pView) : nullptr; }

void CWebKitView::setMargins(int iLeft, int iTop, int iRight, int iBottom) {
    _aMargins = {iLeft, iTop, iRight, iBottom};
    if (_pView) _oWindow.placeWebView();
}

void CWebKitView::setVisibility(bool bVisible) {
    if (bVisible && !_bVisible) _iShownFrameUs = 0;
    _bVisible = bVisible;
    if (_pView) _oWindow.placeWebView();
}

void CWebKitView::loadURL(const std::string& szURL) {
    if (!_pView) {
        CDebug::log("webview: loadURL before init; dropped " + szURL);
        return;
    }
    webkit_web_view_load_uri(_pView, szURL.c_str());
}

std::string CWebKitView::currentURL() const {
    const char* sz = _pView ? webkit_web_view_get_uri(_pView) : nullptr;
    return sz ? sz : "";
}

bool CWebKitView::_committedIsHome() const { return _oHome && _oCommitted && *_oCommitted == *_oHome; }

void CWebKitView::_deliver(std::function<void()> fn, EDelivery eDelivery) {
    std::weak_ptr<bool> pAlive = _pAlive;
    auto fnIfAlive = [pAlive, fn = std::move(fn)] {
        auto p = pAlive.lock();
        if (p && *p) fn();
    };
    // A page message arrives on the main loop: with nothing queued ahead it
    // runs right here, and a page waiting on an answer gets it one loop
    // iteration sooner. This view may be gone once it has run.
    if (eDelivery == EDelivery::AtOnceIfFree) {
        if (CMainThread::runOrPost(std::move(fnIfAlive))) return;
    } else {
        CMainThread::post(std::move(fnIfAlive));
    }
    // Queued: the queue also runs once as soon as the main loop is free, at
    // the priority of the engine's own events (an idle source would starve
    // while the window repaints without a pause). At most
    // CMainThread::MAX_CALLS_PER_TICK calls run there; the rest of a flood
    // waits for the frame ticks, which keep their turn.
    if (!_iPump) _iPump = g_idle_add_full(G_PRIORITY_DEFAULT, &CWebKitView::_onPump, this, nullptr);
}

int CWebKitView::_onPump(void* pSelf) {
    auto* p = static_cast<CWebKitView*>(pSelf);
    p->_iPump = 0;
    CMainThread::runPending();
    return G_SOURCE_REMOVE;
}

void CWebKitView::evaluateJS(const std::string& szScript) {
    if (!_pView) {
        CDebug::log("webview: page call before init dropped");
        return;
    }
    if (!_oCommitted) {
        CDebug::log("webview: page call not delivered: no page is there");
        return;
    }
    if (!_committedIsHome()) {
        CDebug::log("webview: page call dropped: the page at " + _oCommitted->text() + " is not of the home origin");
        return;
    }
    _oCalls.add(szScript);
    if (_fnProtocol) _fnProtocol(EProtocolDirection::ShellToPage, szScript);
    // The guard closes the gap between a navigation that the engine has
    // committed and the notice of it reaching this side. The call's own value
    // (a promise of an async function, a DOM node) cannot cross to this side
    // and nothing wants it: the script ends on undefined.
    static constexpr std::string_view GUARD_TAIL = "\n}\nvoid 0;";
    std::string szGuarded;
    szGuarded.reserve(_szGuardHead.size() + szScript.size() + GUARD_TAIL.size());
    szGuarded.append(_szGuardHead).append(szScript).append(GUARD_TAIL);
    auto* pAlive = new std::weak_ptr<bool>(_pAlive);
    webkit_web_view_evaluate_javascript(
        _pView, szGuarded.data(), static_cast<gssize>(szGuarded.size()), nullptr, nullptr, _pCancel,
        [](GObject* pObject, GAsyncResult* pResult, gpointer pData) {
            std::unique_ptr<std::weak_ptr<bool>> pWeak(static_cast<std::weak_ptr<bool>*>(pData));
            GError* pError = nullptr;
            JSCValue* pValue = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(pObject), pResult, &pError);
            if (pValue) g_object_unref(pValue);
            if (!pError) return;
            bool bCancelled = g_error_matches(pError, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            auto pAlive = pWeak->lock();
            if (!bCancelled && pAlive && *pAlive)
                CDebug::log(std::string("webview: page call failed: ") + pError->message);
            g_error_free(pError);
        },
        pAlive);
}

void CWebKitView::evaluateForAutomation(const std::string& szScript,
                                        std::function<void(bool, const std::string&)> fnDone) {
    if (!_pView) {
        fnDone(false, "no web view yet");
        return;
    }
    auto* pState = new CallState{_pAlive, std::move(fnDone)};
    webkit_web_view_evaluate_javascript(
        _pView, szScript.c_str(), -1, nullptr, nullptr, _pCancel,
        [](GObject* pObject, GAsyncResult* pResult, gpointer pData) {
            std::unique_ptr<CallState> pState(static_cast<CallState*>(pData));
            GError* pError = nullptr;
            JSCValue* pValue = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(pObject), pResult, &pError);
            // What the script gave cannot cross to this process (a function, a
            // promise, a DOM node) or cannot be written as JSON (a cycle).
            static const char* s_szNotJson =
                "the result is not a JSON value (a function, promise, page object or cycle); "
                "return plain data";
            if (!pValue) {
                std::string szError = pError ? pError->message : "evaluation failed";
                if (pError && g_error_matches(pError, WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT))
                    szError = s_szNotJson;
                if (pError) g_error_free(pError);
                pState->fnDone(false, szError);
                return;
            }
            std::string szJson = "null";
            bool bJson = true;
            if (!jsc_value_is_undefined(pValue)) {
                char* sz = jsc_value_to_json(pValue, 0);
                if (sz)
                    szJson = sz;
                else
                    bJson = false;
                g_free(sz);
                // A failed conversion leaves its exception in the page's context.
                jsc_context_clear_exception(jsc_value_get_context(pValue));
            }
            g_object_unref(pValue);
            pState->fnDone(bJson, bJson ? szJson : s_szNotJson);
        },
        pState);
}

int CWebKitView::_onScriptDialog(WebKitWebView*, void* pDialogData, void* pSelf) {
    if (!static_cast<CWebKitView*>(pSelf)->_bAnswerDialogs) return FALSE;
    // The page waits inside the call until the dialog closes, and with it an
    // eval or a page message in flight: answered here, it never waits.
    auto* pDialog = static_cast<WebKitScriptDialog*>(pDialogData);
    const char* szMessage = webkit_script_dialog_get_message(pDialog);
    std::string szText = jsString(szMessage ? szMessage : "");
    switch (webkit_script_dialog_get_dialog_type(pDialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            CDebug::log("webview: the page's alert(" + szText + ") closed at once");
            break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(pDialog, FALSE);
            CDebug::log("webview: the page's confirm(" + szText + ") answered false at once");
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            CDebug::log("webview: the page's prompt(" + szText + ") answered null at once");
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(pDialog, TRUE);
            CDebug::log("webview: the page's question before leaving answered \"leave\" at once");
            break;
    }
    return TRUE;
}

void CWebKitView::snapshot(std::function<void(GdkTexture*)> fnDone) {
    if (!_pView) {
        fnDone(nullptr);
        return;
    }
    // The engine's picture comes from the page's process, which never answers
    // while a script of the page runs without end; after SNAPSHOT_WAIT_MS the
    // last frame the widget shows stands in for it, and the engine's late
    // picture is dropped.
    auto pDone = std::make_shared<std::function<void(GdkTexture*)>>(std::move(fnDone));
    std::weak_ptr<bool> pAlive = _pAlive;
    auto pWait = CTimedWait::start(SNAPSHOT_WAIT_MS, [pAlive, pDone, this] {
        auto p = pAlive.lock();
        if (!p || !*p) return (*pDone)(nullptr);  // the view went while it waited
        CDebug::log("webview: the page gave no picture within " + std::to_string(SNAPSHOT_WAIT_MS) +
                    " ms (a script of it may be stuck); taking the frame shown");
        (*pDone)(shownFrame());
    });
    struct CAnswer {
        std::shared_ptr<CTimedWait> pWait;
        std::shared_ptr<std::function<void(GdkTexture*)>> pDone;
    };
    webkit_web_view_get_snapshot(
        _pView, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, _pCancel,
        [](GObject* pObject, GAsyncResult* pResult, gpointer pData) {
            std::unique_ptr<CAnswer> pAnswer(static_cast<CAnswer*>(pData));
            GError* pError = nullptr;
            GdkTexture* pTexture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(pObject), pResult, &pError);
            if (!pAnswer->pWait->end()) {  // the frame shown stood in for it
                if (pTexture) g_object_unref(pTexture);
                if (pError) g_error_free(pError);
                return;
            }
            if (pError) {
                CDebug::log(std::string("webview: snapshot failed: ") + pError->message);
                g_error_free(pError);
            }
            (*pAnswer->pDone)(pTexture);
        },
        new CAnswer{pWait, pDone});
}

void CWebKitView::holdUntilResized() {
    if (!_pView) return;
    const unsigned iHold = ++_iHold;
    _bHeld = true;
    std::weak_ptr<bool> wAlive = _pAlive;
    // The view is still there and no later hold or new document replaced this one.
    auto fnCurrent = [this, wAlive, iHold] {
        auto p = wAlive.lock();
        return p && *p && iHold == _iHold;
    };
    auto fnRelease = [this, fnCurrent] {
        if (fnCurrent()) _endHold();
    };
    struct CHold {
        std::shared_ptr<CTimedWait> pWait;
        std::function<void()> fnRelease;
    };
    auto fnGiveUp = [this, fnCurrent] {
        if (!fnCurrent()) return;
        CDebug::log("webview: the page did not draw at its new size within " + std::to_string(HOLD_MAX_MS) +
                    " ms; shown as it is");
        _endHold();
    };
    auto* pHold = new CHold{CTimedWait::start(HOLD_MAX_MS, fnGiveUp), fnRelease};
    // Sent before the new size reaches the page's process, so its resize comes after.
    static constexpr const char* s_szWaitForResize =
        "return new Promise(function (fnDone) {\n"
        "  addEventListener('resize', function () {\n"
        "    requestAnimationFrame(function () { requestAnimationFrame(function () { fnDone(true); }); });\n"
        "  }, { once: true });\n"
        "});";
    webkit_web_view_call_async_javascript_function(
        _pView, s_szWaitForResize, -1, nullptr, SIMULATOR_WORLD, nullptr, _pCancel,
        [](GObject* pObject, GAsyncResult* pResult, gpointer pData) {
            std::unique_ptr<CHold> pHold(static_cast<CHold*>(pData));
            GError* pError = nullptr;
            JSCValue* pValue =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(pObject), pResult, &pError);
            if (pValue) g_object_unref(pValue);
            const bool bCancelled = pError && g_error_matches(pError, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            if (pError) g_error_free(pError);
            // Drawn, or the document went (a new one draws afresh): show what there is.
            if (!bCancelled && pHold->pWait->end()) pHold->fnRelease();
        },
        pHold);
}

void CWebKitView::_endHold() {
    ++_iHold;  // what an earlier hold still waits for changes nothing
    _bHeld = false;
    _oWindow.placeWebView();
}

GdkTexture* CWebKitView::shownFrame() const {
    GtkWidget* pWidget = GTK_WIDGET(_pView);
    GtkNative* pNative = gtk_widget_get_native(pWidget);
    int iW = gtk_widget_get_width(pWidget), iH = gtk_widget_get_height(pWidget);
    GskRenderer* pRenderer = pNative ? gtk_native_get_renderer(pNative) : nullptr;
    if (!pRenderer || iW <= 0 || iH <= 0) return nullptr;
    GdkPaintable* pPaintable = gtk_widget_paintable_new(pWidget);
    GtkSnapshot* pSnapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(pPaintable, pSnapshot, iW, iH);
    GskRenderNode* pNode = gtk_snapshot_free_to_node(pSnapshot);
    GdkTexture* pTexture = nullptr;
    if (pNode) {
        graphene_rect_t oArea = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(iW), static_cast<float>(iH));
        pTexture = gsk_renderer_render_texture(pRenderer, pNode, &oArea);
        gsk_render_node_unref(pNode);
    }
    g_object_unref(pPaintable);
    return pTexture;
}

void CWebKitView::setZoom(double fZoom) {
    if (_pView && fZoom > 0) webkit_web_view_set_zoom_level(_pView, fZoom);
}

void CWebKitView::setNetworkAvailable(bool bAvailable) {
    _bNetwork = bAvailable;
    _applyNetwork();
}

void CWebKitView::_applyNetwork() {
    if (!_pSession) return;
    if (_bNetwork) {
        webkit_network_session_set_proxy_settings(_pSession, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
        return;
    }
    // Every request, local ones included, goes to a proxy that cannot be
    // reached: the engine reports the loads as failed, as offline.
    WebKitNetworkProxySettings* pProxy = webkit_network_proxy_settings_new("http://0.0.0.0:9", nullptr);
    webkit_network_session_set_proxy_settings(_pSession, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, pProxy);
    webkit_network_proxy_settings_free(pProxy);
}

void CWebKitView::_onScriptMessage(WebKitUserContentManager*, JSCValue* pValue, void* pSelf) {
    auto* p = static_cast<CWebKitView*>(pSelf);
    if (!p->_committedIsHome()) {
        CDebug::log("webview: dropped a page message from " +
                    (p->_oCommitted ? p->_oCommitted->text() : std::string("(no page)")) + ": not the home origin");
        return;
    }
    if (!jsc_value_is_string(pValue)) {
        CDebug::log("webview: dropped a page message that is not a text");
        return;
    }
    // The engine hands every message in one script context; without a
    // reference of ours it would build the context's wrapper anew for each.
    if (!p->_pMessageContext) p->_pMessageContext = JSC_CONTEXT(g_object_ref(jsc_value_get_context(pValue)));
    char* sz = jsc_value_to_string(pValue);
    std::string szText = sz ? sz : "";
    g_free(sz);
    p->_deliver(
        [p, szText = std::move(szText)] {
            // Heard as the shell is handed it, so that the calls it leads to follow it.
            if (p->_fnProtocol) p->_fnProtocol(EProtocolDirection::PageToShell, szText);
            if (p->_fnMessage) p->_fnMessage(szText);
        },
        EDelivery::AtOnceIfFree);
}

void CWebKitView::_onLoadChanged(WebKitWebView* pView, int iEvent, void* pSelf) {
    auto* p = static_cast<CWebKitView*>(pSelf);
    const char* szURI = webkit_web_view_get_uri(pView);
    std::string szAddress = szURI ? szURI : "";
    if (iEvent == WEBKIT_LOAD_COMMITTED) {
        p->_oCommitted = CUrlOrigin::of(szAddress);
        // A new document is laid out at the view's size from its start, and
        // the old one, which a hold waits on, will not draw again.
        if (p->_bHeld) p->_endHold();
    } else if (iEvent == WEBKIT_LOAD_FINISHED) {
        // A first load that failed ends once without an address; its error
        // page then finishes with the address.
        if (szAddress.empty()) return;
        // The end of a load handed to the link opener names the page that stayed, which did not load again.
        if (std::exchange(p->_bLoadHandedOn, false)) return;
        p->_deliver([p, szAddress] {
            if (p->_fnLoaded) p->_fnLoaded(szAddress);
        });
    }
}

void CWebKitView::_onProcessTerminated(WebKitWebView*, int iReason, void* pSelf) {
    auto* p = static_cast<CWebKitView*>(pSelf);
    // The view shows nothing until the next load, whose page comes with a new
    // process and a new script context.
    p->_oCommitted.reset();
    if (p->_pMessageContext) {
        g_object_unref(p->_pMessageContext);
        p->_pMessageContext = nullptr;
    }
    std::string szReason = iReason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                           : iReason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                                                 : "ended";
    p->_deliver([p, szReason] {
        if (p->_fnProcessGone) p->_fnProcessGone(szReason);
    });
}

int CWebKitView::_onLoadFailed(WebKitWebView*, int, const char* szURI, void* pError, void* pSelf) {
    auto* p = static_cast<CWebKitView*>(pSelf);
    auto* pErr = static_cast<GError*>(pError);
    // A load replaced by another one is no failure of the page.
    if (pErr && g_error_matches(pErr, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return FALSE;
    // An address the engine cannot show (market:, intent:, mailto:, tel:, ...)
    // is for another app: the page stays as it is, and the address goes to the
    // link opener, as a link the page asks the shell to open does. Only the
    // top frame's loads report here.
    const char* szScheme = szURI ? g_uri_peek_scheme(szURI) : nullptr;  // lower case, interned
    if (szScheme && std::string_view(szScheme) != "http" && std::string_view(szScheme) != "https") {
        p->_bLoadHandedOn = true;
        std::string szAddress = szURI;
        CDebug::log("webview: kept the page; " + szAddress + " goes to the link opener");
        p->_deliver([szAddress] {
            if (IApplication* pApp = CPlatform::application()) pApp->openURL(szAddress);
        });
        return TRUE;
    }
    // Offline, the engine's message would name the unreachable proxy that simulates it.
    std::string szReason = !p->_bNetwork ? std::string("no network connection") : pErr ? pErr->message : "load failed";
    std::string szText = szReason + " (" + (szURI ? szURI : "") + ")";
    p->_deliver([p, szText] {
        if (p->_fnError) p->_fnError(szText);
    });
    return FALSE;
}
