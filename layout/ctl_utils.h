// ctl_utils: screen units and small helpers shared by the layout, the
// preloader and the panels.
//
// dp (density-independent pixel) = one physical pixel on a 160 dpi screen.
// Conversions are computed in single precision and rounded to the nearest
// integer with exact halves going to the even neighbour (the default rounding
// mode). Main thread only.
#pragma once

#include "platform/scene/Math.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

class CText;

// Edge insets (left, right, top, bottom) of the immediate-mode interface.
struct RectOffset {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Style record of the immediate-mode interface.
struct GuiStyle {
    RectOffset border;
    RectOffset padding;
    RectOffset margin;
    RectOffset overflow;
    Vec2 contentOffset;
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int fontSize = 0;
};

class ctl_utils {
public:
    ctl_utils() = delete;

    // Density at which 1 dp is 1 pixel; also the fallback when none is reported.
    static constexpr float DEFAULT_DPI = 160.0f;

    enum class ResolutionType { ldpi = 0, mdpi = 1, hdpi = 2, xhdpi = 3, xxhdpi = 4, xxxhdpi = 5 };

    // dp screen size cache: filled by the first ScreenSizeDpUnit(), never refreshed.
    static bool isScreenSizeInitialized;
    static Rect ScreenSize;

    // --- Density -------------------------------------------------------------
    // Reported density, or 160 when the platform reports 0. Read afresh each call.
    static float GetDPI();
    // Pixels per dp: reported density / 160, or 1.0 when the platform reports 0.
    static float GetScale();
    static ResolutionType GetResolutionType();

    // --- dp <-> pixels (rint(dp * scale + 0.5), rint(px / scale - 0.5)) -------
    static std::int32_t DpToPixel(float dp);
    static std::int32_t DpToPixel(std::int32_t dp);
    static std::int32_t PixelToDp(std::int32_t px);
    static std::int32_t PixelToDp(float px);
    // A double is taken as the float it rounds to (the conversions are single precision).
    static std::int32_t DpToPixel(double dp) { return DpToPixel(static_cast<float>(dp)); }
    static std::int32_t PixelToDp(double px) { return PixelToDp(static_cast<float>(px)); }
    static Vec2 DpToPixel(Vec2 v);
    static Vec3 DpToPixel(Vec3 v);
    static Rect DpToPixel(Rect r);
    static RectOffset DpToPixel(RectOffset r);
    static GuiStyle DpToPixel(const GuiStyle& oStyle);

    // --- Screen measures --------------------------------------------------------
    // (0, 0, width dp, height dp) of the screen at the first call, cached.
    static Rect ScreenSizeDpUnit();
    // Screen diagonal in inches with the density exactly as reported (0 gives +inf).
    static float DeviceDiagonalSizeInInches();

    // --- Text and colour --------------------------------------------------------
    // "RRGGBBAA" (either case; characters after the eighth ignored). None when
    // the text is shorter or holds a non-hexadecimal digit in its first eight.
    static std::optional<Color> HexToColor(const std::string& szHex);
    // Minutes (hours dropped) and seconds of the count, "MM:SS".
    static std::string formatTime(float iMillisec);
    // Font, text colour and the outline's (or else the drop shadow's) colour.
    static void setTextProps(CText* oText, const std::string& szFont, const std::string& szColor,
                             const std::string& szStrokeColor);

    // --- Shuffling (the shared generator below) -----------------------------------
    // Any indexable collection: a vector, std::array or plain array. Elements
    // are exchanged as values, so a vector<bool>'s proxies are safe too.
    template <class Array>
    static void shuffle(Array& aArray);
    template <class List>
    static void shuffleList(List& aList);

    // The process's shared pseudo-random generator (unseeded by the shell).
    static std::mt19937& randomEngine();
    // Uniform fraction 0 <= f < 1 and uniform integer 0..iMaxInclusive.
    static float randomFraction();
    static int randomInt(int iMaxInclusive);

private:
    // Exchanges the elements at i and j.
    template <class Array>
    static void _exchange(Array& aArray, std::size_t i, std::size_t j);
};

template <class Array>
void ctl_utils::_exchange(Array& aArray, std::size_t i, std::size_t j) {
    // Through a value, not auto: a proxy reference (vector<bool>) would read
    // the element's new content.
    std::iter_value_t<decltype(std::begin(aArray))> oValue = std::move(aArray[i]);
    aArray[i] = std::move(aArray[j]);
    aArray[j] = std::move(oValue);
}

template <class Array>
void ctl_utils::shuffle(Array& aArray) {
    const std::size_t n = std::size(aArray);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = i + static_cast<std::size_t>(randomFraction() * static_cast<float>(n - i));
        if (j >= n) j = n - 1;  // guards f * (n - i) rounding up to n - i in float
        if (j != i) _exchange(aArray, i, j);
    }
}

template <class List>
void ctl_utils::shuffleList(List& aList) {
    std::size_t m = std::size(aList);
    while (m > 1) {
        const std::size_t k = static_cast<std::size_t>(randomInt(static_cast<int>(m - 1)));
        _exchange(aList, k, m - 1);
        --m;
    }
}
