/*
 * Chooses the class that simulates a model's family. A static table is tried top to bottom: the
 * first row whose serves test accepts the key builds its unit on the caller's UnitModel through
 * the row's make function. Small wrappers hold four of the family units and forward applyModel,
 * and three of them also start the unit's clock in run(). The last row accepts any non-empty key,
 * so it takes every model that no family row claimed.
 */
#include "UnitClasses.h"

#include "UnitPresetsPolling.h"
#include "UnitSolvara.h"
#include "UnitTalixC.h"
#include "UnitTalixHP.h"
#include "UnitTalixM.h"
#include "UnitTalixPC.h"
#include "UnitVK.h"

namespace {

class TalixCFamilyUnit : public SimFamilyUnit
{
public:
    explicit TalixCFamilyUnit(UnitModel &model) : m_unit(model) {}
    bool applyModel(const std::string &modelKey) override { return m_unit.apply(modelKey); }
    void run() override { m_unit.startClock(); }

private:
    TalixCUnit m_unit;
};

// The VK47 and VK64 keep their settings as packed bytes and are searched at 9600 baud.
class VKFamilyUnit : public SimFamilyUnit
{
public:
    explicit VKFamilyUnit(UnitModel &model) : m_unit(model) {}
    bool applyModel(const std::string &modelKey) override { return m_unit.apply(modelKey); }
    int defaultBaud() const override { return VKUnit::DefaultBaud; }
    void run() override { m_unit.startClock(); }

private:
    VKUnit m_unit;
};

// No run() override here, so the default does nothing and no clock is started for this family.
class TalixMFamilyUnit : public SimFamilyUnit
{
public:
    explicit TalixMFamilyUnit(UnitModel &model) : m_unit(model) {}
    bool applyModel(const std::string &modelKey) override { return m_unit.apply(modelKey); }

private:
    TalixMUnit m_unit;
};

// The TALIX PC/PN zone units: zones that follow their set points, the device mode.
class TalixPCFamilyUnit : public SimFamilyUnit
{
public:
    explicit TalixPCFamilyUnit(UnitModel &model) : m_unit(model) {}
    bool applyModel(const std::string &modelKey) override { return m_unit.apply(modelKey); }
    void run() override { m_unit.startClock(); }

private:
    TalixPCUnit m_unit;
};

// The fallback row's test: every non-empty key passes and the empty key fails.
bool servesAny(const std::string &modelKey) { return !modelKey.empty(); }

} // namespace

bool SimPlainUnit::applyModel(const std::string &modelKey)
{
    // The polling preset is applied only when the base preset loaded, because && stops at the
    // first false.
    return m_model.applyPreset(modelKey) && SimApplyPollingPreset(m_model, modelKey);
}

const std::vector<SimUnitClassRow> &SimUnitClasses()
{
    static const std::vector<SimUnitClassRow> table = {
        {"TalixCUnit", &TalixCUnit::Serves,
         [](UnitModel &m) -> std::unique_ptr<SimFamilyUnit> { return std::make_unique<TalixCFamilyUnit>(m); }},
        {"VKUnit", &VKUnit::Serves,
         [](UnitModel &m) -> std::unique_ptr<SimFamilyUnit> { return std::make_unique<VKFamilyUnit>(m); }},
        {"TalixHPUnit", &TalixHPUnit::Serves,
         [](UnitModel &m) -> std::unique_ptr<SimFamilyUnit> { return std::make_unique<TalixHPUnit>(m); }},
        {"TalixMUnit", &TalixMUnit::Serves,
         [](UnitModel &m) -> std::unique_ptr<SimFamilyUnit> { return std::make_unique<TalixMFamilyUnit>(m); }},
        {"TalixPCUnit", &TalixPCUnit::Serves,
         [](UnitModel &m) -> std::unique_ptr<SimFamilyUnit> { return std::make_unique<TalixPCFamilyUnit>(m); }},
        {"SolvaraUnit", &SolvaraUnit::Serves,
         [](UnitModel &m) -> std::unique_ptr<SimFamilyUnit> { return std::make_unique<SolvaraUnit>(m); }},
        {"SimPlainUnit", &servesAny,
         [](UnitModel &m) -> std::unique_ptr<SimFamilyUnit> { return std::make_unique<SimPlainUnit>(m); }},
    };
    return table;
}

std::string SimUnitClassName(const std::string &modelKey)
{
    // A throwaway UnitModel checks that the key names a known preset before the table is asked.
    // Without this, the fallback row would give a class name for any non-empty key, known or not.
    if (!UnitModel().applyPreset(modelKey))
        return {};
    for (const SimUnitClassRow &row : SimUnitClasses())
        if (row.serves(modelKey))
            return row.className;
    return {};
}

std::unique_ptr<SimFamilyUnit> SimMakeUnit(UnitModel &model, const std::string &modelKey)
{
    for (const SimUnitClassRow &row : SimUnitClasses()) {
        if (!row.serves(modelKey))
            continue;
        std::unique_ptr<SimFamilyUnit> unit = row.make(model);
        // Only the first serving row is tried. If its applyModel fails, the result is null, and
        // later rows, including the fallback, are not tried.
        return unit->applyModel(modelKey) ? std::move(unit) : nullptr;
    }
    return nullptr;
}
