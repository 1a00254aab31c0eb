#include "TVKTalixWizardLogic.h"

#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKDependentDefaults.h"
#include "VKFuncLang.h"

#include <cmath>

namespace {

using P = TVKTalixWizardLogic;
static_assert(P::OPModel == P::SharedModel && P::OPLoadConn == P::SharedLoadConn &&
              P::OPLoadType == P::SharedLoadType && P::OPFiring == P::SharedFiring &&
              P::OPFeedBack == P::SharedFeedBack && P::OPInput == P::SharedInput &&
              P::OPCurrentLimit == P::SharedCurrentLimit);

// Preset answers of a model button (0: none).
struct ModelRule {
    const char *key;
    int button;
    bool loadTypeStep;        // Load Type page in the steps
    bool traOffered;
    std::vector<int> connections;
    int conn, loadType, firing, feedBack, input, currentLimit, di;
    bool doClShown;
};

const ModelRule kModels[] = {
    {"TALIXM", 1, true, true, {1}, 1, 11, 5, 2, 3, 2, 1, false},
    {"TALIXM3PH", 2, true, false, {2, 4}, 4, 11, 3, 2, 3, 2, 1, false},
    {"TALIXM3PH", 3, true, false, {2, 3, 4, 5}, 5, 11, 3, 2, 3, 2, 1, false},
    {"TALIXCL", 1, false, true, {1}, 1, 0, 5, 2, 3, 2, 1, true},
};

const ModelRule *ruleOf(const QString &model, int button)
{
    for (const ModelRule &m : kModels)
        if (model == QLatin1String(m.key) && m.button == button)
            return &m;
    return nullptr;
}

// Firing code of parameter 18 per firing button.
constexpr int kFiringCode[] = {0, 1, 2, 3, 19, 4, 20, 35};
// Feedback P19 per button.
constexpr int kFeedBack[] = {0, 64, 32, 128, 0, 1};
// Input P44 per button (-1 Digit. writes nothing).
constexpr int kInput[] = {0, 0, 1, 2, 1, -1};
// DI P32 per button.
constexpr int kDI[] = {0, 0, 2, 3, 4};

struct SpinWrite {
    const char *spin;
    int par;
    bool engineering;   // through UMWriteRecValue, else the raw integer
};
const SpinWrite kSpinWrites[] = {
    {"SELoadCurrent", 38, true}, {"SELoadVoltage", 37, false}, {"SEBurst", 20, false},
    {"SESBurst", 20, false},     {"SEDBurst", 20, false},      {"SESBurstCycle", 23, false},
    {"SERumpUp", 23, false},     {"SEDTime", 22, false},       {"SEFiringZC_CT", 39, false},
};

const std::pair<const char *, const char *> kEnter[] = {
    {"SELoadCurrent", "CBcurrent"}, {"SESBurst", "SESBurstCycle"}, {"SEDBurst", "SEDTime"},
    {"SEFiringZC_CT", "OPFiring"},  {"SEBurst", "OPFiring"},       {"SESBurstCycle", "OPFiring"},
    {"SEDTime", "OPFiring"},
};

const std::map<int, int> kGroupExtra = {{1, 30}, {3, 30}, {4, 60}, {6, 60}, {7, 60}};

} // namespace

TVKTalixWizardLogic::TVKTalixWizardLogic(QObject *parent)
    : TVKNewRecipeWizardLogic(PageCount_, QString::fromLatin1(Section), parent)
{
    addCommonGroups(OPModel, OPLoadConn, OPLoadType, OPFiring, {11, 12});
    m_groups[OPFeedBack] = TVKChoiceGroup(choiceButtons("TBFeedBack", {"I", "V", "VxI", "V2", "NO"}));
    m_groups[OPInput] = TVKChoiceGroup(choiceButtons("TBInputType", {"SSR", "0-10V", "4-20mA", "Pot (10Kohm)", "Digit."}));
    m_groups[OPCurrentLimit] = TVKChoiceGroup(choiceButtons("TBCurrentLimit", {"0-10V", "Pot (10Kohm)", "RS485"}));
    auto di = choiceButtons("TBDI_", {"Enable", "Forza V Feed Back", "Locale / Remoto", "Forza PA"});
    m_groups[OPDI] = TVKChoiceGroup(di);
    for (TVKChoiceButton &b : m_groups[OPDI].Buttons)
        b.Name = QStringLiteral("TBDI_%1").arg(b.Tag);
    m_groups[OPDO] = TVKChoiceGroup(choiceButtons("TBDO_", {"HB", "SC", "CL"}), false);
    for (TVKChoiceButton &b : m_groups[OPDO].Buttons)
        b.Name = QStringLiteral("TBDO_%1").arg(b.Tag);
    for (const char *c : {"CBcurrent", "CBVMax"})
        m_combos[QLatin1String(c)] = {};
    for (const SpinWrite &s : kSpinWrites)
        m_spins[QLatin1String(s.spin)] = {};
    for (const auto &[from, to] : kEnter)
        m_enterTargets[QLatin1String(from)] = QLatin1String(to);
}

QString TVKTalixWizardLogic::model() const
{
    return Recipe() ? Recipe()->Model : QString();
}

int *TVKTalixWizardLogic::field(int page)
{
    if (page == OPDI)
        return &SM_DI1;
    return page == OPRetrans ? &SM_Retrans : TVKNewRecipeWizardLogic::field(page);
}

void TVKTalixWizardLogic::Show()
{
    GoTo(OPStart);
    for (int p = 0; p < PageCount(); ++p)
        SetInSteps(p, p != OPRetrans);
    const QString m = model();
    TVKChoiceGroup &g = Group(OPModel);
    if (m == QLatin1String("TALIXM") || m == QLatin1String("TALIXCL")) {
        g.ShowOnly({1});
        g.Press(1);
        SetInSteps(OPModel, false);
        SetInSteps(OPLoadConn, false);
        SetInSteps(OPCurrentLimit, false);
        TBModel(1);
    } else if (m == QLatin1String("TALIXM3PH")) {
        g.ShowOnly({2, 3});
        g.MoveTo(2, 0);
        g.MoveTo(3, 1);
        g.Press(2);
        SetInSteps(OPCurrentLimit, false);
        TBModel(2);
    } else {
        g.ShowOnly({1, 2, 3});
    }
    // The settings spins show the recipe as it is now.
    for (const SpinWrite &s : kSpinWrites) {
        TVKSpinState &st = m_spins[QLatin1String(s.spin)];
        if (const TVKValue *p = par(s.par)) {
            if (s.engineering) {
                st.Min = static_cast<double>(p->UMMin);
                st.Decimals = p->RecUMDecRead();
            } else {
                st.Min = p->Min;
                if (s.par != 37)
                    st.Max = p->Max;
                st.Value = p->RecBinVal;
            }
        }
    }
    CheckBtnSts();
    RebuildSteps();
}

void TVKTalixWizardLogic::TBModel(int tag)
{
    SM_Model = tag;
    const QString m = model();
    if (const ModelRule *r = ruleOf(m, tag)) {
        SetInSteps(OPLoadType, r->loadTypeStep);
        Group(OPLoadType).SetVisible(11, true);
        Group(OPLoadType).SetVisible(12, r->traOffered);
        if (Recipe() && !Recipe()->Syncronized)
            setRec(121, 3);
        TVKChoiceGroup &conn = Group(OPLoadConn);
        conn.ShowOnly(r->connections);
        conn.MoveTo(r->connections.front(), 0);
        const std::pair<int, int> presets[] = {
            {OPLoadConn, r->conn},    {OPLoadType, r->loadType}, {OPFiring, r->firing},
            {OPFeedBack, r->feedBack}, {OPInput, r->input},      {OPCurrentLimit, r->currentLimit},
            {OPDI, r->di},
        };
        for (const auto &[page, t] : presets) {
            if (t == 0)
                continue;
            Group(page).Press(t);
            choose(page, t);
        }
        // DO: the buttons only; P34 is written when the user clicks one.
        TVKChoiceGroup &dout = Group(OPDO);
        for (int t : {1, 2, 3})
            dout.Press(t);
        dout.SetVisible(3, r->doClShown);
    }
    const QString table = Recipe() ? Recipe()->TabSimpleName : QString();
    m_combos[QStringLiteral("CBcurrent")] = {LNG_GetStringItems(table, QStringLiteral("code2")), -1};
    m_combos[QStringLiteral("CBVMax")] = {LNG_GetStringItems(table, QStringLiteral("code3")), -1};
    CheckBtnSts();
    VKHelp(tag);
}

void TVKTalixWizardLogic::ClickButton(int page, int tag)
{
    if (!HasGroup(page) || !Group(page).ByTag(tag))
        return;
    const bool down = Group(page).Click(tag);
    if (page == OPDO) {
        writeDO();
    } else if (!down) {
        // Released: the page has no answer any more; what was written stays.
        if (int *f = field(page))
            *f = 0;
    } else if (page == OPModel) {
        TBModel(tag);
        RebuildSteps();
    } else {
        choose(page, tag);
    }
    CheckBtnSts();
    if (down && page != OPDO)
        VKHelp(tag);
    Refresh();
}

void TVKTalixWizardLogic::choose(int page, int tag)
{
    if (int *f = field(page))
        *f = tag;
    switch (page) {
    case OPLoadConn: {
        const int p45[] = {-1, -1, 2, 3, 0, 1};
        if (tag >= 1 && tag <= 5 && p45[tag] >= 0)
            setRec(45, p45[tag]);
        break;
    }
    case OPFiring:
        if (tag >= 1 && tag <= 7) {
            setRec(18, kFiringCode[tag]);
            // ZC keeps the settings the previous firing mode gave its dependent parameters.
            if (tag != 1)
                if (auto *sv = dynamic_cast<TVKRecipesSV3PH *>(Recipe()))
                    VKSetDefForModify(*sv, 18);
        }
        break;
    case OPFeedBack:
        if (tag >= 1 && tag <= 5)
            setRec(19, kFeedBack[tag]);
        break;
    case OPInput:
        if (tag >= 1 && tag <= 5 && kInput[tag] >= 0)
            setRec(44, kInput[tag]);
        break;
    case OPDI:
        if (tag >= 1 && tag <= 4)
            setRec(32, kDI[tag]);
        break;
    default: break;
    }
}

void TVKTalixWizardLogic::writeDO()
{
    // The TALIX HP has no rule for its digital output: its buttons only show a choice.
    const QString m = model();
    if (m != QLatin1String("TALIXM") && m != QLatin1String("TALIXM3PH") && m != QLatin1String("TALIXCL"))
        return;
    const TVKChoiceGroup &g = Group(OPDO);
    int v = 0;
    if (!g.IsDown(1))
        v += 1;
    if (!g.IsDown(2))
        v += 2;
    if (m == QLatin1String("TALIXCL") && !g.IsDown(3))
        v += 4;
    setRec(34, v);
    SM_DO1 = rec(34) + 1;
}

void TVKTalixWizardLogic::ChooseItem(const QString &combo, int index)
{
    if (!takeComboIndex(combo, index))
        return;
    const QString text = m_combos[combo].Items.value(index);
    const int size = VKSizeValue(text);
    if (combo == QLatin1String("CBcurrent")) {
        setRec(40, VKSizeLeadNumber(text) > 100 ? 0 : 1);
        TVKSpinState &s = m_spins[QStringLiteral("SELoadCurrent")];
        s.Max = size;
        s.Value = size;
        if (const TVKValue *p = par(38))
            s.Decimals = p->RecUMDecRead();
        if (TVKValue *p = par(38))
            p->UMWriteRecValue(size);
        CheckBtnSts();
        emit focusRequested(QStringLiteral("SELoadCurrent"));
    } else {
        TVKSpinState &s = m_spins[QStringLiteral("SELoadVoltage")];
        s.Max = size;
        s.Value = size;
        setRec(37, size);
        emit focusRequested(QStringLiteral("SELoadVoltage"));
        CheckBtnSts();
    }
    Refresh();
}

void TVKTalixWizardLogic::SpinEdited(const QString &spin, double value)
{
    for (const SpinWrite &s : kSpinWrites) {
        if (spin != QLatin1String(s.spin))
            continue;
        m_spins[spin].Value = value;
        if (s.engineering) {
            if (TVKValue *p = par(s.par))
                p->UMWriteRecValue(value);
        } else {
            setRec(s.par, static_cast<int>(std::lround(value)));
        }
        // Spins that share a parameter show the same value.
        for (const SpinWrite &o : kSpinWrites)
            if (o.par == s.par && !o.engineering)
                m_spins[QLatin1String(o.spin)].Value = rec(s.par);
        Refresh();
        return;
    }
}

void TVKTalixWizardLogic::ControlEntered(const QString &name)
{
    if (name == QLatin1String("CBcurrent") || name == QLatin1String("CBVMax"))
        VKHelp(1);
    else if (name == QLatin1String("SELoadCurrent") || name == QLatin1String("SELoadVoltage"))
        VKHelp(2);
}

QString TVKTalixWizardLogic::HelpKey(int page, int n, bool *refresh) const
{
    bool r = false;
    QString key;
    switch (page) {
    case OPModel:
        if (n == 0) {
            r = true;
            key = QStringLiteral("ConnType");
        } else {
            key = phasesHelpKey(n);
        }
        break;
    case OPCurrent:
        r = n == 0;
        if (n == 0 || n == 1)
            key = QStringLiteral("HELP_TAL_Amax");
        else if (n == 2)
            key = QStringLiteral("HELP_TAL_A_Lo");
        break;
    case OPVOltage:
        r = n == 0;
        if (n == 0)
            key = QStringLiteral("HELP_TAL_P037");
        else if (n == 1)
            key = QStringLiteral("HELP_TAL_Vmax");
        else if (n == 2)
            key = QStringLiteral("HELP_TAL_V_op");
        break;
    case OPLoadConn: key = loadConnHelpKey(n); break;
    case OPLoadType: {
        static const char *k[] = {"Res", "Res", "SuperKantal", "SiliconCarbide", "IRShort", "IRMedium"};
        if (n >= 0 && n <= 5)
            key = QStringLiteral("HELP_SV_") + k[n];
        else if (n == 11)
            key = QStringLiteral("HELP_SV_LoadRES");
        else if (n == 12)
            key = QStringLiteral("HELP_SV_LoadTRA");
        break;
    }
    case OPFiring: {
        static const char *k[] = {"", "ZC", "SC", "BF", "BF", "PA", "SPA", "OptDT"};
        if (n >= 1 && n <= 7)
            key = QStringLiteral("HELP_58_Firing") + k[n];
        break;
    }
    case OPFeedBack: {
        static const char *k[] = {"", "I", "V", "VxI", "V2", "NO"};
        if (n >= 1 && n <= 5)
            key = QStringLiteral("HELP_TAL_Feed-Back") + k[n];
        break;
    }
    case OPInput: {
        static const char *k[] = {"", "SSR", "0-10V", "4-20mA", "POT", "RS485"};
        r = n == 0;
        if (n == 0)
            key = QStringLiteral("HELP_SV_InputType");
        else if (n >= 1 && n <= 5)
            key = QStringLiteral("HELP_TAL_Input-") + k[n];
        break;
    }
    case OPCurrentLimit: {
        static const char *k[] = {"", "0-10V", "POT", "RS485"};
        r = n == 0;
        if (n == 0)
            key = QStringLiteral("HELP_SV_CurrentLimit");
        else if (n >= 1 && n <= 3)
            key = QStringLiteral("HELP_TAL_CL-") + k[n];
        break;
    }
    case OPDI:
        if (n == 0)
            key = QStringLiteral("HELP_TALM_DI");
        else if (n >= 1 && n <= 4)
            key = QStringLiteral("HELP_TALM_DI_%1").arg(n - 1);
        break;
    case OPDO:
        r = true;
        key = model() == QLatin1String("TALIXCL") ? QStringLiteral("HELP_TALCL_D0") : QStringLiteral("HELP_TALM_D0");
        break;
    default: break;
    }
    if (refresh)
        *refresh = r;
    return key;
}

void TVKTalixWizardLogic::offerFiring()
{
    TVKChoiceGroup &g = Group(OPFiring);
    const QString m = model();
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

void TVKTalixWizardLogic::arrange()
{
    m_firingLayout = VKArrangeFiringIcon(Group(OPFiring), kGroupExtra);
}

void TVKTalixWizardLogic::CheckBtnSts()
{
    Buttons b;
    b.cancel = true;
    b.back = true;
    const int page = ActivePage();
    const auto byField = [&](int value) {
        b.next = value != 0;
        VKHelp(value);
    };
    switch (page) {
    case OPStart:
        b.back = false;
        b.next = true;
        break;
    case OPModel:
    case OPLoadConn:
    case OPLoadType:
    case OPFeedBack:
    case OPDI: byField(*field(page)); break;
    case OPFiring:
        arrange();
        offerFiring();
        byField(SM_Firing);
        break;
    case OPCurrent:
    case OPVOltage:
        b.next = Combo(page == OPCurrent ? QStringLiteral("CBcurrent") : QStringLiteral("CBVMax")).Index >= 0;
        if (!b.next)
            VKHelp(1);
        break;
    case OPInput:
        b.next = SM_InputType != 0;
        VKHelp(SM_InputType);
        break;
    case OPCurrentLimit:
        VKHelp(0);
        b.next = SM_CurrentLimit != 0;
        break;
    case OPDO:
        b.next = true;
        VKHelp(0);
        break;
    case OPEnd:
        b.finish = true;
        break;
    default: break;
    }
    arrange();
    m_buttons = b;
}

void TVKTalixWizardLogic::reset()
{
    clearAnswers();
    // DI and DO keep their answers; SSR and NO stay pressed.
    for (auto &[page, g] : m_groups) {
        if (page == OPDI || page == OPDO)
            continue;
        for (TVKChoiceButton &b : g.Buttons) {
            const bool keep = (page == OPInput && b.Tag == 1) || (page == OPFeedBack && b.Tag == 5);
            if (!keep)
                b.Down = false;
        }
    }
    CheckBtnSts();
}
