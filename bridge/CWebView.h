// CWebView: the host of the one embedded web view, in which the home page and
// every web game run, and the opener of the games the page selects.
//
// When its object starts it creates the web view (CPlatform::createWebView),
// connects the page's messages to communicatorManager, sets the first
// margins, hides it and loads HOME_PAGE. A selected game either runs in the
// web view (recently played entry, then the controller's game preloader) or,
// for a key of the native-games table, is launched as an installed app (its
// store page when not installed).
//
// When the page's process ends (a crash, the system reclaiming its memory)
// the host takes the way home as the header does, so the player is never left
// with a blank page or a preloader that never moves. A page that keeps ending
// its process does not send the shell round in circles: after
// PAGE_DEATHS_RECOVERED recoveries within PAGE_DEATH_WINDOW_S the next end
// shows a one-button message instead, whose button tries the way home again.
//
// The web view, every part of the shell uses exactly its five operations:
//   init, setMargins, setVisibility, loadURL, evaluateJS (platform/Platform.h).
//
// One instance, on the screen object "WebView"; the view itself lives on the
// child object "WebViewObject" and in s_oWebView for the whole process.
// Main thread only; the view's callbacks arrive there between frame ticks.
#pragma once

#include "platform/Platform.h"
#include "platform/scene/GameObject.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CWebView : public CComponent {
public:
    // --- Shared values ---------------------------------------------------------------
    // The one web view (null until the host starts).
    static std::shared_ptr<IWebView> s_oWebView;
    // The host (absent until it starts); the dispatcher calls openGame on it.
    static Ref<CWebView> s_oWebViewScript;

    // --- Native games ------------------------------------------------------------------
    // A page key ("native-" + hyphenated name) and the app's package id.
    struct CNativeGame {
        const char* szKey;
        const char* szPackage;
    };
    static const std::array<CNativeGame, 8> s_aNativeGames;
    // Package id of an exact (case-sensitive) table key, or none.
    static std::optional<std::string> nativePackageOf(const std::string& szKey);

    // The store's details page; the package id follows the query key "id".
    static constexpr const char* STORE_DETAILS_URL = "https://play.google.com/store/apps/details?id=";
    // Name of the child object that carries the view.
    static constexpr const char* VIEW_OBJECT_NAME = "WebViewObject";
    // Ends of the page's process within the window (real seconds) that the
    // host recovers from by itself; one more shows the message.
    static constexpr std::size_t PAGE_DEATHS_RECOVERED = 2;
    static constexpr float PAGE_DEATH_WINDOW_S = 60.0f;

    // --- Host operations ----------------------------------------------------------------
    // Opens a game the page selected: a native-games key launches that app;
    // any other key becomes the newest recently played entry, then the
    // controller raises the game preloader (also when its network test fails).
    void openGame(const std::string& szGame);
    // Starts the installed app with this package id, or opens its store page.
    void openNativeGame(const std::string& szPackage);
    // The message shown when the page keeps ending its process (null when none is up).
    CGameObject* pageStoppedPanel() const { return _oStoppedPanel.get(); }

    // --- Web view shortcuts for every part (do nothing before the view exists) -----------
    static void setVisible(bool bVisible);
    static void loadURL(const std::string& szURL);
    static void evaluateJS(const std::string& szScript);

protected:
    void start() override;
    void onDestroy() override;

private:
    // Creation: callbacks, first margins, hidden, home page.
    void _createWebView();
    // The page's process ended: the way home, or the message when it keeps ending.
    void _onPageProcessGone(const std::string& szReason);
    // The way home of the header; behind the splash only the home page again.
    void _goHome();
    void _showPageStopped();
    // The message's button: the way home again, with the count started anew.
    void _onRetryPage(const CParamList* aParam);

    std::vector<float> _aPageDeaths;  // real times of the recent ends, oldest first
    Ref<CGameObject> _oStoppedPanel;
};
