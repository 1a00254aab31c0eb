// Register presets of the simulated unit per model: what a unit of that model answers when asked
// who it is. Model codes and probe registers are the simulator's own (UnitWords.h).
#include "UnitModel.h"
#include "UnitPresetsPolling.h"

#include "UnitWords.h"

#include <cstring>

namespace {

bool isTalixCFamily(const std::string &k)
{
    return k == "TALIXC" || k == "TALIXC2PH" || k == "TALIXC3PH" || k == "TALEX" || k == "TALEX3PH"
        || k == "TALEX1x3" || k == "TALIXS";
}

// The code a unit of this model reports in its model-code register: the row's first code, except
// the PN2, which reports the row's second code so both codes of the family meet a unit.
uint16_t modelCode(const unitwords::ModelRow &row)
{
    if (std::strcmp(row.key, "TALIXPN2") == 0)
        return row.secondCode;
    return row.code;
}

} // namespace

std::vector<std::string> UnitModel::presetKeys()
{
    std::vector<std::string> keys;
    for (const auto &row : unitwords::Models)
        keys.emplace_back(row.key);
    return keys;
}

bool UnitModel::applyPreset(const std::string &modelKey)
{
    const unitwords::ModelRow *found = unitwords::findModel(modelKey.c_str());
    if (!found)
        return false;
    const unitwords::ModelRow &row = *found;

    std::lock_guard g(m_lock);
    std::fill(m_regs.begin(), m_regs.end(), 0);
    std::fill(m_coils.begin(), m_coils.end(), 0);
    m_guards.clear();
    m_hook = nullptr;
    m_exceptions.clear();
    m_preset = modelKey;

    m_regLimit = row.registers;
    m_coilLimit = row.coils > 1 ? row.coils : 2000;
    m_regs[row.codeRegister] = modelCode(row);
    if (row.probeRegister != row.codeRegister)
        m_regs[row.probeRegister] = 1;   // any answer will do for the probe

    if (isTalixCFamily(modelKey)) {
        // The C family also serves a Profinet station name (reference 301, i.e. data addresses
        // 300-419, two characters per word, high byte first) and a current capture (P1001-1600)
        // beyond its parameter table.
        m_regLimit = 2000;
        const std::vector<uint16_t> name = SimProfinetNameWords(modelKey);
        std::copy(name.begin(), name.end(), m_regs.begin() + SimProfinetNameAddress);
        for (int i = 0; i < 600; ++i)
            m_regs[1001 + i] = static_cast<uint16_t>(2048 + (i % 100) * 20);
    }
    if (modelKey == "VK47" || modelKey == "VK64")
        m_guards.push_back({unitwords::VK58WriteEnableRegister, unitwords::VK58WriteEnableWord, unitwords::VK58FirstGuardedRegister, unitwords::VK58LastGuardedRegister});
    return true;
}
