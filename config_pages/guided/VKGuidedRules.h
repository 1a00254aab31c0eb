#pragma once
// Rules of the guided VK topic pages: which choices go together and what a choice implies for
// the other fields. Plain tables, free of Qt, so that they are checked on their own.
#include "VK64Sizes.h"

#include <array>
#include <cstdint>

namespace VKGuidedRules {

// ---- VK47 load wiring (1 one phase, 2 delta 3 wires, 3 delta 6 wires, 4 star 3 wires, 5 star
// 4 wires) and the number of controlled phases (1..3) ----

// Phases after the user chose a load wiring: one phase forces 1; any three-phase wiring turns a
// single phase into 2 and keeps 2 or 3.
constexpr uint16_t VK47PhasesAfterLoad(uint16_t load, uint16_t phases)
{
    if (load == 1)
        return 1;
    if (load >= 2 && load <= 5 && phases == 1)
        return 2;
    return phases;
}

// Which phase counts (index 0..2 for 1..3 phases) the wiring allows. A wiring outside 1..5
// leaves every count open.
constexpr std::array<bool, 3> VK47PhasesEnabled(uint16_t load)
{
    switch (load) {
    case 1: return {true, false, false};
    case 2: return {false, true, true};
    case 3: return {false, false, true};
    case 4: return {false, true, true};
    case 5: return {false, false, true};
    default: return {true, true, true};
    }
}

// ---- VK47 command type (1 RS485, 2 analog, 3 SSR) and firing type (1 ZC, 2 SC, 3 BF, 4 PA) ----

// Firing type after the user chose a command type: SSR fires at zero crossing only; the other
// commands cannot fire ZC and move it to burst.
constexpr uint16_t VK47FiringAfterCommand(uint16_t command, uint16_t firing)
{
    if (command == 3)
        return 1;
    if ((command == 1 || command == 2) && firing == 1)
        return 3;
    return firing;
}

// What choosing a firing type sets (engineering values; a negative value leaves the field).
struct TVK47FiringDefaults
{
    int cycleTimeMs;
    int softStartMs;
    int ssrOnPercent;
};
constexpr TVK47FiringDefaults VK47FiringDefaults(uint16_t firing)
{
    switch (firing) {
    case 1: return {3000, -1, -1};
    case 2:
    case 3: return {12000, 20, 100};
    case 4: return {-1, -1, 100};
    default: return {-1, -1, -1};
    }
}

// Firing types 1..4 (index 0..3) a command type and phase count allow: SSR fires at zero
// crossing only; the other commands never do, and with two or three phases only burst.
constexpr std::array<bool, 4> VK47FiringEnabled(uint16_t command, uint16_t phases)
{
    if (command == 3)
        return {true, false, false, false};
    if (phases == 1)
        return {false, true, true, true};
    return {false, false, true, false};
}

// Firing options 1..3 (none, soft start, delay trigger; index 0..2) a firing type allows: single
// cycle takes neither soft start nor delay trigger.
constexpr std::array<bool, 3> VK47FiringOptEnabled(uint16_t firing)
{
    if (firing == 2)
        return {true, false, false};
    return {true, true, true};
}

// Heater-break current sizes: index of the size list, size in A and the set current's full scale.
struct TVK47HBSize
{
    bool listed;        // false: not an item of the list ("any other")
    int sizeA;
    int umMax;
};
constexpr int VK47HBSizeCount = 22;
constexpr TVK47HBSize VK47HBSize(int index)
{
    constexpr int sizes[VK47HBSizeCount] = {15,  25,  35,  45,  55,  60,  75,  90,  100, 110, 125,
                                            150, 200, 225, 275, 300, 350, 400, 450, 500, 600, 700};
    if (index < 0 || index >= VK47HBSizeCount)
        return {false, 0, 250};
    int umMax = 8000;
    if (index <= 1)
        umMax = 250;
    else if (index <= 4)
        umMax = 500;
    else if (index <= 9)
        umMax = 1000;
    else if (index == 10)
        umMax = 1500;
    else if (index == 11)
        umMax = 2000;
    else if (index <= 13)
        umMax = 2500;
    else if (index <= 17)
        umMax = 4000;
    return {true, sizes[index], umMax};
}

// ---- VK64: load wiring and phases share their codes (1 one phase / one phase, 2 delta 6 wires /
// three phases) ----

// Phases after the user chose a load wiring: the same code.
constexpr uint16_t VK64PhasesAfterLoad(uint16_t load) { return load; }

// Which phase codes 1..2 (index 0..1) the wiring allows; a wiring outside 1..2 leaves both open.
constexpr std::array<bool, 2> VK64PhasesEnabled(uint16_t load)
{
    switch (load) {
    case 1: return {true, false};
    case 2: return {false, true};
    default: return {true, true};
    }
}

// Soft start: one raw step is 50 ms; the editor takes 1..255.
constexpr int VK64SoftStartMin = 1;
constexpr int VK64SoftStartMax = 255;
constexpr int VK64SoftStartClamp(int v)
{
    return v < VK64SoftStartMin ? VK64SoftStartMin : v > VK64SoftStartMax ? VK64SoftStartMax : v;
}

// The voltage and current sizes (VK64Sizes.h) are the recipe's: its file is read with them.
using VK64Sizes::TVK64VoltageSize;
using VK64Sizes::VK64VoltageSizeCount;
using VK64Sizes::VK64VoltageSize;
using VK64Sizes::TVK64CurrentSize;
using VK64Sizes::VK64CurrentSizeCount;
using VK64Sizes::VK64CurrentSize;

// Feedback options (tags 1..4): the stored code and the PI gains the choice presets.
struct TVK64FeedBack
{
    int code;   // -1: no such option
    int prop;
    int integral;
};
constexpr TVK64FeedBack VK64FeedBack(int tag)
{
    switch (tag) {
    case 1: return {0, 18, 50};
    case 2: return {32, 22, 50};
    case 3: return {64, 18, 50};
    case 4: return {128, 18, 50};
    default: return {-1, 0, 0};
    }
}
// The option of a stored code (0: none matches).
constexpr int VK64FeedBackTag(int code)
{
    for (int tag = 1; tag <= 4; ++tag)
        if (VK64FeedBack(tag).code == code)
            return tag;
    return 0;
}

} // namespace VKGuidedRules
