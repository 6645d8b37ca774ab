// Rasterises the scene's draw list with cairo, in device pixels: sprites with
// their tint and the desaturating material, texts in their font files with an
// outline or a drop shadow, then the immediate-mode labels.
//
// Images are loaded once per file; tinted or desaturated copies are cached
// per colour (the alpha is applied while painting, so fades do not fill the
// cache). A sprite drawn at a size other than its image's is, from its second
// frame at that size, painted from a copy scaled once to the whole device
// pixels it covers: smoothing a scaled image is most of the cost of a frame,
// and an animated screen repaints the same sprites every frame (the splash's
// frames took most of the main thread and delayed the first page message). Font files are
// registered with fontconfig once and drawn by family name through pango.
// Main thread only.
#pragma once

#include "platform/scene/DrawList.h"

#include <cstddef>
#include <map>
#include <string>
#include <tuple>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class CSceneCanvas {
public:
    CSceneCanvas() = default;
    ~CSceneCanvas();
    CSceneCanvas(const CSceneCanvas&) = delete;
    CSceneCanvas& operator=(const CSceneCanvas&) = delete;

    // Draws the list into cr, whose user space is device pixels of a screen of
    // iWidth x iHeight (background first). fPixelScale: the pixels of the
    // final picture per unit of cr's device space (a window's scale factor
    // when cr records for a window; 1 for an image).
    void draw(cairo_t* cr, const CDrawList& oList, int iWidth, int iHeight, double fPixelScale = 1.0);

    // The memory the scaled copies may take (a scaling tween that comes back
    // to the same sizes would otherwise keep a copy of each), and what they take.
    static constexpr std::size_t SCALED_BYTES = 24u << 20;
    std::size_t scaledBytes() const { return _iScaledBytes; }

private:
    void _drawSprite(cairo_t* cr, const CDrawSprite& oSprite);
    void _drawText(cairo_t* cr, const CDrawText& oText);
    void _drawLabel(cairo_t* cr, const CDrawLabel& oLabel);
    cairo_surface_t* _image(const std::string& szFile);
    cairo_surface_t* _tinted(const std::string& szFile, const Color& cTint, bool bDesaturate);
    // pImage scaled to iWidth x iHeight pixels, or null on its first request
    // at that size (a size seen once, as in a scaling tween, is drawn directly).
    cairo_surface_t* _scaled(cairo_surface_t* pImage, int iWidth, int iHeight);
    // Paints pImage scaled into the device rectangle of r from a scaled copy;
    // false when the copy does not apply (mirrored, rotated, first use).
    bool _paintScaled(cairo_t* cr, cairo_surface_t* pImage, const Rect& r, double fAlpha);
    void _clearScaled();
    // Family name of a font file (registered on first use), or "" when unusable.
    std::string _family(const std::string& szFontPath);

    std::map<std::string, cairo_surface_t*> _aImages;  // null entries: files that failed
    std::map<std::string, cairo_surface_t*> _aTinted;
    std::map<std::string, std::string> _aFamilies;
    struct CScaled {
        cairo_surface_t* pSource = nullptr;  // held: its address stays this entry's
        cairo_surface_t* pScaled = nullptr;  // null until the size is asked for again
        unsigned long iLastDraw = 0;         // the drawing that last asked for it
    };
    std::map<std::tuple<cairo_surface_t*, int, int>, CScaled> _aScaled;
    std::size_t _iScaledBytes = 0;
    unsigned long _iDraws = 0;
    double _fPixelScale = 1.0;
};
