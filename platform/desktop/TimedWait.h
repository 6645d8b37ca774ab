// CTimedWait: a wait that ends once, by its answer or by its timeout,
// whichever comes first.
//
// start() arms a main-loop timer that holds the wait until it fires or is
// stopped, so the caller need keep nothing: the answer's side holds the wait
// and calls end(). When the timeout comes first its function runs and a later
// end() returns false, so the late answer knows to drop itself; when the
// answer comes first the timer is stopped and the timeout function let go.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

class CTimedWait {
public:
    // Runs fnTimeout after iMs milliseconds unless end() comes first.
    static std::shared_ptr<CTimedWait> start(unsigned iMs, std::function<void()> fnTimeout);

    // Ends the wait and stops its timer: true for the answer that came first,
    // false once the wait has ended (its timeout ran, or end() was called).
    bool end();
    bool ended() const { return _bEnded; }

    CTimedWait(const CTimedWait&) = delete;
    CTimedWait& operator=(const CTimedWait&) = delete;

private:
    CTimedWait() = default;

    unsigned _iTimer = 0;
    bool _bEnded = false;
    std::function<void()> _fnTimeout;
};
