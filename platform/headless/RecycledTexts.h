// A list of texts recorded in one flat buffer that keeps its storage when
// the list is emptied.
//
// The headless fakes record every line, page call and address the shell hands
// them; a benchmark empties those records between batches. Each text is
// copied to the end of one buffer and its end noted, so that recording costs
// the shell's run one copy and no allocation once warm; the list of strings
// the tests read is written out from the buffer when they ask for it (each
// text once). A long text (a logged save of 100 KB) gets a string of its own
// instead: in the buffer it would make it grow, copying everything before it,
// and a buffer grown past what clear() keeps would do that again after every
// clear. Main thread only.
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
        const std::size_t iEnd = _aEnds[i];
        if (iEnd & LONG) [[unlikely]]
            return _aLong[iEnd & ~LONG].szText;
        const std::size_t iBegin = _bufferEndBefore(i);
        return {_pBuffer.get() + iBegin, iEnd - iBegin};
    }
    std::string_view back() const { return at(_aEnds.size() - 1); }

    // Appends a copy of szText.
    void add(std::string_view szText) {
        if (szText.size() > LONG_TEXT) [[unlikely]]
            return _addLong(std::string(szText));
        _append(szText);
        _aEnds.push_back(_iSize);
    }
    // Appends the parts joined, in order.
    void addJoined(std::initializer_list<std::string_view> aParts) {
        std::size_t iSize = 0;
        for (const std::string_view szPart : aParts) iSize += szPart.size();
        if (iSize > LONG_TEXT) [[unlikely]]
            return _addLong(joinedText(aParts));
        for (const std::string_view szPart : aParts) _append(szPart);
        _aEnds.push_back(_iSize);
    }

    void clear() {
        _aEnds.clear();
        _aItems.clear();
        _aLong.clear();
        _iSize = 0;
        if (_iCapacity > MAX_KEPT) {
            _pBuffer.reset();
            _iCapacity = 0;
        }
    }

private:
    // A long run's storage is let go when the list is emptied.
    static constexpr std::size_t MAX_KEPT = 4 * 1024 * 1024;
    // Longer texts live in strings of their own.
    static constexpr std::size_t LONG_TEXT = 4096;
    // Marks an entry of _aEnds that is the index of a long text in _aLong.
    static constexpr std::size_t LONG = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

    struct CLongText {
        std::size_t iBufferEnd;  // the buffer's end when it was added
        std::string szText;
    };

    // Where the buffer ended before text i: text i's start when it is in the buffer.
    std::size_t _bufferEndBefore(std::size_t i) const {
        if (i == 0) return 0;
        const std::size_t iPrevious = _aEnds[i - 1];
        return iPrevious & LONG ? _aLong[iPrevious & ~LONG].iBufferEnd : iPrevious;
    }
    [[gnu::noinline]] void _addLong(std::string szText) {
        _aEnds.push_back(LONG | _aLong.size());
        _aLong.push_back({_iSize, std::move(szText)});
    }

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
    std::vector<std::size_t> _aEnds;           // where each text ends in the buffer, or LONG | its _aLong index
    std::vector<CLongText> _aLong;             // the long texts, in order
    mutable std::vector<std::string> _aItems;  // the first texts written out so far
};
