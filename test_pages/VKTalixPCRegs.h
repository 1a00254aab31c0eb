#pragma once
// Registers of the TALIX PC / PC 2/3PH / PN / PN2 zone units as their TEST pages use them, and
// the pure rules built on them: which register a grid cell shows, which alarm bit belongs to a
// zone, which master-table rows are in error and the log line for it, the texts of the model
// code, the firmware and the output modules, and the three ways a typed value becomes a raw word.
// No Qt and no page state: tests and the pages call these directly.
#include "VKUnitWordsTalixPC.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VKTalixPC {

// Zones of the unit: 24 channels; the 2/3PH unit uses them as 8 zones of three phases.
inline constexpr int ZoneCapacity = 24;
inline constexpr int ZoneCapacity3PH = 8;

// ---- registers (register n is parameter n and image word n) ----
enum Reg : int {
    RegSetPoint = 100,          // 100 + i
    RegLoadPower = 124,         // 124 + i
    RegCycleTime = 148,
    RegDO1Function = 155,
    RegFixPower1 = 158,         // 158..160
    RegPhase = 162,             // 2/3PH
    RegKLimit = 172,
    RegHighLimit = 197,         // 197 + i
    RegLowLimit = 221,          // 221 + i
    RegPowerLimit = 247,
    RegDecPointGrp1 = 248,
    RegAlarmWord1 = 252,        // 252..254
    RegDIStates = 256,
    RegOutput = 260,            // 260 + i
    RegDecPointGrp2 = 284,
    RegDecPointGrp3 = 285,
    RegLoadConnection = 286,    // 2/3PH
    RegSpFromProgPort = 287,
    RegSpFromSlave = 288,
    RegSpFromMaster = 289,
    RegSpFromKeyboard = 290,
    RegSyncMode = 301,
    RegMasterId = 302,          // 302 + 2i
    RegMasterPar = 303,         // 303 + 2i
    RegSlaveEnable = 350,
    RegSlaveAddress = 351,
    RegSlaveBaud = 352,
    RegSlaveParity = 353,
    RegMasterEnable = 354,
    RegMasterBaud = 355,
    RegMasterParity = 356,
    RegDefaultRT = 357,
    RegDefaultConfig = 358,
    RegFirmware = 362,
    RegSpSource = 365,
    RegFilterI = 450,
    RegMasterConst = 451,
    RegSlaveTable = 453,
    RegLoadVoltage = 457,
    RegCalVoltLive = 504,
    RegLineVoltage = 505,
    RegShortCircuit = 522,
    RegControlType = 523,
    RegCompType = 524,
    RegLiveCurrent = 526,       // 526 + i
    RegLivePower = 550,         // 550 + i
    RegDIFunction1 = 574,       // 574..577
    RegMasterError1 = 652,
    RegMasterError2 = 653,
    RegCompDistribution = 654,
    RegCalLow1_8 = 900,
    RegCalHigh1_8 = 901,
    RegCalActA1_8 = 903,
    RegCalLow9_16 = 904,
    RegCalHigh9_16 = 905,
    RegCalActA9_16 = 907,
    RegCalLow17_24 = 908,
    RegCalHigh17_24 = 909,
    RegCalActA17_24 = 911,
    RegCalVoltStored = 913,
    RegCalRealVoltage = 914,
    RegDefaultCalib = 926,
    RegModules = 936,
    RegModel = 1000,
    RegKCompensation = 2010,
    RegChannelSelection = 2013,
};

// Values of the lists the page tests (the texts are language-table data).
inline constexpr uint16_t SpSourceModbusMaster = 3;                             // register 365
inline constexpr uint16_t DIFunctionNotUsed = 0;                               // 574..577
inline constexpr uint16_t DIFunctionFixedPower = 3;
inline constexpr uint16_t SlaveTableWithBus = 1;                               // 453
inline constexpr uint16_t CompensationNone = 0;                                // 524

// Firmware from which "Load V" is shown.
inline constexpr uint16_t LoadVoltageFirmware = 400;
inline constexpr uint16_t LoadVoltageFirmware3PH = 582;

// ---- zone grid ----
// Register a zone-grid cell shows, column 1..7, zone index i (0-based); 0 for column 0 or an
// index outside the grid. The 2/3PH grid shows the three phase currents in columns 4..6.
int ZoneCellRegister(int column, int zoneIndex, bool threePhase = false);
// Register of a cell of the 2/3PH limit grid, columns 1..6 (L1 low, L1 high, L2 low ...).
int LimitCellRegister(int column, int zoneIndex);
// Zones the grids show and the cycle runs over for a zone count read from register 525: a count
// above capacity would index the neighbouring blocks, so it is held at capacity.
int ZoneCount(uint16_t reg525, int capacity);

// ---- alarms ----
struct AlarmBits {
    int word = 0;      // register of the alarm word
    int lowBit = 0;    // low-current alarm
    int highBit = 0;   // high-current alarm
};
// Zone index 0..23 of the 24-zone units: 252 for zones 1-8, 253 for 9-16, 254 for 17-24.
AlarmBits ZoneAlarm(int zoneIndex);
// Zone index 0..7 of the 2/3PH unit: one word per phase (252 L1, 253 L2, 254 L3), bit i.
std::array<AlarmBits, 3> ZoneAlarm3PH(int zoneIndex);
inline bool Bit(uint16_t word, int bit) { return bit >= 0 && bit < 16 && ((word >> bit) & 1u); }

// ---- Modbus-master table ----
// Row 1..24 is in error: bit row-1 of 652 (rows 1-16) or bit row-17 of 653 (rows 17-24).
bool MasterRowInError(int row, uint16_t reg652, uint16_t reg653);
// Message of a master-error log entry, both words in full: "Par652: 0001 Par653: 0000 -Master
// Com Error" (added) or "... -Master Com Error Reset" (removed).
std::string MasterLogMessage(uint16_t reg652, uint16_t reg653, bool added);
// Description a new master-error log file starts with.
inline constexpr const char *MasterLogDescription = "LogsMasterError";

// ---- texts ----
enum class ModelTexts { PC, PN };
// Text after "Model : " for the model code of register 1000.
std::string ModelText(uint16_t reg1000, ModelTexts set);
// "Fw Version : 4.00" for register 362 = 400.
std::string FirmwareText(uint16_t reg362);
// Label of output module n (1..3) from register 936 (program markup: <b>, <FONT color=...>).
std::string ModuleText(int n, uint16_t reg936);
// Four upper-case hexadecimal digits.
std::string Hex4(uint16_t v);

// ---- writes ----
// A spin edit: value × 10^precision, an exact half to the even integer.
long SpinRaw(double value, int precision);
// A zone-grid cell: value × 10^decimals, truncated toward zero (a typed 4.35 is 435, not the
// 434 a binary product would give).
long GridRaw(double value, int decimals);
// A copy action: value × 10^decimals, rounded as a spin edit.
long CopyRaw(double value, int decimals);

// ---- edits ----
struct EditRange {
    double min = 0, max = 0;
    bool contains(double v) const { return v >= min && v <= max; }
};
// Register a zone-grid edit writes, for grid row 1..n and column: SP (1) row + 99, Low A (5)
// row + 220, High A (6) row + 196, Pw Load (7) row + 123; the 2/3PH grid edits only columns 1
// and 7. 0 for a cell that writes nothing.
int ZoneEditRegister(int column, int row, bool threePhase = false);
// What a zone-grid or limit-grid editor takes: SP 0..100.0, the others 0..999.9.
EditRange ZoneEditRange(int column);
inline constexpr EditRange LimitEditRange{0, 999.9};
// Modbus-master table: ID (column 1) at 300 + 2 x row, 0..255; Par Num (column 2) at 301 + 2 x
// row, 0..9999. 0 / an empty range for other columns.
int MasterEditRegister(int column, int row);
EditRange MasterEditRange(int column);

// ---- copy actions ----
enum class CopyGrid { None, Zone, Limit };
// The actions of the grid's pop-up by Tag. 24-zone pages: 0 "Copy All" 1-24, 1 "Copy in Loop 1
// to 8", 2 "9 to 16", 3 "17 to 24", 4 "Set All 0", 5 "Set All 100". 2/3PH page: 0 "Copy All"
// 1-8, 1 "Copy in Loop 1 to 4" 1-4, 2 "Copy in Loop 4 to 8" 5-8.
struct CopyRange {
    int first = 0, last = 0;      // zones, 1-based; first 0: no such action
    std::optional<uint16_t> raw;  // the raw word the action writes (the set-all actions)
};
CopyRange CopyActionRange(int tag, bool threePhase);
// First register of the block a copy writes, by the grid and its current column (zone 1's
// register); 0 when the column has no block.
int CopyBlockRegister(CopyGrid grid, int column, bool threePhase);
// One multiple-register write: the range's first zone's register and one word per zone of the
// range, the action's value up to the zone count and 0 above it. The copied number becomes
// value x 10^decimals, rounded, held to 0..65535. Empty (write nothing) for a grid, column or
// action that has no block.
struct CopyPlan {
    int firstRegister = 0;
    std::vector<uint16_t> values;
    bool empty() const { return values.empty(); }
};
CopyPlan PlanCopy(int tag, CopyGrid grid, int column, int zoneCount, double value, int decimals,
                  bool threePhase = false);

// ---- calibration ----
// Entries of the channel-selection combo for a channel-group radio button (Tag 1..3): "--ALL--"
// then the group's eight channels ("Ch09".."Ch16"; on the 2/3PH page "Ch01 L2".."Ch08 L2").
std::vector<std::string> ChannelItems(int group, bool threePhase = false);
// Entry of register 2013's value list ("--ALL--", then channels 1..24) for an entry of the group's
// combo: the combo lists only the group's channels, the register counts all 24.
int ChannelListIndex(int group, int comboIndex);
// The calibration command registers (a 1 starts that calibration in the unit).
inline constexpr int CalibrationCommands[] = {RegCalVoltStored, RegCalLow1_8, RegCalHigh1_8, RegCalLow9_16,
                                              RegCalHigh9_16, RegCalLow17_24, RegCalHigh17_24};

} // namespace VKTalixPC
