#pragma once
// Byte-packed registers of the VK64 and VK47 units: merging a byte into a register word, percent
// and span scaling of byte values, the list choices that set the spans, the feedback code of the
// VK64 register 125, address bits of the DIP switches and the guarded write tables. No Qt.
#include "VKTestSession.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace VKByteRegs {

// Status bits of register 3 and command bits of register 4.
inline constexpr uint16_t StsSC = 0x01, StsHB = 0x02, StsOn = 0x04, StsCalibrating = 0x08;
inline constexpr uint16_t StsCurrentLimit = 0x10, StsOverTemp = 0x20;   // VK64 only
inline constexpr uint16_t CmdCalibrate = 0x01, CmdReferenceSerial = 0x02, CmdEnable = 0x04, CmdReset = 0x08;
inline constexpr uint16_t CmdLimitSerial = 0x10;                          // VK64 only

uint16_t MergeHigh(uint16_t word, int v);   // high byte := v, low byte kept
uint16_t MergeLow(uint16_t word, int v);    // low byte := v, high byte kept
inline int High(uint16_t w) { return (w >> 8) & 0xFF; }
inline int Low(uint16_t w) { return w & 0xFF; }

int PercentToByte(int percent);             // percent x 255 / 100, integer
int ByteToPercent(int word);                // word x 100 / 255, rounded
double ByteToSpan(int b, int span);         // b x span / 255

// Unit-size list position (-1: nothing chosen) to the current full scale in A, on the VK64 and
// the VK47 pages alike.
int CTSpanForSize(int index);
// Voltage list position to the voltage full scale in V.
int VSpanForVoltage(int index);

// Feedback of register 125: tab 0 V2, 1 V, 2 I, 3 P (VxI). Bit 0: the unit changed to V itself.
inline constexpr uint16_t FeedbackChangedToV = 0x01;
enum class Feedback { V2 = 0, V = 1, I = 2, P = 3 };
// The tab the register shows; bit 0 set means the unit changed to V; an unknown low byte gives
// nothing (label and tab stay as they were).
std::optional<Feedback> DecodeFeedback(uint16_t reg125);
int FeedbackCode(Feedback f);                // 0, 32, 64, 128
uint16_t FeedbackWord(uint16_t reg125, Feedback f);   // (reg and $FF01) or code

// Firing of the VK47 register 125: type in bits 0-3, options in bits 4-7, soft-start time (10 ms
// steps) in the high byte. The firing tabs are ZC, SC, BF, PA in that order (tab = type - 1).
enum class Firing { ZC = 1, SC = 2, BF = 3, PA = 4 };
inline constexpr int FiringOptSoftStart = 0x10;
inline constexpr int FiringOptDelayTrigger = 0x20;
struct FiringView {
    std::optional<Firing> type;   // nothing for an unknown code: tab and label stay as they were
    bool softStart = false;       // soft start chosen: its box ticked and its time shown
    bool softStartBox = false;    // the soft-start label and box shown (not while delay trigger)
    bool delayTrigger = false;    // the delay-trigger spin shown (delay trigger, not on PA)
    int softStartTime = 0;        // high byte
};
FiringView DecodeFiring(uint16_t reg125);
const char *FiringText(Firing f);                        // "ZC", "SC", "BF", "PA"
uint16_t FiringTypeWord(uint16_t reg125, Firing f);      // (reg and $FFF0) or type
// Register 127 with the type's default cycle time in the high byte (60 for ZC, 240 for the others).
uint16_t FiringCycleWord(uint16_t reg127, Firing f);
uint16_t SoftStartOptionWord(uint16_t reg125, bool on);  // bit 4 set or cleared
// Delay trigger in ms (0.0..5.0) as the unit's 0.1 ms steps, rounded and clamped to 0..50.
int DelayTriggerSteps(double ms);

// The VK47 firing tab may be changed only while neither digital input (registers 32 and 33)
// chooses the firing type (function 4); a word that could not be read counts as choosing it.
inline constexpr int VK47RegInputFunction1 = 32, VK47RegInputFunction2 = 33;
inline constexpr uint16_t InputChoosesFiring = 4;
bool InputLeavesFiringFree(std::optional<uint16_t> function);

// Address from the eight switch bits (bit k-1 for switch k).
int DipAddress(const int bits[8]);
// Slave addresses the page sets.
inline bool AddressValid(int a) { return a >= 1 && a <= 247; }

// Power read back in % of register 127 (0 taken as 1).
double PowerReadBack(int avg124, uint16_t reg127);

// A guarded table: the write-enable word first, then the register's new word, then (when
// reread) a read of it.
std::vector<VKTestTabEntry> GuardedTable(int reg, uint16_t word, bool reread);
// The write-enable word, then each (register, word) written in order.
std::vector<VKTestTabEntry> GuardedWrites(std::initializer_list<std::pair<int, uint16_t>> writes);

} // namespace VKByteRegs
