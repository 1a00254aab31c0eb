#pragma once
// Registers of the SOLVARA 1PH/2PH/3PH and VK58E 2PH/3PH units as their TEST page uses them, and
// the pure rules that turn register words into what the page shows: gauge full scales from the
// unit's ratings, gauge positions, the load picture, alarm and I/O lights, and the order of the
// writes that start or stop the unit. No widgets, no traffic.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TVKValue;

namespace VKSolvara {

enum Reg : int {
    RegCriticalAlarms = 1,   // bit 0 phase lost, 4 external alarm, 5 over temperature
    RegAlarms = 2,           // bit 0 SCR fault, 1 heater break, 2 unbalanced load
    RegReferenceSource = 3,  // 0 external input, 1 RS485
    RegInternalPower = 4,
    RegSerialCommands = 5,   // 1: start/stop commands accepted
    RegManualPower = 6,
    RegExternalPower = 8,
    RegAnalogueLimit = 10,
    RegLineVoltage = 11,
    RegLoadVoltage = 31,
    RegLoadPower = 32,
    RegCurrentR = 33,
    RegCurrentS = 34,
    RegCurrentT = 35,
    RegRunState = 45,        // 1: running
    RegReset = 47,
    RegDigitalInputs = 48,
    RegDigitalOutputs = 49,
    RegInCurrentLimit = 51,
    RegOnOffFeedback = 69,
    RegFeedback = 70,
    RegLimitSource = 90,     // 0 analogue input, 1 RS485
    RegSerialLimit = 91,
    RegLoadConnection = 98,  // 0 star, 1 star with neutral, 2 delta, 3 open delta
    RegRatedPowerVoltage = 116,
    RegRatedCurrent = 119,
    RegModelCode = 121,
    RegRatedLineVoltage = 123,
    RegFirmware = 124,
    RegCurrentDecimals = 125,
};

// Model-code mask of the family's check.
inline constexpr uint16_t ModelMask = 0x00FF;
// The reset command is held this long before it is cleared.
inline constexpr int ResetPulseMs = 300;
// Pause after each write of a start/stop.
inline constexpr int StartStopPauseMs = 100;
// Delay the thread keeps after a current-limit write.
inline constexpr uint16_t LimitWriteDelayMs = 100;
// Full scale of the voltage gauges when the unit reports no rating.
inline constexpr int DefaultVoltageScale = 600;

// Half-to-even rounding, as every rounded display of the page.
double RoundEven(double x);

// ---- gauge scales (the unit's ratings) ----
struct VoltageScale {
    int max = DefaultVoltageScale;
    QString text = QStringLiteral("600V");
};
// From the engineering value of the rated line voltage; 0 gives 600 "600V".
VoltageScale VoltageScaleFor(double ratedLineVoltage);
// Power gauge maximum in kW, or nothing when the gauge keeps its scale: registers 116 and 119
// both non-zero and S = P119 x P116 x 1.73 above 1000 x 10^d (d = register 125).
std::optional<int> PowerScaleFor(uint16_t r116, uint16_t r119, double p116, double p119, uint16_t r125);
// Current gauges' maximum: register 119 div 10^(register 125) when at least 2, else nothing.
std::optional<int> CurrentScaleFor(uint16_t r119, uint16_t r125);
// "%0.0fA" of a maximum.
QString CurrentScaleText(double max);

// ---- gauge positions ----
// Percent gauges (reference, current limit): word x 1000 / Max / 10^decimals, rounded; 0 when
// the parameter is missing or its raw maximum is 0.
int PercentPosition(uint16_t word, const TVKValue *p);
// Line-voltage gauge: word x UMMax / Max / 10^decimals, rounded; 0 likewise.
int ScaledPosition(uint16_t word, const TVKValue *p);
// Phase-current gauges: raw / 10^d rounded (d = register 125).
int CurrentPosition(uint16_t raw, uint16_t r125);

// ---- pictures and lights ----
// Load picture of register 98: 0 star, 1 star with neutral, 2 delta, 3 open delta; other values
// leave the picture as it is (nothing).
std::optional<int> LoadPicture(uint16_t r98);

struct Lights {
    bool phaseLost = false, externalAlarm = false, overTemperature = false;   // register 1
    bool scrFault = false, heaterBreak = false, unbalancedLoad = false;       // register 2
    bool inputs[6] = {};    // register 48 bits 0-5: Reset, Run, Enabled, Ext Alm, Cal, Conf Inp
    bool outputs[4] = {};   // register 49 bits 0-3: ON, Fault, D Out1, D Out2
};
Lights DecodeLights(uint16_t r1, uint16_t r2, uint16_t r48, uint16_t r49);

// ---- start/stop ----
struct DirectWrite {
    int reg = 0;
    uint16_t value = 0;
    int pauseMs = 0;   // pause after the write
};
// The writes of START/STOP from the words of registers 5 and 45 just read: with 5 = 0 the serial
// commands are enabled around the toggle of 45 and disabled again; with 5 = 1 only the toggle;
// any other value of 5: nothing.
std::vector<DirectWrite> StartStopPlan(uint16_t r5, uint16_t r45);

} // namespace VKSolvara
