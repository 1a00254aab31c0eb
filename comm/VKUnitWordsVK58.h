#pragma once
// Fixed 16-bit words of the VK47 (VK58M) and VK64 units, shared by the program and the unit
// simulator. Plain data, no Qt.
#include <cstdint>

// Register 123: the unit accepts writes to its configuration registers 124-128 only after the
// write-enable word was written here.
inline constexpr uint16_t VK58_RegWriteEnable = 123;
inline constexpr uint16_t VK58_WriteEnableWord = 0x5A17;
inline constexpr uint16_t VK58_FirstGuardedReg = 124;
inline constexpr uint16_t VK58_LastGuardedReg = 128;
// How long the unit keeps 124-128 open after the write-enable word, and the part of it a sender
// leaves unused: a configuration write is sent at most this long after the word went out.
inline constexpr int VK58_WriteWindowMs = 500;
inline constexpr int VK58_WriteWindowMarginMs = 150;
