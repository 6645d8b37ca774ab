/*
 * Drives the simulated device from a script: it reads one JSON command per line from standard
 * input and writes one JSON reply line to the reply descriptor. Input goes from _readNext through
 * _onLine into _aQueue; _pump takes one line at a time to run, which either answers on the spot or
 * hands the reply on to a timer, a frame callback or a listener. _bBusy holds back the queue until
 * that reply is written, so replies come in command order. Everything runs on the GLib main loop,
 * and nothing is read before start.
 */
#include "app/Automation.h"

#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopFacebookSdk.h"
#include "platform/desktop/DesktopGameServices.h"
#include "platform/desktop/DesktopLog.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DeviceWindow.h"
#include "platform/desktop/GstAudio.h"
#include "platform/desktop/SimulatedScreens.h"
#include "platform/desktop/TimedWait.h"
#include "platform/desktop/WebKitView.h"
#include "platform/json/Json.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"

#include <gio/gio.h>
#include <gio/gunixinputstream.h>

#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* OK = "{\"ok\":true}";

// How long an "eval" waits for the page's answer when it names no "timeout_ms",
// and the most it may name. The default stays well under the driver's own wait.
constexpr unsigned EVAL_TIMEOUT_MS = 10000;
constexpr unsigned MAX_EVAL_TIMEOUT_MS = 600000;

// Formats a number as JSON text with six significant digits: 2 becomes "2.0", 12345.678 becomes
// "12345.7" and 1234567 becomes "1.23457e+06".
std::string number(double f) {
    // JSON has no notation for infinity or NaN, so either would make the whole reply unparsable.
    if (!std::isfinite(f)) return "0";
    char a[32];
    std::snprintf(a, sizeof a, "%.6g", f);
    std::string sz = a;
    if (sz.find_first_of(".e") == std::string::npos) sz += ".0";
    return sz;
}

std::string boolean(bool b) { return b ? "true" : "false"; }

// The reply of "log" and "calls": the texts taken under szField, and how many
// older ones the simulator dropped unread.
std::string takenReply(const char* szField, const CKeptTexts::CTaken& oTaken) {
    // Two texts with three dropped under "lines" give {"ok":true,"lines":["a","b"],"dropped":3};
    // no texts give an empty array.
    std::string sz = std::string("{\"ok\":true,\"") + szField + "\":[";
    bool bFirst = true;
    for (const auto& szItem : oTaken.aTexts) {
        if (!bFirst) sz += ",";
        bFirst = false;
        sz += CAutomation::jsonString(szItem);
    }
    return sz + "],\"dropped\":" + std::to_string(oTaken.iDropped) + "}";
}

// Whole milliseconds from a field; none when it is absent or no number >= 0.
std::optional<long long> millis(const CJsonValue& o, const char* szField) {
    const CJsonValue* p = o.get(szField);
    // The upper bound is 86400000 ms, one day. It also keeps the later casts to 32-bit unsigned
    // types in range.
    if (!p || !p->isNumber() || p->asNumber() < 0 || p->asNumber() > 86400000.0) return std::nullopt;
    // The fraction is cut off, not rounded: 1.9 gives 1, and 0.5 gives 0.
    return static_cast<long long>(p->asNumber());
}

// Accepts negative and fractional values; a caller that needs a range checks it itself, as
// "screen" does.
std::optional<float> coordinate(const CJsonValue& o, const char* szField) {
    const CJsonValue* p = o.get(szField);
    if (!p || !p->isNumber()) return std::nullopt;
    return static_cast<float>(p->asNumber());
}

// The object at PATH: its first name found among all active objects, the rest child names below it.
CGameObject* findByPath(const std::string& szPath) {
    if (szPath.empty()) return nullptr;
    // For "a/b/c" the head is "a" and findPath receives "b/c". Without a slash, substr(0, npos) is
    // the whole text and the head itself is the answer. Only one head is tried, so another object
    // of the same name is not searched for the children.
    auto iSlash = szPath.find('/');
    CGameObject* pHead = CGameObject::find(szPath.substr(0, iSlash));
    if (!pHead || iSlash == std::string::npos) return pHead;
    return pHead->findPath(szPath.substr(iSlash + 1));
}

// Device-pixel rectangle (top-left, y down) of the object's sprite, else its hit area.
Rect screenRect(CGameObject& oObject) {
    Rect rWorld{};
    auto* pSprite = oObject.getComponent<CSpriteRenderer>();
    auto* pHit = oObject.getComponent<CHitArea>();
    // A sprite renderer that has no sprite set does not count; the hit area is tried next.
    if (pSprite && pSprite->sprite())
        rWorld = pSprite->worldBounds();
    else if (pHit)
        rWorld = pHit->worldBounds();
    else {
        // Without either, the rectangle has no size and sits at the object's position, so a tap
        // aimed at its centre still lands on that position.
        Vec3 v = oObject.worldPosition();
        rWorld = {v.x, v.y, 0, 0};
    }
    // World y grows upwards and screen y downwards, so the top edge is y + height here. The min
    // and fabs below keep the size non-negative whichever way the camera maps the corners.
    Vec2 vTopLeft = CCamera::worldToScreen({rWorld.x, rWorld.y + rWorld.height});
    Vec2 vBottomRight = CCamera::worldToScreen({rWorld.x + rWorld.width, rWorld.y});
    return {std::min(vTopLeft.x, vBottomRight.x), std::min(vTopLeft.y, vBottomRight.y),
            std::fabs(vBottomRight.x - vTopLeft.x), std::fabs(vBottomRight.y - vTopLeft.y)};
}

// The full-screen simulated screen up now, as a reply names it (with the
// command that answers it), or null when none is.
const char* coveringScreen(CSimulatedScreens::EModal eModal) {
    // The returned texts contain bare quotes; they must go through error(), which escapes them,
    // before reaching a reply.
    switch (eModal) {
        case CSimulatedScreens::EModal::Interstitial:
            return "the interstitial ({\"cmd\":\"ad\",\"do\":\"close\"} closes it)";
        case CSimulatedScreens::EModal::Video:
            return "the rewarded video ({\"cmd\":\"ad\",\"do\":\"close\"} closes it)";
        case CSimulatedScreens::EModal::Dialog:
            return "the dialog ({\"cmd\":\"dialog\",\"do\":\"accept\"} or \"cancel\" answers it)";
        case CSimulatedScreens::EModal::None:
            break;
    }
    return nullptr;
}

}  // namespace

// The result includes the surrounding quotes, so callers append it to a reply without adding their
// own.
std::string CAutomation::jsonString(const std::string& sz) { return jsonQuoted(sz); }

std::string CAutomation::error(const std::string& szMessage) {
    return "{\"ok\":false,\"error\":" + jsonString(szMessage) + "}";
}

// Does not touch standard input yet; start does. The reply descriptor is not closed by the
// destructor and stays the caller's.
CAutomation::CAutomation(CDesktopPlatform& oPlatform, CShellProbe oProbe, std::function<void()> fnQuit, int iReplyFd)
    : _oPlatform(oPlatform), _oProbe(std::move(oProbe)), _fnQuit(std::move(fnQuit)), _iReplyFd(iReplyFd) {}

CAutomation::~CAutomation() {
    *_pAlive = false;
    // An "until" still waiting has left a listener in the log; it must not be called once this
    // object is gone.
    _oPlatform.log().setListener(nullptr);
    if (_pCancel) {
        // Ends the pending read. Its callback may still arrive afterwards with a pointer to this
        // destroyed object, which is why _onLine checks for cancellation before using it. The
        // pointers are null when start never ran.
        g_cancellable_cancel(_pCancel);
        g_object_unref(_pCancel);
    }
    if (_pLines) g_object_unref(_pLines);
    if (_pStdin) g_object_unref(_pStdin);
}

// Call once: a second call would overwrite the stream pointers without releasing them.
void CAutomation::start() {
    _pCancel = g_cancellable_new();
    // FALSE leaves the descriptor open when the stream is released.
    _pStdin = g_unix_input_stream_new(STDIN_FILENO, FALSE);
    _pLines = g_data_input_stream_new(_pStdin);
    _readNext();
}

void CAutomation::_readNext() {
    // A GLib input stream allows one outstanding operation at a time, so a new read is armed only
    // by start or after the previous one has finished.
    g_data_input_stream_read_line_async(_pLines, G_PRIORITY_DEFAULT, _pCancel,
                                        reinterpret_cast<GAsyncReadyCallback>(&CAutomation::_onLine), this);
}

void CAutomation::_onLine(GObject* pSource, GAsyncResult* pResult, void* pSelf) {
    GError* pError = nullptr;
    gsize iLength = 0;
    // Returns null without an error at the end of input, and null with an error when reading
    // failed; otherwise the caller frees the line.
    char* szLine = g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(pSource), pResult, &iLength, &pError);
    // This test must stay ahead of any use of pSelf: a cancelled read means the destructor has run
    // and the pointer is dangling.
    if (pError && g_error_matches(pError, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(pError);
        return;  // the automation is gone
    }
    auto* p = static_cast<CAutomation*>(pSelf);
    if (!szLine) {
        // End of input (or a read error): finish the queued commands, then quit.
        if (pError) {
            CDebug::log(std::string("automation: cannot read stdin: ") + pError->message);
            g_error_free(pError);
        }
        // If a command is still running, this _pump returns at once; the one scheduled after the
        // last reply finds the queue empty and quits then.
        p->_bEnded = true;
        p->_pump();
        return;
    }
    // Built from the reported length, so a zero byte inside the line does not cut it short.
    std::string sz(szLine, iLength);
    g_free(szLine);
    // The stream strips only the line feed; input with CRLF line ends would otherwise keep the
    // carriage return.
    if (!sz.empty() && sz.back() == '\r') sz.pop_back();
    // Every line is a command, an empty one too (it gets its error reply).
    p->_aQueue.push_back(std::move(sz));
    p->_pump();
    // Reading goes on while a command is in progress, so a long "wait" does not block the sender;
    // later lines collect in the queue.
    p->_readNext();
}

void CAutomation::_pump() {
    // Lines arriving during a command end here; they are picked up by the _pump scheduled after
    // its reply.
    if (_bBusy) return;
    if (_aQueue.empty()) {
        if (_bEnded) {
            CDebug::log("automation: end of input");
            _fnQuit();
        }
        return;
    }
    std::string szLine = std::move(_aQueue.front());
    _aQueue.pop_front();
    // Must be set before run: many commands reply before run returns, and setting it afterwards
    // would overwrite the false from the callback and stall the queue for good.
    _bBusy = true;
    // A reply may come from a timer or frame callback after this object is destroyed; the weak
    // pointer lets the callback notice and drop it.
    std::weak_ptr<bool> pAlive = _pAlive;
    run(szLine, [this, pAlive](const std::string& szReply) {
        auto p = pAlive.lock();
        if (!p || !*p) return;
        _write(szReply);
        _bBusy = false;
        // Next command from the main loop, not from inside this one's callback;
        // at default priority, as idle sources starve while the window repaints
        // without a pause (a slow software render under load).
        g_timeout_add_once(
            0, [](gpointer pSelf) { static_cast<CAutomation*>(pSelf)->_pump(); }, this);
    });
}

void CAutomation::_write(const std::string& szLine) {
    std::string szOut = szLine + "\n";
    const char* p = szOut.data();
    std::size_t iLeft = szOut.size();
    while (iLeft > 0) {
        // The descriptor may accept only part of the text: of 100 bytes with 60 taken, the loop
        // goes on with the remaining 40. No buffer is kept, so the reply is out when this returns.
        ssize_t iWritten = ::write(_iReplyFd, p, iLeft);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten <= 0) {
            // Nobody reads the replies any more: end the run.
            CDebug::log("automation: cannot write a reply; quitting");
            _fnQuit();
            return;
        }
        p += iWritten;
        iLeft -= static_cast<std::size_t>(iWritten);
    }
}

// Every branch must lead to exactly one call of fnReply. With none, _bBusy stays set and no later
// command runs; a second one would write an extra line and release the queue during another
// command.
void CAutomation::run(const std::string& szLine, Reply fnReply) {
    auto oParsed = CJsonValue::parse(szLine);
    if (!oParsed || !oParsed->isObject()) {
        fnReply(error("not a JSON object"));
        return;
    }
    // Lives only until run returns. Commands that answer later must copy the texts they need out
    // of it.
    const CJsonValue& o = *oParsed;
    const CJsonValue* pCmd = o.get("cmd");
    if (!pCmd || !pCmd->isString()) {
        fnReply(error("missing \"cmd\""));
        return;
    }
    const std::string szCmd = pCmd->asString();
    CDeviceWindow& oWindow = _oPlatform.window();

    if (szCmd == "wait") {
        auto iMs = millis(o, "ms");
        if (!iMs) return fnReply(error("wait needs \"ms\": a number of milliseconds"));
        // The GLib timer carries only a raw pointer, so the reply moves to the heap; the callback
        // takes ownership and frees it after replying.
        auto* pReply = new Reply(std::move(fnReply));
        g_timeout_add_once(
            static_cast<guint>(*iMs),
            [](gpointer p) {
                std::unique_ptr<Reply> pReply(static_cast<Reply*>(p));
                (*pReply)(OK);
            },
            pReply);
    } else if (szCmd == "until") {
        _cmdUntil(o, std::move(fnReply));
    } else if (szCmd == "tap" || szCmd == "press" || szCmd == "move" || szCmd == "release") {
        _cmdPointer(szCmd, o, std::move(fnReply));
    } else if (szCmd == "back") {
        oWindow.backKey();
        // Replies a frame later, so that the next command sees the effect of the key.
        oWindow.afterFrames(1, [fnReply] { fnReply(OK); });
    } else if (szCmd == "focus" || szCmd == "network") {
        const CJsonValue* pValue = o.get("value");
        if (!pValue || !pValue->isBool()) return fnReply(error(szCmd + " needs \"value\": true or false"));
        if (szCmd == "focus")
            oWindow.setFocus(pValue->asBool());
        else
            _oPlatform.device().setNetworkReachable(pValue->asBool());
        fnReply(OK);
    } else if (szCmd == "screen") {
        auto fW = coordinate(o, "width"), fH = coordinate(o, "height");
        // Both limits are accepted. Fractions are cut off below, so 720.9 becomes 720.
        if (!fW || !fH || *fW < 16 || *fH < 16 || *fW > 16384 || *fH > 16384)
            return fnReply(error("screen needs \"width\" and \"height\" in pixels (16 to 16384)"));
        _oPlatform.device().setScreenSize(static_cast<int>(*fW), static_cast<int>(*fH));
        fnReply(OK);
    } else if (szCmd == "eval") {
        _cmdEval(o, std::move(fnReply));
    } else if (szCmd == "state") {
        _cmdState(std::move(fnReply));
    } else if (szCmd == "find") {
        _cmdFind(o, std::move(fnReply));
    } else if (szCmd == "text") {
        _cmdText(o, std::move(fnReply));
    } else if (szCmd == "ad") {
        const CJsonValue* pDo = o.get("do");
        if (!pDo || pDo->asString() != "close") return fnReply(error("ad knows only \"do\":\"close\""));
        if (!_oPlatform.screens().closeAd()) return fnReply(error("no full-screen ad is shown"));
        fnReply(OK);
    } else if (szCmd == "dialog") {
        const CJsonValue* pDo = o.get("do");
        std::string szDo = pDo ? pDo->asString() : "";
        // A missing "do" has become an empty text and gets the same error as an unknown one.
        if (szDo != "accept" && szDo != "cancel") return fnReply(error("dialog needs \"do\": accept or cancel"));
        if (!_oPlatform.screens().answerDialog(szDo == "accept")) return fnReply(error("no dialog is shown"));
        fnReply(OK);
    } else if (szCmd == "facebook" || szCmd == "playgames") {
        // The same modes as the options of the same names, in place of those in force.
        const CJsonValue* pModes = o.get("modes");
        if (!pModes || !pModes->isString()) return fnReply(error(szCmd + " needs \"modes\": a text such as \"ok\""));
        // Filled by the parser when it refuses the text; the command then fails with that reason
        // and the modes in force stay as they were.
        std::string szWhy;
        if (szCmd == "facebook") {
            auto oFailures = CFacebookFailures::parse(pModes->asString(), szWhy);
            if (!oFailures) return fnReply(error(szWhy));
            _oPlatform.facebook().setFailures(*oFailures);
        } else {
            auto oFailures = CPlayGamesFailures::parse(pModes->asString(), szWhy);
            if (!oFailures) return fnReply(error(szWhy));
            _oPlatform.gameServices().setFailures(*oFailures);
        }
        CDebug::log("automation: " + szCmd + " modes now " + pModes->asString());
        fnReply(OK);
    } else if (szCmd == "log") {
        fnReply(takenReply("lines", _oPlatform.log().takeLines()));
    } else if (szCmd == "calls") {
        // Before there is a web view this answers with an empty list, whereas "eval" fails in that
        // situation.
        CWebKitView* pView = _oPlatform.webView();
        fnReply(takenReply("calls", pView ? pView->takeCalls() : CKeptTexts::CTaken{}));
    } else if (szCmd == "screenshot") {
        const CJsonValue* pPath = o.get("path");
        if (!pPath || !pPath->isString() || pPath->asString().empty())
            return fnReply(error("screenshot needs \"path\": a PNG file"));
        // Optional; leaving it out means false.
        const CJsonValue* pShown = o.get("shown");
        if (pShown && !pShown->isBool()) return fnReply(error("screenshot's \"shown\" is true or false"));
        oWindow.screenshot(
            pPath->asString(),
            [fnReply](bool bOk, const std::string& szError) { fnReply(bOk ? std::string(OK) : error(szError)); },
            pShown && pShown->asBool());
    } else if (szCmd == "quit") {
        // The reply is written synchronously, so the sender gets its answer before the run is told
        // to end.
        fnReply(OK);
        _fnQuit();
    } else {
        // The name is quoted once here and escaped again by error(): for foo the reply holds
        // unknown command \"foo\".
        fnReply(error("unknown command " + jsonString(szCmd)));
    }
}

void CAutomation::_cmdUntil(const CJsonValue& o, Reply fnReply) {
    const CJsonValue* pText = o.get("log");
    auto iMs = millis(o, "ms");
    if (!pText || !pText->isString() || !iMs) return fnReply(error("until needs \"log\": a text and \"ms\": a number"));
    std::string szText = pText->asString();
    // The reply waits for the end of a frame: a page message may be handled
    // between frames, and what it destroys goes only at the end of the next
    // one, so a "state" right after the reply sees the frame complete.
    CDeviceWindow* pWindow = &_oPlatform.window();
    // Looks at lines already logged first, so a text that appeared before this command arrived
    // does not lead to a timeout. Any line containing the text matches.
    for (const auto& szLine : _oPlatform.log().pendingLines())
        if (szLine.find(szText) != std::string::npos) return pWindow->afterFrames(1, [fnReply] { fnReply(OK); });

    // Either the line or the timeout ends the wait, whichever comes first;
    // the other one then finds the wait ended and does nothing.
    auto pReply = std::make_shared<Reply>(std::move(fnReply));
    CDesktopLog* pLog = &_oPlatform.log();
    // Started before the listener is set, because the listener needs the wait to decide whether it
    // came first.
    auto pWait = CTimedWait::start(static_cast<unsigned>(*iMs), [pLog, pReply] {
        pLog->setListener(nullptr);
        (*pReply)(error("timeout"));
    });
    pLog->setListener([pWait, pLog, pReply, szText, pWindow](const std::string& szLine) {
        // The order of the two tests matters: end() finishes the wait, so calling it for a line
        // that does not match would disarm the timeout and leave the command without a reply.
        if (szLine.find(szText) == std::string::npos || !pWait->end()) return;
        // Also outside the listener's own call, which may not replace it.
        pWindow->afterFrames(1, [pLog, pReply] {
            // Until this frame callback runs the listener stays in place; further matching lines
            // find the wait ended and cause no second reply.
            pLog->setListener(nullptr);
            (*pReply)(OK);
        });
    });
}

void CAutomation::_cmdEval(const CJsonValue& o, Reply fnReply) {
    const CJsonValue* pJs = o.get("js");
    if (!pJs || !pJs->isString()) return fnReply(error("eval needs \"js\": a script text"));
    double fTimeout = EVAL_TIMEOUT_MS;
    if (const CJsonValue* pTimeout = o.get("timeout_ms")) {
        // Written as !(x >= 1) rather than x < 1 so that NaN, which fails every comparison, is
        // refused as well.
        if (!pTimeout->isNumber() || !(pTimeout->asNumber() >= 1) || pTimeout->asNumber() > MAX_EVAL_TIMEOUT_MS)
            return fnReply(error("eval's \"timeout_ms\" must be a number of milliseconds from 1 to " +
                                 std::to_string(MAX_EVAL_TIMEOUT_MS)));
        fTimeout = pTimeout->asNumber();
    }
    CWebKitView* pView = _oPlatform.webView();
    if (!pView) return fnReply(error("there is no web view yet"));

    // A script that never ends (a page stuck in a loop) never gets its answer
    // from the engine; the timeout replies instead, so that the next command runs.
    const auto iTimeoutMs = static_cast<unsigned>(std::ceil(fTimeout));
    auto pReply = std::make_shared<Reply>(std::move(fnReply));
    auto pWait = CTimedWait::start(iTimeoutMs, [pReply, iTimeoutMs] {
        (*pReply)(error("the script did not finish within " + std::to_string(iTimeoutMs) +
                        " ms: the page may be stuck; a later eval in it waits behind this script"));
    });
    // On success szValue is inserted as it is, so it must already be JSON; on failure it is a
    // plain message and error() quotes it. A result after the timeout is dropped, as its reply has
    // gone out and another command may be running.
    pView->evaluateForAutomation(pJs->asString(), [pWait, pReply](bool bOk, const std::string& szValue) {
        if (!pWait->end()) {
            CDebug::log("automation: dropped the late result of an eval that timed out");
            return;
        }
        (*pReply)(bOk ? "{\"ok\":true,\"value\":" + szValue + "}" : error(szValue));
    });
}

void CAutomation::_cmdPointer(const std::string& szCmd, const CJsonValue& o, Reply fnReply) {
    CDeviceWindow& oWindow = _oPlatform.window();
    // Needs no coordinates: the pointer is released wherever it is.
    if (szCmd == "release") {
        oWindow.pointerUp();
        oWindow.afterFrames(1, [fnReply] { fnReply(OK); });
        return;
    }
    float x = 0, y = 0;
    // Only "tap" looks at a name, and the name wins over "x" and "y" if both are given. The other
    // commands ignore it and ask for coordinates.
    if (const CJsonValue* pName = o.get("name"); pName && szCmd == "tap") {
        if (!pName->isString()) return fnReply(error("tap needs \"name\": an object path (or \"x\" and \"y\")"));
        CGameObject* pObject = findByPath(pName->asString());
        if (!pObject) return fnReply(error("no active object " + jsonString(pName->asString())));
        // A full-screen simulated screen takes every touch: the tap would
        // close or answer it instead of reaching the object, and say ok.
        if (const char* szCover = coveringScreen(_oPlatform.screens().modal()))
            return fnReply(error(std::string(szCover) + " covers the screen, so a tap cannot reach " +
                                 jsonString(pName->asString()) +
                                 "; answer it first, or tap the screen by \"x\" and \"y\""));
        Rect r = screenRect(*pObject);
        // Aims at the centre: a rectangle at (100, 200) of 80 by 40 is tapped at (140, 220).
        x = r.x + r.width / 2;
        y = r.y + r.height / 2;
    } else {
        auto fX = coordinate(o, "x"), fY = coordinate(o, "y");
        if (!fX || !fY) return fnReply(error(szCmd + " needs \"x\" and \"y\" in device pixels"));
        x = *fX;
        y = *fY;
    }
    if (szCmd == "move") {
        oWindow.pointerMove(x, y);
        oWindow.afterFrames(1, [fnReply] { fnReply(OK); });
    } else if (szCmd == "press") {
        oWindow.pointerMove(x, y);
        oWindow.pointerDown(x, y);
        oWindow.afterFrames(1, [fnReply] { fnReply(OK); });
    } else {
        // tap: down now, up one frame later, reply once the release was seen.
        oWindow.pointerMove(x, y);
        oWindow.pointerDown(x, y);
        // The press gets a frame of its own before the release, so the two are not handled within
        // the same one. The captured reference names the platform's window, not a local, and stays
        // valid after this method returns.
        oWindow.afterFrames(1, [&oWindow, fnReply] {
            oWindow.pointerUp();
            oWindow.afterFrames(1, [fnReply] { fnReply(OK); });
        });
    }
}

// Collects the whole snapshot in one go without waiting for a frame, so the values belong to the
// same moment.
void CAutomation::_cmdState(Reply fnReply) {
    CDesktopDevice& oDevice = _oPlatform.device();
    CSimulatedScreens& oScreens = _oPlatform.screens();
    std::string sz = "{\"ok\":true";
    // Each probe function may be unset; the reply then carries -1, an empty language or false, and
    // keeps the same fields.
    sz += ",\"state\":" + std::to_string(_oProbe.fnState ? _oProbe.fnState() : -1);
    sz += ",\"lang\":" + jsonString(_oProbe.fnLanguage ? _oProbe.fnLanguage() : "");
    sz += ",\"audio\":" + boolean(_oProbe.fnAudio ? _oProbe.fnAudio() : false);
    sz += ",\"volume\":" + number(_oPlatform.audio().masterVolume());
    sz += ",\"timescale\":" + number(CTime::timeScale());
    sz += ",\"frames\":" + std::to_string(CTime::frameCount());
    // Six significant digits make this coarse on long runs; "last_us" below is written in full and
    // suits exact comparisons.
    sz += ",\"clock\":" + number(CTime::unscaledTime());
    const CDeviceWindow::CMotion& oMotion = _oPlatform.window().lastMotion();
    // Time between the first and last motion in milliseconds: 2000000 and 2016500 microseconds
    // give 16.5.
    sz += ",\"motion\":{\"frames\":" + std::to_string(oMotion.iFrames) +
          ",\"ms\":" + number(static_cast<double>(oMotion.iLastUs - oMotion.iFirstUs) / 1000.0) +
          ",\"last_us\":" + std::to_string(oMotion.iLastUs) + "}";
    sz += ",\"tweens\":" + std::to_string(CTween::runningCount());
    // A square screen counts as portrait.
    sz += ",\"orientation\":" + jsonString(oDevice.screenHeight() >= oDevice.screenWidth() ? "portrait" : "landscape");
    if (CWebKitView* pView = _oPlatform.webView()) {
        const auto& a = pView->margins();
        sz += ",\"webview\":{\"visible\":" + boolean(pView->visible()) + ",\"url\":" + jsonString(pView->currentURL()) +
              ",\"margins\":[" + std::to_string(a[0]) + "," + std::to_string(a[1]) + "," + std::to_string(a[2]) + "," +
              std::to_string(a[3]) + "],\"shown_frame_us\":" + std::to_string(pView->shownFrameUs()) + "}";
    } else {
        sz += ",\"webview\":null";
    }
    // One full-screen state at a time: "interstitial" and "rewarded" are never both true, and an
    // open dialog leaves both false.
    auto eModal = oScreens.modal();
    sz += ",\"ads\":{\"banner\":" + boolean(oScreens.bannerShown()) +
          ",\"interstitial\":" + boolean(eModal == CSimulatedScreens::EModal::Interstitial) +
          ",\"rewarded\":" + boolean(eModal == CSimulatedScreens::EModal::Video) + "}";
    sz += ",\"objects\":[";
    bool bFirst = true;
    // Lists the names of active root objects only; children are reached through "find" with a
    // path.
    for (CGameObject* pObject : CScene::activeRoots()) {
        if (!bFirst) sz += ",";
        bFirst = false;
        sz += jsonString(pObject->name());
    }
    fnReply(sz + "]}");
}

void CAutomation::_cmdFind(const CJsonValue& o, Reply fnReply) {
    const CJsonValue* pName = o.get("name");
    if (!pName || !pName->isString()) return fnReply(error("find needs \"name\": an object path"));
    CGameObject* pObject = findByPath(pName->asString());
    // Absence is a normal answer here, not an error as in "tap" and "text", so a script can wait
    // for an object to appear or go.
    if (!pObject) return fnReply("{\"ok\":true,\"found\":false}");
    Rect r = screenRect(*pObject);
    // Position and size are rounded separately, so the right edge can be one pixel off: x 10.4 and
    // width 5.4 give 10 and 5, though the edge at 15.8 rounds to 16.
    fnReply("{\"ok\":true,\"found\":true,\"active\":" + boolean(pObject->activeInHierarchy()) + ",\"rect\":[" +
            std::to_string(static_cast<int>(std::lround(r.x))) + "," +
            std::to_string(static_cast<int>(std::lround(r.y))) + "," +
            std::to_string(static_cast<int>(std::lround(r.width))) + "," +
            std::to_string(static_cast<int>(std::lround(r.height))) + "]}");
}

void CAutomation::_cmdText(const CJsonValue& o, Reply fnReply) {
    const CJsonValue* pName = o.get("name");
    if (!pName || !pName->isString()) return fnReply(error("text needs \"name\": an object path"));
    CGameObject* pObject = findByPath(pName->asString());
    if (!pObject) return fnReply(error("no active object " + jsonString(pName->asString())));
    auto* pText = pObject->getComponent<CText>();
    // A text element holding no characters is not an error: the reply is ok with an empty "text".
    if (!pText) return fnReply(error("the object " + jsonString(pName->asString()) + " has no text element"));
    fnReply("{\"ok\":true,\"text\":" + jsonString(pText->text()) + "}");
}
