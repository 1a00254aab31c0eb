#pragma once
// Fixed 16-bit words of the TALIX C, TALIX S and TaleX units. The program writes them and the unit
// simulator expects them, so both take them from here. Plain data, no Qt.
#include <cstdint>

// Register 1: configuration writes are unlocked while it holds the unlock word; 0 locks them.
inline constexpr uint16_t VKTalixC_RegWriteLock = 1;
inline constexpr uint16_t VKTalixC_WriteUnlockWord = 0xA55A;
// Register 1 at access levels below 5 on the TALIX S page: distinct from the unlock word and from 0.
inline constexpr uint16_t VKTalixC_WriteLevelLowWord = 0x5AA5;

// Service page: register 8 receives the guard word of a save or restore of the configuration
// (together with bit 6 or 7 of register 14); register 7 the factory-default command word.
inline constexpr uint16_t VKTalixC_RegConfGuard = 8;
inline constexpr uint16_t VKTalixC_SaveGuardWord = 0x5356;      // "SV"
inline constexpr uint16_t VKTalixC_RestoreGuardWord = 0x5253;   // "RS"
inline constexpr uint16_t VKTalixC_RegFactoryCmd = 7;
inline constexpr uint16_t VKTalixC_FactoryDefaultWord = 0xFAC7;
