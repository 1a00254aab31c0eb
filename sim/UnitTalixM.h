#pragma once
// The working of a TALIX M, M 3PH or CL unit on top of the plain register model: the unit type in
// register 36 and the model code in 121, plausible start values for what the TEST page reads,
// the status word following the command word, and measurements following the reference.
//
// Reactions (on writes the unit accepted):
// - register 14 bit 2 (enable) lights status bit 2 (ON); with bit 4 (limit from the serial line)
//   and an output above the limit of register 17 the unit limits and raises status bit 4;
// - output (12, %) = reference (15) scaled by the rescaling (16), 0 while disabled, cut to the limit;
//   voltage (10) and current (11) follow it against the full scales in 42 and 38;
// - 18 and 19 keep what is written, like every other register;
// - factory settings: the guard pair then 0 written to register 67 arms one command; a rising bit
//   7 (load) or 6 (save) of register 14 is then journalled as done, without the guard as refused.
// Alarms, calibrating and the digital inputs (bits 0, 1, 3, 5, 8, 9 of 13) and the input functions
// (32, 33) are the test harness's.
#include "UnitModel.h"

#include <cstdint>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class TalixMUnit
{
public:
    struct Options {
        int unitType = -1;            // register 36; -1: the model's own (M 3, M 3PH 4, CL 6)
        uint16_t di1Function = 2;     // register 32: force voltage feedback
        uint16_t di2Function = 4;     // register 33: force phase angle
    };

    explicit TalixMUnit(UnitModel &model);
    ~TalixMUnit();
    TalixMUnit(const TalixMUnit &) = delete;
    TalixMUnit &operator=(const TalixMUnit &) = delete;

    static bool Serves(const std::string &modelKey);
    static uint16_t DefaultType(const std::string &modelKey);
    // The model code a unit of the model reports in register 121.
    static uint16_t ModelCode(const std::string &modelKey);

    // Loads the model's preset, then the family's registers and reactions; false for another key.
    bool apply(const std::string &modelKey, const Options &options);
    bool apply(const std::string &modelKey) { return apply(modelKey, Options{}); }

    // Test harness: a status bit the unit raises by itself, the input functions.
    void setStatusBit(int bit, bool on);
    void setInputFunctions(uint16_t di1, uint16_t di2);
    // Recomputes the status and the measurements from the command registers.
    void recompute();

    // Factory commands the unit saw, in order: "load", "save", "load refused", "save refused".
    std::vector<std::string> factoryJournal() const;

    static constexpr uint16_t HarnessBits = (1u << 0) | (1u << 1) | (1u << 3) | (1u << 5) | (1u << 8) | (1u << 9);

private:
    void onWrite(UnitModel &m, int address, uint16_t value);
    void recomputeLocked(UnitModel &m);

    UnitModel &m_model;
    // Harness bits of register 13. No lock of our own: the write hook runs under the model's lock,
    // and a second lock taken in the other order by the harness could deadlock.
    std::atomic<uint16_t> m_harness{0};
    // Taken only innermost (never while waiting for the model's lock).
    mutable std::mutex m_journalLock;
    std::vector<std::string> m_journal;
    int m_guardStep = 0;          // 0, 1 after word 1, 2 after word 2, 3 armed (after the 0)
    uint16_t m_lastCommand = 0;   // command word before the last write
};
