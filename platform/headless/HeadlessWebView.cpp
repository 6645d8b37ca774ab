/*
 * Stands in for a web view: it records what the shell does to the view and lets a test play the
 * page's side. The shell owns a thin forwarding view, while the recorder belongs to the test side
 * and may be destroyed first, so the two are linked by a weak handle. Calls go from that view into
 * the recorder's lists. Page events go the other way, either at once through the deliver...Now
 * methods or through the main-thread queue, and end in the callbacks stored by the latest init.
 */
#include "platform/headless/HeadlessWebView.h"

#include "platform/scene/Scene.h"

#include <utility>

// The view the shell owns: forwards each operation to the recorder while it
// lives, and drops the shell's callbacks when the shell lets it go.
class CHeadlessShellWebView : public IWebView {
public:
    CHeadlessShellWebView(const std::shared_ptr<CHeadlessWebView*>& pRecorder, int iView)
        : _wRecorder(pRecorder), _pRecorder(*pRecorder), _iView(iView) {}
    ~CHeadlessShellWebView() override {
        // Passes its own number, so that the recorder can tell whether the stored callbacks came
        // from this view or from another one.
        if (CHeadlessWebView* pRecorder = _recorder()) pRecorder->_detachShell(_iView);
    }

    void init(TextCallback fnMessage, TextCallback fnError, TextCallback fnLoaded,
              TextCallback fnProcessGone) override {
        if (CHeadlessWebView* pRecorder = _recorder())
            pRecorder->_initFrom(_iView, std::move(fnMessage), std::move(fnError), std::move(fnLoaded),
                                 std::move(fnProcessGone));
    }
    void setMargins(int iLeft, int iTop, int iRight, int iBottom) override {
        if (CHeadlessWebView* pRecorder = _recorder()) pRecorder->setMargins(iLeft, iTop, iRight, iBottom);
    }
    void setVisibility(bool bVisible) override {
        if (CHeadlessWebView* pRecorder = _recorder()) pRecorder->setVisibility(bVisible);
    }
    void loadURL(const std::string& szURL) override {
        if (CHeadlessWebView* pRecorder = _recorder()) pRecorder->loadURL(szURL);
    }
    void evaluateJS(const std::string& szScript) override {
        if (CHeadlessWebView* pRecorder = _recorder()) pRecorder->evaluateJS(szScript);
    }

private:
    // The recorder while it lives. Main thread only, so no lock is taken: the
    // handle tells whether the recorder is gone, the pointer where it is.
    CHeadlessWebView* _recorder() const { return _wRecorder.expired() ? nullptr : _pRecorder; }
    // Weak, so a surviving shell view does not keep the handle alive; once the handle has expired,
    // every forwarded call does nothing.
    std::weak_ptr<CHeadlessWebView*> _wRecorder;
    CHeadlessWebView* _pRecorder;
    int _iView;
};

// The shared handle holds the recorder's own address. Shell views and queued deliveries keep weak
// references to it, which expire when the recorder releases it.
CHeadlessWebView::CHeadlessWebView() : _pAlive(std::make_shared<CHeadlessWebView*>(this)) {}

CHeadlessWebView::~CHeadlessWebView() = default;

std::unique_ptr<IWebView> CHeadlessWebView::createForShell() {
    ++_iCreatedCount;
    // The count is raised first and then serves as the view's number, so each view made here gets
    // a different one.
    return std::make_unique<CHeadlessShellWebView>(_pAlive, _iCreatedCount);
}

// --- IWebView ----------------------------------------------------------------------------

void CHeadlessWebView::init(TextCallback fnMessage, TextCallback fnError, TextCallback fnLoaded,
                            TextCallback fnProcessGone) {
    // View number 0 marks callbacks registered on the recorder directly, not through a shell view.
    _initFrom(0, std::move(fnMessage), std::move(fnError), std::move(fnLoaded), std::move(fnProcessGone));
}

void CHeadlessWebView::_initFrom(int iView, TextCallback fnMessage, TextCallback fnError, TextCallback fnLoaded,
                                 TextCallback fnProcessGone) {
    ++_iInitCount;
    _aOperations.emplace_back("init");
    // The owner's number changes together with the four callbacks: the last init wins, and
    // _detachShell relies on the two matching.
    _iCallbackView = iView;
    _fnMessage = std::move(fnMessage);
    _fnError = std::move(fnError);
    _fnLoaded = std::move(fnLoaded);
    _fnProcessGone = std::move(fnProcessGone);
}

void CHeadlessWebView::setMargins(int iLeft, int iTop, int iRight, int iBottom) {
    _aMargins.push_back({iLeft, iTop, iRight, iBottom});
    _aOperations.push_back("setMargins(" + std::to_string(iLeft) + "," + std::to_string(iTop) + "," +
                           std::to_string(iRight) + "," + std::to_string(iBottom) + ")");
}

void CHeadlessWebView::setVisibility(bool bVisible) {
    _bVisible = bVisible;
    _aVisibility.push_back(bVisible);
    _aOperations.emplace_back(bVisible ? "setVisibility(true)" : "setVisibility(false)");
}

void CHeadlessWebView::loadURL(const std::string& szURL) {
    _aLoads.push_back(szURL);
    _aOperations.push_back("loadURL(" + szURL + ")");
    // The page counts as present from the request on, without waiting for the loaded callback, so
    // a script sent right after loadURL is recorded. This also ends the state postProcessGone
    // leaves.
    _bPage = true;
    if (_bAutoLoaded) postLoaded(szURL);
}

void CHeadlessWebView::evaluateJS(const std::string& szScript) {
    // Without a page the script is only counted as dropped: it enters neither list and the
    // observer does not see it.
    if (!_bPage) {
        ++_iDroppedScripts;
        CDebug::log("webview: page call not delivered: no page is there (its process ended)");
        return;
    }
    // Recorded before the observer runs, so an observer that reads the records already finds this
    // script.
    _aScripts.push_back(szScript);
    _aOperations.push_back("evaluateJS(" + szScript + ")");
    // A copy: the observer may replace itself.
    if (auto fnObserver = _fnScriptObserver) fnObserver(szScript);
}

// --- Records ---------------------------------------------------------------------------------

std::optional<CHeadlessWebView::Margins> CHeadlessWebView::margins() const {
    if (_aMargins.empty()) return std::nullopt;
    return _aMargins.back();
}

int CHeadlessWebView::countScripts(const std::string& szPart) const {
    // Counts scripts, not occurrences: "a();a();" adds one for "a()". An empty szPart matches
    // every script.
    int iCount = 0;
    for (const std::string& szScript : _aScripts)
        if (szScript.find(szPart) != std::string::npos) ++iCount;
    return iCount;
}

void CHeadlessWebView::clearRecords() {
    // Only the records go. Visibility, page state, callbacks and the created and init counts stay,
    // while margins() returns nullopt until the next setMargins.
    _aOperations.clear();
    _aMargins.clear();
    _aVisibility.clear();
    _aLoads.clear();
    _aScripts.clear();
    _iDroppedScripts = 0;
}

// --- Playing the page --------------------------------------------------------------------------

void CHeadlessWebView::_postToMain(std::function<void(CHeadlessWebView&)> fnDeliver) {
    // The queued task holds the handle weakly, so a delivery still waiting when the recorder is
    // destroyed is skipped. The callback is looked up when the task runs, so it reaches whichever
    // view is registered then, or nobody after a detach.
    CMainThread::post([wAlive = std::weak_ptr<CHeadlessWebView*>(_pAlive), fnDeliver = std::move(fnDeliver)] {
        if (auto pAlive = wAlive.lock()) fnDeliver(**pAlive);
    });
}

void CHeadlessWebView::postPageMessage(const std::string& szText) {
    _postToMain([szText](CHeadlessWebView& oView) { oView.deliverPageMessageNow(szText); });
}

void CHeadlessWebView::postLoadError(const std::string& szDescription) {
    _postToMain([szDescription](CHeadlessWebView& oView) { oView.deliverLoadErrorNow(szDescription); });
}

void CHeadlessWebView::postLoaded(const std::string& szURL) {
    _postToMain([szURL](CHeadlessWebView& oView) { oView.deliverLoadedNow(szURL); });
}

void CHeadlessWebView::postProcessGone(const std::string& szReason) {
    // Takes effect at once, ahead of the queued callback: scripts sent in between are already
    // dropped.
    _bPage = false;
    _postToMain([szReason](CHeadlessWebView& oView) {
        if (auto fn = oView._fnProcessGone) fn(szReason);
    });
}

// Each delivery calls a copy: the shell may tear its view down from inside.
void CHeadlessWebView::deliverPageMessageNow(const std::string& szText) {
    if (auto fn = _fnMessage) fn(szText);
}

void CHeadlessWebView::deliverLoadErrorNow(const std::string& szDescription) {
    if (auto fn = _fnError) fn(szDescription);
}

void CHeadlessWebView::deliverLoadedNow(const std::string& szURL) {
    if (auto fn = _fnLoaded) fn(szURL);
}

void CHeadlessWebView::setScriptObserver(std::function<void(const std::string&)> fnObserver) {
    _fnScriptObserver = std::move(fnObserver);
}

void CHeadlessWebView::_detachShell(int iView) {
    // A view that no longer owns the callbacks must not clear them. If views 1 and 2 both called
    // init in that order, destroying 1 leaves the callbacks of 2 in place; destroying 2 clears
    // them.
    if (iView != _iCallbackView) return;
    _iCallbackView = 0;
    _fnMessage = nullptr;
    _fnError = nullptr;
    _fnLoaded = nullptr;
    _fnProcessGone = nullptr;
}
