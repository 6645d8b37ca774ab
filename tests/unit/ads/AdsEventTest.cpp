/*
 * Checks how an ads event keeps and runs its handlers. The cases subscribe handlers that append
 * marks to vectors, raise the event and compare the marks, so both the calls and their order show.
 * Tokens returned by subscribing are what later unsubscribing takes. Several cases start events
 * from another event's list, or change a list while it is being raised, to pin down that a raise
 * works on the list it began with. The last case does this from several threads at once.
 */
#include "ads/CAdsEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
// The handler keeps the bare pointer, so the vector must outlive any raise that reaches it.
AdsEventHandler appending(std::vector<int>* pOut, int iMark) {
    return AdsEventHandler::free([pOut, iMark](const CParamList*) { pOut->push_back(iMark); });
}
}  // namespace

TEST(AdsEvent, RaisesEveryHandlerInOrderWithTheList) {
    CAdsEvent oEvent(CAdsEvent::makeDoNothingList());
    std::vector<CParamList> aSeen;
    std::vector<int> aOrder;
    oEvent.subscribe(AdsEventHandler::free([&](const CParamList* a) {
        // Copies the list, because the one raised below is a temporary and a kept pointer would
        // dangle by the time of the checks.
        aSeen.push_back(*a);
        aOrder.push_back(1);
    }));
    oEvent.subscribe(appending(&aOrder, 2));
    oEvent.raise(CParamList{4});
    EXPECT_EQ(aOrder, (std::vector<int>{1, 2}));
    ASSERT_EQ(aSeen.size(), 1u);
    EXPECT_EQ(aSeen[0], CParamList{4});
    EXPECT_EQ(oEvent.handlerCount(), 3u);  // the do-nothing one stays first
}

TEST(AdsEvent, UnsubscribeRemovesOnlyItsHandler) {
    CAdsEvent oEvent(CAdsEvent::makeDoNothingList());
    std::vector<int> aOrder;
    const int iA = oEvent.subscribe(appending(&aOrder, 1));
    const int iB = oEvent.subscribe(appending(&aOrder, 2));
    EXPECT_NE(iA, iB);
    EXPECT_TRUE(oEvent.unsubscribe(iA));
    EXPECT_FALSE(oEvent.unsubscribe(iA));  // already gone
    EXPECT_FALSE(oEvent.unsubscribe(0));   // the built-in handler stays
    oEvent.raise({0});
    EXPECT_EQ(aOrder, std::vector<int>{2});
    // The do-nothing handler and iB's are left.
    EXPECT_EQ(oEvent.handlerCount(), 2u);
    EXPECT_TRUE(oEvent.unsubscribe(iB));
}

TEST(AdsEvent, ChangesDuringARaiseApplyFromTheNextOne) {
    CAdsEvent oEvent;
    std::vector<int> aOrder;
    // Declared ahead and captured by reference: the token exists only once subscribe() has
    // returned, and the handler reads it later, during the raise.
    int iSelf = 0;
    iSelf = oEvent.subscribe(AdsEventHandler::free([&](const CParamList*) {
        aOrder.push_back(1);
        oEvent.unsubscribe(iSelf);
        oEvent.subscribe(appending(&aOrder, 3));
    }));
    oEvent.subscribe(appending(&aOrder, 2));
    oEvent.raise({0});
    EXPECT_EQ(aOrder, (std::vector<int>{1, 2}));  // the list as the raise began
    aOrder.clear();
    // The first handler is gone by now, so it adds no second 3.
    oEvent.raise({0});
    EXPECT_EQ(aOrder, (std::vector<int>{2, 3}));
}

TEST(AdsEvent, EventsStartedFromOneListGrowApart) {
    // Three events holding one list: each subscription changes its own event only.
    CAdsEvent oSource;
    std::vector<int> aA, aB;
    oSource.subscribe(appending(&aA, 0));
    // Both start with the handler that writes 0 to aA, so raising either puts a 0 there whatever
    // else it holds.
    CAdsEvent oA(oSource.handlers()), oB(oSource.handlers());
    oA.subscribe(appending(&aA, 1));
    oB.subscribe(appending(&aB, 2));
    oSource.subscribe(appending(&aB, 3));
    oA.raise({0});
    EXPECT_EQ(aA, (std::vector<int>{0, 1}));
    aA.clear();
    oB.raise({0});
    EXPECT_EQ(aA, std::vector<int>{0});
    EXPECT_EQ(aB, std::vector<int>{2});
    aA.clear();
    aB.clear();
    oSource.raise({0});
    EXPECT_EQ(aA, std::vector<int>{0});
    EXPECT_EQ(aB, std::vector<int>{3});
}

TEST(AdsEvent, ListsSpanningManyBlocksRaiseInOrder) {
    // Many handlers, with forks of the list growing beside it: the order holds.
    CAdsEvent oEvent(CAdsEvent::makeDoNothingList());
    std::vector<int> aOrder, aForks, aExpected;
    std::vector<int> aTokens;
    for (int i = 0; i < 100; ++i) {
        // The fork lives for one pass and is never raised; a mark in aForks would mean its
        // subscription had leaked into oEvent's list.
        CAdsEvent oFork(oEvent.handlers());
        oFork.subscribe(appending(&aForks, i));
        aTokens.push_back(oEvent.subscribe(appending(&aOrder, i)));
        aExpected.push_back(i);
    }
    for (int i = 100; i < 300; ++i) {
        aTokens.push_back(oEvent.subscribe(appending(&aOrder, i)));
        aExpected.push_back(i);
    }
    EXPECT_EQ(oEvent.handlerCount(), 301u);
    oEvent.raise({0});
    EXPECT_EQ(aOrder, aExpected);
    EXPECT_TRUE(aForks.empty());
    // Removing one from an early block and one from the last keeps the order.
    ASSERT_TRUE(oEvent.unsubscribe(aTokens[3]));
    ASSERT_TRUE(oEvent.unsubscribe(aTokens[299]));
    // Marks equal their index here. The later one goes first, since erasing index 3 would move
    // mark 299 to index 298.
    aExpected.erase(aExpected.begin() + 299);
    aExpected.erase(aExpected.begin() + 3);
    aOrder.clear();
    oEvent.raise({0});
    EXPECT_EQ(aOrder, aExpected);
}

TEST(AdsEvent, HandlerOfAGoneOwnerDoesNothing) {
    CAdsEvent oEvent;
    int iCalls = 0;
    auto pOwner = std::make_shared<int>(0);
    oEvent.subscribe(AdsEventHandler(pOwner, [&](const CParamList*) { ++iCalls; }));
    oEvent.raise({0});
    // Drops the test's only reference; the handler must not keep the owner alive itself.
    pOwner.reset();
    oEvent.raise({0});
    EXPECT_EQ(iCalls, 1);
}

TEST(AdsEvent, ConcurrentSubscriptionsAreNeverLost) {
    CAdsEvent oEvent(CAdsEvent::makeDoNothingList());
    constexpr int THREADS = 8;
    constexpr int PER_THREAD = 200;
    // Sized up front, with one inner vector per thread, so the threads record tokens without a
    // lock.
    std::vector<std::vector<int>> aTokens(THREADS);
    std::vector<std::thread> aThreads;
    for (int t = 0; t < THREADS; ++t)
        aThreads.emplace_back([&, t] {
            for (int i = 0; i < PER_THREAD; ++i)
                aTokens[t].push_back(oEvent.subscribe(AdsEventHandler::free([](const CParamList*) {})));
        });
    for (auto& oThread : aThreads) oThread.join();
    EXPECT_EQ(oEvent.handlerCount(), static_cast<std::size_t>(THREADS * PER_THREAD + 1));

    // Half the threads unsubscribe while the others subscribe again, and this
    // thread raises meanwhile: each raise keeps the list it began with alive
    // while the others swap theirs in and let the old ones go.
    aThreads.clear();
    // Set to the full count before any thread starts, so the raising loop cannot end early.
    std::atomic<int> iRunning{THREADS};
    for (int t = 0; t < THREADS; ++t)
        aThreads.emplace_back([&, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                if (t % 2 == 0)
                    EXPECT_TRUE(oEvent.unsubscribe(aTokens[t][i]));
                else
                    oEvent.subscribe(AdsEventHandler::free([](const CParamList*) {}));
            }
            --iRunning;
        });
    while (iRunning.load() > 0) oEvent.raise({0});
    for (auto& oThread : aThreads) oThread.join();
    // Four threads removed 200 each and four added 200 each, so the count is 1601 again.
    EXPECT_EQ(oEvent.handlerCount(), static_cast<std::size_t>(THREADS * PER_THREAD + 1));
}
