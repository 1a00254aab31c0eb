#pragma once
// The 22 controller models as instruments of the port: slot (= model index), register map size,
// model-code and probe registers, accepted model codes. Shared by the port object and by the unit
// simulator's presets, so that both speak of the same units. Plain data, no Qt.
#include <cstdint>

struct VKInstrumentRow {
    const char *Key;      // model key
    uint16_t Adr;         // slave address at registration
    uint16_t NumPar;      // register image size
    uint16_t NumBit;      // coil image size
    uint16_t Tp;          // accepted model code
    uint16_t Tp2;         // second accepted model code
    uint16_t Par121;      // model-code register
    uint16_t ParCheck;    // register probed by the unit search
    uint16_t Mask;        // mask of the reading model check
};

inline constexpr VKInstrumentRow VKInstrumentTable[] = {
    {"VK47",       1, 200,  1,   0x0001, 0xFFFF, 121,  121, 0x00FF},
    {"VK64",       1, 200,  1,   0xB764, 0xFFFF, 121,  121, 0x00FF},
    {"SOLVARA1PH", 1, 200,  1,   0x001D, 0xFFFF, 121,  121, 0x00FF},
    {"SOLVARA2PH", 1, 200,  1,   0x002D, 0xFFFF, 121,  121, 0x00FF},
    {"SOLVARA3PH", 1, 200,  1,   0x003D, 0xFFFF, 121,  121, 0x00FF},
    {"VK58E2PH",   1, 200,  1,   0x002E, 0xFFFF, 121,  121, 0x00FF},
    {"VK58E3PH",   1, 200,  1,   0x003E, 0xFFFF, 121,  121, 0x00FF},
    {"TALIXM",     1, 200,  1,   0x0003, 0xFFFF, 121,  121, 0x00FF},
    {"TALIXM3PH",  1, 200,  1,   0x0003, 0xFFFF, 121,  121, 0x00FF},
    {"TALIXCL",    1, 200,  1,   0x0006, 0xFFFF, 121,  121, 0x00FF},
    {"TALIXHP",    1, 200,  100, 0x0000, 0xFFFF, 41,   41,  0x00FF},
    {"TALEX",      1, 210,  1,   0x0008, 0xFFFF, 121,  121, 0x00FF},
    {"TALEX3PH",   1, 210,  1,   0x0008, 0xFFFF, 121,  121, 0x00FF},
    {"TALEX1x3",   1, 210,  1,   0x0008, 0xFFFF, 121,  121, 0x00FF},
    {"TALIXC",     1, 210,  1,   0x0007, 0xFFFF, 121,  121, 0x00FF},
    {"TALIXC2PH",  1, 210,  1,   0x0007, 0xFFFF, 121,  121, 0x00FF},
    {"TALIXC3PH",  1, 210,  1,   0x0007, 0xFFFF, 121,  121, 0x00FF},
    {"TALIXPC",    1, 2110, 1,   0x5043, 0x5250, 1000, 100, 0xFFFF},
    {"TALIXPCRST", 1, 2110, 1,   0x7063, 0xFFFF, 1000, 900, 0xFFFF},
    {"TALIXPN",    1, 2110, 1,   0x5043, 0x5250, 1000, 100, 0xFFFF},
    {"TALIXPN2",   1, 2110, 1,   0x5043, 0x5250, 1000, 100, 0xFFFF},
    {"TALIXS",     1, 210,  1,   0x0009, 0xFFFF, 121,  121, 0x00FF},
};

inline constexpr int VKInstrumentCount = sizeof(VKInstrumentTable) / sizeof(VKInstrumentTable[0]);

// Slot of a model key, -1 when unknown (exact, case-sensitive match as the keys are written).
inline int VKInstrumentIndex(const char *key)
{
    for (int i = 0; i < VKInstrumentCount; ++i) {
        const char *a = VKInstrumentTable[i].Key;
        const char *b = key;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == 0 && *b == 0)
            return i;
    }
    return -1;
}
