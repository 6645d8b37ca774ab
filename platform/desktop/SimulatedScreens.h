// Screens that the simulated SDKs draw in the window, over everything else:
// a banner strip at the bottom, a full-screen interstitial with a close
// button, a rewarded video with a countdown on real time and a close button,
// a dialog with an accept and a cancel button, and short notices.
//
// An interstitial or a video covers the app as an advert's own screen does
// on a device, so it takes the app's focus: the advert listener hears true
// when one comes up (after the screen is up) and false when it has closed
// (after its close callback ran, so an SDK's closed event is queued before
// the focus comes back).
//
// The SDK layers (ads, sign-in, login) build on this; it knows nothing of the
// shell. At most one full-screen screen (interstitial, video or dialog) is up
// at a time: showing another while one is up is refused. Callbacks run on
// the GLib main loop between frame ticks; each runs at most once, after the
// screen it belongs to is gone. Real time, not the scene's clock: the shell's
// clock may stand still while an ad plays. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;

class CSimulatedScreens {
public:
    enum class EModal { None, Interstitial, Video, Dialog };

    CSimulatedScreens();
    ~CSimulatedScreens();
    CSimulatedScreens(const CSimulatedScreens&) = delete;
    CSimulatedScreens& operator=(const CSimulatedScreens&) = delete;

    // --- Banner ------------------------------------------------------------
    // A strip iHeightPx device pixels tall along the bottom edge.
    void showBanner(const std::string& szText, int iHeightPx);
    void hideBanner();
    bool bannerShown() const { return _bBanner; }

    // --- Full-screen screens ---------------------------------------------------
    // False when another full-screen screen is up.
    bool showInterstitial(const std::string& szText, std::function<void()> fnClosed);
    // Counts iSeconds down; when it runs out fnRewarded runs (when given) and
    // the video waits for its close button. fnClosed gets whether the reward
    // was granted.
    bool showVideo(const std::string& szText, int iSeconds, std::function<void()> fnRewarded,
                   std::function<void(bool bRewarded)> fnClosed);
    bool showDialog(const std::string& szTitle, const std::string& szText, const std::string& szAccept,
                    const std::string& szCancel, std::function<void(bool bAccepted)> fnDone);
    EModal modal() const { return _eModal; }
    // Whether an interstitial or a video covers the app.
    bool advertCovers() const { return _eModal == EModal::Interstitial || _eModal == EModal::Video; }
    void setAdvertListener(std::function<void(bool bCovers)> fn) { _fnAdvert = std::move(fn); }
    int videoSecondsLeft() const { return _iSecondsLeft; }

    // Closes the interstitial or video on screen as its close button would.
    // False when neither is shown.
    bool closeAd();
    // Answers the dialog as its buttons would. False when none is shown.
    bool answerDialog(bool bAccept);

    // A line of text near the top for iMs real milliseconds.
    void showNotice(const std::string& szText, int iMs = 3000);
    // The notice on screen now ("" when none).
    const std::string& notice() const { return _szNotice; }

    // --- Window side ---------------------------------------------------------------
    // Draws what is shown into cr, user space device pixels of iWidth x iHeight.
    void draw(cairo_t* cr, int iWidth, int iHeight) const;
    // Whether a full-screen screen takes the pointer.
    bool takesPointer() const { return _eModal != EModal::None; }
    // Pointer in device pixels of the current screen size.
    void pointerDown(float x, float y, int iWidth, int iHeight);
    void pointerUp(float x, float y, int iWidth, int iHeight);
    // Called after every change of what is shown (the window redraws).
    void setChangedListener(std::function<void()> fn) { _fnChanged = std::move(fn); }

private:
    enum class EButton { None, Close, Accept, Cancel };
    EButton _buttonAt(float x, float y, int iWidth, int iHeight) const;
    void _press(EButton eButton);
    void _endModal();
    void _changed();
    void _advert(bool bCovers);
    static int _onSecond(void* pSelf);
    static int _onNoticeEnd(void* pSelf);

    bool _bBanner = false;
    std::string _szBannerText;
    int _iBannerHeight = 0;

    EModal _eModal = EModal::None;
    std::string _szTitle;
    std::string _szText;
    std::string _szAccept;
    std::string _szCancel;
    std::function<void()> _fnClosed;
    std::function<void()> _fnRewarded;
    std::function<void(bool)> _fnVideoClosed;
    std::function<void(bool)> _fnDialogDone;
    int _iSecondsLeft = 0;
    bool _bRewarded = false;
    unsigned _iTimer = 0;
    EButton _ePressed = EButton::None;

    std::string _szNotice;
    unsigned _iNoticeTimer = 0;
    std::function<void()> _fnChanged;
    std::function<void(bool)> _fnAdvert;
};
