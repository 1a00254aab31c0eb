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

// A 1 written to a calibration register (913 voltage; 900/901, 904/905, 908/909 current low and
// high) starts that calibration; a 1 written to 357, 358 or 926 loads the run-time, configuration
// or calibration defaults.
inline constexpr uint16_t VKTalixPC_CmdStart = 1;
