/*
 * Maps each VK47 topic page and value editor to its recipe field and applies the guided rules when
 * the user acts. View reads the stored option through VKTopicView, then narrows the enabled
 * options with the VKGuidedRules tables, which read LoadType, ControllType, Phases and FiringType.
 * Choose stores a code and then writes the dependent fields that the same rules derive. The editor
 * functions share the kEditors table, indexed by Editor, and EditorField for the field. The
 * heater-break size index is kept in HBCT, and SetSize and ApplySize both rescale HBSet through
 * applySize.
 */
#include "VK47SimpleTopics.h"

#include "TVKRecipes.h"
#include "VKGuidedRules.h"
#include "VKMsgBox.h"

#include <cmath>

namespace R = VKGuidedRules;

namespace VK47Topics {

namespace {
// Help section names by page (row) and help number (column). Row 0 and column 0 are left empty so
// that page and number index the table directly; nullptr marks a number the page lacks, and
// VKTopicHelp turns it into an empty string.
const char *const kHelp[][6] = {
    {},
    {"", "HELP_58_Load1PH", "HELP_58_Load3D", "HELP_58_Load6D", "HELP_58_Load3S", "HELP_58_Load4S"},
    {"", "HELP_58_Phases1PH", "HELP_58_Phases2PH", "HELP_58_Phases3PH", nullptr, nullptr},
    {"", "HELP_58_ControlTypeComm", "HELP_58_ControlTypeAn", "HELP_58_ControlTypeSSR", nullptr, nullptr},
    {"", "HELP_58_FiringZC", "HELP_58_FiringSC", "HELP_58_FiringBF", "HELP_58_FiringPA", nullptr},
    {"", "HELP_58_FiringOptNone", "HELP_58_FiringOptS", "HELP_58_FiringOptDT", nullptr, nullptr},
    {"", "HELP_58_OutParPwScal", "HELP_58_OutParSsrOut", "HELP_58_OutParCycleTime", nullptr, nullptr},
    {"", "HELP_58_HBSet", "HELP_58_HBSens", "HELP_58_HBDelay", nullptr, nullptr},
};

// One entry per Editor value in enum order, because EditorDef and EditorShown index this table
// with the enum. Burst and SoftStart show the raw word, DelayTrig is the only editor with a
// decimal, and PowerScal takes arrows only.
const TVKEditorDef kEditors[EditorCount] = {
    {"txtBurst", FiringType, 0, 0, 1, true, true},
    {"txtFiringOpt2", FiringOpt, 2, 0, 1, true, true},
    {"txtFiringOpt3", FiringOpt, 3, 1, 1, false, true},
    {"txtPowerScal", OutPar, 0, 0, 1, false, false},
    {"txtSSROn", OutPar, 2, 0, 1, false, true},
    {"txtCycleTime", OutPar, 3, 0, 50, false, true},
    {"txtHBSet", HB, 1, 0, 1, false, true},
    {"txtHBSen", HB, 2, 0, 1, false, true},
    {"txtHBDelay", HB, 3, 0, 50, false, true},
};

TVKValue *field(int page, const TVKRecipesVK47 &rec)
{
    switch (page) {
    case Load: return rec.LoadType.get();
    case Phases: return rec.Phases.get();
    case CommandType: return rec.ControllType.get();
    case FiringType: return rec.FiringType.get();
    case FiringOpt: return rec.FiringOpt.get();
    default: return nullptr;
    }
}

// Writes a firing default only when the field exists and the default is not negative, because
// VK47FiringDefaults uses -1 to mean the field is left alone.
void writeEng(TVKValue *p, int v)
{
    if (p && v >= 0)
        p->UMWriteRecValue(v);
}
} // namespace

int OptionCount(int page)
{
    switch (page) {
    case Load: return 5;
    case Phases:
    case CommandType:
    case FiringOpt: return 3;
    case FiringType: return 4;
    default: return 0;
    }
}

TVKTopicView View(int page, const TVKRecipesVK47 &rec)
{
    const TVKValue *f = field(page, rec);
    TVKTopicView v = VKTopicView(f, OptionCount(page));
    if (!f)
        return v;
    // Phases depend on LoadType, FiringType on the command type and phases, and FiringOpt on the
    // firing type. enabled is indexed by code, so code 1 reads entry 0 of the rule array.
    if (page == Phases) {
        const auto on = R::VK47PhasesEnabled(rec.LoadType->RecBinVal);
        for (int code = 1; code <= 3; ++code)
            v.enabled[code] = on[code - 1];
    } else if (page == FiringType) {
        const auto on = R::VK47FiringEnabled(rec.ControllType->RecBinVal, rec.Phases->RecBinVal);
        for (int code = 1; code <= 4; ++code)
            v.enabled[code] = on[code - 1];
    } else if (page == FiringOpt) {
        const auto on = R::VK47FiringOptEnabled(rec.FiringType->RecBinVal);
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
    // The recipe is marked changed before the store, even when the chosen code equals the stored
    // one.
    rec.VKChange(true);
    f->RecBinVal = static_cast<uint16_t>(code);
    // Example: choosing Load 3 while Phases is 1 stores Load 3 and Phases 2; choosing command type
    // 3 forces FiringType to 1.
    if (page == Load)
        rec.Phases->RecBinVal = R::VK47PhasesAfterLoad(uint16_t(code), rec.Phases->RecBinVal);
    else if (page == CommandType)
        rec.FiringType->RecBinVal = R::VK47FiringAfterCommand(uint16_t(code), rec.FiringType->RecBinVal);
    else if (page == FiringType) {
        // Firing 2 or 3 writes CycleTime 12000, SoftStart 20 and SsrOn 100 as engineering values;
        // firing 1 writes only CycleTime 3000, and firing 4 only SsrOn 100.
        const R::TVK47FiringDefaults d = R::VK47FiringDefaults(uint16_t(code));
        writeEng(rec.CycleTime.get(), d.cycleTimeMs);
        writeEng(rec.SoftStart.get(), d.softStartMs);
        writeEng(rec.SsrOn.get(), d.ssrOnPercent);
    }
}

QString HelpSection(int page, int n)
{
    return VKTopicHelp(kHelp, page, n);
}

const TVKEditorDef &EditorDef(Editor e) { return kEditors[e]; }

TVKValue *EditorField(Editor e, const TVKRecipesVK47 &rec)
{
    switch (e) {
    case Burst: return rec.NumBurst.get();
    case SoftStart: return rec.SoftStart.get();
    case DelayTrig: return rec.DelayTrig.get();
    case PowerScal: return rec.PowerScal.get();
    case SsrOn: return rec.SsrOn.get();
    case CycleTime: return rec.CycleTime.get();
    case HBSet: return rec.HBSet.get();
    case HBSens: return rec.HBSens.get();
    case HBDelay: return rec.HBDelay.get();
    default: return nullptr;
    }
}

double EditorShown(Editor e, const TVKRecipesVK47 &rec)
{
    const TVKValue *p = EditorField(e, rec);
    if (!p)
        return 0;
    // Raw editors show the stored word unscaled. The others read the engineering value and round
    // it to the editor's decimals; for example, DelayTrig with 1 decimal turns 2.46 into
    // round(24.6)/10 = 2.5.
    if (kEditors[e].raw)
        return p->RecBinVal;
    const double v = double(p->UMReadRecValue());
    if (kEditors[e].decimals == 0)
        return std::round(v);
    const double f = std::pow(10.0, kEditors[e].decimals);
    return std::round(v * f) / f;
}

double EditorMaximum(Editor e, const TVKRecipesVK47 &rec, double sizeMax)
{
    const TVKValue *p = EditorField(e, rec);
    if (!p)
        return 0;
    // HBSet takes the size maximum passed in by the caller. SoftStart and Burst use the raw Max
    // because their editors are raw, and the rest truncate the engineering UMMax.
    if (e == HBSet)
        return sizeMax;
    if (e == SoftStart || e == Burst)
        return p->Max;
    return std::trunc(double(p->UMMax));
}

QString EditorHint(Editor e, const TVKRecipesVK47 &rec)
{
    const TVKValue *p = EditorField(e, rec);
    return p ? VKEditorHint(*p, p->UMMax) : QString();
}

bool EditorEnabled(Editor e, const TVKRecipesVK47 &rec)
{
    switch (e) {
    // Burst is usable only with firing type 3, soft start only with option 2 and delay trigger
    // only with option 3. HBSet follows the Send tick that SetSend stores.
    case Burst: return rec.FiringType->RecBinVal == 3;
    case SoftStart: return rec.FiringOpt->RecBinVal == 2;
    case DelayTrig: return rec.FiringOpt->RecBinVal == 3;
    case HBSet: return rec.HBSet->Enabled;
    default: return true;
    }
}

bool Commit(Editor e, TVKRecipesVK47 &rec, double value)
{
    TVKValue *p = EditorField(e, rec);
    if (!p)
        return false;
    // SoftStart skips the engineering conversion: a whole number within the raw Min..Max is stored
    // as the word; anything else shows the range message and changes nothing.
    if (e == SoftStart) {
        // Steps of 10 ms, stored as the unit keeps them.
        if (value < p->Min || value > p->Max || value != std::trunc(value)) {
            VKShowMsg(TVKValue::RangeMessage(p->Min, p->Max), VKclAlarm, VKbtOk);
            return false;
        }
        p->RecBinVal = static_cast<uint16_t>(value);
        rec.VKChange(true);
        return true;
    }
    return VKStoreEngineering(rec, p, value);
}

void SetSend(TVKRecipesVK47 &rec, bool send)
{
    rec.HBSet->Enabled = send;
    rec.VKChange(true);
}

namespace {
// Sets HBSet's scale and stores the index in HBCT without marking the recipe changed. An index
// outside the list gets UMMax 250 and returns -1; for example, index 10 gives UMMax 1500 and
// returns 125.
int applySize(TVKRecipesVK47 &rec, int index)
{
    const R::TVK47HBSize s = R::VK47HBSize(index);
    rec.HBSet->UMMax = s.umMax;
    rec.HBCT = static_cast<uint16_t>(index);
    return s.listed ? s.sizeA : -1;
}
} // namespace

int SetSize(TVKRecipesVK47 &rec, int index)
{
    const int max = applySize(rec, index);
    rec.VKChange(true);
    return max;
}

// Reapplies the stored HBCT without marking the recipe changed.
int ApplySize(TVKRecipesVK47 &rec) { return applySize(rec, rec.HBCT); }

int SizeItem(const TVKRecipesVK47 &rec)
{
    // HBCT is unsigned, so any value of 22 or more selects no list item.
    return rec.HBCT < R::VK47HBSizeCount ? int(rec.HBCT) : -1;
}

} // namespace VK47Topics
