/*
 * Implements the byte-register helpers as pure functions of the words passed in: byte merging and
 * scaling, the span tables of the unit-size and voltage lists, and the decoding and re-encoding of
 * register 125 for the VK64 feedback and the VK47 firing. A caller reads a register, passes its
 * word through a Decode or Word function, and sends the new word through GuardedTable or
 * GuardedWrites, whose first entry is always the VK58 write-enable word.
 */
#include "VKByteRegs.h"

#include "VKUnitWordsVK58.h"

#include <cmath>

namespace VKByteRegs {

// The int is cut to its low byte before the shift, so MergeHigh(0x1234, 0x1AB) gives 0xAB34.
uint16_t MergeHigh(uint16_t word, int v) { return uint16_t((word & 0x00FF) | ((v & 0xFF) << 8)); }
uint16_t MergeLow(uint16_t word, int v) { return uint16_t((word & 0xFF00) | (v & 0xFF)); }

int PercentToByte(int percent) { return percent * 255 / 100; }
int ByteToPercent(int word) { return int(std::lround(word * 100.0 / 255.0)); }
double ByteToSpan(int b, int span) { return b * double(span) / 255.0; }

// Positions -1, 0 and 1, and any above 21, fall through to 25 A.
int CTSpanForSize(int index)
{
    if (index >= 2 && index <= 4) return 50;
    if (index >= 5 && index <= 9) return 100;
    if (index == 10) return 150;
    if (index == 11) return 200;
    if (index >= 12 && index <= 13) return 250;
    if (index >= 14 && index <= 17) return 400;
    if (index >= 18 && index <= 21) return 800;
    return 25;
}

int VSpanForVoltage(int index) { return index == 1 ? 550 : 265; }

std::optional<Feedback> DecodeFeedback(uint16_t reg125)
{
    // Bit 0 wins over the low byte, so 0x41 gives V, not I.
    if (reg125 & 1)
        return Feedback::V;
    // The whole low byte must match a single code, so a mix such as 0x60 gives nothing.
    switch (reg125 & 0xFF) {
    case 0: return Feedback::V2;
    case 32: return Feedback::V;
    case 64: return Feedback::I;
    case 128: return Feedback::P;
    default: return std::nullopt;
    }
}

int FeedbackCode(Feedback f)
{
    // Indexed by the enum's value, in tab order V2, V, I, P.
    static const int codes[] = {0, 32, 64, 128};
    return codes[int(f)];
}

// The mask keeps the high byte and bit 0 and clears the old code: 0x0A41 with P gives 0x0A01 |
// 0x80 = 0x0A81.
uint16_t FeedbackWord(uint16_t reg125, Feedback f) { return uint16_t((reg125 & 0xFF01) | FeedbackCode(f)); }

FiringView DecodeFiring(uint16_t reg125)
{
    FiringView v;
    const int type = reg125 & 0x0F;
    // The options stay in place in bits 4-7 and are compared whole, so 0x30 matches neither
    // option: soft start off, yet its box shown.
    const int opt = reg125 & 0xF0;
    if (type >= 1 && type <= 4)
        v.type = Firing(type);
    v.softStart = opt == FiringOptSoftStart;
    v.softStartBox = opt != FiringOptDelayTrigger;
    v.delayTrigger = opt == FiringOptDelayTrigger && type != int(Firing::PA);
    v.softStartTime = High(reg125);
    return v;
}

const char *FiringText(Firing f)
{
    static const char *texts[] = {"ZC", "SC", "BF", "PA"};
    // The enum starts at 1, so the index is shifted down by one; only types 1 to 4 have a text.
    return texts[int(f) - 1];
}

// Only bits 0-3 are replaced; the options and the soft-start time in the high byte are kept.
uint16_t FiringTypeWord(uint16_t reg125, Firing f) { return uint16_t((reg125 & 0xFFF0) | int(f)); }

uint16_t FiringCycleWord(uint16_t reg127, Firing f) { return MergeHigh(reg127, f == Firing::ZC ? 60 : 240); }

uint16_t SoftStartOptionWord(uint16_t reg125, bool on)
{
    // Only bit 4 changes; the delay-trigger bit 5 is left as it was.
    return on ? uint16_t(reg125 | FiringOptSoftStart) : uint16_t(reg125 & ~FiringOptSoftStart);
}

int DelayTriggerSteps(double ms)
{
    // 2.34 ms gives 23.4, rounded to 23; -1 ms clamps to 0 and 7 ms to 50.
    const long s = std::lround(ms * 10.0);
    return s < 0 ? 0 : s > 50 ? 50 : int(s);
}

bool InputLeavesFiringFree(std::optional<uint16_t> function) { return function && *function != InputChoosesFiring; }

int DipAddress(const int bits[8])
{
    int a = 0;
    for (int k = 0; k < 8; ++k)
        a += (bits[k] ? 1 : 0) << k;
    return a;
}

// Average 50 with register 127 at 200 gives 25 %.
double PowerReadBack(int avg124, uint16_t reg127) { return avg124 * 100.0 / (reg127 ? reg127 : 1); }

std::vector<VKTestTabEntry> GuardedTable(int reg, uint16_t word, bool reread)
{
    // Write entries are flagged true; the optional reread is flagged false and carries word 0.
    std::vector<VKTestTabEntry> t{{true, VK58_RegWriteEnable, VK58_WriteEnableWord}, {true, reg, word}};
    if (reread)
        t.push_back({false, reg, 0});
    return t;
}

std::vector<VKTestTabEntry> GuardedWrites(std::initializer_list<std::pair<int, uint16_t>> writes)
{
    std::vector<VKTestTabEntry> t{{true, VK58_RegWriteEnable, VK58_WriteEnableWord}};
    for (const auto &[reg, word] : writes)
        t.push_back({true, reg, word});
    return t;
}

} // namespace VKByteRegs
