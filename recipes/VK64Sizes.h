#pragma once
// The VK64's voltage and current sizes. A recipe file keeps the full scales of the set voltage
// and current, not the sizes: reading a file finds them again here. Plain tables, free of Qt.
#include <cstdint>

namespace VK64Sizes {

// Voltage sizes (items of VK64LabelVoltage): the set voltage's full scale (also the editor's
// maximum) and the nominal volts.
struct TVK64VoltageSize
{
    bool listed;   // false: an index outside the table, which changes nothing but the index
    int umMax;
    int label;
};
constexpr int VK64VoltageSizeCount = 3;
constexpr TVK64VoltageSize VK64VoltageSize(int index)
{
    switch (index) {
    case 0: return {true, 265, 240};
    case 1: return {true, 550, 480};
    case 2: return {true, 690, 600};
    default: return {false, 0, 0};
    }
}

// Current sizes (items of VK64LabelCurrent): the size in A and the full scale N of its class; the
// set current's UMMax is N x 10^decimals.
struct TVK64CurrentSize
{
    bool listed;
    int sizeA;
    int fullScale;
};
constexpr int VK64CurrentSizeCount = 22;
constexpr TVK64CurrentSize VK64CurrentSize(int index)
{
    constexpr int sizes[VK64CurrentSizeCount] = {15,  25,  35,  45,  55,  60,  75,  90,  100, 110, 125,
                                                 150, 200, 225, 275, 300, 350, 400, 450, 500, 600, 700};
    if (index < 0 || index >= VK64CurrentSizeCount)
        return {false, 0, 0};
    int n = 800;
    if (index <= 1)
        n = 25;
    else if (index <= 4)
        n = 50;
    else if (index <= 9)
        n = 100;
    else if (index == 10)
        n = 150;
    else if (index == 11)
        n = 200;
    else if (index <= 13)
        n = 250;
    else if (index <= 17)
        n = 400;
    return {true, sizes[index], n};
}

} // namespace VK64Sizes
