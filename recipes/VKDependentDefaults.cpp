/*
 * Updates which recipe parameters are shown after one parameter of a TVKRecipesSV3PH changes,
 * using rules chosen by the recipe's Model key. VKSetDefForModify maps the key to a rule set and
 * passes the changed parameter number to that set's function. The function reads recipe values
 * (RecBinVal, not the live value) and sets Show on the dependent parameters; one TalixPC rule also
 * rewrites a recipe value. VKHasDependentRule tells, without a recipe, whether a number is a
 * trigger, so its lists must match the cases the rule functions act on.
 */
#include "VKDependentDefaults.h"

#include "TVKRecipes.h"

#include <QString>
#include <initializer_list>
#include <optional>

namespace {

enum class RuleSet { None, SolvaraVK58E, TalixM, TalixCL, TalixC, TalixPC };

// The whole key must match exactly, case included; any other key gets None and no rule runs.
RuleSet ruleSetOf(const QString &key)
{
    if (key == u"SOLVARA1PH" || key == u"SOLVARA2PH" || key == u"SOLVARA3PH" || key == u"VK58E2PH"
        || key == u"VK58E3PH")
        return RuleSet::SolvaraVK58E;
    if (key == u"TALIXM" || key == u"TALIXM3PH")
        return RuleSet::TalixM;
    if (key == u"TALIXCL")
        return RuleSet::TalixCL;
    if (key == u"TALIXC" || key == u"TALIXC2PH" || key == u"TALIXC3PH" || key == u"TALEX" || key == u"TALEX3PH")
        return RuleSet::TalixC;
    if (key == u"TALIXPC" || key == u"TALIXPCRST")
        return RuleSet::TalixPC;
    return RuleSet::None;
}

bool isVK58E(const QString &key)
{
    return key == u"VK58E2PH" || key == u"VK58E3PH";
}

// Parameters a recipe may lack (tables shorter than the rule assumes) are simply skipped.
class Rules
{
public:
    // Holds a reference, so a Rules must not outlive the recipe it was built on.
    explicit Rules(TVKRecipesSV3PH &rec) : m_rec(rec) {}

    std::optional<uint16_t> value(int n) const
    {
        if (const TVKValue *p = m_rec.Par(n))
            return p->RecBinVal;
        return std::nullopt;
    }
    // A missing parameter counts as hidden.
    bool shown(int n) const
    {
        const TVKValue *p = m_rec.Par(n);
        return p && p->Show;
    }
    void show(int n, bool s)
    {
        if (TVKValue *p = m_rec.Par(n))
            p->Show = s;
    }
    void show(std::initializer_list<int> ns, bool s)
    {
        for (int n : ns)
            show(n, s);
    }
    // Both ends are included: 71 to 90 covers 20 parameters.
    void showRange(int first, int last, bool s)
    {
        for (int n = first; n <= last; ++n)
            show(n, s);
    }
    // Writes only the recipe word; the live value and Changed stay as they are.
    void setValue(int n, uint16_t v)
    {
        if (TVKValue *p = m_rec.Par(n))
            p->RecBinVal = v;
    }

private:
    TVKRecipesSV3PH &m_rec;
};

// P83 at 1 hides P84. Above 1 it shows P84 only while P83 itself is shown. At 0 it leaves P84 as
// it is.
void solvaraTrigger83(Rules &r)
{
    const auto v = r.value(83);
    if (!v)
        return;
    if (*v == 1)
        r.show(84, false);
    else if (*v > 1 && r.shown(83))
        r.show(84, true);
}

void solvaraRules(Rules &r, const QString &key, uint16_t trigger)
{
    switch (trigger) {
    case 3:
        if (const auto v = r.value(3)) {
            if (*v == 0)
                r.show(4, false);
            else if (*v == 1)
                r.show(4, true);
        }
        break;
    // P83 and P84 are shown before solvaraTrigger83 runs, so P83's own value can hide P84 again:
    // P23 = 0 with P83 = 1 ends with P84 hidden. P23 values above 2 change nothing.
    case 23:
        if (const auto v = r.value(23)) {
            if (*v == 0) {
                r.show({83, 84}, true);
                r.show(85, false);
                solvaraTrigger83(r);
            } else if (*v == 1) {
                r.show({83, 84, 85}, false);
            } else if (*v == 2) {
                r.show({83, 84, 85}, true);
                solvaraTrigger83(r);
            }
        }
        break;
    case 83:
        solvaraTrigger83(r);
        break;
    case 90:
        if (const auto v = r.value(90)) {
            if (*v == 0)
                r.show(91, false);
            else if (*v == 1)
                r.show(91, true);
        }
        break;
    // Only the VK58E keys of this rule set act here; P113 is shown for P122 = 101 and hidden for
    // 100.
    case 122:
        if (isVK58E(key))
            if (const auto v = r.value(122))
                r.show(113, *v > 100);
        break;
    default:
        break;
    }
}

void talixMRules(Rules &r, uint16_t trigger)
{
    if (trigger != 18)
        return;
    const auto v = r.value(18);
    if (!v)
        return;
    // P20, P22, P23, P24 by firing type; P17 hidden and P19 shown whenever the type is known.
    int s20, s22, s23, s24;
    // A value not listed returns before any Show changes, so P17 and P19 also stay as they are.
    switch (*v) {
    case 1: s20 = 0, s22 = 0, s23 = 0, s24 = 1; break;
    case 2:
    case 4: s20 = 0, s22 = 0, s23 = 0, s24 = 0; break;
    case 3: s20 = 1, s22 = 0, s23 = 0, s24 = 0; break;
    case 19: s20 = 1, s22 = 0, s23 = 1, s24 = 0; break;
    case 20: s20 = 0, s22 = 0, s23 = 1, s24 = 0; break;
    case 35: s20 = 1, s22 = 1, s23 = 0, s24 = 0; break;
    default: return;
    }
    r.show(17, false);
    r.show(19, true);
    r.show(20, s20);
    r.show(22, s22);
    r.show(23, s23);
    r.show(24, s24);
}

void talixCLRules(Rules &r, uint16_t trigger)
{
    if (trigger != 18)
        return;
    const auto v = r.value(18);
    if (!v)
        return;
    // Only firing types 4, 20 and 35 change anything; P19 and P24 are set last for all three.
    if (*v == 4 || *v == 20) {
        r.show({17, 23}, true);
        r.show({20, 22}, false);
    } else if (*v == 35) {
        r.show(17, false);
        r.show({20, 22}, true);
        r.show(23, false);
    } else {
        return;
    }
    r.show(19, true);
    r.show(24, false);
}

void talixCRules(Rules &r, uint16_t trigger)
{
    switch (trigger) {
    // Triggered by P5 but decided by P116; values 0 and 4 both hide P122 and P71 to P90.
    case 5:
        if (const auto v = r.value(116)) {
            if (*v == 0 || *v == 4) {
                r.show(122, false);
                r.showRange(71, 90, false);
            } else if (*v == 1) {
                r.show(122, true);
                r.showRange(71, 90, false);
            } else if (*v == 2) {
                r.show(122, false);
                r.showRange(71, 90, true);
            }
        }
        break;
    case 18:
        if (const auto v = r.value(18)) {
            // Any other value leaves P19 to P24 as they are.
            switch (*v) {
            case 1:
                r.show({19, 24}, true);
                r.show({20, 22}, false);
                break;
            case 2:
            case 4:
            case 10:
            case 20:
            case 74:
                r.show(19, true);
                r.show({20, 22, 24}, false);
                break;
            case 3:
            case 19:
                r.show({19, 20}, true);
                r.show({22, 24}, false);
                break;
            case 35:
            case 99:
                r.show({19, 20, 22}, true);
                r.show(24, false);
                break;
            default:
                break;
            }
        }
        break;
    case 116:
        if (const auto v = r.value(116)) {
            if (*v == 0 || *v == 1)
                r.show(61, false);
            else if (*v == 2)
                r.show(61, true);
        }
        break;
    case 120:
        // Triggered by P120 but decided by P116.
        if (const auto v = r.value(116)) {
            if (*v == 0)
                r.showRange(94, 97, false);
            else if (*v == 1)
                r.showRange(94, 97, true);
        }
        break;
    default:
        break;
    }
}

void talixPCRules(Rules &r, uint16_t trigger)
{
    // Any nonzero P354 shows P302 to P349 with P451, P355 and P356; zero hides them all.
    if (trigger == 354) {
        const auto v = r.value(354);
        if (!v)
            return;
        const bool s = *v != 0;
        r.showRange(302, 349, s);
        r.show({451, 355, 356}, s);
    } else if (trigger == 525) {
        auto v = r.value(525);
        if (!v)
            return;
        // A zone count of 0 is stored back as 1, so the recipe itself keeps at least one zone.
        if (*v == 0) {
            r.setValue(525, 1);   // at least one zone
            v = 1;
        }
        // Zone i is shown when i is below the count: a count of 3 shows zones 0 to 2, e.g. P100 to
        // P102 and P302 to P307. Counts above 24 show all 24. The P354 rule sets the same flags
        // for P302 to P349, so whichever rule ran last decides them.
        for (int i = 0; i < 24; ++i) {
            const bool s = i < *v;
            r.show({100 + i, 260 + i, 550 + i, 526 + i, 221 + i, 197 + i, 124 + i, 302 + 2 * i, 303 + 2 * i}, s);
        }
    }
}

} // namespace

void VKSetDefForModify(TVKRecipesSV3PH &rec, uint16_t parNum)
{
    Rules r(rec);
    switch (ruleSetOf(rec.Model)) {
    case RuleSet::SolvaraVK58E:
        solvaraRules(r, rec.Model, parNum);
        break;
    case RuleSet::TalixM:
        talixMRules(r, parNum);
        break;
    case RuleSet::TalixCL:
        talixCLRules(r, parNum);
        break;
    case RuleSet::TalixC:
        talixCRules(r, parNum);
        break;
    case RuleSet::TalixPC:
        talixPCRules(r, parNum);
        break;
    case RuleSet::None:
        break;
    }
}

// The value is stored first because the rules read the trigger's RecBinVal.
void VKSetDefForModify(TVKRecipesSV3PH &rec, uint16_t parNum, uint16_t value)
{
    if (TVKValue *p = rec.Par(parNum))
        p->RecBinVal = value;
    VKSetDefForModify(rec, parNum);
}

// P5 and P120 count as TalixC triggers even though their decisions read P116.
bool VKHasDependentRule(const QString &modelKey, uint16_t parNum)
{
    switch (ruleSetOf(modelKey)) {
    case RuleSet::SolvaraVK58E:
        return parNum == 3 || parNum == 23 || parNum == 83 || parNum == 90 || (parNum == 122 && isVK58E(modelKey));
    case RuleSet::TalixM:
    case RuleSet::TalixCL:
        return parNum == 18;
    case RuleSet::TalixC:
        return parNum == 5 || parNum == 18 || parNum == 116 || parNum == 120;
    case RuleSet::TalixPC:
        return parNum == 354 || parNum == 525;
    case RuleSet::None:
        break;
    }
    return false;
}

// The global qualifier reaches the free function of the same name instead of calling this member
// again.
void TVKRecipesSV3PH::VKSetDefForModify(uint16_t ParNum, uint16_t Value)
{
    ::VKSetDefForModify(*this, ParNum, Value);
}
