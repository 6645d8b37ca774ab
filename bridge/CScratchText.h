// CScratchText: a text built for one call and handed on at once (a page
// call, an address to open), in a buffer that the next such text reuses, so
// that a page message's text costs no allocation once the buffer has grown.
//
// The buffer is lent to one CScratchText at a time; one made while it is
// lent (the call it was built for calls back into the shell) gets storage of
// its own. A large text's storage is let go when it is returned.
// Main thread only.
#pragma once

#include "platform/JoinedText.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class CScratchText {
public:
    // An empty text.
    CScratchText() : _bLent(_borrow()) { text().clear(); }
    // The parts joined (joinInto writes the whole text: no clearing first).
    explicit CScratchText(std::span<const std::string_view> aParts) : _bLent(_borrow()) {
        joinInto(text(), aParts);
    }
    ~CScratchText() {
        if (!_bLent) return;
        s_bLent = false;
        if (s_szBuffer.capacity() > MAX_KEPT) std::string().swap(s_szBuffer);
    }
    CScratchText(const CScratchText&) = delete;
    CScratchText& operator=(const CScratchText&) = delete;

    std::string& text() { return _bLent ? s_szBuffer : _szOwn; }

private:
    static constexpr std::size_t MAX_KEPT = 64 * 1024;

    // Lends the buffer when it is free; false when this text needs storage of its own.
    static bool _borrow() {
        if (s_bLent) return false;
        s_bLent = true;
        return true;
    }
    static inline std::string s_szBuffer;
    static inline bool s_bLent = false;

    bool _bLent;
    std::string _szOwn;
};
