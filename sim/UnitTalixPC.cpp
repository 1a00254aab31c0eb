/*
 * Makes the plain register model behave like a TALIX PC/PN zone unit. apply loads the preset,
 * fills the family's registers, guards the zone count on the device mode and routes each accepted
 * write through onWrite. onWrite keeps the mode register, the set-point source flags and the
 * calibration and default commands, and calls recompute when a load, the zone count or the line
 * voltage changes. settle, step (driven by the clock) and onWrite all call recompute, which ramps
 * the outputs and derives power and current from them; m_phase, advanced by step, drives the
 * ripple.
 */
#include "UnitTalixPC.h"

#include "UnitWords.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Zone i uses base + i for every per-zone base; on the three-phase unit kCurrent holds three
// blocks of 8 zones, at +0, +8 and +16.
constexpr int kSetPoint = 100, kLoadPower = 124, kHigh = 197, kLow = 221, kOutput = 260, kCurrent = 526,
              kPower = 550, kLineVoltage = 505, kSpProgPort = 287, kSpSlave = 288, kSpMaster = 289,
              kSpKeyboard = 290, kSpSource = 365, kCalVoltLive = 504, kCalVoltage = 913;

} // namespace

TalixPCUnit::TalixPCUnit(UnitModel &model) : m_model(model) {}

TalixPCUnit::~TalixPCUnit()
{
    // The clock goes first, so its thread no longer calls step, then the hook; both lambdas
    // capture this.
    stopClock();
    m_model.setWriteHook(nullptr);
    m_model.clearWriteGuards();
}

bool TalixPCUnit::Serves(const std::string &k)
{
    return k == "TALIXPC" || k == "TALIXPCRST" || k == "TALIXPN" || k == "TALIXPN2";
}

bool TalixPCUnit::apply(const std::string &key)
{
    if (!Serves(key) || !m_model.applyPreset(key))
        return false;
    m_key = key;
    // Must be set before zones() is read: TALIXPCRST gives 8 zones, every other key 24.
    m_threePhase = key == "TALIXPCRST";
    UnitModel &m = m_model;
    const int n = zones();
    for (int i = 0; i < 24; ++i) {
        const bool used = i < n;
        // Set points 10.0 .. 95.0 %, loads 2.0 .. 7.5 kW, limits 0.5 A .. 25.0 A.
        m.setReg(kSetPoint + i, used ? static_cast<uint16_t>(100 + (i * 370) % 860) : 0);
        // Worked example for zone 3: set point 100 + 1110 % 860 = 350 (35.0 %), load 20 + 75 % 56
        // = 39 (3.9 kW); unused zones get 0.
        m.setReg(kLoadPower + i, used ? static_cast<uint16_t>(20 + (i * 25) % 56) : 0);
        // Limits are written for all 24 zones, used or not.
        m.setReg(kHigh + i, 250);
        m.setReg(kLow + i, 5);
    }
    for (int r = 0; r < 24; ++r) {
        // Rows 0..3 poll slave r + 1 for parameter 100 + r, which is zone r's set-point register;
        // later rows are empty.
        m.setReg(302 + 2 * r, r < 4 ? static_cast<uint16_t>(r + 1) : 0);   // master table: slave id
        m.setReg(303 + 2 * r, r < 4 ? static_cast<uint16_t>(100 + r) : 0); // and the parameter it reads
    }
    m.setReg(148, 10);            // t cycle 1.0 s
    m.setReg(155, 0);
    m.setReg(158, 500);
    m.setReg(159, 250);
    m.setReg(160, 0);
    m.setReg(162, 0);
    m.setReg(172, 100);
    m.setReg(247, 800);           // power limit 80.0 kW
    m.setReg(248, 1);
    m.setReg(252, 0);
    m.setReg(253, 0);
    m.setReg(254, 0);
    m.setReg(256, 0x0001);
    m.setReg(284, 1);
    m.setReg(285, 2);
    m.setReg(286, 0);
    m.setReg(287, 0);
    m.setReg(288, 0);
    m.setReg(289, 0);
    m.setReg(290, 1);             // set points from the keyboard
    m.setReg(301, 0);
    m.setReg(350, 1);
    m.setReg(351, 1);
    m.setReg(352, 1);
    m.setReg(353, 0);
    m.setReg(354, 0);
    m.setReg(355, 1);
    m.setReg(356, 0);
    m.setReg(357, 0);
    m.setReg(358, 0);
    m.setReg(362, m_threePhase ? 582 : 400);
    m.setReg(365, 0);
    m.setReg(450, 3);
    m.setReg(451, 1);
    m.setReg(453, 0);
    m.setReg(457, 400);
    m.setReg(unitwords::TalixPCModeRegister, unitwords::TalixPCModeOperative);
    m.setReg(504, 2048);
    m.setReg(kLineVoltage, 400);
    m.setReg(522, 0);
    m.setReg(523, 3);
    m.setReg(524, 0);
    m.setReg(unitwords::TalixPCZoneCountRegister, static_cast<uint16_t>(n));
    m.setReg(574, 1);
    m.setReg(575, 2);
    m.setReg(576, 0);
    m.setReg(577, 0);
    m.setReg(652, 0);
    m.setReg(653, 0);
    m.setReg(654, 0);
    // Four words per group at 900 + 4 * group: low point, high point, an unused 0 and the actual
    // current in 0.1 A (100 = 10.0 A) that rawCurrent reads.
    const uint16_t cal[] = {120, 3900, 0, 100, 118, 3890, 0, 100, 121, 3910, 0, 100};
    for (int k = 0; k < 12; ++k)
        m.setReg(900 + k, cal[k]);
    m.setReg(913, 2048);
    m.setReg(914, 400);
    m.setReg(926, 0);
    m.setReg(936, m_threePhase ? 0x0001 : 0x0007);
    m.setReg(2010, 100);
    m.setReg(2013, 0);

    // Matches the mode word just written to 503, so onWrite starts from operative.
    m_mode = unitwords::TalixPCModeOperative;
    // The zone count is taken only in configuration mode.
    m.clearWriteGuards();
    // A write to 525 is accepted only while 503 holds the configuration mode word.
    m.setWriteGuard(unitwords::TalixPCModeRegister, unitwords::TalixPCModeConfig, unitwords::TalixPCZoneCountRegister, unitwords::TalixPCZoneCountRegister);
    m.setWriteHook([this](UnitModel &um, int a, uint16_t v) { onWrite(um, a, v); });
    // Outputs start at their set points, with measures to match.
    settle();
    return true;
}

void TalixPCUnit::onWrite(UnitModel &m, int address, uint16_t value)
{
    if (address == unitwords::TalixPCModeRegister) {
        switch (value) {
        case unitwords::TalixPCEnterConfig: m_mode = unitwords::TalixPCModeConfig; break;
        case unitwords::TalixPCEnterCalib: m_mode = unitwords::TalixPCModeCalib; break;
        case unitwords::TalixPCOperative: m_mode = unitwords::TalixPCModeOperative; break;
        default: break;
        }
        // Writes back the mode, not the command: writing 90 reads 3 afterwards, and an unknown
        // word reads the unchanged mode.
        m.setReg(address, m_mode);
        return;
    }
    // Set points from the PC's connections: one of them at a time; with none the unit's own source
    // (register 365: 3 the Modbus master, anything else the keyboard).
    if (address == kSpProgPort || address == kSpSlave) {
        // Only a non-zero flag clears the other one; writing 0 leaves the other flag as it was.
        if (value != 0)
            m.setReg(address == kSpProgPort ? kSpSlave : kSpProgPort, 0);
        followSpSource(m);
        return;
    }
    if (address == kSpSource) {
        followSpSource(m);
        return;
    }
    // A calibration command stores the present raw measure as the point; the word then reads that
    // point, not the command.
    if (value == unitwords::TalixPCStart) {
        switch (address) {
        case kCalVoltage: m.setReg(address, m.reg(kCalVoltLive)); return;
        // Group index from the address: 904 gives (904 - 900) / 4 = 1.
        case 900: case 904: case 908: m.setReg(address, rawCurrent(m, (address - 900) / 4, false)); return;
        case 901: case 905: case 909: m.setReg(address, rawCurrent(m, (address - 901) / 4, true)); return;
        default: break;
        }
    }
    // Default-loading commands are taken and cleared.
    if (address == 357 || address == 358 || address == 926) {
        m.setReg(address, 0);
        return;
    }
    // With ms 0 and no settling, recompute keeps each output (clamped, and zeroed above the count)
    // and only refreshes the measures.
    if ((address >= kLoadPower && address < kLoadPower + 24) || address == unitwords::TalixPCZoneCountRegister
        || address == kLineVoltage)
        recompute(m, false, 0);
}

void TalixPCUnit::followSpSource(UnitModel &m)
{
    // A PC connection flag clears both 289 and 290; otherwise 365 == 3 chooses the master and
    // anything else the keyboard.
    const bool pc = m.reg(kSpProgPort) != 0 || m.reg(kSpSlave) != 0;
    const bool master = !pc && m.reg(kSpSource) == 3;
    m.setReg(kSpMaster, master ? 1 : 0);
    m.setReg(kSpKeyboard, !pc && !master ? 1 : 0);
}

uint16_t TalixPCUnit::rawCurrent(UnitModel &m, int group, bool high)
{
    // A current transformer reads about 120 counts with no load and 38.5 counts per ampere of the
    // actual current entered for the group (903, 907, 911; 0.1 A).
    if (!high)
        return static_cast<uint16_t>(118 + group * 2);
    const double amps = m.reg(903 + 4 * group) / 10.0;
    // Example: 10.0 A gives 120 + 385 = 505; the result is clamped to 0..4095.
    return static_cast<uint16_t>(std::clamp(std::lround(120 + 38.5 * amps), 0L, 4095L));
}

void TalixPCUnit::settle() { recompute(m_model, true, 0); }

void TalixPCUnit::step(int ms)
{
    if (ms <= 0)
        return;
    // Advances the ripple so each tick shows slightly different measures.
    m_phase += 1;
    recompute(m_model, false, ms);
}

void TalixPCUnit::recompute(UnitModel &m, bool settleOutputs, int ms)
{
    // A count above the family's zones is capped, for example 30 on a 24-zone unit acts as 24.
    const int count = std::min<int>(m.reg(unitwords::TalixPCZoneCountRegister), zones());
    // At least 1 V, so a voltage of 0 cannot divide by zero.
    const double volts = std::max<double>(m.reg(kLineVoltage), 1.0);
    const unsigned phase = m_phase.load();
    // Outputs move at most 20 %/s towards the set point.
    const int maxStep = std::max(1, ms * 200 / 1000);
    for (int i = 0; i < 24; ++i) {
        int out = 0;
        if (i < count) {
            const int sp = std::min<int>(m.reg(kSetPoint + i), 1000);
            out = m.reg(kOutput + i);
            if (settleOutputs || ms == 0)
                out = settleOutputs ? sp : out;
            else
                out += std::clamp(sp - out, -maxStep, maxStep);
            out = std::clamp(out, 0, 1000);
        }
        m.setReg(kOutput + i, static_cast<uint16_t>(out));
        // Zones past zones() still have their output written, as 0, but get no measures.
        if (i >= zones())
            continue;
        // Ripple of about 1 % on the measures.
        const double ripple = out > 0 ? 1.0 + 0.01 * std::sin(phase * 0.9 + i * 1.3) : 1.0;
        // Example: load 39, output 350 gives 3.9 * 0.35 = 1.365 kW, stored as 137 (0.01 kW) before
        // ripple.
        const double kw = m.reg(kLoadPower + i) / 10.0 * out / 1000.0 * ripple;
        m.setReg(kPower + i, static_cast<uint16_t>(std::lround(kw * 100)));
        if (m_threePhase) {
            // Per-phase current P / (sqrt(3) * V): 1365 W at 400 V gives about 1.97 A, stored as
            // 20 (0.1 A) in all three phase blocks.
            const uint16_t a = static_cast<uint16_t>(std::lround(kw * 1000 / (std::sqrt(3.0) * volts) * 10));
            m.setReg(kCurrent + i, a);
            m.setReg(kCurrent + 8 + i, a);
            m.setReg(kCurrent + 16 + i, a);
        } else {
            // Single-phase P / V: 1365 W at 400 V gives 3.41 A, stored as 34.
            m.setReg(kCurrent + i, static_cast<uint16_t>(std::lround(kw * 1000 / volts * 10)));
        }
    }
}

void TalixPCUnit::setAlarmWord(int n, uint16_t v)
{
    // An n outside 0..2 is ignored.
    if (n >= 0 && n < 3)
        m_model.setReg(252 + n, v);
}

void TalixPCUnit::setMasterErrors(uint16_t w652, uint16_t w653)
{
    m_model.setReg(652, w652);
    m_model.setReg(653, w653);
}

void TalixPCUnit::setDigitalInputs(uint16_t bits) { m_model.setReg(256, bits); }

void TalixPCUnit::setShortCircuit(uint16_t bits) { m_model.setReg(522, bits); }

void TalixPCUnit::setSpSourceFlags(bool progPort, bool slave, bool master, bool keyboard)
{
    // Each bool is stored as 0 or 1.
    m_model.setReg(287, progPort);
    m_model.setReg(288, slave);
    m_model.setReg(289, master);
    m_model.setReg(290, keyboard);
}

void TalixPCUnit::startClock(int periodMs)
{
    // The lambda captures this, which is why the destructor stops the clock before anything else.
    m_clock.start(periodMs, [this](int ms) { step(ms); });
}

void TalixPCUnit::stopClock()
{
    m_clock.stop();
}
