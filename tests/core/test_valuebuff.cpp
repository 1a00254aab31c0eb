/*
 * Checks TVKValueBuff, a ten-slot window of uint16_t samples. Add fills the slots in order and
 * drops the oldest sample once the window is full. Average gives the truncated integer mean of the
 * held samples, 0 when the buffer is empty, and the newest sample when FiltEnab is false.
 */
#include "TVKValueBuff.h"
#include <gtest/gtest.h>

TEST(ValueBuff, EmptyBufferAveragesToZeroWithOrWithoutFilter)
{
    TVKValueBuff b(10);
    EXPECT_EQ(b.Average(), 0);
    b.FiltEnab = false;
    EXPECT_EQ(b.Average(), 0);
    EXPECT_EQ(b.Count(), 0u);
}

TEST(ValueBuff, FillsInOrderAndTruncatesTheMean)
{
    TVKValueBuff b(10);
    b.Add(10);
    b.Add(11);
    EXPECT_EQ(b.Average(), 10);   // 10.5 truncated
    b.Add(30);
    EXPECT_EQ(b.Count(), 3u);
    EXPECT_EQ(b.Average(), 17);   // 51 / 3
    const std::vector<uint16_t> expect = {10, 11, 30, 0, 0, 0, 0, 0, 0, 0};
    // ValList returns all ten slots, and slots not yet filled read 0.
    EXPECT_EQ(b.ValList(), expect);
}

TEST(ValueBuff, SlidesOnceFull)
{
    TVKValueBuff b(10);
    for (uint16_t v = 1; v <= 12; ++v)
        b.Add(v);
    EXPECT_EQ(b.Count(), 10u);
    const std::vector<uint16_t> expect = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(b.ValList(), expect);
    EXPECT_EQ(b.Average(), 7);   // 75 / 10
}

TEST(ValueBuff, FilterOffGivesNewestSampleAndBackOnGivesMean)
{
    TVKValueBuff b(10);
    for (uint16_t v : {10, 20, 31})
        b.Add(v);
    b.FiltEnab = false;
    EXPECT_EQ(b.Average(), 31);
    b.FiltEnab = true;
    EXPECT_EQ(b.Average(), 20);
    // Newest sample after the window has slid, not slot Count-1 of the first fill.
    b.FiltEnab = false;
    for (uint16_t v = 100; v < 112; ++v)
        b.Add(v);
    EXPECT_EQ(b.Average(), 111);
}

TEST(ValueBuff, FullScaleSamplesDoNotOverflow)
{
    TVKValueBuff b(10);
    // Ten samples of 65535 sum to 655350, which is more than 16 bits can hold, so the mean stays
    // 65535 only if the sum is kept in a wider type.
    for (int i = 0; i < 10; ++i)
        b.Add(65535);
    EXPECT_EQ(b.Average(), 65535);
}
