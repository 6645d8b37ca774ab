// Headless web view: records every operation and lets a test play the page.
//
// PLATFORM      headless (tests)
// LIMITATIONS   no page, no script engine: evaluated scripts are recorded (and
//               handed to an optional observer), never run. A load completes
//               only when the test says so (postLoaded), or at once with
//               setAutoLoaded(true). No origin filter: every post counts as
//               coming from the home page's top frame. The page's process
//               ends only when the test says so (postProcessGone); until the
//               next loadURL no page is there and page calls are dropped.
// DEPENDENCIES  the scene runtime's main-thread queue.
//
// Page posts, load errors, load notifications and the end of the page's process
// reach the shell the way a real
// backend delivers them: through CMainThread::post, so they arrive at the start
// of the next tick. The deliver*Now variants call the shell at once (unit tests
// of a host without a frame loop).
//
// The shell owns the IWebView it creates through CPlatform; that object only
// forwards here (see createForShell), so this recorder outlives it and a test
// can read the records after the shell is gone. When the shell's view is
// destroyed the callbacks are dropped, like a backend disconnecting its
// signals. Main thread only.
#pragma once

#include "platform/Platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHeadlessWebView final : public IWebView {
public:
    struct Margins {
        int iLeft = 0;
        int iTop = 0;
        int iRight = 0;
        int iBottom = 0;
        friend bool operator==(const Margins&, const Margins&) = default;
    };

    CHeadlessWebView();
    ~CHeadlessWebView() override;
    CHeadlessWebView(const CHeadlessWebView&) = delete;
    CHeadlessWebView& operator=(const CHeadlessWebView&) = delete;

    // --- IWebView -------------------------------------------------------------------------
    void init(TextCallback fnMessage, TextCallback fnError, TextCallback fnLoaded, TextCallback fnProcessGone) override;
    void setMargins(int iLeft, int iTop, int iRight, int iBottom) override;
    void setVisibility(bool bVisible) override;
    void loadURL(const std::string& szURL) override;
    void evaluateJS(const std::string& szScript) override;

    // A view for the shell that forwards to this recorder (CPlatform's factory).
    std::unique_ptr<IWebView> createForShell();
    // How many views the shell created.
    int createdCount() const { return _iCreatedCount; }

    // --- Records ----------------------------------------------------------------------------
    // Every operation in order, as text: "init", "setMargins(0,210,0,150)",
    // "setVisibility(true)", "loadURL(<url>)", "evaluateJS(<script>)".
    const std::vector<std::string>& operations() const { return _aOperations; }
    int initCount() const { return _iInitCount; }
    bool isInitialised() const { return _iInitCount > 0; }
    // Last margins set, if any; every margins call in order.
    std::optional<Margins> margins() const;
    const std::vector<Margins>& marginsHistory() const { return _aMargins; }
    // Visibility as last set (a new view starts hidden); every call in order.
    bool isVisible() const { return _bVisible; }
    const std::vector<bool>& visibilityHistory() const { return _aVisibility; }
    const std::vector<std::string>& loadedURLs() const { return _aLoads; }
    std::string currentURL() const { return _aLoads.empty() ? std::string() : _aLoads.back(); }
    // Page calls delivered to a page; those made while no page was there are
    // not among them, only counted.
    const std::vector<std::string>& evaluatedScripts() const { return _aScripts; }
    int droppedScriptCount() const { return _iDroppedScripts; }
    // Number of evaluated scripts that contain szPart.
    int countScripts(const std::string& szPart) const;
    bool hasEvaluated(const std::string& szPart) const { return countScripts(szPart) > 0; }
    // Forgets every record (not the callbacks).
    void clearRecords();

    // --- Playing the page -----------------------------------------------------------------
    // window.ZunaShell.postMessage(szText), delivered at the start of the next tick.
    void postPageMessage(const std::string& szText);
    // The load failed with this description / finished at this address.
    void postLoadError(const std::string& szDescription);
    void postLoaded(const std::string& szURL);
    // The page's process ended for this reason: the page is gone at once, the
    // shell hears of it at the start of the next tick.
    void postProcessGone(const std::string& szReason);
    // The same, delivered at once.
    void deliverPageMessageNow(const std::string& szText);
    void deliverLoadErrorNow(const std::string& szDescription);
    void deliverLoadedNow(const std::string& szURL);
    // While on, every loadURL posts its own load notification.
    void setAutoLoaded(bool bAuto) { _bAutoLoaded = bAuto; }
    // Called with each evaluated script, after it is recorded: a test's page
    // can answer a page call by posting a message.
    void setScriptObserver(std::function<void(const std::string&)> fnObserver);
    // True while a shell view is attached and init() gave callbacks.
    bool hasShellCallbacks() const { return static_cast<bool>(_fnMessage); }

private:
    friend class CHeadlessShellWebView;
    // The shell view iView set the callbacks (0: a test called init directly).
    void _initFrom(int iView, TextCallback fnMessage, TextCallback fnError, TextCallback fnLoaded,
                   TextCallback fnProcessGone);
    // Shell view iView is gone: drop the callbacks if they are its own.
    void _detachShell(int iView);
    // Posts fnDeliver to the main thread; it runs only while this recorder lives.
    void _postToMain(std::function<void(CHeadlessWebView&)> fnDeliver);

    // Lives as long as this recorder: posted deliveries check it first.
    std::shared_ptr<CHeadlessWebView*> _pAlive;
    TextCallback _fnMessage;
    TextCallback _fnError;
    TextCallback _fnLoaded;
    TextCallback _fnProcessGone;
    std::function<void(const std::string&)> _fnScriptObserver;
    bool _bAutoLoaded = false;
    bool _bPage = true;
    int _iDroppedScripts = 0;
    int _iCreatedCount = 0;
    int _iCallbackView = 0;  // which shell view gave the callbacks

    std::vector<std::string> _aOperations;
    int _iInitCount = 0;
    std::vector<Margins> _aMargins;
    bool _bVisible = false;
    std::vector<bool> _aVisibility;
    std::vector<std::string> _aLoads;
    std::vector<std::string> _aScripts;
};
