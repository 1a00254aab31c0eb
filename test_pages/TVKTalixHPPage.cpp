/*
 * Runs the TALIX HP test page on top of a TVKTestSession, which holds the register image (Word),
 * the parameter objects (Par), the Modbus instrument (Strum) and the on-line state. Going on line
 * takes three steps: CheckModel compares the model word against the recipe, ReadScales reads the
 * gauge full scales and ReadStartSetPoint reads the start set point once. BuildView then builds
 * one refresh tick from the image. Forced reads can wait, and the page can go off line during a
 * wait, so ReadScales and BuildView check OnLine again after reading and stop early. Commands
 * check on line before writing. The binder-host methods pass straight to the session.
 */
#include "TVKTalixHPPage.h"

#include "VKUnitIdentity.h"

#include "TFormSecurity.h"
#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKTestSession.h"

#include <QTimer>

using namespace VKTalixHP;

TVKTalixHPPage::TVKTalixHPPage(TVKTestSession &session) : m_session(session) {}

QString TVKTalixHPPage::Text(const char *key) const
{
    const TVKRecipes *rec = m_session.Recipe();
    // Without an active recipe the texts come from the fixed section "TEST_TALIXHP".
    return LNG_GetString(rec ? rec->TabTestName : QStringLiteral("TEST_TALIXHP"), QString::fromLatin1(key));
}

QStringList TVKTalixHPPage::RangeTexts(const TVKValue &p)
{
    // The raw limits are divided by 10^d: with UMMax 4000 and d = 1 the first text shows 400 to
    // one decimal. The maximum comes first, then the minimum.
    const uint16_t d = p.UMDecRead();
    const long double scale = TVKValue::Pow10(d);
    if (p.Max == 0 && p.UMMax == 0)   // a plain word: any 16-bit value
        return {TVKValue::FormatDec(65535.0L / scale, d)};
    return {TVKValue::FormatDec(p.UMMax / scale, d), TVKValue::FormatDec(p.UMMin / scale, d)};
}

// ---- going on line ----

QString TVKTalixHPPage::ModelMessage(const QString &lead, const QString &modelDisplay, uint16_t word,
                                     const QString &activeRev)
{
    // HTML text: the lead, the bold model name and a rule, then the read word as four upper-case
    // hex digits (0x2A gives "002A"), then the required revision.
    return lead + QStringLiteral(" <B>") + modelDisplay
        + QStringLiteral("</B><HR><BR> (Par041) %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ActualModel))
        + QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper()
        + QStringLiteral("</B>Hex --> %1 (Par041) = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ModelRequired))
        + activeRev + QStringLiteral("</B>Hex");
}

bool TVKTalixHPPage::CheckModel()
{
    // With the option set, nothing is read and the unit is accepted.
    if (OptTALIXUnChkModel)
        return true;
    TVKStrumMBus *strum = m_session.Strum();
    // The search has just read the model word; a word that cannot be read again fails the check.
    const bool readOk = strum && !strum->Par[RegModel].ReadVal();
    const TVKRecipes *rec = m_session.Recipe();
    // The one identity rule the recipe transfers apply too.
    if (readOk && (rec ? VKIdentityMatches(rec->Model, strum->ParVal[RegModel], 0) : strum->Check121(0x00FF)))
        return true;
    // With no instrument the message shows word 0000.
    const uint16_t word = strum ? uint16_t(strum->ParVal[RegModel]) : 0;
    QString text = ModelMessage(LNG_GetString("MSG", "TST_No_Valid_UnitType"), rec ? rec->ModelDisplay : QString(), word,
                                rec ? rec->ActiveRev : QString());
    // A word read just now names the unit that sent it; one that could not be read names none.
    if (readOk)
        text = VKNameUnitFound(text, rec ? rec->Model : QString(), word, 0);
    VKShowMsg(text, VKclInfo, VKbtOk);
    return false;
}

std::optional<Scales> TVKTalixHPPage::ReadScales()
{
    // OnLine is tested before each read because the previous read may have waited while the page
    // went off line. The test after the loop covers the last read.
    for (int reg : {int(RegVoltScale), int(RegPowerScale), int(RegCurrentScale), 11}) {
        if (!m_session.OnLine())
            return std::nullopt;   // taken off line during a wait
        m_session.ForcedRead(reg);
    }
    if (!m_session.OnLine())
        return std::nullopt;
    // A missing parameter gives 0 decimals.
    auto dec = [this](int n) -> uint16_t { return m_session.Par(n) ? m_session.Par(n)->UMDec() : 0; };
    return GaugeScales(m_session.Word(RegVoltScale), dec(RegVoltScale), m_session.Word(RegPowerScale),
                       dec(RegPowerScale), m_session.Word(RegCurrentScale), dec(RegCurrentScale));
}

void TVKTalixHPPage::ReadStartSetPoint()
{
    // Off line nothing is read.
    if (m_session.OnLine())
        m_session.ForcedRead(RegStartSetPoint);
}

// ---- refresh ----

TVKTalixHPView TVKTalixHPPage::BuildView()
{
    TVKTalixHPView v;
    TVKTestSession &ses = m_session;
    // A tick that started on line ends when a wait inside it took the page off line.
    const bool startedOnLine = ses.OnLine();
    auto par = [&ses](int n) { return ses.Par(n); };
    auto valueText = [&](int n) { return par(n) ? par(n)->UMReadText() : QString(); };
    auto eng = [&](int n) -> double {
        TVKValue *p = par(n);
        return p ? static_cast<double>(p->UMReadValue()) : 0.0;
    };

    // The coil index is checked against the coil count. When out of range, bumpless stays empty
    // and the checkbox keeps its state.
    if (TVKStrumMBus *strum = ses.Strum(); strum && CoilBumpless < strum->ParCountBit)
        v.bumpless = strum->ParBit[CoilBumpless];

    const uint16_t w114 = ses.Word(RegAlarms), w115 = ses.Word(RegStatus);
    for (int bit = 0; bit < 16; ++bit)
        v.alarmLit[bit] = AlarmLit(w114, bit);
    for (int bit = 0; bit < StatusBitCount; ++bit)
        v.statusLit[bit] = StatusLit(w115, bit);

    const uint16_t w84 = ses.Word(RegInputSel);
    v.referenceSerial = w84 == 1;
    v.inpSelKey = w84 == 1 ? QStringLiteral("InputRS485") : QStringLiteral("InputExt");
    // Status bit 0 drives the enable button and bit 1 drives calibration mode.
    v.enableOn = w115 & 1u;
    v.calOn = w115 & 2u;
    v.refAnaText = valueText(RegAnalogRef) + QStringLiteral("%");
    v.refDigText = valueText(RegReference) + QStringLiteral("%");

    // Any other value of register 84 leaves the power read-out, gauge and slider empty, so they
    // keep their last values. Value 1 shows the serial reference (RegReference); value 0 shows the
    // analogue one.
    if (w84 == 1 || w84 == 0) {
        const int reg = w84 == 1 ? RegReference : RegAnalogRef;
        v.powerText = valueText(reg) + QStringLiteral(" %");
        if (TVKValue *p = par(reg)) {
            v.powerGauge = ReferenceGauge(ses.Word(reg), p->Max, p->UMDec());
            v.powerHint = QStringLiteral("P") + p->NumPar + QStringLiteral(" ") + p->UM;
            v.powerGaugeHint = QStringLiteral("P") + p->NumPar;
            if (w84 == 1)
                v.slider = p->UMReadValueInt() * 10;
        }
    }

    // Register 81 is outside the polled blocks: read it on every tick.
    ses.ForcedRead(RegNeutral);
    // The members after this point keep their defaults. The form is expected to stop on ended.
    if (startedOnLine && !ses.OnLine()) {
        v.ended = true;
        return v;
    }
    const LoadVoltage lv = LoadVoltageRule(ses.Word(RegNeutral));
    v.fnVisible = lv.fnVisible;
    if (lv.updateFF) {
        v.ffGauge = ses.Word(RegLoadVoltageFF);
        v.ffText = valueText(RegLoadVoltageFF) + QStringLiteral(" V");
    }
    if (lv.updateFN) {
        v.fnGauge = ses.Word(RegLoadVoltageFN);
        v.fnText = valueText(RegLoadVoltageFN) + QStringLiteral(" V");
    }

    // The engineering value is truncated toward zero for the bar position.
    v.powerPos = static_cast<int>(eng(RegPower));
    v.powerKwText = valueText(RegPower) + QStringLiteral(" kW");
    for (int k = 0; k < 3; ++k)
        v.phaseCurrent[k] = static_cast<int>(eng(RegCurrentR + k));

    auto desc = [&](int n) { return par(n) ? par(n)->GetDescription(ses.Word(n)) : QString(); };
    v.do1 = desc(RegDo1Func);
    v.do2 = desc(RegDo2Func);
    v.di1 = desc(RegDi1Func);
    v.di2 = desc(RegDi2Func);

    v.lineVoltage = eng(RegLineVoltage);
    v.lineVoltageText = valueText(RegLineVoltage) + QStringLiteral(" V");

    // The SCR pictures are rebuilt only when register 42's parameter reports a change.
    if (TVKValue *p = par(RegScr); p && p->IsChanged())
        v.scrLines = ScrLines(ses.Word(RegScr));
    return v;
}

// ---- commands ----

void TVKTalixHPPage::GBEnableClick()
{
    // Toggles from status bit 0: with the bit set, false is posted.
    if (m_session.CheckOnline(1))
        m_session.PollWriteBit(CoilEnable, !(m_session.Word(RegStatus) & 1u));
}

void TVKTalixHPPage::GBCalModeClick()
{
    // Off line the calibration-mode button does nothing and says nothing.
    if (m_session.CheckOnline(0))
        m_session.PollWriteBit(CoilCalMode, !(m_session.Word(RegStatus) & 2u));
}

// Only 0 and 1 are swapped; any other value is left unwritten. The result comes from the image
// after the write.
bool TVKTalixHPPage::GBInpSelClick()
{
    if (m_session.CheckOnline(1)) {
        const uint16_t w84 = m_session.Word(RegInputSel);
        if (w84 == 0)
            m_session.ForceWrite(RegInputSel, 1);
        else if (w84 == 1)
            m_session.ForceWrite(RegInputSel, 0);
    }
    return m_session.Word(RegInputSel) == 1;
}

void TVKTalixHPPage::GBPWClick(int perMille)
{
    // The per-mille value is written raw to the reference register.
    if (m_session.CheckOnline(1))
        m_session.ForceWrite(RegReference, static_cast<uint16_t>(perMille));
}

void TVKTalixHPPage::SBPwChange(int position)
{
    if (m_session.CheckOnline(1))
        m_session.ForceWrite(RegReference, static_cast<uint16_t>(position));
}

void TVKTalixHPPage::CBBumplessClick(bool checked)
{
    if (m_session.CheckOnline(1))
        m_session.PollWriteBit(CoilBumpless, checked);
}

bool TVKTalixHPPage::SEIndirizzoChange(int address)
{
    // The range is checked before the instrument. A missing instrument refuses without a message.
    if (address < 1 || address > 247) {
        VKShowMsg(LNG_GetString("MSG", "TST_AddressRange"), VKclInfo, VKbtOk);
        return false;
    }
    TVKStrumMBus *strum = m_session.Strum();
    if (!strum)
        return false;
    // The timer is held so no tick polls while the address changes. It is restarted only if it was
    // running before.
    const bool running = m_session.Timer().isActive();
    if (running)
        m_session.Timer().stop();
    strum->SetAddress(static_cast<uint16_t>(address));
    if (running)
        m_session.Timer().start();
    return true;
}

bool TVKTalixHPPage::CalibrationClick(int coil)
{
    // Off line this returns false with no message, unlike the other commands.
    if (!m_session.OnLine())
        return false;
    // Any answer but Yes cancels without writing.
    if (VKShowMsg(Text("StartCalibration"), VKclAlarm, VKbtYesNo) != VKResYes)
        return false;
    return m_session.PollWriteBit(coil, true);
}

// ---- access levels ----

std::optional<TVKTalixHPAccess> TVKTalixHPPage::AccessLevel(bool iRefresh, unsigned shown)
{
    TFormSecurity &sec = VKFormSecurity();
    const int seen = sec.Recipe().SecurityActualLevel();
    // A repeated level is skipped unless iRefresh forces the rules to be applied again.
    if (seen == OldSecurityLevel && !iRefresh)
        return std::nullopt;
    // The level is stored before the rules are computed, so the next call with this level is
    // skipped.
    OldSecurityLevel = seen;
    TVKTalixHPAccess a;
    a.levelText = sec.GetStringLevel();   // reloads iLevel
    // iLevel is read only after GetStringLevel, which reloads it.
    const int level = sec.iLevel;
    a.panels = AccessPanels(shown, level);
    a.alarmEnable = AlarmEnableVisible(level);
    return a;
}

// ---- binder host ----

TVKValue *TVKTalixHPPage::BinderParam(int n) const { return m_session.Par(n); }
uint16_t TVKTalixHPPage::BinderImageWord(int n) const { return m_session.Word(n); }
QString TVKTalixHPPage::BinderTabName() const
{
    const TVKRecipes *rec = m_session.Recipe();
    // Without a recipe the fixed tab name "TALIXHP" is used.
    return rec ? rec->TabName : QStringLiteral("TALIXHP");
}
bool TVKTalixHPPage::CheckOnline(int opt1)
{
    // Any running thread counts as on line. Off line, the message is shown only when opt1 is 1.
    if (m_session.ThreadExists())
        return true;
    if (opt1 == 1)
        m_session.ShowNotOnline();
    return false;
}
bool TVKTalixHPPage::ThreadExists() const { return m_session.ThreadExists(); }
void TVKTalixHPPage::PollWrite(int par, uint16_t value) { m_session.PollWrite(par, value); }
void TVKTalixHPPage::PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs)
{
    m_session.PollWriteAndDelay(par, value, delayMs);
}
void TVKTalixHPPage::ForceWrite(int par, uint16_t value) { m_session.ForceWrite(par, value); }
// The level test is left to the security form.
bool TVKTalixHPPage::TestLevel(uint16_t need) { return VKFormSecurity().TestLevel(need); }
