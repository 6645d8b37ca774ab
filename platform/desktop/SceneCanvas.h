// Turns the scene's draw list into GTK render nodes: sprites with their tint
// and the desaturating material as textures, texts in their font files with
// an outline or a drop shadow, then the immediate-mode labels. GTK's renderer
// (GL or cairo) draws the nodes and keeps them until the next change.
//
// The nodes are built for the pixels they end up on: a window shows the
// device screen scaled, a screenshot at the device's own size. Images are
// loaded once per file; tinted or desaturated copies are cached per colour
// (the alpha is an opacity node, so fades do not fill the cache). A sprite
// drawn at a size other than its image's is, from its second frame at that
// size, a texture scaled once to the whole pixels it covers: smoothing a
// scaled image every frame is most of the cost of drawing, and an animated
// screen (the splash, while the home page loads behind it) redraws the same
// sprites every frame. A text is drawn once with
// cairo and pango into a texture and reused while it stays the same. Font
// files are registered with fontconfig once and drawn by family name.
// Main thread only.
#pragma once

#include "platform/scene/DrawList.h"

#include <cstddef>
#include <map>
#include <string>
#include <tuple>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _GdkSnapshot GdkSnapshot;
typedef struct _GdkTexture GdkTexture;
typedef struct _GskRenderNode GskRenderNode;
typedef struct _graphene_rect_t graphene_rect_t;

class CSceneCanvas {
public:
    CSceneCanvas() = default;
    ~CSceneCanvas();
    CSceneCanvas(const CSceneCanvas&) = delete;
    CSceneCanvas& operator=(const CSceneCanvas&) = delete;

    // The nodes that suit a renderer: textures for the GL renderer, which
    // keeps each on the GPU; one cairo node for the cairo renderer, which
    // would copy every texture at every frame and paints cairo's own images
    // as they are.
    enum class ENodes { Textures, Cairo };

    // Appends the list's drawing (black background first) to pSnapshot for a
    // screen of iWidth x iHeight device pixels shown at fScale snapshot units
    // per device pixel, on a surface of fPixelScale pixels per unit (the
    // window's scale factor).
    void snapshot(GdkSnapshot* pSnapshot, const CDrawList& oList, int iWidth, int iHeight, double fScale,
                  double fPixelScale, ENodes eNodes);
    // The list's drawing at the device's own pixels, as one node (the
    // caller unrefs it).
    GskRenderNode* node(const CDrawList& oList, int iWidth, int iHeight, ENodes eNodes);
    // Readies a drawing that is likely to come, as snapshot() would draw it,
    // without drawing it anywhere: its images decoded, scaled copies made,
    // fonts registered and texts drawn. Twice, as the copies come with the
    // second drawing at a size.
    void prepare(const CDrawList& oList, int iWidth, int iHeight, double fScale, double fPixelScale, ENodes eNodes);

    // The memory the scaled copies may take (a scaling tween that comes back
    // to the same sizes would otherwise keep a copy of each), and what they
    // take. A drawing that would pass it draws the sprite from its image.
    static constexpr std::size_t SCALED_BYTES = 24u << 20;
    std::size_t scaledBytes() const { return _iScaledBytes; }
    // Lets go of the scaled copies that none of the last RECENT_DRAWINGS
    // drawings used, the longest unused first, while they take more than
    // half of SCALED_BYTES: for a moment when nothing moves, since letting go
    // of a screen-sized copy takes milliseconds, which a drawing (a game
    // shown at its game_ready in the new orientation) would wait for. A
    // panel that opens again within them finds its copies.
    void releaseUnusedCopies();
    static constexpr unsigned long RECENT_DRAWINGS = 120;  // about two seconds of motion

private:
    // A picture and its texture (made on first use; it shares the pixels).
    struct CImage {
        cairo_surface_t* pSurface = nullptr;
        GdkTexture* pTexture = nullptr;
    };
    struct CScaled {
        cairo_surface_t* pSource = nullptr;  // held: its address stays this entry's
        CImage oScaled;                      // empty until the size is asked for again
        unsigned long iLastDraw = 0;         // the drawing that last asked for it
    };
    // A text's drawing, placed relative to the whole pixel below its origin.
    struct CTextImage {
        CImage oImage;
        int iX = 0, iY = 0, iWidth = 0, iHeight = 0;
        unsigned long iLastDraw = 0;
    };
    // What a text is drawn from, in pixels of the final picture.
    struct CTextSpec {
        std::string szText;
        std::string szFamily;      // "" for the labels' monospace
        double fUnit = 1.0;        // pixels per device pixel (outline and shadow widths)
        double fPx = 0.0;          // font size
        double fWrap = 0.0;        // line width, 0 for none
        double fLineHeight = 0.0;  // pitch of the lines, 0 for the font's own
        double fBoxHeight = 0.0;
        int iColumn = 0, iRow = 0;  // 0 left/upper, 1 centre/middle, 2 right/lower
        ETextEffect eEffect = ETextEffect::None;
        Color cColor, cEffectColor;
        double fX = 0.0, fY = 0.0;  // the layout box's top-left corner
    };

    void _snapshotSprite(GdkSnapshot* pSnapshot, const CDrawSprite& oSprite);
    void _snapshotText(GdkSnapshot* pSnapshot, const CDrawText& oText);
    void _snapshotLabel(GdkSnapshot* pSnapshot, const CDrawLabel& oLabel);
    void _appendText(GdkSnapshot* pSnapshot, const CTextSpec& oSpec);
    // Draws oImage into oBounds (snapshot units), faded and mirrored.
    void _put(GdkSnapshot* pSnapshot, CImage& oImage, const graphene_rect_t& oBounds, float fAlpha, bool bFlipX,
              bool bFlipY);
    CTextImage _drawText(const CTextSpec& oSpec, double fOriginX, double fOriginY);
    void _trimTexts();
    CImage* _image(const std::string& szFile);
    CImage* _tinted(const std::string& szFile, const Color& cTint, bool bDesaturate);
    // pImage scaled to iWidth x iHeight pixels, or null on its first request
    // at that size (a size seen once, as in a scaling tween, is drawn directly).
    CImage* _scaled(CImage& oImage, int iWidth, int iHeight);
    void _clearScaled();
    // Family name of a font file (registered on first use), or "" when unusable.
    std::string _family(const std::string& szFontPath);

    std::map<std::string, CImage> _aImages;  // empty entries: files that failed
    std::map<std::string, CImage> _aTinted;
    std::map<std::string, std::string> _aFamilies;
    std::map<std::tuple<cairo_surface_t*, int, int>, CScaled> _aScaled;
    std::map<std::string, CTextImage> _aTexts;
    std::size_t _iScaledBytes = 0;
    unsigned long _iDraws = 0;
    double _fScale = 1.0;          // snapshot units per device pixel
    double _fPixelScale = 1.0;     // final pixels per snapshot unit
    cairo_t* _pMeasure = nullptr;  // lays texts out before they are drawn
    cairo_t* _pCairo = nullptr;    // the cairo node being drawn, with ENodes::Cairo
};
