#include "VKTransferEngine.h"

#include "TVKConfigurator.h"
#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "VKDependentDefaults.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKUnitIdentity.h"
#include "VKUnitWords.h"
#include "VKUtils.h"

#include <QStringList>
#include <QThread>
#include <algorithm>

namespace {

TVKTransferMenuLevelSource g_menuLevel;
TVKUploadedHook g_uploaded;

QString msg(const char *key)
{
    return LNG_GetString(QStringLiteral("MSG"), QLatin1String(key));
}

bool isSolvaraOrVK58E(const QString &k)
{
    return k == u"SOLVARA1PH" || k == u"SOLVARA2PH" || k == u"SOLVARA3PH" || k == u"VK58E2PH" || k == u"VK58E3PH";
}

// A count's text: the key's singular form (the key with "1" appended) when there is one and
// the count is 1, else the key's own.
QString countText(const char *key, int n)
{
    if (n == 1) {
        const QString one = LNG_GetString(QStringLiteral("MSG"), QLatin1String(key) + QLatin1Char('1'));
        if (!one.isEmpty() && one != QLatin1String("-"))
            return one;
    }
    return msg(key);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Send rule

TVKSendLedger::Outcome TVKSendLedger::OutcomeOf(const TVKStrumMBus &s)
{
    if (!s.InError)
        return Outcome::Confirmed;
    // The pages' rule for a lost link: a transaction without a valid reply.
    return s.NoAnswerCount.load() > 0 ? Outcome::NoAnswer : Outcome::Refused;
}

void TVKSendLedger::Begin()
{
    m_items.clear();
    m_stopped = false;
    m_silence = false;
    m_reason.clear();
    m_notes.clear();
}

TVKSendLedger::Item *TVKSendLedger::find(int key)
{
    for (Item &i : m_items)
        if (i.key == key)
            return &i;
    return nullptr;
}

void TVKSendLedger::Plan(int key, const QString &name)
{
    if (!find(key))
        m_items.push_back({key, name});
}

bool TVKSendLedger::Planned(int key) const
{
    return std::any_of(m_items.begin(), m_items.end(), [key](const Item &i) { return i.key == key; });
}

bool TVKSendLedger::Record(int key, Outcome outcome)
{
    if (Item *i = find(key)) {
        i->confirmed = outcome == Outcome::Confirmed;
        i->mark = outcome == Outcome::Refused ? Mark::Refused : Mark::None;
    }
    if (outcome != Outcome::NoAnswer)
        return !m_stopped;
    m_stopped = true;
    m_silence = true;
    return false;
}

void TVKSendLedger::NotHeld(int key)
{
    if (Item *i = find(key)) {
        i->confirmed = false;
        i->mark = Mark::NotHeld;
    }
}

void TVKSendLedger::StopWith(const QString &reason)
{
    m_stopped = true;
    m_reason = reason;
}

void TVKSendLedger::AddNote(const QString &line)
{
    m_notes << line;
}

void TVKSendLedger::LockNotConfirmed(int reg)
{
    AddNote(msg("REC_Send_LockFailed").arg(reg));
}

bool TVKSendLedger::Whole() const
{
    return !m_items.empty() && ConfirmedCount() == PlannedCount() && m_notes.isEmpty();
}

int TVKSendLedger::ConfirmedCount() const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const Item &i) { return i.confirmed; }));
}

std::vector<int> TVKSendLedger::Confirmed() const
{
    std::vector<int> out;
    for (const Item &i : m_items)
        if (i.confirmed)
            out.push_back(i.key);
    return out;
}

std::vector<int> TVKSendLedger::NotWritten() const
{
    std::vector<int> out;
    for (const Item &i : m_items)
        if (!i.confirmed)
            out.push_back(i.key);
    return out;
}

std::vector<int> TVKSendLedger::Refused() const
{
    std::vector<int> out;
    for (const Item &i : m_items)
        if (i.mark == Mark::Refused)
            out.push_back(i.key);
    return out;
}

QString TVKSendLedger::Headline() const
{
    const int planned = PlannedCount();
    const int confirmed = ConfirmedCount();
    // The singular forms need not name the count.
    if (confirmed == 0) {
        const QString t = countText("REC_Send_None", planned);
        return t.contains(QLatin1String("%1")) ? t.arg(planned) : t;
    }
    return countText("REC_Send_Partly", planned).arg(confirmed).arg(planned);
}

QString TVKSendLedger::Report() const
{
    if (Whole())
        return QString();
    QString text = Headline();
    if (m_silence)
        text += QStringLiteral("<br>") + msg("REC_Send_Stopped");
    if (!m_reason.isEmpty())
        text += QStringLiteral("<br>") + m_reason;
    // When none went because the send stopped before them, the headline and the reason say all
    // there is: a list of every value would only hide the reason.
    const bool marked = std::any_of(m_items.begin(), m_items.end(), [](const Item &i) { return i.mark != Mark::None; });
    if ((ConfirmedCount() > 0 || marked) && ConfirmedCount() < PlannedCount()) {
        QStringList names;
        for (const Item &i : m_items) {
            if (i.confirmed)
                continue;
            QString n = i.name;
            if (i.mark == Mark::Refused)
                n += QStringLiteral(" (") + msg("REC_Send_Refused") + QLatin1Char(')');
            else if (i.mark == Mark::NotHeld)
                n += QStringLiteral(" (") + msg("REC_Send_NotHeld") + QLatin1Char(')');
            names << n.toHtmlEscaped();
        }
        text += QStringLiteral("<br>") + msg("REC_Send_NotWritten") + QLatin1Char(' ') + names.join(QStringLiteral(", "));
    }
    for (const QString &n : m_notes)
        text += QStringLiteral("<br>") + n;
    return text;
}

// ---------------------------------------------------------------------------------------------

void VKSetTransferMenuLevelSource(TVKTransferMenuLevelSource source)
{
    g_menuLevel = std::move(source);
}

int VKTransferMenuLevel(const TVKRecipesSV3PH &rec)
{
    return g_menuLevel ? g_menuLevel(rec) : 0;
}

void VKSetUploadedHook(TVKUploadedHook hook)
{
    g_uploaded = std::move(hook);
}

TVKTransferEngine::TVKTransferEngine(QObject *parent) : QObject(parent)
{
    // The pacing between parameters is the unit's: a coarse timer may fire up to 5 % late.
    m_tmrUploadSV.setInterval(UploadIntervalMs);
    m_tmrUploadSV.setSingleShot(true);
    m_tmrUploadSV.setTimerType(Qt::PreciseTimer);
    m_tmrDownLoadSV.setInterval(DownloadIntervalMs);
    m_tmrDownLoadSV.setSingleShot(true);
    m_tmrDownLoadSV.setTimerType(Qt::PreciseTimer);
    connect(&m_tmrUploadSV, &QTimer::timeout, this, &TVKTransferEngine::tmrUploadSVTimer);
    connect(&m_tmrDownLoadSV, &QTimer::timeout, this, &TVKTransferEngine::tmrDownLoadSVTimer);
}

TVKTransferEngine::~TVKTransferEngine() = default;

bool TVKTransferEngine::NeedsWriteUnlock(const QString &k)
{
    // Not TALIX S and TaleX 1x3: their configuration lock follows the access level of their TEST
    // page, and a download must not overwrite what that page set in register 1.
    return k == u"TALIXC" || k == u"TALIXC2PH" || k == u"TALIXC3PH" || k == u"TALEX" || k == u"TALEX3PH";
}

bool TVKTransferEngine::NeedsDeviceMode(const QString &k)
{
    return k == u"TALIXPC" || k == u"TALIXPCRST";
}

QString TVKTransferEngine::DownloadHelpSection(const QString &k)
{
    if (NeedsWriteUnlock(k))
        return QStringLiteral("HELP_SVDownLoadLock");
    if (NeedsDeviceMode(k))
        return QStringLiteral("HELP_SVDownLoadMode");
    return QStringLiteral("HELP_SVDownLoad");
}

bool TVKTransferEngine::GroupDownloadable(uint16_t grp, int menuLevel)
{
    if (grp >= 1 && grp <= 299)
        return true;
    if (grp == 300)
        return menuLevel == 2;
    if (grp == 301)
        return menuLevel == 1 || menuLevel == 2;
    return false;
}

void TVKTransferEngine::SetDelay(DelayFn delay)
{
    m_delay = std::move(delay);
}

void TVKTransferEngine::delay(int ms, bool processEvents)
{
    if (m_delay)
        m_delay(ms, processEvents);
    else if (processEvents)
        VKDelayMs(static_cast<uint16_t>(ms));
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

bool TVKTransferEngine::BeginUpload(TVKRecipesSV3PH &rec, TVKStrumMBus &strum, bool timers)
{
    return begin(Mode::Upload, rec, strum, timers);
}

bool TVKTransferEngine::BeginDownload(TVKRecipesSV3PH &rec, TVKStrumMBus &strum, int menuLevel, bool timers)
{
    m_menuLevel = Running() ? m_menuLevel : menuLevel;
    return begin(Mode::Download, rec, strum, timers);
}

bool TVKTransferEngine::begin(Mode mode, TVKRecipesSV3PH &rec, TVKStrumMBus &strum, bool timers)
{
    if (Running())
        return false;
    if (VKRefusedWithoutScaleTable(&rec)) {
        m_result = Result::NoTable;
        FoundUnit = false;
        return false;
    }
    m_mode = mode;
    m_result = Result::None;
    m_rec = &rec;
    m_strum = &strum;
    m_timers = timers;
    m_unlocked = false;
    m_ledger.Begin();
    m_rejected.clear();
    // A transfer that ended early on an earlier run must not decide where this one starts.
    IndiceScansione = 0;
    FoundUnit = true;
    m_maximum = rec.MaxNumPar;
    setProgress(0, QStringLiteral("0%"));
    restart();
    return true;
}

void TVKTransferEngine::restart()
{
    if (!m_timers)
        return;
    if (m_mode == Mode::Upload)
        m_tmrUploadSV.start();
    else if (m_mode == Mode::Download)
        m_tmrDownLoadSV.start();
}

void TVKTransferEngine::Tick()
{
    if (m_mode == Mode::Upload)
        tmrUploadSVTimer();
    else if (m_mode == Mode::Download)
        tmrDownLoadSVTimer();
}

void TVKTransferEngine::setProgress(int position, const QString &text)
{
    m_loadPer = text;
    emit progressChanged(position, text);
}

void TVKTransferEngine::progressStep()
{
    const int max = m_rec->MaxNumPar;
    const int percent = max > 0 ? IndiceScansione * 100 / max : 100;
    setProgress(IndiceScansione, QStringLiteral("%1% Par->%2").arg(percent).arg(IndiceScansione));
}

void TVKTransferEngine::finish(Result result)
{
    m_tmrUploadSV.stop();
    m_tmrDownLoadSV.stop();
    m_result = result;
    m_mode = Mode::Idle;
    IndiceScansione = 0;
    emit finished();
}

// ---------------------------------------------------------------------------------------------
// Upload

void TVKTransferEngine::tmrUploadSVTimer()
{
    m_tmrUploadSV.stop();
    if (m_mode != Mode::Upload)
        return;
    TVKRecipesSV3PH &rec = *m_rec;
    TVKStrumMBus &strum = *m_strum;
    strum.InError = false;

    if (IndiceScansione == 0) {
        const TVKUnitIdentity id = VKCheckUnitIdentity(strum, rec.Model, rec.ModelDisplay, OptTALIXUnChkModel);
        if (!id.passed) {
            VKShowMsg(id.message, id.readsOk ? VKclInfo : VKclAlarm, VKbtOk);
            FoundUnit = false;
            finish(Result::CheckFailed);
            return;
        }
        if (isSolvaraOrVK58E(rec.Model))
            strum.Par[125].ReadVal();
        emit modelDetail(QStringLiteral("Model: ") + rec.ModelDisplay);
    }

    const int max = rec.MaxNumPar;
    for (int i = IndiceScansione; i <= max; ++i) {
        const TVKValue *p = rec.Par(i);
        if (p && p->Enabled) {
            IndiceScansione = static_cast<uint16_t>(i);
            break;
        }
    }

    bool failed = false;
    const int reg = IndiceScansione;
    if (TVKValue *p = rec.Par(IndiceScansione); p && p->Enabled) {
        // Kept aside until every parameter has been read.
        if (strum.Par[IndiceScansione].ReadVal())
            failed = true;
        else
            p->TmpBinVal = strum.Par[IndiceScansione].AsWord();
    }
    failed = failed || strum.InError;

    // As the download does: once no enabled parameter follows, end now instead of ticking
    // through the remaining numbers, which read nothing anyway.
    if (IndiceScansione < max && nextUploadable(IndiceScansione + 1) <= max) {
        ++IndiceScansione;
        if (failed) {
            uploadFailed(reg);
            return;
        }
        progressStep();
        restart();
        return;
    }
    if (failed) {
        IndiceScansione = static_cast<uint16_t>(IndiceScansione + 1);
        uploadFailed(reg);
        return;
    }
    commitUpload();
}

QString VKReadStoppedText(const TVKStrumMBus &strum, int reg)
{
    // The unit was found and checked: the read was cut, by a silence or by a refusal, and what it
    // had read so far was not taken.
    const bool silence = TVKSendLedger::OutcomeOf(strum) != TVKSendLedger::Outcome::Refused;
    return msg(silence ? "REC_Read_Stopped" : "REC_Read_Refused").arg(strum.ID.load()).arg(reg);
}

void TVKTransferEngine::uploadFailed(int reg)
{
    VKShowMsg(VKReadStoppedText(*m_strum, reg), VKclAlarm, VKbtOk);
    m_rec->Syncronized = false;
    setProgress(0, m_loadPer);
    finish(Result::ReadFailed);
}

void TVKTransferEngine::commitUpload()
{
    TVKRecipesSV3PH &rec = *m_rec;
    const int max = rec.MaxNumPar;
    // A word outside its parameter's range is not taken: the recipe keeps its value, and the
    // recipe file that a save writes stays readable. Those words are listed at the end (begin
    // started the list empty).
    for (int i = 0; i <= max; ++i) {
        TVKValue *p = rec.Par(i);
        if (!p || !p->Enabled)
            continue;
        QString range;
        if (VKRecipeWordInRange(p, p->TmpBinVal, &range))
            p->RecBinVal = p->TmpBinVal;
        else
            m_rejected.push_back({i, p->TmpBinVal, range});
    }
    // The rules run in parameter order, each on the values the recipe now holds.
    for (int i = 0; i <= max; ++i)
        if (const TVKValue *p = rec.Par(i); p && p->Enabled)
            VKSetDefForModify(rec, static_cast<uint16_t>(i));
    rec.Syncronized = m_rejected.empty();
    rec.Uploated = true;
    // The unit's values are not in the recipe's file (if it has one) until the user saves them.
    rec.VKChange(true);
    setProgress(m_maximum, QStringLiteral("100%"));
    if (m_rejected.empty()) {
        VKShowMsg(msg("REC_Uploaded"), VKclInfo, VKbtOk);
    } else {
        QString text = msg("REC_Uploaded") + QStringLiteral("<br>") + msg("REC_Upload_OutOfRange");
        for (const Rejected &r : m_rejected) {
            const TVKValue *p = rec.Par(r.param);
            const QString id = p && !p->NumPar.trimmed().isEmpty() ? p->NumPar.trimmed() : QString::number(r.param);
            text += QStringLiteral("<br>P%1: %2 (%3)").arg(id.toHtmlEscaped()).arg(r.word).arg(r.range.toHtmlEscaped());
        }
        VKShowMsg(text, VKclAlarm, VKbtOk);
    }
    setProgress(0, m_loadPer);
    if (VKConfigurator)
        VKConfigurator->_SV_PAR_MAX = 127;
    if (g_uploaded)
        g_uploaded(rec);
    finish(Result::Done);
}

// ---------------------------------------------------------------------------------------------
// Download

TVKSendLedger::Outcome TVKTransferEngine::write(int reg, uint16_t value)
{
    TVKStrumMBus &strum = *m_strum;
    strum.InError = false;
    strum.VKWriteID(reg, value);
    return TVKSendLedger::OutcomeOf(strum);
}

bool TVKTransferEngine::DownloadSpecial(uint16_t progress)
{
    if (!m_strum || !m_rec)
        return false;
    switch (progress) {
    case 1:
        return write(VKTalixPC_RegDeviceMode, VKTalixPC_CmdEnterConfig) == TVKSendLedger::Outcome::Confirmed;
    case 2:
        return write(VKTalixPC_RegDeviceMode, VKTalixPC_CmdOperative) == TVKSendLedger::Outcome::Confirmed;
    case 3: {
        const TVKValue *p = m_rec->Par(VKTalixPC_RegZoneCount);
        return write(VKTalixPC_RegZoneCount, p ? p->RecBinVal : 0) == TVKSendLedger::Outcome::Confirmed;
    }
    default:
        return true;
    }
}

bool TVKTransferEngine::relock()
{
    if (!m_unlocked)
        return true;
    m_unlocked = false;
    return write(VKTalixC_RegWriteLock, 0) == TVKSendLedger::Outcome::Confirmed;
}

bool TVKTransferEngine::downloadChecks()
{
    TVKRecipesSV3PH &rec = *m_rec;
    TVKStrumMBus &strum = *m_strum;
    // The same check as the family's TEST page, before anything is written (the unlock included).
    const TVKUnitIdentity id = VKCheckUnitIdentity(strum, rec.Model, rec.ModelDisplay, OptTALIXUnChkModel);
    if (!id.passed) {
        VKShowMsg(id.message, id.readsOk ? VKclInfo : VKclAlarm, VKbtOk);
        return false;
    }
    // What the send means to write, in order, before anything goes: the end counts against it.
    for (int i = 0; i <= rec.MaxNumPar; ++i)
        if (downloadable(i))
            m_ledger.Plan(i, ParamName(i));
    // The preamble goes whole or the send stops before its first parameter: a unit not in
    // configuration mode, or still locked, would not take the recipe. A preamble write without an
    // answer is the unit gone; one refused says so.
    const auto preamble = [this](int reg, TVKSendLedger::Outcome o) {
        if (o == TVKSendLedger::Outcome::Confirmed)
            return true;
        if (m_ledger.Record(-1, o))
            m_ledger.StopWith(msg("REC_Send_PreambleRefused").arg(reg));
        return false;
    };
    if (NeedsDeviceMode(rec.Model)) {
        bool ok = preamble(VKTalixPC_RegDeviceMode, write(VKTalixPC_RegDeviceMode, VKTalixPC_CmdEnterConfig));
        delay(300, false);
        if (ok) {
            const TVKValue *p = rec.Par(VKTalixPC_RegZoneCount);
            ok = preamble(VKTalixPC_RegZoneCount, write(VKTalixPC_RegZoneCount, p ? p->RecBinVal : 0));
        }
        delay(100, false);
        ok = ok && preamble(VKTalixPC_RegDeviceMode, write(VKTalixPC_RegDeviceMode, VKTalixPC_CmdOperative));
        delay(1000, false);
        if (!ok)
            return true;
    }
    if (NeedsWriteUnlock(rec.Model)) {
        // Locked again at every ending, also when the unlock itself seemed to fail.
        m_unlocked = true;
        preamble(VKTalixC_RegWriteLock, write(VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord));
    }
    return true;
}

bool TVKTransferEngine::downloadable(int i) const
{
    const TVKValue *p = m_rec->Par(i);
    return p && p->Enabled && !p->ReadOnly && !(p->Grp >= 350 && p->Grp <= 399) && GroupDownloadable(p->Grp, m_menuLevel);
}

void TVKTransferEngine::tmrDownLoadSVTimer()
{
    m_tmrDownLoadSV.stop();
    if (m_mode != Mode::Download)
        return;
    TVKRecipesSV3PH &rec = *m_rec;

    if (IndiceScansione == 0 || IndiceScansione == 1) {
        if (!downloadChecks()) {
            relock();
            finish(Result::CheckFailed);
            return;
        }
        if (m_ledger.Stopped()) {
            downloadEnd();
            return;
        }
    }

    const int max = rec.MaxNumPar;
    for (int i = IndiceScansione; i <= max; ++i) {
        const TVKValue *p = rec.Par(i);
        if (p && p->Enabled && !p->ReadOnly) {
            IndiceScansione = static_cast<uint16_t>(i);
            break;
        }
    }

    if (const TVKValue *p = rec.Par(IndiceScansione);
        p && p->Enabled && !p->ReadOnly && !(p->Grp >= 350 && p->Grp <= 399)) {
        delay(10, true);
        // The wait handles events: the transfer may have been ended meanwhile.
        if (m_mode != Mode::Download)
            return;
    }
    if (downloadable(IndiceScansione)
        && !m_ledger.Record(IndiceScansione, write(IndiceScansione, rec.Par(IndiceScansione)->RecBinVal))) {
        // The unit is gone: nothing more goes its way, not even when it answers again.
        downloadEnd();
        return;
    }

    // Nothing left to write after this one: end now instead of ticking through the remaining
    // disabled or read-only numbers, which send nothing anyway.
    if (IndiceScansione < max && nextDownloadable(IndiceScansione + 1) <= max) {
        ++IndiceScansione;
        progressStep();
        restart();
        return;
    }
    IndiceScansione = static_cast<uint16_t>(max);
    downloadEnd();
}

int TVKTransferEngine::nextUploadable(int from) const
{
    const int max = m_rec->MaxNumPar;
    for (int i = from; i <= max; ++i)
        if (const TVKValue *p = m_rec->Par(i); p && p->Enabled)
            return i;
    return max + 1;
}

int TVKTransferEngine::nextDownloadable(int from) const
{
    const int max = m_rec->MaxNumPar;
    for (int i = from; i <= max; ++i)
        if (const TVKValue *p = m_rec->Par(i); p && p->Enabled && !p->ReadOnly)
            return i;
    return max + 1;
}

QString TVKTransferEngine::ParamName(int i) const
{
    const TVKValue *p = m_rec ? m_rec->Par(i) : nullptr;
    const QString id = p && !p->NumPar.trimmed().isEmpty() ? p->NumPar.trimmed() : QString::number(i);
    return QStringLiteral("P") + id;
}

void TVKTransferEngine::downloadEnd()
{
    const bool whole = m_ledger.PlannedCount() > 0 && m_ledger.ConfirmedCount() == m_ledger.PlannedCount();
    if (whole)
        setProgress(m_maximum, QStringLiteral("100%"));
    // Locked before the report, so a lock that did not reach the unit is reported too.
    if (!relock())
        m_ledger.LockNotConfirmed(VKTalixC_RegWriteLock);
    const bool nothing = m_ledger.PlannedCount() == 0 && !m_ledger.Stopped();
    if (nothing)
        VKShowMsg(msg("REC_Send_Nothing"), VKclAlarm, VKbtOk);
    else if (m_ledger.Whole())
        VKShowMsg(msg("REC_Sended"), VKclInfo, VKbtOk);
    else
        VKShowMsg(m_ledger.Report(), VKclAlarm, VKbtOk);
    setProgress(0, m_loadPer);
    finish(m_ledger.Whole() ? Result::Done : nothing ? Result::NothingWritten : Result::WriteFailed);
}
