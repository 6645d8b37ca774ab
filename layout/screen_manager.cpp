#include "layout/screen_manager.h"

#include "layout/layout_links.h"
#include "layout/CInterface.h"
#include "layout/ctl_utils.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/scene/Scene.h"

#include <cmath>
#include <string>

std::vector<AnchoredElement> screen_manager::_aElement;
float screen_manager::s_iOffsetX = 0.0f;
float screen_manager::s_iOffsetY = 0.0f;
float screen_manager::s_iScreenRatio = 0.0f;
float screen_manager::s_iBarHeightPixel = 0.0f;
float screen_manager::_iCanvasWidth = 0.0f;
float screen_manager::_iCanvasHeight = 0.0f;

ZUNA_RESET_STATICS([] {
    screen_manager::_aElement.clear();
    screen_manager::s_iOffsetX = 0.0f;
    screen_manager::s_iOffsetY = 0.0f;
    screen_manager::s_iScreenRatio = 0.0f;
    screen_manager::s_iBarHeightPixel = 0.0f;
    screen_manager::_iCanvasWidth = 0.0f;
    screen_manager::_iCanvasHeight = 0.0f;
});

namespace {
int screenWidth() {
    const IDevice* pDevice = CPlatform::device();
    return pDevice ? pDevice->screenWidth() : 0;
}

int screenHeight() {
    const IDevice* pDevice = CPlatform::device();
    return pDevice ? pDevice->screenHeight() : 0;
}

float reportedDpi() {
    const IDevice* pDevice = CPlatform::device();
    return pDevice ? pDevice->dpi() : 0.0f;
}

std::string numberText(float f) {
    std::string sz = std::to_string(f);
    // Trim the fixed six decimals to what the value needs.
    while (!sz.empty() && sz.back() == '0') sz.pop_back();
    if (!sz.empty() && sz.back() == '.') sz.pop_back();
    return sz;
}

bool isLandscapeCode(int iOrientation) {
    return iOrientation == 3 || iOrientation == 4;
}
}  // namespace

void screen_manager::sizeHandler() {
    s_iOffsetX = 0.0f;
    s_iOffsetY = 0.0f;

    const int w = screenWidth();
    const int h = screenHeight();
    if (w <= 0 || h <= 0) {
        CDebug::log("screen_manager.sizeHandler: no screen size yet; layout skipped");
        return;
    }
    const bool bLandscape = h < w;
    _iCanvasWidth = bLandscape ? settings::CANVAS_HEIGHT : settings::CANVAS_WIDTH;
    _iCanvasHeight = bLandscape ? settings::CANVAS_WIDTH : settings::CANVAS_HEIGHT;

    const IDevice* pDevice = CPlatform::device();
    const float fCanvasAspect = _iCanvasWidth / _iCanvasHeight;
    const float fScreenAspect = static_cast<float>(w) / static_cast<float>(h);
    CDebug::log("orient:" + (pDevice ? pDevice->orientationName() : std::string()) + " " + std::to_string(w));
    CDebug::log("des:" + numberText(fCanvasAspect) + " cur:" + numberText(fScreenAspect));

    const float d = fCanvasAspect / fScreenAspect;
    s_iScreenRatio = d;
    if (fCanvasAspect > fScreenAspect) {
        CCamera::setOrthographicSize(_iCanvasHeight * 0.5f);
        s_iOffsetX = (_iCanvasWidth - _iCanvasWidth / d) * 0.5f;
    } else {
        CCamera::setOrthographicSize(d * _iCanvasHeight * 0.5f);
        s_iOffsetY = (_iCanvasHeight - d * _iCanvasHeight) * 0.5f;
    }

    if (bLandscape) setLandscape();
    else setPortrait();
    fitsElements();
}

void screen_manager::setPortrait() {
    const int w = screenWidth();
    const int h = screenHeight();
    s_iBarHeightPixel = static_cast<float>(h) / (_iCanvasHeight - 2.0f * s_iOffsetY) * settings::MODE_BAR_HEIGHT;

    const Rect rDp = ctl_utils::ScreenSizeDpUnit();
    CDebug::log(std::to_string(w));
    CDebug::log(std::to_string(h));
    CDebug::log("DPIRECT:(x:" + numberText(rDp.x) + ", y:" + numberText(rDp.y) + ", width:" + numberText(rDp.width) +
                ", height:" + numberText(rDp.height) + ")");
    CDebug::log(numberText(reportedDpi()));
    CDebug::log("DPI-PORTRAIT-HANDMADE:" +
                numberText(std::sqrt(static_cast<float>(w) * static_cast<float>(w) +
                                     static_cast<float>(h) * static_cast<float>(h))));

    if (auto* pInterface = CInterface::s_oInterface.get()) pInterface->setPortrait();
}

void screen_manager::setLandscape() {
    const int w = screenWidth();
    s_iBarHeightPixel = static_cast<float>(w) / (_iCanvasWidth - 2.0f * s_iOffsetX) * settings::MODE_BAR_HEIGHT;
    CDebug::log("DPI-LANDSCAPE:" + numberText(reportedDpi()));

    if (auto* pInterface = CInterface::s_oInterface.get()) pInterface->setLandscape();
}

void screen_manager::fitsElements() {
    _eliminateElements();
    // Copy: a re-placed element's code may anchor further elements.
    const std::vector<AnchoredElement> aElements = _aElement;
    for (const auto& oEntry : aElements) refreshElementPos(oEntry);
}

void screen_manager::anchorElement(CGameObject* oElement, EAnchor oAnchor) {
    if (!oElement) {
        CDebug::log("screen_manager.anchorElement: no element given; nothing anchored");
        return;
    }
    _eliminateElements();
    _eliminateDuplicates(oElement);
    _aElement.emplace_back(oElement->ref(), oAnchor, oElement->localPosition());
    refreshElementPos(_aElement.back());
}

void screen_manager::refreshElementPos(const AnchoredElement& oEntry) {
    CGameObject* pElement = oEntry.getElement();
    if (!pElement) return;
    const Vec3 v0 = oEntry.getStartPos();
    const float X = s_iOffsetX;
    const float Y = s_iOffsetY;

    const EAnchor eAnchor = oEntry.getAnchor();
    switch (eAnchor) {
        case EAnchor::UpperLeft: pElement->setLocalPosition({v0.x + X, v0.y - Y, v0.z}); break;
        case EAnchor::UpperCenter: pElement->setLocalPosition({v0.x, v0.y - Y, v0.z}); break;
        case EAnchor::UpperRight: pElement->setLocalPosition({v0.x - X, v0.y - Y, v0.z}); break;
        case EAnchor::MiddleLeft: pElement->setLocalPosition({v0.x + X, v0.y, v0.z}); break;
        case EAnchor::MiddleCenter: break;
        case EAnchor::MiddleRight: pElement->setLocalPosition({v0.x - X, v0.y, v0.z}); break;
        case EAnchor::LowerLeft: pElement->setLocalPosition({v0.x + X, v0.y + Y, v0.z}); break;
        case EAnchor::LowerCenter: pElement->setLocalPosition({v0.x, v0.y + Y, v0.z}); break;
        case EAnchor::LowerRight: pElement->setLocalPosition({v0.x - X, v0.y + Y, v0.z}); break;
    }
}

void screen_manager::_eliminateElements() {
    for (auto i = _aElement.size(); i-- > 0;)
        if (!_aElement[i].getElement()) _aElement.erase(_aElement.begin() + static_cast<std::ptrdiff_t>(i));
}

void screen_manager::_eliminateDuplicates(const CGameObject* oElement) {
    for (auto i = _aElement.size(); i-- > 0;)
        if (_aElement[i].getElement() == oElement) _aElement.erase(_aElement.begin() + static_cast<std::ptrdiff_t>(i));
}

float screen_manager::getBannerHeightPixel(int iOrientation) {
    std::int32_t iDp = 50;
    if (ctl_utils::DeviceDiagonalSizeInInches() > 6.5f) iDp = 90;
    else if (isLandscapeCode(iOrientation)) iDp = 32;
    return static_cast<float>(ctl_utils::DpToPixel(iDp));
}

float screen_manager::getBannerHeightGame(int iOrientation) {
    const int w = screenWidth();
    const int h = screenHeight();
    if (isLandscapeCode(iOrientation)) {
        if (w <= 0) return 0.0f;
        return getBannerHeightPixel(3) / static_cast<float>(w) * _iCanvasWidth;
    }
    if (h <= 0) return 0.0f;
    return getBannerHeightPixel(1) / static_cast<float>(h) * _iCanvasHeight;
}

float screen_manager::calculateBannerHeight() {
    return layout_links::isPortrait() ? getBannerHeightGame(1) : getBannerHeightGame(3);
}
