// Screen units, density classes, measures, colours, time text, text styling
// and shuffling.
#include "layout/ctl_utils.h"

#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A static class: its operations and state are reached without an instance.
static_assert(!std::is_default_constructible_v<ctl_utils>);

// Pins down the numeric and text rules of ctl_utils, largely through tables of inputs and expected
// results. Tests of screen units set the density on the headless device and then call the static
// functions, which read it from there. Two pieces of static state matter: the flag that keeps the
// first dp measurement, and the random engine, which is seeded before shuffles are sampled. Bad
// input is expected to give a fallback, an empty result or a log line, not a failure.
class CtlUtilsTest : public CHeadlessTest {};

// One row serves both directions: dp is the input and pixels the result for DpToPixel, and the
// reverse for PixelToDp.
struct DpCase {
    float fDpi;
    int iDp;
    int iPixels;
};

// The scale is dpi / 160. For 50 dp at 420 dpi that is 50 * 2.625 = 131.25, plus 0.5 is 131.75,
// which rounds to 132. At a whole scale the added half always lands on a tie, so the even
// neighbour decides: 10 dp stays 10 while 11 dp becomes 12.
TEST_F(CtlUtilsTest, DpToPixelAddsHalfThenRoundsTiesToEven) {
    const DpCase aCases[] = {
        {160, 0, 0},     // 0.5 ties to 0
        {160, 10, 10},   // 10.5 ties to 10
        {160, 11, 12},   // 11.5 ties to 12
        {420, 50, 132},  // 131.25 + 0.5 rounds up
        {480, 50, 150},  // 150.5 ties to 150
        {480, 32, 96},   // 96.5 ties to 96
        {480, 90, 270},  // 270.5 ties to 270
        {320, 90, 180},  // 180.5 ties to 180 (tablet banner)
        {0, 50, 50},     // unknown density: scale 1
    };
    for (const auto& c : aCases) {
        device().setDpi(c.fDpi);
        EXPECT_EQ(ctl_utils::DpToPixel(c.iDp), c.iPixels) << c.iDp << " dp at " << c.fDpi << " dpi";
        EXPECT_EQ(ctl_utils::DpToPixel(static_cast<float>(c.iDp)), c.iPixels) << "float form, " << c.iDp << " dp";
    }
    // At scale 1 a fraction can avoid the tie: 0.25 + 0.5 = 0.75 rounds up to 1, and 10.5 + 0.5 is
    // exactly 11.
    device().setDpi(160);
    EXPECT_EQ(ctl_utils::DpToPixel(0.25f), 1);
    EXPECT_EQ(ctl_utils::DpToPixel(10.5f), 11);
    EXPECT_EQ(ctl_utils::DpToPixel(10.5), 11) << "a double literal takes the float rule";
}

TEST_F(CtlUtilsTest, PixelToDpSubtractsHalfThenRoundsTiesToEven) {
    const DpCase aCases[] = {
        {480, 360, 1080},   // 1080 / 3 = 360: 359.5 ties to 360
        {160, 1080, 1080},  // 1079.5 ties to 1080
        {160, 1080, 1081},  // 1080.5 ties to 1080
        {160, 0, 1},        // 0.5 ties to 0
        {160, 0, 0},        // -0.5 ties to -0, read as 0
        {560, 411, 1440},   // 411.43 - 0.5 rounds to 411
        {480, 640, 1920},
    };
    for (const auto& c : aCases) {
        device().setDpi(c.fDpi);
        EXPECT_EQ(ctl_utils::PixelToDp(c.iPixels), c.iDp) << c.iPixels << " px at " << c.fDpi << " dpi";
        EXPECT_EQ(ctl_utils::PixelToDp(static_cast<float>(c.iPixels)), c.iDp) << "float form";
        EXPECT_EQ(ctl_utils::PixelToDp(static_cast<double>(c.iPixels)), c.iDp) << "double form";
    }
}

// The other functions treat a density of 0 as 160 dpi, but the diagonal divides by the raw value
// and so becomes positive infinity. Code that compares the diagonal with a size limit sees such a
// screen as larger than any limit.
TEST_F(CtlUtilsTest, UnknownDensityFallsBackEverywhereButTheDiagonal) {
    device().setDpi(0);
    EXPECT_EQ(ctl_utils::GetScale(), 1.0f);
    EXPECT_EQ(ctl_utils::GetDPI(), 160.0f);
    EXPECT_EQ(ctl_utils::GetResolutionType(), ctl_utils::ResolutionType::mdpi);
    EXPECT_EQ(ctl_utils::DpToPixel(50), 50);
    const float fDiagonal = ctl_utils::DeviceDiagonalSizeInInches();
    EXPECT_TRUE(std::isinf(fDiagonal) && fDiagonal > 0.0f) << fDiagonal;
}

// Each limit belongs to the lower class: 120, 160, 240, 360 and 520 dpi are the last values of
// their classes, and one dpi more moves up. 320 is not a limit, so it shares xhdpi with 360.
TEST_F(CtlUtilsTest, DensityClassesUseStrictThresholds) {
    using R = ctl_utils::ResolutionType;
    const std::pair<float, R> aCases[] = {
        {120, R::ldpi},   {121, R::mdpi},    {160, R::mdpi},    {161, R::hdpi},   {240, R::hdpi},
        {241, R::xhdpi},  {320, R::xhdpi},   {360, R::xhdpi},   {361, R::xxhdpi}, {480, R::xxhdpi},
        {520, R::xxhdpi}, {521, R::xxxhdpi}, {640, R::xxxhdpi}, {60, R::ldpi},
    };
    for (const auto& [fDpi, eClass] : aCases) {
        device().setDpi(fDpi);
        EXPECT_EQ(ctl_utils::GetResolutionType(), eClass) << fDpi << " dpi";
    }
}

// The pixel diagonal is divided by the density: 1080 x 1920 gives 2202.9 / 480 = 4.589. The second
// screen has sides in the ratio 3:4, so its diagonal is exactly 2560 pixels and 2560 / 320 can be
// compared without a tolerance.
TEST_F(CtlUtilsTest, DiagonalInInches) {
    device().setScreenSize(1080, 1920);
    device().setDpi(480);
    EXPECT_NEAR(ctl_utils::DeviceDiagonalSizeInInches(), 4.589f, 0.001f);
    device().setScreenSize(1536, 2048);
    device().setDpi(320);
    EXPECT_EQ(ctl_utils::DeviceDiagonalSizeInInches(), 8.0f);
}

TEST_F(CtlUtilsTest, ScreenSizeInDpIsMeasuredOnceAndKeptAfterRotation) {
    device().setScreenSize(1080, 1920);
    device().setDpi(480);
    // The flag is static, so this holds only when every test starts with it cleared.
    EXPECT_FALSE(ctl_utils::isScreenSizeInitialized);
    const Rect rFirst = ctl_utils::ScreenSizeDpUnit();
    EXPECT_TRUE(ctl_utils::isScreenSizeInitialized);
    EXPECT_EQ(rFirst.x, 0.0f);
    EXPECT_EQ(rFirst.y, 0.0f);
    EXPECT_EQ(rFirst.width, 360.0f);
    EXPECT_EQ(rFirst.height, 640.0f);

    // A fresh measurement would now give 640 x 360; the unchanged result shows that the stored
    // rectangle is returned.
    device().turnTo(3);
    ASSERT_EQ(device().screenWidth(), 1920);
    const Rect rAfter = ctl_utils::ScreenSizeDpUnit();
    EXPECT_EQ(rAfter.width, 360.0f);
    EXPECT_EQ(rAfter.height, 640.0f);
}

// Every member is rounded on its own at scale 3, so proportions are not kept exactly: 1, 2 and 3
// dp become 4, 6 and 10 pixels.
TEST_F(CtlUtilsTest, CompositeConversionsConvertEachMemberAndLeaveTheInput) {
    device().setDpi(480);
    const Vec2 v2 = ctl_utils::DpToPixel(Vec2{10.0f, 0.5f});
    EXPECT_EQ(v2.x, 30.0f);  // 30.5 ties to 30
    EXPECT_EQ(v2.y, 2.0f);   // 1.5 + 0.5 = 2
    const Vec3 v3 = ctl_utils::DpToPixel(Vec3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(v3, (Vec3{4.0f, 6.0f, 10.0f}));  // 3.5 -> 4, 6.5 -> 6, 9.5 -> 10
    const Rect r = ctl_utils::DpToPixel(Rect{1.0f, 2.0f, 10.0f, 20.0f});
    EXPECT_EQ(r.x, 4.0f);
    EXPECT_EQ(r.y, 6.0f);
    EXPECT_EQ(r.width, 30.0f);
    EXPECT_EQ(r.height, 60.0f);
    EXPECT_EQ(ctl_utils::DpToPixel(RectOffset{1, 2, 3, 4}), (RectOffset{4, 6, 10, 12}));

    GuiStyle oStyle;
    oStyle.border = {1, 1, 1, 1};
    oStyle.padding = {2, 2, 2, 2};
    oStyle.margin = {3, 3, 3, 3};
    oStyle.overflow = {4, 4, 4, 4};
    oStyle.contentOffset = {1.0f, 2.0f};
    oStyle.fixedWidth = 100.0f;
    oStyle.fixedHeight = 50.0f;
    oStyle.fontSize = 12;
    // Kept to prove that the conversion returns a new style and leaves its argument alone; a style
    // scaled in place would grow at each call.
    const GuiStyle oCopy = oStyle;
    const GuiStyle oPixels = ctl_utils::DpToPixel(oStyle);
    EXPECT_EQ(oPixels.border, (RectOffset{4, 4, 4, 4}));
    EXPECT_EQ(oPixels.padding, (RectOffset{6, 6, 6, 6}));
    EXPECT_EQ(oPixels.margin, (RectOffset{10, 10, 10, 10}));
    EXPECT_EQ(oPixels.overflow, (RectOffset{12, 12, 12, 12}));
    EXPECT_EQ(oPixels.contentOffset.x, 4.0f);
    EXPECT_EQ(oPixels.contentOffset.y, 6.0f);
    // The plain numbers of a style follow the same tie rule: 300.5 goes to 300, 150.5 to 150 and
    // 36.5 to 36.
    EXPECT_EQ(oPixels.fixedWidth, 300.0f);
    EXPECT_EQ(oPixels.fixedHeight, 150.0f);
    EXPECT_EQ(oPixels.fontSize, 36);
    EXPECT_EQ(oStyle.border, oCopy.border);
    EXPECT_EQ(oStyle.fixedWidth, oCopy.fixedWidth);
    EXPECT_EQ(oStyle.fontSize, oCopy.fontSize);
}

// Two hex digits make one channel, in the order red, green, blue, alpha, divided by 255; hex 29 is
// 41, hence 41 / 255. Either letter case is accepted. The result is optional, so callers must test
// it before reading a colour.
TEST_F(CtlUtilsTest, HexToColorReadsFourBytesOrGivesNone) {
    const auto cWhite = ctl_utils::HexToColor("FFFFFFFF");
    ASSERT_TRUE(cWhite);
    EXPECT_EQ(*cWhite, (Color{1, 1, 1, 1}));

    const auto cGrey = ctl_utils::HexToColor("292929FF");
    ASSERT_TRUE(cGrey);
    EXPECT_FLOAT_EQ(cGrey->r, 41.0f / 255.0f);
    EXPECT_NEAR(cGrey->g, 0.161f, 0.001f);
    EXPECT_FLOAT_EQ(cGrey->b, 41.0f / 255.0f);
    EXPECT_EQ(cGrey->a, 1.0f);

    const auto cMagenta = ctl_utils::HexToColor("ff00ff80");
    ASSERT_TRUE(cMagenta);
    EXPECT_EQ(cMagenta->r, 1.0f);
    EXPECT_EQ(cMagenta->g, 0.0f);
    EXPECT_EQ(cMagenta->b, 1.0f);
    EXPECT_FLOAT_EQ(cMagenta->a, 128.0f / 255.0f);

    // Only the first eight characters are read; what follows them is ignored, even when it is not
    // hex.
    const auto cLong = ctl_utils::HexToColor("000000FFzz");
    ASSERT_TRUE(cLong);
    EXPECT_EQ(*cLong, (Color{0, 0, 0, 1}));

    // The first three are too short. The others have eight characters but hold one that is not a
    // hex digit, and a leading # is not skipped.
    for (const char* szBad : {"", "FFF", "FFFFFFF", "GG0000FF", "0000 0FF", "#FFFFFFF"})
        EXPECT_FALSE(ctl_utils::HexToColor(szBad)) << '"' << szBad << '"';
}

// Milliseconds are rounded to a whole number first and then cut to seconds: 59999.6 becomes 60000
// and shows 01:00, while 999 stays below one second. Hours are dropped, so 3725000 ms, 62 minutes
// and 5 seconds, shows 02:05. A negative time carries the sign in both parts. The 1e12 row exceeds
// 32 bits: 999,999,995 seconds leave 35 seconds and 16,666,666 minutes, which is 46 past the hour.
TEST_F(CtlUtilsTest, FormatTimeWritesMinutesAndSeconds) {
    const std::pair<float, const char*> aCases[] = {
        {0.0f, "00:00"},        {999.0f, "00:00"},     {1000.0f, "00:01"},    {59999.6f, "01:00"},
        {65000.0f, "01:05"},    {3600000.0f, "00:00"}, {3725000.0f, "02:05"}, {599000.0f, "09:59"},
        {-65000.0f, "-01:-05"}, {-999.0f, "00:00"},    {1e12f, "46:35"},  // 999,999,995,904 ms in single precision
    };
    for (const auto& [fMs, szText] : aCases) EXPECT_EQ(ctl_utils::formatTime(fMs), szText) << fMs << " ms";

    // Not a time at all: a log line and the zero text, never a failure.
    for (float fBad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(ctl_utils::formatTime(fBad), "00:00");
    EXPECT_TRUE(logContains("is not a time")) << logText();
}

// Builds a label whose effect colour is a half-transparent grey, a marker that shows later whether
// setTextProps wrote to it. The local reference ends at the return, so callers rely on the scene
// to keep the label alive.
CText* makeText(ETextEffect eEffect) {
    Ref<CGameObject> oObject = CGameObject::create("label");
    CText* pText = oObject->addComponent<CText>();
    pText->setEffect(eEffect);
    pText->setEffectColor(Color{0.5f, 0.5f, 0.5f, 0.5f});
    return pText;
}

// The last argument colours whichever effect the text carries, so both kinds must end with the
// same effect colour.
TEST_F(CtlUtilsTest, SetTextPropsColoursTheOutlineOrElseTheShadow) {
    for (ETextEffect eEffect : {ETextEffect::Outline, ETextEffect::Shadow}) {
        CText* pText = makeText(eEffect);
        ctl_utils::setTextProps(pText, "fonts/YIKES!", "FFFFFFFF", "000000FF");
        EXPECT_EQ(pText->font(), "fonts/YIKES!");
        EXPECT_EQ(pText->color(), (Color{1, 1, 1, 1}));
        EXPECT_EQ(pText->effectColor(), (Color{0, 0, 0, 1}));
    }
}

TEST_F(CtlUtilsTest, SetTextPropsWithoutEffectSetsFontAndColourOnly) {
    CText* pText = makeText(ETextEffect::None);
    ctl_utils::setTextProps(pText, "fonts/boogaloo.regular", "292929FF", "000000FF");
    EXPECT_EQ(pText->font(), "fonts/boogaloo.regular");
    EXPECT_FLOAT_EQ(pText->color().r, 41.0f / 255.0f);
    // The marker from makeText is still there: with no effect to colour, the fourth argument is
    // dropped and no effect is switched on.
    EXPECT_EQ(pText->effectColor(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(pText->effect(), ETextEffect::None);
}

TEST_F(CtlUtilsTest, SetTextPropsLogsAMissingFontAndABadColour) {
    CText* pText = makeText(ETextEffect::Outline);
    // A colour unlike any default, so the check below can tell "left as it was" from "reset".
    pText->setColor(Color{0.2f, 0.2f, 0.2f, 1.0f});
    ctl_utils::setTextProps(pText, "fonts/none_such", "nothex!!", "000000FF");
    EXPECT_EQ(pText->color(), (Color{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_TRUE(logContains("bad colour nothex!!")) << logText();
    // A null text is reported in the log and the call returns without touching anything.
    ctl_utils::setTextProps(nullptr, "fonts/YIKES!", "FFFFFFFF", "000000FF");
    EXPECT_TRUE(logContains("no text element")) << logText();
}

// With fewer than two elements there is nothing to exchange; the empty case also guards against an
// index range computed from size - 1.
TEST_F(CtlUtilsTest, ShufflesOfNoneOrOneElementChangeNothing) {
    std::vector<int> aEmpty;
    ctl_utils::shuffle(aEmpty);
    ctl_utils::shuffleList(aEmpty);
    EXPECT_TRUE(aEmpty.empty());
    std::vector<int> aOne{7};
    ctl_utils::shuffle(aOne);
    ctl_utils::shuffleList(aOne);
    EXPECT_EQ(aOne, std::vector<int>{7});
}

// Sorted copy of any collection, to compare the elements a shuffle keeps.
template <class Collection>
auto sortedElements(const Collection& aCollection) {
    // The element type comes from the iterator, so any range that std::begin accepts will do, and
    // vector<bool> yields plain bool values instead of proxies.
    std::vector<std::iter_value_t<decltype(std::begin(aCollection))>> aSorted(std::begin(aCollection),
                                                                             std::end(aCollection));
    std::sort(aSorted.begin(), aSorted.end());
    return aSorted;
}

// Takes the collection by value and shuffles that copy over and over, so a single lost or doubled
// element stays visible in each later comparison. A built-in array would decay to a pointer here,
// which is why the caller checks one separately.
template <class Collection>
void expectShufflesKeepTheElements(Collection aCollection) {
    const auto aBefore = sortedElements(aCollection);
    for (int i = 0; i < 50; ++i) {
        ctl_utils::shuffle(aCollection);
        ASSERT_EQ(sortedElements(aCollection), aBefore) << "shuffle";
        ctl_utils::shuffleList(aCollection);
        ASSERT_EQ(sortedElements(aCollection), aBefore) << "shuffleList";
    }
}

TEST_F(CtlUtilsTest, ShufflesKeepTheElementsOfAnyIndexableCollection) {
    // A fixed seed makes a failing run repeatable.
    ctl_utils::randomEngine().seed(7);
    expectShufflesKeepTheElements(std::vector<std::string>{"moss", "tide", "tower", "orbit"});
    expectShufflesKeepTheElements(std::array<int, 5>{1, 2, 3, 4, 5});
    expectShufflesKeepTheElements(std::deque<int>{9, 8, 7});
    // Its elements are proxies: an exchange through a reference copy would
    // duplicate one value and lose the other.
    expectShufflesKeepTheElements(std::vector<bool>{true, false, false, false, false});
    int aPlain[4] = {4, 3, 2, 1};
    ctl_utils::shuffle(aPlain);
    ctl_utils::shuffleList(aPlain);
    EXPECT_EQ(sortedElements(aPlain), (std::vector<int>{1, 2, 3, 4}));
}

// Both shuffles are run from the same starting order each time, so the resulting vector itself
// names the permutation and can serve as the map key. For a fair shuffle the count of one
// permutation has a standard deviation of about 29, which makes the band of 120 roughly four
// deviations wide on each side.
TEST_F(CtlUtilsTest, ShufflesAreUniformPermutations) {
    ctl_utils::randomEngine().seed(12345);
    constexpr int RUNS = 6000;
    std::map<std::vector<int>, int> aShuffleCounts;
    std::map<std::vector<int>, int> aListCounts;
    for (int i = 0; i < RUNS; ++i) {
        std::vector<int> a{1, 2, 3};
        ctl_utils::shuffle(a);
        ++aShuffleCounts[a];
        std::vector<int> b{1, 2, 3};
        ctl_utils::shuffleList(b);
        ++aListCounts[b];
    }
    // Six permutations, each about 1000 times (a biased draw, such as j from
    // the whole array, shows up far outside this band).
    ASSERT_EQ(aShuffleCounts.size(), 6u);
    // The number of entries is checked before the bands, because a permutation that never occurred
    // has no entry and the loops would pass over it.
    ASSERT_EQ(aListCounts.size(), 6u);
    for (const auto& [a, n] : aShuffleCounts) EXPECT_NEAR(n, RUNS / 6, 120) << "shuffle";
    for (const auto& [a, n] : aListCounts) EXPECT_NEAR(n, RUNS / 6, 120) << "shuffleList";

    // With two elements a fair shuffle exchanges them half the time. One that never lets an
    // element stay in place would count 2000 here, and one that never moves it would count 0.
    int iSwapped = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<char> a{'a', 'b'};
        ctl_utils::shuffleList(a);
        if (a[0] == 'b') ++iSwapped;
    }
    EXPECT_NEAR(iSwapped, 1000, 100);
}

}  // namespace
