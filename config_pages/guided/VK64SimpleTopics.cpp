/*
 * Maps the VK64 topic pages and value editors to their recipe fields and applies the guided rules
 * on each user action. View and Choose both go through optionField. Load, Phases and FeedBack
 * store through the engineering conversion, and only CommandType stores the raw word. The FeedBack
 * page checks the option whose preset code matches the stored value, and choosing it also presets
 * the Prop and Itegral gains. Soft start works on the raw word in 1..255, and each voltage or
 * current size sets its editor's UMMax together with a label and an index kept in the recipe.
 */
#include "VK64SimpleTopics.h"

#include "TVKRecipes.h"
#include "VKGuidedRules.h"

#include <cmath>

namespace R = VKGuidedRules;

namespace VK64Topics {

namespace {
// Help names by page row and number column, with row and column 0 left empty. Load and Phases
// share the same names.
const char *const kHelp[][5] = {
    {},
    {"", "HELP_64_Load1PH", "HELP_58_Load6D", nullptr, nullptr},
    {"", "HELP_64_Load1PH", "HELP_58_Load6D", nullptr, nullptr},
    {"", "HELP_58_ControlTypeComm", "HELP_58_ControlTypeAn", nullptr, nullptr},
    {"", "HELP_64_FiringPA", "HELP_64_FiringSPA", nullptr, nullptr},
    {"", "HELP_64_SetVoltage", "HELP_64_SetCurrent", "HELP_64_SetPower", "HELP_64_Tuning"},
    {"", "HELP_64_Feed-BackV2", "HELP_64_Feed-BackV", "HELP_64_Feed-BackI", "HELP_64_Feed-BackVxI"},
    {"", "HELP_64_HBSens", "HELP_64_HBDelay", nullptr, nullptr},
    {"", "HELP_64_SpecProp", "HELP_64_SpecInt", nullptr, nullptr},
};

TVKValue *optionField(int page, const TVKRecipesVK64 &rec)
{
    switch (page) {
    case Load: return rec.LoadType.get();
    case Phases: return rec.Phases.get();
    case CommandType: return rec.ControllType.get();
    case FeedBack: return rec.FeedBack.get();
    default: return nullptr;
    }
}

// Ten to the power of the field's RecUMDec, for example 100 for 2 decimals. It moves the current's
// full scale into and out of UMMax.
double decimalsFactor(const TVKValue &p) { return std::pow(10.0, p.RecUMDec()); }
} // namespace

int OptionCount(int page)
{
    switch (page) {
    case Load:
    case Phases:
    case CommandType: return 2;
    case FeedBack: return 4;
    default: return 0;
    }
}

TVKTopicView View(int page, const TVKRecipesVK64 &rec)
{
    const TVKValue *f = optionField(page, rec);
    TVKTopicView v = VKTopicView(f, OptionCount(page));
    if (!f)
        return v;
    // FeedBack stores codes 0, 32, 64 or 128 rather than the tag, so checked is recomputed. For
    // example, a stored 64 checks tag 3, and any other code checks none.
    if (page == FeedBack)
        v.checked = R::VK64FeedBackTag(f->RecBinVal);
    if (page == Phases) {
        const auto on = R::VK64PhasesEnabled(rec.LoadType->RecBinVal);
        v.enabled[1] = on[0];
        v.enabled[2] = on[1];
    }
    return v;
}

void Choose(int page, TVKRecipesVK64 &rec, int tag)
{
    TVKValue *f = optionField(page, rec);
    if (!f || tag < 1 || tag > OptionCount(page))
        return;
    // Only pages that stored reach the change mark below.
    switch (page) {
    case Load:
        f->UMWriteRecValue(tag);
        // Phases takes the same code as the chosen load.
        rec.Phases->UMWriteRecValue(R::VK64PhasesAfterLoad(uint16_t(tag)));
        break;
    case Phases: f->UMWriteRecValue(tag); break;
    case CommandType: f->RecBinVal = uint16_t(tag); break;
    case FeedBack: {
        // Tag 2 presets Prop 22 and the others Prop 18; Integral is 50 for all four.
        const R::TVK64FeedBack fb = R::VK64FeedBack(tag);
        f->UMWriteRecValue(fb.code);
        rec.Prop->UMWriteRecValue(fb.prop);
        rec.Itegral->UMWriteRecValue(fb.integral);
        break;
    }
    default: return;
    }
    rec.VKChange(true);
}

QString HelpSection(int page, int n)
{
    return VKTopicHelp(kHelp, page, n);
}

int SoftStartShown(const TVKRecipesVK64 &rec) { return rec.SoftStart ? rec.SoftStart->RecBinVal : 0; }

void SoftStartStep(TVKRecipesVK64 &rec, int value)
{
    // Arrow steps are clamped into 1..255, so 0 becomes 1 and 300 becomes 255, and the recipe is
    // always marked changed.
    rec.SoftStart->RecBinVal = uint16_t(R::VK64SoftStartClamp(value));
    rec.VKChange(true);
}

void SoftStartEnter(TVKRecipesVK64 &rec, int value)
{
    // A typed value outside 1..255, or equal to the stored word, leaves the recipe unmarked.
    if (value != R::VK64SoftStartClamp(value) || value == rec.SoftStart->RecBinVal)
        return;
    rec.SoftStart->RecBinVal = uint16_t(value);
    rec.VKChange(true);
}

QString SoftStartLabel(const TVKRecipesVK64 &rec)
{
    return rec.SoftStart->UMReadRecText() + QStringLiteral(" msec");
}

TVKValue *EditorField(Editor e, const TVKRecipesVK64 &rec)
{
    switch (e) {
    case Voltage: return rec.SetVoltage.get();
    case Current: return rec.SetCurrent.get();
    case HBSens: return rec.HBSens.get();
    case HBDelay: return rec.HBDelay.get();
    case Prop: return rec.Prop.get();
    case Integral: return rec.Itegral.get();
    default: return nullptr;
    }
}

int EditorShown(Editor e, const TVKRecipesVK64 &rec)
{
    const TVKValue *p = EditorField(e, rec);
    return p ? int(TVKValue::RoundHalfEven(p->UMReadRecValue())) : 0;
}

QString EditorHint(Editor e, const TVKRecipesVK64 &rec)
{
    const TVKValue *p = EditorField(e, rec);
    if (!p)
        return QString();
    // The current's UMMax holds the full scale times 10^decimals (see SetCurrentSize), so its hint
    // divides it back; for example, a full scale of 50 with 1 decimal is stored as 500 and shown
    // as 50.
    return VKEditorHint(*p, e == Current ? p->UMMax / decimalsFactor(*p) : p->UMMax);
}

bool Commit(Editor e, TVKRecipesVK64 &rec, double value)
{
    return VKStoreEngineering(rec, EditorField(e, rec), value);
}

void SetSend(TVKRecipesVK64 &rec, bool send)
{
    rec.SetSend = send;
    rec.VKChange(true);
}

int SetVoltageSize(TVKRecipesVK64 &rec, int index)
{
    const R::TVK64VoltageSize s = R::VK64VoltageSize(index);
    // An index outside the table keeps the old UMMax and label, but still stores the index, marks
    // the recipe changed and returns -1.
    if (s.listed) {
        rec.SetVoltage->UMMax = s.umMax;
        rec.SetVoltageLabel = uint16_t(s.label);
    }
    rec.SetVoltageIdx = uint16_t(index);
    rec.VKChange(true);
    return s.listed ? s.umMax : -1;
}

int SetCurrentSize(TVKRecipesVK64 &rec, int index)
{
    const R::TVK64CurrentSize s = R::VK64CurrentSize(index);
    if (s.listed) {
        // The current returns its size in A, while the voltage returns its umMax.
        rec.SetCurrent->UMMax = s.fullScale * decimalsFactor(*rec.SetCurrent);
        rec.SetCurrentLabel = uint16_t(s.sizeA);
    }
    rec.SetCurrentIdx = uint16_t(index);
    rec.VKChange(true);
    return s.listed ? s.sizeA : -1;
}

int VoltageMaximum(const TVKRecipesVK64 &rec)
{
    // Read-only counterparts of the Set*Size returns, taken from the stored index.
    const R::TVK64VoltageSize s = R::VK64VoltageSize(rec.SetVoltageIdx);
    return s.listed ? s.umMax : -1;
}

int CurrentMaximum(const TVKRecipesVK64 &rec)
{
    const R::TVK64CurrentSize s = R::VK64CurrentSize(rec.SetCurrentIdx);
    return s.listed ? s.sizeA : -1;
}

int Power(int voltage, int current) { return voltage * current; }

void SetPISend(TVKRecipesVK64 &rec, bool send)
{
    rec.PISend = send;
    rec.VKChange(true);
}

} // namespace VK64Topics
