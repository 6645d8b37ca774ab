// The fake web view: records what the shell did, plays the page between ticks.
#include "platform/headless/HeadlessWebView.h"
#include "platform/scene/Scene.h"
#include "support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What a web view host would do: create the view and keep what it receives.
struct CReceiver {
    // Each list belongs to one callback given to init and fills in arrival order. The order
    // between two lists is not kept, so a test can compare order only within one kind of event.
    std::vector<std::string> aMessages, aErrors, aLoaded, aGone;
    // Declared after the lists so that it is destroyed before them: the callbacks held by the view
    // write into those lists.
    std::unique_ptr<IWebView> pView;

    // Returns void because ASSERT_NE leaves the function with a bare return. The callbacks capture
    // this, so a receiver must stay where it is once it has been opened.
    void open() {
        pView = CPlatform::createWebView();
        ASSERT_NE(pView, nullptr);
        pView->init([this](const std::string& s) { aMessages.push_back(s); },
                    [this](const std::string& s) { aErrors.push_back(s); },
                    [this](const std::string& s) { aLoaded.push_back(s); },
                    [this](const std::string& s) { aGone.push_back(s); });
    }
};

class HeadlessWebViewTest : public CHeadlessTest {};

// The operation log is compared as text, arguments included, so a changed value, an extra call or
// a swapped pair fails just as a missing call does.
TEST_F(HeadlessWebViewTest, RecordsEveryOperationInOrder) {
    CReceiver oHost;
    oHost.open();
    oHost.pView->setMargins(0, 210, 0, 150);
    oHost.pView->loadURL("http://127.0.0.1:8765/apps/zuna-games/");
    oHost.pView->setVisibility(true);
    oHost.pView->evaluateJS("unityToGameSetLanguage('english')");
    oHost.pView->setMargins(210, 0, 0, 96);
    oHost.pView->evaluateJS("unityToGameStartGame()");

    EXPECT_EQ(webView().createdCount(), 1);
    EXPECT_EQ(
        webView().operations(),
        (std::vector<std::string>{"init", "setMargins(0,210,0,150)", "loadURL(http://127.0.0.1:8765/apps/zuna-games/)",
                                  "setVisibility(true)", "evaluateJS(unityToGameSetLanguage('english'))",
                                  "setMargins(210,0,0,96)", "evaluateJS(unityToGameStartGame())"}));
    ASSERT_TRUE(webView().margins().has_value());
    // Only the latest margins are kept as state: 0,210,0,150 has been replaced by 210,0,0,96,
    // while the operation log still holds both calls.
    EXPECT_EQ(*webView().margins(), (CHeadlessWebView::Margins{210, 0, 0, 96}));
    EXPECT_TRUE(webView().isVisible());
    EXPECT_EQ(webView().currentURL(), "http://127.0.0.1:8765/apps/zuna-games/");
    EXPECT_EQ(evaluatedScripts(),
              (std::vector<std::string>{"unityToGameSetLanguage('english')", "unityToGameStartGame()"}));
    // Neither script equals the text unityToGame, so a count of 2 shows that part of a script is
    // enough to match.
    EXPECT_EQ(webView().countScripts("unityToGame"), 2);
}

TEST_F(HeadlessWebViewTest, PostsArriveAtTheNextTickInOrder) {
    CReceiver oHost;
    oHost.open();
    webView().postPageMessage(R"({"action":"init_homepage"})");
    webView().postLoadError("net::ERR_NAME_NOT_RESOLVED");
    webView().postPageMessage(R"({"action":"game_ready"})");
    webView().postLoaded("http://127.0.0.1:8765/apps/zuna-games/");
    EXPECT_TRUE(oHost.aMessages.empty()) << "delivered before the frame";

    // One frame empties the whole queue, whatever mix of messages, errors and loads it holds.
    advanceFrames(1);
    EXPECT_EQ(oHost.aMessages,
              (std::vector<std::string>{R"({"action":"init_homepage"})", R"({"action":"game_ready"})"}));
    EXPECT_EQ(oHost.aErrors, (std::vector<std::string>{"net::ERR_NAME_NOT_RESOLVED"}));
    EXPECT_EQ(oHost.aLoaded, (std::vector<std::string>{"http://127.0.0.1:8765/apps/zuna-games/"}));

    // No frame is advanced after this call: it reaches the callback directly instead of through
    // the queue.
    webView().deliverPageMessageNow("now");
    EXPECT_EQ(oHost.aMessages.back(), "now");
}

TEST_F(HeadlessWebViewTest, PageCallsWithoutAPageAreDroppedUntilTheNextLoad) {
    CReceiver oHost;
    oHost.open();
    oHost.pView->evaluateJS("before()");
    webView().postProcessGone("crashed");
    // The page counts as gone from the post itself, not from the tick that reports it, so this
    // script is already dropped.
    oHost.pView->evaluateJS("lost()");
    EXPECT_TRUE(oHost.aGone.empty()) << "heard of at the next tick";
    advanceFrames(1);
    EXPECT_EQ(oHost.aGone, (std::vector<std::string>{"crashed"}));
    // Dropped a second time: hearing about the crash does not bring the page back, only the load
    // below does.
    oHost.pView->evaluateJS("lost()");

    oHost.pView->loadURL("http://127.0.0.1:8765/apps/zuna-games/");
    oHost.pView->evaluateJS("after()");
    EXPECT_EQ(evaluatedScripts(), (std::vector<std::string>{"before()", "after()"}));
    EXPECT_EQ(webView().countScripts("lost()"), 0);
    EXPECT_EQ(webView().droppedScriptCount(), 2);
    EXPECT_EQ(log().count("page call not delivered"), 2);
    EXPECT_EQ(webView().operations().size(), 4u) << "init, the two calls made and the load";
}

TEST_F(HeadlessWebViewTest, PostsAfterTheShellDroppedItsViewGoNowhere) {
    // The list is shared with the callbacks, so it stays valid however long they are kept. All
    // four callbacks feed it, and an empty list therefore rules out each kind of delivery.
    auto pReceived = std::make_shared<std::vector<std::string>>();
    auto fnKeep = [pReceived](const std::string& s) { pReceived->push_back(s); };
    std::unique_ptr<IWebView> pView = CPlatform::createWebView();
    pView->init(fnKeep, fnKeep, fnKeep, fnKeep);
    // Queued while the callbacks still exist, so the tick has to look at them when it delivers,
    // not when the post is made.
    webView().postPageMessage("queued before the view went away");
    pView->loadURL("http://example.test/");
    pView.reset();
    EXPECT_FALSE(webView().hasShellCallbacks());

    webView().postPageMessage("after");
    webView().postLoaded("http://example.test/");
    advanceFrames(1);
    EXPECT_TRUE(pReceived->empty());
    // The records outlive the shell's view.
    EXPECT_EQ(webView().loadedURLs(), (std::vector<std::string>{"http://example.test/"}));
}

TEST_F(HeadlessWebViewTest, AnOlderViewGoingAwayKeepsTheNewerViewsCallbacks) {
    CReceiver oFirst, oSecond;
    oFirst.open();
    oSecond.open();
    // The first view goes after the second has registered. If its destruction cleared the
    // callbacks regardless of their owner, the message below would reach nobody.
    oFirst.pView.reset();
    webView().deliverPageMessageNow("hello");
    EXPECT_TRUE(oFirst.aMessages.empty());
    EXPECT_EQ(oSecond.aMessages, (std::vector<std::string>{"hello"}));
}

TEST_F(HeadlessWebViewTest, AutoLoadedAndScriptObserverPlayThePage) {
    CReceiver oHost;
    oHost.open();
    webView().setAutoLoaded(true);
    // The observer posts its answer instead of delivering it at once, so the shell gets the reply
    // on the next tick and never from inside its own evaluateJS call.
    webView().setScriptObserver([this](const std::string& szScript) {
        if (szScript == "unityToGameStartPreloader()") webView().postPageMessage(R"({"action":"game_ready"})");
    });
    oHost.pView->loadURL("http://127.0.0.1:8765/games/a/");
    oHost.pView->evaluateJS("unityToGameStartPreloader()");
    EXPECT_TRUE(oHost.aLoaded.empty());
    EXPECT_TRUE(oHost.aMessages.empty());

    advanceFrames(1);
    EXPECT_EQ(oHost.aLoaded, (std::vector<std::string>{"http://127.0.0.1:8765/games/a/"}));
    EXPECT_EQ(oHost.aMessages, (std::vector<std::string>{R"({"action":"game_ready"})"}));
}

}  // namespace
