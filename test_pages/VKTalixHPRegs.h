#pragma once
// What the TALIX HP TEST page makes of its unit's words, without widgets or traffic: alarm and
// status bits, the gauge full scales, the reference gauge, the load-voltage gauges of the neutral
// register and the SCR pictures of the SCR arrangement register.
#include <array>
#include <cstdint>
#include <optional>

namespace VKTalixHP {

// Registers the page reads and writes.
enum Reg : int {
    RegModel = 41, RegScr = 42, RegReference = 46, RegVoltScale = 65, RegPowerScale = 66, RegCurrentScale = 67,
    RegDo1Func = 71, RegDo2Func = 72, RegNeutral = 81, RegInputSel = 84, RegDi1Func = 95, RegDi2Func = 96,
    RegCurrentR = 97, RegCurrentS = 98, RegCurrentT = 99, RegLineVoltage = 100, RegPower = 112, RegAlarms = 114,
    RegStatus = 115, RegAnalogRef = 119, RegLoadVoltageFN = 123, RegLoadVoltageFF = 124, RegStartSetPoint = 149,
};

// Coils the page writes.
enum Coil : int { CoilEnable = 53, CoilCalMode = 54, CoilBumpless = 57 };

// Alarm LEDs: the bits of register 114 that have one.
constexpr std::array<int, 11> AlarmBits = {0, 1, 2, 3, 4, 9, 10, 11, 13, 14, 15};
// Status LEDs: bits 0..9 of register 115.
constexpr int StatusBitCount = 10;

inline bool AlarmLit(uint16_t w114, int bit) { return (w114 >> bit) & 1u; }
// Bit 2 (output ON) is inverted: its LED is lit while the bit is 0.
inline bool StatusLit(uint16_t w115, int bit)
{
    const bool set = (w115 >> bit) & 1u;
    return bit == 2 ? !set : set;
}

struct Scales {
    double voltageMax = 600;   // line and load voltage gauges
    bool voltageTextSet = false;   // false: the gauges keep their maximum texts
    double powerMax = 600;
    int current = 0;           // the current scale as read (its text)
    int currentMax = 1;        // phase current gauges
};
// Full scales from the words of 65 (signed), 66 (signed) and 67, each with its decimals.
Scales GaugeScales(uint16_t w65, uint16_t dec65, uint16_t w66, uint16_t dec66, uint16_t w67, uint16_t dec67);

// Position of the reference gauge (0..1000 at the parameter's full scale).
int ReferenceGauge(uint16_t cached, uint16_t parMax, uint16_t decimals);

struct LoadVoltage {
    bool fnVisible = false;    // phase-to-neutral gauge and its read-outs
    bool updateFF = false;
    bool updateFN = false;
};
LoadVoltage LoadVoltageRule(uint16_t w81);

// SCR pictures of register 42: for each phase, true when its straight line replaces the SCR;
// nothing for a value the page does not know (the pictures stay as they are).
std::optional<std::array<bool, 3>> ScrLines(uint16_t w42);

// Calibration coils of the options panels (low, high and 4 mA points).
constexpr std::array<int, 13> CalibrationCoils = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13};

// Calibration buttons of the options panels and the coil each one writes.
struct CalButton {
    const char *name;
    int coil;
};
constexpr std::array<CalButton, 13> CalibrationButtons = {{
    {"TBLowL1", 0}, {"TBHighL1", 1}, {"AdvToolButton1", 2}, {"AdvToolButton2", 3},
    {"AdvToolButton3", 4}, {"AdvToolButton4", 5}, {"TBLowVrms", 6}, {"TBHighVrms", 7},
    {"AdvToolButton5", 9}, {"AdvToolButton6", 10}, {"AdvToolButton7", 11}, {"AdvToolButton8", 12},
    {"AdvToolButton9", 13},
}};

// Options panels that come and go with the access level (a set of these bits); "Measures",
// "Setup" and "DI / DO + Alarms" are always there.
enum Panel : unsigned {
    PanelUnitCalibration = 1u << 0,
    PanelInputCalibration = 1u << 1,
    PanelMBSlave = 1u << 2,
    PanelOther = 1u << 3,
};
constexpr unsigned PanelsLevel1 = PanelUnitCalibration | PanelInputCalibration;
constexpr unsigned PanelsAll = PanelsLevel1 | PanelMBSlave | PanelOther;

// The panels after applying access level `level` to those shown: none at 0, the two calibration
// panels at 1, all four at 6. Levels 2 to 5 add nothing and keep the calibration panels shown; the
// factory panels ("MODBUS Slave", "Other") go at once at any level below 6.
unsigned AccessPanels(unsigned shown, int level);
// The alarm-enable sub-panel is for the factory level only.
inline bool AlarmEnableVisible(int level) { return level == 6; }

} // namespace VKTalixHP
