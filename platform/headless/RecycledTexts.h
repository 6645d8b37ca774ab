// A list of texts recorded in one flat buffer that keeps its storage when
// the list is emptied.
//
// The headless fakes record every line, page call and address the shell hands
// them; a benchmark empties those records between batches. Each text is
// copied to the end of one buffer and its end noted, so that recording costs
// the shell's run one copy and no allocation once warm; the list of strings
// the tests read is written out from the buffer when they ask for it (each
// text once). Main thread only.
#pragma once

#include "platform/JoinedText.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CRecycledTexts {
public:
    // Every text in order. The list is brought up to date at each call: a
    // reference kept across later additions sees them after the next call.
    const std::vector<std::string>& items() const {
        for (std::size_t i = _aItems.size(); i < _aEnds.size(); ++i) _aItems.emplace_back(at(i));
        return _aItems;
    }
    bool empty() const { return _aEnds.empty(); }
    std::size_t size() const { return _aEnds.size(); }
    // Text i (i < size()), valid until the next addition or clear().
    std::string_view at(std::size_t i) const {
        const std::size_t iBegin = i == 0 ? 0 : _aEnds[i - 1];
        return {_pBuffer.get() + iBegin, _aEnds[i] - iBegin};
    }
    std::string_view back() const { return at(_aEnds.size() - 1); }

    // Appends a copy of szText.
    void add(std::string_view szText) {
        _append(szText);
        _aEnds.push_back(_iSize);
    }
    // Appends the parts joined, in order.
    void addJoined(std::initializer_list<std::string_view> aParts) {
        for (const std::string_view szPart : aParts) _append(szPart);
        _aEnds.push_back(_iSize);
    }

    void clear() {
        _aEnds.clear();
        _aItems.clear();
        _iSize = 0;
        if (_iCapacity > MAX_KEPT) {
            _pBuffer.reset();
            _iCapacity = 0;
        }
    }

private:
    // A long run's storage is let go when the list is emptied.
    static constexpr std::size_t MAX_KEPT = 4 * 1024 * 1024;

    // The growing is kept out of the path of an addition that fits.
    void _append(std::string_view sz) {
        if (sz.size() > _iCapacity - _iSize) [[unlikely]]
            _grow(sz.size());
        copyText(_pBuffer.get() + _iSize, sz);
        _iSize += sz.size();
    }
    [[gnu::noinline]] void _grow(std::size_t iMore) {
        std::size_t iCapacity = _iCapacity < 256 ? 256 : _iCapacity * 2;
        while (iCapacity - _iSize < iMore) iCapacity *= 2;
        auto pBuffer = std::make_unique_for_overwrite<char[]>(iCapacity);
        if (_iSize > 0) std::memcpy(pBuffer.get(), _pBuffer.get(), _iSize);
        _pBuffer = std::move(pBuffer);
        _iCapacity = iCapacity;
    }

    std::unique_ptr<char[]> _pBuffer;
    std::size_t _iSize = 0;
    std::size_t _iCapacity = 0;
    std::vector<std::size_t> _aEnds;           // where each text ends in the buffer
    mutable std::vector<std::string> _aItems;  // the first texts written out so far
};
