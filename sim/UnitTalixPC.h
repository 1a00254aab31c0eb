#pragma once
// The working of a zone-family unit (TALIX PC, PC 2/3PH, PN, PN2) on top of the plain register
// model: plausible start values for every register its TEST pages read, zone outputs that move
// towards their set points, live powers and currents that follow the outputs, the device mode of
// register 503 and the zone count that the unit takes only in configuration mode.
//
// Reactions (on writes the unit accepted, plus a clock):
// - register 503: 90 enters configuration (reads 3), 170 calibration (4), 165 back to operative
//   (0); any other word leaves the mode as it was;
// - register 525 (zone count) is written only in configuration mode; zones above the count are
//   off;
// - registers 287 / 288 (set points from the programming port / the slave port): one at a time;
//   289 (Modbus master) and 290 (keyboard) follow, by register 365, while neither is set;
// - a 1 written to a calibration register (913 voltage; 900/901, 904/905, 908/909 current low and
//   high of the three groups) stores the present raw measure there as the calibration point;
// - the default-loading commands 357, 358 and 926 are taken and read 0 again;
// - the clock moves each output (260 + i) towards its set point (100 + i) and recomputes live
//   power (550 + i, 0.01 kW) from the rated load (124 + i, 0.1 kW) and the current (526 + i,
//   0.1 A; on the 2/3PH unit per phase 526/534/542 + i) from the line voltage (505), with a
//   little ripple so that a page shows live values.
#include "UnitModel.h"
#include "SimClock.h"

#include <atomic>
#include <cstdint>
#include <string>

class TalixPCUnit
{
public:
    explicit TalixPCUnit(UnitModel &model);
    ~TalixPCUnit();
    TalixPCUnit(const TalixPCUnit &) = delete;
    TalixPCUnit &operator=(const TalixPCUnit &) = delete;

    static bool Serves(const std::string &modelKey);

    // Loads the model's preset, then the family's registers and reactions. False for a key the
    // family does not have.
    bool apply(const std::string &modelKey);

    // Advances the outputs by ms (ramps and ripple). Thread-safe.
    void step(int ms);
    void startClock(int periodMs = 100);
    void stopClock();
    // Recomputes outputs at once (set points reached) and the values that follow them.
    void settle();

    // Test harness: words the unit raises by itself.
    void setAlarmWord(int n, uint16_t v);          // n 0..2: registers 252..254
    void setMasterErrors(uint16_t w652, uint16_t w653);
    void setDigitalInputs(uint16_t bits);          // 256
    void setShortCircuit(uint16_t bits);           // 522
    void setSpSourceFlags(bool progPort, bool slave, bool master, bool keyboard);   // 287..290

    int zones() const { return m_threePhase ? 8 : 24; }

private:
    void onWrite(UnitModel &m, int address, uint16_t value);
    void recompute(UnitModel &m, bool settleOutputs, int ms);
    void followSpSource(UnitModel &m);
    static uint16_t rawCurrent(UnitModel &m, int group, bool high);

    UnitModel &m_model;
    std::string m_key;
    bool m_threePhase = false;
    std::atomic<uint16_t> m_mode{0};
    std::atomic<unsigned> m_phase{0};
    SimClock m_clock;
};
