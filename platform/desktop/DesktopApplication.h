// Application control on desktop: quit, keeping the screen awake (an idle
// inhibit of the session), the frame rate of the window's frame loop, and
// opening addresses in the user's browser through GIO (never through a
// shell; http and https only). In automation mode an address is logged, not
// opened. Main thread only.
#pragma once

#include "platform/Platform.h"

#include <string>

typedef struct _GtkApplication GtkApplication;

class CDeviceWindow;

class CDesktopApplication : public IApplication {
public:
    CDesktopApplication(GtkApplication* pApp, CDeviceWindow& oWindow, bool bControl);
    ~CDesktopApplication() override;

    void quit() override;
    void setKeepScreenOn(bool bOn) override;
    void setTargetFrameRate(int iFramesPerSecond) override;
    void openURL(const std::string& szURL) override;

    // Whether the shell asked to keep the screen awake.
    bool keepScreenOn() const { return _bKeepOnWanted; }

private:
    GtkApplication* _pApp;
    CDeviceWindow& _oWindow;
    bool _bControl;
    unsigned _iInhibit = 0;
    bool _bKeepOnWanted = false;
};
