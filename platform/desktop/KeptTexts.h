// Texts kept for a reader that takes them now and then (the automation's
// "log" and "calls"), bounded by the memory they hold: when a new text would
// pass the bound the oldest go first, and how many went is counted until the
// next take. The newest text is always kept, also one larger than the bound,
// so a reader that takes after each step sees what that step did.
// Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

class CKeptTexts {
public:
    explicit CKeptTexts(std::size_t iMaxBytes) : _iMaxBytes(iMaxBytes) {}

    void add(std::string szText);
    // The texts kept now, oldest first.
    const std::deque<std::string>& texts() const { return _aTexts; }
    // What the kept texts hold in memory (their buffers and string objects).
    std::size_t bytes() const { return _iBytes; }

    struct CTaken {
        std::deque<std::string> aTexts;  // oldest first
        std::size_t iDropped = 0;        // older texts dropped unread since the last take
    };
    // Everything kept and the count dropped, then both cleared.
    CTaken take();

private:
    static std::size_t _cost(const std::string& sz) { return sizeof(std::string) + sz.capacity(); }

    std::size_t _iMaxBytes;
    std::deque<std::string> _aTexts;
    std::size_t _iBytes = 0;
    std::size_t _iDropped = 0;
};
