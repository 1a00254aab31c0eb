/*
 * Maps each VK47 topic page to its recipe field and option count, and reads that field into a view
 * of the checked option and the enabled options. Choose marks the recipe changed and then stores
 * the code. After a load choice it applies the VKGuidedRules interlock to Phases, and after a
 * command choice to FiringType. HelpSection looks up a page's help key in a table indexed by page
 * and help number.
 */
#include "VK47SimpleTopics.h"

#include "TVKRecipes.h"
#include "VKGuidedRules.h"

namespace VK47Topics {

namespace {
// Rows are indexed by page number and columns by help number 1..5. Row 0, column 0 and every
// nullptr entry give no section.
const char *const kHelp[][6] = {
    {},
    {"", "HELP_58_Load1PH", "HELP_58_Load3D", "HELP_58_Load6D", "HELP_58_Load3S", "HELP_58_Load4S"},
    {"", "HELP_58_Phases1PH", "HELP_58_Phases2PH", "HELP_58_Phases3PH", nullptr, nullptr},
    {"", "HELP_58_ControlTypeComm", "HELP_58_ControlTypeAn", "HELP_58_ControlTypeSSR", nullptr, nullptr},
};

TVKValue *field(int page, const TVKRecipesVK47 &rec)
{
    switch (page) {
    case Load: return rec.LoadType.get();
    case Phases: return rec.Phases.get();
    case CommandType: return rec.ControllType.get();
    default: return nullptr;
    }
}
} // namespace

int OptionCount(int page)
{
    switch (page) {
    case Load: return 5;
    case Phases:
    case CommandType: return 3;
    default: return 0;
    }
}

TVKValue *Field(int page, TVKRecipesVK47 &rec) { return field(page, rec); }

TVKTopicView View(int page, const TVKRecipesVK47 &rec)
{
    TVKTopicView v;
    const TVKValue *f = field(page, rec);
    const int n = OptionCount(page);
    if (!f)
        return v;
    // A stored value outside 1..n leaves checked at 0. For example, a Phases value of 4 checks
    // nothing.
    if (f->RecBinVal >= 1 && f->RecBinVal <= n)
        v.checked = f->RecBinVal;
    for (int code = 1; code <= n; ++code)
        v.enabled[code] = true;
    // On the Phases page the load wiring narrows the enabled counts. For example, load 3 (delta, 6
    // wires) enables only code 3.
    if (page == Phases && rec.LoadType) {
        const auto on = VKGuidedRules::VK47PhasesEnabled(rec.LoadType->RecBinVal);
        for (int code = 1; code <= 3; ++code)
            v.enabled[code] = on[code - 1];
    }
    return v;
}

void Choose(int page, TVKRecipesVK47 &rec, int code)
{
    TVKValue *f = field(page, rec);
    if (!f || code < 1 || code > OptionCount(page))
        return;
    rec.VKChange(true);
    f->RecBinVal = static_cast<uint16_t>(code);
    // Worked case: choosing load 1 while Phases holds 3 sets Phases to 1. Choosing load 4 while
    // Phases holds 1 sets it to 2.
    if (page == Load && rec.Phases)
        rec.Phases->RecBinVal = VKGuidedRules::VK47PhasesAfterLoad(uint16_t(code), rec.Phases->RecBinVal);
    if (page == CommandType && rec.FiringType)
        rec.FiringType->RecBinVal = VKGuidedRules::VK47FiringAfterCommand(uint16_t(code), rec.FiringType->RecBinVal);
}

QString HelpSection(int page, int n)
{
    if (page < Load || page > CommandType || n < 1 || n > 5 || !kHelp[page][n])
        return QString();
    return QLatin1String(kHelp[page][n]);
}

} // namespace VK47Topics
