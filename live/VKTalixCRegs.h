#pragma once
// Registers of the TALIX C / TaleX units as their TEST pages use them, and the pure decoders of
// those registers: status and command bits, firing and control-mode codes, serial number, host
// name, energy and cos phi texts, the unit-type check with its message, and the layout that the
// unit type asks of the page. No widgets and no page state: the service pages and tests call
// these directly.
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace VKTalixC {

// ---- registers (register n is parameter n and image word n) ----
enum Reg : int {
    RegWriteLock = 1,
    RegSerialWriteEnable = 2,
    RegFieldbus = 5,
    RegOptions = 6,
    RegVoltage = 10,
    RegCurrent = 11,
    RegOutput = 12,
    RegStatus = 13,
    RegCommand = 14,
    RegSetPoint = 15,
    RegRescale = 16,
    RegCurrentLimit = 17,
    RegFiring = 18,
    RegControlMode = 19,
    RegBurst = 20,
    RegDelayTrigger = 22,
    RegSoftStart = 23,
    RegZcCycle = 24,
    RegCom1Address = 31,
    RegDI1Function = 32,
    RegDI2Function = 33,
    RegDO1Function = 34,
    RegUnitType = 36,
    RegLoadVoltage = 37,
    RegLoadCurrent = 38,
    RegMaxVoltage = 41,
    RegAuxVoltage = 43,
    RegInput1Type = 44,
    RegLineVoltage = 47,
    RegFirmwareVer = 48,
    RegFirmwareRel = 49,
    RegPeakCurrentLimit = 52,
    RegPhaseCurrent1 = 54,
    RegPhaseCurrent2 = 55,
    RegPhaseCurrent3 = 56,
    RegInputSelection = 61,
    RegUnitSize = 62,
    RegRetransmissionType = 68,
    RegHostName = 83,          // 83..90
    RegWiFiIp = 94,            // 94..97
    RegCurrentLimitOption = 101,
    RegCosPhi = 102,
    RegInput2Type = 105,
    RegInput2Function = 116,
    RegCom2Function = 119,
    RegModelCode = 121,
    RegPower = 123,
    RegEnergyLow = 125,
    RegEnergyHigh = 126,
    RegTemperature = 127,
    RegTemperatureSet = 128,
    RegPower2 = 131,
    RegDataLogEnable = 139,
    RegBakeoutEnable = 140,
    RegSerialNumber = 149,     // 149..152
    RegNeutral = 156,
};

// ---- bits ----
enum StatusBit : int {
    StsSC = 0, StsHB = 1, StsOn = 2, StsTHWarning = 3, StsCL = 4, StsTH = 5, StsFuse = 7,
    StsDI1 = 8, StsDI2 = 9, StsFan = 12, StsBakeout = 14, StsTHMemory = 15,
};
enum CommandBit : int { CmdReferenceFromPage = 1, CmdEnable = 2, CmdCurrentLimitFromPage = 4 };
enum OptionBit : int { OptWiFi = 2, OptDataLogger = 3, OptCurrentLimit = 4, OptHB = 5, OptEnergy = 6, OptRetransmission = 7 };
constexpr uint16_t FiringModeMask = 0x3F;
constexpr int FiringSafetyRampBit = 6;
constexpr uint16_t ExtendedUnitSize = 10999;   // unit size above this: extended unit
constexpr uint16_t RescaleLowLimit = 25;       // rescaling below this is flagged

inline bool Bit(uint16_t w, int b) { return (w >> b) & 1u; }
inline uint16_t WithBit(uint16_t w, int b, bool on)
{
    return on ? static_cast<uint16_t>(w | (1u << b)) : static_cast<uint16_t>(w & ~(1u << b));
}

// Status readers of register 13 / 14 (the names the pages and service pages call).
inline bool VKStsDi1(uint16_t r13) { return Bit(r13, StsDI1); }
inline bool VKStsDI2(uint16_t r13) { return Bit(r13, StsDI2); }
inline bool VKStsOn(uint16_t r13) { return Bit(r13, StsOn); }
inline bool VKStsSC(uint16_t r13) { return Bit(r13, StsSC); }
inline bool VKStsHB(uint16_t r13) { return Bit(r13, StsHB); }
inline bool VKStsCL(uint16_t r13) { return Bit(r13, StsCL); }
inline bool VKStsTH(uint16_t r13) { return Bit(r13, StsTH); }
inline bool VKStsTHW_HP(uint16_t r13) { return Bit(r13, StsTHWarning); }
inline bool VKStsFUSES_HP(uint16_t r13) { return Bit(r13, StsFuse); }
inline bool VKStsANEM_HP(uint16_t r13) { return Bit(r13, StsFan); }
inline bool VKStsBakeout(uint16_t r13) { return Bit(r13, StsBakeout); }
inline bool VKStsTH_Mem(uint16_t r13) { return Bit(r13, StsTHMemory); }
inline bool VKStsEnebled(uint16_t r14) { return Bit(r14, CmdEnable); }
inline bool IsExtendedVersion(uint16_t p62) { return p62 > ExtendedUnitSize; }

// The lights of the status panel for one reading of registers 13 and 14.
struct Lights {
    bool di1, di2, on, sc, hb, th, thMemory, fuse, fan, currentLimit, run;
    bool fuseAndFanShown;   // extended unit only
};
Lights DecodeLights(uint16_t r13, uint16_t r14, bool extended);

// ---- firing mode (register 18) ----
// Pages of the firing pager, in their order; the index is the tab index.
enum FiringPage : int { PageZC = 0, PageSC, PageBF, PageBF_S, PageBF_DT, PagePA, PagePA_S, PageHC, FiringPageCount };
struct FiringShown {
    QString code;   // "ZC", "BF_r" ...
    int page;       // page made active; -1 for none ("NO")
};
// Low six bits of register 18; nullopt for a code the page does not know (nothing changes).
std::optional<FiringShown> DecodeFiring(uint16_t r18);
// Word written for a click on firing tab index; nullopt outside 0..7. The safety-ramp boxes add
// bit 6 to the delay-trigger (4) and half-cycle (7) tabs.
std::optional<uint16_t> FiringCodeForTab(int index, bool dtSafetyRamp, bool hcSafetyRamp);

// ---- control mode (register 19) ----
enum ControlPage : int { PageV2 = 0, PageV, PageI, PageP, PageI2, PageNo, PageExt, ControlPageCount };
struct ControlShown {
    QString code;         // "V2", "VxI" ...
    int page;
    QString requestKey;   // TEST-section key of the request text
};
std::optional<ControlShown> DecodeControlMode(uint16_t r19);
// Shown while a digital input with the voltage function is active.
ControlShown ForcedVoltageControl();
// Word written to register 19 for tab index 0..5; nullopt for the external tab (6, a table
// write) and outside the range.
std::optional<uint16_t> ControlCodeForTab(int index);
constexpr int ControlTabExternal = 6;
constexpr uint16_t ControlExternalCode = 256;
constexpr uint16_t ExternalInput2Function = 1;

// A digital input with this function (2 voltage control, 4 phase angle) is active.
bool DigitalInputForces(uint16_t r32, uint16_t r33, uint16_t r13, uint16_t function);
constexpr uint16_t DIFunctionVoltage = 2;
constexpr uint16_t DIFunctionPhaseAngle = 4;

// ---- texts ----
// "S.N: 2024031-512345-678 Ver:1450 Rel:3" from registers 149..152, 48, 49. Each group is written
// with four digits; a group above 9999 keeps its own digits.
QString SerialNumberText(const std::array<uint16_t, 4> &groups, uint16_t ver, uint16_t rel);
// Energy total (register 126 high, 125 low) / 10, one decimal: "%1.1f".
QString EnergyText(uint16_t r125, uint16_t r126);
// Cos phi: register 102 / 1000, three decimals: "%1.3f".
QString CosPhiText(uint16_t r102);
// Host name: two characters per register, high byte first; stops at the first 0 byte and drops
// characters that are not printable.
QString HostNameFromWords(const std::vector<uint16_t> &words);
// Eight words from a text: cut or padded with 0 to 16 characters; a character outside Latin-1
// is sent as '?'.
std::vector<uint16_t> HostNameToWords(const QString &text);
// Dotted address from four octet registers.
QString DottedAddress(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
// COM2 function word written when the COM2 box changes.
uint16_t Com2Function(uint16_t p119, uint16_t p6, bool enabled);

// ---- unit type check ----
// Accepted values of register 36 for a model key of the page; empty for other keys.
std::vector<uint16_t> AcceptedUnitTypes(const QString &modelKey);
// The "Type required" text: the accepted types as four hex digits joined by " or " (the TaleX
// 3PH names only 0009).
QString TypeRequiredText(const QString &modelKey);
// The unit-type message (HTML): prefix (the MSG text), display name, the model code found and
// required, the type found and required.
QString UnitTypeMessage(const QString &prefix, const QString &modelDisplay, uint16_t r121, uint16_t modelCode,
                        uint16_t r36, const QString &typeRequired);
QString Hex4(uint16_t v);

// ---- layout for the unit type (CheckModel) ----
struct Layout {
    // Every field left empty is left as it is.
    std::array<std::optional<bool>, FiringPageCount> firingTabs{};
    std::optional<bool> se25b, currentLimitPanel, currentLimitRef, ledILim, threePhaseAmps, title;
    std::optional<bool> safetyRampBoxes;
    bool neutralBox = false;
    bool refreshInput2 = false;
    std::optional<int> extraNeedleOpacity;   // 0 or 255
    std::optional<uint32_t> mainNeedleColour; // $BBGGRR
};
// t = parameter 36, model key, open mode, parameter 101.
Layout LayoutForType(uint16_t t, const QString &modelKey, bool openMode, uint16_t p101);

// Visibility of the input-2 controls (RefreshInput2): t = p36, f = p116, c = p101.
struct Input2Layout {
    std::optional<bool> currentLimitPanel;
    bool currentLimitSelector;   // lblcurrentLimitSel and GBCurLimSel
    bool input2Value;            // lblValPar116
    bool inputSelection;         // GBInp1_2_Selection
};
Input2Layout Input2ForType(uint16_t t, uint16_t f, uint16_t c);

// The input routing drawn behind the selector buttons, in the coordinates of the panel that holds
// them. Input 1 comes down from the input panels above into the set-point selector, whose output
// leaves to the right; with input 2 as a set point (f = 2) it joins the selector through the
// input 1/2 selector, otherwise the selector's second way comes from the page; with the
// current-limit selector shown, the limit enters it (and leaves it when input 2 has no function);
// with input 2 as the current limit (f = 1) it runs to its value label.
struct RoutingGeometry {
    QRect panel, selector, input12, currentLimit, value116;
    int wayLeft = 0;              // left edge of the column the lines run in
    bool input12Shown = false, currentLimitShown = false, value116Shown = false;
};
QVector<QLine> RoutingLines(const RoutingGeometry &g, uint16_t f);

// Gauge scales. Voltage: trunc(1.2 x eng(47)), 1 when that is 0 or below (also when word 47 is 0).
int VoltageGaugeMax(uint16_t word47, double eng47);
// Current: the unit size in amperes (engineering value of 62); 1 when word 62 is 0 or the size
// is 0 or below.
double CurrentGaugeMax(uint16_t word62, double eng62);
// "%0.<dec>fA" of the maximum; "1,0A" when word 62 is 0.
QString CurrentGaugeText(uint16_t word62, double max, int decimals);

// Model predicates on a key (the page never asks the global active key where it has one).
bool IsTalixCKey(const QString &k);   // TALIXC, TALIXC2PH, TALIXC3PH
bool IsTaleXKey(const QString &k);    // TALEX, TALEX3PH
bool IsThreePhaseCurrentKey(const QString &k);   // the current gauge shows three phases

} // namespace VKTalixC
