#pragma once
// The working of a TALIX HP unit on top of the plain register model: plausible start values for
// what its TEST page reads, commands through coils and measurements that follow the reference.
//
// Reactions:
// - coil 53 (enable) and coil 54 (calibration mode) are mirrored in bits 0 and 1 of status word 115;
//   bit 2 of 115 is the inverted output state (0 while the output conducts);
// - coil 57 (bumpless) is simply kept;
// - a calibration coil (0-7, 9-13) stores the entered reading as the matching calibration point,
//   is journalled and cleared again by the unit;
// - the reference is register 46 (serial line, per mille) when 84 is 1, else 119 (analogue); while
//   enabled, currents 97-99, powers 102-104 and 112 and load voltages 123, 124 follow it.
// - alarm word 114 is set by the harness (setAlarms).
#include "UnitClasses.h"
#include "UnitModel.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Tests reach it from the rig's SimFamilyUnit by dynamic_cast.
class TalixHPUnit : public SimFamilyUnit
{
public:
    explicit TalixHPUnit(UnitModel &model);
    ~TalixHPUnit();
    TalixHPUnit(const TalixHPUnit &) = delete;
    TalixHPUnit &operator=(const TalixHPUnit &) = delete;

    static bool Serves(const std::string &modelKey);
    bool apply(const std::string &modelKey);
    bool applyModel(const std::string &modelKey) override { return apply(modelKey); }
    bool wantsScaleDefaults() const override { return false; }

    void setAlarms(uint16_t word);
    // Calibration coils the unit has carried out, in order.
    std::vector<int> calibrations() const;
    // Recomputes the measurements (after a harness change of a register).
    void recompute();

    static constexpr int CoilEnable = 53;
    static constexpr int CoilCalMode = 54;
    static constexpr int CoilBumpless = 57;

private:
    void onCoil(UnitModel &m, int coil, bool value);
    void recomputeLocked(UnitModel &m);

    UnitModel &m_model;
    mutable std::mutex m_journalLock;
    std::vector<int> m_calibrations;
};
