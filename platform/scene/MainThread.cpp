#include "platform/scene/Scene.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace {
// The one lock of the runtime: backends post from their library's threads.
std::mutex& queueMutex() {
    static std::mutex* s_pMutex = new std::mutex();  // never freed: threads may post at exit
    return *s_pMutex;
}
std::deque<std::function<void()>>& queue() {
    static auto* s_pQueue = new std::deque<std::function<void()>>();
    return *s_pQueue;
}
// Main thread only: how deep in queued or immediate calls the thread is, and
// how many calls ran at once since the queue last ran.
int s_iCallDepth = 0;
std::size_t s_iRunAtOnce = 0;

struct CCallScope {
    CCallScope() { ++s_iCallDepth; }
    ~CCallScope() { --s_iCallDepth; }
    CCallScope(const CCallScope&) = delete;
    CCallScope& operator=(const CCallScope&) = delete;
};
}  // namespace

void CMainThread::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> oLock(queueMutex());
    queue().push_back(std::move(fn));
}

bool CMainThread::runOrPost(std::function<void()> fn) {
    if (!fn) return false;
    {
        std::lock_guard<std::mutex> oLock(queueMutex());
        // Inside a call, fn would run in the middle of it; behind queued
        // calls, before them; past the limit, ahead of the frame ticks.
        if (s_iCallDepth > 0 || !queue().empty() || s_iRunAtOnce >= MAX_CALLS_PER_TICK) {
            queue().push_back(std::move(fn));
            return false;
        }
    }
    ++s_iRunAtOnce;
    CCallScope oScope;
    fn();
    return true;
}

void CMainThread::runPending() {
    s_iRunAtOnce = 0;
    std::vector<std::function<void()>> aCalls;
    {
        std::lock_guard<std::mutex> oLock(queueMutex());
        // A flood (a page posting as fast as it can) is spread over frames, so
        // that frames keep being drawn; the order is kept.
        const std::size_t iTake = std::min(queue().size(), MAX_CALLS_PER_TICK);
        aCalls.reserve(iTake);
        for (std::size_t i = 0; i < iTake; ++i) {
            aCalls.push_back(std::move(queue().front()));
            queue().pop_front();
        }
    }
    // Calls posted while these run wait for the next tick.
    CCallScope oScope;
    for (auto& fn : aCalls) fn();
}

std::size_t CMainThread::pendingCount() {
    std::lock_guard<std::mutex> oLock(queueMutex());
    return queue().size();
}

void CMainThread::clear() {
    std::deque<std::function<void()>> aDropped;
    {
        std::lock_guard<std::mutex> oLock(queueMutex());
        aDropped.swap(queue());
    }
    s_iRunAtOnce = 0;
    // Destroyed outside the lock: a captured object's destructor may post.
}
