#pragma once
// Registers of the TALIX M, M 3PH and CL units as their TEST page uses them, and the pure rules
// over them: status and command bits, the firing and feedback codes with their pages, monitor
// texts and request keys, the firing pages each unit type offers, the interlock of the digital
// inputs that force a mode, the unit types each model accepts with the unit-type message, and the
// conversions of the reference, rescaling and current-limit registers. No Qt and no page state.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VKTalixM {

// ---- registers (register n is parameter n and image word n) ----
enum Reg : int {
    RegVoltage = 10,
    RegCurrent = 11,
    RegPower = 12,
    RegStatus = 13,
    RegCommand = 14,
    RegReference = 15,
    RegRescaling = 16,
    RegCurrentLimit = 17,
    RegFiring = 18,
    RegFeedback = 19,
    RegBurst = 20,
    RegBurstDelay = 22,
    RegRamp = 23,          // BF+S burst ramp and PA+S soft start
    RegZcCycle = 24,
    RegFeedProp = 26,
    RegFeedInt = 27,
    RegDI1Function = 32,
    RegDI2Function = 33,
    RegUnitType = 36,
    RegLoadVoltage = 37,
    RegLoadCurrent = 38,
    RegLimitScale = 39,
    RegInit40 = 40,
    RegVoltageFullScale = 42,
    RegInit45 = 45,
    RegModelCode = 121,
};

// Registers read once when going on line, after the type check, in this order.
constexpr std::array<int, 4> InitialReads = {RegInit40, RegInit45, RegVoltageFullScale, RegLoadCurrent};

enum StatusBit : int { StsSC = 0, StsHB = 1, StsOn = 2, StsCalibrating = 3, StsCurrentLimit = 4, StsTH = 5,
                       StsDI1 = 8, StsDI2 = 9 };
enum CommandBit : int { CmdReferenceSerial = 1, CmdEnable = 2, CmdLimitSerial = 4 };
// Functions of the digital inputs (registers 32 and 33).
enum DIFunction : int { DIEnable = 0, DIForceVoltage = 2, DILocalRemote = 3, DIForcePhaseAngle = 4 };

constexpr bool Bit(uint16_t w, int b) { return (w >> b) & 1u; }
constexpr uint16_t WithBit(uint16_t w, int b, bool on)
{
    return static_cast<uint16_t>(on ? (w | (1u << b)) : (w & ~(1u << b)));
}
constexpr bool VKStsDi1(uint16_t r13) { return Bit(r13, StsDI1); }
constexpr bool VKStsDI2(uint16_t r13) { return Bit(r13, StsDI2); }

// ---- firing pager (register 18), pages in pager order ----
enum FiringPage : int { PageZC, PageSC, PageBF, PageBF_S, PageBF_DT, PagePA, PagePA_S, FiringPageCount };
// Object name, design caption and code written, per page.
const char *FiringPageName(int page);
const char *FiringPageCaption(int page);
uint16_t FiringPageCode(int page);

struct FiringMode {
    uint16_t code;
    int page;
    const char *monitor;
};
// The mode of a firing code (0 is on the ZC page, monitor "NO"); none for a code outside the table.
std::optional<FiringMode> DecodeFiring(uint16_t code);

// ---- feedback pager (register 19) ----
enum FeedbackPage : int { PageV2, PageV, PageI, PageP, PageNO, FeedbackPageCount };
const char *FeedbackPageName(int page);
const char *FeedbackPageCaption(int page);
uint16_t FeedbackPageCode(int page);

struct FeedbackMode {
    uint16_t code;
    int page;
    const char *monitor;
    const char *requestKey;
};
std::optional<FeedbackMode> DecodeFeedback(uint16_t code);

// ---- layout by unit type (register 36) ----
struct TypeLayout {
    std::array<bool, FiringPageCount> firing{};
    bool currentLimit = false;
};
// Firing pages and current-limit panels of a unit type; none for a type outside 3..6 (the page
// keeps its layout).
std::optional<TypeLayout> LayoutForType(uint16_t type);

// ---- interlock of the pagers ----
// Whether a tab click of the pager whose mode the function forces writes: when no input has the
// function, or an input that has it is inactive.
bool PagerWriteAllowed(int function, uint16_t r32, uint16_t r33, uint16_t r13);
// Whether the firing pager may leave its active page: not off PA+S while a force-PA input is active.
bool FiringChangeAllowed(uint16_t r32, uint16_t r33, uint16_t r13, bool activeIsPA_S);

// ---- unit check ----
// Unit types a model accepts (TALIXM 3, TALIXM3PH 4 or 5, TALIXCL 6); empty for another key.
std::vector<uint16_t> AcceptedTypes(const std::string &modelKey);
bool TypeAccepted(const std::string &modelKey, uint16_t type);
// "0003", "0004 or 0005", "0006" ("or" in the words of the language tables).
std::string RequiredTypeText(const std::string &modelKey, const std::string &orWord = "or");
std::string Hex4(uint16_t w);
// The words of the unit-type message, in the language the page gives.
struct UnitTypeWords {
    std::string actualModel = "Actual Model";
    std::string modelRequired = "Model required";
    std::string actualType = "Actual Type";
    std::string typeRequired = "Type required";
    std::string orWord = "or";
};
// The unit-type message (HTML): prefix is the "TST_No_Valid_UnitType" text; with withType the
// part on register 36 follows.
std::string UnitTypeMessage(const std::string &prefix, const std::string &modelDisplay, uint16_t r121,
                            const std::string &activeRev, bool withType, uint16_t r36,
                            const std::string &modelKey, const UnitTypeWords &words = {});

// ---- conversions ----
constexpr uint16_t ReferencePreset(int percent) { return percent >= 100 ? 1023 : percent >= 50 ? 512 : 0; }
// Rescaling entered in percent to the register (integer division).
constexpr uint16_t RescalingRaw(int value) { return static_cast<uint16_t>(value * 255 / 100); }
// Current limit: 1024 per 100 %; the slider shows raw * 100 shr 10.
constexpr int LimitPercent(uint16_t raw) { return (int(raw) * 100) >> 10; }
constexpr uint16_t LimitRaw(int percent) { return static_cast<uint16_t>(percent * 1024 / 100); }
// A full scale of 0 is taken as 1.
constexpr uint16_t FullScale(uint16_t w) { return w == 0 ? 1 : w; }

} // namespace VKTalixM
