#include "platform/desktop/SceneCanvas.h"
#include "platform/resources/Resources.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Scene.h"
#include "support/TempFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int SIZE = 100;  // screen of 100 x 100 pixels, 100 pixels per unit

struct Rgba {
    int r, g, b, a;
};

// Each case runs with both kinds of nodes: textures (GL renderer) and one cairo node.
class SceneCanvasTest : public ::testing::TestWithParam<CSceneCanvas::ENodes> {
protected:
    void SetUp() override {
        // Registers GTK's render node types; no display is needed for them.
        (void)gtk_init_check();
        CCamera::setScreenSize(SIZE, SIZE);
        CCamera::setOrthographicSize(0.5f);
        _pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SIZE, SIZE);
    }
    void TearDown() override { cairo_surface_destroy(_pSurface); }

    // An iSize x iSize image painted by fnPaint, as a sprite.
    template <class F>
    std::shared_ptr<const CSprite> image(int iSize, F fnPaint) {
        auto pSprite = std::make_shared<CSprite>();
        pSprite->szFile = _oDir.path() + "/s" + std::to_string(++_iImages) + ".png";
        pSprite->iWidth = pSprite->iHeight = iSize;
        cairo_surface_t* p = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iSize, iSize);
        cairo_t* cr = cairo_create(p);
        fnPaint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(p, pSprite->szFile.c_str());
        cairo_surface_destroy(p);
        return pSprite;
    }

    // A 4 x 4 image of one opaque colour, as a sprite.
    std::shared_ptr<const CSprite> sprite(double r, double g, double b) {
        return image(4, [&](cairo_t* cr) {
            cairo_set_source_rgb(cr, r, g, b);
            cairo_paint(cr);
        });
    }

    // The canvas's nodes for a screen shown at fScale, drawn into cr by GTK's cairo drawing of nodes.
    void drawInto(cairo_t* cr, const CDrawList& oList, double fScale) {
        GtkSnapshot* pSnapshot = gtk_snapshot_new();
        _oCanvas.snapshot(pSnapshot, oList, SIZE, SIZE, fScale, 1.0, GetParam());
        GskRenderNode* pNode = gtk_snapshot_free_to_node(pSnapshot);
        ASSERT_NE(pNode, nullptr);
        gsk_render_node_draw(pNode, cr);
        gsk_render_node_unref(pNode);
    }

    // A solid red 1000 x 1000 sprite, which drawLargeTwice draws at 10x: the
    // screen's 100 pixels are 1000 of the picture, so that each size is
    // about 1000 x 1000 pixels (4 MB a copy).
    std::shared_ptr<const CSprite> largeRed() {
        return image(1000, [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_paint(cr);
        });
    }
    // The sprite at fSize scene units, centred, drawn twice into pLarge (a
    // size's second drawing makes its copy); returns the centre pixel.
    std::uint32_t drawLargeTwice(const std::shared_ptr<const CSprite>& pSprite, float fSize, cairo_surface_t* pLarge) {
        CDrawList oList;
        oList.aItems.push_back(spriteItem(pSprite, {-fSize / 2, -fSize / 2, fSize, fSize}, {1, 1, 1, 1}));
        for (int iFrame = 0; iFrame < 2; ++iFrame) {
            cairo_t* cr = cairo_create(pLarge);
            drawInto(cr, oList, 10.0);
            cairo_destroy(cr);
        }
        cairo_surface_flush(pLarge);
        const auto* pRow = cairo_image_surface_get_data(pLarge) + 500 * cairo_image_surface_get_stride(pLarge);
        return reinterpret_cast<const std::uint32_t*>(pRow)[500];
    }

    void draw(const CDrawList& oList) {
        cairo_t* cr = cairo_create(_pSurface);
        drawInto(cr, oList, 1.0);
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

TEST_P(SceneCanvasTest, SpritesTakeTheirPlaceTintAndMaterial) {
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

TEST_P(SceneCanvasTest, TextsDrawTheirOutlineOrShadowInTheEffectColour) {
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

TEST_P(SceneCanvasTest, ALabelsLinesKeepThePitchThatTheLayoutCounts) {
    // Four lines at font size 20 take 4 line heights, so that a label laid
    // out below them starts below their last line's ink.
    const int iLines = 4, iFontSize = 20;
    ASSERT_LE(iLines * CGui::lineHeight(iFontSize), SIZE);
    CDrawList oList;
    oList.aLabels.push_back({"W\nW\nW\nW", Rect{10, 0, 90, 20}, iFontSize, Color{1, 0, 0, 1}});
    draw(oList);
    int iLowest = -1;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            if (pixel(x, y).r > 100) iLowest = y;
    EXPECT_GT(iLowest, (iLines - 1) * CGui::lineHeight(iFontSize)) << "every line drawn";
    EXPECT_LT(iLowest, iLines * CGui::lineHeight(iFontSize));
}

// A sprite drawn at another size than its image's comes, from its second
// frame, from a copy scaled once: the picture stays what the first frame
// drew, at every place, size, scale of the context and alpha.
TEST_P(SceneCanvasTest, ScaledSpritesLookTheSameWhenRepaintedFromTheirScaledCopy) {
    // A 4 x 4 image with a red left half and a blue right half, so that a
    // misplaced or mirrored copy shows.
    auto pSprite = image(4, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 2, 4);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 2, 0, 2, 4);
        cairo_fill(cr);
    });
    const struct {
        Rect rWorld;
        double fContextScale;
        float fAlpha;
    } aCases[] = {
        {{-0.5f, -0.5f, 1.0f, 1.0f}, 1.0, 1.0f},      // the whole screen
        {{-0.31f, -0.17f, 0.43f, 0.29f}, 1.0, 0.6f},  // off the pixel grid, faded
        {{-0.5f, -0.5f, 1.0f, 1.0f}, 0.37, 1.0f},     // a window smaller than the screen
        {{0.1f, -0.4f, 0.3f, 0.7f}, 0.5, 0.8f},
    };
    for (const auto& c : aCases) {
        CDrawList oList;
        oList.aItems.push_back(spriteItem(pSprite, c.rWorld, {1, 1, 1, c.fAlpha}));
        auto frame = [&] {
            cairo_t* cr = cairo_create(_pSurface);
            drawInto(cr, oList, c.fContextScale);
            cairo_destroy(cr);
            cairo_surface_flush(_pSurface);
            std::vector<Rgba> a;
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x) a.push_back(pixel(x, y));
            return a;
        };
        const std::vector<Rgba> aFirst = frame();
        frame();  // the size's second request makes the copy
        const std::vector<Rgba> aCopied = frame();
        int iRed = 0, iOff = 0;
        for (std::size_t i = 0; i < aFirst.size(); ++i) {
            const Rgba& p = aFirst[i];
            const Rgba& q = aCopied[i];
            iRed += p.r > 100 ? 1 : 0;
            // Edges may move by up to half a pixel (the copy covers whole pixels).
            if (std::abs(p.r - q.r) > 24 || std::abs(p.g - q.g) > 24 || std::abs(p.b - q.b) > 24 ||
                std::abs(p.a - q.a) > 24)
                ++iOff;
        }
        EXPECT_GT(iRed, 0) << "case at " << c.rWorld.x;
        // Only pixels along the sprite's edges may differ.
        const double fPerimeter = 2.0 * (c.rWorld.width + c.rWorld.height) * SIZE * c.fContextScale + 4.0;
        EXPECT_LE(iOff, static_cast<int>(fPerimeter)) << "case at " << c.rWorld.x;
    }
}

// A sprite scaled back and forth through many sizes (a pulsing button) keeps
// its copies within the budget, and still draws.
TEST_P(SceneCanvasTest, ScaledCopiesStayWithinTheirMemoryBudget) {
    auto pSprite = largeRed();
    cairo_surface_t* pLarge = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 1000);
    std::uint32_t iCentre = 0;
    for (int iCycle = 0; iCycle < 2; ++iCycle) {
        for (int i = 0; i < 30; ++i) {
            iCentre = drawLargeTwice(pSprite, 0.7f + 0.01f * static_cast<float>(i), pLarge);
            EXPECT_LE(_oCanvas.scaledBytes(), CSceneCanvas::SCALED_BYTES);
        }
    }
    EXPECT_GT(_oCanvas.scaledBytes(), 0u);  // the copies are made, within the budget
    EXPECT_EQ(iCentre, 0xffff0000u);        // the centre is red
    cairo_surface_destroy(pLarge);
}

// Past the budget a drawing makes no copy and lets go of none: the sprite
// comes from its image. When nothing moves, the copies that no recent
// drawing used go, the longest unused first, down to half the budget.
TEST_P(SceneCanvasTest, StillMomentsMakeRoomForCopiesThatDrawingsCannot) {
    auto pSprite = largeRed();
    cairo_surface_t* pLarge = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 1000);
    auto drawTwice = [&](float fSize) { return drawLargeTwice(pSprite, fSize, pLarge); };
    std::vector<float> aSizes;
    std::uint32_t iCentre = 0;
    for (std::size_t iBefore = 0; aSizes.empty() || _oCanvas.scaledBytes() > iBefore;) {
        iBefore = _oCanvas.scaledBytes();
        aSizes.push_back(0.7f + 0.01f * static_cast<float>(aSizes.size()));
        iCentre = drawTwice(aSizes.back());
    }
    const std::size_t iFull = _oCanvas.scaledBytes();
    ASSERT_GT(aSizes.size(), 3u);
    EXPECT_LE(iFull, CSceneCanvas::SCALED_BYTES);
    EXPECT_EQ(iCentre, 0xffff0000u);  // the size past the budget, drawn from the image

    _oCanvas.releaseUnusedCopies();
    EXPECT_EQ(_oCanvas.scaledBytes(), iFull) << "copies of recent drawings were let go of";

    // The oldest copy drawn again, then enough other drawings for the rest to age.
    drawTwice(aSizes.front());
    CDrawList oOther;
    oOther.aItems.push_back(spriteItem(sprite(0, 1, 0), {-0.1f, -0.1f, 0.2f, 0.2f}, {1, 1, 1, 1}));
    for (unsigned long i = 0; i + 1 < CSceneCanvas::RECENT_DRAWINGS; ++i) draw(oOther);
    _oCanvas.releaseUnusedCopies();
    EXPECT_LE(_oCanvas.scaledBytes(), CSceneCanvas::SCALED_BYTES / 2);
    const std::size_t iKept = _oCanvas.scaledBytes();
    drawTwice(aSizes.front());
    EXPECT_EQ(_oCanvas.scaledBytes(), iKept) << "the most recently used copy was let go of";
    drawTwice(aSizes[1]);  // the longest unused went first
    EXPECT_GT(_oCanvas.scaledBytes(), iKept);
    cairo_surface_destroy(pLarge);
}

// A drawing readied ahead of time has its scaled copies: its first frame on
// the screen makes none and looks as it would have.
TEST_P(SceneCanvasTest, APreparedDrawingsFirstFrameMakesNoCopy) {
    CDrawList oList;
    oList.aItems.push_back(spriteItem(sprite(1, 0, 0), {-0.3f, -0.3f, 0.6f, 0.6f}, {1, 1, 1, 1}));
    _oCanvas.prepare(oList, SIZE, SIZE, 1.0, 1.0, GetParam());
    const std::size_t iPrepared = _oCanvas.scaledBytes();
    EXPECT_GT(iPrepared, 0u);
    draw(oList);
    EXPECT_EQ(_oCanvas.scaledBytes(), iPrepared);
    const Rgba o = pixel(50, 50);
    EXPECT_EQ(std::vector<int>({o.r, o.g, o.b, o.a}), std::vector<int>({255, 0, 0, 255}));
    EXPECT_EQ(count([](const Rgba& p) { return p.r == 255 && p.a == 255; }), 60 * 60);
}

INSTANTIATE_TEST_SUITE_P(Nodes, SceneCanvasTest,
                         ::testing::Values(CSceneCanvas::ENodes::Textures, CSceneCanvas::ENodes::Cairo),
                         [](const auto& oInfo) {
                             return oInfo.param == CSceneCanvas::ENodes::Cairo ? "Cairo" : "Textures";
                         });
