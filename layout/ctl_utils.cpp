/*
 * Converts between density-independent and physical pixels and holds helpers for colours, times,
 * text styling and random numbers. The conversions end in the float versions of DpToPixel() and
 * PixelToDp(), which read the device's density on every call, so only the cached dp screen size
 * can lag behind a change. An absent device counts as density 0: the scale then falls back to 1,
 * while the diagonal has no such fallback.
 */
#include "layout/ctl_utils.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"

#include <cmath>
#include <cstdio>
#include <limits>

bool ctl_utils::isScreenSizeInitialized = false;
Rect ctl_utils::ScreenSize{};

// The flag and the rectangle go together: with the flag still set, ScreenSizeDpUnit() would return
// the emptied rectangle.
ZUNA_RESET_STATICS([] {
    ctl_utils::isScreenSizeInitialized = false;
    ctl_utils::ScreenSize = Rect{};
});

namespace {
float reportedDpi() {
    const IDevice* pDevice = CPlatform::device();
    return pDevice ? pDevice->dpi() : 0.0f;
}

// Round to nearest, ties to even: nearbyint under the default rounding mode.
std::int32_t roundHalfEven(float f) { return static_cast<std::int32_t>(std::nearbyintf(f)); }

// At least two decimal digits with leading zeros, after the sign.
std::string twoDigits(long long iValue) {
    char aBuf[24];
    // The sign is printed apart from the digits because %02 counts it in the width: -5 would come
    // out as "-5", not "-05".
    std::snprintf(aBuf, sizeof aBuf, iValue < 0 ? "-%02lld" : "%02lld", iValue < 0 ? -iValue : iValue);
    return aBuf;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

float ctl_utils::GetDPI() {
    const float fDpi = reportedDpi();
    return fDpi == 0.0f ? DEFAULT_DPI : fDpi;
}

float ctl_utils::GetScale() {
    const float fDpi = reportedDpi();
    return fDpi == 0.0f ? 1.0f : fDpi / DEFAULT_DPI;
}

ctl_utils::ResolutionType ctl_utils::GetResolutionType() {
    // A bound belongs to the class below it: 240 dpi gives exactly 1.5 and is hdpi, 160 dpi gives
    // 1.0 and is mdpi.
    const float r = GetDPI() / DEFAULT_DPI;
    if (r > 3.25f) return ResolutionType::xxxhdpi;
    if (r > 2.25f) return ResolutionType::xxhdpi;
    if (r > 1.5f) return ResolutionType::xhdpi;
    if (r > 1.0f) return ResolutionType::hdpi;
    if (r > 0.75f) return ResolutionType::mdpi;
    return ResolutionType::ldpi;
}

std::int32_t ctl_utils::DpToPixel(float dp) {
    const float fProduct = dp * GetScale();
    // 33 dp at 240 dpi is 49.5, and adding 0.5 gives 50. A whole product lands on a tie and goes
    // to the even side: 50 dp at 480 dpi makes 150.5 and then 150, 5 dp at 160 dpi makes 5.5 and
    // then 6.
    return roundHalfEven(fProduct + 0.5f);
}

std::int32_t ctl_utils::DpToPixel(std::int32_t dp) { return DpToPixel(static_cast<float>(dp)); }

std::int32_t ctl_utils::PixelToDp(float px) {
    const float fQuotient = px / GetScale();
    // 1080 px at 480 dpi is 360, less 0.5 is 359.5, which ties to the even 360.
    return roundHalfEven(fQuotient - 0.5f);
}

std::int32_t ctl_utils::PixelToDp(std::int32_t px) { return PixelToDp(static_cast<float>(px)); }

Vec2 ctl_utils::DpToPixel(Vec2 v) { return {static_cast<float>(DpToPixel(v.x)), static_cast<float>(DpToPixel(v.y))}; }

Vec3 ctl_utils::DpToPixel(Vec3 v) {
    return {static_cast<float>(DpToPixel(v.x)), static_cast<float>(DpToPixel(v.y)), static_cast<float>(DpToPixel(v.z))};
}

Rect ctl_utils::DpToPixel(Rect r) {
    return {static_cast<float>(DpToPixel(r.x)), static_cast<float>(DpToPixel(r.y)),
            static_cast<float>(DpToPixel(r.width)), static_cast<float>(DpToPixel(r.height))};
}

RectOffset ctl_utils::DpToPixel(RectOffset r) {
    return {DpToPixel(r.left), DpToPixel(r.right), DpToPixel(r.top), DpToPixel(r.bottom)};
}

GuiStyle ctl_utils::DpToPixel(const GuiStyle& oStyle) {
    // The copy carries over whatever is not converted below, so a field added to GuiStyle stays
    // unscaled until it gets a line here.
    GuiStyle oCopy = oStyle;
    oCopy.border = DpToPixel(oStyle.border);
    oCopy.padding = DpToPixel(oStyle.padding);
    oCopy.margin = DpToPixel(oStyle.margin);
    oCopy.overflow = DpToPixel(oStyle.overflow);
    oCopy.contentOffset = DpToPixel(oStyle.contentOffset);
    oCopy.fixedWidth = static_cast<float>(DpToPixel(oStyle.fixedWidth));
    oCopy.fixedHeight = static_cast<float>(DpToPixel(oStyle.fixedHeight));
    oCopy.fontSize = DpToPixel(static_cast<std::int32_t>(oStyle.fontSize));
    return oCopy;
}

Rect ctl_utils::ScreenSizeDpUnit() {
    // The first call fixes the result for later ones, even after the screen turns; made without a
    // device, it stores 0 by 0.
    if (isScreenSizeInitialized) return ScreenSize;
    const IDevice* pDevice = CPlatform::device();
    const int iWidth = pDevice ? pDevice->screenWidth() : 0;
    const int iHeight = pDevice ? pDevice->screenHeight() : 0;
    ScreenSize = Rect{0.0f, 0.0f, static_cast<float>(PixelToDp(iWidth)), static_cast<float>(PixelToDp(iHeight))};
    isScreenSizeInitialized = true;
    return ScreenSize;
}

float ctl_utils::DeviceDiagonalSizeInInches() {
    const IDevice* pDevice = CPlatform::device();
    if (!pDevice) return std::numeric_limits<float>::infinity();
    // No fallback density here: an unknown density measures as infinitely large.
    const float d = pDevice->dpi();
    // 1080 x 1920 at 480 dpi measures 2.25 by 4 inches, a diagonal of about 4.59.
    const float fW = static_cast<float>(pDevice->screenWidth()) / d;
    const float fH = static_cast<float>(pDevice->screenHeight()) / d;
    return std::sqrt(fW * fW + fH * fH);
}

std::optional<Color> ctl_utils::HexToColor(const std::string& szHex) {
    if (szHex.size() < 8) return std::nullopt;
    int aByte[4];
    for (int i = 0; i < 4; ++i) {
        const int iHigh = hexDigit(szHex[2 * i]);
        const int iLow = hexDigit(szHex[2 * i + 1]);
        if (iHigh < 0 || iLow < 0) return std::nullopt;
        // Two digits make one byte: "80" is 8 * 16 + 0 = 128, a channel of about 0.502.
        aByte[i] = iHigh * 16 + iLow;
    }
    return Color{aByte[0] / 255.0f, aByte[1] / 255.0f, aByte[2] / 255.0f, aByte[3] / 255.0f};
}

std::string ctl_utils::formatTime(float iMillisec) {
    if (!std::isfinite(iMillisec)) {
        CDebug::log("ctl_utils.formatTime: " + std::to_string(iMillisec) + " ms is not a time; 00:00 shown");
        return "00:00";
    }
    // A time span rounded to whole milliseconds; its minutes (hours dropped)
    // and seconds carry the sign of a negative count, as "-01:-05".
    const double fTotalMs = std::round(static_cast<double>(iMillisec));
    // The remainders are taken in double before the casts, which keeps both within -59..59 however
    // large the count is. 3725400 ms is 3725 whole seconds, or 62 min 5 s, and shows as "02:05".
    const double fWholeSeconds = std::trunc(fTotalMs / 1000.0);
    const long long iSeconds = static_cast<long long>(std::fmod(fWholeSeconds, 60.0));
    const long long iMinutes = static_cast<long long>(std::fmod(std::trunc(fWholeSeconds / 60.0), 60.0));
    return twoDigits(iMinutes) + ":" + twoDigits(iSeconds);
}

void ctl_utils::setTextProps(CText* oText, const std::string& szFont, const std::string& szColor,
                             const std::string& szStrokeColor) {
    if (!oText) {
        CDebug::log("ctl_utils.setTextProps: no text element; nothing styled");
        return;
    }
    if (!CResources::loadFont(szFont)) CDebug::log("ctl_utils.setTextProps: font " + szFont + " not found");
    // The name is set even when the font did not load; a bad colour, by contrast, leaves the
    // text's present one.
    oText->setFont(szFont);
    if (auto oColor = HexToColor(szColor))
        oText->setColor(*oColor);
    else
        CDebug::log("ctl_utils.setTextProps: bad colour " + szColor);

    if (oText->effect() == ETextEffect::None) return;
    // Outline first, else drop shadow: a text carries at most one effect.
    if (auto oStroke = HexToColor(szStrokeColor))
        oText->setEffectColor(*oStroke);
    else
        CDebug::log("ctl_utils.setTextProps: bad stroke colour " + szStrokeColor);
}

std::mt19937& ctl_utils::randomEngine() {
    // Created and seeded on the first call and not touched by the static reset, so its sequence
    // runs on.
    static std::mt19937 s_oEngine{std::random_device{}()};
    return s_oEngine;
}

float ctl_utils::randomFraction() {
    std::uniform_real_distribution<float> oDist(0.0f, 1.0f);
    float f = oDist(randomEngine());
    return f < 1.0f ? f : 0.0f;  // some library versions can return the upper bound
}

int ctl_utils::randomInt(int iMaxInclusive) {
    // The distribution needs a lower bound no greater than its upper one, which a negative maximum
    // would break.
    if (iMaxInclusive <= 0) return 0;
    std::uniform_int_distribution<int> oDist(0, iMaxInclusive);
    return oDist(randomEngine());
}
