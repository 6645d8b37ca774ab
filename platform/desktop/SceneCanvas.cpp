/*
 * Paints a frame's draw list with cairo: sprites and texts in list order, then the labels over
 * them. A sprite passes from its loaded file through a tinted copy to a copy at its size on
 * screen, and each stage has a cache, so a picture that repeats costs little more than copying
 * pixels. draw() sets the pixel scale and advances the draw counter that the scaled copies depend
 * on, so the drawing helpers count on being called from it. Texts are laid out by Pango, with font
 * files registered in fontconfig when first needed.
 */
#include "platform/desktop/SceneCanvas.h"

#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Scene rectangle (lower-left corner, y up) to a device-pixel rectangle (top-left, y down).
Rect toPixels(const Rect& rWorld) {
    // Sizes keep their sign: a negative world width gives a negative pixel width, which mirrors a
    // sprite and which _drawText turns back.
    Vec2 vTopLeft = CCamera::worldToScreen({rWorld.x, rWorld.y + rWorld.height});
    Vec2 vBottomRight = CCamera::worldToScreen({rWorld.x + rWorld.width, rWorld.y});
    return {vTopLeft.x, vTopLeft.y, vBottomRight.x - vTopLeft.x, vBottomRight.y - vTopLeft.y};
}

void setColor(cairo_t* cr, const Color& c, float fAlpha = 1.0f) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * fAlpha);
}

int clampByte(float f) { return std::clamp(static_cast<int>(std::lround(f)), 0, 255); }

}  // namespace

// _aImages also holds null for files that failed to load. Scaled entries own a reference to their
// source, so they can go last.
CSceneCanvas::~CSceneCanvas() {
    for (auto& [szKey, p] : _aImages)
        if (p) cairo_surface_destroy(p);
    for (auto& [szKey, p] : _aTinted) cairo_surface_destroy(p);
    _clearScaled();
}

// Every entry holds a source reference, but only some have a scaled copy yet.
void CSceneCanvas::_clearScaled() {
    for (auto& [oKey, o] : _aScaled) {
        if (o.pScaled) cairo_surface_destroy(o.pScaled);
        cairo_surface_destroy(o.pSource);
    }
    _aScaled.clear();
    _iScaledBytes = 0;
}

void CSceneCanvas::draw(cairo_t* cr, const CDrawList& oList, int iWidth, int iHeight, double fPixelScale) {
    // _paintScaled divides by this scale, so zero or less becomes 1.
    _fPixelScale = fPixelScale > 0.0 ? fPixelScale : 1.0;
    // Marks the copies used in this drawing, which _scaled must not evict.
    ++_iDraws;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, iWidth, iHeight);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (const auto& oItem : oList.aItems) {
        if (oItem.eKind == CDrawItem::EKind::Sprite)
            _drawSprite(cr, oItem.oSprite);
        else
            _drawText(cr, oItem.oText);
    }
    for (const auto& oLabel : oList.aLabels) _drawLabel(cr, oLabel);
    cairo_restore(cr);
}

cairo_surface_t* CSceneCanvas::_image(const std::string& szFile) {
    auto it = _aImages.find(szFile);
    if (it != _aImages.end()) return it->second;
    cairo_surface_t* p = cairo_image_surface_create_from_png(szFile.c_str());
    // cairo reports failure with an error surface, not null, and that surface still has to be
    // released. The null cached in its place keeps a bad file from being read and logged again on
    // every frame.
    if (cairo_surface_status(p) != CAIRO_STATUS_SUCCESS) {
        CDebug::log("simulator: cannot draw the image " + szFile);
        cairo_surface_destroy(p);
        p = nullptr;
    }
    _aImages[szFile] = p;
    return p;
}

// Returns a surface owned by the caches; the caller must not destroy it. Tint alpha plays no part
// here, since it is applied when painting, so a fading sprite keeps using one copy.
cairo_surface_t* CSceneCanvas::_tinted(const std::string& szFile, const Color& cTint, bool bDesaturate) {
    cairo_surface_t* pBase = _image(szFile);
    if (!pBase) return nullptr;
    bool bWhite = cTint.r >= 1.0f && cTint.g >= 1.0f && cTint.b >= 1.0f;
    if (bWhite && !bDesaturate) return pBase;

    char aKey[64];
    // A tint of (1, 0.5, 0) without desaturation gives the suffix "|255|128|0|0".
    std::snprintf(aKey, sizeof aKey, "|%d|%d|%d|%d", clampByte(cTint.r * 255), clampByte(cTint.g * 255),
                  clampByte(cTint.b * 255), bDesaturate ? 1 : 0);
    std::string szKey = szFile + aKey;
    if (auto it = _aTinted.find(szKey); it != _aTinted.end()) return it->second;
    // Keeps a constantly changing colour from filling memory. Scaled entries made from these
    // copies hold their own references and stay valid.
    if (_aTinted.size() > 512) {
        for (auto& [sz, p] : _aTinted) cairo_surface_destroy(p);
        _aTinted.clear();
    }

    int iW = cairo_image_surface_get_width(pBase);
    int iH = cairo_image_surface_get_height(pBase);
    cairo_surface_t* pOut = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iW, iH);
    // cairo requires a flush before its pixels are read directly, and mark_dirty after they are
    // written.
    cairo_surface_flush(pBase);
    const unsigned char* pSrc = cairo_image_surface_get_data(pBase);
    unsigned char* pDst = cairo_image_surface_get_data(pOut);
    int iSrcStride = cairo_image_surface_get_stride(pBase);
    int iDstStride = cairo_image_surface_get_stride(pOut);
    // Without an alpha channel the top byte of a pixel is undefined, so such an image counts as
    // opaque.
    bool bSrcAlpha = cairo_image_surface_get_format(pBase) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < iH; ++y) {
        const uint32_t* pIn = reinterpret_cast<const uint32_t*>(pSrc + y * iSrcStride);
        uint32_t* pPix = reinterpret_cast<uint32_t*>(pDst + y * iDstStride);
        for (int x = 0; x < iW; ++x) {
            uint32_t v = pIn[x];
            float a = bSrcAlpha ? static_cast<float>((v >> 24) & 0xff) : 255.0f;
            float r = static_cast<float>((v >> 16) & 0xff);
            float g = static_cast<float>((v >> 8) & 0xff);
            float b = static_cast<float>(v & 0xff);
            if (bDesaturate) {
                // Luminance (premultiplied channels stay premultiplied).
                float l = 0.299f * r + 0.587f * g + 0.114f * b;
                r = g = b = l;
            }
            // Premultiplied channels can be tinted as they are: half-transparent white (alpha 128,
            // red 128) under a red tint of 0.5 becomes red 64 with alpha still 128.
            r *= cTint.r;
            g *= cTint.g;
            b *= cTint.b;
            pPix[x] = (static_cast<uint32_t>(clampByte(a)) << 24) | (static_cast<uint32_t>(clampByte(r)) << 16) |
                      (static_cast<uint32_t>(clampByte(g)) << 8) | static_cast<uint32_t>(clampByte(b));
        }
    }
    cairo_surface_mark_dirty(pOut);
    _aTinted[szKey] = pOut;
    return pOut;
}

void CSceneCanvas::_drawSprite(cairo_t* cr, const CDrawSprite& oSprite) {
    if (!oSprite.pSprite || oSprite.cTint.a <= 0.0f) return;
    cairo_surface_t* pImage = _tinted(oSprite.pSprite->szFile, oSprite.cTint, oSprite.bDesaturated);
    if (!pImage) return;
    Rect r = toPixels(oSprite.rWorld);
    int iW = cairo_image_surface_get_width(pImage);
    int iH = cairo_image_surface_get_height(pImage);
    if (iW <= 0 || iH <= 0 || r.width == 0.0f || r.height == 0.0f) return;

    const double fAlpha = std::clamp(oSprite.cTint.a, 0.0f, 1.0f);
    // The copy at screen size is preferred; whenever it cannot be used, the image is scaled
    // directly below.
    if (_paintScaled(cr, pImage, r, fAlpha)) return;

    cairo_save(cr);
    // A negative size (mirrored sprite) flips the image about its rectangle.
    cairo_translate(cr, r.x, r.y);
    // One unit is now one image pixel: an image 100 wide in a rectangle 50 wide is scaled by 0.5.
    // With a width of -50 at x = 80 it runs from 80 back to 30.
    cairo_scale(cr, r.width / iW, r.height / iH);
    cairo_set_source_surface(cr, pImage, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeating the border pixels keeps the filter from blending the edges with transparency. The
    // padding has no end, so the clip below has to hold the paint inside the image.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, iW, iH);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, fAlpha);
    cairo_restore(cr);
}

// Paints a cached copy pixel for pixel. False means nothing was painted and the caller must draw
// the sprite itself.
bool CSceneCanvas::_paintScaled(cairo_t* cr, cairo_surface_t* pImage, const Rect& r, double fAlpha) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // A copy on whole pixels only fits a context that moves and enlarges or shrinks, without
    // rotation, skew or mirroring.
    if (m.xy != 0.0 || m.yx != 0.0 || m.xx <= 0.0 || m.yy <= 0.0) return false;
    // The sprite's rectangle in pixels of the final picture, to whole pixels.
    const double s = _fPixelScale;
    // Both edges are rounded, not the size, so that sprites sharing an edge still meet. At scale
    // 1, x = 10.4 with width 20.4 covers 10 to 31, and a neighbour starting at 30.8 also begins at
    // 31; a rounded width of 20 would leave a gap at column 30.
    const long iX0 = std::lround((m.xx * r.x + m.x0) * s), iY0 = std::lround((m.yy * r.y + m.y0) * s);
    const long iX1 = std::lround((m.xx * (r.x + r.width) + m.x0) * s);
    const long iY1 = std::lround((m.yy * (r.y + r.height) + m.y0) * s);
    const long iW = iX1 - iX0, iH = iY1 - iY0;
    if (iW <= 0 || iH <= 0 || iW > 16384 || iH > 16384) return false;  // mirrored, empty or absurd
    if (iW == cairo_image_surface_get_width(pImage) && iH == cairo_image_surface_get_height(pImage))
        return false;  // drawn at its own size: nothing to smooth
    cairo_surface_t* pScaled = _scaled(pImage, static_cast<int>(iW), static_cast<int>(iH));
    if (!pScaled) return false;

    cairo_save(cr);
    cairo_identity_matrix(cr);
    // One unit is now one pixel of the final picture: at s = 2 a copy 40 pixels wide covers 20
    // units, which are 40 final pixels, so nothing is resampled.
    cairo_scale(cr, 1.0 / s, 1.0 / s);
    cairo_set_source_surface(cr, pScaled, static_cast<double>(iX0), static_cast<double>(iY0));
    cairo_rectangle(cr, static_cast<double>(iX0), static_cast<double>(iY0), static_cast<double>(iW),
                    static_cast<double>(iH));
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, fAlpha);
    cairo_restore(cr);
    return true;
}

// The first request for an image at some size only notes it and returns null; the second builds
// the copy. A sprite whose size changes with every frame therefore never pays for copies that
// would be used once.
cairo_surface_t* CSceneCanvas::_scaled(cairo_surface_t* pImage, int iWidth, int iHeight) {
    const auto oKey = std::make_tuple(pImage, iWidth, iHeight);
    auto it = _aScaled.find(oKey);
    if (it == _aScaled.end()) {
        if (_aScaled.size() >= 256) _clearScaled();
        // The reference keeps the source alive, so its address, which is part of the key, cannot
        // be taken by another surface while the entry exists.
        _aScaled[oKey] = {cairo_surface_reference(pImage), nullptr};
        return nullptr;
    }
    CScaled& oEntry = it->second;
    oEntry.iLastDraw = _iDraws;
    if (oEntry.pScaled) return oEntry.pScaled;

    // Within the budget: copies this drawing did not use make room first; a
    // drawing that needs more than the budget draws the rest directly.
    const std::size_t iBytes = static_cast<std::size_t>(iWidth) * static_cast<std::size_t>(iHeight) * 4;
    if (_iScaledBytes + iBytes > SCALED_BYTES) {
        for (auto& [o, oOld] : _aScaled) {
            if (!oOld.pScaled || oOld.iLastDraw == _iDraws) continue;
            _iScaledBytes -= static_cast<std::size_t>(cairo_image_surface_get_stride(oOld.pScaled)) *
                             static_cast<std::size_t>(cairo_image_surface_get_height(oOld.pScaled));
            cairo_surface_destroy(oOld.pScaled);
            // Only the copy goes. The entry stays, so the next request for this size may build it
            // again at once.
            oOld.pScaled = nullptr;
        }
        if (_iScaledBytes + iBytes > SCALED_BYTES) return nullptr;
    }

    cairo_surface_t* pOut = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iWidth, iHeight);
    cairo_t* crOut = cairo_create(pOut);
    cairo_scale(crOut, static_cast<double>(iWidth) / cairo_image_surface_get_width(pImage),
                static_cast<double>(iHeight) / cairo_image_surface_get_height(pImage));
    cairo_set_source_surface(crOut, pImage, 0, 0);
    // The costly smoothing happens here once; later drawings reuse the result.
    cairo_pattern_set_filter(cairo_get_source(crOut), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(crOut), CAIRO_EXTEND_PAD);
    cairo_paint(crOut);
    cairo_destroy(crOut);
    // cairo errors stick to the surface, so one check at the end covers creation and drawing. The
    // entry stays without a copy, and a later request tries again.
    if (cairo_surface_status(pOut) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pOut);
        return nullptr;
    }
    oEntry.pScaled = pOut;
    _iScaledBytes += static_cast<std::size_t>(cairo_image_surface_get_stride(pOut)) * static_cast<std::size_t>(iHeight);
    return pOut;
}

// Returns the family name under which Pango finds the font file, or an empty string for Sans.
// Failures are cached as well, so each bad font is logged once.
std::string CSceneCanvas::_family(const std::string& szFontPath) {
    if (szFontPath.empty()) return {};
    if (auto it = _aFamilies.find(szFontPath); it != _aFamilies.end()) return it->second;
    std::string szFamily;
    auto pFont = CResources::loadFont(szFontPath);
    if (pFont && !pFont->szFile.empty()) {
        const auto* szFile = reinterpret_cast<const FcChar8*>(pFont->szFile.c_str());
        int iCount = 0;
        FcPattern* pPattern = FcFreeTypeQuery(szFile, 0, nullptr, &iCount);
        FcChar8* szName = nullptr;
        // The name belongs to the pattern, so it is copied before the pattern is destroyed.
        if (pPattern && FcPatternGetString(pPattern, FC_FAMILY, 0, &szName) == FcResultMatch && szName)
            szFamily = reinterpret_cast<const char*>(szName);
        if (pPattern) FcPatternDestroy(pPattern);
        if (!szFamily.empty() && FcConfigAppFontAddFile(FcConfigGetCurrent(), szFile)) {
            PangoFontMap* pMap = pango_cairo_font_map_get_default();
            // Pango remembers earlier font lookups; without this notice it could miss the file
            // just added.
            if (PANGO_IS_FC_FONT_MAP(pMap)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pMap));
        } else {
            // A name whose file was not registered would let Pango substitute some font silently.
            szFamily.clear();
        }
    }
    if (szFamily.empty()) CDebug::log("simulator: cannot use the font " + szFontPath + "; drawing with Sans");
    _aFamilies[szFontPath] = szFamily;
    return szFamily;
}

void CSceneCanvas::_drawText(cairo_t* cr, const CDrawText& oText) {
    if (oText.szText.empty() || oText.cColor.a <= 0.0f) return;
    Rect r = toPixels(oText.rWorld);
    // Text is not mirrored: x = 100 with width -40 becomes x = 60 with width 40.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    // The font size is in scene units: 0.5 at 100 pixels per unit gives 50 pixels. Below half a
    // pixel nothing is drawn.
    double fPx = std::fabs(oText.fFontSize * CCamera::pixelsPerUnit());
    if (fPx < 0.5) return;

    std::string szFamily = _family(oText.szFont);
    PangoLayout* pLayout = pango_cairo_create_layout(cr);
    PangoFontDescription* pDesc = pango_font_description_new();
    pango_font_description_set_family(pDesc, szFamily.empty() ? "Sans" : szFamily.c_str());
    // An absolute size is in pixels, so the desktop's font resolution does not change the text.
    pango_font_description_set_absolute_size(pDesc, fPx * PANGO_SCALE);
    pango_layout_set_font_description(pLayout, pDesc);
    pango_font_description_free(pDesc);
    pango_layout_set_text(pLayout, oText.szText.c_str(), -1);
    // Lines wrap at this width and are aligned within it, which is why drawing starts at r.x for
    // every alignment.
    pango_layout_set_width(pLayout, static_cast<int>(r.width * PANGO_SCALE));
    pango_layout_set_wrap(pLayout, PANGO_WRAP_WORD_CHAR);

    int iColumn = 0, iRow = 0;  // 0 left/upper, 1 centre/middle, 2 right/lower
    switch (oText.eAlign) {
        case ETextAlign::UpperLeft:
            iColumn = 0;
            iRow = 0;
            break;
        case ETextAlign::UpperCenter:
            iColumn = 1;
            iRow = 0;
            break;
        case ETextAlign::UpperRight:
            iColumn = 2;
            iRow = 0;
            break;
        case ETextAlign::MiddleLeft:
            iColumn = 0;
            iRow = 1;
            break;
        case ETextAlign::MiddleCenter:
            iColumn = 1;
            iRow = 1;
            break;
        case ETextAlign::MiddleRight:
            iColumn = 2;
            iRow = 1;
            break;
        case ETextAlign::LowerLeft:
            iColumn = 0;
            iRow = 2;
            break;
        case ETextAlign::LowerCenter:
            iColumn = 1;
            iRow = 2;
            break;
        case ETextAlign::LowerRight:
            iColumn = 2;
            iRow = 2;
            break;
    }
    pango_layout_set_alignment(pLayout, iColumn == 0   ? PANGO_ALIGN_LEFT
                                        : iColumn == 1 ? PANGO_ALIGN_CENTER
                                                       : PANGO_ALIGN_RIGHT);
    int iInkW = 0, iInkH = 0;
    pango_layout_get_pixel_size(pLayout, &iInkW, &iInkH);
    // Pango has no vertical alignment, so it is done here. For a box at y = 100, 50 high, with
    // text 20 high, the rows start at 100, 115 and 130. Text taller than its box spills over: 80
    // high and centred, it starts at 85.
    double fY = r.y + (iRow == 0 ? 0.0 : iRow == 1 ? (r.height - iInkH) / 2.0 : r.height - iInkH);

    cairo_save(cr);
    if (oText.eEffect == ETextEffect::Shadow) {
        // The shadow is drawn first, below and to the right, by 6% of the font size: 3 pixels at
        // 50. The text's alpha also scales the effect colour, so both fade together.
        double fOffset = std::max(1.0, fPx * 0.06);
        cairo_move_to(cr, r.x + fOffset, fY + fOffset);
        setColor(cr, oText.cEffectColor, oText.cColor.a);
        pango_cairo_show_layout(cr, pLayout);
    } else if (oText.eEffect == ETextEffect::Outline) {
        cairo_move_to(cr, r.x, fY);
        pango_cairo_layout_path(cr, pLayout);
        setColor(cr, oText.cEffectColor, oText.cColor.a);
        // The stroke is centred on the glyph edge and the text is painted over its inner half: at
        // 50 pixels the line is 6 wide, of which 3 show outside opaque text.
        cairo_set_line_width(cr, std::max(2.0, fPx * 0.12));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // Stroking clears the path and with it the current point, so the position is set again.
    cairo_move_to(cr, r.x, fY);
    setColor(cr, oText.cColor);
    pango_cairo_show_layout(cr, pLayout);
    cairo_restore(cr);
    g_object_unref(pLayout);
}

// Labels are already in device pixels with y down, so neither the camera nor toPixels is involved.
void CSceneCanvas::_drawLabel(cairo_t* cr, const CDrawLabel& oLabel) {
    if (oLabel.szText.empty()) return;
    PangoLayout* pLayout = pango_cairo_create_layout(cr);
    PangoFontDescription* pDesc = pango_font_description_from_string("Monospace");
    pango_font_description_set_absolute_size(pDesc, std::max(1, oLabel.iFontSize) * PANGO_SCALE);
    pango_layout_set_font_description(pLayout, pDesc);
    pango_font_description_free(pDesc);
    pango_layout_set_text(pLayout, oLabel.szText.c_str(), -1);
    // Without a positive width the text does not wrap and breaks only at its own newlines.
    if (oLabel.rPixels.width > 0) pango_layout_set_width(pLayout, static_cast<int>(oLabel.rPixels.width * PANGO_SCALE));
    cairo_move_to(cr, oLabel.rPixels.x, oLabel.rPixels.y);
    setColor(cr, oLabel.cColor);
    pango_cairo_show_layout(cr, pLayout);
    g_object_unref(pLayout);
}
