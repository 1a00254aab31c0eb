/*
 * Turns the Solvara unit's parameter words into the values and scales its TEST page shows, checks
 * that the connected unit is of the recipe's model, and carries out the page's commands. BuildView
 * and Scales work on any IVKPageData, and the member overloads pass the session. Setting writes go
 * through the session's polling writes. Reset, start/stop and the special-parameter write run
 * inside runDirect with direct reads and writes, and m_busy makes clicks during their pauses and
 * dialogs return at once.
 */
#include "TVKSolvaraPage.h"

#include "VKUnitIdentity.h"

#include "TPollingSV.h"
#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKTestSession.h"
#include "VKUtils.h"

#include <QElapsedTimer>
#include <QLocale>
#include <cmath>

using namespace VKSolvara;

namespace {

// Each accessor gives 0 or an empty text for a missing TVKValue, so a recipe without that
// parameter shows blank rather than failing.
double eng(const TVKValue *p) { return p ? static_cast<double>(p->UMReadValue()) : 0.0; }
QString engText(const TVKValue *p) { return p ? p->UMReadText() : QString(); }
uint16_t raw(const TVKValue *p) { return p ? p->BinVal() : 0; }
int decimals(const TVKValue *p) { return p ? p->UMDecRead() : 0; }

// The hint is "P" followed by the parameter's own number, or by the register number n when the
// parameter is missing.
QString hint(const TVKValue *p, int n) { return QStringLiteral("P") + (p ? p->NumPar : QString::number(n)); }

// Reads one register directly; nothing when the read failed.
std::optional<uint16_t> readDirect(TVKStrumMBus *s, int reg)
{
    if (!s)
        return std::nullopt;
    // VKReadID returns a word even when the transaction fails, so InError, checked after it, is
    // what decides.
    const uint16_t v = s->VKReadID(reg);
    if (s->InError)
        return std::nullopt;
    return v;
}

bool writeDirect(TVKStrumMBus *s, int reg, uint16_t v)
{
    if (!s)
        return false;
    s->VKWriteID(reg, v);
    return !s->InError;
}

QString section(const char *s) { return QString::fromLatin1(s); }

} // namespace

TVKSolvaraPage::TVKSolvaraPage(TVKTestSession &session) : m_session(session) {}

QString TVKSolvaraPage::Text(const QString &key) const
{
    // Without a recipe the section is empty, and the texts come from LNG_GetString's answer for
    // that section.
    const TVKRecipes *r = m_session.Recipe();
    return LNG_GetString(r ? r->TabTestName : QString(), key);
}

// ---------------------------------------------------------------------------------------------
// Refresh

TVKSolvaraView TVKSolvaraPage::BuildView() const { return BuildView(m_session); }

TVKSolvaraView TVKSolvaraPage::BuildView(const IVKPageData &d)
{
    TVKSolvaraView v;
    auto w = [&](int n) { return d.Word(n); };
    auto P = [&](int n) { return d.Par(n); };

    v.verText = QStringLiteral("Ver:") + QString::number(w(RegFirmware));
    v.lights = DecodeLights(w(RegCriticalAlarms), w(RegAlarms), w(RegDigitalInputs), w(RegDigitalOutputs));

    const uint16_t r3 = w(RegReferenceSource);
    // Any non-zero source shows the reference controls. Only 1 (internal) and 0 (external) fill
    // the power read-out, so a source of 2 shows the controls with an empty value.
    v.referenceControlsVisible = r3 != 0;
    v.inpSelImage = r3;
    if (r3 == 1) {
        const TVKValue *p4 = P(RegInternalPower);
        v.ledPower = engText(p4);
        v.dmPw = PercentPosition(w(RegInternalPower), p4);
        // The slider works in tenths: the rounded engineering value times ten, which SBPwChange
        // divides by 10 again.
        v.sbPw = static_cast<int>(RoundEven(eng(p4))) * 10;
        v.powerHint = hint(p4, RegInternalPower);
    } else if (r3 == 0) {
        const TVKValue *p8 = P(RegExternalPower);
        v.ledPower = engText(p8);
        v.dmPw = PercentPosition(w(RegExternalPower), p8);
        v.powerHint = hint(p8, RegExternalPower);
    }

    v.dmMisVoltage = w(RegLoadVoltage);
    v.ledMisVoltage = engText(P(RegLoadVoltage));
    const TVKValue *p32 = P(RegLoadPower);
    v.dmMis = static_cast<int>(RoundEven(eng(p32)));
    // The power keeps the decimals its table gives (a reference to a decimals register is not one).
    const uint16_t dec32 = p32 ? (p32->fUMDec <= 3 ? p32->fUMDec : p32->UMDecRead()) : 0;
    v.ledMis = p32 ? TVKValue::FormatDec(p32->UMReadValue(), dec32) : QString();

    const uint16_t dec = w(RegCurrentDecimals);
    // R and S use the raw binary word of their parameter and T the image word; all three share the
    // decimals register.
    v.dmMisR = CurrentPosition(raw(P(RegCurrentR)), dec);
    v.dmMisS = CurrentPosition(raw(P(RegCurrentS)), dec);
    v.dmMisT = CurrentPosition(w(RegCurrentT), dec);
    v.ledMisR = engText(P(RegCurrentR));
    v.ledMisS = engText(P(RegCurrentS));
    v.ledMisT = engText(P(RegCurrentT));

    // Rated current times the serial limit percentage: 50 A at a limit of 80 gives "40.00 Amps",
    // with the locale's decimal separator.
    v.limitAmps = QLocale().toString(eng(P(RegRatedCurrent)) * eng(P(RegSerialLimit)) / 100.0, 'f', 2)
        + QLatin1Char(' ') + LNG_Text(QStringLiteral("LIVE"), QStringLiteral("Amps"), QStringLiteral("Amps"));
    v.startStopDown = w(RegRunState) == 1;
    v.currentLimitActive = w(RegInCurrentLimit) == 1;

    const uint16_t r90 = w(RegLimitSource);
    v.limitControlsVisible = r90 != 0;
    v.curLimSelImage = r90;
    // Unlike the reference source, any value other than 1 shows the analogue limit.
    if (r90 == 1) {
        const TVKValue *p91 = P(RegSerialLimit);
        v.ledCurrentLimit = engText(p91);
        v.dmAmpLimit = PercentPosition(w(RegSerialLimit), p91);
        // The slider is again in tenths; the spin box gets the engineering value with the
        // parameter's decimals.
        v.sbCurrentLimit = static_cast<int>(RoundEven(eng(p91))) * 10;
        v.seCurrentLimit = eng(p91);
        v.seCurrentLimitDecimals = decimals(p91);
    } else {
        const TVKValue *p10 = P(RegAnalogueLimit);
        v.ledCurrentLimit = engText(p10);
        v.dmAmpLimit = PercentPosition(w(RegAnalogueLimit), p10);
    }
    v.loadPicture = LoadPicture(w(RegLoadConnection));
    const TVKValue *p11 = P(RegLineVoltage);
    v.dmMisLine = ScaledPosition(w(RegLineVoltage), p11);
    v.ledMisLine = engText(p11);
    v.startStopSwitch = w(RegSerialCommands) == 1;
    return v;
}

TVKSolvaraScales TVKSolvaraPage::Scales() const { return Scales(m_session); }

TVKSolvaraScales TVKSolvaraPage::Scales(const IVKPageData &d)
{
    TVKSolvaraScales s;
    s.voltage = VoltageScaleFor(eng(d.Par(RegRatedLineVoltage)));
    s.powerKw = PowerScaleFor(d.Word(RegRatedPowerVoltage), d.Word(RegRatedCurrent), eng(d.Par(RegRatedPowerVoltage)),
                              eng(d.Par(RegRatedCurrent)), d.Word(RegCurrentDecimals));
    s.current = CurrentScaleFor(d.Word(RegRatedCurrent), d.Word(RegCurrentDecimals));
    return s;
}

// ---------------------------------------------------------------------------------------------
// Unit check

QString TVKSolvaraPage::UnitTypeMessage(const TVKRecipes *rec, uint16_t r121)
{
    // The word is shown as four upper-case hex digits, so 0x1a appears as "001A".
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_No_Valid_UnitType")) + QStringLiteral(" ")
        + QStringLiteral("<B>") + (rec ? rec->ModelDisplay.toHtmlEscaped() : QString())
        + QStringLiteral("</B><HR><BR> ")
        + QStringLiteral("(Par121) %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ActualModel))
        + QStringLiteral("%1").arg(r121, 4, 16, QLatin1Char('0')).toUpper() + QStringLiteral("</B>Hex")
        + QStringLiteral(" --> %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ModelRequired))
        + (rec ? rec->ActiveRev.toHtmlEscaped() : QString())
        + QStringLiteral("</B>Hex") + QStringLiteral("<BR>");
}

TVKSolvaraPage::UnitCheck TVKSolvaraPage::CheckUnit()
{
    UnitCheck c;
    // With the option set, the unit passes without any read.
    if (OptTALIXUnChkModel) {
        c.readOk = c.passed = true;
        return c;
    }
    TVKStrumMBus *s = m_session.Strum();
    TVKRecipes *rec = m_session.Recipe();
    // Without an instrument the default-constructed result is returned.
    if (!s)
        return c;
    TVKStrumVarMBus &word = s->Par[s->Par121];
    // ReadVal returns non-zero on failure; the word is taken whether or not the read succeeded.
    c.readOk = !word.ReadVal();
    c.r121 = word.AsWord();
    // A unit that did not answer is no unit of this model: the stale word proves nothing.
    // The one identity rule the recipe transfers apply too.
    c.passed = c.readOk && (rec ? VKIdentityMatches(rec->Model, c.r121, 0) : s->Check121(ModelMask));
    if (!c.passed) {
        c.message = VKNameUnitFound(UnitTypeMessage(rec, c.r121), rec ? rec->Model : QString(), c.r121, 0);
        return c;
    }
    // Only a unit that passes gives the recipe its word.
    if (TVKValue *p = rec ? rec->Par(RegModelCode) : nullptr)
        p->SetBinVal(c.r121);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Commands

bool TVKSolvaraPage::onLine() const { return m_session.CheckOnline(0); }

void TVKSolvaraPage::showNotOnLine() const
{
    VKShowMsg(LNG_GetString(section("EXPERTSV3PH"), QStringLiteral("BeOnLine")), VKclInfo, VKbtOk);
}

bool TVKSolvaraPage::pause(int ms) const
{
    QElapsedTimer t;
    t.start();
    // Waits in steps of at most 10 ms and stops early when the session goes off line: 25 ms runs
    // as 10, 10 and 5. The return value tells whether it is still on line.
    while (t.elapsed() < ms && m_session.OnLine())
        VKDelayMs(static_cast<uint16_t>(std::min<qint64>(10, ms - t.elapsed())));
    return m_session.OnLine();
}

void TVKSolvaraPage::GBPWClick(int percent)
{
    TVKValue *p4 = m_session.Par(RegInternalPower);
    // Off line, or without the parameter, the write is dropped with no message.
    if (!onLine() || !p4)
        return;
    // The percentage goes through the parameter's conversion, and its binary word is what is sent.
    p4->UMWriteValue(percent);
    m_session.PollWrite(RegInternalPower, p4->BinVal());
}

void TVKSolvaraPage::SBPwChange(int position)
{
    TVKValue *p4 = m_session.Par(RegInternalPower);
    if (!onLine() || !p4)
        return;
    // A slider position of 375 becomes 37.5.
    p4->UMWriteValue(position / 10.0L);
    m_session.PollWrite(RegInternalPower, p4->BinVal());
}

void TVKSolvaraPage::GBInpSelClick()
{
    const TVKValue *p3 = m_session.Par(RegReferenceSource);
    if (!onLine() || !p3)
        return;
    // Only 0 and 1 are flipped; any other source value writes nothing.
    if (p3->BinVal() == 0)
        m_session.PollWrite(RegReferenceSource, 1);
    else if (p3->BinVal() == 1)
        m_session.PollWrite(RegReferenceSource, 0);
}

void TVKSolvaraPage::GBCurLimSelClick()
{
    const TVKValue *p90 = m_session.Par(RegLimitSource);
    if (!onLine() || !p90)
        return;
    // The limit-source writes wait LimitWriteDelayMs after writing, as do the serial-limit writes
    // below.
    if (p90->BinVal() == 0)
        m_session.PollWriteAndDelay(RegLimitSource, 1, LimitWriteDelayMs);
    else if (p90->BinVal() == 1)
        m_session.PollWriteAndDelay(RegLimitSource, 0, LimitWriteDelayMs);
}

void TVKSolvaraPage::postLimit(double value)
{
    TVKValue *p91 = m_session.Par(RegSerialLimit);
    if (!onLine() || !p91)
        return;
    p91->UMWriteValue(value);
    m_session.PollWriteAndDelay(RegSerialLimit, p91->BinVal(), LimitWriteDelayMs);
}

// A slider position of 255 posts a limit of 25.5.
void TVKSolvaraPage::SBCurrentLimitChange(int position) { postLimit(position / 10.0); }

void TVKSolvaraPage::SECurrentLimitCommit(double value) { postLimit(value); }

void TVKSolvaraPage::ResetClick()
{
    if (m_busy)
        return;
    if (!onLine()) {
        showNotOnLine();
        return;
    }
    if (OptCalConfirm
        && VKShowMsg(LNG_GetString(section("TESTSV3PH"), QStringLiteral("DoCalibration")), VKclInfo, VKbtYesNo)
            != VKResYes)
        return;
    m_busy = true;
    bool ok = true;
    // Everything is captured by reference, so ok carries the result out of the direct block.
    m_session.runDirect([&] {
        TVKStrumMBus *s = m_session.Strum();
        ok = writeDirect(s, RegReset, 1);
        pause(ResetPulseMs);
        // The command must not stay raised: the clear is sent even when the page went off line
        // during the pulse, and tried a second time when it fails.
        const bool cleared = writeDirect(s, RegReset, 0) || writeDirect(s, RegReset, 0);
        ok = ok && cleared;
        return ok;
    });
    m_busy = false;
    if (!ok)
        VKShowMsg(LNG_GetString(section("TESTSV3PH"), QStringLiteral("ResetFailed")), VKclAlarm, VKbtOk);
}

void TVKSolvaraPage::StartStopClick()
{
    if (m_busy)
        return;
    if (!onLine()) {
        showNotOnLine();
        return;
    }
    m_busy = true;
    QString failure;
    m_session.runDirect([&] {
        TVKStrumMBus *s = m_session.Strum();
        const std::optional<uint16_t> r5 = readDirect(s, RegSerialCommands);
        // The run-state register is read only when the serial-commands read succeeded.
        const std::optional<uint16_t> r45 = r5 ? readDirect(s, RegRunState) : std::nullopt;
        // Deciding on a stale word could start a stopped unit.
        if (!r5 || !r45) {
            failure = QStringLiteral("StartStopReadFailed");
            return false;
        }
        bool raised = false;
        // raised follows the last write to the serial-commands register: 1 sets it and 0 clears
        // it.
        for (const DirectWrite &step : StartStopPlan(*r5, *r45)) {
            if (!writeDirect(s, step.reg, step.value)) {
                failure = QStringLiteral("WriteFailed");
                break;
            }
            if (step.reg == RegSerialCommands)
                raised = step.value == 1;
            // Going off line during a pause ends the plan without a failure message; the clean-up
            // below still runs.
            if (!pause(step.pauseMs))
                break;
        }
        // Serial commands that this command enabled are disabled again, whatever happened.
        if (raised)
            writeDirect(s, RegSerialCommands, 0);
        return failure.isEmpty();
    });
    m_busy = false;
    if (!failure.isEmpty())
        VKShowMsg(LNG_GetString(section("TESTSV3PH"), failure), VKclAlarm, VKbtOk);
}

bool TVKSolvaraPage::SpecialClick(int tag, const QString &title)
{
    if (m_busy)
        return false;
    // A missing polling thread is treated the same as being off line.
    if (!onLine() || !PollingSV) {
        showNotOnLine();
        return false;
    }
    TVKRecipes *rec = m_session.Recipe();
    const TVKValue *par = m_session.Par(tag);
    TVKStrumMBus *s = m_session.Strum();
    // Without the parameter, the instrument or the AskValue dialog, the click quietly returns
    // false.
    if (!par || !s || !AskValue)
        return false;
    // The word is read through the running thread, never beside it; the wait is bounded.
    const TPollTicket t = PollingSV->PollRead(tag);
    // A wait that is not Done, or a read that ended in error, stops here before anything is shown
    // to edit.
    if (VKPollWait(t, PollingSV ? PollingSV->ReadWaitLimitMs() : 0) != TPollWaitResult::Done || s->InError) {
        VKShowMsg(LNG_GetString(section("TESTSV3PH"), QStringLiteral("ReadFailed")), VKclAlarm, VKbtOk);
        return false;
    }
    if (par->ReadOnly) {
        VKShowMsg(LNG_GetString(section("EXPERTSV3PH"), QStringLiteral("ReadOnly")), VKclInfo, VKbtOk);
        return false;
    }
    // The dialog edits a copy that holds the word just read, so the recipe's parameter is not
    // changed.
    const uint16_t word = s->Par[tag].AsWord();
    TVKValue copy(rec);
    copy.CopyVal(*par);
    copy.SetBinVal(word);
    // m_busy is set before the dialog opens, so clicks while it is up are ignored.
    m_busy = true;
    const std::optional<uint16_t> chosen = AskValue(title, copy, rec);
    // A cancel, an unchanged value or a page gone off line writes nothing and reports false.
    if (!chosen || *chosen == word || !onLine()) {
        m_busy = false;
        return false;
    }
    bool ok = false;
    m_session.runDirect([&] {
        // The instrument is looked up again here, inside the direct block.
        ok = writeDirect(m_session.Strum(), tag, *chosen);
        pause(SpecialWritePauseMs);
        return ok;
    });
    m_busy = false;
    if (!ok)
        VKShowMsg(LNG_GetString(section("TESTSV3PH"), QStringLiteral("WriteFailed")), VKclAlarm, VKbtOk);
    return ok;
}

bool TVKSolvaraPage::AddressCommit(double value)
{
    TVKStrumMBus *s = m_session.Strum();
    if (!s)
        return false;
    // 0 would broadcast every write to all units on the line.
    if (value < 1 || value > 247 || value != std::floor(value)) {
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_AddressRange")), VKclAlarm, VKbtOk);
        return false;
    }
    QTimer &timer = m_session.Timer();
    const bool wasRunning = timer.isActive();
    // The session timer is stopped around the change and restarted only if it was running, so a
    // stopped timer stays stopped.
    timer.stop();
    s->SetAddress(static_cast<uint16_t>(value));
    if (wasRunning)
        timer.start();
    return true;
}
