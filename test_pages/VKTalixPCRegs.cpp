/*
 * Pure address arithmetic and text building for the TALIX PC zone pages. A grid cell maps to a
 * register by adding a zero-based zone index (or row - 1) to the base of its column's block. The
 * 2/3PH layout packs three phases of eight zones instead, so its phase blocks sit ZoneCapacity3PH
 * apart. Three conversions turn a typed decimal into a raw word: spin edits and copy actions round
 * halves to even, while grid cells truncate unless the product is a rounding error from an
 * integer. PlanCopy chains CopyActionRange, CopyBlockRegister and CopyRaw into one multi-register
 * write. The calibration helpers translate a group's combo entry into register 2013's 24-channel
 * numbering.
 */
#include "VKTalixPCRegs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace VKTalixPC {

int ZoneCellRegister(int column, int i, bool threePhase)
{
    // The index is checked against the layout's capacity, 24 or 8; an index out of range or an
    // unknown column gives 0, meaning no register.
    const int zones = threePhase ? ZoneCapacity3PH : ZoneCapacity;
    if (i < 0 || i >= zones)
        return 0;
    switch (column) {
    case 1: return RegSetPoint + i;
    case 2: return RegOutput + i;
    case 3: return RegLivePower + i;
    case 4: return RegLiveCurrent + i;
    // On 2/3PH, column 5 is the second phase's current block: zone 3 gives 526 + 8 + 3 = 537, and
    // column 6, the third phase, gives 545.
    case 5: return threePhase ? RegLiveCurrent + ZoneCapacity3PH + i : RegLowLimit + i;
    case 6: return threePhase ? RegLiveCurrent + 2 * ZoneCapacity3PH + i : RegHighLimit + i;
    case 7: return RegLoadPower + i;
    default: return 0;
    }
}

int LimitCellRegister(int column, int i)
{
    if (i < 0 || i >= ZoneCapacity3PH || column < 1 || column > 6)
        return 0;
    // Columns pair up per phase, odd for low and even for high. Column 4, zone 2 is phase 1 high:
    // 197 + 8 + 2 = 207. Column 3 is the same zone's low: 221 + 8 + 2 = 231.
    const int phase = (column - 1) / 2;
    const bool high = column % 2 == 0;
    return (high ? RegHighLimit : RegLowLimit) + ZoneCapacity3PH * phase + i;
}

int ZoneCount(uint16_t reg525, int capacity)
{
    // A count of 30 read on a 24-zone unit gives 24.
    return reg525 > capacity ? capacity : reg525;
}

AlarmBits ZoneAlarm(int i)
{
    if (i < 0 || i >= ZoneCapacity)
        return {};
    // Eight zones per word, with the low bit in the lower byte and the high bit 8 above it: zone
    // index 10 gives word 253, bits 2 and 10.
    return {RegAlarmWord1 + i / 8, i % 8, i % 8 + 8};
}

std::array<AlarmBits, 3> ZoneAlarm3PH(int i)
{
    if (i < 0 || i >= ZoneCapacity3PH)
        return {};
    // Zone i has the same two bits in every phase's word; only the word differs.
    return {{{RegAlarmWord1, i, i + 8}, {RegAlarmWord1 + 1, i, i + 8}, {RegAlarmWord1 + 2, i, i + 8}}};
}

bool MasterRowInError(int row, uint16_t reg652, uint16_t reg653)
{
    // Row 18 reads bit 1 of 653; a row outside 1..24 is never in error.
    if (row >= 1 && row <= 16)
        return Bit(reg652, row - 1);
    if (row >= 17 && row <= 24)
        return Bit(reg653, row - 17);
    return false;
}

std::string Hex4(uint16_t v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v));
    return buf;
}

std::string MasterLogMessage(uint16_t reg652, uint16_t reg653, bool added)
{
    std::string s = "Par" + std::to_string(RegMasterError1) + ": " + Hex4(reg652) + " Par"
        + std::to_string(RegMasterError2) + ": " + Hex4(reg653);
    s += added ? " -Master Com Error" : " -Master Com Error Reset";
    return s;
}

std::string ModelText(uint16_t code, ModelTexts set)
{
    const bool pn = set == ModelTexts::PN;
    switch (code) {
    case 0x5043: return pn ? "TALIX-PN 1PH" : "TALIX-PC 1PH";
    case 0x5250: return pn ? "TALIX-PN 3Ph" : "TALIX-PC 1PH on 3Ph";
    case 0x7063: return pn ? "TALIX-PN" : "TALIX-PC 2/3PH";
    default: return "Unknow : 0x" + Hex4(code);
    }
}

std::string FirmwareText(uint16_t reg362)
{
    char buf[32];
    // The register holds the version times 100: 582 gives "5.82", and %02u keeps 405 as "4.05"
    // rather than "4.5".
    std::snprintf(buf, sizeof buf, "%u.%02u", static_cast<unsigned>(reg362 / 100), static_cast<unsigned>(reg362 % 100));
    return std::string("Fw Version : ") + buf;
}

std::string ModuleText(int n, uint16_t reg936)
{
    static const char *const outputs[] = {" - DO1/8", " - DO9/16", " - DO17/24"};
    if (n < 1 || n > 3)
        return {};
    std::string s = "Modul " + std::to_string(n) + " : ";
    // Bit n-1 of register 936 marks module n present.
    if (Bit(reg936, n - 1))
        s += std::string("<b>OK</b>") + outputs[n - 1];
    else
        s += "<b><FONT color=\"clred\" >NOT Present</FONT></b>";
    return s;
}

namespace {

double scale(int decimals)
{
    // A negative decimal count is treated as 0, giving scale 1.
    return std::pow(10.0, decimals < 0 ? 0 : decimals);
}

// Rounds half to even on the decimal value the user meant: a product a hair away from an exact
// half (0.15 × 10 = 1.5000000000000002) counts as the half.
long roundHalfEven(double x)
{
    const double fl = std::floor(x);
    const double frac = x - fl;
    constexpr double eps = 1e-9;
    // The tolerance grows with |x| so that large products still count as halves. 2.5 gives 2, 3.5
    // gives 4, and -2.5 gives -2 because its floor, -3, is odd. Any other fraction goes to lround,
    // the nearest integer.
    if (std::fabs(frac - 0.5) < eps * std::max(1.0, std::fabs(x))) {
        const long f = static_cast<long>(fl);
        return (f % 2 == 0) ? f : f + 1;
    }
    return std::lround(x);
}

} // namespace

long SpinRaw(double value, int precision)
{
    return roundHalfEven(value * scale(precision));
}

long GridRaw(double value, int decimals)
{
    const double x = value * scale(decimals);
    // The nearest integer wins when the product is a rounding error away from it.
    const double r = std::round(x);
    // For 4.35 at 2 decimals, the product 434.99999999999994 is within tolerance of 435, so 435 is
    // returned; 4.356 gives 435.6, truncated to 435.
    if (std::fabs(x - r) < 1e-9 * std::max(1.0, std::fabs(x)))
        return static_cast<long>(r);
    return static_cast<long>(std::trunc(x));
}

long CopyRaw(double value, int decimals)
{
    return roundHalfEven(value * scale(decimals));
}

// ---- edits ----

int ZoneEditRegister(int column, int row, bool threePhase)
{
    const int capacity = threePhase ? ZoneCapacity3PH : ZoneCapacity;
    if (row < 1 || row > capacity)
        return 0;
    switch (column) {
    case 1: return RegSetPoint + row - 1;
    case 5: return threePhase ? 0 : RegLowLimit + row - 1;
    case 6: return threePhase ? 0 : RegHighLimit + row - 1;
    case 7: return RegLoadPower + row - 1;
    default: return 0;
    }
}

EditRange ZoneEditRange(int column)
{
    // Column 1 is the set point; every other column gets 0..999.9, including columns with no
    // register.
    return column == 1 ? EditRange{0, 100.0} : EditRange{0, 999.9};
}

int MasterEditRegister(int column, int row)
{
    if (row < 1 || row > ZoneCapacity)
        return 0;
    // ID and Par Num interleave: row 1 writes 302 and 303, row 2 writes 304 and 305.
    if (column == 1)
        return RegMasterId - 2 + 2 * row;
    if (column == 2)
        return RegMasterPar - 2 + 2 * row;
    return 0;
}

EditRange MasterEditRange(int column)
{
    if (column == 1)
        return {0, 255};
    if (column == 2)
        return {0, 9999};
    // Here min exceeds max, so contains() is false for every value.
    return {0, -1};
}

// ---- copy actions ----

CopyRange CopyActionRange(int tag, bool threePhase)
{
    // The 2/3PH page has only the three copy actions and no set-all actions.
    if (threePhase) {
        switch (tag) {
        case 0: return {1, 8, std::nullopt};
        case 1: return {1, 4, std::nullopt};
        case 2: return {5, 8, std::nullopt};
        default: return {};
        }
    }
    switch (tag) {
    case 0: return {1, 24, std::nullopt};
    case 1: return {1, 8, std::nullopt};
    case 2: return {9, 16, std::nullopt};
    case 3: return {17, 24, std::nullopt};
    case 4: return {1, 24, uint16_t(0)};
    case 5: return {1, 24, uint16_t(1000)};
    default: return {};
    }
}

int CopyBlockRegister(CopyGrid grid, int column, bool threePhase)
{
    if (grid == CopyGrid::Limit)
        return threePhase ? LimitCellRegister(column, 0) : 0;
    if (grid != CopyGrid::Zone)
        return 0;
    // Row 1 gives the block base; a column ZoneEditRegister refuses gives 0, and so no plan.
    return ZoneEditRegister(column, 1, threePhase);
}

CopyPlan PlanCopy(int tag, CopyGrid grid, int column, int zoneCount, double value, int decimals, bool threePhase)
{
    CopyPlan plan;
    const CopyRange range = CopyActionRange(tag, threePhase);
    const int block = CopyBlockRegister(grid, column, threePhase);
    // An unknown tag, or a column with no block, gives an empty plan, and the caller writes
    // nothing.
    if (range.first == 0 || block == 0)
        return plan;
    uint16_t word = 0;
    if (range.raw) {
        word = *range.raw;
    } else {
        const long raw = CopyRaw(value, decimals);
        // Negative products become 0 and large ones 65535, instead of wrapping in the cast.
        word = static_cast<uint16_t>(std::clamp<long>(raw, 0, 65535));
    }
    // Example: tag 2 on a 24-zone page, zone grid column 1, zone count 12, value 50.0 with 1
    // decimal. This gives word 500, block 100 and first register 108, then 500 for zones 9..12 and
    // 0 for 13..16.
    plan.firstRegister = block + range.first - 1;
    for (int z = range.first; z <= range.last; ++z)
        plan.values.push_back(z <= zoneCount ? word : 0);
    return plan;
}

// ---- calibration ----

int ChannelListIndex(int group, int comboIndex)
{
    // Entry 0 ("--ALL--"), a negative entry and an unknown group pass through unchanged.
    if (comboIndex <= 0 || group < 1 || group > 3)
        return comboIndex;
    // Group 2, entry 3 gives 11, which is channel 11 in the register's list.
    return 8 * (group - 1) + comboIndex;
}

std::vector<std::string> ChannelItems(int group, bool threePhase)
{
    std::vector<std::string> items;
    if (group < 1 || group > 3)
        return items;
    items.emplace_back("--ALL--");
    char buf[16];
    // On the 2/3PH page every group lists channels 1..8 with its phase suffix; otherwise each
    // group lists its own eight of the 24 numbers.
    for (int k = 1; k <= 8; ++k) {
        if (threePhase)
            std::snprintf(buf, sizeof buf, "Ch%02d L%d", k, group);
        else
            std::snprintf(buf, sizeof buf, "Ch%02d", 8 * (group - 1) + k);
        items.emplace_back(buf);
    }
    return items;
}

} // namespace VKTalixPC
