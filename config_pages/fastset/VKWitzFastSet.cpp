#include "VKWitzFastSet.h"

#include "IVKSimpleMainPage.h"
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
#include "WholeFileReader.h"

#include <QFileInfo>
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

TVKSendLedger::Outcome VKFastSetPortLink::ForceWrite(int par, uint16_t value)
{
    using O = TVKSendLedger::Outcome;
    if (!PollingTalixZelx)
        return O::NoAnswer;
    TVKStrumMBus *s = PollingTalixZelx->Strum();   // the instrument outlives the thread
    // The wait processes events: the thread may be freed meanwhile, so only the ticket is kept.
    const TPollTicket t =
        PollingTalixZelx->PollWriteInTurn(par, value, static_cast<uint16_t>(TPollingBase::ForceWriteDelayMs));
    switch (VKPollWait(t, TPollingBase::ForceWriteLimitMs)) {
    case TPollWaitResult::Done:
        return O::Confirmed;
    case TPollWaitResult::Failed:
        // Served and failed: an exception reply is an answer, a time-out is none.
        return s && s->NoAnswerCount.load() == 0 ? O::Refused : O::NoAnswer;
    default:
        // Not served in time, or the thread is gone: nothing is known to have reached the unit.
        return O::NoAnswer;
    }
}

TVKSendLedger::Outcome VKFastSetPortLink::DirectWrite(int par, uint16_t value)
{
    TVKStrumMBus *s = activeStrum();
    if (!s || par < 0 || par >= s->ParCount)
        return TVKSendLedger::Outcome::NoAnswer;
    s->InError = false;
    s->VKWriteID(par, value);
    return TVKSendLedger::OutcomeOf(*s);
}

TVKUnitIdentity VKFastSetPortLink::CheckIdentity(const QString &modelKey, const QString &modelDisplay)
{
    if (TVKStrumMBus *s = activeStrum())
        return VKCheckUnitIdentity(*s, modelKey, modelDisplay, OptTALIXUnChkModel);
    TVKUnitIdentity id;
    id.message = LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_ID_Not_Found"));
    return id;
}

namespace {
// The texts of the unit box, in the wizard's language section.
QString caption(const char *key, const char *builtIn)
{
    return LNG_Text(QStringLiteral("WitzNew"), QLatin1String(key), QLatin1String(builtIn));
}

// The wizard's own copy of a table-driven recipe: header, parameter descriptions, recipe and live
// values, shown flags. Its parameters belong to the copy, so the rules and the decimals taken
// from another parameter work on the copy's values.
std::unique_ptr<TVKRecipesSV3PH> workingCopy(const TVKRecipes *rec)
{
    if (!rec)
        return nullptr;
    auto c = std::make_unique<TVKRecipesSV3PH>();
    c->Model = rec->Model;
    c->ModelDisplay = rec->ModelDisplay;
    c->Name = rec->Name;
    c->TabName = rec->TabName;
    c->TabSimpleName = rec->TabSimpleName;
    c->TabTestName = rec->TabTestName;
    c->ActiveRev = rec->ActiveRev;
    c->ParNameDimension = rec->ParNameDimension;
    c->ParNameFont = rec->ParNameFont;
    c->MaxNumPar = rec->MaxNumPar;
    c->SizeParams(rec->ParamsSize());
    for (int n = 0; n < rec->ParamsSize(); ++n) {
        const TVKValue *p = rec->Par(n);
        TVKValue *q = c->Par(n);
        if (!p || !q)
            continue;
        q->CopyVal(*p);
        q->Show = p->Show;
        q->Def = p->Def;
        q->RecBinVal = p->RecBinVal;
        q->TmpBinVal = p->TmpBinVal;
        q->SetChanged(false);
    }
    return c;
}

QString msgText(const char *key)
{
    return LNG_GetString(QStringLiteral("MSG"), QLatin1String(key));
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
    return m_work ? m_work->Par(n) : nullptr;
}

const TVKValue *TVKWitzFastSet::live(int n) const
{
    return m_rec ? m_rec->Par(n) : nullptr;
}

QString TVKWitzFastSet::parName(int n) const
{
    // As the Send page's summary names them: by register, also those the recipe has no row for.
    return QStringLiteral("P%1").arg(n, 3, 10, QLatin1Char('0'));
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
    m_work = workingCopy(rec);
    OnClosed();
    DisclaimerFileName = VKApplicationPath + QStringLiteral("Disclaimer.txt");
    for (int p = 0; p < PgCount; ++p)
        SetInSteps(p, p <= PgSend || p == PgEnd);
    // The wizard's own load values start from what the unit last reported; the recipe keeps its.
    for (int p : LoadPars) {
        if (const TVKValue *v = live(p))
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
    // A page of text: a file larger than this is none, and is said so rather than shown.
    constexpr qint64 Largest = 1 << 20;
    const QString path = DisclaimerFileShown();
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(path, Largest, &bytes);
    if (!read.ok()) {
        if (read.fault != WholeFileReader::Fault::Missing)
            VKReportFileError(path, read.reason);
        return {};
    }
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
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
    // Every register the send writes is named: the lock word too, where the send sets it.
    if (!m_link->ThreadRunning() && TVKTransferEngine::NeedsWriteUnlock(m_rec->Model))
        lines << Text(QStringLiteral("Step3_SumLock"));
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
        // The companion gets the same value right after.
        const TFastTuneRecord &e = m_tab->Vals[static_cast<size_t>(row)];
        const int companion = m_tab->Vals2[static_cast<size_t>(row)].ParNum;
        if (const TVKValue *c = companion != 0 ? par(companion) : nullptr) {
            const QString cum = c->UM.trimmed() == QLatin1String("-") ? QString() : c->UM.trimmed();
            const QString value = m_grid.ValueText(*c, e.Val) + (cum.isEmpty() ? QString() : QStringLiteral(" ") + cum);
            QString text = value.toHtmlEscaped();
            if (m_link->Word(companion) != e.Val)
                text = QStringLiteral("<Font color=\"clRed\">") + text + QStringLiteral("</Font>");
            QString name = LNG_GetStringName(m_work->TabName, static_cast<uint16_t>(companion));
            if (name.isEmpty() || name == QLatin1String("-"))
                name = Text(QStringLiteral("Col_NoName"));   // as the grid names a register its table gives no name
            lines << QStringLiteral("P%1 ").arg(companion, 3, 10, QLatin1Char('0')) + name.toHtmlEscaped() +
                         QStringLiteral(": ") + m_grid.ValueText(*c, m_link->Word(companion)).toHtmlEscaped() +
                         QStringLiteral(" &rarr; <b>") + text + QStringLiteral("</b>");
        }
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
                     LNG_GetStringName(m_work->TabName, static_cast<uint16_t>(n)).toHtmlEscaped() +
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

void TVKWitzFastSet::BeforeFinish()
{
    // The recipe takes the wizard's values only when the user says so, here and nowhere else;
    // asked while the End page still shows how the send went.
    if (m_rec && !ValuesToKeep().empty()
        && VKShowMsg(Text(QStringLiteral("Step10_AskKeep")).arg(m_rec->ModelDisplay.toHtmlEscaped()), VKclInfo,
                     VKbtYesNo) == VKResYes)
        keepValues();
}

uint16_t TVKWitzFastSet::valueAfterKeep(int n) const
{
    // What was sent is what is kept: the table's values (grid edits included) and the wizard's
    // load values over what the copy holds.
    if (m_tab) {
        for (size_t i = 0; i < m_tab->Vals.size(); ++i)
            if (m_tab->Vals[i].ParNum == n || (m_tab->Vals2[i].ParNum != 0 && m_tab->Vals2[i].ParNum == n))
                return m_tab->Vals[i].Val;
    }
    if (n == VKFastTune::ParLoadVoltage || n == VKFastTune::ParLoadCurrent)
        return LoadRaw(n);
    const TVKValue *p = par(n);
    return p ? p->RecBinVal : 0;
}

std::vector<int> TVKWitzFastSet::ValuesToKeep() const
{
    std::vector<int> out;
    if (!m_rec || !m_work)
        return out;
    const int last = std::min(m_rec->ParamsSize(), m_work->ParamsSize()) - 1;
    for (int n = 0; n <= last; ++n) {
        const TVKValue *p = live(n);
        if (p && par(n) && p->RecBinVal != valueAfterKeep(n))
            out.push_back(n);
    }
    return out;
}

void TVKWitzFastSet::keepValues()
{
    const std::vector<int> keep = ValuesToKeep();
    if (keep.empty())
        return;
    for (int n : keep)
        m_rec->Par(n)->RecBinVal = valueAfterKeep(n);
    // The rules run on the values the recipe now holds, as after an upload.
    if (auto *sv = dynamic_cast<TVKRecipesSV3PH *>(m_rec)) {
        for (int n : keep)
            VKSetDefForModify(*sv, static_cast<uint16_t>(n));
    }
    m_rec->VKChange(true);
    if (IVKSimpleMainPage *page = VKSimpleMainOf(m_rec))
        page->VKPrintSummary();
}

void TVKWitzFastSet::OnClosed()
{
    if (m_sending)
        finishSend(true);
    // The copy stays with the empty grid: its column captions show before a load type is chosen.
    m_grid.SetTable(nullptr, m_work.get(), {});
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
    m_ledger.Begin();
    m_sendDone = false;
    m_unlocked = false;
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
    // The unit's settings become the wizard's copy (a word outside its parameter's range is not
    // taken, so what Finish may keep stays a recipe that opens again). The recipe itself changes
    // only if the user keeps the values at Finish.
    const int last = m_work ? std::min<int>(LastRegisterRead, m_work->MaxNumPar) : 0;
    for (int n = 1; n <= last; ++n) {
        TVKValue *p = m_work->Par(n);
        const uint16_t w = m_link->Word(n);
        if (p && w >= p->Min && w <= p->Max)
            p->RecBinVal = w;
    }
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
        QStringLiteral("<IND x=\"60\">") + VKUnitFoundText(m_rec->Model, r121, r36),
    };
    VKShowMsg(VKNameUnitFound(VKTalixC::UnitTypeMessage(prefix, m_rec->ModelDisplay, r121, code, r36, typeRequired),
                              m_rec->Model, r121, r36),
              VKclInfo, VKbtOk);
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
        else if (const TVKValue *l = live(n); l && m_link->ThreadRunning())
            s.fBinVal = l->BinVal();   // the thread keeps the recipe's live values current
        else
            s.fBinVal = p->RecBinVal;
        return (s.UMReadText() + p->UM.trimmed()).toHtmlEscaped();
    };
    const TVKValue *p36 = m_link->ThreadRunning() ? live(VKTalixC::RegUnitType) : par(VKTalixC::RegUnitType);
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
    // The rules decide which rows are shown, on the copy: the recipe is not touched.
    if (m_work) {
        for (const TFastTuneRecord &e : m_tab->Vals)
            VKSetDefForModify(*m_work, e.ParNum, e.Val);
    }
    IVKFastSetLink *link = m_link;
    m_grid.SetTable(m_tab.get(), m_work.get(), [link](int n) { return link->Word(n); });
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
    m_actions.clear();
    m_ledger.Begin();
    m_sendDone = false;
    m_unlocked = false;
    m_sendThread = m_link->ThreadRunning();
    const int count = m_tab ? m_tab->CountVals : 0;
    // What the send means to write, in its order: the end counts against it.
    for (int i = 0; i < count; ++i) {
        const int n = m_tab->Vals[static_cast<size_t>(i)].ParNum;
        m_ledger.Plan(n, parName(n));
        if (const int c = m_tab->Vals2[static_cast<size_t>(i)].ParNum)
            m_ledger.Plan(c, parName(c));
    }
    m_ledger.Plan(VKFastTune::ParLoadVoltage, parName(VKFastTune::ParLoadVoltage));
    m_ledger.Plan(VKFastTune::ParLoadCurrent, parName(VKFastTune::ParLoadCurrent));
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
        // The unit may have been swapped since Connect: it is checked again, as the recipe
        // download checks it, before anything is written to it (the unlock included).
        const TVKUnitIdentity id = m_link->CheckIdentity(m_rec->Model, m_rec->ModelDisplay);
        if (!id.passed) {
            VKShowMsg(id.message, id.readsOk ? VKclInfo : VKclAlarm, VKbtOk);
            Refresh();
            return;
        }
        // Without the TEST page the unit's configuration is still locked on the units that lock
        // it: unlocked for the writes and locked again after, as a recipe download does.
        const bool unlock = TVKTransferEngine::NeedsWriteUnlock(m_rec->Model);
        if (unlock)
            m_actions.push_back({Action::Unlock, VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord});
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
    using O = TVKSendLedger::Outcome;
    // After a stop only the lock word still goes.
    const auto stop = [this] {
        while (m_next < m_actions.size() && m_actions[m_next].kind != Action::Relock)
            ++m_next;
    };
    while (m_sending && m_next < m_actions.size()) {
        const Action a = m_actions[m_next++];
        if (a.kind == Action::Pause) {
            if (m_scheduler)
                m_scheduler(a.par);
            else
                m_sendTimer.start(a.par);
            return;
        }
        if (a.kind == Action::Progress) {
            m_sendPos = a.par;
            Refresh();
            continue;
        }
        if (a.kind == Action::Unlock)
            m_unlocked = true;   // locked again at every ending, also when the unlock seemed to fail
        else if (a.kind == Action::Relock)
            m_unlocked = false;
        const O o = m_sendThread ? m_link->ForceWrite(a.par, a.value) : m_link->DirectWrite(a.par, a.value);
        // A write waits with events processed: the wizard may have been closed meanwhile.
        if (!m_sending)
            return;
        switch (a.kind) {
        case Action::Unlock:
            if (o != O::Confirmed) {
                // Still locked, the unit would take none of the values: the send ends here.
                if (m_ledger.Record(-1, o))
                    m_ledger.StopWith(msgText("REC_Send_PreambleRefused").arg(a.par));
                stop();
            }
            break;
        case Action::Write:
            if (!m_ledger.Record(a.par, o))
                stop();   // the unit is gone: nothing more goes its way, not even when it is back
            break;
        case Action::Relock:
            if (o != O::Confirmed)
                m_ledger.LockNotConfirmed(a.par);
            break;
        default:
            break;
        }
    }
    if (m_sending)
        finishSend(false);
}

void TVKWitzFastSet::finishSend(bool aborted)
{
    m_sendTimer.stop();
    const bool relockPending = aborted && !m_sendThread && m_unlocked;
    m_sending = false;
    m_actions.clear();
    m_next = 0;
    m_unlocked = false;
    if (relockPending)
        m_link->DirectWrite(VKTalixC_RegWriteLock, 0);
    // The progress panel goes before the message shows.
    Refresh();
    if (aborted)
        return;
    m_sendDone = true;
    // One box for the whole send.
    if (m_ledger.Whole())
        VKShowMsg(Text(QStringLiteral("Step9_Txt_MsgSentOk")), VKclInfo, VKbtOk);
    else
        VKShowMsg(m_ledger.Report(), VKclAlarm, VKbtOk);
    // The step bar marks the send as it went.
    RebuildSteps();
    GoTo(PgEnd);
}

QString TVKWitzFastSet::SendReport() const
{
    return m_sendDone && !m_ledger.Whole() ? m_ledger.Report() : QString();
}

QString TVKWitzFastSet::EndHeadline() const
{
    if (!m_sendDone)
        return Text(QStringLiteral("Step10_Txt_NoSend"));
    if (m_ledger.Whole())
        return Text(QStringLiteral("Step10_Txt1"));
    return Text(m_ledger.ConfirmedCount() == 0 ? QStringLiteral("Step10_Txt_NotSent") : QStringLiteral("Step10_Txt_Partly"));
}

QString TVKWitzFastSet::StepSubtitle(int page) const
{
    if (page == PgEnd && m_sendDone && !m_ledger.Whole())
        return Text(m_ledger.ConfirmedCount() == 0 ? QStringLiteral("Step10_Sub_NotSent") : QStringLiteral("Step10_Sub_Partly"));
    return TVKWizardLogic::StepSubtitle(page);
}

bool TVKWitzFastSet::StepFailed(int page) const
{
    return (page == PgSend || page == PgEnd) && m_sendDone && !m_ledger.Whole();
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
