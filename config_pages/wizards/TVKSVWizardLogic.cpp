#include "TVKSVWizardLogic.h"

#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"

#include <cmath>

namespace {

using P = TVKSVWizardLogic;
static_assert(P::OPModel == P::SharedModel && P::OPLoadConn == P::SharedLoadConn &&
              P::OPLoadType == P::SharedLoadType && P::OPFiring == P::SharedFiring &&
              P::OPFeedBack == P::SharedFeedBack && P::OPInput == P::SharedInput &&
              P::OPCurrentLimit == P::SharedCurrentLimit);

struct ModelRule {
    const char *key;
    int button;           // model button (1PH, 2PH, 3PH)
    int p121;             // model code, -1 when not written
    bool show106_110, show108, show111;
    bool solvara;         // help prefix, retransmission of the line currents
    std::vector<int> connections;   // load connections offered
    int conn, loadType, firing, feedBack, input, currentLimit, retrans;   // preset choices
};

const ModelRule kModels[] = {
    {"SOLVARA1PH", 1, 29, false, false, false, true, {1}, 1, 1, 5, 2, 2, 3, 2},
    {"SOLVARA2PH", 2, 45, true, true, true, true, {2, 4}, 4, 1, 3, 2, 2, 3, 2},
    {"SOLVARA3PH", 3, 61, true, true, true, true, {2, 3, 4, 5}, 5, 1, 5, 2, 2, 3, 2},
    {"VK58E2PH", 2, -1, true, false, true, false, {2, 4}, 4, 1, 3, 2, 2, 3, 2},
    {"VK58E3PH", 3, -1, false, false, true, false, {2, 3, 4, 5}, 4, 1, 5, 2, 2, 3, 2},
};

const ModelRule *ruleOf(const TVKRecipes *rec)
{
    if (!rec)
        return nullptr;
    for (const ModelRule &m : kModels)
        if (rec->Model == QLatin1String(m.key))
            return &m;
    return nullptr;
}

// Firing buttons offered by model button and load type (RES 1, TRA 2).
std::vector<int> firingOffer(int model, int loadType)
{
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

// Spin edits and the parameter each writes: live (engineering value) or recipe (raw integer).
struct SpinWrite {
    const char *spin;
    int par;
    bool live;
};
const SpinWrite kSpinWrites[] = {
    {"SELoadCurrent", 119, true}, {"SELoadVoltage", 116, true}, {"SEBurst", 83, false},
    {"SESBurst", 83, false},      {"SEDBurst", 83, false},      {"SESBurstCycle", 84, false},
    {"SERumpUp", 24, false},      {"SERumpDwn", 25, false},     {"SEDTime", 85, false},
    {"AdvSpinEdit8", 91, true},   {"SERet1", 104, true},        {"SERet2", 106, true},
    {"SERet3", 108, true},        {"SERet4", 110, true},
};

const std::pair<const char *, const char *> kEnter[] = {
    {"SELoadCurrent", "CBcurrent"}, {"SELoadVoltage", "CBAux"},     {"SESBurst", "SESBurstCycle"},
    {"SERumpUp", "SERumpDwn"},      {"SEDBurst", "SEDTime"},        {"SEBurst", "OPFiring"},
    {"SESBurstCycle", "OPFiring"},  {"SERumpDwn", "OPFiring"},      {"SEDTime", "OPFiring"},
    {"AdvSpinEdit8", "OPCurrentLimit"}, {"SERet4", "OPRetrans"},
};

// Load connection tag -> P98 (-1 writes nothing).
int loadConnection(int tag)
{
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
    addCommonGroups(OPModel, OPLoadConn, OPLoadType, OPFiring, {});
    m_groups[OPFeedBack] = TVKChoiceGroup(choiceButtons("TBFeedBack", {"I", "V", "VxI", "EXT"}));
    m_groups[OPInput] = TVKChoiceGroup(choiceButtons("TBInputType", {"0-10V", "4-20mA", "Pot (10Kohm)", "RS485"}));
    m_groups[OPCurrentLimit] =
        TVKChoiceGroup(choiceButtons("TBCurrentLimit", {"NO", "0-10V", "Pot (10Kohm)", "RS485"}));
    m_groups[OPRetrans] = TVKChoiceGroup(choiceButtons("TBRetr", {"0-10V", "4-20mA"}));
    for (const char *c : {"CBcurrent", "CBVMax", "CBAux"})
        m_combos[QLatin1String(c)] = {};
    for (const SpinWrite &s : kSpinWrites)
        m_spins[QLatin1String(s.spin)] = {};
    for (const auto &[from, to] : kEnter)
        m_enterTargets[QLatin1String(from)] = QLatin1String(to);
    for (const char *s : {"SERet1", "SERet2", "SERet3", "SERet4"})
        m_spins[QLatin1String(s)] = TVKSpinState{100, 0, 100000, 0, 1, true};
    m_visible[QStringLiteral("CBRSCurrentLimit")] = false;
}

int *TVKSVWizardLogic::field(int page)
{
    return page == OPRetrans ? &SM_Retrans : TVKNewRecipeWizardLogic::field(page);
}

void TVKSVWizardLogic::Show()
{
    GoTo(OPStart);
    const ModelRule *m = ruleOf(Recipe());
    if (m) {
        // Only the model's button can be seen and pressed, in the first position.
        TVKChoiceGroup &g = Group(OPModel);
        g.ShowOnly({m->button});
        g.MoveTo(m->button, 0);
        g.Press(m->button);
        TBModel(m->button);
    }
    // The spins of the settings follow the recipe as it is now.
    for (const SpinWrite &s : kSpinWrites) {
        TVKSpinState &st = m_spins[QLatin1String(s.spin)];
        if (const TVKValue *p = par(s.par)) {
            if (s.live) {
                st.Min = static_cast<double>(p->UMMin);
                if (st.Max == 0 || QString::fromLatin1(s.spin).startsWith(QLatin1String("SERet")) ||
                    QLatin1String(s.spin) == QLatin1String("AdvSpinEdit8"))
                    st.Max = static_cast<double>(p->UMMax);
            } else {
                st.Min = p->Min;
                st.Max = p->Max;
                st.Value = p->RecBinVal;
            }
        }
    }
    CheckBtnSts();
    RebuildSteps();
}

void TVKSVWizardLogic::TBModel(int tag)
{
    SM_Model = tag;
    const ModelRule *m = ruleOf(Recipe());
    if (m) {
        if (m->p121 >= 0 && Recipe() && !Recipe()->Syncronized)
            setRec(121, m->p121);
        for (int n : {106, 110})
            setShow(n, m->show106_110);
        setShow(108, m->show108);
        for (int n : {111, 42, 43, 34, 35})
            setShow(n, m->show111);

        TVKChoiceGroup &conn = Group(OPLoadConn);
        conn.ShowOnly(m->connections);
        conn.MoveTo(m->connections.front(), 0);

        // The preset answers, as clicks on their buttons.
        const std::pair<int, int> presets[] = {
            {OPLoadConn, m->conn},   {OPLoadType, m->loadType}, {OPFiring, m->firing},
            {OPFeedBack, m->feedBack}, {OPInput, m->input},     {OPCurrentLimit, m->currentLimit},
            {OPRetrans, m->retrans},
        };
        for (const auto &[page, t] : presets) {
            Group(page).Press(t);
            choose(page, t);
        }
        if (m->button == 1) {
            setShow(23, true);
            setShow(84, true);
        }
        for (const char *c : {"lblRet2", "lblRet3", "lblRet4", "SERet2", "SERet3", "SERet4"})
            setControlVisible(QLatin1String(c), m->solvara);
        for (const char *s : {"SERet2", "SERet3", "SERet4"})
            m_spins[QLatin1String(s)].Visible = m->solvara;
    }
    const QString table = Recipe() ? Recipe()->TabSimpleName : QString();
    m_combos[QStringLiteral("CBcurrent")] = {LNG_GetStringItems(table, QStringLiteral("code2")), -1};
    m_combos[QStringLiteral("CBVMax")] = {LNG_GetStringItems(table, QStringLiteral("code3")), -1};
    m_combos[QStringLiteral("CBAux")] = {LNG_GetStringItems(table, QStringLiteral("code6")), -1};
    CheckBtnSts();
    VKHelp(tag);
}

void TVKSVWizardLogic::ClickButton(int page, int tag)
{
    if (!HasGroup(page) || !Group(page).ByTag(tag))
        return;
    if (!Group(page).Click(tag)) {
        // Released: the page has no answer any more; what was written stays.
        if (int *f = field(page))
            *f = 0;
        CheckBtnSts();
        Refresh();
        return;
    }
    if (page == OPModel)
        TBModel(tag);
    else
        choose(page, tag);
    CheckBtnSts();
    VKHelp(tag);
    Refresh();
}

void TVKSVWizardLogic::choose(int page, int tag)
{
    if (int *f = field(page))
        *f = tag;
    switch (page) {
    case OPLoadConn:
        if (loadConnection(tag) >= 0)
            setRec(98, loadConnection(tag));
        break;
    case OPFiring: firing(tag); break;
    case OPFeedBack: setRec(70, tag - 1); break;
    case OPCurrentLimit:
        setRec(90, tag == 4 ? 1 : 0);
        setControlVisible(QStringLiteral("CBRSCurrentLimit"), tag == 4);
        break;
    case OPRetrans: setRec(97, tag - 1); break;
    default: break;
    }
}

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
        setSpin(QStringLiteral("SEDBurst"), rec(83));
        setSpin(QStringLiteral("SEDTime"), rec(85));
        break;
    default: break;   // ZC writes nothing
    }
}

void TVKSVWizardLogic::ChooseItem(const QString &combo, int index)
{
    if (!takeComboIndex(combo, index))
        return;
    if (combo == QLatin1String("CBcurrent"))
        CBcurrentChange(index);
    else if (combo == QLatin1String("CBVMax"))
        CBVMaxChange(index);
    else
        CBAuxChange(index);
    Refresh();
}

void TVKSVWizardLogic::CBcurrentChange(int index)
{
    const QString text = m_combos[QStringLiteral("CBcurrent")].Items.value(index);
    const int p125 = VKSizeLeadNumber(text) > 100 ? 0 : 1;
    setRec(125, p125);
    const int size = VKSizeValue(text);
    TVKSpinState &cur = m_spins[QStringLiteral("SELoadCurrent")];
    cur.Max = size;
    cur.Value = size;
    writeLive(119, size);
    if (Recipe() && Recipe()->ParamsSize() > 200)
        setRec(200, index);
    const int d = rec(125);
    const int ret[] = {104, 106, 108, 110};
    for (int i = 0; i < 4; ++i) {
        TVKValue *p = par(ret[i]);
        if (p)
            p->fUMDec = static_cast<uint16_t>(d);
        TVKSpinState &s = m_spins[QStringLiteral("SERet%1").arg(i + 1)];
        s.Decimals = d;
        s.Step = 1.0 / std::pow(10.0, d);
        if (p) {
            s.Value = static_cast<double>(p->UMReadValue());
            s.Min = static_cast<double>(p->UMMin);
            s.Max = static_cast<double>(p->UMMax);
        }
    }
    CheckBtnSts();
    emit focusRequested(QStringLiteral("SELoadCurrent"));
}

void TVKSVWizardLogic::CBVMaxChange(int index)
{
    const int size = VKSizeValue(m_combos[QStringLiteral("CBVMax")].Items.value(index));
    TVKSpinState &v = m_spins[QStringLiteral("SELoadVoltage")];
    v.Max = size;
    v.Value = size;
    writeLive(116, size);
    writeLiveText(123, QString::number(size));
    emit focusRequested(QStringLiteral("SELoadVoltage"));
    CheckBtnSts();
}

void TVKSVWizardLogic::CBAuxChange(int index)
{
    if (Recipe() && Recipe()->ParamsSize() > 201)
        setRec(201, index);
    CheckBtnSts();
}

void TVKSVWizardLogic::SpinEdited(const QString &spin, double value)
{
    for (const SpinWrite &s : kSpinWrites) {
        if (spin != QLatin1String(s.spin))
            continue;
        m_spins[spin].Value = value;
        if (s.live)
            writeLive(s.par, value);
        else
            setRec(s.par, static_cast<int>(std::lround(value)));
        // One spin of three shares P83: the others show the same value.
        if (s.par == 83)
            for (const char *o : {"SEBurst", "SESBurst", "SEDBurst"})
                m_spins[QLatin1String(o)].Value = rec(83);
        Refresh();
        return;
    }
}

void TVKSVWizardLogic::ControlEntered(const QString &name)
{
    if (name == QLatin1String("CBcurrent"))
        VKHelp(1);
}

QString TVKSVWizardLogic::HelpKey(int page, int n, bool *refresh) const
{
    bool r = false;
    QString key;
    const ModelRule *m = ruleOf(Recipe());
    switch (page) {
    case OPModel:
        if (n == 0) {
            r = true;
            key = (m && !m->solvara ? QStringLiteral("HELP_58E_") : QStringLiteral("HELP_SV_")) + "ConnType";
        } else {
            key = phasesHelpKey(n);
        }
        break;
    case OPCurrent:
        r = n == 0;
        if (n == 0 || n == 1)
            key = QStringLiteral("HELP_SV_119");
        break;
    case OPVOltage:
        r = n == 0;
        if (n == 0 || n == 1)
            key = QStringLiteral("HELP_SV_116");
        break;
    case OPLoadConn: key = loadConnHelpKey(n); break;
    case OPLoadType:
        switch (n) {
        case 1: case 11: key = QStringLiteral("HELP_SV_LoadRES"); break;
        case 2: case 12: key = QStringLiteral("HELP_SV_LoadTRA"); break;
        case 3: key = QStringLiteral("HELP_SV_SuperKantal"); break;
        case 4: key = QStringLiteral("HELP_SV_SiliconCarbide"); break;
        case 5: key = QStringLiteral("HELP_SV_IRShort"); break;
        case 6: key = QStringLiteral("HELP_SV_IRMedium"); break;
        default: break;
        }
        break;
    case OPFiring:
        switch (n) {
        case 1: key = QStringLiteral("HELP_58_FiringZC"); break;
        case 2: key = QStringLiteral("HELP_58_FiringSC"); break;
        case 3: case 4: key = QStringLiteral("HELP_58_FiringBF"); break;
        case 5: case 6: key = QStringLiteral("HELP_58_FiringPA"); break;
        case 7: key = QStringLiteral("HELP_58_FiringOptDT"); break;
        default: break;
        }
        break;
    case OPFeedBack: {
        static const char *k[] = {"I", "V", "Vxi", "Ext"};
        if (n >= 1 && n <= 4)
            key = QStringLiteral("HELP_64_Feed-Back") + k[n - 1];
        break;
    }
    case OPInput:
        r = n == 0;
        if (n == 0)
            key = QStringLiteral("HELP_SV_InputType");
        break;
    case OPCurrentLimit:
        r = n == 0;
        if (n == 0)
            key = QStringLiteral("HELP_SV_CurrentLimit");
        break;
    case OPRetrans:
        r = n == 0;
        if (n == 0)
            key = QStringLiteral("HELP_SV_Retransm");
        break;
    default: break;
    }
    if (refresh)
        *refresh = r;
    return key;
}

void TVKSVWizardLogic::offerFiring()
{
    TVKChoiceGroup &g = Group(OPFiring);
    const std::vector<int> offer = firingOffer(SM_Model, SM_LoadType);
    if (!offer.empty())
        g.ShowOnly(offer);
    g.SetVisible(1, false);   // ZC is never offered here
}

void TVKSVWizardLogic::CheckBtnSts()
{
    Buttons b;
    b.cancel = true;
    b.back = true;
    const int page = ActivePage();
    const auto byField = [&](int value, bool helpOfValue) {
        b.next = value != 0;
        if (!b.next)
            VKHelp(0);
        else if (helpOfValue)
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
    case OPFeedBack: byField(*field(page), true); break;
    case OPFiring:
        m_firingLayout = VKArrangeFiringIcon(Group(OPFiring), {{3, 30}, {4, 60}, {6, 60}, {7, 60}});
        offerFiring();
        byField(SM_Firing, true);
        break;
    case OPCurrent:
        b.next = Combo(QStringLiteral("CBcurrent")).Index >= 0;
        if (!b.next)
            VKHelp(0);
        break;
    case OPVOltage:
        b.next = Combo(QStringLiteral("CBVMax")).Index >= 0 && Combo(QStringLiteral("CBAux")).Index >= 0;
        if (!b.next)
            VKHelp(0);
        break;
    case OPInput:
    case OPCurrentLimit:
    case OPRetrans:
        VKHelp(0);
        b.next = *field(page) != 0;
        break;
    case OPEnd:
        b.finish = true;
        break;
    default: break;
    }
    // The firing buttons are laid out again once the offer is known.
    m_firingLayout = VKArrangeFiringIcon(Group(OPFiring), {{3, 30}, {4, 60}, {6, 60}, {7, 60}});
    m_buttons = b;
}

void TVKSVWizardLogic::reset()
{
    clearAnswers();
    clearSelection();
    CheckBtnSts();
}
