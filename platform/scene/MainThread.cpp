#include "platform/scene/Scene.h"

#include <mutex>
#include <vector>

namespace {
// The one lock of the runtime: backends post from their library's threads.
std::mutex& queueMutex() {
    static std::mutex* s_pMutex = new std::mutex();  // never freed: threads may post at exit
    return *s_pMutex;
}
std::vector<std::function<void()>>& queue() {
    static auto* s_pQueue = new std::vector<std::function<void()>>();
    return *s_pQueue;
}
}  // namespace

void CMainThread::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> oLock(queueMutex());
    queue().push_back(std::move(fn));
}

void CMainThread::runPending() {
    std::vector<std::function<void()>> aCalls;
    {
        std::lock_guard<std::mutex> oLock(queueMutex());
        aCalls.swap(queue());
    }
    // Calls posted while these run wait for the next tick.
    for (auto& fn : aCalls) fn();
}

void CMainThread::clear() {
    std::vector<std::function<void()>> aDropped;
    {
        std::lock_guard<std::mutex> oLock(queueMutex());
        aDropped.swap(queue());
    }
    // Destroyed outside the lock: a captured object's destructor may post.
}
