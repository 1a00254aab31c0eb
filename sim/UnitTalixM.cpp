/*
 * Makes the register model act as a TALIX M, M 3PH or CL. apply() resets the harness bits and the
 * factory journal, writes the start registers and installs a write hook. The hook runs the factory
 * guard sequence, journals rising load/save command bits, and recomputes on writes to 14..17.
 * recomputeLocked() rebuilds status register 13 from the harness bits and the command word, then
 * derives output, voltage and current. m_harness is atomic and is read inside the model's lock.
 * The journal, the guard step and the last command are guarded by m_journalLock.
 */
#include "UnitTalixM.h"

#include "UnitWords.h"

#include <algorithm>

TalixMUnit::TalixMUnit(UnitModel &model) : m_model(model) {}

TalixMUnit::~TalixMUnit() { m_model.setWriteHook(nullptr); }

bool TalixMUnit::Serves(const std::string &k) { return k == "TALIXM" || k == "TALIXM3PH" || k == "TALIXCL"; }

uint16_t TalixMUnit::DefaultType(const std::string &k)
{
    if (k == "TALIXM3PH")
        return 4;
    if (k == "TALIXCL")
        return 6;
    return 3;
}

uint16_t TalixMUnit::ModelCode(const std::string &k) { return k == "TALIXCL" ? 6 : 3; }

bool TalixMUnit::apply(const std::string &key, const Options &o)
{
    if (!Serves(key) || !m_model.applyPreset(key))
        return false;
    UnitModel &m = m_model;
    m_harness = 0;
    {
        std::lock_guard g(m_journalLock);
        m_journal.clear();
        m_guardStep = 0;
        // Matches the value written to register 14 below, so the first command write finds rising
        // edges against the start value.
        m_lastCommand = 1u << 1;
    }
    // A non-negative unitType option overrides the model default: M 3, M 3PH 4, CL 6.
    const uint16_t type = o.unitType >= 0 ? static_cast<uint16_t>(o.unitType) : DefaultType(key);
    m.setReg(13, 0);
    m.setReg(14, 1u << 1);               // reference from the serial line, unit disabled
    m.setReg(15, 0);
    m.setReg(16, 255);                   // no rescaling
    m.setReg(17, 1024);                  // no current limit
    m.setReg(18, type == 6 ? 35 : 3);    // burst firing (CL: with delayed trigger)
    m.setReg(19, 32);                    // voltage feedback
    m.setReg(20, 8);
    m.setReg(22, 45);
    m.setReg(23, 10);
    m.setReg(24, 20);
    m.setReg(26, 10);
    m.setReg(27, 10);
    m.setReg(32, o.di1Function);
    m.setReg(33, o.di2Function);
    m.setReg(36, type);
    m.setReg(37, 230);                   // tuned load voltage, V
    m.setReg(38, 250);                   // tuned load current, 25.0 A
    m.setReg(39, 30);                    // limit scale, A
    m.setReg(40, 1);                     // one decimal on the currents
    m.setReg(42, 480);                   // voltage full scale, V
    m.setReg(44, 1);
    m.setReg(45, 0);
    m.setReg(121, ModelCode(key));
    m.setWriteHook([this](UnitModel &mm, int address, uint16_t value) { onWrite(mm, address, value); });
    recompute();
    return true;
}

void TalixMUnit::setStatusBit(int bit, bool on)
{
    // Only HarnessBits can be set here. Bit 2, for example, gives mask 0 and leaves m_harness
    // unchanged.
    const uint16_t mask = static_cast<uint16_t>(1u << bit) & HarnessBits;
    const uint16_t h = m_harness;
    m_harness = static_cast<uint16_t>(on ? (h | mask) : (h & ~mask));
    recompute();
}

void TalixMUnit::setInputFunctions(uint16_t di1, uint16_t di2)
{
    m_model.setReg(32, di1);
    m_model.setReg(33, di2);
}

void TalixMUnit::recompute() { recomputeLocked(m_model); }

std::vector<std::string> TalixMUnit::factoryJournal() const
{
    std::lock_guard g(m_journalLock);
    return m_journal;
}

void TalixMUnit::onWrite(UnitModel &m, int address, uint16_t value)
{
    // Each write to the guard register advances or resets the step. Any word out of order,
    // including a repeated word 2, returns the step to 0, and a fresh word 1 always restarts at 1.
    if (address == unitwords::TalixMFactoryGuardRegister) {
        std::lock_guard g(m_journalLock);
        if (value == unitwords::TalixMFactoryGuardWord1)
            m_guardStep = 1;
        else if (value == unitwords::TalixMFactoryGuardWord2 && m_guardStep == 1)
            m_guardStep = 2;
        else if (value == 0 && m_guardStep == 2)
            m_guardStep = 3;
        else
            m_guardStep = 0;
    }
    if (address == unitwords::TalixMCommandRegister) {
        std::lock_guard g(m_journalLock);
        // Load is checked before save. A single write that raises both bits while armed journals
        // "load", then "save refused", because the step is reset after the first.
        for (auto [bit, what] : {std::pair{unitwords::TalixMFactoryLoadBit, "load"}, std::pair{unitwords::TalixMFactorySaveBit, "save"}}) {
            const bool rising = ((value >> bit) & 1u) && !((m_lastCommand >> bit) & 1u);
            if (!rising)
                continue;
            m_journal.push_back(m_guardStep == 3 ? what : std::string(what) + " refused");
            m_guardStep = 0;   // one command per arming
        }
        // Falling edges are stored but not journalled, so a bit must be cleared before it can fire
        // again.
        m_lastCommand = value;
    }
    if (address >= 14 && address <= 17)
        recomputeLocked(m);
}

void TalixMUnit::recomputeLocked(UnitModel &m)
{
    // Example: enabled, 15=511, 16=255 gives output 49.95, so 12=50, 10=480×0.4995→240 and
    // 11=250×0.4995→125. Clamping caps the reference at 1023, the rescale at 255 and the limit at
    // 1024.
    const uint16_t cmd = m.reg(14);
    const bool enabled = (cmd >> 2) & 1u;
    const bool limitFromSerial = (cmd >> 4) & 1u;
    const int reference = std::min<int>(m.reg(15), 1023);
    const int rescale = std::min<int>(m.reg(16), 255);
    double output = enabled ? reference * 100.0 / 1023.0 * rescale / 255.0 : 0.0;
    const double limit = std::min<int>(m.reg(17), 1024) * 100.0 / 1024.0;
    bool limiting = false;
    // Limiting needs bit 4 and type 6 in register 36. With 15=1023 and 17=512, output is cut from
    // 100 to 50 and status bit 4 is raised.
    if (limitFromSerial && m.reg(36) == 6 && output > limit) {
        output = limit;
        limiting = true;
    }
    uint16_t status = m_harness.load();
    if (enabled)
        status |= 1u << 2;
    if (limiting)
        status |= 1u << 4;
    // Register 13 is rewritten whole, so any value written to it by others is replaced.
    m.setReg(13, status);
    m.setReg(12, static_cast<uint16_t>(output + 0.5));
    m.setReg(10, static_cast<uint16_t>(m.reg(42) * output / 100.0 + 0.5));
    m.setReg(11, static_cast<uint16_t>(m.reg(38) * output / 100.0 + 0.5));
}
