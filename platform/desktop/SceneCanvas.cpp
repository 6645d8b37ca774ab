/*
 * Draws a list of sprites, texts and labels into a GTK snapshot, either as texture nodes or as one
 * cairo node. Sprites pass through caches of loaded, tinted and scaled images, texts through a
 * cache of finished drawings, and both end in _put. snapshot sets the scales, the drawing number
 * and the cairo context that the helpers read, so these have to run inside it. The drawing number
 * stamps scaled copies and texts, and later decides which of them are released.
 */
#include "platform/desktop/SceneCanvas.h"

#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Texts kept beyond those of the last drawing (a sliding or fading text is
// drawn anew at each step).
constexpr std::size_t KEPT_TEXTS = 256;

// Scene rectangle (lower-left corner, y up) to a device-pixel rectangle (top-left, y down).
Rect toPixels(const Rect& rWorld) {
    // With y up, the top edge is y + height. A negative size comes out negative too;
    // _snapshotSprite takes it as a mirrored sprite and _snapshotText turns it round.
    Vec2 vTopLeft = CCamera::worldToScreen({rWorld.x, rWorld.y + rWorld.height});
    Vec2 vBottomRight = CCamera::worldToScreen({rWorld.x + rWorld.width, rWorld.y});
    return {vTopLeft.x, vTopLeft.y, vBottomRight.x - vTopLeft.x, vBottomRight.y - vTopLeft.y};
}

void setColor(cairo_t* cr, const Color& c, float fAlpha = 1.0f) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * fAlpha);
}

// Rounds, then limits: 127.5 gives 128, and a value of 300 gives 255.
int clampByte(float f) { return std::clamp(static_cast<int>(std::lround(f)), 0, 255); }

std::size_t bytesOf(cairo_surface_t* p) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(p)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(p));
}

// A texture on the pixels of an ARGB32 image surface, which it holds.
GdkTexture* textureOf(cairo_surface_t* pSurface) {
    // The texture shares the surface's pixels instead of copying them. The extra reference is
    // dropped when the bytes are freed, so the caller may release its surface before the texture;
    // the pixels must not change once a texture stands on them.
    cairo_surface_flush(pSurface);
    GBytes* pBytes = g_bytes_new_with_free_func(cairo_image_surface_get_data(pSurface), bytesOf(pSurface),
                                                reinterpret_cast<GDestroyNotify>(cairo_surface_destroy),
                                                cairo_surface_reference(pSurface));
    // Cairo's ARGB32 is premultiplied BGRA in memory on the little-endian machines GTK runs on here.
    GdkTexture* pTexture = gdk_memory_texture_new(cairo_image_surface_get_width(pSurface),
                                                  cairo_image_surface_get_height(pSurface), GDK_MEMORY_DEFAULT, pBytes,
                                                  static_cast<gsize>(cairo_image_surface_get_stride(pSurface)));
    g_bytes_unref(pBytes);
    return pTexture;
}

graphene_rect_t rectOf(double x, double y, double w, double h) {
    graphene_rect_t o;
    graphene_rect_init(&o, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    return o;
}

// Both pointers are nulled, so an image that was never loaded, or was released before, passes
// through without effect.
void release(cairo_surface_t*& pSurface, GdkTexture*& pTexture) {
    if (pTexture) g_object_unref(pTexture);
    if (pSurface) cairo_surface_destroy(pSurface);
    pTexture = nullptr;
    pSurface = nullptr;
}

}  // namespace

CSceneCanvas::~CSceneCanvas() {
    for (auto& [szKey, o] : _aImages) release(o.pSurface, o.pTexture);
    for (auto& [szKey, o] : _aTinted) release(o.pSurface, o.pTexture);
    for (auto& [szKey, o] : _aTexts) release(o.oImage.pSurface, o.oImage.pTexture);
    _clearScaled();
    if (_pMeasure) {
        // _drawText creates this surface inline and keeps no pointer to it. Its creation reference
        // is given back here, while the context still holds its own; cairo_destroy then drops the
        // last one.
        cairo_surface_destroy(cairo_get_target(_pMeasure));
        cairo_destroy(_pMeasure);
    }
}

// Drops the entries with their copies and the references they hold on their sources. While an
// entry lives, that reference keeps its source's address from being used for another surface, so a
// key cannot come to mean a different image.
void CSceneCanvas::_clearScaled() {
    for (auto& [oKey, o] : _aScaled) {
        release(o.oScaled.pSurface, o.oScaled.pTexture);
        cairo_surface_destroy(o.pSource);
    }
    _aScaled.clear();
    _iScaledBytes = 0;
}

void CSceneCanvas::snapshot(GdkSnapshot* pSnapshot, const CDrawList& oList, int iWidth, int iHeight, double fScale,
                            double fPixelScale, ENodes eNodes) {
    // A scale of zero or below falls back to 1, as _snapshotSprite and _appendText divide by the
    // pixel scale. _fScale takes screen pixels to snapshot units, _fPixelScale takes those to
    // pixels of the final picture.
    _fScale = fScale > 0.0 ? fScale : 1.0;
    _fPixelScale = fPixelScale > 0.0 ? fPixelScale : 1.0;
    // Counted before anything is drawn, so that what this drawing uses carries its number.
    ++_iDraws;
    const graphene_rect_t oScreen = rectOf(0, 0, iWidth * _fScale, iHeight * _fScale);
    gtk_snapshot_push_clip(pSnapshot, &oScreen);
    const GdkRGBA oBlack{0.0f, 0.0f, 0.0f, 1.0f};
    gtk_snapshot_append_color(pSnapshot, &oBlack, &oScreen);
    // A set _pCairo is also the switch _put looks at. The node is appended after the black ground
    // and so lies over it.
    if (eNodes == ENodes::Cairo) _pCairo = gtk_snapshot_append_cairo(pSnapshot, &oScreen);
    for (const auto& oItem : oList.aItems) {
        if (oItem.eKind == CDrawItem::EKind::Sprite)
            _snapshotSprite(pSnapshot, oItem.oSprite);
        else
            _snapshotText(pSnapshot, oItem.oText);
    }
    // Labels come after the items and so lie on top of them.
    for (const auto& oLabel : oList.aLabels) _snapshotLabel(pSnapshot, oLabel);
    // The context has to be finished before the clip is popped, and nulled so that a later drawing
    // with texture nodes does not paint into it.
    if (_pCairo) {
        cairo_destroy(_pCairo);
        _pCairo = nullptr;
    }
    gtk_snapshot_pop(pSnapshot);
    // Runs last, because it keeps just the texts stamped by this drawing once there are too many.
    _trimTexts();
}

// Draws at scale 1, one snapshot unit to a screen pixel. The caller owns the returned node. The
// caches and the drawing number are the same ones that snapshot uses.
GskRenderNode* CSceneCanvas::node(const CDrawList& oList, int iWidth, int iHeight, ENodes eNodes) {
    GtkSnapshot* pSnapshot = gtk_snapshot_new();
    snapshot(pSnapshot, oList, iWidth, iHeight, 1.0, 1.0, eNodes);
    return gtk_snapshot_free_to_node(pSnapshot);
}

void CSceneCanvas::prepare(const CDrawList& oList, int iWidth, int iHeight, double fScale, double fPixelScale,
                           ENodes eNodes) {
    // Two rounds, because _scaled notes a new size on the first request and makes the copy on the
    // second. The nodes are thrown away; the filled caches are what remains. The scales should be
    // those of the coming drawing, as sizes and text keys depend on them.
    for (int i = 0; i < 2; ++i) {
        GtkSnapshot* pSnapshot = gtk_snapshot_new();
        snapshot(pSnapshot, oList, iWidth, iHeight, fScale, fPixelScale, eNodes);
        if (GskRenderNode* pNode = gtk_snapshot_free_to_node(pSnapshot)) gsk_render_node_unref(pNode);
    }
}

// --- Sprites ------------------------------------------------------------------------

CSceneCanvas::CImage* CSceneCanvas::_image(const std::string& szFile) {
    auto it = _aImages.find(szFile);
    if (it != _aImages.end()) return it->second.pSurface ? &it->second : nullptr;
    // The entry is made before the file is read. When reading fails it stays without a surface, so
    // the file is neither read nor logged again at the next drawing.
    CImage& o = _aImages[szFile];
    cairo_surface_t* p = cairo_image_surface_create_from_png(szFile.c_str());
    if (cairo_surface_status(p) != CAIRO_STATUS_SUCCESS) {
        CDebug::log("simulator: cannot draw the image " + szFile);
        cairo_surface_destroy(p);
        return nullptr;
    }
    // _tinted reads the pixels as 32-bit words with alpha on top, so an image is kept in this
    // format whatever the PNG held.
    if (cairo_image_surface_get_format(p) != CAIRO_FORMAT_ARGB32) {
        // A texture's pixels carry their alpha: an opaque image gets an opaque one.
        cairo_surface_t* pArgb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(p),
                                                            cairo_image_surface_get_height(p));
        cairo_t* cr = cairo_create(pArgb);
        cairo_set_source_surface(cr, p, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(p);
        p = pArgb;
    }
    o.pSurface = p;
    return &o;
}

// Gives the image with its colours multiplied by the tint, from the cache when it was made before.
// The tint's alpha is not applied here nor part of the key: _put applies it as opacity, so a
// fading sprite needs no new copy at each step.
CSceneCanvas::CImage* CSceneCanvas::_tinted(const std::string& szFile, const Color& cTint, bool bDesaturate) {
    CImage* pBase = _image(szFile);
    if (!pBase) return nullptr;
    bool bWhite = cTint.r >= 1.0f && cTint.g >= 1.0f && cTint.b >= 1.0f;
    if (bWhite && !bDesaturate) return pBase;

    // The key holds the tint in bytes: (1, 0.5, 0) without desaturation gives "|255|128|0|0".
    // Tints that round to the same bytes share one copy.
    char aKey[64];
    std::snprintf(aKey, sizeof aKey, "|%d|%d|%d|%d", clampByte(cTint.r * 255), clampByte(cTint.g * 255),
                  clampByte(cTint.b * 255), bDesaturate ? 1 : 0);
    std::string szKey = szFile + aKey;
    if (auto it = _aTinted.find(szKey); it != _aTinted.end()) return &it->second;
    // Past the limit the whole cache is emptied before the new copy is added. pBase belongs to
    // _aImages and is not touched by this.
    if (_aTinted.size() > 512) {
        // The scaled copies name their sources by address: they go with them.
        _clearScaled();
        for (auto& [sz, o] : _aTinted) release(o.pSurface, o.pTexture);
        _aTinted.clear();
    }

    cairo_surface_t* pIn = pBase->pSurface;
    int iW = cairo_image_surface_get_width(pIn);
    int iH = cairo_image_surface_get_height(pIn);
    cairo_surface_t* pOut = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iW, iH);
    // Cairo may hold drawing back, so it is flushed before the pixels are read directly.
    cairo_surface_flush(pIn);
    const unsigned char* pSrc = cairo_image_surface_get_data(pIn);
    unsigned char* pDst = cairo_image_surface_get_data(pOut);
    int iSrcStride = cairo_image_surface_get_stride(pIn);
    int iDstStride = cairo_image_surface_get_stride(pOut);
    for (int y = 0; y < iH; ++y) {
        const uint32_t* pRow = reinterpret_cast<const uint32_t*>(pSrc + y * iSrcStride);
        uint32_t* pPix = reinterpret_cast<uint32_t*>(pDst + y * iDstStride);
        for (int x = 0; x < iW; ++x) {
            uint32_t v = pRow[x];
            float a = static_cast<float>((v >> 24) & 0xff);
            float r = static_cast<float>((v >> 16) & 0xff);
            float g = static_cast<float>((v >> 8) & 0xff);
            float b = static_cast<float>(v & 0xff);
            // Desaturation comes before the tint. A pixel of 200, 100, 50 has the luminance 59.8 +
            // 58.7 + 5.7 = 124.2, and a tint of 0.5 makes it 62. Alpha stays as it was.
            if (bDesaturate) {
                // Luminance (premultiplied channels stay premultiplied).
                float l = 0.299f * r + 0.587f * g + 0.114f * b;
                r = g = b = l;
            }
            r *= cTint.r;
            g *= cTint.g;
            b *= cTint.b;
            pPix[x] = (static_cast<uint32_t>(clampByte(a)) << 24) | (static_cast<uint32_t>(clampByte(r)) << 16) |
                      (static_cast<uint32_t>(clampByte(g)) << 8) | static_cast<uint32_t>(clampByte(b));
        }
    }
    // The pixels were written behind cairo's back; this tells it to drop anything it derived from
    // the surface earlier.
    cairo_surface_mark_dirty(pOut);
    CImage& o = _aTinted[szKey];
    o.pSurface = pOut;
    return &o;
}

// Finds the sprite's rectangle in final pixels, picks the image or a scaled copy of it, and hands
// it to _put in snapshot units. A sprite without an image, without opacity or without a size draws
// nothing.
void CSceneCanvas::_snapshotSprite(GdkSnapshot* pSnapshot, const CDrawSprite& oSprite) {
    if (!oSprite.pSprite || oSprite.cTint.a <= 0.0f) return;
    CImage* pImage = _tinted(oSprite.pSprite->szFile, oSprite.cTint, oSprite.bDesaturated);
    if (!pImage) return;
    const Rect r = toPixels(oSprite.rWorld);
    const int iW = cairo_image_surface_get_width(pImage->pSurface);
    const int iH = cairo_image_surface_get_height(pImage->pSurface);
    if (iW <= 0 || iH <= 0 || r.width == 0.0f || r.height == 0.0f) return;

    // The sprite's rectangle in pixels of the final picture; a negative size
    // (a mirrored sprite) flips the image about its rectangle.
    const double s = _fScale * _fPixelScale;
    double fX0 = r.x * s, fX1 = (r.x + r.width) * s, fY0 = r.y * s, fY1 = (r.y + r.height) * s;
    const bool bFlipX = fX1 < fX0, bFlipY = fY1 < fY0;
    if (bFlipX) std::swap(fX0, fX1);
    if (bFlipY) std::swap(fY0, fY1);
    // The edges are rounded, not the size, so that sprites that touch still touch: one from 10.4
    // to 20.6 covers 10 to 21, and its neighbour from 20.6 starts at 21.
    const long iX0 = std::lround(fX0), iY0 = std::lround(fY0);
    const long iPw = std::lround(fX1) - iX0, iPh = std::lround(fY1) - iY0;

    // From a copy scaled to whole pixels where there is one; an image drawn at
    // its own size, or at a size seen once, is the image itself where it falls.
    CImage* pPicture = nullptr;
    // A sprite narrower than a pixel can round to a size of 0, and one beyond 16384 would need a
    // huge copy; both use the image itself, at the unrounded place.
    if (iPw > 0 && iPh > 0 && iPw <= 16384 && iPh <= 16384 && (iPw != iW || iPh != iH))
        pPicture = _scaled(*pImage, static_cast<int>(iPw), static_cast<int>(iPh));
    const double p = _fPixelScale;
    // Back from final pixels to snapshot units: with a pixel scale of 2, pixel 21 lies at 10.5.
    const graphene_rect_t oBounds = pPicture ? rectOf(iX0 / p, iY0 / p, iPw / p, iPh / p)
                                             : rectOf(fX0 / p, fY0 / p, (fX1 - fX0) / p, (fY1 - fY0) / p);
    _put(pSnapshot, pPicture ? *pPicture : *pImage, oBounds, std::clamp(oSprite.cTint.a, 0.0f, 1.0f), bFlipX, bFlipY);
}

// The one place where pictures reach the output, for sprites and texts alike. oBounds is in
// snapshot units with a positive size; mirroring is told by the two flags.
void CSceneCanvas::_put(GdkSnapshot* pSnapshot, CImage& oImage, const graphene_rect_t& oBounds, float fAlpha,
                        bool bFlipX, bool bFlipY) {
    if (_pCairo) {
        // One cairo node holds the whole screen: the picture painted into it.
        cairo_t* cr = _pCairo;
        const int iW = cairo_image_surface_get_width(oImage.pSurface);
        const int iH = cairo_image_surface_get_height(oImage.pSurface);
        cairo_save(cr);
        // For a flip the origin moves to the far edge and the scale turns negative: with x 10 and
        // width 20, the image's left edge lands at 30 and its right edge at 10.
        cairo_translate(cr, oBounds.origin.x + (bFlipX ? oBounds.size.width : 0.0f),
                        oBounds.origin.y + (bFlipY ? oBounds.size.height : 0.0f));
        const double fSx = oBounds.size.width / iW, fSy = oBounds.size.height / iH;
        cairo_scale(cr, bFlipX ? -fSx : fSx, bFlipY ? -fSy : fSy);
        cairo_set_source_surface(cr, oImage.pSurface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Padding repeats the edge pixels, so that filtering does not blend the border with
        // transparency. It would also fill the whole surface, which is why the clip to the image
        // follows.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, iW, iH);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, fAlpha);
        cairo_restore(cr);
        return;
    }
    // Made at the first use as a node and kept with the image; the cairo way above needs none.
    if (!oImage.pTexture) oImage.pTexture = textureOf(oImage.pSurface);
    graphene_rect_t oAt = oBounds;
    // The same test guards the pop at the end: push and pop have to match, with the save and
    // restore of a flip nested inside them.
    if (fAlpha < 1.0f) gtk_snapshot_push_opacity(pSnapshot, fAlpha);
    // The flip is a scale of -1 about the centre: the origin moves there and the rectangle is laid
    // around it, from minus half its size.
    if (bFlipX || bFlipY) {
        gtk_snapshot_save(pSnapshot);
        graphene_point_t oCentre;
        graphene_rect_get_center(&oBounds, &oCentre);
        gtk_snapshot_translate(pSnapshot, &oCentre);
        gtk_snapshot_scale(pSnapshot, bFlipX ? -1.0f : 1.0f, bFlipY ? -1.0f : 1.0f);
        oAt.origin.x = -oBounds.size.width / 2;
        oAt.origin.y = -oBounds.size.height / 2;
    }
    gtk_snapshot_append_texture(pSnapshot, oImage.pTexture, &oAt);
    if (bFlipX || bFlipY) gtk_snapshot_restore(pSnapshot);
    if (fAlpha < 1.0f) gtk_snapshot_pop(pSnapshot);
}

// Gives the copy of an image at this size, or null when the caller should draw the image itself.
// The first request just notes the size and a later one makes the copy, so a sprite that grows or
// shrinks does not leave a copy for each step.
CSceneCanvas::CImage* CSceneCanvas::_scaled(CImage& oImage, int iWidth, int iHeight) {
    cairo_surface_t* pImage = oImage.pSurface;
    const auto oKey = std::make_tuple(pImage, iWidth, iHeight);
    auto it = _aScaled.find(oKey);
    if (it == _aScaled.end()) {
        // A full table is emptied as a whole. Sizes still in use are noted again at their next
        // request and get their copy at the one after.
        if (_aScaled.size() >= 256) _clearScaled();
        CScaled& oNew = _aScaled[oKey];
        oNew.pSource = cairo_surface_reference(pImage);
        oNew.iLastDraw = _iDraws;
        return nullptr;
    }
    CScaled& oEntry = it->second;
    // Stamped also when no copy results, so that the entry counts as in use.
    oEntry.iLastDraw = _iDraws;
    if (oEntry.oScaled.pSurface) return &oEntry.oScaled;

    // Past the budget the sprite is drawn from its image: room is made when
    // nothing moves (releaseUnusedCopies), not in the middle of a drawing.
    const std::size_t iBytes = static_cast<std::size_t>(iWidth) * static_cast<std::size_t>(iHeight) * 4;
    if (_iScaledBytes + iBytes > SCALED_BYTES) return nullptr;

    cairo_surface_t* pOut = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iWidth, iHeight);
    cairo_t* crOut = cairo_create(pOut);
    // The scale maps the source exactly onto the copy: a source 200 wide for a copy 50 wide is
    // drawn at 0.25.
    cairo_scale(crOut, static_cast<double>(iWidth) / cairo_image_surface_get_width(pImage),
                static_cast<double>(iHeight) / cairo_image_surface_get_height(pImage));
    cairo_set_source_surface(crOut, pImage, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(crOut), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(crOut), CAIRO_EXTEND_PAD);
    cairo_paint(crOut);
    cairo_destroy(crOut);
    // On failure the entry stays without a copy, and the next request tries again.
    if (cairo_surface_status(pOut) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pOut);
        return nullptr;
    }
    oEntry.oScaled.pSurface = pOut;
    // Counted when the copy is made and taken off when it is released, so the sum covers just the
    // copies that exist.
    _iScaledBytes += bytesOf(pOut);
    return &oEntry.oScaled;
}

// Makes room for new copies, the longest unused going first, until half the budget is free. Copies
// used in the last RECENT_DRAWINGS drawings stay, so the sum can remain above half.
void CSceneCanvas::releaseUnusedCopies() {
    std::vector<CScaled*> aUnused;
    for (auto& [oKey, o] : _aScaled)
        if (o.oScaled.pSurface && o.iLastDraw + RECENT_DRAWINGS <= _iDraws) aUnused.push_back(&o);
    std::sort(aUnused.begin(), aUnused.end(),
              [](const CScaled* a, const CScaled* b) { return a->iLastDraw < b->iLastDraw; });
    for (CScaled* p : aUnused) {
        if (_iScaledBytes <= SCALED_BYTES / 2) break;
        // Taken off before the release, which nulls the surface that the size is read from.
        _iScaledBytes -= bytesOf(p->oScaled.pSurface);
        release(p->oScaled.pSurface, p->oScaled.pTexture);  // the entry stays: its size makes a copy again
    }
}

// --- Texts --------------------------------------------------------------------------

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
        // The name is of use only once the file is registered. Pango keeps what it looked up
        // earlier, so its font map is told that the configuration changed.
        if (!szFamily.empty() && FcConfigAppFontAddFile(FcConfigGetCurrent(), szFile)) {
            PangoFontMap* pMap = pango_cairo_font_map_get_default();
            if (PANGO_IS_FC_FONT_MAP(pMap)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pMap));
        } else {
            szFamily.clear();
        }
    }
    if (szFamily.empty()) CDebug::log("simulator: cannot use the font " + szFontPath + "; drawing with Sans");
    _aFamilies[szFontPath] = szFamily;
    return szFamily;
}

void CSceneCanvas::_snapshotText(GdkSnapshot* pSnapshot, const CDrawText& oText) {
    if (oText.szText.empty() || oText.cColor.a <= 0.0f) return;
    Rect r = toPixels(oText.rWorld);
    // Text is not mirrored: a box at x 30 with width -10 becomes one at x 20 with width 10.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    const double fPx = std::fabs(oText.fFontSize * CCamera::pixelsPerUnit());
    // Text below half a screen pixel is not drawn.
    if (fPx < 0.5) return;

    const double s = _fScale * _fPixelScale;
    CTextSpec o;
    o.szText = oText.szText;
    o.szFamily = _family(oText.szFont);
    // _drawText takes an empty family as a label in Monospace, so a scene text has to name one.
    if (o.szFamily.empty()) o.szFamily = "Sans";
    // One screen pixel in final pixels, the measure for the least outline and shadow.
    o.fUnit = s;
    o.fPx = fPx * s;
    o.fWrap = r.width * s;
    o.fBoxHeight = r.height * s;
    const int iAlign = static_cast<int>(oText.eAlign);
    // ETextAlign runs upper-left to lower-right, row by row.
    static_assert(static_cast<int>(ETextAlign::UpperLeft) == 0 && static_cast<int>(ETextAlign::LowerRight) == 8);
    // The value 5, for example, is column 2 and row 1: right, in the middle.
    o.iColumn = iAlign % 3;
    o.iRow = iAlign / 3;
    o.eEffect = oText.eEffect;
    o.cColor = oText.cColor;
    o.cEffectColor = oText.cEffectColor;
    o.fX = r.x * s;
    o.fY = r.y * s;
    _appendText(pSnapshot, o);
}

// The family stays empty, which makes _drawText use Monospace without setting alignment or wrap
// mode. A width of 0 or less means no wrapping, and a font size below 1 counts as 1.
void CSceneCanvas::_snapshotLabel(GdkSnapshot* pSnapshot, const CDrawLabel& oLabel) {
    if (oLabel.szText.empty()) return;
    const double s = _fScale * _fPixelScale;
    CTextSpec o;
    o.szText = oLabel.szText;
    o.fPx = std::max(1, oLabel.iFontSize) * s;
    o.fWrap = oLabel.rPixels.width > 0 ? oLabel.rPixels.width * s : 0.0;
    // The layout puts the next label below this one's lines at this pitch.
    o.fLineHeight = CGui::lineHeight(oLabel.iFontSize) * s;
    o.cColor = oLabel.cColor;
    o.fX = oLabel.rPixels.x * s;
    o.fY = oLabel.rPixels.y * s;
    _appendText(pSnapshot, o);
}

// Looks the text up by everything that shapes its picture and draws it when it is not there. A new
// field of CTextSpec that _drawText reads has to go into the key, or texts that differ in it would
// share one picture.
void CSceneCanvas::_appendText(GdkSnapshot* pSnapshot, const CTextSpec& o) {
    // Drawn relative to the whole pixel below the box's corner, so that the
    // same text at another whole-pixel place reuses its drawing.
    const double fBaseX = std::floor(o.fX), fBaseY = std::floor(o.fY);
    const double fFracX = o.fX - fBaseX, fFracY = o.fY - fBaseY;
    char aKey[256];
    std::snprintf(aKey, sizeof aKey,
                  "|%.4f|%.3f|%.3f|%.3f|%.3f|%d%d%d|%.4f,%.4f,%.4f,%.4f|%.4f,%.4f,%.4f,%.4f|%.4f|%.4f", o.fUnit, o.fPx,
                  o.fWrap, o.fLineHeight, o.fBoxHeight, o.iColumn, o.iRow, static_cast<int>(o.eEffect), o.cColor.r,
                  o.cColor.g, o.cColor.b, o.cColor.a, o.cEffectColor.r, o.cEffectColor.g, o.cEffectColor.b,
                  o.cEffectColor.a, fFracX, fFracY);
    std::string szKey = o.szFamily;
    szKey += '|';
    szKey += o.szText;
    szKey += aKey;
    auto it = _aTexts.find(szKey);
    if (it == _aTexts.end()) it = _aTexts.emplace(std::move(szKey), _drawText(o, fFracX, fFracY)).first;
    CTextImage& oText = it->second;
    oText.iLastDraw = _iDraws;
    // A text that leaves no ink has an entry without a surface, so it is not laid out again at
    // each drawing.
    if (!oText.oImage.pSurface) return;
    const double p = _fPixelScale;
    const graphene_rect_t oBounds =
        rectOf((fBaseX + oText.iX) / p, (fBaseY + oText.iY) / p, oText.iWidth / p, oText.iHeight / p);
    _put(pSnapshot, oText.oImage, oBounds, 1.0f, false, false);
}

// Lays the text out and paints it on a surface just large enough for it. The origin is the
// fraction of a pixel left over by _appendText; iX and iY of the result tell where the surface
// lies from the whole pixel.
CSceneCanvas::CTextImage CSceneCanvas::_drawText(const CTextSpec& o, double fOriginX, double fOriginY) {
    // One tiny context serves to lay out each text before the size of its surface is known.
    if (!_pMeasure) _pMeasure = cairo_create(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    PangoLayout* pLayout = pango_cairo_create_layout(_pMeasure);
    PangoFontDescription* pDesc =
        o.szFamily.empty() ? pango_font_description_from_string("Monospace") : pango_font_description_new();
    if (!o.szFamily.empty()) pango_font_description_set_family(pDesc, o.szFamily.c_str());
    // Pango counts in 1024ths, so 20 pixels are 20480. An absolute size leaves the screen's
    // resolution out of it.
    pango_font_description_set_absolute_size(pDesc, o.fPx * PANGO_SCALE);
    pango_layout_set_font_description(pLayout, pDesc);
    pango_font_description_free(pDesc);
    pango_layout_set_text(pLayout, o.szText.c_str(), -1);
    if (o.fLineHeight > 0.0) {
        PangoAttrList* pAttrs = pango_attr_list_new();
        pango_attr_list_insert(pAttrs,
                               pango_attr_line_height_new_absolute(static_cast<int>(o.fLineHeight * PANGO_SCALE)));
        pango_layout_set_attributes(pLayout, pAttrs);
        pango_attr_list_unref(pAttrs);
    }
    // Without a width Pango breaks lines at line breaks alone.
    if (o.fWrap > 0.0) pango_layout_set_width(pLayout, static_cast<int>(o.fWrap * PANGO_SCALE));
    if (!o.szFamily.empty()) {
        pango_layout_set_wrap(pLayout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(pLayout, o.iColumn == 0   ? PANGO_ALIGN_LEFT
                                            : o.iColumn == 1 ? PANGO_ALIGN_CENTER
                                                             : PANGO_ALIGN_RIGHT);
    }
    int iInkW = 0, iInkH = 0;
    // This is the logical size, with the full height of the lines; the ink itself is measured
    // further down.
    pango_layout_get_pixel_size(pLayout, &iInkW, &iInkH);
    // In a box 100 high, a text 30 high starts at 0, 35 or 70. One 130 high starts at -15 in the
    // middle row, and so runs over the box equally above and below.
    const double fY = fOriginY + (o.iRow == 0   ? 0.0
                                  : o.iRow == 1 ? (o.fBoxHeight - iInkH) / 2.0
                                                : o.fBoxHeight - iInkH);

    // What the text covers, with room for its outline or shadow.
    const double fLine = std::max(2.0 * o.fUnit, o.fPx * 0.12);
    const double fOffset = std::max(1.0 * o.fUnit, o.fPx * 0.06);
    // The stroke reaches half its width beyond the letters, so a whole width leaves room to spare.
    // The shadow falls to the right and down, so it widens those sides alone.
    const double fMargin = (o.eEffect == ETextEffect::Outline ? fLine : 0.0) + 2.0;
    const double fShadow = o.eEffect == ETextEffect::Shadow ? fOffset : 0.0;
    PangoRectangle oInk{}, oLogical{};
    pango_layout_get_pixel_extents(pLayout, &oInk, &oLogical);
    CTextImage oOut;
    // Rounded outward to whole pixels: an origin of 0.25, ink from 1 to 51 and a margin of 2 give
    // iX -1 and a width of 55.
    oOut.iX = static_cast<int>(std::floor(fOriginX + oInk.x - fMargin));
    oOut.iY = static_cast<int>(std::floor(fY + oInk.y - fMargin));
    oOut.iWidth = static_cast<int>(std::ceil(fOriginX + oInk.x + oInk.width + fMargin + fShadow)) - oOut.iX;
    oOut.iHeight = static_cast<int>(std::ceil(fY + oInk.y + oInk.height + fMargin + fShadow)) - oOut.iY;
    // Blank text has no ink and too large a text gets no surface; both return an empty result,
    // which _appendText skips.
    if (oInk.width <= 0 || oInk.height <= 0 || oOut.iWidth > 16384 || oOut.iHeight > 16384) {
        g_object_unref(pLayout);
        return {};
    }

    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, oOut.iWidth, oOut.iHeight);
    cairo_t* cr = cairo_create(pSurface);
    // Moves the surface's corner to iX, iY, so that the drawing below uses the same coordinates as
    // the measuring above.
    cairo_translate(cr, -oOut.iX, -oOut.iY);
    pango_cairo_update_layout(cr, pLayout);
    if (o.eEffect == ETextEffect::Shadow) {
        cairo_move_to(cr, fOriginX + fOffset, fY + fOffset);
        // The effect's alpha is multiplied by the text's, so that both fade together: 0.5 and 0.5
        // give 0.25.
        setColor(cr, o.cEffectColor, o.cColor.a);
        pango_cairo_show_layout(cr, pLayout);
    } else if (o.eEffect == ETextEffect::Outline) {
        cairo_move_to(cr, fOriginX, fY);
        pango_cairo_layout_path(cr, pLayout);
        setColor(cr, o.cEffectColor, o.cColor.a);
        cairo_set_line_width(cr, fLine);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // The letters go last, over the shadow and over the inner half of the outline.
    cairo_move_to(cr, fOriginX, fY);
    setColor(cr, o.cColor);
    pango_cairo_show_layout(cr, pLayout);
    cairo_destroy(cr);
    g_object_unref(pLayout);
    oOut.oImage.pSurface = pSurface;
    return oOut;
}

// Once more than KEPT_TEXTS are kept, releases those that this drawing did not use: of 300 kept
// with 40 drawn, 40 remain. Texts drawn just now stay, even when they alone are more than the
// limit.
void CSceneCanvas::_trimTexts() {
    if (_aTexts.size() <= KEPT_TEXTS) return;
    for (auto it = _aTexts.begin(); it != _aTexts.end();) {
        if (it->second.iLastDraw == _iDraws) {
            ++it;
            continue;
        }
        release(it->second.oImage.pSurface, it->second.oImage.pTexture);
        // erase gives the next entry, so the loop does not step from one that is gone.
        it = _aTexts.erase(it);
    }
}
