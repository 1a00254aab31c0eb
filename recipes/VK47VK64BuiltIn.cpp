/*
 * Fills the parameters of a VK47 or VK64 recipe from fixed tables instead of a scale table. Each
 * BuiltIn row goes to VKInit of one existing TVKValue, so the default becomes both the live and
 * the recipe value and Changed ends false. Named rows pair by position with a list of the recipe's
 * member pointers. Numbered rows pair by position with an index list into Params, which
 * applyNumbered first grows to at least 21 entries. A row whose target pointer is null is skipped,
 * and the rest of the load goes on.
 */
#include "VK47VK64BuiltIn.h"

#include "TVKRecipes.h"
#include "TVKValue.h"

namespace {

// One VKInit call: identifier, raw default/min/max, engineering min/max, unit, decimals,
// read-only, group. Every built-in parameter is enabled and shown.
struct BuiltIn
{
    // Copied as Latin-1 into NumPar, which VKInit pads or cuts to its width.
    const char *id;
    // UMIncr stops at max and UMDecr at min; max is also the raw full scale that umMax maps onto.
    uint16_t def, min, max;
    // A raw word reads as raw × umMax / max / 10^decimals: raw 3 with max 255 and umMax 12750
    // reads 150.
    long double umMin, umMax;
    const char *um;
    // Values up to 2 are the decimals themselves; a larger value names a parameter whose value of
    // 1 to 3 gives the decimals, and anything else gives 0.
    uint16_t dec;
    bool readOnly;
    uint16_t grp;
};

// Show and Enabled are passed as true for every row; a null p leaves the row unused.
void apply(TVKValue *p, const BuiltIn &b)
{
    if (p)
        p->VKInit(QString::fromLatin1(b.id), b.def, b.min, b.max, b.umMin, b.umMax, QString::fromLatin1(b.um),
                  b.dec, b.readOnly, true, b.grp, true);
}

void applyNumbered(TVKRecipes &rec, const BuiltIn *table, const int *index, int count)
{
    // Params grows only when it is shorter; a longer list keeps its size and its extra entries.
    if (rec.ParamsSize() < 21)
        rec.SizeParams(21);
    // Row i goes to Params position index[i]; if Par finds nothing there, the row is skipped.
    for (int i = 0; i < count; ++i)
        apply(rec.Par(index[i]), table[i]);
}

} // namespace

void VKLoadBuiltInVK47(TVKRecipesVK47 &rec)
{
    // Row i initialises targets[i] below, so the two lists must keep the same order. DelayTrig has
    // one decimal: raw 30 × 100 / 100 / 10 reads 3.0.
    const BuiltIn named[] = {
        {"", 1, 1, 5, 1, 5, "-", 0, false, 1},             // LoadType
        {"", 2, 1, 3, 1, 3, "-", 0, false, 1},             // ControllType
        {"", 1, 1, 3, 1, 3, "-", 0, false, 1},             // Phases
        {"125H", 3, 1, 4, 1, 4, "-", 0, false, 1},         // FiringType
        {"125H", 1, 1, 3, 1, 3, "-", 0, false, 1},         // FiringOpt
        {"126L", 8, 1, 255, 1, 255, "-", 0, false, 1},     // NumBurst
        {"125H", 2, 0, 255, 0, 2550, "msec", 0, false, 1}, // SoftStart: steps of 10 ms
        {"124L", 30, 0, 100, 0, 100, "msec", 1, false, 1}, // DelayTrig: 0.0 .. 10.0 ms
        {"006", 255, 0, 255, 0, 100, "%", 0, false, 1},    // PowerScal
        {"127L", 255, 0, 255, 0, 100, "%", 0, false, 1},   // SsrOn
        {"127L", 240, 0, 255, 0, 12750, "msec", 0, false, 1}, // CycleTime: steps of 50 ms
        {"002", 0, 0, 255, 0, 250, "Amp", 1, false, 1},    // HBSet: 0.0 .. 25.0 A
        {"124H", 20, 0, 100, 0, 100, "%", 0, false, 1},    // HBSens
        {"126H", 3, 0, 255, 0, 12750, "msec", 0, false, 1}, // HBDelay
    };
    TVKValue *targets[] = {rec.LoadType.get(),  rec.ControllType.get(), rec.Phases.get(),   rec.FiringType.get(),
                           rec.FiringOpt.get(), rec.NumBurst.get(),     rec.SoftStart.get(), rec.DelayTrig.get(),
                           rec.PowerScal.get(), rec.SsrOn.get(),        rec.CycleTime.get(), rec.HBSet.get(),
                           rec.HBSens.get(),    rec.HBDelay.get()};
    // The count must equal both array lengths; rows past it are never applied.
    for (int i = 0; i < 14; ++i)
        apply(targets[i], named[i]);
    // The recipe file and the guided page switch heater-break setting on when the load has it.
    if (rec.HBSet)
        rec.HBSet->Enabled = false;

    // Register "002" has one decimal: raw 255 × 250 / 255 / 10 reads 25.0 A.
    const BuiltIn numbered[] = {
        {"001", 0, 0, 255, 0, 25, "Amp", 0, true, 10},
        {"001", 0, 0, 255, 0, 25, "Amp", 0, true, 10},
        {"002", 0, 0, 255, 0, 250, "Amp", 1, false, 70},
        {"003", 0, 0, 255, 0, 255, "-", 0, true, 10},
        {"004", 0, 0, 255, 0, 255, "-", 0, false, 10},
        {"005", 0, 0, 255, 0, 255, "W", 0, true, 10},
        {"006", 255, 0, 255, 0, 100, "%", 0, false, 60},
        {"123", 0, 0, 65535, 0, 4096, "-", 0, false, 10},
        {"124L", 30, 0, 100, 0, 100, "msec", 1, false, 50},
        {"124H", 20, 0, 100, 0, 100, "%", 0, false, 70},
        {"125L", 0, 0, 10, 0, 10, "Sw", 0, false, 50},
        {"125H", 2, 0, 255, 0, 2550, "msec", 0, false, 50},
        {"126L", 8, 1, 255, 1, 255, "burst", 0, false, 40},
        {"126H", 3, 0, 255, 0, 12750, "msec", 0, false, 70},
        {"127L", 255, 0, 255, 0, 100, "%", 0, false, 60},
        {"127H", 240, 0, 255, 0, 12750, "msec", 0, false, 60},
        {"128L", 0, 0, 255, 0, 255, "", 0, false, 10},
        {"128H", 0, 0, 255, 0, 255, "", 0, false, 10},
    };
    // Row i goes to Params position i.
    const int index[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    applyNumbered(rec, numbered, index, 18);
}

void VKLoadBuiltInVK64(TVKRecipesVK64 &rec)
{
    // SetPower's default equals its raw maximum, so it reads as the full 100 %.
    const BuiltIn named[] = {
        {" - ", 1, 0, 2, 0, 2, "Sw", 0, false, 1},            // LoadType
        {" - ", 1, 0, 2, 0, 2, "Sw", 0, false, 1},            // Phases
        {" - ", 2, 0, 2, 0, 2, "Sw", 0, false, 1},            // ControllType
        {"125H", 20, 0, 255, 0, 12750, "msec", 0, false, 1},  // SoftStart: steps of 50 ms
        {"006", 255, 0, 255, 0, 100, "%", 0, false, 1},       // PowerScal
        {"126H", 20, 0, 100, 0, 100, "%", 0, false, 1},       // HBSens
        {"126L", 60, 0, 255, 0, 12750, "msec", 0, false, 1},  // HBDelay
        {"002H", 255, 0, 255, 0, 250, "A", 1, false, 1},      // SetCurrent: 0.0 .. 25.0 A
        {"001H", 221, 0, 255, 0, 550, "V", 0, false, 1},      // SetVoltage
        {"124", 56355, 0, 56355, 0, 100, "%", 0, false, 1},   // SetPower
        {"128L", 50, 0, 255, 0, 255, "", 0, false, 1},        // Itegral
        {"128H", 18, 0, 255, 0, 255, "", 0, false, 1},        // Prop
        {"125L", 0, 0, 4096, 0, 4096, "Sw", 0, false, 1},     // FeedBack
    };
    TVKValue *targets[] = {rec.LoadType.get(),  rec.Phases.get(),    rec.ControllType.get(), rec.SoftStart.get(),
                           rec.PowerScal.get(), rec.HBSens.get(),    rec.HBDelay.get(),      rec.SetCurrent.get(),
                           rec.SetVoltage.get(), rec.SetPower.get(), rec.Itegral.get(),      rec.Prop.get(),
                           rec.FeedBack.get()};
    for (int i = 0; i < 13; ++i)
        apply(targets[i], named[i]);

    const BuiltIn numbered[] = {
        {"001", 0, 0, 255, 0, 25, "Amp", 0, true, 1},
        {"001H", 0, 0, 255, 0, 25, "Amp", 0, true, 1},
        {"001L", 0, 0, 255, 0, 480, "V", 0, true, 1},
        {"002H", 0, 0, 255, 0, 25, "Amp", 0, false, 1},
        {"002L", 0, 0, 255, 0, 480, "V", 0, false, 1},
        {"003", 0, 0, 255, 0, 255, "-", 0, true, 1},
        {"004", 0, 0, 255, 0, 255, "-", 0, false, 1},
        {"005", 0, 0, 4096, 0, 4096, "W", 0, true, 1},
        {"006", 0, 0, 255, 0, 100, "%", 0, false, 1},
        {"007", 0, 0, 255, 0, 25, "Amp", 0, false, 1},
        {"123", 0, 0, 4096, 0, 4096, "-", 0, false, 1},
        {"124", 0, 0, 4096, 0, 4096, "W", 0, false, 1},
        {"125L", 0, 0, 4096, 0, 4096, "---", 0, false, 1},
        {"125H", 0, 0, 255, 0, 25, "msec", 0, false, 1},
        {"126L", 0, 0, 255, 0, 25, "msec", 0, false, 1},
        {"126H", 0, 0, 255, 0, 25, "%", 0, false, 1},
        {"127", 0, 0, 255, 0, 25, "W", 0, false, 1},
        {"128L", 0, 0, 255, 0, 25, "sec", 0, false, 1},
        {"128H", 0, 0, 255, 0, 25, "%", 0, false, 1},
    };
    // Indices 8 and 20 are not part of the set.
    const int index[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // 19 matches both the row count and the index count.
    applyNumbered(rec, numbered, index, 19);
}
