// The zone pages' write rules without a unit: which register an edit writes and what range it
// takes, the one multiple-register write of each copy action, the calibration channel lists.
#include "VKTalixPCRegs.h"

#include <gtest/gtest.h>

using namespace VKTalixPC;

// ZoneEditRegister gives the register an edit in the zone grid writes, or 0 where the cell takes
// no entry. On 1PH, row r of column 1 is 99 + r (row 24 is 123), column 5 is 220 + r, column 6 is
// 196 + r and column 7 is 123 + r. Columns 2 to 4, and rows outside 1 to 24, give 0.
TEST(TalixPCPlans, EditsWriteTheirCellsRegisterWithinTheirRange)
{
    struct Case { int column, row; bool ph3; int reg; };
    const Case cases[] = {
        {1, 1, false, 100},  {1, 24, false, 123}, {5, 1, false, 221}, {5, 24, false, 244}, {6, 1, false, 197},
        {6, 24, false, 220}, {7, 1, false, 124},  {7, 24, false, 147}, {2, 1, false, 0},   {3, 1, false, 0},
        {4, 1, false, 0},    {1, 25, false, 0},   {1, 0, false, 0},
        // 2/3PH: only SP and Pw Load take an entry in the zone grid.
        {1, 8, true, 107},   {7, 8, true, 131},   {5, 1, true, 0},    {6, 1, true, 0},     {1, 9, true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZoneEditRegister(c.column, c.row, c.ph3), c.reg) << c.column << "/" << c.row << "/" << c.ph3;
    // The SP range ends at exactly 100.0, so both 100.05 and -0.1 fall outside it. The limit
    // columns reach 999.9 but not 1000.
    EXPECT_TRUE(ZoneEditRange(1).contains(100.0));
    EXPECT_FALSE(ZoneEditRange(1).contains(100.05));
    EXPECT_FALSE(ZoneEditRange(1).contains(-0.1));
    EXPECT_TRUE(ZoneEditRange(5).contains(999.9));
    EXPECT_FALSE(ZoneEditRange(7).contains(1000.0));
    EXPECT_TRUE(LimitEditRange.contains(0));
    EXPECT_FALSE(LimitEditRange.contains(999.95));

    // The master grid interleaves two registers per row: column 1 is 300 + 2 × row and column 2 is
    // the register after it, so row 24 gives 348 and 349.
    EXPECT_EQ(MasterEditRegister(1, 1), 302);
    EXPECT_EQ(MasterEditRegister(2, 1), 303);
    EXPECT_EQ(MasterEditRegister(1, 24), 348);
    EXPECT_EQ(MasterEditRegister(2, 24), 349);
    EXPECT_EQ(MasterEditRegister(3, 1), 0);
    // Column 1 takes 0 to 255 and column 2 takes values up to 9999.
    EXPECT_TRUE(MasterEditRange(1).contains(255));
    EXPECT_FALSE(MasterEditRange(1).contains(256));
    EXPECT_TRUE(MasterEditRange(2).contains(9999));
    EXPECT_FALSE(MasterEditRange(2).contains(10000));
}

// PlanCopy returns the single block of words that one copy action writes. Going by the case names,
// on 1PH tag 0 copies to every zone, tags 1 to 3 copy to one group of eight, and tags 4 and 5 set
// every zone to 0 or 100. Each value is scaled by 10^decimals, so 42.5 with one decimal becomes
// 425.
TEST(TalixPCPlans, CopiesAreOneBlockWriteWithZonesAboveTheCountAtZero)
{
    struct Case {
        const char *name;
        int tag; CopyGrid grid; int column, zones; double value; int decimals; bool ph3;
        int first; std::vector<uint16_t> words;
    };
    const std::vector<uint16_t> none;
    // With ten zones counted, zones 1 to 10 carry 100.0 as 1000 and the other fourteen words of
    // the block stay 0.
    std::vector<uint16_t> all100(24, 0);
    for (int z = 0; z < 10; ++z)
        all100[z] = 1000;
    // A group's block starts at the register of its first zone. Loop 9 to 16 of SP starts at 108
    // and loop 17 to 24 of Pw Load at 124 + 16 = 140. With 12 zones counted, the last four words
    // of 9 to 16 are 0; on 2/3PH the groups are four zones wide.
    const Case cases[] = {
        {"Set All 100, SP, 10 zones", 5, CopyGrid::Zone, 1, 10, 0, 1, false, 100, all100},
        {"Set All 0, Low A", 4, CopyGrid::Zone, 5, 24, 55.5, 1, false, 221, std::vector<uint16_t>(24, 0)},
        {"Copy in Loop 9 to 16, 12 zones", 2, CopyGrid::Zone, 1, 12, 42.5, 1, false, 108,
         {425, 425, 425, 425, 0, 0, 0, 0}},
        {"Copy in Loop 1 to 8, High A", 1, CopyGrid::Zone, 6, 24, 12.3, 1, false, 197, std::vector<uint16_t>(8, 123)},
        {"Copy in Loop 17 to 24, Pw Load, 2 decimals", 3, CopyGrid::Zone, 7, 20, 1.005, 2, false, 140,
         {100, 100, 100, 100, 0, 0, 0, 0}},
        {"Copy All rounds half to even", 0, CopyGrid::Zone, 1, 1, 0.25, 1, false, 100,
         [] { std::vector<uint16_t> v(24, 0); v[0] = 2; return v; }()},
        {"no block in % Out", 0, CopyGrid::Zone, 2, 24, 10, 1, false, 0, none},
        {"no grid", 0, CopyGrid::None, 1, 24, 10, 1, false, 0, none},
        {"no such action", 6, CopyGrid::Zone, 1, 24, 10, 1, false, 0, none},
        // 2/3PH: the limit grid focused on column 4 (L2 High) with 6 zones.
        {"3PH Copy All, L2 High, 6 zones", 0, CopyGrid::Limit, 4, 6, 7.5, 1, true, 205, {75, 75, 75, 75, 75, 75, 0, 0}},
        {"3PH Copy in Loop 4 to 8 is zones 5 to 8", 2, CopyGrid::Zone, 1, 8, 50, 1, true, 104, {500, 500, 500, 500}},
        {"3PH Copy in Loop 1 to 4, L3 Low", 1, CopyGrid::Limit, 5, 8, 1, 1, true, 237, {10, 10, 10, 10}},
        {"3PH zone grid Pw Load", 0, CopyGrid::Zone, 7, 3, 2, 1, true, 124, {20, 20, 20, 0, 0, 0, 0, 0}},
        {"3PH zone grid has no Low A block", 0, CopyGrid::Zone, 5, 8, 2, 1, true, 0, none},
        {"3PH has no Set All", 4, CopyGrid::Zone, 1, 8, 2, 1, true, 0, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CopyPlan p = PlanCopy(c.tag, c.grid, c.column, c.zones, c.value, c.decimals, c.ph3);
        EXPECT_EQ(p.values, c.words);
        // An empty plan means nothing is written, so its first register is not checked.
        if (!c.words.empty())
            EXPECT_EQ(p.firstRegister, c.first);
    }
}

// ChannelItems(g) lists --ALL-- followed by the eight channels of group g. With the second
// argument set, the same number names a phase instead, giving channels 1 to 8 each tagged L3.
TEST(TalixPCPlans, ChannelGroupsListAllThenTheirEightChannels)
{
    const auto g2 = ChannelItems(2);
    ASSERT_EQ(g2.size(), 9u);
    EXPECT_EQ(g2[0], "--ALL--");
    EXPECT_EQ(g2[1], "Ch09");
    EXPECT_EQ(g2[8], "Ch16");
    EXPECT_EQ(ChannelItems(3)[8], "Ch24");
    const auto l3 = ChannelItems(3, true);
    EXPECT_EQ(l3[1], "Ch01 L3");
    EXPECT_EQ(l3[8], "Ch08 L3");
    EXPECT_TRUE(ChannelItems(0).empty());
    // The combo's entry k of group g is channel 8 x (g - 1) + k of the register's list.
    EXPECT_EQ(ChannelListIndex(2, 1), 9);
    EXPECT_EQ(ChannelListIndex(3, 8), 24);
    EXPECT_EQ(ChannelListIndex(1, 3), 3);
    EXPECT_EQ(ChannelListIndex(2, 0), 0) << "--ALL--";
}
