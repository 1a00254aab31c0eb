#pragma once
// The working of the VK47 (VK58M) and VK64 units on top of the plain register model: the byte-wide
// settings packed two to a register, the model code, plausible measurements, and the write-enable
// register 123 that opens the configuration registers 124-128 for a short time only.
//
// A write to 124-128 outside that window is acknowledged, as the units do, but not taken; the trace
// notes it ("write refused by guard"), so tests can tell a refused write from a taken one.
#include "UnitModel.h"
#include "SimClock.h"

#include <chrono>
#include <mutex>
#include <string>

class VKUnit
{
public:
    // How long the write-enable word keeps 124-128 open, from its write.
    static constexpr int DefaultWriteWindowMs = 500;
    // The line speed the VK unit searches of the program use.
    static constexpr int DefaultBaud = 9600;

    // How long a calibration keeps register 3 bit 3 set.
    static constexpr int DefaultCalibrationMs = 3000;

    explicit VKUnit(UnitModel &model);
    ~VKUnit();

    static bool Serves(const std::string &modelKey);

    // Loads the model's preset and the family's registers, the write window and the baud. False
    // for a key the family does not have.
    bool apply(const std::string &modelKey);

    // Knob: the write-enable window (0: open until another word is written to 123).
    void setWriteWindow(int ms);

    // Starts the unit's clock: the measurements follow the reference, a calibration ends.
    void startClock(int periodMs = 100);
    void stopClock();
    // One clock step (tests drive it directly).
    void step();
    void setCalibrationTime(int ms) { m_calMs = ms; }

    // Harness: alarm bits of register 3 (SC bit 0, HB bit 1, current limit bit 4, over
    // temperature bit 5).
    void setAlarms(bool sc, bool hb, bool curLimit, bool overTemp);
    // VK47: the functions of the digital inputs (registers 32 and 33; 4 = firing type by input).
    void setInputFunctions(int di1, int di2);

    // Packs two bytes as the units keep them (high byte first).
    static uint16_t pack(int high, int low) { return static_cast<uint16_t>((high & 0xFF) << 8 | (low & 0xFF)); }

private:
    UnitModel &m_model;
    std::string m_key;
    int m_windowMs = DefaultWriteWindowMs;
    int m_calMs = DefaultCalibrationMs;

    void onWrite(int address, uint16_t value);
    std::mutex m_calLock;   // the calibration state, shared with the clock thread
    std::chrono::steady_clock::time_point m_calEnds{};
    bool m_calibrating = false;
    SimClock m_clock;
};
