// Headless screen and device information: every value is scripted by the test.
//
// PLATFORM      headless (tests)
// LIMITATIONS   no real screen; a rotation is instantaneous (the shell sees it
//               on its next tick); the heap figure is whatever the test sets.
// DEPENDENCIES  none beyond the scene runtime's camera.
//
// The screen size is mirrored into CCamera, as a real backend does when its
// window or display changes size. Main thread only.
#pragma once

#include "platform/Platform.h"

#include <string>
#include <vector>

class CHeadlessDevice : public IDevice {
public:
    CHeadlessDevice() = default;

    // --- IDevice ----------------------------------------------------------------------
    int screenWidth() const override { return _iWidth; }
    int screenHeight() const override { return _iHeight; }
    float dpi() const override { return _fDpi; }
    // The code set by a rotation, or the one the screen's shape gives
    // (1 portrait when at least as tall as wide, 3 landscape left otherwise).
    int orientation() const override;
    std::string orientationName() const override;
    // Recorded; turns the screen as a device would while rotatesOnRequest().
    void requestOrientation(int iOrientation) override;
    std::string systemLanguage() const override { return _szLanguage; }
    std::string appVersion() const override { return _szAppVersion; }
    std::string deviceModel() const override { return _szModel; }
    std::string operatingSystem() const override { return _szOperatingSystem; }
    std::string localDateTimeText() const override { return _szDateTime; }
    bool isNetworkReachable() const override { return _bNetwork; }
    long long usedHeapBytes() const override { return _iHeapBytes; }

    // --- Script -------------------------------------------------------------------------
    // New size in pixels; the orientation follows the shape again.
    void setScreenSize(int iWidth, int iHeight);
    void setDpi(float fDpi) { _fDpi = fDpi; }
    void setSystemLanguage(const std::string& szLanguage) { _szLanguage = szLanguage; }
    void setAppVersion(const std::string& szVersion) { _szAppVersion = szVersion; }
    void setDeviceModel(const std::string& szModel) { _szModel = szModel; }
    void setOperatingSystem(const std::string& szText) { _szOperatingSystem = szText; }
    void setLocalDateTimeText(const std::string& szText) { _szDateTime = szText; }
    void setNetworkReachable(bool bReachable) { _bNetwork = bReachable; }
    void setUsedHeapBytes(long long iBytes) { _iHeapBytes = iBytes; }

    // The device turns to this orientation (1..4) as if the player rotated it:
    // width and height swap when it changes between portrait and landscape.
    // An unknown code is ignored.
    void turnTo(int iOrientation);
    // Whether requestOrientation turns the screen (true, like a device with
    // rotation unlocked) or only records the request.
    void setRotatesOnRequest(bool bRotates) { _bRotatesOnRequest = bRotates; }
    bool rotatesOnRequest() const { return _bRotatesOnRequest; }

    // Every code passed to requestOrientation, in order.
    const std::vector<int>& orientationRequests() const { return _aOrientationRequests; }
    // Pushes the screen size to the camera (after a reset of the scene).
    void applyToCamera() const;

    static bool isLandscapeCode(int iOrientation) { return iOrientation == 3 || iOrientation == 4; }
    static bool isKnownCode(int iOrientation) { return iOrientation >= 1 && iOrientation <= 4; }

private:
    int _iWidth = 1080;
    int _iHeight = 1920;
    float _fDpi = 480.0f;
    int _iOrientation = 0;  // 0: follow the screen's shape
    bool _bRotatesOnRequest = true;
    std::vector<int> _aOrientationRequests;
    std::string _szLanguage = "English";
    std::string _szAppVersion = "1.05";
    std::string _szModel = "Headless Phone";
    std::string _szOperatingSystem = "Headless OS 13 (API level 33)";
    std::string _szDateTime = "05/17/2024 10:30:00";
    bool _bNetwork = true;
    long long _iHeapBytes = 64LL * 1024 * 1024;
};
