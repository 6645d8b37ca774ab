// The frame loop, time, input, camera and the main-thread queue.
//
// One scene per process. A backend (desktop frame clock, headless test clock)
// calls CScene::tick(dt) once per frame with the real frame duration. One tick:
//   1. run the calls posted to the main thread since the last tick
//   2. advance time (scaled by the global time scale)
//   3. onEnable/start of components that are new or newly active
//   4. update() of every active component, in tree order
//   5. hover tick / leave notification of hit areas under the pointer
//   6. tweens advance on scaled time
//   7. the immediate-mode drawing pass (onGUI)
//   8. end of frame: destroy what was marked, clear this frame's input edges
// Main thread only, except CMainThread::post, which any thread may call.
#pragma once

#include "GameObject.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Counts of loaded things, for the diagnostic overlay.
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
    // Destroys every object and clears time, input and queued calls (tests).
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
};

// Frame time. deltaTime is scaled by timeScale; timeScale 0 freezes every
// timer and tween that runs on scaled time.
class CTime {
public:
    static float deltaTime();          // scaled seconds of this frame
    static float unscaledDeltaTime();  // real seconds of this frame
    static float time();               // scaled seconds since start
    static float timeScale();
    static void setTimeScale(float fScale);
    static std::int64_t frameCount();
};

// Pointer and keys, fed by the backend between ticks, read by components.
// Positions are device pixels, origin at the top-left of the screen.
class CInput {
public:
    // Queries of this frame (global, not tied to any widget).
    static bool pointerWentDown();   // primary pointer went down this frame
    static bool pointerWentUp();     // primary pointer was released this frame
    static bool pointerIsDown();
    static bool pointerPresent();    // a pointer position is known
    static Vec2 pointerPosition();
    static bool backKeyPressed();    // back key went down this frame

    // Fed by the platform backend.
    static void injectPointerDown(float x, float y);
    static void injectPointerMove(float x, float y);
    static void injectPointerUp();
    static void injectBackKey();
};

// Orthographic camera centred on the scene origin. The layout sets only its
// half-height; the width follows the screen's aspect.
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
    static void post(std::function<void()> fn);
    static void runPending();  // called by CScene::tick
    static void clear();
};
