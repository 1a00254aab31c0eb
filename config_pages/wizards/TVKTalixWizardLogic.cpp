/*
 * Supplies the TALIX rules to the TVKNewRecipeWizardLogic base. The constructor fills the base's
 * tables: choice groups, size lists, spins, Enter targets, page rules, per-model starts and
 * presets, and help keys. The overrides then react to the wizard. presetApplied reshapes the Load
 * Type and DO pages for the chosen model button. writeChoice turns a pressed button's tag into a
 * recipe parameter through the tables at the top. flagsChanged rebuilds parameter 34 from the DO
 * buttons. offerFiring narrows the firing buttons by model, SM_Model and SM_LoadType.
 */
#include "TVKTalixWizardLogic.h"

#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKDependentDefaults.h"

#include <cmath>

namespace {

using P = TVKTalixWizardLogic;
// Checked at compile time, so a change to the Page enum that breaks VKSharesWizardPages stops the
// build.
static_assert(VKSharesWizardPages<P>());

// What a model button shows besides its presets.
struct ModelRule {
    // Compared with model() by ruleOf.
    const char *key;
    // Tag of the model button, matched against the tag handed to presetApplied.
    int button;
    bool loadTypeStep;        // Load Type page in the steps
    // Whether load type button 12 is visible.
    bool traOffered;
    // Whether DO button 3 is visible.
    bool doClShown;
};

// The two TALIXM3PH rows differ only in their button. TALIXHP has no row, so presetApplied leaves
// its pages untouched.
const ModelRule kModels[] = {
    {"TALIXM", 1, true, true, false},
    {"TALIXM3PH", 2, true, false, false},
    {"TALIXM3PH", 3, true, false, false},
    {"TALIXCL", 1, false, true, true},
};

// Linear search that returns the first row matching both model and button. For a pair with no row,
// such as ("TALIXHP", 1) or ("TALIXM", 2), it returns nullptr.
const ModelRule *ruleOf(const QString &model, int button)
{
    for (const ModelRule &m : kModels)
        if (model == QLatin1String(m.key) && m.button == button)
            return &m;
    return nullptr;
}

// Preset answers: load connection, load type, firing, feedback, input, current limit, DI.
std::vector<std::pair<int, int>> presets(int conn, int loadType, int firing)
{
    // Pairs of page and button tag. Only connection, load type and firing vary per model; every
    // model gets feedback tag 2, input tag 3, current limit tag 2 and DI tag 1.
    return {{P::OPLoadConn, conn}, {P::OPLoadType, loadType}, {P::OPFiring, firing}, {P::OPFeedBack, 2},
            {P::OPInput, 3},       {P::OPCurrentLimit, 2},     {P::OPDI, 1}};
}

// Firing code of parameter 18 per firing button.
constexpr int kFiringCode[] = {0, 1, 2, 3, 19, 4, 20, 35};
// Feedback P19 per button.
constexpr int kFeedBack[] = {0, 64, 32, 128, 0, 1};
// Input P44 per button (-1 Digit. writes nothing).
constexpr int kInput[] = {0, 0, 1, 2, 1, -1};
// DI P32 per button.
constexpr int kDI[] = {0, 0, 2, 3, 4};

using S = TVKWizardSpin;

// Each pair maps a control name to the name stored in m_enterTargets. Several firing-page spins
// lead to OPFiring.
const std::pair<const char *, const char *> kEnter[] = {
    {"SELoadCurrent", "CBcurrent"}, {"SESBurst", "SESBurstCycle"}, {"SEDBurst", "SEDTime"},
    {"SEFiringZC_CT", "OPFiring"},  {"SEBurst", "OPFiring"},       {"SESBurstCycle", "OPFiring"},
    {"SEDTime", "OPFiring"},
};

} // namespace

// PageCount_ is 14 pages, and the texts come from the "WitzNew" section.
TVKTalixWizardLogic::TVKTalixWizardLogic(QObject *parent)
    : TVKNewRecipeWizardLogic(PageCount_, QString::fromLatin1(Section), parent)
{
    addCommonGroups({11, 12});
    // Button tags run from 1 in list order, so "NO" is feedback tag 5 and "SSR" is input tag 1, as
    // m_buttonsKeptOnReset relies on.
    m_groups[OPFeedBack] = TVKChoiceGroup(choiceButtons("TBFeedBack", {"I", "V", "VxI", "V2", "NO"}));
    m_groups[OPInput] = TVKChoiceGroup(choiceButtons("TBInputType", {"SSR", "0-10V", "4-20mA", "Pot (10Kohm)", "Digit."}));
    m_groups[OPCurrentLimit] = TVKChoiceGroup(choiceButtons("TBCurrentLimit", {"0-10V", "Pot (10Kohm)", "RS485"}));
    auto di = choiceButtons("TBDI_", {"Enable", "Forza V Feed Back", "Locale / Remoto", "Forza PA"});
    m_groups[OPDI] = TVKChoiceGroup(di);
    // Object names become TBDI_1 to TBDI_4 by tag.
    for (TVKChoiceButton &b : m_groups[OPDI].Buttons)
        b.Name = QStringLiteral("TBDI_%1").arg(b.Tag);
    m_groups[OPDO] = TVKChoiceGroup(choiceButtons("TBDO_", {"HB", "SC", "CL"}), false);
    // Object names become TBDO_1 to TBDO_3, so tag 3 is the CL button hidden by presetApplied for
    // models without doClShown.
    for (TVKChoiceButton &b : m_groups[OPDO].Buttons)
        b.Name = QStringLiteral("TBDO_%1").arg(b.Tag);
    setSizeLists({{"CBcurrent", "code2"}, {"CBVMax", "code3"}});
    // The numbers are recipe parameters. Load current is 38 and load voltage 37; the burst spins
    // share 20.
    setSpins({{"SELoadCurrent", 38, S::RecipeUnits, S::SizeMax}, {"SELoadVoltage", 37, S::Raw, S::SizeMax},
              {"SEBurst", 20, S::Raw},       {"SESBurst", 20, S::Raw},      {"SEDBurst", 20, S::Raw},
              {"SESBurstCycle", 23, S::Raw}, {"SERumpUp", 23, S::Raw},      {"SEDTime", 22, S::Raw},
              {"SEFiringZC_CT", 39, S::Raw}});
    // Copies the table into the base's map, keyed by the Latin-1 control name.
    for (const auto &[from, to] : kEnter)
        m_enterTargets[QLatin1String(from)] = QLatin1String(to);

    using R = TVKPageRule;
    // OPRetrans has no rule here and is also listed in m_neverInSteps.
    m_pageRules = {{OPStart, R::Start},       {OPModel, R::Answer},    {OPCurrent, R::SizeLists},
                   {OPVOltage, R::SizeLists}, {OPLoadConn, R::Answer}, {OPLoadType, R::Answer},
                   {OPFiring, R::Answer},     {OPFeedBack, R::Answer}, {OPInput, R::Answer},
                   {OPCurrentLimit, R::AnswerQuiet}, {OPDI, R::Answer}, {OPDO, R::Open}, {OPEnd, R::End}};
    m_pageLists = {{OPCurrent, {"CBcurrent"}}, {OPVOltage, {"CBVMax"}}};
    m_listMissingHelp = 1;
    m_sizeDecimalsPar = 40;
    m_entryHelp = {{"CBcurrent", 1}, {"CBVMax", 1}, {"SELoadCurrent", 2}, {"SELoadVoltage", 2}};
    m_firingGroupExtra = {{1, 30}, {3, 30}, {4, 60}, {6, 60}, {7, 60}};
    m_neverInSteps = {OPRetrans};
    m_starts = {
        {"TALIXM", {1}, {}, 1, {OPModel, OPLoadConn, OPCurrentLimit}},
        {"TALIXM3PH", {2, 3}, {2, 3}, 2, {OPCurrentLimit}},
        {"TALIXCL", {1}, {}, 1, {OPModel, OPLoadConn, OPCurrentLimit}},
        {"TALIXHP", {1, 2, 3}, {}, 0, {}},
    };
    // As an example, TALIXM3PH with button 3 presets connection tag 5, which writeChoice maps to
    // P45 = 1.
    m_presets = {
        {"TALIXM", 1, 3, {1}, presets(1, 11, 5)},
        {"TALIXM3PH", 2, 3, {2, 4}, presets(4, 11, 3)},
        {"TALIXM3PH", 3, 3, {2, 3, 4, 5}, presets(5, 11, 3)},
        {"TALIXCL", 1, 3, {1}, presets(1, 0, 5)},
    };
    // DI and DO keep their answers; SSR and NO stay pressed.
    m_pagesKeptOnReset = {OPDI, OPDO};
    // Input tag 1 (SSR) and feedback tag 5 (NO) stay pressed across a reset.
    m_buttonsKeptOnReset = {{OPInput, 1}, {OPFeedBack, 5}};
    const std::vector<TVKHelpRule> help = {
        {OPModel, {0}, "ConnType", true},
        {OPCurrent, {0}, "HELP_TAL_Amax", true},        {OPCurrent, {1}, "HELP_TAL_Amax"},
        {OPCurrent, {2}, "HELP_TAL_A_Lo"},              {OPVOltage, {0}, "HELP_TAL_P037", true},
        {OPVOltage, {1}, "HELP_TAL_Vmax"},              {OPVOltage, {2}, "HELP_TAL_V_op"},
        {OPLoadType, {0, 1}, "HELP_SV_Res"},            {OPLoadType, {2}, "HELP_SV_SuperKantal"},
        {OPLoadType, {3}, "HELP_SV_SiliconCarbide"},    {OPLoadType, {4}, "HELP_SV_IRShort"},
        {OPLoadType, {5}, "HELP_SV_IRMedium"},          {OPLoadType, {11}, "HELP_SV_LoadRES"},
        {OPLoadType, {12}, "HELP_SV_LoadTRA"},          {OPFiring, {1}, "HELP_58_FiringZC"},
        {OPFiring, {2}, "HELP_58_FiringSC"},            {OPFiring, {3, 4}, "HELP_58_FiringBF"},
        {OPFiring, {5}, "HELP_58_FiringPA"},            {OPFiring, {6}, "HELP_58_FiringSPA"},
        {OPFiring, {7}, "HELP_58_FiringOptDT"},         {OPFeedBack, {1}, "HELP_TAL_Feed-BackI"},
        {OPFeedBack, {2}, "HELP_TAL_Feed-BackV"},       {OPFeedBack, {3}, "HELP_TAL_Feed-BackVxI"},
        {OPFeedBack, {4}, "HELP_TAL_Feed-BackV2"},      {OPFeedBack, {5}, "HELP_TAL_Feed-BackNO"},
        {OPInput, {0}, "HELP_SV_InputType", true},      {OPInput, {1}, "HELP_TAL_Input-SSR"},
        {OPInput, {2}, "HELP_TAL_Input-0-10V"},         {OPInput, {3}, "HELP_TAL_Input-4-20mA"},
        {OPInput, {4}, "HELP_TAL_Input-POT"},           {OPInput, {5}, "HELP_TAL_Input-RS485"},
        {OPCurrentLimit, {0}, "HELP_SV_CurrentLimit", true}, {OPCurrentLimit, {1}, "HELP_TAL_CL-0-10V"},
        {OPCurrentLimit, {2}, "HELP_TAL_CL-POT"},       {OPCurrentLimit, {3}, "HELP_TAL_CL-RS485"},
        {OPDI, {0}, "HELP_TALM_DI"},                    {OPDI, {1}, "HELP_TALM_DI_0"},
        {OPDI, {2}, "HELP_TALM_DI_1"},                  {OPDI, {3}, "HELP_TALM_DI_2"},
        {OPDI, {4}, "HELP_TALM_DI_3"},
    };
    // Appended, so any rules the base already holds stay in front.
    m_helpRules.insert(m_helpRules.end(), help.begin(), help.end());
}

// The DI page answers into SM_DI1 and Retrans into SM_Retrans; every other page uses the base's
// field.
int *TVKTalixWizardLogic::field(int page)
{
    if (page == OPDI)
        return &SM_DI1;
    return page == OPRetrans ? &SM_Retrans : TVKNewRecipeWizardLogic::field(page);
}

void TVKTalixWizardLogic::presetApplied(int tag)
{
    // With no matching rule, the Load Type steps and the DO buttons stay as they were.
    const ModelRule *r = ruleOf(model(), tag);
    if (!r)
        return;
    SetInSteps(OPLoadType, r->loadTypeStep);
    // Button 11 is shown for every ruled model; button 12 only where traOffered holds.
    Group(OPLoadType).SetVisible(11, true);
    Group(OPLoadType).SetVisible(12, r->traOffered);
    // DO: the buttons only; P34 is written when the user clicks one.
    TVKChoiceGroup &dout = Group(OPDO);
    // All three start pressed. flagsChanged treats a pressed button as a cleared bit, so the start
    // corresponds to P34 = 0.
    for (int t : {1, 2, 3})
        dout.Press(t);
    dout.SetVisible(3, r->doClShown);
}

void TVKTalixWizardLogic::writeChoice(int page, int tag)
{
    switch (page) {
    case OPLoadConn: {
        // Connection tags 2 to 5 write 2, 3, 0 and 1. Tag 1 writes nothing, so the TALIXM and
        // TALIXCL presets leave P45 untouched.
        const int p45[] = {-1, -1, 2, 3, 0, 1};
        if (tag >= 1 && tag <= 5 && p45[tag] >= 0)
            setRec(45, p45[tag]);
        break;
    }
    case OPFiring:
        // As an example, tag 5 writes firing code 4 and tag 4 writes 19. Dependent defaults are
        // applied only when the recipe is a TVKRecipesSV3PH.
        if (tag >= 1 && tag <= 7) {
            setRec(18, kFiringCode[tag]);
            // ZC keeps the settings the previous firing mode gave its dependent parameters.
            if (tag != 1)
                if (auto *sv = dynamic_cast<TVKRecipesSV3PH *>(Recipe()))
                    VKSetDefForModify(*sv, 18);
        }
        break;
    case OPFeedBack:
        // Tag 1 (I) writes 64, and tag 5 (NO) writes 1.
        if (tag >= 1 && tag <= 5)
            setRec(19, kFeedBack[tag]);
        break;
    case OPInput:
        // Tags 2 and 4 both write 1. Tag 5 (Digit.) writes nothing.
        if (tag >= 1 && tag <= 5 && kInput[tag] >= 0)
            setRec(44, kInput[tag]);
        break;
    case OPDI:
        // Tag 1 writes 0, and tags 2 to 4 write 2 to 4.
        if (tag >= 1 && tag <= 4)
            setRec(32, kDI[tag]);
        break;
    // Current limit, DO and the rest write nothing here.
    default: break;
    }
}

void TVKTalixWizardLogic::flagsChanged(int page)
{
    if (page != OPDO)
        return;
    // The TALIX HP has no rule for its digital output: its buttons only show a choice.
    const QString m = model();
    // Any model other than these three, TALIXHP among them, keeps P34 as it is.
    if (m != QLatin1String("TALIXM") && m != QLatin1String("TALIXM3PH") && m != QLatin1String("TALIXCL"))
        return;
    const TVKChoiceGroup &g = Group(OPDO);
    // Each released button sets its bit: 1 for HB and 2 for SC. Bit 4 for CL counts on TALIXCL
    // only. For example, releasing SC on a TALIXCL gives 2, and SM_DO1 becomes 3.
    int v = 0;
    if (!g.IsDown(1))
        v += 1;
    if (!g.IsDown(2))
        v += 2;
    if (m == QLatin1String("TALIXCL") && !g.IsDown(3))
        v += 4;
    setRec(34, v);
    // Read back from the recipe, so SM_DO1 follows the stored value, one higher.
    SM_DO1 = rec(34) + 1;
}

// Only the DO page gets a model key, and the number n is ignored. On that page refresh must point
// to a bool. Every model but TALIXCL gets the TALM key.
QString TVKTalixWizardLogic::modelHelpKey(int page, int, bool *refresh) const
{
    if (page != OPDO)
        return {};
    *refresh = true;
    return model() == QLatin1String("TALIXCL") ? QStringLiteral("HELP_TALCL_D0") : QStringLiteral("HELP_TALM_D0");
}

void TVKTalixWizardLogic::offerFiring()
{
    TVKChoiceGroup &g = Group(OPFiring);
    const QString m = model();
    // The first match wins, so TALIXCL with SM_Model 1 offers 5 to 7 whatever its load type.
    if (m == QLatin1String("TALIXM") && SM_Model == 1 && SM_LoadType == 11)
        g.ShowOnly({1, 2, 3, 4, 5, 6});
    else if (m == QLatin1String("TALIXM") && SM_Model == 1 && SM_LoadType == 12)
        g.ShowOnly({5, 6, 7});
    else if (m == QLatin1String("TALIXCL") && SM_Model == 1)
        g.ShowOnly({5, 6, 7});
    else if ((SM_Model == 2 || SM_Model == 3) && SM_LoadType == 11)
        g.ShowOnly({1, 3});
    // Any other case keeps what the buttons show.
}
