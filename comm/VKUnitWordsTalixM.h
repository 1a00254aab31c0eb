#pragma once
// Fixed 16-bit words of the TALIX M, M 3PH and CL units. The program writes them and the unit
// simulator expects them, so both take them from here. Plain data, no Qt.
#include <cstdint>

// Factory settings: register 67 receives the two guard words and then 0, which arms one factory
// command; bit 7 (load the factory settings) or bit 6 (save the settings as factory settings) of
// the command word 14 is then set, held 100 ms and cleared.
inline constexpr uint16_t VKTalixM_RegFactoryGuard = 67;
inline constexpr uint16_t VKTalixM_FactoryGuardWord1 = 0x4641;   // "FA"
inline constexpr uint16_t VKTalixM_FactoryGuardWord2 = 0x4354;   // "CT"
inline constexpr uint16_t VKTalixM_RegCommand = 14;
inline constexpr int VKTalixM_CmdFactoryLoadBit = 7;
inline constexpr int VKTalixM_CmdFactorySaveBit = 6;
inline constexpr int VKTalixM_FactoryPulseMs = 100;
