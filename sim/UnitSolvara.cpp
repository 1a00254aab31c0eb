/*
 * Gives the plain register model the behaviour of the SOLVARA and VK58E units. applyModel loads
 * the model's preset, then writes its ratings and starting settings, guards register 45 behind
 * register 5 and installs a write hook. The hook clears the alarms on a reset write and recomputes
 * the measurements when a reference, limit or run register changes. recompute does the same for
 * changes made from outside.
 */
#include "UnitSolvara.h"

#include <algorithm>
#include <cmath>

SolvaraUnit::SolvaraUnit(UnitModel &model) : m_model(model) {}

// The hook captures this, so it is removed before the object goes; otherwise a later write would
// call into a destroyed unit.
SolvaraUnit::~SolvaraUnit() { m_model.setWriteHook(nullptr); }

bool SolvaraUnit::Serves(const std::string &k)
{
    return k == "SOLVARA1PH" || k == "SOLVARA2PH" || k == "SOLVARA3PH" || k == "VK58E2PH" || k == "VK58E3PH";
}

SolvaraUnit::Ratings SolvaraUnit::RatingsFor(const std::string &k)
{
    // The model code carries a hardware variant in its high byte; the check looks at the low byte.
    if (k == "SOLVARA1PH")
        return {0x011D, 230, 250, 230, 210, 1, 1};
    if (k == "SOLVARA2PH")
        return {0x012D, 400, 60, 400, 210, 0, 2};
    if (k == "VK58E2PH")
        return {0x012E, 400, 90, 400, 305, 0, 2};
    if (k == "VK58E3PH")
        return {0x013E, 480, 150, 480, 305, 0, 3};
    return {0x013D, 400, 100, 400, 212, 0, 3};   // SOLVARA3PH
}

bool SolvaraUnit::applyModel(const std::string &key)
{
    // applyPreset clears the map, guards, hook and exceptions, so every setting below has to come
    // after it.
    if (!Serves(key) || !m_model.applyPreset(key))
        return false;
    const Ratings r = RatingsFor(key);
    m_phases = r.phases;
    UnitModel &m = m_model;
    m.setReg(121, r.code);
    m.setReg(116, r.ratedVoltage);
    m.setReg(119, r.ratedCurrent);
    m.setReg(123, r.lineVoltage);
    m.setReg(124, r.firmware);
    m.setReg(125, r.decimals);
    m.setReg(3, 1);        // reference from the serial line
    m.setReg(4, 500);      // 50.0 %
    m.setReg(5, 0);        // serial start/stop commands off
    m.setReg(8, 300);      // external input 30.0 %
    m.setReg(10, 1000);    // analogue limit 100.0 %
    m.setReg(45, 1);       // running
    m.setReg(70, 1);
    m.setReg(90, 1);       // current limit from the serial line
    m.setReg(91, 1000);    // 100.0 %
    m.setReg(98, r.phases == 1 ? 0 : 2);
    m.setReg(48, 0x0004);  // enabled
    // A write to the run state needs the serial commands enabled first.
    m.setWriteGuard(5, 1, 45, 45);
    // The hook receives the model it runs on and recomputes through recomputeLocked on that model;
    // it reads m_phases through this.
    m.setWriteHook([this](UnitModel &um, int a, uint16_t v) {
        if (a == 47 && v == 1) {
            um.setReg(1, 0);
            um.setReg(2, 0);
        }
        switch (a) {
        case 3: case 4: case 8: case 10: case 45: case 90: case 91:
            recomputeLocked(um);
            break;
        default:
            break;
        }
    });
    // Brings the measurements in line with the starting settings before any request arrives.
    recompute();
    return true;
}

void SolvaraUnit::recompute() { recomputeLocked(m_model); }

void SolvaraUnit::recomputeLocked(UnitModel &m)
{
    const bool running = m.reg(45) == 1;
    // Example: register 3 = 1 and register 4 = 500 give a reference of 0.5; values above 1000
    // count as 1000.
    const double reference = std::min<double>(m.reg(3) == 1 ? m.reg(4) : m.reg(8), 1000) / 1000.0;   // 0..1
    const double limit = std::min<double>(m.reg(90) == 1 ? m.reg(91) : m.reg(10), 1000) / 1000.0;
    // Decimals are capped at 3, so the scale is at most 1000.
    const int d = std::min<int>(m.reg(125), 3);
    const double scale = std::pow(10.0, d);
    const double rated = m.reg(119) / scale;   // A

    double out = running ? reference : 0.0;
    // The load draws 80 % of the rated current at full output.
    double amps = 0.8 * rated * out;
    const double cap = rated * limit;
    const bool limited = amps > cap;
    if (limited) {
        amps = cap;
        // Output is scaled back so the voltage matches the capped current.
        out = rated > 0 ? amps / (0.8 * rated) : 0;
    }
    const double line = m.reg(123);
    const double volts = line * out;
    // 1.73 stands for the square root of three in the multi-phase power.
    const double kw = volts * amps * (m_phases == 1 ? 1.0 : 1.73) / 1000.0;
    const uint16_t a = static_cast<uint16_t>(std::lround(amps * scale));

    m.setReg(11, static_cast<uint16_t>(line));
    m.setReg(31, static_cast<uint16_t>(std::lround(volts)));
    m.setReg(32, static_cast<uint16_t>(std::lround(kw * 10)));
    m.setReg(33, m_phases == 1 ? 0 : a);
    m.setReg(34, a);
    m.setReg(35, m_phases == 1 ? 0 : a);
    m.setReg(51, limited ? 1 : 0);
    uint16_t din = m.reg(48);
    // Only bit 1 of register 48 follows the run state; its other bits are kept.
    din = running ? (din | 0x0002) : (din & ~0x0002);
    m.setReg(48, din);
    uint16_t dout = m.reg(49);
    dout = out > 0 ? (dout | 0x0001) : (dout & ~0x0001);
    m.setReg(49, dout);
}
