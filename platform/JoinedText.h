// One text made of its parts, in order, built in one allocation (the page
// calls and log lines that a message makes are literals and parts of it).
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// Copies sz to pOut. The parts of page calls and log lines are mostly
// short: up to 64 bytes are copied in place with two overlapping moves of
// one width (no call into the library, no loop), longer ones by memcpy.
inline void copyText(char* pOut, std::string_view sz) {
    const std::size_t n = sz.size();
    const char* p = sz.data();
    // The first and the last iWidth bytes, for iWidth <= n <= 2 * iWidth.
    const auto copyEnds = [&](auto oWidth) {
        constexpr std::size_t iWidth = decltype(oWidth)::value;
        unsigned char aHead[iWidth], aTail[iWidth];
        std::memcpy(aHead, p, iWidth);
        std::memcpy(aTail, p + n - iWidth, iWidth);
        std::memcpy(pOut, aHead, iWidth);
        std::memcpy(pOut + n - iWidth, aTail, iWidth);
    };
    if (n > 64)
        std::memcpy(pOut, p, n);
    else if (n >= 32)
        copyEnds(std::integral_constant<std::size_t, 32>());
    else if (n >= 16)
        copyEnds(std::integral_constant<std::size_t, 16>());
    else if (n >= 8)
        copyEnds(std::integral_constant<std::size_t, 8>());
    else if (n >= 4)
        copyEnds(std::integral_constant<std::size_t, 4>());
    else if (n > 0) {
        pOut[0] = p[0];
        pOut[n / 2] = p[n / 2];
        pOut[n - 1] = p[n - 1];
    }
}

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
        copyText(pOut, sz);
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
