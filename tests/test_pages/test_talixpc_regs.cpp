// The zone family's register rules without a unit: cell registers, alarm bits, master rows and
// their log lines, the texts of the model code, firmware and modules, and the three conversions.
#include "VKTalixPCRegs.h"

#include <gtest/gtest.h>

using namespace VKTalixPC;

// ZoneCellRegister takes a 0-based zone. On 1PH the seven columns start at 100, 260, 550, 526,
// 221, 197 and 124 and add the zone, so zone 23 of column 5 is 244. On 2/3PH, columns 5 and 6
// start at 534 and 542 and zones stop at 7. Column 0 or 8, and zone 24, give 0.
TEST(TalixPCRegs, ZoneCellsShowTheirZoneRegisters)
{
    struct Case { int column, zone; bool ph3; int reg; };
    const Case cases[] = {
        {1, 0, false, 100}, {2, 0, false, 260}, {3, 0, false, 550}, {4, 0, false, 526},
        {5, 0, false, 221}, {6, 0, false, 197}, {7, 0, false, 124},
        {1, 23, false, 123}, {5, 23, false, 244}, {6, 23, false, 220}, {7, 23, false, 147},
        {4, 7, true, 533}, {5, 7, true, 541}, {6, 7, true, 549}, {7, 7, true, 131},
        {0, 0, false, 0}, {8, 0, false, 0}, {1, 24, false, 0}, {1, 8, true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZoneCellRegister(c.column, c.zone, c.ph3), c.reg) << c.column << "/" << c.zone << "/" << c.ph3;
    // The 2/3PH limit grid: L1 low/high, L2 low/high, L3 low/high.
    const int limits[] = {221, 197, 229, 205, 237, 213};
    // Each limit column adds the zone to its base; this is checked at the first and the eighth
    // zone.
    for (int col = 1; col <= 6; ++col) {
        EXPECT_EQ(LimitCellRegister(col, 0), limits[col - 1]);
        EXPECT_EQ(LimitCellRegister(col, 7), limits[col - 1] + 7);
    }
    EXPECT_EQ(LimitCellRegister(7, 0), 0);
    EXPECT_EQ(LimitCellRegister(1, 8), 0);
}

// ZoneCount is the counted zones held to at most the second argument; 0 stays 0.
TEST(TalixPCRegs, ZoneCountIsHeldAtCapacity)
{
    EXPECT_EQ(ZoneCount(8, 24), 8);
    EXPECT_EQ(ZoneCount(24, 24), 24);
    EXPECT_EQ(ZoneCount(25, 24), 24);
    EXPECT_EQ(ZoneCount(900, 8), 8);
    EXPECT_EQ(ZoneCount(0, 24), 0);
}

// Each alarm word from 252 holds eight zones. Zone z uses word 252 + z / 8, low bit z mod 8 and a
// high bit eight above that, so zone 15 is word 253, bits 7 and 15.
TEST(TalixPCRegs, ZoneToAlarmWordAndBit)
{
    struct Case { int zone; int word, low, high; };
    const Case cases[] = {{0, 252, 0, 8}, {7, 252, 7, 15}, {8, 253, 0, 8}, {15, 253, 7, 15},
                          {16, 254, 0, 8}, {23, 254, 7, 15}};
    for (const Case &c : cases) {
        const AlarmBits a = ZoneAlarm(c.zone);
        EXPECT_EQ(a.word, c.word) << c.zone;
        EXPECT_EQ(a.lowBit, c.low) << c.zone;
        EXPECT_EQ(a.highBit, c.high) << c.zone;
    }
    // 2/3PH: one word per phase, bit i of zone i + 1.
    const auto ph = ZoneAlarm3PH(0);
    EXPECT_EQ(ph[0].word, 252);
    EXPECT_EQ(ph[1].word, 253);
    EXPECT_EQ(ph[2].word, 254);
    EXPECT_EQ(ph[1].lowBit, 0);
    EXPECT_EQ(ph[1].highBit, 8);
    EXPECT_EQ(ZoneAlarm3PH(7)[2].highBit, 15);
    // An alarm word 253 = $0101 is L2 low and high of zone 1.
    EXPECT_TRUE(Bit(0x0101, ph[1].lowBit));
    EXPECT_TRUE(Bit(0x0101, ph[1].highBit));
}

TEST(TalixPCRegs, MasterRowsInError)
{
    // 652 = $0001 and 653 = $0080: rows 1 and 24.
    for (int row = 1; row <= 24; ++row)
        EXPECT_EQ(MasterRowInError(row, 0x0001, 0x0080), row == 1 || row == 24) << row;
    // Row 16 is the top bit of 652 and row 17 the lowest bit of 653. Rows outside 1 to 24 are
    // never in error.
    EXPECT_TRUE(MasterRowInError(16, 0x8000, 0));
    EXPECT_TRUE(MasterRowInError(17, 0, 0x0001));
    EXPECT_FALSE(MasterRowInError(17, 0xFFFF, 0xFF00));   // bits above 7 of 653 belong to no row
    EXPECT_FALSE(MasterRowInError(0, 0xFFFF, 0xFFFF));
    EXPECT_FALSE(MasterRowInError(25, 0xFFFF, 0xFFFF));
}

TEST(TalixPCRegs, MasterLogLinesShowBothWords)
{
    // Both words print as four upper-case hex digits, and a false flag adds Reset to the text.
    EXPECT_EQ(MasterLogMessage(0x0001, 0x0080, true), "Par652: 0001 Par653: 0080 -Master Com Error");
    EXPECT_EQ(MasterLogMessage(0x00AB, 0, false), "Par652: 00AB Par653: 0000 -Master Com Error Reset");
}

// Three codes have a text for each family. Any other code, 0 included, shows Unknow with its four
// hex digits in both families.
TEST(TalixPCRegs, ModelTexts)
{
    struct Case { uint16_t code; const char *pc, *pn; };
    const Case cases[] = {{0x5043, "TALIX-PC 1PH", "TALIX-PN 1PH"},
                          {0x5250, "TALIX-PC 1PH on 3Ph", "TALIX-PN 3Ph"},
                          {0x7063, "TALIX-PC 2/3PH", "TALIX-PN"},
                          {0x00FF, "Unknow : 0x00FF", "Unknow : 0x00FF"},
                          {0, "Unknow : 0x0000", "Unknow : 0x0000"}};
    for (const Case &c : cases) {
        EXPECT_EQ(ModelText(c.code, ModelTexts::PC), c.pc);
        EXPECT_EQ(ModelText(c.code, ModelTexts::PN), c.pn);
    }
}

TEST(TalixPCRegs, FirmwareAndModuleTexts)
{
    // The firmware word counts hundredths, so 582 reads 5.82 and 5 reads 0.05.
    EXPECT_EQ(FirmwareText(400), "Fw Version : 4.00");
    EXPECT_EQ(FirmwareText(399), "Fw Version : 3.99");
    EXPECT_EQ(FirmwareText(582), "Fw Version : 5.82");
    EXPECT_EQ(FirmwareText(5), "Fw Version : 0.05");
    // Module n is present when bit n - 1 is set: 0x0004 has module 3's bit, while 0x0003 lacks it.
    EXPECT_EQ(ModuleText(1, 0x0001), "Modul 1 : <b>OK</b> - DO1/8");
    EXPECT_EQ(ModuleText(2, 0x0002), "Modul 2 : <b>OK</b> - DO9/16");
    EXPECT_EQ(ModuleText(3, 0x0004), "Modul 3 : <b>OK</b> - DO17/24");
    EXPECT_EQ(ModuleText(3, 0x0003), "Modul 3 : <b><FONT color=\"clred\" >NOT Present</FONT></b>");
}

// SpinRaw and CopyRaw round value × 10^decimals to the nearest integer, with halves going to even,
// while GridRaw truncates. For example, 12.35 with one decimal is 123.5, giving 124 and 123, and
// 99.99 is 999.9, giving 1000 and 999.
TEST(TalixPCRegs, WriteConversions)
{
    struct Case { double value; int decimals; long spin, grid, copy; };
    const Case cases[] = {
        {12.25, 1, 122, 122, 122},    // an exact half goes to the even integer; the grid truncates
        {12.35, 1, 124, 123, 124},
        {0.15, 1, 2, 1, 2},
        {2.5, 0, 2, 2, 2},
        {3.5, 0, 4, 3, 4},
        {99.99, 1, 1000, 999, 1000},
        {4.35, 2, 435, 435, 435},     // typed 4.35 is 435, not a binary 434.99...
        {100.0, 1, 1000, 1000, 1000},
        {0.0, 2, 0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SpinRaw(c.value, c.decimals), c.spin) << c.value << " dec " << c.decimals;
        EXPECT_EQ(GridRaw(c.value, c.decimals), c.grid) << c.value << " dec " << c.decimals;
        EXPECT_EQ(CopyRaw(c.value, c.decimals), c.copy) << c.value << " dec " << c.decimals;
    }
}
