// Fuzzes the colour parser: a result only when the first eight characters are
// hexadecimal digits (any after them are ignored), each channel within 0..1.
#include "layout/ctl_utils.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    std::string szHex(reinterpret_cast<const char*>(pData), iSize);
    auto oColor = ctl_utils::HexToColor(szHex);
    if (!oColor) return 0;
    bool bWellFormed = szHex.size() >= 8;
    for (std::size_t i = 0; bWellFormed && i < 8; ++i)
        bWellFormed = std::isxdigit(static_cast<unsigned char>(szHex[i]));
    if (!bWellFormed) std::abort();
    for (float f : {oColor->r, oColor->g, oColor->b, oColor->a})
        if (!(f >= 0.0f && f <= 1.0f)) std::abort();
    return 0;
}
