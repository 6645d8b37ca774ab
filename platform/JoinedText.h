// One text made of its parts, in order, built in one allocation (the page
// calls and log lines that a message makes are literals and parts of it).
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// Replaces szOut's text with the parts joined: one size computation and one
// copy per part, in szOut's own storage when it is large enough. The text is
// only resized, not emptied first (every byte is written after), which costs
// nothing when the last text had the same length.
inline void joinInto(std::string& szOut, std::span<const std::string_view> aParts) {
    std::size_t iSize = 0;
    for (const std::string_view sz : aParts) iSize += sz.size();
    szOut.resize(iSize);
    char* pOut = szOut.data();
    for (const std::string_view sz : aParts) {
        if (sz.empty()) continue;
        std::memcpy(pOut, sz.data(), sz.size());
        pOut += sz.size();
    }
}

inline std::string joinedText(std::span<const std::string_view> aParts) {
    std::string szOut;
    joinInto(szOut, aParts);
    return szOut;
}

inline std::string joinedText(std::initializer_list<std::string_view> aParts) {
    return joinedText(std::span<const std::string_view>(aParts.begin(), aParts.size()));
}
