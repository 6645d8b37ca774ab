/*
 * Fits a canvas of fixed design size to the screen, filling it and cropping the axis that has
 * canvas to spare, then keeps the web view, the overlay and anchored scene objects inside what
 * remains visible. sizeHandler() drives it: it computes the fit and sets the camera, hands over to
 * the layout of the current orientation, and finally re-places the anchored elements. The later
 * steps read the crop offsets and the fit record, so these must be computed first. Anchored
 * elements keep their starting position, from which each placement is worked out afresh, with room
 * added for the ad banner.
 */
#include "layout/screen_manager.h"

#include "layout/CInterface.h"
#include "layout/ctl_utils.h"
#include "layout/layout_links.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/scene/Scene.h"

#include <cmath>
#include <string>

// Each entry pairs an element with its anchor and the local position it had when anchored.
std::vector<AnchoredElement> screen_manager::_aElement;
// Scene units cropped from each side, horizontally and vertically; a fit leaves at least one of
// the two at zero.
float screen_manager::s_iOffsetX = 0.0f;
float screen_manager::s_iOffsetY = 0.0f;
float screen_manager::s_iScreenRatio = 0.0f;
float screen_manager::s_iBarHeightPixel = 0.0f;
float screen_manager::_iCanvasWidth = 0.0f;
float screen_manager::_iCanvasHeight = 0.0f;

namespace {
// Banner reserves below the web view when no ads manager can measure the
// banner, in pixels whatever the density: a 50 dp and a 32 dp banner at 480 dpi.
constexpr int PORTRAIT_BOTTOM_MARGIN = 150;
constexpr int LANDSCAPE_BOTTOM_MARGIN = 96;

// Gives 0 without a device, which sizeHandler() treats as a screen whose size is not known yet.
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

// Text for the log lines: 1.5 prints as "1.500000" and is cut to "1.5". The zeros stop at the
// decimal point, so 10 becomes "10." and then "10", never "1".
std::string numberText(float f) {
    std::string sz = std::to_string(f);
    // Trim the fixed six decimals to what the value needs.
    while (!sz.empty() && sz.back() == '0') sz.pop_back();
    if (!sz.empty() && sz.back() == '.') sz.pop_back();
    return sz;
}

// The current fit in double precision, from the canvas in whole tenths of a
// unit: in single precision 19.2 is a little more than 19.2, and a 1920 px
// screen would measure its 200 px bar as 199.99998 px (199 once cut to
// whole pixels). The float fields are these values rounded once.
struct CExactFit {
    double fWidth = 10.8;  // portrait canvas until the first fit
    double fHeight = 19.2;
    double fOffsetX = 0.0;
    double fOffsetY = 0.0;
    // The screen the fit was made for: banner heights convert pixels to
    // scene units at this fit's scale even before a turn has been refitted.
    int iWidth = 0;
    int iHeight = 0;
};
CExactFit g_oFit;

// Rounding drops the single-precision error, so 10.8f gives exactly 108 and the aspect comparison
// can work in whole numbers.
long long tenthsOf(float fUnits) { return std::llround(static_cast<double>(fUnits) * 10.0); }

bool isLandscapeCode(int iOrientation) { return iOrientation == 3 || iOrientation == 4; }
}  // namespace

// The fit record is reset together with the public fields, since those are rounded copies of it
// and the two must agree.
ZUNA_RESET_STATICS([] {
    screen_manager::_aElement.clear();
    screen_manager::s_iOffsetX = 0.0f;
    screen_manager::s_iOffsetY = 0.0f;
    screen_manager::s_iScreenRatio = 0.0f;
    screen_manager::s_iBarHeightPixel = 0.0f;
    screen_manager::_iCanvasWidth = 0.0f;
    screen_manager::_iCanvasHeight = 0.0f;
    g_oFit = CExactFit{};
});

// Without a screen size it stops early with zero offsets and the default fit; the canvas size,
// ratio and bar height keep their previous values, and neither layout nor anchored elements are
// touched.
void screen_manager::sizeHandler() {
    s_iOffsetX = 0.0f;
    s_iOffsetY = 0.0f;
    g_oFit = CExactFit{};

    const int w = screenWidth();
    const int h = screenHeight();
    // Stored before the size check, so that the banner conversion sees a missing size and returns
    // 0 rather than dividing by it.
    g_oFit.iWidth = w;
    g_oFit.iHeight = h;
    if (w <= 0 || h <= 0) {
        CDebug::log("screen_manager.sizeHandler: no screen size yet; layout skipped");
        return;
    }
    // A square screen counts as portrait.
    const bool bLandscape = h < w;
    _iCanvasWidth = bLandscape ? settings::CANVAS_HEIGHT : settings::CANVAS_WIDTH;
    _iCanvasHeight = bLandscape ? settings::CANVAS_WIDTH : settings::CANVAS_HEIGHT;
    g_oFit.fWidth = tenthsOf(_iCanvasWidth) / 10.0;
    g_oFit.fHeight = tenthsOf(_iCanvasHeight) / 10.0;

    const IDevice* pDevice = CPlatform::device();
    CDebug::log("orient:" + (pDevice ? pDevice->orientationName() : std::string()) + " " + std::to_string(w));
    CDebug::log("des:" + numberText(static_cast<float>(g_oFit.fWidth / g_oFit.fHeight)) +
                " cur:" + numberText(static_cast<float>(w) / static_cast<float>(h)));

    // Canvas aspect against screen aspect, compared without rounding (the
    // canvas is a whole number of tenths): a screen of the canvas's own
    // aspect then crops nothing at all.
    const long long iCanvasByScreen = tenthsOf(_iCanvasWidth) * h;
    const long long iScreenByCanvas = tenthsOf(_iCanvasHeight) * w;
    // Above 1 the screen is narrower than the canvas, below 1 it is wider; both sizes are known to
    // be positive here.
    const double d = static_cast<double>(iCanvasByScreen) / static_cast<double>(iScreenByCanvas);
    s_iScreenRatio = static_cast<float>(d);
    // The camera takes half the visible height. A 1080 x 2400 screen with the 10.8 x 19.2 canvas
    // gives d = 1.25: the full height stays (size 9.6), 8.64 units of width are visible and 1.08
    // are cropped from each side. At 1200 x 1920, d = 0.9: the full width stays, the size drops to
    // 8.64 and 0.96 units go from top and bottom.
    if (iCanvasByScreen > iScreenByCanvas) {
        CCamera::setOrthographicSize(static_cast<float>(g_oFit.fHeight * 0.5));
        g_oFit.fOffsetX = (g_oFit.fWidth - g_oFit.fWidth / d) * 0.5;
    } else {
        CCamera::setOrthographicSize(static_cast<float>(d * g_oFit.fHeight * 0.5));
        g_oFit.fOffsetY = (g_oFit.fHeight - d * g_oFit.fHeight) * 0.5;
    }
    s_iOffsetX = static_cast<float>(g_oFit.fOffsetX);
    s_iOffsetY = static_cast<float>(g_oFit.fOffsetY);

    if (bLandscape)
        setLandscape();
    else
        setPortrait();
    // Comes last because the placement uses the new offsets and the banner height at the new fit.
    fitsElements();
}

void screen_manager::setPortrait() {
    const int w = screenWidth();
    const int h = screenHeight();
    // Pixels per visible unit times the bar's units. With a 2-unit bar, 1200 x 1920 shows 17.28
    // units of height, so the bar is 222.2 px and the web view's top margin 222.
    s_iBarHeightPixel = static_cast<float>(static_cast<double>(h) / (g_oFit.fHeight - 2.0 * g_oFit.fOffsetY) *
                                           settings::MODE_BAR_HEIGHT);

    const Rect rDp = ctl_utils::ScreenSizeDpUnit();
    CDebug::log(std::to_string(w));
    CDebug::log(std::to_string(h));
    CDebug::log("DPIRECT:(x:" + numberText(rDp.x) + ", y:" + numberText(rDp.y) + ", width:" + numberText(rDp.width) +
                ", height:" + numberText(rDp.height) + ")");
    CDebug::log(numberText(reportedDpi()));
    CDebug::log("DPI-PORTRAIT-HANDMADE:" + numberText(std::sqrt(static_cast<float>(w) * static_cast<float>(w) +
                                                                static_cast<float>(h) * static_cast<float>(h))));

    if (layout_links::hasWebView())
        layout_links::setWebViewMargins(0, static_cast<int>(s_iBarHeightPixel), 0, bannerReservePixels(false));
    if (auto* pInterface = CInterface::s_oInterface.get()) pInterface->setPortrait();
}

void screen_manager::setLandscape() {
    const int w = screenWidth();
    // The bar runs down the left edge here, so its thickness is measured along the width and
    // becomes the web view's left margin.
    s_iBarHeightPixel = static_cast<float>(static_cast<double>(w) / (g_oFit.fWidth - 2.0 * g_oFit.fOffsetX) *
                                           settings::MODE_BAR_HEIGHT);
    CDebug::log("DPI-LANDSCAPE:" + numberText(reportedDpi()));
    if (layout_links::hasWebView())
        layout_links::setWebViewMargins(static_cast<int>(s_iBarHeightPixel), 0, 0, bannerReservePixels(true));

    if (auto* pInterface = CInterface::s_oInterface.get()) pInterface->setLandscape();
}

// Safe to repeat after every turn: elements are placed from their stored start, so offsets do not
// add up.
void screen_manager::fitsElements() {
    _eliminateElements();
    // Copy: a re-placed element's code may anchor further elements.
    const std::vector<AnchoredElement> aElements = _aElement;
    for (const auto& oEntry : aElements) refreshElementPos(oEntry);
}

// The element's current local position becomes its start, so it should stand at its uncropped
// design position when anchored. Anchoring it again replaces the old entry, and any shift already
// applied then counts as part of the new start.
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

// First moves the element inward by the crop, then makes room for the banner on the edge where it
// sits. On a 1080 x 2400 screen at 480 dpi, a LowerLeft element starting at (-4, -9) goes to x =
// -2.92, and a bottom banner of 150 px (1.2 units) lifts it to y = -7.8.
void screen_manager::refreshElementPos(const AnchoredElement& oEntry) {
    CGameObject* pElement = oEntry.getElement();
    if (!pElement) return;
    const Vec3 v0 = oEntry.getStartPos();
    const float X = s_iOffsetX;
    const float Y = s_iOffsetY;

    const EAnchor eAnchor = oEntry.getAnchor();
    switch (eAnchor) {
        case EAnchor::UpperLeft:
            pElement->setLocalPosition({v0.x + X, v0.y - Y, v0.z});
            break;
        case EAnchor::UpperCenter:
            pElement->setLocalPosition({v0.x, v0.y - Y, v0.z});
            break;
        case EAnchor::UpperRight:
            pElement->setLocalPosition({v0.x - X, v0.y - Y, v0.z});
            break;
        case EAnchor::MiddleLeft:
            pElement->setLocalPosition({v0.x + X, v0.y, v0.z});
            break;
        // A centred element is not moved at all, by the crop or by the banner.
        case EAnchor::MiddleCenter:
            break;
        case EAnchor::MiddleRight:
            pElement->setLocalPosition({v0.x - X, v0.y, v0.z});
            break;
        case EAnchor::LowerLeft:
            pElement->setLocalPosition({v0.x + X, v0.y + Y, v0.z});
            break;
        case EAnchor::LowerCenter:
            pElement->setLocalPosition({v0.x, v0.y + Y, v0.z});
            break;
        case EAnchor::LowerRight:
            pElement->setLocalPosition({v0.x - X, v0.y + Y, v0.z});
            break;
    }

    // Banner step: the banner's room is kept whether or not one is showing.
    if (!layout_links::hasAdsManager()) return;
    const float B = calculateBannerHeight();
    const Vec3 v = pElement->localPosition();
    const bool bLower =
        eAnchor == EAnchor::LowerLeft || eAnchor == EAnchor::LowerCenter || eAnchor == EAnchor::LowerRight;
    const bool bUpper =
        eAnchor == EAnchor::UpperLeft || eAnchor == EAnchor::UpperCenter || eAnchor == EAnchor::UpperRight;
    if (layout_links::bannerPosition() == AdsBannerPosition::Bottom) {
        // Computed from the start height, not from the current one, which already contains Y; x
        // keeps the crop shift made above.
        if (bLower) pElement->setLocalPosition({v.x, v0.y + B + Y, v.z});
    } else if (bUpper) {
        pElement->setLocalPosition({v.x, v0.y - B - Y, v.z});
    }
}

void screen_manager::_eliminateElements() {
    // Walks backwards so that erasing does not shift entries still to be checked; an empty list
    // ends the loop at once.
    for (auto i = _aElement.size(); i-- > 0;)
        if (!_aElement[i].getElement()) _aElement.erase(_aElement.begin() + static_cast<std::ptrdiff_t>(i));
}

void screen_manager::_eliminateDuplicates(const CGameObject* oElement) {
    for (auto i = _aElement.size(); i-- > 0;)
        if (_aElement[i].getElement() == oElement) _aElement.erase(_aElement.begin() + static_cast<std::ptrdiff_t>(i));
}

// A measured height wins; 0, whether from a missing ads manager or reported by it, falls back to
// the fixed reserve.
int screen_manager::bannerReservePixels(bool bLandscape) {
    const int iPixels = layout_links::bannerHeightPixels();
    if (iPixels > 0) return iPixels;
    return bLandscape ? LANDSCAPE_BOTTOM_MARGIN : PORTRAIT_BOTTOM_MARGIN;
}

// The large-screen height takes precedence over orientation. With a reported density of 0 the
// diagonal is infinite, so the result is 90 dp, which at scale 1 is 90 px.
float screen_manager::getBannerHeightPixel(int iOrientation) {
    std::int32_t iDp = 50;
    if (ctl_utils::DeviceDiagonalSizeInInches() > 6.5f)
        iDp = 90;
    else if (isLandscapeCode(iOrientation))
        iDp = 32;
    return static_cast<float>(ctl_utils::DpToPixel(iDp));
}

// Converts along the screen's long side, width in landscape and height in portrait. On 1080 x 1920
// at 480 dpi, 50 dp is 150 px, and 150 / 1920 * 19.2 gives 1.5 units.
float screen_manager::getBannerHeightGame(int iOrientation) {
    const int w = g_oFit.iWidth;
    const int h = g_oFit.iHeight;
    if (isLandscapeCode(iOrientation)) {
        if (w <= 0) return 0.0f;
        return getBannerHeightPixel(3) / static_cast<float>(w) * _iCanvasWidth;
    }
    if (h <= 0) return 0.0f;
    return getBannerHeightPixel(1) / static_cast<float>(h) * _iCanvasHeight;
}

// Orientation comes from the controller's flag, while the scale comes from the last fit.
float screen_manager::calculateBannerHeight() {
    return layout_links::isPortrait() ? getBannerHeightGame(1) : getBannerHeightGame(3);
}
