// The simulated device: screen size and density, orientation, system
// language, version text, network reachability. The window turns the screen
// when the shell asks for another orientation or a key rotates it.
// Main thread only.
#pragma once

#include "platform/Platform.h"

#include <functional>
#include <string>

struct CDesktopOptions;

class CDesktopDevice : public IDevice {
public:
    explicit CDesktopDevice(const CDesktopOptions& oOptions);

    int screenWidth() const override { return _iWidth; }
    int screenHeight() const override { return _iHeight; }
    float dpi() const override { return _fDpi; }
    int orientation() const override { return _iOrientation; }
    std::string orientationName() const override;
    // Turns the screen: width and height swap between portrait and landscape codes.
    void requestOrientation(int iOrientation) override;
    std::string systemLanguage() const override { return _szLanguage; }
    std::string appVersion() const override { return _szVersion; }
    std::string deviceModel() const override;
    std::string operatingSystem() const override;
    std::string localDateTimeText() const override;
    bool isNetworkReachable() const override { return _bNetwork; }
    long long usedHeapBytes() const override;

    // --- Simulator controls -------------------------------------------------
    void setNetworkReachable(bool bOn);
    // Sets the screen size; the orientation follows its shape (a landscape
    // code when wider than tall).
    void setScreenSize(int iWidth, int iHeight);
    // Quarter turn: clockwise or counter-clockwise (portrait -> landscape left
    // -> upside down -> landscape right -> portrait counter-clockwise).
    void rotate(bool bClockwise);
    // Called after every change of the screen size or orientation.
    void setScreenListener(std::function<void()> fn) { _fnScreenChanged = std::move(fn); }
    // Called after every change of the network reachability.
    void setNetworkListener(std::function<void(bool)> fn) { _fnNetworkChanged = std::move(fn); }

private:
    static bool _isLandscape(int iOrientation) { return iOrientation == 3 || iOrientation == 4; }

    int _iWidth;
    int _iHeight;
    float _fDpi;
    int _iOrientation;
    std::string _szLanguage;
    std::string _szVersion;
    bool _bNetwork;
    std::function<void()> _fnScreenChanged;
    std::function<void(bool)> _fnNetworkChanged;
};
