#pragma once
// The working of a SOLVARA 1PH/2PH/3PH or VK58E 2PH/3PH unit on top of the plain register model:
// ratings per model, live measurements that follow the power reference and the current limit,
// and the commands of the TEST page.
//
// Reactions (on writes the unit accepted):
// - register 45 (run state) is taken only while register 5 (serial commands) holds 1; a write
//   at any other time is acknowledged, ignored and journalled ("write refused by guard");
// - register 47 = 1 (reset) clears the alarms of registers 1 and 2;
// - the output follows the reference (register 4 when register 3 = 1, else the external input in
//   register 8) while the unit runs (register 45 = 1); the load current is capped by the current
//   limit (register 91 when register 90 = 1, else the analogue input in register 10), and
//   register 51 tells when the cap acts; voltages, power and phase currents follow.
// Registers 1, 2, 48, 49 and 98 are set from outside (tests, the stdin commands); recompute()
// takes such changes into the measurements.
#include "UnitClasses.h"
#include "UnitModel.h"

#include <string>

class SolvaraUnit : public SimFamilyUnit
{
public:
    struct Ratings {
        uint16_t code;          // register 121
        uint16_t ratedVoltage;  // register 116, V
        uint16_t ratedCurrent;  // register 119, in 10^-decimals A
        uint16_t lineVoltage;   // register 123, V
        uint16_t firmware;      // register 124
        uint16_t decimals;      // register 125
        int phases;
    };

    explicit SolvaraUnit(UnitModel &model);
    ~SolvaraUnit() override;

    static bool Serves(const std::string &modelKey);
    // The ratings a unit of the model reports.
    static Ratings RatingsFor(const std::string &modelKey);

    bool applyModel(const std::string &modelKey) override;
    // The settings start at the scale table's defaults; the measurements then follow them.
    bool wantsScaleDefaults() const override { return true; }
    void run() override { recompute(); }
    // Recomputes the measurements from the registers (after a harness change).
    void recompute();

private:
    void recomputeLocked(UnitModel &m);

    UnitModel &m_model;
    int m_phases = 3;
};
