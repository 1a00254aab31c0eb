#pragma once
// Fixed words of the TALIX PC/PN zone units, shared by the program and the unit simulator.
// Plain data, no Qt.
#include <cstdint>

// Register 503 selects the unit's device mode. Written codes: enter configuration, enter
// calibration, back to operative. Read values: the mode the unit is in.
inline constexpr uint16_t VKTalixPC_RegDeviceMode = 503;
inline constexpr uint16_t VKTalixPC_CmdEnterConfig = 90;      // 0x5A
inline constexpr uint16_t VKTalixPC_CmdEnterCalib = 170;      // 0xAA
inline constexpr uint16_t VKTalixPC_CmdOperative = 165;       // 0xA5
inline constexpr uint16_t VKTalixPC_ModeOperative = 0;
inline constexpr uint16_t VKTalixPC_ModeConfig = 3;
inline constexpr uint16_t VKTalixPC_ModeCalib = 4;

// Register 525: number of zones in use; the unit takes a new count only in configuration mode.
inline constexpr uint16_t VKTalixPC_RegZoneCount = 525;
