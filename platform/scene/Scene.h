// The frame loop, time, input, camera and the main-thread queue.
//
// One scene per process. A backend (desktop frame clock, headless test clock)
// calls CScene::tick(dt) once per frame with the real frame duration. One tick:
//   1. run the calls posted to the main thread since the last tick
//   2. advance time (scaled by the global time scale)
//   3. start() of components that are new or newly active (attached before
//      this tick), with their onEnable() first if it has not run yet
//   4. update() of every active, started component, in tree order
//   5. hover tick / leave notification: the frontmost enabled hit area under
//      the pointer (smaller world z, then later in tree order) has
//      onMouseOver() called on every component of its object; the one hovered
//      in the previous tick, if it is still on and no longer frontmost, gets
//      onMouseExit() first
//   6. tweens advance on scaled time
//   7. the immediate-mode drawing pass (onGUI)
//   8. end of frame: destroy what was marked (onDestroy, then every Ref to
//      the subtree reads as absent), clear this frame's input edges, build
//      the draw list (CRenderer::lastFrame)
// Tree order: depth first, an object before its children, roots in creation
// order.
// Main thread only, except CMainThread::post, which any thread may call.
#pragma once

#include "GameObject.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Counts of loaded things, for the diagnostic overlay. Objects and components
// are those alive now, active or not; meshes are the sprite renderers and
// text elements in the tree (each draws one quad batch); textures, audio
// clips and materials come from the resource store. iAll is the sum.
struct CLoadedCounts {
    int iAll = 0;
    int iTextures = 0;
    int iAudioClips = 0;
    int iMeshes = 0;
    int iMaterials = 0;
    int iObjects = 0;
    int iComponents = 0;
};

class CScene {
public:
    // Runs one frame of fDeltaSeconds real time.
    static void tick(float fDeltaSeconds);
    // Destroys every object (onDestroy runs), clears tweens, time, time scale,
    // frame count, input, camera, draw list and queued calls (tests). Also
    // registered with CStaticResets.
    static void reset();

    static const std::vector<std::shared_ptr<CGameObject>>& roots();
    // Active root objects, in creation order.
    static std::vector<CGameObject*> activeRoots();
    static CLoadedCounts loadedCounts();

    // Delivers focus changes to every active component (onApplicationFocus).
    static void notifyFocus(bool bFocus);

private:
    friend class CGameObject;
    static void addRoot(std::shared_ptr<CGameObject> pObject);
    static std::shared_ptr<CGameObject> detachRoot(CGameObject* pObject);

    // Steps of one tick.
    static void _runStarts();
    static void _runUpdates();
    static void _runHover();
    static void _sendPointer(CGameObject* pObject, bool bOver);
    static void _runGui();
    static void _destroyPending();
    static void _destroyNow(const std::shared_ptr<CGameObject>& pRoot);
};

// Frame time. deltaTime is scaled by timeScale; timeScale 0 freezes every
// timer and tween that runs on scaled time.
class CTime {
public:
    static float deltaTime();          // scaled seconds of this frame
    static float unscaledDeltaTime();  // real seconds of this frame
    static float time();               // scaled seconds since start
    static float unscaledTime();       // real seconds since start
    static float timeScale();
    static void setTimeScale(float fScale);  // negative: 0, with a log line
    static std::int64_t frameCount();        // ticks run so far
};

// Pointer and keys, fed by the backend between ticks, read by components.
// Positions are device pixels, origin at the top-left of the screen. The edges
// (went down, went up, back key) hold for the next tick and are cleared at its
// end: a press and a release fed before the same tick both read true in it.
// The pointer keeps its last position after a release (touch screens), so
// hover follows it until it moves or leaves.
class CInput {
public:
    // Queries of this frame (global, not tied to any widget).
    static bool pointerWentDown();  // primary pointer went down this frame
    static bool pointerWentUp();    // primary pointer was released this frame
    static bool pointerIsDown();
    static bool pointerPresent();  // a pointer position is known
    static Vec2 pointerPosition();
    static bool backKeyPressed();  // back key went down this frame

    // Fed by the platform backend.
    static void injectPointerDown(float x, float y);
    static void injectPointerMove(float x, float y);
    static void injectPointerUp();
    static void injectBackKey();
    // The pointer left the screen (a mouse leaving the window): nothing is hovered.
    static void injectPointerLeave();
};

// Orthographic camera centred on the scene origin. The layout sets only its
// half-height; the width follows the screen's aspect. Defaults (and after
// CScene::reset): half-height 9.6 on a 1080 x 1920 screen, 100 pixels per unit.
class CCamera {
public:
    static float orthographicSize();
    static void setOrthographicSize(float fHalfHeight);
    // Screen size in device pixels, used for the pixel <-> scene conversions.
    static void setScreenSize(int iWidth, int iHeight);
    static int screenWidth();
    static int screenHeight();
    // Device pixel (origin top-left, y down) to scene units (origin centre, y up).
    static Vec2 screenToWorld(Vec2 vPixel);
    static Vec2 worldToScreen(Vec2 vWorld);
    // Device pixels per scene unit.
    static float pixelsPerUnit();
};

// Hands a call to the main thread; it runs at the start of the next tick.
// Safe to call from any thread.
class CMainThread {
public:
    // Most calls one tick runs; the rest wait, in order, for the next ticks.
    // Also the most calls runOrPost runs at once between two runs of the queue.
    static constexpr std::size_t MAX_CALLS_PER_TICK = 512;

    static void post(std::function<void()> fn);
    // Main thread only: runs fn at once when that changes neither the order
    // nor the limits of post (nothing is queued, no queued or immediate call
    // is running, fewer than MAX_CALLS_PER_TICK ran at once since the queue
    // last ran); otherwise posts it. True when fn ran. Kept for the page's
    // round trip: a page waiting on an answer gets it inside the engine's own
    // message callback, not a main-loop turn later.
    static bool runOrPost(std::function<void()> fn);
    static void runPending();  // called by CScene::tick
    static std::size_t pendingCount();
    static void clear();
};
