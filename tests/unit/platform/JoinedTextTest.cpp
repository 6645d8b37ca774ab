// Joining texts: every length of part, each copy width and its edges, lands
// whole and in order, also over a longer text left in the buffer.
#include "platform/JoinedText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// A text of iSize bytes that differ from their neighbours, so that a byte
// copied to the wrong place shows.
std::string pattern(std::size_t iSize, char cFirst) {
    std::string sz;
    for (std::size_t i = 0; i < iSize; ++i) sz += static_cast<char>(cFirst + i % 23);
    return sz;
}

TEST(JoinedTextTest, EveryPartLengthIsCopiedWholeAndInOrder) {
    std::string szBuffer(300, '#');  // a longer text already there
    for (std::size_t iSize = 0; iSize <= 130; ++iSize) {
        const std::string szA = pattern(iSize, 'a');
        const std::string szB = pattern(130 - iSize, 'A');
        const std::string_view aParts[] = {szA, "|", szB};
        joinInto(szBuffer, aParts);
        EXPECT_EQ(szBuffer, szA + "|" + szB) << iSize;
        EXPECT_EQ(joinedText({szB, szA}), szB + szA) << iSize;
    }
    joinInto(szBuffer, {});
    EXPECT_EQ(szBuffer, "");
}

}  // namespace
