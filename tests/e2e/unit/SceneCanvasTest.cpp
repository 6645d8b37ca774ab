#include "TempFolder.h"
#include "platform/desktop/SceneCanvas.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr int SIZE = 100;  // screen of 100 x 100 pixels, 100 pixels per unit

struct Rgba {
    int r, g, b, a;
};

class SceneCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCamera::setScreenSize(SIZE, SIZE);
        CCamera::setOrthographicSize(0.5f);
        _pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SIZE, SIZE);
    }
    void TearDown() override { cairo_surface_destroy(_pSurface); }

    // A 4 x 4 image of one opaque colour, as a sprite.
    std::shared_ptr<const CSprite> sprite(double r, double g, double b) {
        auto pSprite = std::make_shared<CSprite>();
        pSprite->szFile = _oDir.path() + "/s" + std::to_string(++_iImages) + ".png";
        pSprite->iWidth = pSprite->iHeight = 4;
        cairo_surface_t* p = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* cr = cairo_create(p);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(p, pSprite->szFile.c_str());
        cairo_surface_destroy(p);
        return pSprite;
    }

    void draw(const CDrawList& oList) {
        cairo_t* cr = cairo_create(_pSurface);
        _oCanvas.draw(cr, oList, SIZE, SIZE);
        cairo_destroy(cr);
        cairo_surface_flush(_pSurface);
    }

    Rgba pixel(int x, int y) const {
        const auto* pRow = cairo_image_surface_get_data(_pSurface) + y * cairo_image_surface_get_stride(_pSurface);
        std::uint32_t v = reinterpret_cast<const std::uint32_t*>(pRow)[x];
        return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), int(v >> 24)};
    }

    // Pixels of the whole screen that satisfy fn.
    template <class F>
    int count(F fn) const {
        int n = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) n += fn(pixel(x, y)) ? 1 : 0;
        return n;
    }

    static CDrawItem spriteItem(std::shared_ptr<const CSprite> p, Rect r, Color c, bool bDesaturated = false) {
        CDrawItem o;
        o.eKind = CDrawItem::EKind::Sprite;
        o.oSprite = {std::move(p), r, c, bDesaturated};
        return o;
    }

    CTempFolder _oDir{"zuna-canvas"};
    int _iImages = 0;
    cairo_surface_t* _pSurface = nullptr;
    CSceneCanvas _oCanvas;
};

}  // namespace

TEST_F(SceneCanvasTest, SpritesTakeTheirPlaceTintAndMaterial) {
    auto pWhite = sprite(1, 1, 1);
    auto pGreen = sprite(0, 1, 0);
    // The screen is the world square -0.5..0.5, y up: left half tinted red,
    // upper right the green image desaturated, lower right white at half alpha.
    CDrawList oList;
    oList.aItems.push_back(spriteItem(pWhite, {-0.5f, -0.5f, 0.5f, 1.0f}, {1, 0, 0, 1}));
    oList.aItems.push_back(spriteItem(pGreen, {0.0f, 0.0f, 0.5f, 0.5f}, {1, 1, 1, 1}, true));
    oList.aItems.push_back(spriteItem(pWhite, {0.0f, -0.5f, 0.5f, 0.5f}, {1, 1, 1, 0.5f}));
    draw(oList);

    const struct {
        int x, y;
        Rgba expected;
    } aCases[] = {
        {25, 50, {255, 0, 0, 255}},      // red tint
        {75, 25, {150, 150, 150, 255}},  // green's luminance, grey
        {75, 75, {128, 128, 128, 255}},  // white over the black screen at half alpha
    };
    for (const auto& c : aCases) {
        Rgba p = pixel(c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.r, 2) << c.x << "," << c.y;
        EXPECT_NEAR(p.g, c.expected.g, 2) << c.x << "," << c.y;
        EXPECT_NEAR(p.b, c.expected.b, 2) << c.x << "," << c.y;
        EXPECT_EQ(p.a, c.expected.a) << c.x << "," << c.y;
    }
}

TEST_F(SceneCanvasTest, TextsDrawTheirOutlineOrShadowInTheEffectColour) {
    auto isRed = [](Rgba p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    auto isBlue = [](Rgba p) { return p.b > 200 && p.r < 60 && p.g < 60; };
    for (ETextEffect eEffect : {ETextEffect::None, ETextEffect::Outline, ETextEffect::Shadow}) {
        CDrawItem o;
        o.eKind = CDrawItem::EKind::Text;
        o.oText.szText = "W";
        o.oText.fFontSize = 0.6f;
        o.oText.cColor = {1, 0, 0, 1};
        o.oText.rWorld = {-0.5f, -0.5f, 1.0f, 1.0f};
        o.oText.eEffect = eEffect;
        o.oText.cEffectColor = {0, 0, 1, 1};
        CDrawList oList;
        oList.aItems.push_back(o);
        draw(oList);
        EXPECT_GT(count(isRed), 50) << static_cast<int>(eEffect);
        if (eEffect == ETextEffect::None)
            EXPECT_EQ(count(isBlue), 0);
        else
            EXPECT_GT(count(isBlue), 20) << static_cast<int>(eEffect);
    }
}
