// Rasterises the scene's draw list with cairo, in device pixels: sprites with
// their tint and the desaturating material, texts in their font files with an
// outline or a drop shadow, then the immediate-mode labels.
//
// Images are loaded once per file; tinted or desaturated copies are cached
// per colour (the alpha is applied while painting, so fades do not fill the
// cache). Font files are registered with fontconfig once and drawn by family
// name through pango. Main thread only.
#pragma once

#include "platform/scene/DrawList.h"

#include <map>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class CSceneCanvas {
public:
    CSceneCanvas() = default;
    ~CSceneCanvas();
    CSceneCanvas(const CSceneCanvas&) = delete;
    CSceneCanvas& operator=(const CSceneCanvas&) = delete;

    // Draws the list into cr, whose user space is device pixels of a screen of
    // iWidth x iHeight (background first).
    void draw(cairo_t* cr, const CDrawList& oList, int iWidth, int iHeight);

private:
    void _drawSprite(cairo_t* cr, const CDrawSprite& oSprite);
    void _drawText(cairo_t* cr, const CDrawText& oText);
    void _drawLabel(cairo_t* cr, const CDrawLabel& oLabel);
    cairo_surface_t* _image(const std::string& szFile);
    cairo_surface_t* _tinted(const std::string& szFile, const Color& cTint, bool bDesaturate);
    // Family name of a font file (registered on first use), or "" when unusable.
    std::string _family(const std::string& szFontPath);

    std::map<std::string, cairo_surface_t*> _aImages;  // null entries: files that failed
    std::map<std::string, cairo_surface_t*> _aTinted;
    std::map<std::string, std::string> _aFamilies;
};
