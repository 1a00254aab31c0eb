/*
 * Implements the TALIX HP rules as pure functions of register words and the access level; each
 * returns what the page applies to its gauges, pictures and panels.
 */
#include "VKTalixHPRegs.h"

#include <cmath>

namespace VKTalixHP {

namespace {
double pow10(uint16_t d) { return std::pow(10.0, d); }
} // namespace

Scales GaugeScales(uint16_t w65, uint16_t dec65, uint16_t w66, uint16_t dec66, uint16_t w67, uint16_t dec67)
{
    Scales s;
    // The word is read as signed and scaled by its decimals, then by 1.5: 4000 with one decimal
    // gives 600; zero keeps 600 and the texts.
    const double v = static_cast<int16_t>(w65) / pow10(dec65) * 1.5;
    if (v != 0) {
        s.voltageMax = v;
        s.voltageTextSet = true;
    }
    const double p = static_cast<int16_t>(w66) / pow10(dec66) * 1.5;
    s.powerMax = p != 0 ? p : 600;
    int div = 1;
    // The loop stops at 100000, above any word, so a large decimal count cannot overflow div; the
    // quotient is then 0 and currentMax 1.
    for (uint16_t i = 0; i < dec67 && div < 100000; ++i)
        div *= 10;
    s.current = w67 / div;
    s.currentMax = s.current > 1 ? s.current : 1;
    return s;
}

int ReferenceGauge(uint16_t cached, uint16_t parMax, uint16_t decimals)
{
    if (parMax == 0)
        return 0;   // a parameter without a range has no gauge position (no division by zero)
    // Truncated, not rounded: 333 with a maximum of 1000 and no decimals gives 333.
    return static_cast<int>(cached * 1000.0 / parMax / pow10(decimals));
}

LoadVoltage LoadVoltageRule(uint16_t w81)
{
    LoadVoltage r;
    // 0 shows and updates only the phase-to-phase gauge; 1 updates both; above 1 the neutral gauge
    // is shown but neither is updated.
    r.fnVisible = w81 != 0;
    r.updateFF = w81 <= 1;
    r.updateFN = w81 == 1;
    return r;
}

std::optional<std::array<bool, 3>> ScrLines(uint16_t w42)
{
    if (w42 > 3)
        return std::nullopt;
    std::array<bool, 3> lines{false, false, false};
    // Values 1 to 3 straighten phase w42 - 1; 0 straightens none.
    if (w42 >= 1)
        lines[w42 - 1] = true;
    return lines;
}

unsigned AccessPanels(unsigned shown, int level)
{
    if (level <= 0)
        return 0;
    if (level == 1)
        return PanelsLevel1;
    if (level >= 6)
        return PanelsAll;
    // Levels 2 to 5 keep only the calibration panels among those shown, dropping the factory
    // panels.
    return shown & PanelsLevel1;
}

} // namespace VKTalixHP
