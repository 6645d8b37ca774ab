/*
 * Keeps the state of one simulated phone, seeded from the start options, and answers the shell's
 * queries from it or from the host system. Orientation codes 1 and 2 are portrait, 3 and 4
 * landscape, and the width and height are kept in step with the code. Key turns go through
 * requestOrientation, so the swap of the sides is done in one place. Listeners run last, once the
 * new state can be read back.
 */
#include "platform/desktop/DesktopDevice.h"

#include "platform/desktop/DesktopOptions.h"

#include <glib.h>
#include <malloc.h>
#include <sys/utsname.h>

#include <algorithm>

#ifndef ZUNA_APP_VERSION
#define ZUNA_APP_VERSION "0"
#endif

// A square screen counts as portrait: 800x480 starts with code 3, 480x480 with code 1.
CDesktopDevice::CDesktopDevice(const CDesktopOptions& oOptions)
    : _iWidth(oOptions.iScreenWidth),
      _iHeight(oOptions.iScreenHeight),
      _fDpi(oOptions.fDpi),
      _iOrientation(oOptions.iScreenWidth > oOptions.iScreenHeight ? 3 : 1),
      _szLanguage(oOptions.szLanguage),
      _szVersion(oOptions.szAppVersion.empty() ? std::string(ZUNA_APP_VERSION) : oOptions.szAppVersion),
      _bNetwork(!oOptions.bOffline) {}

std::string CDesktopDevice::orientationName() const {
    switch (_iOrientation) {
        case 1:
            return "Portrait";
        case 2:
            return "PortraitUpsideDown";
        case 3:
            return "LandscapeLeft";
        case 4:
            return "LandscapeRight";
    }
    return "Unknown";
}

void CDesktopDevice::requestOrientation(int iOrientation) {
    if (iOrientation < 1 || iOrientation > 4) {
        CDebug::log("simulator: ignored a request for orientation " + std::to_string(iOrientation));
        return;
    }
    if (iOrientation == _iOrientation) return;
    // A half turn such as 1 to 2 stays in portrait, so the size must not be swapped.
    if (_isLandscape(iOrientation) != _isLandscape(_iOrientation)) std::swap(_iWidth, _iHeight);
    _iOrientation = iOrientation;
    if (_fnScreenChanged) _fnScreenChanged();
}

void CDesktopDevice::rotate(bool bClockwise) {
    // Counter-clockwise order of the codes; clockwise walks it backwards.
    static const int s_aCounterClockwise[] = {1, 3, 2, 4};
    int iIndex = 0;
    for (int i = 0; i < 4; ++i)
        if (s_aCounterClockwise[i] == _iOrientation) iIndex = i;
    // Adding 3 modulo 4 steps back by one without a negative index: clockwise from code 1, index 0
    // becomes 3, which is code 4.
    iIndex = (iIndex + (bClockwise ? 3 : 1)) % 4;
    requestOrientation(s_aCounterClockwise[iIndex]);
}

void CDesktopDevice::setScreenSize(int iWidth, int iHeight) {
    _iWidth = iWidth;
    _iHeight = iHeight;
    bool bLandscape = iWidth > iHeight;
    // Upside-down codes survive a resize that keeps the shape; only a change of shape resets the
    // code to 1 or 3.
    if (bLandscape != _isLandscape(_iOrientation)) _iOrientation = bLandscape ? 3 : 1;
    if (_fnScreenChanged) _fnScreenChanged();
}

void CDesktopDevice::setNetworkReachable(bool bOn) {
    if (_bNetwork == bOn) return;
    _bNetwork = bOn;
    CDebug::log(std::string("simulator: network ") + (bOn ? "on" : "off"));
    if (_fnNetworkChanged) _fnNetworkChanged(bOn);
}

std::string CDesktopDevice::deviceModel() const { return "Zuna Simulator"; }

std::string CDesktopDevice::operatingSystem() const {
    struct utsname oName {};
    if (::uname(&oName) != 0) return "Linux (simulator)";
    return std::string(oName.sysname) + " " + oName.release + " (simulator)";
}

std::string CDesktopDevice::localDateTimeText() const {
    GDateTime* pNow = g_date_time_new_now_local();
    gchar* sz = g_date_time_format(pNow, "%m/%d/%Y %H:%M:%S");
    std::string szText = sz ? sz : "";
    g_free(sz);
    g_date_time_unref(pNow);
    return szText;
}

long long CDesktopDevice::usedHeapBytes() const {
    // Sums the bytes in use in malloc's arenas and those it mapped separately for large blocks.
    struct mallinfo2 oInfo = ::mallinfo2();
    return static_cast<long long>(oInfo.uordblks + oInfo.hblkhd);
}
