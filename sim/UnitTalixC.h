#pragma once
// The working of a TALIX C-family unit (TALIX C 1/2/3PH, TaleX 1PH/3PH/1x3, TALIX S) on top of the
// plain register model: plausible start values for the registers its TEST pages read, live
// measurements that follow the set point while the unit is enabled, status bits that follow the
// commands, the energy totaliser, and the write lock of register 1.
//
// Reactions (all on writes the unit accepted, plus a clock for what grows with time):
// - register 1: on the TALIX C and TaleX 1PH/3PH units configuration writes are taken only while
//   it holds the unlock word (lockConfig); the command, set-point and energy registers stay
//   writable, as on the units. TALIX S and TaleX 1x3 take configuration writes without it: their
//   lock follows the access level of their TEST page, and a recipe download never unlocks them;
// - register 14 bit 2 (enable) lights status bit 2 (ON); bit 4 with a limit in register 17 makes
//   the current limit act (status bit 4);
// - output (12) = set point (15) scaled by the rescaling (16), 0 while disabled; voltage (10),
//   current (11, phase currents 54..56), power (123, 131) and cos phi (102) follow it;
// - the current capture (registers 1001..1600): a sine-like load current whose amplitude follows
//   register 11 (zero while the unit is off), ten half waves of 60 samples lagging the voltage by
//   4 samples; from firmware 1430 (register 48) each word is a 15-bit magnitude with bit 15 set at
//   the voltage zero crossings, below it an offset magnitude without flags. Bit 0 of register 141
//   says a capture is ready; when the program clears it the unit notes it in the trace ("capture
//   taken"), takes a new capture at once and sets the bit again. Registers 18, 39 and 48 can be
//   changed at any time (Options, or the simulator's `set` command): the next capture follows;
// - a write of 0 to register 123 clears the energy count (125 low, 126 high, in 0.1 kWh);
// - registers 91..93 are the unit's clock (UTC at start, ticking each second, settable), 139 turns
//   logging on (1 at start) and 70 is the logging period; all three stay writable on a locked unit;
// - the clock adds energy while power flows and moves the temperature towards its working value;
// - an input calibration command (1..4) in register 35 is answered there after a short time (run by
//   the clock) with 10 (done), or with the answer the harness chose (11 low above high, 12 high
//   above low);
// - a save or restore of the configuration: bit 6 (save) or 7 (restore) of register 14 is cleared
//   and the command journalled once the matching guard word reaches register 8; the factory-default
//   word in register 7 is journalled too.
#include "UnitModel.h"
#include "SimClock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class TalixCUnit
{
public:
    struct Options {
        uint16_t options = 0xFF;     // register 6: COM2 hardware, WiFi, logger, CL, HB, energy, retransmission
        uint16_t fieldbus = 0;       // register 5
        uint16_t unitSize = 40;      // register 62, A (above 10999: extended unit)
        uint16_t lineVoltage = 400;  // register 47, V
        int unitType = -1;           // register 36; -1: the model's own type
        bool lockConfig = true;      // configuration writes need the unlock word in register 1 (not on TALIX S, TaleX 1x3)
        uint16_t firmware = 1450;    // register 48: 1430 and above, captures in the new format
        uint16_t currentScale = 400; // register 39
        uint16_t firingMode = 3;     // register 18 (3 burst, 4 phase angle, 20 phase angle with soft start)
    };

    explicit TalixCUnit(UnitModel &model);
    ~TalixCUnit();
    TalixCUnit(const TalixCUnit &) = delete;
    TalixCUnit &operator=(const TalixCUnit &) = delete;

    // Model keys this unit serves.
    static bool Serves(const std::string &modelKey);
    // Units whose configuration writes wait for the unlock word in register 1.
    static bool LocksConfiguration(const std::string &modelKey);
    // The type register value a unit of the model reports by default.
    static uint16_t DefaultType(const std::string &modelKey);

    // Loads the model's preset, then the family's registers and reactions. False for a key the
    // family does not have.
    bool apply(const std::string &modelKey, const Options &options);
    bool apply(const std::string &modelKey) { return apply(modelKey, Options{}); }

    // Advances the unit's own clock by ms (energy, temperature). Thread-safe.
    void step(int ms);
    // Runs step() from a thread of its own every periodMs until stopClock() or destruction.
    void startClock(int periodMs = 100);
    void stopClock();

    // Test harness: status bits the unit raises by itself (alarms, digital inputs).
    void setStatusBit(int bit, bool on);
    // Recomputes the measurements from the command registers (after a harness change).
    void recompute();

    // Takes a new current capture into registers 1001..1600 from the present registers.
    void takeCapture();
    // How often the program has cleared bit 0 of register 141 (taken a capture).
    int captureClears() const { return m_captureClears.load(); }

    static constexpr int CaptureFirstReg = 1001;
    static constexpr int CaptureSamples = 600;
    static constexpr int CaptureHalfWave = 60;   // samples per half wave
    static constexpr int CaptureLag = 4;         // current behind voltage, samples
    static constexpr int CaptureReadyReg = 141;

    // Energy count in 0.1 kWh (registers 126:125).
    uint32_t energyCount() const;

    // Calibration: the answer to the next commands (10, 11 or 12) and how long the unit takes.
    void setCalibrationAnswer(uint16_t answer) { m_calAnswer = answer; }
    void setCalibrationDelay(int ms) { m_calDelayMs = ms; }
    // Configuration commands the unit saw, in order: "save", "restore", "factory default", or the
    // same followed by " refused" (a guard word without its command bit, a wrong factory word).
    std::vector<std::string> serviceJournal() const;

    static constexpr uint16_t StatusOn = 1u << 2;
    static constexpr uint16_t StatusCurrentLimit = 1u << 4;

private:
    void onWrite(UnitModel &m, int address, uint16_t value);
    void recomputeLocked(UnitModel &m);
    void takeCaptureLocked(UnitModel &m);

    UnitModel &m_model;
    std::string m_key;
    mutable std::mutex m_energyLock;
    double m_energyFraction = 0;   // part of 0.1 kWh not yet counted
    int m_tempCarryMs = 0;
    int m_clockCarryMs = 0;
    std::atomic<bool> m_energyReset{false};
    std::atomic<int> m_captureClears{0};
    SimClock m_clock;
    // Calibration in progress: due time on the steady clock (ms), 0 for none.
    std::atomic<int64_t> m_calDueMs{0};
    std::atomic<uint16_t> m_calAnswer{10};
    std::atomic<int> m_calDelayMs{200};
    // Taken only innermost (the write hook runs under the model's lock).
    mutable std::mutex m_journalLock;
    std::vector<std::string> m_journal;
};
