// CMain: the shell's root controller.
//
// Runs the start-up sequence when its object is created (awake), owns the
// application state, watches the orientation on every frame tick, raises and
// removes the native preloader that covers the web view while a game or the
// home page loads, tests the network and quits when the player confirms the
// no-connection message. Holds the process-wide values many parts read; none
// of them is stored between launches.
//
// One instance, on the screen object "Main", for the whole process; a second
// controller destroys itself and never replaces the first. Main thread only.
#pragma once

#include "core/settings.h"
#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

#include <string>

class CPreloader;

class CMain : public CComponent {
public:
    using ActionWithParam = ::ActionWithParam;

    // --- Process-wide values (initial values at process start) -------------------
    static Ref<CMain> s_oMain;           // the one controller (none until start-up)
    static bool s_bOrientationPortrait;  // true: screen at least as tall as wide; written by the watch only
    static bool s_bAudioActive;          // the audio switch; true at launch
    static bool s_bFirstTimePlay;        // cleared by the splash when its fade ends
    static std::string s_szLang;         // "english" or "italian"

    // Template of the game / home-page preloader, the splash and the dialog.
    static constexpr const char* PRELOADER_TEMPLATE = "prefab/PreloaderGame";
    static constexpr const char* SPLASH_TEMPLATE = "prefab/splashscreen";
    static constexpr const char* CONFIRM_TEMPLATE = "prefab/ConfirmPanel";

    // --- State ----------------------------------------------------------------------
    // Sets the application state (settings::STATE_*); no other effect.
    void changeState(int iState);
    int getState() const { return _iState; }

    // --- Preloaders --------------------------------------------------------------------
    // A web game was selected: network test, then state loading, web view
    // hidden, loading bar in, home layout out, preloader at 0 %.
    void startPreloader();
    // The way back to the home page: state loading, web view hidden, home
    // layout out, preloader with its home-page caption.
    void startPreloaderOfHomePage();
    // Passes the percentage to the preloader; nothing when none is up.
    void updatePreloader(int iProgress);
    // Slides the loading bar out and destroys the preloader, if one is up.
    void removePreloader();
    // Hands a game preloader's first drawing to the renderer to ready while
    // nothing moves, so that a game's selection does not wait for it to be
    // decoded and scaled: once per run. Nothing shows on the screen.
    void prepareGamePreloader();
    // The preloader that is up (not being removed), or null.
    CPreloader* preloader() const;
    CGameObject* preloaderObject() const;

    // --- Network ---------------------------------------------------------------------
    // True when any network is reachable; otherwise shows the no-connection
    // dialog (a fresh one per failing call), hides the web view, returns false.
    bool testInternetConnection();
    // Confirm callback of the no-connection dialog: quits the app.
    void _onConfirm(const CParamList* aParam);

    // --- Clock and sound (rewarded video flow) ---------------------------------------------
    // Time scale 0 and master volume 0.
    void stopUpdate();
    // Time scale 1; master volume 1 when s_bAudioActive, else 0.
    void startUpdate();

    // The platform finished loading a scene: lay the screen out again.
    void onSceneLoaded();

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    // Start-up step 7: language from the device, network test, splash.
    void _firstStart();
    // The orientation watch of one frame tick.
    void _watchOrientation();
    // Destroys the preloader that is up (if any), then creates a new one.
    CPreloader* _createPreloader();

    int _iState = settings::STATE_SPLASH;
    bool _orientationChanged = false;
    Ref<CPreloader> _oPreloader;
    Ref<CGameObject> _oPreloaderObject;  // its object (also when the template lacks CPreloader)
    bool _bPreloaderPrepared = false;
};
