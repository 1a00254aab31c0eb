/*
 * Table lookups and pure checks over the TALIX M registers declared in the header. Two pairs of
 * constant tables drive the firing and feedback pagers. One table of each pair gives every page,
 * in pager order, its object name, caption and written code. The other maps a code read back from
 * the unit to its page and monitor text. Page lookups return "" or code 0 for an index out of
 * range, and the decoders return nothing for an unknown code. The interlock checks read the two
 * input-function registers and the DI bits of register 13, and the unit-type texts build on
 * AcceptedTypes and Hex4.
 */
#include "VKTalixMRegs.h"

#include "VKUnitIdentity.h"

#include <cstdio>

namespace VKTalixM {

namespace {

struct FiringRow {
    const char *name;
    const char *caption;
    uint16_t code;
};
// Indexed by FiringPage, so the row order must follow that enum; the array size is fixed by
// FiringPageCount.
constexpr FiringRow kFiringPages[FiringPageCount] = {
    {"OPFiringZC", "ZC", 1},      {"OPFiringSC", "SC", 2},       {"OPFiringBF", "BF", 3},
    {"OPFiringBF_S", "BF+S", 19}, {"OPFiringBF_DT", "BF+DT", 35}, {"OPFiringPA", "PA", 4},
    {"OPFiringPA_S", "PA+S", 20},
};

// Searched by code, not indexed: code 0 has no page of its own and lands on the ZC page with
// monitor "NO".
constexpr FiringMode kFiringModes[] = {
    {1, PageZC, "ZC"},      {2, PageSC, "SC"},       {3, PageBF, "BF"},  {19, PageBF_S, "BF_r"},
    {35, PageBF_DT, "BFdt"}, {4, PagePA, "PA"},       {20, PagePA_S, "PA+S"}, {0, PageZC, "NO"},
};

struct FeedbackRow {
    const char *name;
    const char *caption;
    uint16_t code;
};
// Indexed by FeedbackPage; the written code is unrelated to the index (page V is index 1, code
// 32).
constexpr FeedbackRow kFeedbackPages[FeedbackPageCount] = {
    {"OPFeedV2", "V2", 0}, {"OPFeedV", "V", 32}, {"OPFeedI", "I", 64}, {"OPFeedP", "P (VxI)", 128}, {"OPFeedNo", "NO", 1},
};

// Searched by code; each mode also carries the request key of its feedback.
constexpr FeedbackMode kFeedbackModes[] = {
    {0, PageV2, "V2", "RequestV2"}, {32, PageV, "V", "RequestV"},       {64, PageI, "I", "RequestI"},
    {128, PageP, "VxI", "RequestVxI"}, {1, PageNO, "NO", "Request"},
};

bool validFiring(int p) { return p >= 0 && p < FiringPageCount; }
bool validFeedback(int p) { return p >= 0 && p < FeedbackPageCount; }

} // namespace

const char *FiringPageName(int p) { return validFiring(p) ? kFiringPages[p].name : ""; }
const char *FiringPageCaption(int p) { return validFiring(p) ? kFiringPages[p].caption : ""; }
uint16_t FiringPageCode(int p) { return validFiring(p) ? kFiringPages[p].code : 0; }

std::optional<FiringMode> DecodeFiring(uint16_t code)
{
    // Linear search, first match wins: code 19 gives PageBF_S, and a code such as 7 gives nullopt.
    for (const FiringMode &m : kFiringModes)
        if (m.code == code)
            return m;
    return std::nullopt;
}

const char *FeedbackPageName(int p) { return validFeedback(p) ? kFeedbackPages[p].name : ""; }
const char *FeedbackPageCaption(int p) { return validFeedback(p) ? kFeedbackPages[p].caption : ""; }
uint16_t FeedbackPageCode(int p) { return validFeedback(p) ? kFeedbackPages[p].code : 0; }

std::optional<FeedbackMode> DecodeFeedback(uint16_t code)
{
    for (const FeedbackMode &m : kFeedbackModes)
        if (m.code == code)
            return m;
    return std::nullopt;
}

std::optional<TypeLayout> LayoutForType(uint16_t type)
{
    // Starts with every page off and no current limit; each case turns on only what that type
    // offers.
    TypeLayout l;
    switch (type) {
    // Type 3 shows all seven firing pages, 4 and 5 only ZC and BF, and 6 shows BF+DT, PA and PA+S
    // plus the current-limit panel.
    case 3:
        l.firing.fill(true);
        return l;
    case 4:
    case 5:
        l.firing[PageZC] = l.firing[PageBF] = true;
        return l;
    case 6:
        l.firing[PageBF_DT] = l.firing[PagePA] = l.firing[PagePA_S] = true;
        l.currentLimit = true;
        return l;
    default:
        return std::nullopt;
    }
}

bool PagerWriteAllowed(int function, uint16_t r32, uint16_t r33, uint16_t r13)
{
    // Example: function 4, r32 = 4, r33 = 0, bit 8 of r13 set. This test fails because input 1 has
    // the function, the next because input 1 is active, and the last because r33 differs, so the
    // write is refused. When both inputs carry the function, one inactive input is enough.
    if (r32 != function && r33 != function)
        return true;
    if (r32 == function && !VKStsDi1(r13))
        return true;
    return r33 == function && !VKStsDI2(r13);
}

bool FiringChangeAllowed(uint16_t r32, uint16_t r33, uint16_t r13, bool activeIsPA_S)
{
    // An input counts only if it both carries the force-PA function and reads active; an active
    // input with another function blocks nothing.
    const bool forced = (r32 == DIForcePhaseAngle && VKStsDi1(r13)) || (r33 == DIForcePhaseAngle && VKStsDI2(r13));
    return !(forced && activeIsPA_S);
}

std::vector<uint16_t> AcceptedTypes(const std::string &k)
{
    // One list for every check of a unit's type: the download's and the page's are the same.
    return VKAcceptedUnitTypes(QString::fromStdString(k));
}

bool TypeAccepted(const std::string &k, uint16_t type)
{
    // An empty accepted list, as for an unknown key, refuses every type.
    for (uint16_t t : AcceptedTypes(k))
        if (t == type)
            return true;
    return false;
}

std::string Hex4(uint16_t w)
{
    // Four hex digits and the terminator fit, and a uint16_t never needs more than four digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(w));
    return buf;
}

std::string RequiredTypeText(const std::string &k, const std::string &orWord)
{
    std::string out;
    for (uint16_t t : AcceptedTypes(k))
        out += (out.empty() ? "" : " " + orWord + " ") + Hex4(t);
    return out;
}

std::string UnitTypeMessage(const std::string &prefix, const std::string &modelDisplay, uint16_t r121,
                            const std::string &activeRev, bool withType, uint16_t r36, const std::string &modelKey,
                            const UnitTypeWords &words)
{
    // HTML: the model name in bold over a rule, then register 121 against the required revision.
    std::string m = prefix + " " + "<B>" + modelDisplay + "</B><HR><BR> " + "(Par121) " + words.actualModel
        + "  = <B>" + Hex4(r121) + "</B>Hex" + " --> " + words.modelRequired + "  = <B>" + activeRev + "</B>Hex"
        + "<BR>";
    // The register-36 line is added only with withType, and it lists every type the model key
    // accepts.
    if (withType)
        m += "(Par036) " + words.actualType + " = <B>" + Hex4(r36) + "</B>Hex " + " --> " + words.typeRequired
            + "  = <B>" + RequiredTypeText(modelKey, words.orWord) + "</B>Hex" + "<BR>";
    return m;
}

} // namespace VKTalixM
