/*
 * Keeps the scripted screen size and the orientation code in step and passes each size change on
 * to the scene's camera. A stored code wins in orientation() until setScreenSize clears it to 0,
 * after which the shape decides again.
 */
#include "platform/headless/HeadlessDevice.h"

#include "platform/scene/Scene.h"

#include <utility>

int CHeadlessDevice::orientation() const {
    if (_iOrientation != 0) return _iOrientation;
    return _iHeight >= _iWidth ? 1 : 3;
}

std::string CHeadlessDevice::orientationName() const {
    switch (orientation()) {
        case 1:
            return "Portrait";
        case 2:
            return "PortraitUpsideDown";
        case 3:
            return "LandscapeLeft";
        case 4:
            return "LandscapeRight";
        default:
            return "Unknown";
    }
}

void CHeadlessDevice::requestOrientation(int iOrientation) {
    _aOrientationRequests.push_back(iOrientation);
    if (_bRotatesOnRequest) turnTo(iOrientation);
}

void CHeadlessDevice::setScreenSize(int iWidth, int iHeight) {
    _iWidth = iWidth;
    _iHeight = iHeight;
    _iOrientation = 0;
    applyToCamera();
}

void CHeadlessDevice::turnTo(int iOrientation) {
    if (!isKnownCode(iOrientation)) return;
    const bool bScreenIsLandscape = _iWidth > _iHeight;
    // From 1080 x 1920, code 3 swaps to 1920 x 1080; code 4 after that swaps nothing, as the
    // screen is already landscape.
    if (isLandscapeCode(iOrientation) != bScreenIsLandscape) std::swap(_iWidth, _iHeight);
    _iOrientation = iOrientation;
    applyToCamera();
}

void CHeadlessDevice::applyToCamera() const { CCamera::setScreenSize(_iWidth, _iHeight); }
