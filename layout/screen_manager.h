// screen_manager: fits the design canvas (10.8 x 19.2 scene units in portrait,
// 19.2 x 10.8 in landscape) to the real screen.
//
// The screen is filled completely; the canvas is cropped on two opposite sides
// (s_iOffsetX from each of left and right, or s_iOffsetY from each of top and
// bottom; at most one is non-zero). The pass sizes the camera, measures the top
// bar in pixels, sets the web view's margins, re-lays out the overlay and moves
// the anchored elements to the visible edges, clear of the banner.
//
// Run at start, after a scene load, on every orientation change and when the
// banner is shown or switched off. Main thread only.
#pragma once

#include "layout/AnchoredElement.h"

#include <vector>

class CGameObject;

class screen_manager {
public:
    screen_manager() = delete;

    // --- State (read directly by the web view host, overlay and preloader) ----
    static std::vector<AnchoredElement> _aElement;  // in anchoring order
    static float s_iOffsetX;                        // scene units cropped from each side
    static float s_iOffsetY;                        // scene units cropped from top and bottom
    static float s_iScreenRatio;                    // canvas aspect / screen aspect
    static float s_iBarHeightPixel;                 // top bar (2 units) in screen pixels
    static float _iCanvasWidth;                     // 10.8 portrait, 19.2 landscape (0 before the first fit)
    static float _iCanvasHeight;

    // --- The layout pass -----------------------------------------------------------
    // Crop, camera half-height, bar, margins, overlay and anchored elements.
    static void sizeHandler();
    // Bar along the top: bar height, margins (0, bar, 0, banner), overlay portrait layout.
    static void setPortrait();
    // Bar down the left edge: bar width, margins (bar, 0, 0, banner), overlay landscape layout.
    static void setLandscape();
    // Re-places every anchored element that still exists.
    static void fitsElements();

    // --- Anchoring -----------------------------------------------------------------
    // Remembers the element's current local position as its design position and
    // places it at once. Anchoring an element again replaces its earlier entry.
    static void anchorElement(CGameObject* oElement, EAnchor oAnchor);
    static void refreshElementPos(const AnchoredElement& oElement);
    static void _eliminateElements();
    static void _eliminateDuplicates(const CGameObject* oElement);

    // --- Banner reserve ----------------------------------------------------------------
    // The web view's bottom margin, in pixels: the height of the banner the
    // ads SDK draws on this screen, known before any banner loads and kept
    // whether or not one is shown. Without an ads manager that can tell, a
    // fixed reserve: 150 in portrait, 96 in landscape (50 and 32 dp at 480 dpi).
    static int bannerReservePixels(bool bLandscape);
    // The anchored elements' and the landscape overlay's banner height:
    // 90 dp on a screen above 6.5 inches, else 32 dp (codes 3, 4) or 50 dp, in pixels.
    static float getBannerHeightPixel(int iOrientation);
    // The banner height in scene units of the current fit.
    static float getBannerHeightGame(int iOrientation);
    // getBannerHeightGame for the controller's current orientation.
    static float calculateBannerHeight();
};
