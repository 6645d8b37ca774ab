/*
 * Simulates adverts and dialogs on the desktop: a banner, one modal at a time (interstitial,
 * rewarded video or dialog) and a timed notice, held as state and painted with cairo. Showing one
 * stores its texts and callbacks and reports the change. Pointer presses are tested against the
 * same boxes that draw() paints and lead to closeAd() or answerDialog(), which end the modal
 * before calling back. GLib timeouts count the video down and clear the notice, so both need a
 * running main loop.
 */
#include "platform/desktop/SimulatedScreens.h"

#include "platform/Platform.h"

#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace {

struct Box {
    double x, y, w, h;
    bool contains(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// Sized from the shorter side, with the same margin to the top and the right: on 1000 x 2000 the
// side is 110 and the box starts at (857, 33), leaving 33 on the right.
Box closeBox(int iW, int iH) {
    double s = std::min(iW, iH) * 0.11;
    return {iW - s * 1.3, s * 0.3, s, s};
}
// Centred, its height capped both by the screen and by its own width: 1000 x 2000 gives 800 x 600
// at (100, 700), while 2000 x 1000 gives 1600 x 400.
Box dialogBox(int iW, int iH) {
    double w = iW * 0.8, h = std::min(iH * 0.4, w * 0.75);
    return {(iW - w) / 2, (iH - h) / 2, w, h};
}
// Accept spans 0.54 to 0.94 of the dialog's width and cancel 0.06 to 0.46, so the two never
// overlap.
Box acceptBox(int iW, int iH) {
    Box d = dialogBox(iW, iH);
    return {d.x + d.w * 0.54, d.y + d.h * 0.7, d.w * 0.4, d.h * 0.22};
}
Box cancelBox(int iW, int iH) {
    Box d = dialogBox(iW, iH);
    return {d.x + d.w * 0.06, d.y + d.h * 0.7, d.w * 0.4, d.h * 0.22};
}

// y is the vertical middle of the text, not its top: the layout is measured after wrapping to w
// and moved up by half its height, so extra lines grow both ways. The source colour is the one the
// caller has set.
void text(cairo_t* cr, const std::string& sz, double x, double y, double w, double fPx, bool bBold = false) {
    PangoLayout* pLayout = pango_cairo_create_layout(cr);
    PangoFontDescription* pDesc = pango_font_description_from_string(bBold ? "Sans Bold" : "Sans");
    pango_font_description_set_absolute_size(pDesc, std::max(1.0, fPx) * PANGO_SCALE);
    pango_layout_set_font_description(pLayout, pDesc);
    pango_font_description_free(pDesc);
    pango_layout_set_width(pLayout, static_cast<int>(w * PANGO_SCALE));
    pango_layout_set_alignment(pLayout, PANGO_ALIGN_CENTER);
    pango_layout_set_wrap(pLayout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(pLayout, sz.c_str(), -1);
    int iLw = 0, iLh = 0;
    pango_layout_get_pixel_size(pLayout, &iLw, &iLh);
    cairo_move_to(cr, x, y - iLh / 2.0);
    pango_cairo_show_layout(cr, pLayout);
    g_object_unref(pLayout);
}

void button(cairo_t* cr, const Box& b, const std::string& szLabel, double r, double g, double bl) {
    cairo_set_source_rgb(cr, r, g, bl);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    text(cr, szLabel, b.x, b.y + b.h / 2, b.w, b.h * 0.45, true);
}

}  // namespace

CSimulatedScreens::CSimulatedScreens() = default;

CSimulatedScreens::~CSimulatedScreens() {
    // The timeouts hold a bare pointer to this object, so they must not outlive it.
    if (_iTimer) g_source_remove(_iTimer);
    if (_iNoticeTimer) g_source_remove(_iNoticeTimer);
}

void CSimulatedScreens::_changed() {
    if (_fnChanged) _fnChanged();
}

void CSimulatedScreens::_advert(bool bCovers) {
    if (_fnAdvert) _fnAdvert(bCovers);
}

void CSimulatedScreens::showBanner(const std::string& szText, int iHeightPx) {
    _bBanner = true;
    _szBannerText = szText;
    _iBannerHeight = std::max(1, iHeightPx);
    _changed();
}

void CSimulatedScreens::hideBanner() {
    if (!_bBanner) return;
    _bBanner = false;
    _changed();
}

bool CSimulatedScreens::showInterstitial(const std::string& szText, std::function<void()> fnClosed) {
    // A modal already up refuses the new one; the false return is the only sign, as the callback
    // passed in is dropped without being called.
    if (_eModal != EModal::None) return false;
    _eModal = EModal::Interstitial;
    _szTitle = "Test interstitial";
    _szText = szText;
    _fnClosed = std::move(fnClosed);
    _changed();
    _advert(true);
    return true;
}

bool CSimulatedScreens::showVideo(const std::string& szText, int iSeconds, std::function<void()> fnRewarded,
                                  std::function<void(bool)> fnClosed) {
    if (_eModal != EModal::None) return false;
    _eModal = EModal::Video;
    _szTitle = "Test rewarded video";
    _szText = szText;
    _fnRewarded = std::move(fnRewarded);
    _fnVideoClosed = std::move(fnClosed);
    _bRewarded = false;
    _iSecondsLeft = std::max(0, iSeconds);
    // The first tick comes a full second later: 3 seconds count 2, 1, 0 and end on the third tick,
    // and 0 seconds still end on the first.
    _iTimer = g_timeout_add(1000, reinterpret_cast<GSourceFunc>(&CSimulatedScreens::_onSecond), this);
    _changed();
    _advert(true);
    return true;
}

bool CSimulatedScreens::showDialog(const std::string& szTitle, const std::string& szText, const std::string& szAccept,
                                   const std::string& szCancel, std::function<void(bool)> fnDone) {
    if (_eModal != EModal::None) return false;
    _eModal = EModal::Dialog;
    _szTitle = szTitle;
    _szText = szText;
    _szAccept = szAccept;
    _szCancel = szCancel;
    _fnDialogDone = std::move(fnDone);
    _changed();
    return true;
}

int CSimulatedScreens::_onSecond(void* pSelf) {
    auto* p = static_cast<CSimulatedScreens*>(pSelf);
    if (p->_eModal != EModal::Video) {
        p->_iTimer = 0;
        return G_SOURCE_REMOVE;
    }
    if (p->_iSecondsLeft > 0) --p->_iSecondsLeft;
    if (p->_iSecondsLeft > 0) {
        p->_changed();
        return G_SOURCE_CONTINUE;
    }
    // Zeroed before any callback runs: one that closes the video reaches _endModal(), which would
    // otherwise remove the very source being dispatched.
    p->_iTimer = 0;
    // Read before the callback is moved out. A video shown without a reward callback stays
    // unrewarded and ends as "Video ended".
    p->_bRewarded = static_cast<bool>(p->_fnRewarded);
    auto fnRewarded = std::move(p->_fnRewarded);
    p->_fnRewarded = nullptr;
    p->_changed();
    if (fnRewarded) fnRewarded();
    return G_SOURCE_REMOVE;
}

// Leaves the stored callbacks alone, so callers move theirs out first.
void CSimulatedScreens::_endModal() {
    if (_iTimer) {
        g_source_remove(_iTimer);
        _iTimer = 0;
    }
    _eModal = EModal::None;
    _ePressed = EButton::None;
    _changed();
}

bool CSimulatedScreens::closeAd() {
    if (_eModal == EModal::Interstitial) {
        // Moved out and cleared before the call, so that fn may show another modal whose own
        // callback is not overwritten afterwards.
        auto fn = std::move(_fnClosed);
        _fnClosed = nullptr;
        _endModal();
        if (fn) fn();
        // Asked only after fn, which may have opened the next advert; the end of covering is then
        // not reported in between.
        if (!advertCovers()) _advert(false);
        return true;
    }
    if (_eModal == EModal::Video) {
        auto fn = std::move(_fnVideoClosed);
        _fnVideoClosed = nullptr;
        // Closing before the countdown ends forfeits the reward: the callback is dropped and fn
        // gets false.
        _fnRewarded = nullptr;
        // Copied first, because a video started from within a callback resets the member.
        bool bRewarded = _bRewarded;
        _endModal();
        if (fn) fn(bRewarded);
        if (!advertCovers()) _advert(false);
        return true;
    }
    return false;
}

bool CSimulatedScreens::answerDialog(bool bAccept) {
    if (_eModal != EModal::Dialog) return false;
    auto fn = std::move(_fnDialogDone);
    _fnDialogDone = nullptr;
    _endModal();
    if (fn) fn(bAccept);
    return true;
}

void CSimulatedScreens::showNotice(const std::string& szText, int iMs) {
    _szNotice = szText;
    // A new notice replaces the old one and gets its full time; the old timer, left running, would
    // clear the new text early.
    if (_iNoticeTimer) g_source_remove(_iNoticeTimer);
    _iNoticeTimer = g_timeout_add(static_cast<guint>(std::max(1, iMs)),
                                  reinterpret_cast<GSourceFunc>(&CSimulatedScreens::_onNoticeEnd), this);
    _changed();
}

int CSimulatedScreens::_onNoticeEnd(void* pSelf) {
    auto* p = static_cast<CSimulatedScreens*>(pSelf);
    p->_iNoticeTimer = 0;
    p->_szNotice.clear();
    p->_changed();
    return G_SOURCE_REMOVE;
}

// iW and iH must be the size last given to draw(), or the boxes tested are not the ones seen.
// Points outside the buttons give None, so a tap beside a dialog leaves it open.
CSimulatedScreens::EButton CSimulatedScreens::_buttonAt(float x, float y, int iW, int iH) const {
    switch (_eModal) {
        case EModal::Interstitial:
        case EModal::Video:
            return closeBox(iW, iH).contains(x, y) ? EButton::Close : EButton::None;
        case EModal::Dialog:
            if (acceptBox(iW, iH).contains(x, y)) return EButton::Accept;
            if (cancelBox(iW, iH).contains(x, y)) return EButton::Cancel;
            return EButton::None;
        case EModal::None:
            break;
    }
    return EButton::None;
}

void CSimulatedScreens::pointerDown(float x, float y, int iW, int iH) { _ePressed = _buttonAt(x, y, iW, iH); }

void CSimulatedScreens::pointerUp(float x, float y, int iW, int iH) {
    EButton e = _buttonAt(x, y, iW, iH);
    EButton ePressed = _ePressed;
    _ePressed = EButton::None;
    // A press counts only when it starts and ends on the same button; sliding off before release
    // cancels it.
    if (e != EButton::None && e == ePressed) _press(e);
}

void CSimulatedScreens::_press(EButton eButton) {
    if (eButton == EButton::Close)
        closeAd();
    else if (eButton == EButton::Accept)
        answerDialog(true);
    else if (eButton == EButton::Cancel)
        answerDialog(false);
}

// Painted back to front: banner, modal, then notice, which therefore stays readable over an
// advert. Text sizes follow fUnit, a twentieth of the shorter side.
void CSimulatedScreens::draw(cairo_t* cr, int iW, int iH) const {
    cairo_save(cr);
    double fUnit = std::min(iW, iH) / 20.0;
    if (_bBanner) {
        double y = iH - _iBannerHeight;
        cairo_set_source_rgb(cr, 0.98, 0.84, 0.25);
        cairo_rectangle(cr, 0, y, iW, _iBannerHeight);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_set_line_width(cr, 2);
        // The 2 pixel stroke is centred on its path, so insetting by 1 keeps the border wholly
        // inside the banner.
        cairo_rectangle(cr, 1, y + 1, iW - 2, _iBannerHeight - 2);
        cairo_stroke(cr);
        text(cr, _szBannerText.empty() ? "Test banner" : _szBannerText, 0, y + _iBannerHeight / 2.0, iW,
             _iBannerHeight * 0.4, true);
    }
    if (_eModal == EModal::Interstitial || _eModal == EModal::Video) {
        if (_eModal == EModal::Interstitial)
            cairo_set_source_rgb(cr, 0.13, 0.2, 0.45);
        else
            cairo_set_source_rgb(cr, 0.05, 0.05, 0.08);
        // Opaque over the whole clip, so the advert hides the banner too.
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        text(cr, _szTitle, 0, iH * 0.4, iW, fUnit * 1.4, true);
        if (!_szText.empty()) text(cr, _szText, iW * 0.1, iH * 0.5, iW * 0.8, fUnit * 0.8);
        if (_eModal == EModal::Video) {
            // While time remains the count shows; at zero, _bRewarded tells a granted reward from
            // a video that had none to give.
            std::string szCount = _iSecondsLeft > 0 ? "Reward in " + std::to_string(_iSecondsLeft) + " s"
                                  : _bRewarded      ? "Reward granted"
                                                    : "Video ended";
            text(cr, szCount, 0, iH * 0.62, iW, fUnit * 1.1, true);
        }
        button(cr, closeBox(iW, iH), "X", 0.35, 0.35, 0.4);
    } else if (_eModal == EModal::Dialog) {
        // Translucent, so the scene stays visible but dimmed behind the dialog.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        cairo_paint(cr);
        Box d = dialogBox(iW, iH);
        cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
        cairo_rectangle(cr, d.x, d.y, d.w, d.h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, _szTitle, d.x, d.y + d.h * 0.16, d.w, fUnit * 1.0, true);
        text(cr, _szText, d.x + d.w * 0.05, d.y + d.h * 0.42, d.w * 0.9, fUnit * 0.7);
        button(cr, cancelBox(iW, iH), _szCancel, 0.55, 0.55, 0.58);
        button(cr, acceptBox(iW, iH), _szAccept, 0.15, 0.5, 0.25);
    }
    if (!_szNotice.empty()) {
        double h = fUnit * 1.6;
        cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.85);
        cairo_rectangle(cr, iW * 0.05, iH * 0.12, iW * 0.9, h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        text(cr, _szNotice, iW * 0.07, iH * 0.12 + h / 2, iW * 0.86, fUnit * 0.6);
    }
    cairo_restore(cr);
}
