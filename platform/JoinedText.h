// One text made of its parts, in order, built in one allocation (the page
// calls and log lines that a message makes are literals and parts of it).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

inline std::string joinedText(std::span<const std::string_view> aParts) {
    std::size_t iSize = 0;
    for (const std::string_view sz : aParts) iSize += sz.size();
    std::string szOut;
    szOut.reserve(iSize);
    for (const std::string_view sz : aParts) szOut.append(sz);
    return szOut;
}

inline std::string joinedText(std::initializer_list<std::string_view> aParts) {
    return joinedText(std::span<const std::string_view>(aParts.begin(), aParts.size()));
}
