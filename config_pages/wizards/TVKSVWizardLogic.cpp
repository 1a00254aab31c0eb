/*
 * Sets up the shared new-recipe wizard logic for the models listed in kModels. The constructor
 * fills tables that the base class interprets: choice groups, size lists, spins bound to
 * parameters, Enter focus targets, page rules, model starts, presets and help keys. The overrides
 * react to answers: writeChoice turns a page's chosen tag into parameter writes, and firing sets
 * the parameters and spins for each firing mode. presetApplied adjusts what is shown per model,
 * sizeChosen propagates a chosen size, and offerFiring limits the firing buttons. Each model's
 * rule is looked up by name whenever it is needed.
 */
#include "TVKSVWizardLogic.h"

#include "TVKRecipes.h"
#include "TVKValue.h"

#include <cmath>

namespace {

using P = TVKSVWizardLogic;
// The build fails if VKSharesWizardPages<P>() is false.
static_assert(VKSharesWizardPages<P>());

// What a model shows and hides besides its presets.
struct ModelRule {
    const char *key;
    int button;           // model button (1PH, 2PH, 3PH)
    bool show106_110, show108, show111;
    bool solvara;         // help prefix, retransmission of the line currents
};

// For example, VK58E2PH uses button 2, shows 106, 110 and 111 but not 108, and is not solvara.
// presetApplied therefore hides its second to fourth retransmission controls.
const ModelRule kModels[] = {
    {"SOLVARA1PH", 1, false, false, false, true}, {"SOLVARA2PH", 2, true, true, true, true},
    {"SOLVARA3PH", 3, true, true, true, true},    {"VK58E2PH", 2, true, false, true, false},
    {"VK58E3PH", 3, false, false, true, false},
};

// Preset answers: load connection, load type, firing, feedback, input, current limit, retransmission.
std::vector<std::pair<int, int>> presets(int conn, int firing)
{
    // presets(4, 3) gives load connection 4 and firing 3. Load type 1, feedback 2, input 2,
    // current limit 3 and retransmission 2 are the same for every call.
    return {{P::OPLoadConn, conn}, {P::OPLoadType, 1}, {P::OPFiring, firing}, {P::OPFeedBack, 2},
            {P::OPInput, 2},       {P::OPCurrentLimit, 3}, {P::OPRetrans, 2}};
}

const ModelRule *ruleOf(const QString &model)
{
    // Exact, case-sensitive match. An unknown model gives null: presetApplied then does nothing,
    // and modelHelpKey falls back to the HELP_SV_ prefix.
    for (const ModelRule &m : kModels)
        if (model == QLatin1String(m.key))
            return &m;
    return nullptr;
}

// Firing buttons offered by model button and load type (RES 1, TRA 2).
std::vector<int> firingOffer(int model, int loadType)
{
    // Models 1 and 3 share their offers. Model 3 with load type 1 gets buttons 2 to 6; with load
    // type 2 it gets 5, 6 and 7. Any other pair offers nothing.
    const bool oneOrThree = model == 1 || model == 3;
    if (oneOrThree && loadType == 1)
        return {2, 3, 4, 5, 6};
    if (oneOrThree && loadType == 2)
        return {5, 6, 7};
    if (model == 2 && loadType == 1)
        return {3, 4};
    if (model == 2 && loadType == 2)
        return {7};
    return {};
}

using S = TVKWizardSpin;

// Enter in the left-hand spin moves focus to the right-hand control. The burst, ramp and delay
// spins chain toward OPFiring: Enter in SESBurst goes to SESBurstCycle, and from there to
// OPFiring.
const std::pair<const char *, const char *> kEnter[] = {
    {"SELoadCurrent", "CBcurrent"}, {"SELoadVoltage", "CBAux"},     {"SESBurst", "SESBurstCycle"},
    {"SERumpUp", "SERumpDwn"},      {"SEDBurst", "SEDTime"},        {"SEBurst", "OPFiring"},
    {"SESBurstCycle", "OPFiring"},  {"SERumpDwn", "OPFiring"},      {"SEDTime", "OPFiring"},
    {"AdvSpinEdit8", "OPCurrentLimit"}, {"SERet4", "OPRetrans"},
};

// Load connection tag -> P98 (-1 writes nothing).
int loadConnection(int tag)
{
    // Tags 2 to 5 map to 2, 3, 0 and 1. Any other tag gives -1, and writeChoice then leaves
    // parameter 98 alone.
    switch (tag) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 0;
    case 5: return 1;
    default: return -1;
    }
}

} // namespace

TVKSVWizardLogic::TVKSVWizardLogic(QObject *parent)
    : TVKNewRecipeWizardLogic(PageCount_, QString::fromLatin1(Section), parent)
{
    addCommonGroups({});
    m_groups[OPFeedBack] = TVKChoiceGroup(choiceButtons("TBFeedBack", {"I", "V", "VxI", "EXT"}));
    m_groups[OPInput] = TVKChoiceGroup(choiceButtons("TBInputType", {"0-10V", "4-20mA", "Pot (10Kohm)", "RS485"}));
    m_groups[OPCurrentLimit] =
        TVKChoiceGroup(choiceButtons("TBCurrentLimit", {"NO", "0-10V", "Pot (10Kohm)", "RS485"}));
    m_groups[OPRetrans] = TVKChoiceGroup(choiceButtons("TBRetr", {"0-10V", "4-20mA"}));
    setSizeLists({{"CBcurrent", "code2"}, {"CBVMax", "code3"}, {"CBAux", "code6"}});
    // SEBurst, SESBurst and SEDBurst all edit parameter 83, and firing decides which value each
    // one is given.
    setSpins({{"SELoadCurrent", 119, S::Live, S::ParamMaxFirst}, {"SELoadVoltage", 116, S::Live, S::ParamMaxFirst},
              {"SEBurst", 83, S::Raw},        {"SESBurst", 83, S::Raw},      {"SEDBurst", 83, S::Raw},
              {"SESBurstCycle", 84, S::Raw},  {"SERumpUp", 24, S::Raw},      {"SERumpDwn", 25, S::Raw},
              {"SEDTime", 85, S::Raw},        {"AdvSpinEdit8", 91, S::Live}, {"SERet1", 104, S::Live},
              {"SERet2", 106, S::Live},       {"SERet3", 108, S::Live},      {"SERet4", 110, S::Live}});
    for (const auto &[from, to] : kEnter)
        m_enterTargets[QLatin1String(from)] = QLatin1String(to);
    // The four retransmission spins get a fixed starting state, which sizeChosen later overwrites
    // for CBcurrent.
    for (const char *s : {"SERet1", "SERet2", "SERet3", "SERet4"})
        m_spins[QLatin1String(s)] = TVKSpinState{100, 0, 100000, 0, 1, true};
    // Hidden at first; writeChoice shows it only for current-limit tag 4.
    m_visible[QStringLiteral("CBRSCurrentLimit")] = false;

    using R = TVKPageRule;
    m_pageRules = {{OPStart, R::Start},         {OPModel, R::Answer},     {OPCurrent, R::SizeLists},
                   {OPVOltage, R::SizeLists},   {OPLoadConn, R::Answer},  {OPLoadType, R::Answer},
                   {OPFiring, R::Answer},       {OPFeedBack, R::Answer},  {OPInput, R::AnswerQuiet},
                   {OPCurrentLimit, R::AnswerQuiet}, {OPRetrans, R::AnswerQuiet}, {OPEnd, R::End}};
    m_pageLists = {{OPCurrent, {"CBcurrent"}}, {OPVOltage, {"CBVMax", "CBAux"}}};
    m_listMissingHelp = 0;
    m_sizeDecimalsPar = 125;
    // Only CBcurrent and CBAux get index parameters, 200 and 201; CBVMax has none.
    m_listIndexPars = {{"CBcurrent", 200}, {"CBAux", 201}};
    m_entryHelp = {{"CBcurrent", 1}};
    m_firingGroupExtra = {{3, 30}, {4, 60}, {6, 60}, {7, 60}};
    // Only the model's button can be seen and pressed, in the first position.
    for (const ModelRule &m : kModels)
        m_starts.push_back({m.key, {m.button}, {m.button}, m.button, {}});
    m_presets = {
        {"SOLVARA1PH", 1, 29, {1}, presets(1, 5)},          {"SOLVARA2PH", 2, 45, {2, 4}, presets(4, 3)},
        {"SOLVARA3PH", 3, 61, {2, 3, 4, 5}, presets(5, 5)}, {"VK58E2PH", 2, -1, {2, 4}, presets(4, 3)},
        {"VK58E3PH", 3, -1, {2, 3, 4, 5}, presets(4, 5)},
    };
    const std::vector<TVKHelpRule> help = {
        {OPCurrent, {0}, "HELP_SV_119", true},         {OPCurrent, {1}, "HELP_SV_119"},
        {OPVOltage, {0}, "HELP_SV_116", true},         {OPVOltage, {1}, "HELP_SV_116"},
        {OPLoadType, {1, 11}, "HELP_SV_LoadRES"},      {OPLoadType, {2, 12}, "HELP_SV_LoadTRA"},
        {OPLoadType, {3}, "HELP_SV_SuperKantal"},      {OPLoadType, {4}, "HELP_SV_SiliconCarbide"},
        {OPLoadType, {5}, "HELP_SV_IRShort"},          {OPLoadType, {6}, "HELP_SV_IRMedium"},
        {OPFiring, {1}, "HELP_58_FiringZC"},           {OPFiring, {2}, "HELP_58_FiringSC"},
        {OPFiring, {3, 4}, "HELP_58_FiringBF"},        {OPFiring, {5, 6}, "HELP_58_FiringPA"},
        {OPFiring, {7}, "HELP_58_FiringOptDT"},        {OPFeedBack, {1}, "HELP_64_Feed-BackI"},
        {OPFeedBack, {2}, "HELP_64_Feed-BackV"},       {OPFeedBack, {3}, "HELP_64_Feed-BackVxi"},
        {OPFeedBack, {4}, "HELP_64_Feed-BackExt"},     {OPInput, {0}, "HELP_SV_InputType", true},
        {OPCurrentLimit, {0}, "HELP_SV_CurrentLimit", true}, {OPRetrans, {0}, "HELP_SV_Retransm", true},
    };
    // Appended to the help rules already held, not replacing them.
    m_helpRules.insert(m_helpRules.end(), help.begin(), help.end());
}

int *TVKSVWizardLogic::field(int page)
{
    // Only the retransmission page's answer goes to SM_Retrans; every other page uses the base
    // class's field.
    return page == OPRetrans ? &SM_Retrans : TVKNewRecipeWizardLogic::field(page);
}

// Parameters 106 and 110 follow show106_110, 108 follows show108, and 111, 42, 43, 34 and 35
// follow show111. For the retransmission spins, both the control rule and the spin state's Visible
// flag follow solvara.
void TVKSVWizardLogic::presetApplied(int)
{
    const ModelRule *m = ruleOf(model());
    if (!m)
        return;
    for (int n : {106, 110})
        setShow(n, m->show106_110);
    setShow(108, m->show108);
    for (int n : {111, 42, 43, 34, 35})
        setShow(n, m->show111);
    // After the firing preset, which hides them.
    if (m->button == 1) {
        setShow(23, true);
        setShow(84, true);
    }
    for (const char *c : {"lblRet2", "lblRet3", "lblRet4", "SERet2", "SERet3", "SERet4"})
        setControlVisible(QLatin1String(c), m->solvara);
    for (const char *s : {"SERet2", "SERet3", "SERet4"})
        m_spins[QLatin1String(s)].Visible = m->solvara;
}

void TVKSVWizardLogic::writeChoice(int page, int tag)
{
    switch (page) {
    case OPLoadConn:
        if (loadConnection(tag) >= 0)
            setRec(98, loadConnection(tag));
        break;
    case OPFiring: firing(tag); break;
    // Stored one lower: feedback tag 3 writes 2 to parameter 70.
    case OPFeedBack: setRec(70, tag - 1); break;
    case OPCurrentLimit:
        // Parameter 90 is 1 only for tag 4; every other tag writes 0 and hides the RS485 list.
        setRec(90, tag == 4 ? 1 : 0);
        setControlVisible(QStringLiteral("CBRSCurrentLimit"), tag == 4);
        break;
    case OPRetrans: setRec(97, tag - 1); break;
    default: break;
    }
}

// Each tag sets parameter 23: 0 for tags 2 to 4, 1 for 5 and 6, 2 for 7. It also shows or hides
// parameters 83 to 85 and writes the parameters of its mode, either fixed values or defaults from
// def. It then copies the recipe values into the matching spins. def gives 0 for an unknown
// parameter.
void TVKSVWizardLogic::firing(int tag)
{
    const auto def = [this](int n) {
        const TVKValue *p = par(n);
        return p ? int(p->Def) : 0;
    };
    switch (tag) {
    case 2:   // SC
        for (int n : {83, 84, 85})
            setShow(n, false);
        setRec(23, 0);
        setRec(83, 1);
        setRec(84, 0);
        break;
    case 3:   // BF
        setShow(83, true);
        setShow(84, false);
        setShow(85, false);
        setRec(23, 0);
        setRec(83, def(83));
        setSpin(QStringLiteral("SEBurst"), rec(83));
        setRec(84, 0);
        break;
    case 4:   // S+BF
        setShow(83, true);
        setShow(84, true);
        setShow(85, false);
        setRec(23, 0);
        setRec(83, def(83));
        setRec(84, def(84));
        setSpin(QStringLiteral("SESBurst"), rec(83));
        setSpin(QStringLiteral("SESBurstCycle"), rec(84));
        break;
    case 5:   // PA
        setRec(23, 1);
        for (int n : {83, 84, 85})
            setShow(n, false);
        setRec(24, 0);
        setRec(25, 0);
        break;
    case 6:   // S+PA
        setRec(23, 1);
        for (int n : {83, 84, 85})
            setShow(n, false);
        setRec(24, def(24));
        setRec(25, def(25));
        setSpin(QStringLiteral("SERumpUp"), rec(24));
        setSpin(QStringLiteral("SERumpDwn"), rec(25));
        break;
    case 7:   // DT
        setRec(23, 2);
        for (int n : {83, 84, 85})
            setShow(n, true);
        setRec(85, def(85));
        // DT keeps 83's current value for SEDBurst and resets only 85 to its default.
        setSpin(QStringLiteral("SEDBurst"), rec(83));
        setSpin(QStringLiteral("SEDTime"), rec(85));
        break;
    default: break;   // ZC writes nothing
    }
}

// CBVMax writes the size as text to parameter 123. Lists other than CBVMax and CBcurrent are
// ignored. For CBcurrent, parameters 104, 106, 108 and 110 take the decimals held in parameter
// 125. Their spins get the same decimals and a step of one unit in the last place, so d = 2 gives
// a step of 0.01.
void TVKSVWizardLogic::sizeChosen(const QString &combo, int, int size)
{
    if (combo == QLatin1String("CBVMax")) {
        writeLiveText(123, QString::number(size));
        return;
    }
    if (combo != QLatin1String("CBcurrent"))
        return;
    // The retransmitted full scales take the decimals of the size.
    const int d = rec(125);
    const int ret[] = {104, 106, 108, 110};
    for (int i = 0; i < 4; ++i) {
        TVKValue *p = par(ret[i]);
        if (p)
            p->fUMDec = static_cast<uint16_t>(d);
        TVKSpinState &s = m_spins[QStringLiteral("SERet%1").arg(i + 1)];
        s.Decimals = d;
        s.Step = 1.0 / std::pow(10.0, d);
        // A missing parameter leaves its spin's value and limits as they were, while the decimals
        // and step still change.
        if (p) {
            s.Value = static_cast<double>(p->UMReadValue());
            s.Min = static_cast<double>(p->UMMin);
            s.Max = static_cast<double>(p->UMMax);
        }
    }
}

// Only the model page's entry 0 depends on the model. refresh must be non-null there; it is set
// true and is left untouched in every other case. Known models that are not solvara get
// "HELP_58E_ConnType"; all others, unknown ones included, get "HELP_SV_ConnType".
QString TVKSVWizardLogic::modelHelpKey(int page, int n, bool *refresh) const
{
    if (page != OPModel || n != 0)
        return {};
    *refresh = true;
    const ModelRule *m = ruleOf(model());
    return (m && !m->solvara ? QStringLiteral("HELP_58E_") : QStringLiteral("HELP_SV_")) + "ConnType";
}

void TVKSVWizardLogic::offerFiring()
{
    TVKChoiceGroup &g = Group(OPFiring);
    const std::vector<int> offer = firingOffer(SM_Model, SM_LoadType);
    // An empty offer leaves the buttons as they were shown.
    if (!offer.empty())
        g.ShowOnly(offer);
    g.SetVisible(1, false);   // ZC is never offered here
}
