#include "platform/desktop/KeptTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Bounded by bytes, oldest first out, the drops counted until the next take.
TEST(KeptTexts, DropsTheOldestPastItsBoundAndCountsThem) {
    CKeptTexts oProbe(SIZE_MAX);
    oProbe.add(std::string(1000, 'x'));
    const std::size_t iOne = oProbe.bytes();  // what one such text costs
    ASSERT_GT(iOne, 1000u);

    CKeptTexts oKept(3 * iOne);
    for (char c : {'a', 'b', 'c'}) oKept.add(std::string(1000, c));
    EXPECT_EQ(oKept.texts().size(), 3u);
    oKept.add(std::string(1000, 'd'));
    oKept.add(std::string(1000, 'e'));
    EXPECT_EQ(oKept.bytes(), 3 * iOne);
    auto oTaken = oKept.take();
    ASSERT_EQ(oTaken.aTexts.size(), 3u);
    EXPECT_EQ(oTaken.aTexts.front()[0], 'c');
    EXPECT_EQ(oTaken.aTexts.back()[0], 'e');
    EXPECT_EQ(oTaken.iDropped, 2u);

    oTaken = oKept.take();
    EXPECT_TRUE(oTaken.aTexts.empty());
    EXPECT_EQ(oTaken.iDropped, 0u);
    EXPECT_EQ(oKept.bytes(), 0u);

    // A text larger than the whole bound is kept, alone.
    oKept.add("small");
    oKept.add(std::string(10 * 1000, 'L'));
    oTaken = oKept.take();
    ASSERT_EQ(oTaken.aTexts.size(), 1u);
    EXPECT_EQ(oTaken.aTexts.front().size(), 10u * 1000);
    EXPECT_EQ(oTaken.iDropped, 1u);
}
