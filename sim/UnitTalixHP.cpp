/*
 * Makes the register model act as a TALIX HP. apply() loads the model preset and the polling
 * preset, clears coils 0..59, writes the start registers and installs two hooks: a write hook on
 * the reference registers and a coil hook. Both hooks end in recomputeLocked(), which derives
 * every measurement from the status word 115 and the chosen reference. Calibration coils copy a
 * reading into a point register and are journalled under m_journalLock, which is taken last.
 */
#include "UnitTalixHP.h"

#include "UnitPresetsPolling.h"

namespace {

// Calibration coil -> (reading register, point register): the point takes the entered reading.
struct CalCoil {
    int coil, reading, point;
};
// Coil 8 has no entry, so it is only stored. Coils 11, 12 and 13 all copy reading 38, into 36, 37
// and 39.
constexpr CalCoil kCalCoils[] = {
    {0, 17, 15}, {1, 17, 16}, {2, 21, 19}, {3, 21, 20}, {4, 25, 23}, {5, 25, 24},  {6, 29, 27},
    {7, 29, 28}, {9, 35, 33}, {10, 35, 34}, {11, 38, 36}, {12, 38, 37}, {13, 38, 39},
};

// Bits of status word 115. kStsOutputOff is set while the output does not conduct.
constexpr uint16_t kStsEnabled = 1u << 0;
constexpr uint16_t kStsCal = 1u << 1;
constexpr uint16_t kStsOutputOff = 1u << 2;

} // namespace

TalixHPUnit::TalixHPUnit(UnitModel &model) : m_model(model) {}

TalixHPUnit::~TalixHPUnit()
{
    // The hooks capture this, so they are removed before the model can call into a destroyed unit.
    m_model.setWriteHook(nullptr);
    m_model.setCoilHook(nullptr);
}

bool TalixHPUnit::Serves(const std::string &k) { return k == "TALIXHP"; }

bool TalixHPUnit::apply(const std::string &key)
{
    // Fails on a foreign key or when either preset fails; the hooks are then left as they were.
    if (!Serves(key) || !m_model.applyPreset(key) || !SimApplyPollingPreset(m_model, key))
        return false;
    UnitModel &m = m_model;
    for (int c = 0; c < 60; ++c)
        m.setCoil(c, false);
    // Register 115 starts with only the output-off bit, so the unit is disabled and not in
    // calibration mode.
    const std::pair<int, uint16_t> start[] = {
        {1, 300},  {2, 1},    {3, 1},    {42, 0},   {45, 480}, {46, 0},    {65, 400}, {66, 200},
        {67, 50},  {68, 0},   {71, 1},   {72, 2},   {81, 1},   {84, 1},    {95, 1},   {96, 2},
        {100, 400}, {101, 230}, {105, 500}, {114, 0}, {115, kStsOutputOff}, {119, 250},
        {125, 80}, {126, 80}, {127, 80},  {149, 0},
        // settings with value lists: values the lists know
        {4, 1}, {5, 0}, {6, 0}, {7, 2}, {8, 1}, {9, 0}, {52, 0}, {55, 50}, {56, 50}, {57, 0}, {69, 1},
        {74, 1}, {78, 0}, {79, 0}, {80, 0}, {83, 0}, {121, 0}, {122, 0}, {131, 1}, {132, 1}, {133, 1},
        {134, 1}, {135, 1}, {136, 1}, {138, 1}, {139, 1}, {140, 1}, {141, 1},
    };
    for (auto [reg, v] : start)
        m.setReg(reg, v);
    {
        std::lock_guard g(m_journalLock);
        m_calibrations.clear();
    }
    // The written value is ignored. Only the serial reference (46), the source select (84) and the
    // analogue reference (119) change the measurements.
    m.setWriteHook([this](UnitModel &um, int a, uint16_t) {
        if (a == 46 || a == 84 || a == 119)
            recomputeLocked(um);
    });
    m.setCoilHook([this](UnitModel &um, int c, bool v) { onCoil(um, c, v); });
    recomputeLocked(m);
    return true;
}

void TalixHPUnit::onCoil(UnitModel &m, int coil, bool value)
{
    if (coil == CoilEnable || coil == CoilCalMode) {
        const uint16_t bit = coil == CoilEnable ? kStsEnabled : kStsCal;
        const uint16_t w = m.reg(115);
        m.setReg(115, static_cast<uint16_t>(value ? (w | bit) : (w & ~bit)));
        recomputeLocked(m);
        return;
    }
    // Calibration coils act only when set. Other coils, such as 57 (bumpless), find no table entry
    // and are simply kept.
    if (!value)
        return;
    for (const CalCoil &c : kCalCoils) {
        if (c.coil != coil)
            continue;
        m.setReg(c.point, m.reg(c.reading));
        m.setCoil(coil, false);   // done: the unit clears the request itself
        std::lock_guard g(m_journalLock);
        m_calibrations.push_back(coil);
        return;
    }
}

void TalixHPUnit::recomputeLocked(UnitModel &m)
{
    const bool enabled = m.reg(115) & kStsEnabled;
    // Example: 84=1, 46=500, enabled gives f=0.5, so 97..99=225, 102..104=50, 112=150,
    // 118=120=500, 124=200, 123=115. A reference above 1000 counts as 1000.
    const unsigned ref = m.reg(84) == 1 ? m.reg(46) : m.reg(119);   // per mille
    const double f = enabled ? (ref > 1000 ? 1000 : ref) / 1000.0 : 0.0;
    auto put = [&m](int reg, double v) { m.setReg(reg, static_cast<uint16_t>(v + 0.5)); };
    for (int r = 97; r <= 99; ++r)
        put(r, f * 450);    // 45.0 A at full output
    for (int r = 102; r <= 104; ++r)
        put(r, f * 100);    // 10.0 kW a phase
    put(112, f * 300);
    // Unlike the other registers, 117 shows the clamped reference even while disabled, when f is
    // 0.
    put(117, ref > 1000 ? 1000 : ref);   // set points of the operator, output and regulator
    put(118, f * 1000);
    put(120, f * 1000);
    put(124, f * 400);
    put(123, f * 230);
    const uint16_t w = m.reg(115);
    // Enabled with a zero reference still leaves the output-off bit set, because f is 0.
    m.setReg(115, static_cast<uint16_t>(f > 0 ? (w & ~kStsOutputOff) : (w | kStsOutputOff)));
}

void TalixHPUnit::recompute() { recomputeLocked(m_model); }

void TalixHPUnit::setAlarms(uint16_t word) { m_model.setReg(114, word); }

std::vector<int> TalixHPUnit::calibrations() const
{
    std::lock_guard g(m_journalLock);
    return m_calibrations;
}
