#pragma once
// What the simulated units answer and expect, spelled here from the units' register maps and not
// taken from the program's tables: a word the program gets wrong is then refused by the unit, as a
// real unit would, instead of being wrong on both sides where no test can see it.
#include <cstdint>

namespace unitwords {

// One row per model: the register image it serves, the register holding its model code and the
// register the program's unit search probes, and the model codes it may report.
struct ModelRow {
    const char *key;
    uint16_t registers;      // registers served (the C family serves more, see the presets)
    uint16_t coils;          // coils served; 1 means none beyond the default image
    uint16_t code;           // model code reported in the model-code register
    uint16_t secondCode;     // second model code of the family, 0xFFFF when none
    uint16_t codeRegister;
    uint16_t probeRegister;
};

inline constexpr ModelRow Models[] = {
    {"VK47",       200,  1,   0x0001, 0xFFFF, 121,  121},
    {"VK64",       200,  1,   0xB764, 0xFFFF, 121,  121},
    {"SOLVARA1PH", 200,  1,   0x001D, 0xFFFF, 121,  121},
    {"SOLVARA2PH", 200,  1,   0x002D, 0xFFFF, 121,  121},
    {"SOLVARA3PH", 200,  1,   0x003D, 0xFFFF, 121,  121},
    {"VK58E2PH",   200,  1,   0x002E, 0xFFFF, 121,  121},
    {"VK58E3PH",   200,  1,   0x003E, 0xFFFF, 121,  121},
    {"TALIXM",     200,  1,   0x0003, 0xFFFF, 121,  121},
    {"TALIXM3PH",  200,  1,   0x0003, 0xFFFF, 121,  121},
    {"TALIXCL",    200,  1,   0x0006, 0xFFFF, 121,  121},
    {"TALIXHP",    200,  100, 0x0000, 0xFFFF, 41,   41},
    {"TALEX",      210,  1,   0x0008, 0xFFFF, 121,  121},
    {"TALEX3PH",   210,  1,   0x0008, 0xFFFF, 121,  121},
    {"TALEX1x3",   210,  1,   0x0008, 0xFFFF, 121,  121},
    {"TALIXC",     210,  1,   0x0007, 0xFFFF, 121,  121},
    {"TALIXC2PH",  210,  1,   0x0007, 0xFFFF, 121,  121},
    {"TALIXC3PH",  210,  1,   0x0007, 0xFFFF, 121,  121},
    {"TALIXPC",    2110, 1,   0x5043, 0x5250, 1000, 100},
    {"TALIXPCRST", 2110, 1,   0x7063, 0xFFFF, 1000, 900},
    {"TALIXPN",    2110, 1,   0x5043, 0x5250, 1000, 100},
    {"TALIXPN2",   2110, 1,   0x5043, 0x5250, 1000, 100},
    {"TALIXS",     210,  1,   0x0009, 0xFFFF, 121,  121},
};

// Row of a model key (exact match), null when the simulator knows no such model.
inline const ModelRow *findModel(const char *key)
{
    for (const ModelRow &row : Models) {
        const char *a = row.key;
        const char *b = key;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == 0 && *b == 0)
            return &row;
    }
    return nullptr;
}

// ---- TALIX C, TALIX S and TaleX ----
// Register 1 unlocks the configuration registers while it holds the unlock word.
inline constexpr uint16_t TalixCLockRegister = 1;
inline constexpr uint16_t TalixCUnlockWord = 0xA55A;
// Register 8 takes the guard word of a save ("SV") or restore ("RS") of the configuration;
// register 7 the factory-default command word.
inline constexpr uint16_t TalixCConfGuardRegister = 8;
inline constexpr uint16_t TalixCSaveGuardWord = 0x5356;
inline constexpr uint16_t TalixCRestoreGuardWord = 0x5253;
inline constexpr uint16_t TalixCFactoryRegister = 7;
inline constexpr uint16_t TalixCFactoryDefaultWord = 0xFAC7;

// ---- TALIX M, M 3PH and CL ----
// Register 67 arms one factory command after "FA", "CT" and 0; bit 7 (load) or bit 6 (save as
// factory settings) of command register 14 then fires it.
inline constexpr uint16_t TalixMFactoryGuardRegister = 67;
inline constexpr uint16_t TalixMFactoryGuardWord1 = 0x4641;
inline constexpr uint16_t TalixMFactoryGuardWord2 = 0x4354;
inline constexpr uint16_t TalixMCommandRegister = 14;
inline constexpr int TalixMFactoryLoadBit = 7;
inline constexpr int TalixMFactorySaveBit = 6;

// ---- TALIX PC/PN zone units ----
// Register 503: device mode. Codes written to it, and the modes read back.
inline constexpr uint16_t TalixPCModeRegister = 503;
inline constexpr uint16_t TalixPCEnterConfig = 90;
inline constexpr uint16_t TalixPCEnterCalib = 170;
inline constexpr uint16_t TalixPCOperative = 165;
inline constexpr uint16_t TalixPCModeOperative = 0;
inline constexpr uint16_t TalixPCModeConfig = 3;
inline constexpr uint16_t TalixPCModeCalib = 4;
// Register 525: zones in use, taken only in configuration mode.
inline constexpr uint16_t TalixPCZoneCountRegister = 525;
// A 1 written to a calibration or defaults register starts that action.
inline constexpr uint16_t TalixPCStart = 1;

// ---- VK47 (VK58M) and VK64 ----
// Registers 124-128 take writes only after the write-enable word went to register 123.
inline constexpr uint16_t VK58WriteEnableRegister = 123;
inline constexpr uint16_t VK58WriteEnableWord = 0x5A17;
inline constexpr uint16_t VK58FirstGuardedRegister = 124;
inline constexpr uint16_t VK58LastGuardedRegister = 128;

} // namespace unitwords
