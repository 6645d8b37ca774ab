// A list of texts that keeps the storage of the texts it forgets.
//
// The headless fakes record every line, page call and address the shell hands
// them; a benchmark empties those records between batches. Each cleared
// text's storage is kept (up to a bound) and the next texts are copied into
// it, so that recording costs the shell's run no allocation once warm.
// Main thread only.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CRecycledTexts {
public:
    const std::vector<std::string>& items() const { return _aItems; }
    bool empty() const { return _aItems.empty(); }
    std::size_t size() const { return _aItems.size(); }
    const std::string& back() const { return _aItems.back(); }

    // Appends a copy of szText.
    void add(std::string_view szText) {
        if (szText.size() <= SHORT || _aSpare.empty()) {
            _aItems.emplace_back(szText);
            return;
        }
        std::string sz = _blank();
        sz.assign(szText);
        _aItems.push_back(std::move(sz));
    }
    // Appends the parts joined, in order.
    void addJoined(std::initializer_list<std::string_view> aParts) {
        std::string sz = _blank();
        for (const std::string_view szPart : aParts) sz.append(szPart);
        _aItems.push_back(std::move(sz));
    }
    // Appends a text its caller gives up, as it is.
    void take(std::string&& szText) { _aItems.push_back(std::move(szText)); }

    void clear() {
        for (std::string& sz : _aItems) {
            if (_aSpare.size() >= MAX_SPARE) break;
            if (sz.capacity() <= SHORT || sz.capacity() > MAX_SPARE_CAPACITY) continue;
            sz.clear();
            _aSpare.push_back(std::move(sz));
        }
        _aItems.clear();
    }

private:
    // Enough for a busy frame's records; a long text's storage is let go.
    static constexpr std::size_t MAX_SPARE = 4096;
    static constexpr std::size_t MAX_SPARE_CAPACITY = 1024;
    // A text this short lives inside its string: no storage to reuse.
    static constexpr std::size_t SHORT = 15;

    std::string _blank() {
        if (_aSpare.empty()) return {};
        std::string sz = std::move(_aSpare.back());
        _aSpare.pop_back();
        return sz;
    }

    std::vector<std::string> _aItems;
    std::vector<std::string> _aSpare;  // emptied, storage kept
};
