// Fitting the canvas to five screens, banner heights and anchoring.
#include "layout/screen_manager.h"

#include "ads/CAdsManager.h"
#include "bridge/CWebView.h"
#include "core/CMain.h"

#include "platform/scene/Scene.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

namespace {

// A static class: its operations and state are reached without an instance.
static_assert(!std::is_default_constructible_v<screen_manager>);

// Checks how screen_manager fits a canvas of 10.8 x 19.2 units, or 19.2 x 10.8 in landscape, to a
// screen, and what follows from that fit: cropped margins, anchored elements, banner heights and
// web view margins. The fit() helper sets size and density before it calls sizeHandler(), which
// reads them from the device. Results stay in static fields that anchoring and the banner
// functions read later, so a fit normally comes first. A second fixture adds a web view or an ads
// manager, whose presence changes what a fit does.
class ScreenManagerTest : public CHeadlessTest {
protected:
    void fit(int iWidth, int iHeight, float fDpi = 480.0f) {
        device().setScreenSize(iWidth, iHeight);
        device().setDpi(fDpi);
        screen_manager::sizeHandler();
    }
};

// Offsets and the half height are in scene units, the bar is in pixels. An offset is what is cut
// off at each of two opposite sides, not the total.
struct ScreenCase {
    int iWidth;
    int iHeight;
    float fRatio;
    float fHalfHeight;
    float fOffsetX;
    float fOffsetY;
    float fBar;
    float fCanvasWidth;
};

TEST_F(ScreenManagerTest, FitsTheCanvasToFiveScreens) {
    const ScreenCase aCases[] = {
        {1080, 1920, 1.0f, 9.6f, 0.0f, 0.0f, 200.0f, 10.8f},
        {1080, 2340, 1.21875f, 9.6f, 0.969f, 0.0f, 243.75f, 10.8f},
        {1536, 2048, 0.75f, 7.2f, 0.0f, 2.4f, 284.44f, 10.8f},
        {2048, 1536, 1.3333f, 5.4f, 2.4f, 0.0f, 284.44f, 19.2f},
        {1000, 1000, 0.5625f, 5.4f, 0.0f, 4.2f, 185.19f, 10.8f},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::to_string(c.iWidth) + "x" + std::to_string(c.iHeight));
        fit(c.iWidth, c.iHeight);
        EXPECT_NEAR(screen_manager::s_iScreenRatio, c.fRatio, 1e-4f);
        EXPECT_NEAR(CCamera::orthographicSize(), c.fHalfHeight, 1e-4f);
        EXPECT_NEAR(screen_manager::s_iOffsetX, c.fOffsetX, 1e-3f);
        EXPECT_NEAR(screen_manager::s_iOffsetY, c.fOffsetY, 1e-3f);
        EXPECT_NEAR(screen_manager::s_iBarHeightPixel, c.fBar, 0.01f);
        EXPECT_FLOAT_EQ(screen_manager::_iCanvasWidth, c.fCanvasWidth);
        EXPECT_FLOAT_EQ(screen_manager::_iCanvasHeight, c.fCanvasWidth == 10.8f ? 19.2f : 10.8f);
        // At most one side is ever cropped.
        EXPECT_TRUE(screen_manager::s_iOffsetX == 0.0f || screen_manager::s_iOffsetY == 0.0f);
    }
}

// Compared exactly, not within a tolerance: a rounding remainder in the offsets would shift
// anchored elements on screens that need no crop at all.
TEST_F(ScreenManagerTest, AScreenOfTheCanvasAspectCropsNothingExactly) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{720, 1280}}) {
        fit(w, h);
        EXPECT_EQ(screen_manager::s_iOffsetX, 0.0f) << w << "x" << h;
        EXPECT_EQ(screen_manager::s_iOffsetY, 0.0f) << w << "x" << h;
        EXPECT_EQ(screen_manager::s_iScreenRatio, 1.0f);
    }
    fit(1080, 1920);
    EXPECT_EQ(screen_manager::s_iBarHeightPixel, 200.0f);
    EXPECT_EQ(CCamera::orthographicSize(), 9.6f);
    fit(1920, 1080);
    EXPECT_EQ(screen_manager::s_iBarHeightPixel, 200.0f);
    EXPECT_EQ(CCamera::orthographicSize(), 5.4f);
}

// The first fit crops top and bottom, the second only the sides. Without a reset the old 2.4 would
// survive and both offsets would be set at once.
TEST_F(ScreenManagerTest, ARefitStartsFromZeroOffsets) {
    fit(1536, 2048);
    ASSERT_NEAR(screen_manager::s_iOffsetY, 2.4f, 1e-4f);
    fit(1080, 2340);
    EXPECT_EQ(screen_manager::s_iOffsetY, 0.0f);
    EXPECT_NEAR(screen_manager::s_iOffsetX, 0.969f, 1e-3f);
}

TEST_F(ScreenManagerTest, WritesTheFitAndDensityLogLines) {
    fit(1080, 1920);
    EXPECT_TRUE(logContains("orient:Portrait 1080")) << logText();
    EXPECT_TRUE(logContains("des:0.5625 cur:0.5625")) << logText();
    // The portrait set-up's diagnostics, in their order: width, height, dp
    // rectangle, density, diagonal in pixels.
    const auto& aLines = logLines();
    // The dp rectangle is the landmark, and its neighbours are then checked by position. 1080 x
    // 1920 at 480 dpi is 360 x 640 dp.
    const auto it = std::find(aLines.begin(), aLines.end(), "DPIRECT:(x:0, y:0, width:360, height:640)");
    ASSERT_NE(it, aLines.end()) << logText();
    // The two distance checks keep the reads at it - 2 and it + 2 inside the log.
    ASSERT_GE(it - aLines.begin(), 2);
    ASSERT_GE(aLines.end() - it, 3) << logText();
    EXPECT_EQ(*(it - 2), "1080");
    EXPECT_EQ(*(it - 1), "1920");
    EXPECT_EQ(*(it + 1), "480");
    // Tests for a prefix only, so the remaining digits of the pixel diagonal may vary.
    EXPECT_EQ((it + 2)->rfind("DPI-PORTRAIT-HANDMADE:2202.9", 0), 0u) << *(it + 2);
    fit(1920, 1080);
    EXPECT_TRUE(logContains("DPI-LANDSCAPE:480")) << logText();
}

struct BannerCase {
    int iWidth;
    int iHeight;
    float fDpi;
    int iOrientation;
    float fPixels;
    float fUnits;
};

// A phone gets 50 dp in portrait and 32 dp in landscape, a tablet 90 dp in both. 400 x 960 at 160
// dpi has a diagonal of 1040 pixels, exactly 6.5 inches, and one pixel more of width tips it over.
// In these rows the units are the pixels times 19.2 over the longer screen side: 180 * 19.2 / 2048
// = 1.6875.
TEST_F(ScreenManagerTest, BannerHeightsInPixelsAndSceneUnits) {
    const BannerCase aCases[] = {
        {1080, 1920, 480, 1, 150.0f, 1.5f},    {1080, 1920, 480, 2, 150.0f, 1.5f}, {1920, 1080, 480, 3, 96.0f, 0.96f},
        {1920, 1080, 480, 4, 96.0f, 0.96f},    {400, 960, 160, 1, 50.0f, 1.0f},  // exactly 6.5 inches: still a phone
        {401, 960, 160, 1, 90.0f, 1.8f},                                         // just above: a tablet
        {1536, 2048, 320, 1, 180.0f, 1.6875f},                                   // 8 inches: 90 dp, 180.5 ties to 180
        {2048, 1536, 320, 3, 180.0f, 1.6875f},                                   // tablet: 90 dp in landscape too
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::to_string(c.iWidth) + "x" + std::to_string(c.iHeight) + " code " +
                     std::to_string(c.iOrientation));
        fit(c.iWidth, c.iHeight, c.fDpi);
        EXPECT_EQ(screen_manager::getBannerHeightPixel(c.iOrientation), c.fPixels);
        EXPECT_NEAR(screen_manager::getBannerHeightGame(c.iOrientation), c.fUnits, 1e-4f);
    }

    // Screen and canvas of the current fit, whatever code is passed, even
    // when the screen has turned and not been refitted yet.
    fit(1080, 1920);
    // Turned without a refit. Dividing by the new height would give 150 * 19.2 / 1080 = 2.67 units
    // instead of 1.5.
    device().setScreenSize(1920, 1080);
    EXPECT_NEAR(screen_manager::getBannerHeightGame(1), 1.5f, 1e-4f);
    EXPECT_NEAR(screen_manager::getBannerHeightGame(3), 96.0f / 1080.0f * 10.8f, 1e-4f);
}

// This form takes no orientation code and reads the controller's static flag instead. A fit does
// not update that flag, so the test sets it by hand; the first half relies on it starting as
// portrait.
TEST_F(ScreenManagerTest, CalculatedBannerHeightFollowsTheControllersOrientationFlag) {
    fit(1080, 1920);
    EXPECT_FLOAT_EQ(screen_manager::calculateBannerHeight(), 1.5f);
    fit(1920, 1080);
    CMain::s_bOrientationPortrait = false;  // as the controller's watch sets it
    EXPECT_FLOAT_EQ(screen_manager::calculateBannerHeight(), 0.96f);
}

// The position is set before the element is handed out because anchorElement takes the current
// position as the design position.
Ref<CGameObject> element(const char* szName, Vec3 vPos) {
    Ref<CGameObject> o = CGameObject::create(szName);
    o->setLocalPosition(vPos);
    return o;
}

// This fit crops only top and bottom. Upper anchors therefore move down by 2.4, lower ones move up
// by 2.4, middle ones stay, and x is the same for left, centre and right.
TEST_F(ScreenManagerTest, AnchoredElementsKeepToTheVisibleEdges) {
    fit(1536, 2048);  // Y = 2.4
    const float Y = 2.4f;
    struct AnchorCase {
        EAnchor eAnchor;
        Vec3 vExpected;
    };
    const Vec3 v0{1.0f, 5.0f, -0.5f};
    const AnchorCase aCases[] = {
        {EAnchor::UpperLeft, {1.0f, 5.0f - Y, -0.5f}},
        {EAnchor::UpperCenter, {1.0f, 5.0f - Y, -0.5f}},
        {EAnchor::UpperRight, {1.0f, 5.0f - Y, -0.5f}},
        {EAnchor::MiddleLeft, v0},
        {EAnchor::MiddleCenter, v0},
        {EAnchor::MiddleRight, v0},
        {EAnchor::LowerLeft, {1.0f, 5.0f + Y, -0.5f}},
        {EAnchor::LowerCenter, {1.0f, 5.0f + Y, -0.5f}},
        {EAnchor::LowerRight, {1.0f, 5.0f + Y, -0.5f}},
    };
    for (const auto& c : aCases) {
        Ref<CGameObject> o = element("e", v0);
        screen_manager::anchorElement(o.get(), c.eAnchor);
        const Vec3 v = o->localPosition();
        EXPECT_NEAR(v.x, c.vExpected.x, 1e-4f) << static_cast<int>(c.eAnchor);
        EXPECT_NEAR(v.y, c.vExpected.y, 1e-4f) << static_cast<int>(c.eAnchor);
        EXPECT_EQ(v.z, c.vExpected.z);
    }

    // Now the sides are cropped instead, so right anchors move left and left anchors move right,
    // each by 0.969, and the vertical part of the anchor has no effect.
    fit(1080, 2340);  // X = 0.969
    Ref<CGameObject> oRight = element("right", {4.0f, 9.0f, 0.0f});
    screen_manager::anchorElement(oRight.get(), EAnchor::UpperRight);
    EXPECT_NEAR(oRight->localPosition().x, 3.031f, 1e-3f);
    EXPECT_EQ(oRight->localPosition().y, 9.0f);
    Ref<CGameObject> oLeft = element("left", {-4.0f, 0.0f, 0.0f});
    screen_manager::anchorElement(oLeft.get(), EAnchor::LowerLeft);
    EXPECT_NEAR(oLeft->localPosition().x, -3.031f, 1e-3f);
}

// Each fit starts again from the stored position. Working from the current one would leave x at
// 3.031 after the second fit and add up the shifts with every rotation.
TEST_F(ScreenManagerTest, RefitMovesAnchoredElementsFromTheirDesignPosition) {
    fit(1080, 2340);
    Ref<CGameObject> o = element("e", {4.0f, 9.0f, 0.0f});
    screen_manager::anchorElement(o.get(), EAnchor::UpperRight);
    fit(1536, 2048);
    EXPECT_NEAR(o->localPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(o->localPosition().y, 6.6f, 1e-4f);
    fit(1080, 1920);
    EXPECT_EQ(o->localPosition(), (Vec3{4.0f, 9.0f, 0.0f}));
}

// The second call replaces the entry and takes the already shifted 3.031 as its start, so the
// offset is applied twice: 4 - 0.969 - 0.969 = 2.062. Anchor an element once, from its design
// position.
TEST_F(ScreenManagerTest, AnchoringTwiceKeepsOneEntryFromTheSecondPosition) {
    fit(1080, 2340);
    Ref<CGameObject> o = element("e", {4.0f, 9.0f, 0.0f});
    screen_manager::anchorElement(o.get(), EAnchor::UpperRight);
    screen_manager::anchorElement(o.get(), EAnchor::UpperRight);
    ASSERT_EQ(screen_manager::_aElement.size(), 1u);
    EXPECT_NEAR(screen_manager::_aElement[0].getStartPos().x, 3.031f, 1e-3f);
    EXPECT_NEAR(o->localPosition().x, 2.062f, 1e-3f);
}

TEST_F(ScreenManagerTest, DestroyedElementsAreDroppedAtTheNextFit) {
    fit(1080, 1920);
    Ref<CGameObject> oGone = element("gone", {1.0f, 1.0f, 0.0f});
    Ref<CGameObject> oKept = element("kept", {1.0f, 1.0f, 0.0f});
    screen_manager::anchorElement(oGone.get(), EAnchor::UpperLeft);
    screen_manager::anchorElement(oKept.get(), EAnchor::UpperLeft);
    oGone->destroy();
    advanceFrames(1);
    // Destroying an element does not shorten the list, even after a frame; the next fit removes
    // the entry, so until then the list can hold dead elements.
    ASSERT_EQ(screen_manager::_aElement.size(), 2u);
    fit(1536, 2048);
    ASSERT_EQ(screen_manager::_aElement.size(), 1u);
    EXPECT_EQ(screen_manager::_aElement[0].getElement(), oKept.get());
    EXPECT_NEAR(oKept->localPosition().y, 1.0f - 2.4f, 1e-4f);
}

// The lower anchor would normally add the banner height; with no manager and no crop the element
// stays exactly where it was.
TEST_F(ScreenManagerTest, WithoutAnAdsManagerNoBannerSpaceIsReserved) {
    fit(1080, 1920);
    Ref<CGameObject> o = element("e", {0.0f, -8.0f, 0.0f});
    screen_manager::anchorElement(o.get(), EAnchor::LowerLeft);
    EXPECT_EQ(o->localPosition().y, -8.0f);
}

// Adds the web view and the ads manager one at a time, so that each test sees only the effect of
// the part it asks for.
class ScreenManagerShellTest : public ScreenManagerTest {
protected:
    void withWebView() { CWebView::s_oWebView = CPlatform::createWebView(); }
    void withAdsManager() {
        CGameObject::create("AdsManager")->addComponent<CAdsManager>();
        // The frame lets the new component start up before its static pointer is checked.
        advanceFrames(1);
        ASSERT_TRUE(CAdsManager::s_oAdsManager);
    }
    // The web view pointer is static and would otherwise reach the next test, including the one
    // that expects none. It is released before the base class takes the platform down.
    void TearDown() override {
        CWebView::s_oWebView.reset();
        ScreenManagerTest::TearDown();
    }
};

// The bar height goes into the second margin in portrait and into the first in landscape, cut to
// whole pixels. The bottom reserve is 150 pixels in portrait and 96 in landscape, and the square
// screen counts as portrait.
TEST_F(ScreenManagerShellTest, SetsTheWebViewMarginsForTheBarAndTheBannerReserve) {
    withWebView();
    struct MarginCase {
        int iWidth, iHeight;
        CHeadlessWebView::Margins oMargins;
    };
    const MarginCase aCases[] = {
        {1080, 1920, {0, 200, 0, 150}}, {1080, 2340, {0, 243, 0, 150}},  // 243.75 cut toward zero
        {1536, 2048, {0, 284, 0, 150}}, {2048, 1536, {284, 0, 0, 96}},  {1000, 1000, {0, 185, 0, 150}},
    };
    for (const auto& c : aCases) {
        fit(c.iWidth, c.iHeight);
        ASSERT_TRUE(webView().margins());
        EXPECT_EQ(*webView().margins(), c.oMargins) << c.iWidth << "x" << c.iHeight;
    }
    // At 160 dpi this screen measures almost 14 inches, so the banner itself would be 90 pixels
    // high; the margin does not follow it.
    fit(1080, 1920, 160);  // the reserve stays 150 px whatever the density
    EXPECT_EQ(webView().margins()->iBottom, 150);
}

// A fit has to work before any web view exists; it then skips the margins and leaves them unset.
TEST_F(ScreenManagerShellTest, WithoutAWebViewNoMarginsAreSet) {
    fit(1080, 1920);
    EXPECT_FALSE(webView().margins());
}

TEST_F(ScreenManagerShellTest, NoFitYetOrNoScreenSizeNeverDividesByZero) {
    withWebView();
    // The overlay's own portrait set-up before any fit measures the bar on
    // the portrait canvas, not on a canvas of height 0.
    device().setScreenSize(1080, 1920);
    device().setDpi(480);
    // Called without sizeHandler(), so the canvas fields are still 0. The bar comes from the
    // portrait height of 19.2 all the same: 2 * 1920 / 19.2 = 200.
    screen_manager::setPortrait();
    EXPECT_FLOAT_EQ(screen_manager::s_iBarHeightPixel, 200.0f);
    ASSERT_TRUE(webView().margins());
    EXPECT_EQ(*webView().margins(), (CHeadlessWebView::Margins{0, 200, 0, 150}));
    EXPECT_EQ(screen_manager::getBannerHeightGame(1), 0.0f) << "canvas 0 until the first fit";

    // A screen that has no size yet: the fit is skipped with a log line.
    fit(1536, 2048);
    // Leaves a non-zero offset behind, so the zeros below prove that a skipped fit clears the old
    // crop.
    ASSERT_NEAR(screen_manager::s_iOffsetY, 2.4f, 1e-4f);
    device().setScreenSize(0, 0);
    screen_manager::sizeHandler();
    EXPECT_TRUE(logContains("no screen size yet")) << logText();
    EXPECT_EQ(screen_manager::s_iOffsetX, 0.0f);
    EXPECT_EQ(screen_manager::s_iOffsetY, 0.0f);
    EXPECT_EQ(screen_manager::getBannerHeightGame(1), 0.0f);
    EXPECT_EQ(screen_manager::getBannerHeightGame(3), 0.0f);

    // A null element is logged and not stored, so later fits do not meet an empty entry.
    screen_manager::anchorElement(nullptr, EAnchor::UpperLeft);
    EXPECT_TRUE(screen_manager::_aElement.empty());
    EXPECT_TRUE(logContains("no element given")) << logText();
}

// Lower anchors rise by the banner height on top of the crop: -8 + 1.5 = -6.5 on a screen without
// crop. Middle and upper anchors ignore the banner. The manager has to exist before the elements
// are anchored, since its presence is what reserves the space.
TEST_F(ScreenManagerShellTest, LowerAnchorsStayClearOfTheBottomBanner) {
    withAdsManager();
    fit(1080, 1920);  // 480 dpi phone: the banner is 1.5 units
    const Vec3 v0{-3.0f, -8.0f, 0.0f};
    struct BannerAnchorCase {
        EAnchor eAnchor;
        float fY;
    };
    const BannerAnchorCase aCases[] = {
        {EAnchor::LowerLeft, -6.5f},  {EAnchor::LowerCenter, -6.5f},  {EAnchor::LowerRight, -6.5f},
        {EAnchor::MiddleLeft, -8.0f}, {EAnchor::MiddleCenter, -8.0f}, {EAnchor::UpperLeft, -8.0f},
    };
    for (const auto& c : aCases) {
        Ref<CGameObject> o = element("e", v0);
        screen_manager::anchorElement(o.get(), c.eAnchor);
        EXPECT_FLOAT_EQ(o->localPosition().y, c.fY) << static_cast<int>(c.eAnchor);
        EXPECT_EQ(o->localPosition().x, -3.0f);
    }

    // The density matters here: at the default 480 dpi this screen would measure 5.3 inches and
    // get the phone banner. At 320 dpi it is 8 inches, and banner and crop add up to -8 + 1.6875 +
    // 2.4 = -3.9125.
    fit(1536, 2048, 320);  // Y = 2.4, tablet banner 180 px = 1.6875 units
    Ref<CGameObject> o = element("tablet", v0);
    screen_manager::anchorElement(o.get(), EAnchor::LowerRight);
    EXPECT_NEAR(o->localPosition().y, -8.0f + 1.6875f + 2.4f, 1e-4f);
}

}  // namespace
