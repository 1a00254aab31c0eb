#include "VKWitzFastSet.h"

#include "VKUnitIdentity.h"
#include "TLNGLang2System.h"

#include "TPollingTalixZelx.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKDependentDefaults.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKTalixCRegs.h"
#include "VKTestSession.h"
#include "VKTalixZelPoller.h"
#include "VKTransferEngine.h"
#include "VKUnitWordsTalixC.h"
#include "VKUtils.h"
#include "VKWait.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Port link

namespace {

TVKStrumMBus *activeStrum()
{
    return VKActiveTestUnit().Strum();
}

constexpr int LastRegisterRead = 160;
constexpr int LoadPars[3] = {VKFastTune::ParLoadVoltage, VKFastTune::ParLoadCurrent, VKFastTune::ParUnitSize};

} // namespace

bool VKFastSetPortLink::ThreadRunning() const
{
    return VKTalixZelPollerInstance().Exists();
}

bool VKFastSetPortLink::Search()
{
    TVKSerPortMBus *port = VKActiveTestUnit().Port;
    if (!port || port->VKSetSerialPortSV_InExecution)
        return false;
    VKWaitShow(VKTestSearchingText());
    const bool found = port->VKSetSerialPortSV();
    VKWaitHide();
    return found;
}

bool VKFastSetPortLink::LastFailed() const
{
    const TVKStrumMBus *s = activeStrum();
    return !s || s->InError;
}

bool VKFastSetPortLink::ReadBlocks()
{
    TVKStrumMBus *s = activeStrum();
    if (!s)
        return false;
    s->VKReadID(1, 100);
    const bool first = !s->InError;
    s->VKReadID(101, 60);
    return first && !s->InError;
}

uint16_t VKFastSetPortLink::Word(int n) const
{
    const TVKStrumMBus *s = activeStrum();
    return s && n >= 0 && n < s->ParVal.Size() ? s->ParVal[n].load() : 0;
}

uint16_t VKFastSetPortLink::ModelCode() const
{
    const TVKStrumMBus *s = activeStrum();
    return s ? s->VKType : 0;
}

bool VKFastSetPortLink::ForceWrite(int par, uint16_t value)
{
    return VKTalixZelPollerInstance().ForceWrite(par, value);
}

bool VKFastSetPortLink::DirectWrite(int par, uint16_t value)
{
    TVKStrumMBus *s = activeStrum();
    if (!s || par < 0 || par >= s->ParCount)
        return false;
    s->Par[par].WriteDirectVal(value);
    return !s->InError;
}

namespace {
// The texts of the unit box, in the wizard's language section.
QString caption(const char *key, const char *builtIn)
{
    return LNG_Text(QStringLiteral("WitzNew"), QLatin1String(key), QLatin1String(builtIn));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Wizard

TVKWitzFastSet::TVKWitzFastSet(IVKFastSetLink *link, QObject *parent)
    : TVKWizardLogic(PgCount, QStringLiteral("WitzNew"), parent), m_link(link)
{
    if (!m_link) {
        m_ownLink = std::make_unique<VKFastSetPortLink>();
        m_link = m_ownLink.get();
    }
    NextWraps = true;
    DisclaimerFileName = VKApplicationPath + QStringLiteral("Disclaimer.txt");
    m_sendTimer.setSingleShot(true);
    connect(&m_sendTimer, &QTimer::timeout, this, &TVKWitzFastSet::SendTick);
    for (int p = 4; p <= 9; ++p)
        SetInSteps(p, false);
}

TVKWitzFastSet::~TVKWitzFastSet()
{
    m_sendTimer.stop();
}

TVKValue *TVKWitzFastSet::par(int n) const
{
    return m_rec ? m_rec->Par(n) : nullptr;
}

int TVKWitzFastSet::loadIndex(int p) const
{
    for (int i = 0; i < 3; ++i) {
        if (LoadPars[i] == p)
            return i;
    }
    return -1;
}

void TVKWitzFastSet::setLoadRaw(int p, uint16_t raw)
{
    const int i = loadIndex(p);
    if (i >= 0)
        m_load[static_cast<size_t>(i)] = raw;
}

uint16_t TVKWitzFastSet::LoadRaw(int p) const
{
    const int i = loadIndex(p);
    return i >= 0 ? m_load[static_cast<size_t>(i)] : 0;
}

double TVKWitzFastSet::LoadValue(int p) const
{
    const TVKValue *v = par(p);
    if (!v)
        return 0;
    TVKValue s;
    s.CopyVal(*v);
    s.Recipe = v->Recipe;   // decimals may follow another parameter of the recipe
    s.fBinVal = LoadRaw(p);
    return double(s.UMReadValue());
}

int TVKWitzFastSet::LoadDecimals(int p) const
{
    const TVKValue *v = par(p);
    return v ? std::min<int>(v->UMDecRead(), 3) : 0;
}

void TVKWitzFastSet::FormShow(TVKRecipes *rec)
{
    if (m_sending)
        finishSend(true);
    m_rec = rec;
    OnClosed();
    DisclaimerFileName = VKApplicationPath + QStringLiteral("Disclaimer.txt");
    for (int p = 0; p < PgCount; ++p)
        SetInSteps(p, p <= PgSend || p == PgEnd);
    // The wizard's own load values start from what the unit last reported; the recipe keeps its.
    for (int p : LoadPars) {
        if (const TVKValue *v = par(p))
            setLoadRaw(p, v->BinVal());
    }
    RebuildSteps();
    GoTo(PgStart);
}

// The disclaimer in the language of the texts when one is written beside it ("Disclaimer3.txt"
// for German), otherwise the one file.
QString TVKWitzFastSet::DisclaimerFileShown() const
{
    if (const TLNGLang2System *t = LNG_MainTable(); t && DisclaimerFileName.endsWith(QLatin1String(".txt"))) {
        QString own = DisclaimerFileName;
        own.insert(own.size() - 4, QString::number(t->ActiveLang));
        if (QFileInfo(own).isFile())
            return own;
    }
    return DisclaimerFileName;
}

bool TVKWitzFastSet::DisclaimerExists() const
{
    return QFileInfo(DisclaimerFileShown()).isFile();
}

QStringList TVKWitzFastSet::DisclaimerLines() const
{
    QFile f(DisclaimerFileShown());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

bool TVKWitzFastSet::ConnectShown() const
{
    return !m_link->ThreadRunning();
}

bool TVKWitzFastSet::SendEnabled() const
{
    return bUnitConnected && !m_sending;
}

QStringList TVKWitzFastSet::SendSummary() const
{
    if (!m_rec || !bUnitConnected)
        return {Text(QStringLiteral("Step3_SumNotConnected"))};
    QStringList lines = UnitDescription;
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (bAppSelected && !m_loadCaption.isEmpty())
        lines << Text(QStringLiteral("Step3_SumLoad")) + QStringLiteral(" <b>") + m_loadCaption.toHtmlEscaped() +
                     QStringLiteral("</b>");
    else if (!bAppSelected)
        lines << Text(QStringLiteral("Step3_SumNoLoad"));
    lines << QString() << QStringLiteral("<b>") + Text(QStringLiteral("Step3_SumValues")) + QStringLiteral("</b>");
    using G = TVKFastTuneGridModel;
    for (int row = 0; row < m_grid.rowCount(); ++row) {
        const QString um = m_grid.CellText(row, G::ColUM);
        QString sent = m_grid.CellText(row, G::ColProposed) + (um.isEmpty() ? QString() : QStringLiteral(" ") + um);
        sent = sent.toHtmlEscaped();
        // A value that changes stands out as in the grid.
        if (m_grid.Differs(row))
            sent = QStringLiteral("<Font color=\"clRed\">") + sent + QStringLiteral("</Font>");
        lines << QStringLiteral("P") + m_grid.CellText(row, G::ColNum) + QStringLiteral(" ") +
                     m_grid.CellText(row, G::ColDesc).toHtmlEscaped() + QStringLiteral(": ") +
                     m_grid.CellText(row, G::ColUnit).toHtmlEscaped() + QStringLiteral(" &rarr; <b>") + sent +
                     QStringLiteral("</b>");
    }
    // The load voltage and current go to the unit last, as held by the wizard.
    for (int n : {VKFastTune::ParLoadVoltage, VKFastTune::ParLoadCurrent}) {
        const TVKValue *p = par(n);
        if (!p)
            continue;
        TVKValue s;
        s.CopyVal(*p);
        s.Recipe = p->Recipe;
        s.fBinVal = LoadRaw(n);
        lines << QStringLiteral("P%1 ").arg(n, 3, 10, QLatin1Char('0')) +
                     LNG_GetStringName(m_rec->TabName, static_cast<uint16_t>(n)).toHtmlEscaped() +
                     QStringLiteral(": <b>") + (s.UMReadText() + QStringLiteral(" ") + p->UM.trimmed()).toHtmlEscaped() +
                     QStringLiteral("</b>");
    }
    return lines;
}

// ---- navigation ----

TVKWizardLogic::Buttons TVKWitzFastSet::ButtonsFor(int page) const
{
    Buttons b;
    b.cancel = true;
    switch (page) {
    case PgStart:
        b.next = true;
        break;
    case PgLoad:
        b.back = true;
        b.next = SM_Step1;
        break;
    case PgDisclaimer:
        b.back = true;
        b.next = DisclaimerAccepted;
        break;
    case PgSend:
        // Once the conditions are accepted only the send button leads on.
        b.back = !m_sending;
        b.next = !DisclaimerAccepted && !m_sending;
        break;
    case PgEnd:
        b.finish = true;
        break;
    default:
        b.back = true;
        b.next = true;
        break;
    }
    return b;
}

bool TVKWitzFastSet::Enterable(int page, Direction) const
{
    return page != PgDisclaimer || DisclaimerExists();
}

void TVKWitzFastSet::PageEntered(int page, Direction)
{
    if (page == PgStart) {
        SM_Step1 = false;
        bOp1FirstAccess = true;
        return;
    }
    if (page != PgLoad)
        return;
    const bool first = bOp1FirstAccess;
    bOp1FirstAccess = false;
    if (m_link->ThreadRunning()) {
        if (first)
            GBConnectClick();
    } else if (!bUnitConnected) {
        RequestBalloon(QStringLiteral("GBConnect"), Text(QStringLiteral("Step1_HlpBaloon1")));
    }
}

void TVKWitzFastSet::OnFinish()
{
    DisclaimerAccepted = false;
    AppPagerVisible = false;
}

void TVKWitzFastSet::OnClosed()
{
    if (m_sending)
        finishSend(true);
    // The recipe stays with the empty grid: its column captions show before a load type is chosen.
    m_grid.SetTable(nullptr, m_rec, {});
    m_tab.reset();
    UnitDescription.clear();
    AppPagerVisible = false;
    LoadEditsEnabled = false;
    bUnitConnected = false;
    bAppSelected = false;
    SM_Step1 = false;
    APP_Type = 0;
    m_loadCaption.clear();
    lblSerch.clear();
    Searching = false;
    ConnectEnabled = true;
    m_groupClickedOnce = false;
    m_failed.clear();
}

QString TVKWitzFastSet::HelpSection(int page) const
{
    if (page == PgDisclaimer)
        return QStringLiteral("HELP_TALIXC_WitZFastTune_Disclaimer");
    if (page == PgSend && DisclaimerAccepted)
        return QStringLiteral("HELP_TALIXC_WitZFastTune_Sendconfig");
    return QString();
}

void TVKWitzFastSet::SetDisclaimerAccepted(bool accepted)
{
    DisclaimerAccepted = accepted;
    Refresh();
}

// ---- connection ----

void TVKWitzFastSet::GBConnectClick()
{
    if (!m_rec || m_sending)
        return;
    ConnectEnabled = false;
    if (m_link->ThreadRunning()) {
        // The TEST page's thread owns the unit and has checked it: no search, no reads.
        bUnitConnected = true;
        connected();
        ConnectEnabled = true;
        Refresh();
        return;
    }
    lblSerch = VKTestSearchingText();
    Searching = true;
    Refresh();
    const bool found = m_link->Search();
    Searching = false;
    if (!found) {
        lblSerch = VKTestNotFoundText();
        ConnectEnabled = true;
        Refresh();
        return;
    }
    lblSerch = VKTestFoundText();
    if (m_link->LastFailed() && OptUnitNotFound) {
        ConnectEnabled = true;
        Refresh();
        return;
    }

    const bool readOk = m_link->ReadBlocks();
    if (readOk)
        bUnitConnected = true;
    // A unit of another type gives the recipe nothing: it is checked before anything is copied.
    if (!typeCheck(readOk)) {
        failedCheck(readOk);
        SM_Step1 = false;
        ConnectEnabled = true;
        Refresh();
        return;
    }
    // The unit's settings become the recipe's (a word outside its parameter's range is not
    // taken, so the recipe stays one that opens again).
    const int last = std::min<int>(LastRegisterRead, m_rec->MaxNumPar);
    bool changed = false;
    for (int n = 1; n <= last; ++n) {
        TVKValue *p = m_rec->Par(n);
        const uint16_t w = m_link->Word(n);
        if (p && w >= p->Min && w <= p->Max && p->RecBinVal != w) {
            p->RecBinVal = w;
            changed = true;
        }
    }
    if (changed)
        m_rec->VKChange(true);
    for (int p : LoadPars) {
        if (const TVKValue *v = par(p))
            setLoadRaw(p, v->RecBinVal);
    }
    connected();
    ConnectEnabled = true;
    Refresh();
}

bool TVKWitzFastSet::typeCheck(bool readOk)
{
    // A check whose read failed has nothing to look at: it fails.
    if (!readOk)
        return false;
    if (OptTALIXUnChkModel)
        return true;
    // The blocks just read hold the identity words; judged as the TEST page and the transfers do.
    return VKIdentityMatches(m_rec->Model, m_link->Word(VKTalixC::RegModelCode), m_link->Word(VKTalixC::RegUnitType));
}

void TVKWitzFastSet::failedCheck(bool readOk)
{
    VKDelayMs(300);
    const QString error = QStringLiteral("<IND x=\"200\"><FONT color=\"clRed\"><B>ERROR</B></FONT>");
    if (!readOk) {
        const QString text = LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_ID_Not_Found"));
        UnitDescription = {error, QStringLiteral("<IND x=\"60\">") + text};
        VKShowMsg(text, VKclAlarm, VKbtOk);
        return;
    }
    // Every accepted type is named (the TaleX 3PH takes 0008 and 0009).
    QStringList required;
    for (uint16_t t : VKTalixC::AcceptedUnitTypes(m_rec->Model))
        required << VKTalixC::Hex4(t);
    const QString typeRequired = required.join(QStringLiteral(" or "));
    const QString prefix = LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_No_Valid_UnitType"));
    const QString display = m_rec->ModelDisplay.toHtmlEscaped();
    const uint16_t r121 = m_link->Word(VKTalixC::RegModelCode), r36 = m_link->Word(VKTalixC::RegUnitType);
    const uint16_t code = m_link->ModelCode();
    UnitDescription = {
        error,
        QStringLiteral("<IND x=\"60\">") + prefix + QStringLiteral(" <B>") + display + QStringLiteral("</B> "),
        QStringLiteral("<IND x=\"60\">(Par121) %1  = <B>").arg(caption("Unit_ActualModel", "Actual Model")) + VKTalixC::Hex4(r121) +
            QStringLiteral("</B>Hex --> %1  = <B>").arg(caption("Unit_ModelRequired", "Model required")) + VKTalixC::Hex4(code)
            + QStringLiteral("</B>Hex"),
        QStringLiteral("<IND x=\"60\">(Par036) %1 = <B>").arg(caption("Unit_ActualType", "Actual Type")) + VKTalixC::Hex4(r36) +
            QStringLiteral("</B>Hex  --> %1  = <B>").arg(caption("Unit_TypeRequired", "Type required")) + typeRequired
            + QStringLiteral("</B>Hex<BR>"),
    };
    VKShowMsg(VKTalixC::UnitTypeMessage(prefix, m_rec->ModelDisplay, r121, code, r36, typeRequired), VKclInfo, VKbtOk);
}

void TVKWitzFastSet::connected()
{
    SM_Step1 = true;
    LoadEditsEnabled = true;
    const uint16_t r36 = m_link->Word(VKTalixC::RegUnitType);
    GroupVisible = GroupsForType(r36);
    FirstGroup = FirstGroupForType(r36);
    fillDescription();
    AppPagerVisible = true;
    m_groupClickedOnce = false;
    Refresh();
    RequestBalloon(QStringLiteral("APAppPager"), Text(QStringLiteral("Step1_HlpBaloon2")));
}

void TVKWitzFastSet::fillDescription()
{
    auto text = [this](int n, bool wizardCopy) {
        const TVKValue *p = par(n);
        if (!p)
            return QString();
        TVKValue s;
        s.CopyVal(*p);
        s.Recipe = p->Recipe;
        if (wizardCopy)
            s.fBinVal = LoadRaw(n);
        else
            s.fBinVal = m_link->ThreadRunning() ? p->BinVal() : p->RecBinVal;
        return (s.UMReadText() + p->UM.trimmed()).toHtmlEscaped();
    };
    const TVKValue *p36 = par(VKTalixC::RegUnitType);
    const uint16_t t = p36 ? (m_link->ThreadRunning() ? p36->BinVal() : p36->RecBinVal) : 0;
    QString phases;
    if (t == 7)
        phases = caption("Unit_1PH", "1 phase unit with");
    else if (t == 8)
        phases = caption("Unit_2PH", "2 phase unit with");
    else if (t == 9 || t == 10)
        phases = caption("Unit_3PH", "3 phase unit with");
    const auto field = [&](const char *key, const char *builtIn, const QString &value) {
        return QStringLiteral(" ") + caption(key, builtIn) + QStringLiteral(" <b>") + value + QStringLiteral("</b>");
    };
    UnitDescription = {
        QStringLiteral("<b> ") + caption("Unit_Model", "Model:") + QStringLiteral(" ") + m_rec->ModelDisplay.toHtmlEscaped()
            + QStringLiteral("</b>"),
        phases + QStringLiteral("<BR>") + field("Unit_Voltage", "Unit Voltage:", text(VKTalixC::RegMaxVoltage, false))
            + field("Unit_Current", "Unit Current:", text(VKFastTune::ParUnitSize, true)) + QStringLiteral(" <BR>")
            + field("Unit_LoadVoltage", "Load Voltage:", text(VKFastTune::ParLoadVoltage, true))
            + field("Unit_LoadCurrent", "Load Current:", text(VKFastTune::ParLoadCurrent, true)),
        QString(),
    };
}

void TVKWitzFastSet::GroupClicked(int)
{
    if (bUnitConnected && !m_groupClickedOnce) {
        m_groupClickedOnce = true;
        RequestBalloon(QStringLiteral("APAppPager"), Text(QStringLiteral("Step1_HlpBaloon3")));
    }
}

// ---- load values and proposal ----

bool TVKWitzFastSet::LoadValueStepped(int p, double value)
{
    TVKValue *v = par(p);
    if (!v || loadIndex(p) < 0 || p == VKFastTune::ParUnitSize || !LoadEditsEnabled)
        return false;
    if (v->UMWriteRecValue(value) != 1)
        return false;
    setLoadRaw(p, v->RecBinVal);
    m_rec->VKChange(true);
    if (bUnitConnected)
        fillDescription();
    if (p == VKFastTune::ParLoadCurrent && bAppSelected)
        fillTable();
    Refresh();
    return true;
}

bool TVKWitzFastSet::LoadValueCommitted(int p, double value)
{
    const TVKValue *v = par(p);
    if (!v)
        return false;
    const long double scale = TVKValue::Pow10(static_cast<uint16_t>(LoadDecimals(p)));
    if (value < double(v->UMMin / scale) - 1e-9 || value > double(v->UMMax / scale) + 1e-9)
        return false;
    return LoadValueStepped(p, value);
}

void TVKWitzFastSet::LoadTypeSelected(int appType, const QString &caption)
{
    if (!m_rec || m_sending)
        return;
    APP_Type = static_cast<uint16_t>(std::clamp(appType, 0, 13));
    m_loadCaption = APP_Type != 0 ? caption : QString();
    bAppSelected = APP_Type != 0;
    fillTable();
    Refresh();
}

void TVKWitzFastSet::fillTable()
{
    using namespace VKFastTune;
    // The unit's load current and size as last read from it.
    for (int n : {ParUnitSize, ParLoadCurrent}) {
        if (TVKValue *p = par(n))
            p->SetBinVal(m_link->Word(n));
    }
    FillInputs in;
    in.recipeCurrent = LoadValue(ParLoadCurrent);
    in.recipeSize = LoadValue(ParUnitSize);
    if (const TVKValue *p = par(ParLoadCurrent))
        in.unitCurrent = p->UMReadValue();
    if (const TVKValue *p = par(ParUnitSize))
        in.unitSize = p->UMReadValue();
    if (const TVKValue *p = par(ParCurrentLimit)) {
        in.limitMin = p->Min;
        in.limitMax = p->Max;
    }
    m_grid.Clear();
    m_tab = std::make_unique<TFastTuneTab>(FasttuneFillTable(APP_Type, in));
    if (auto *sv = dynamic_cast<TVKRecipesSV3PH *>(m_rec)) {
        for (const TFastTuneRecord &e : m_tab->Vals)
            VKSetDefForModify(*sv, e.ParNum, e.Val);
    }
    IVKFastSetLink *link = m_link;
    m_grid.SetTable(m_tab.get(), m_rec, [link](int n) { return link->Word(n); });
}

// ---- sending ----

void TVKWitzFastSet::SetScheduler(Scheduler s)
{
    m_scheduler = std::move(s);
}

void TVKWitzFastSet::SendClick()
{
    if (m_sending || !SendEnabled())
        return;
    m_next = 0;
    m_failed.clear();
    m_sendThread = m_link->ThreadRunning();
    const int count = m_tab ? m_tab->CountVals : 0;
    if (m_sendThread) {
        for (int i = 0; i < count; ++i) {
            const TFastTuneRecord &e = m_tab->Vals[static_cast<size_t>(i)];
            const uint16_t companion = m_tab->Vals2[static_cast<size_t>(i)].ParNum;
            m_actions.push_back({Action::Write, e.ParNum, e.Val});
            m_actions.push_back({Action::Pause, SendPauseMs, 0});
            if (companion != 0) {
                m_actions.push_back({Action::Pause, SendPauseMs, 0});
                m_actions.push_back({Action::Write, companion, e.Val});
                m_actions.push_back({Action::Pause, SendPauseMs, 0});
            }
            m_actions.push_back({Action::Progress, i, 0});
        }
        m_actions.push_back({Action::Pause, SendPauseMs, 0});
        m_actions.push_back({Action::Write, VKFastTune::ParLoadVoltage, LoadRaw(VKFastTune::ParLoadVoltage)});
        m_actions.push_back({Action::Pause, SendPauseMs, 0});
        m_actions.push_back({Action::Write, VKFastTune::ParLoadCurrent, LoadRaw(VKFastTune::ParLoadCurrent)});
    } else {
        // Without the TEST page the unit's configuration is still locked on the units that lock
        // it: unlocked for the writes and locked again after, as a recipe download does.
        const bool unlock = TVKTransferEngine::NeedsWriteUnlock(m_rec->Model);
        if (unlock)
            m_actions.push_back({Action::Write, VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord});
        for (int i = 0; i < count; ++i) {
            const TFastTuneRecord &e = m_tab->Vals[static_cast<size_t>(i)];
            const uint16_t companion = m_tab->Vals2[static_cast<size_t>(i)].ParNum;
            m_actions.push_back({Action::Write, e.ParNum, e.Val});
            if (companion != 0)
                m_actions.push_back({Action::Write, companion, e.Val});
            m_actions.push_back({Action::Progress, i, 0});
            // Give the window its turn between entries.
            m_actions.push_back({Action::Pause, 0, 0});
        }
        m_actions.push_back({Action::Write, VKFastTune::ParLoadVoltage, LoadRaw(VKFastTune::ParLoadVoltage)});
        m_actions.push_back({Action::Write, VKFastTune::ParLoadCurrent, LoadRaw(VKFastTune::ParLoadCurrent)});
        if (unlock)
            m_actions.push_back({Action::Relock, VKTalixC_RegWriteLock, 0});
    }
    m_sending = true;
    m_sendPos = 0;
    m_sendMax = std::max(count - 1, 0);
    Refresh();
    if (m_scheduler)
        m_scheduler(0);
    else
        m_sendTimer.start(0);
}

void TVKWitzFastSet::SendTick()
{
    while (m_sending && m_next < m_actions.size()) {
        const Action a = m_actions[m_next++];
        switch (a.kind) {
        case Action::Pause:
            if (m_scheduler)
                m_scheduler(a.par);
            else
                m_sendTimer.start(a.par);
            return;
        case Action::Progress:
            m_sendPos = a.par;
            Refresh();
            break;
        case Action::Write:
        case Action::Relock: {
            const bool ok = m_sendThread ? m_link->ForceWrite(a.par, a.value) : m_link->DirectWrite(a.par, a.value);
            // A forced write waits with events processed: the wizard may have been closed meanwhile.
            if (!m_sending)
                return;
            if (!ok) {
                m_failed.push_back({a.par, a.value});
                if (!m_sendThread && a.kind == Action::Write)
                    VKShowMsg(Text(QStringLiteral("Step9_Txt_ErroMsg")) + QStringLiteral(" Par: ") + QString::number(a.par) +
                                  QStringLiteral(" Val: ") + QString::number(a.value),
                              VKclAlarm, VKbtOk);
            }
            break;
        }
        }
    }
    if (m_sending)
        finishSend(false);
}

void TVKWitzFastSet::finishSend(bool aborted)
{
    m_sendTimer.stop();
    const bool relockPending =
        aborted && !m_sendThread &&
        std::any_of(m_actions.begin() + static_cast<long>(std::min(m_next, m_actions.size())), m_actions.end(),
                    [](const Action &a) { return a.kind == Action::Relock; }) &&
        std::any_of(m_actions.begin(), m_actions.begin() + static_cast<long>(std::min(m_next, m_actions.size())),
                    [](const Action &a) { return a.kind == Action::Write && a.par == VKTalixC_RegWriteLock; });
    m_sending = false;
    m_actions.clear();
    m_next = 0;
    if (relockPending)
        m_link->DirectWrite(VKTalixC_RegWriteLock, 0);
    // The progress panel goes before the message shows.
    Refresh();
    if (aborted)
        return;
    if (m_failed.empty()) {
        VKShowMsg(Text(QStringLiteral("Step9_Txt_MsgSentOk")), VKclInfo, VKbtOk);
    } else {
        VKShowMsg(Text(QStringLiteral("Step9_Txt_MsgSentFail"))
                      .arg(m_failed.size())
                      .arg(m_failed.front().par),
                  VKclAlarm, VKbtOk);
    }
    GoTo(PgEnd);
}

QString TVKWitzFastSet::SendReport() const
{
    if (m_failed.empty())
        return QString();
    return Text(QStringLiteral("Step9_Txt_MsgSentFail")).arg(m_failed.size()).arg(m_failed.front().par);
}

// ---- application pager ----

const char *TVKWitzFastSet::GroupCaption(int group)
{
    static const char *const captions[GroupCount] = {
        "1PH Normal resistance", "1PH Variable Resistance", "1PH Transformer",   "2PH Normal resistance",
        "3PH Normal resistance", "3PH Special Load",        "3PH Transformer", "3PH Open Delta",
    };
    return group >= 0 && group < GroupCount ? captions[group] : "";
}

std::vector<TVKWitzFastSet::LoadItem> TVKWitzFastSet::GroupItems(int group)
{
    std::vector<LoadItem> items{{"Select Your Load Type", 0}};
    switch (group) {
    case 0:
        items.insert(items.end(), {{"Normal Resistance", 1},
                                   {"Infrared Medium and Long waveform", 1},
                                   {"Quarz lamp Infrared Short waveform", 2}});
        break;
    case 1:
        items.insert(items.end(),
                     {{"Molibdenum, Tungstenum,Superkanthal, Platinum, ", 3}, {"Silicon carbide elements", 4}});
        break;
    case 2:
        items.insert(items.end(), {{"Transformers coupled with normal resistance", 5},
                                   {"Transformers coupled with cold  resistances (kanthal super)", 6}});
        break;
    case 3:
        items.push_back({"Normal resistance", 7});
        break;
    case 4:
        items.push_back({"Normal resistance", 8});
        break;
    case 5:
        items.insert(items.end(), {{"Silicon carbide elements", 9},
                                   {"Molibdenum, Tungstenum Super Kantal,Platinum", 10},
                                   {"Quarz lamp Infrared Short waveform", 10}});
        break;
    case 6:
        items.push_back({"Three phase transformer ", 11});
        break;
    case 7:
        items.insert(items.end(),
                     {{"Three phase normal load resistance with open delta connection", 12}, {"Cold resistance", 13}});
        break;
    default:
        return {};
    }
    return items;
}

std::array<bool, TVKWitzFastSet::GroupCount> TVKWitzFastSet::GroupsForType(uint16_t t)
{
    return {t == 7, t == 7, t == 7, t == 8, t == 9 || t == 10, t == 10, t == 10, t == 7};
}

int TVKWitzFastSet::FirstGroupForType(uint16_t t)
{
    switch (t) {
    case 8:
        return 3;
    case 9:
        return 4;
    case 10:
        return 5;
    default:
        return 0;
    }
}
