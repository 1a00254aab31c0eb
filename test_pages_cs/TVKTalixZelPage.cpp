/*
 * Turns the readings of a TALIX C-family unit into page state and the page's clicks into writes to
 * that unit, with no widgets of its own. Each tick a BuildView overload reads words and parameters
 * through the session, or through any IVKPageData for the static overloads, and returns a
 * TVKTalixZelView; Options and Access do the same for option tabs and the access level. Going on
 * line runs CheckUnitFirst, which calls CheckUnit and, on a pass, stores the unit type and
 * current-limit option in m_identity; UnlockUnit then opens the unit for writes. LayoutType and
 * LayoutCurrentLimitOption prefer m_identity over live registers, and FollowIdentity refreshes it.
 * Command handlers first call CheckOnline, and set-point writes also go through
 * ChekWriteFromFieldBus.
 */
#include "TVKTalixZelPage.h"
#include "VKTalixCSetPointGuard.h"
#include "VKUnitText.h"

#include "VKUnitIdentity.h"

#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKNameBinder.h"
#include "VKTestSession.h"
#include "VKUtils.h"
#include "TFormSecurity.h"
#include "VKTalixZelPoller.h"
#include "VKUnitWordsTalixC.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace VKTalixC;

// Unpacks a colour stored with red in the lowest byte and blue in the third byte: 0x0000FF gives
// pure red and 0xFF0000 gives pure blue.
QColor VKBgr(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

namespace {

// The energy captions the page composes with the readings.
QString zelText(const char *key, const char *builtIn)
{
    // The key is looked up in the TEST_ZEL section, and builtIn goes with it as the text the call
    // may fall back to.
    return LNG_Text(QStringLiteral("TEST_ZEL"), QLatin1String(key), QLatin1String(builtIn));
}

} // namespace

namespace {

// These helpers accept a null parameter and return 0, an empty text or 0 decimals, so BuildView
// can read registers the recipe does not define without a check at each use.
double eng(const TVKValue *p) { return p ? static_cast<double>(p->UMReadValue()) : 0.0; }
QString engText(const TVKValue *p) { return p ? p->UMReadText() : QString(); }
QString unit(const TVKValue *p) { return p ? p->UM.trimmed() : QString(); }
int decimals(const TVKValue *p) { return p ? p->UMDecRead() : 0; }
uint16_t raw(const TVKValue *p) { return p ? p->BinVal() : 0; }

} // namespace

// Only a reference is kept, so the session must outlive the page.
TVKTalixZelPage::TVKTalixZelPage(TVKTestSession &session) : m_session(session) {}

// ModelKey, TabName and TabTestName each return an empty string while no recipe is loaded.
QString TVKTalixZelPage::ModelKey() const
{
    const TVKRecipes *r = m_session.Recipe();
    return r ? r->Model : QString();
}

QString TVKTalixZelPage::TabName() const
{
    const TVKRecipes *r = m_session.Recipe();
    return r ? r->TabName : QString();
}

QString TVKTalixZelPage::TabTestName() const
{
    const TVKRecipes *r = m_session.Recipe();
    return r ? r->TabTestName : QString();
}

// Strings come from the language section named by the recipe's test tab, so with no recipe the
// section name is empty.
QString TVKTalixZelPage::Text(const QString &key) const { return LNG_GetString(TabTestName(), key); }

// Builds the view from the live session and the recipe's names.
TVKTalixZelView TVKTalixZelPage::BuildView(bool blinkPhase, VKPageTexts &texts, const TVKTalixZelVariant &variant) const
{
    return BuildView(m_session, ModelKey(), TabName(), TabTestName(), blinkPhase, texts, variant);
}

TVKTalixZelView TVKTalixZelPage::BuildView(const IVKPageData &d, const QString &model, const QString &tabName,
                                           const QString &tabTest, bool blinkPhase, VKPageTexts &texts,
                                           const TVKTalixZelVariant &variant)
{
    using V = TVKTalixZelVariant;
    TVKTalixZelView v;
    auto text = [&](const char *key) { return texts.Text(tabTest, QString::fromLatin1(key)); };
    auto describe = [&](const TVKValue *p, uint16_t w) { return texts.ValueText(p, w, tabName); };
    auto w = [&](int n) { return d.Word(n); };
    auto P = [&](int n) { return d.Par(n); };

    // Write-enable slider
    v.writeEnableVisible = w(119) == 1;
    // The slider is shown only while word 119 holds exactly 1, and reads "on" for any non-zero
    // write-enable word.
    v.writeEnableOn = w(RegSerialWriteEnable) != 0;

    // Communication panels
    const uint16_t w119 = w(RegCom2Function), w5 = w(RegFieldbus), w6 = w(RegOptions);
    // The baud-rate editor is enabled only for COM2 function 2, while any non-zero function checks
    // the COM2 box.
    v.com2Checked = w119 != 0;
    v.com2BaudEnabled = w119 == 2;
    // Either of the two lowest option bits shows the COM2 tab.
    v.com2TabVisible = (w6 & 3) != 0;
    // Each fieldbus panel needs bit 0 of the COM2 function plus its own fieldbus bit: bit 1 for
    // Profibus, 2 for Profinet, 3 for Modbus TCP. Modbus RTU needs only bit 1 of the COM2
    // function.
    v.profibusPanel = Bit(w119, 0) && Bit(w5, 1);
    v.profinetPanel = Bit(w119, 0) && Bit(w5, 2);
    v.modbusTcpPanel = Bit(w119, 0) && Bit(w5, 3);
    v.modbusRtuPanel = Bit(w119, 1);
    v.wifiTabVisible = Bit(w6, OptWiFi);
    v.wifiAddress = DottedAddress(w(RegWiFiIp), w(RegWiFiIp + 1), w(RegWiFiIp + 2), w(RegWiFiIp + 3));
    // The host name takes eight consecutive words starting at RegHostName.
    std::vector<uint16_t> host;
    for (int i = 0; i < 8; ++i)
        host.push_back(w(RegHostName + i));
    v.hostName = HostNameFromWords(host);

    // Firing and load editors
    v.burst = w(RegBurst);
    v.zcCycle = w(RegZcCycle);
    v.delayTrigger = w(RegDelayTrigger);
    v.loadVoltage = w(RegLoadVoltage);
    const TVKValue *p38 = P(RegLoadCurrent);
    v.loadCurrentDecimals = decimals(p38);
    // The editor steps by 0.1 when the parameter shows at least one decimal, otherwise by 1.
    v.loadCurrentStep = v.loadCurrentDecimals >= 1 ? 0.1 : 1.0;
    v.loadCurrent = eng(p38);

    // Gauges
    const TVKValue *p10 = P(RegVoltage), *p11 = P(RegCurrent), *p17 = P(RegCurrentLimit), *p62 = P(RegUnitSize);
    // The voltage is truncated to whole units for the gauge.
    v.voltage = static_cast<int>(eng(p10));
    v.currentText = engText(p11);
    const int dec11 = decimals(p11);
    // Only the ValueAndScale variant rescales the voltage gauge on every tick. The maximum comes
    // from the aux and line voltage words, and a maximum of 480 is captioned "480V".
    if (variant.voltageGauge == V::VoltageGauge::ValueAndScale) {
        v.voltageScaled = true;
        v.voltageMax = VKTalixZelVariant::TalixSVoltageMax(w(RegAuxVoltage), w(RegLineVoltage));
        v.voltageMaxText = QString::number(v.voltageMax) + u'V';
    }
    // Three needles are shown when the variant asks for phases or when the model key is a
    // three-phase one.
    v.threePhaseCurrent = variant.currentGauge == V::CurrentGauge::Phases || IsThreePhaseCurrentKey(model);
    if (v.threePhaseCurrent) {
        v.current = static_cast<int>(eng(P(RegPhaseCurrent1)));
        v.current2 = static_cast<int>(eng(P(RegPhaseCurrent2)));
        // A two-phase unit (type 8) measures the currents of the two phases it switches: its third
        // needle has no value to show, and a needle lying at 0 would read as 0 A. The TALIX S page
        // shows all three whatever the type.
        const bool twoPhase = variant.currentGauge != V::CurrentGauge::Phases && raw(P(RegUnitType)) == 8;
        // NaN, not 0, lets the gauge tell a missing third phase from a reading of zero.
        v.current3 = twoPhase ? std::numeric_limits<double>::quiet_NaN()
                              : static_cast<int>(eng(P(RegPhaseCurrent3)));
    } else {
        // The single needle uses the raw current word scaled by the parameter's decimals: word
        // 1234 with one decimal gives 123.4.
        v.current = w(RegCurrent) / std::pow(10.0, dec11);
    }
    // Maximum and caption both come from the unit-size word, and the caption uses the current's
    // decimal count.
    v.currentMax = CurrentGaugeMax(w(RegUnitSize), eng(p62));
    v.currentMaxText = CurrentGaugeText(w(RegUnitSize), v.currentMax, dec11);
    // The split marks the limit on the current gauge: a maximum of 40 with a 75 % limit puts it at
    // 30.
    const int limitPercent = p17 ? p17->UMReadValueInt() : 0;
    v.currentSplit = v.currentMax * limitPercent / 100.0;
    // Outside the Raw variant the output reading is capped at 100.
    v.output = variant.outputGauge == V::OutputGauge::Raw ? int(w(RegOutput)) : std::min<int>(w(RegOutput), 100);
    v.setPoint = raw(P(RegSetPoint));
    v.rescaleWarning = eng(P(RegRescale)) < RescaleLowLimit;

    // Current limit
    v.currentLimitRealText = TVKValue::FormatDec(eng(p62) * eng(p17) / 100.0, static_cast<uint16_t>(dec11));
    v.currentLimitText = engText(p17) + unit(p17);
    // The raw limit is on a 0..1023 scale, turned into a percentage by ×100 then /1024: raw 512
    // gives 51200 >> 10 = 50.
    v.currentLimitPercent = (raw(p17) * 100) >> 10;

    // Command buttons
    const uint16_t r13 = w(RegStatus), r14 = w(RegCommand);
    v.di1 = VKStsDi1(r13);
    v.di2 = VKStsDI2(r13);
    v.enabled = Bit(r14, CmdEnable);
    v.enableCaption = text(v.enabled ? "TBEnable_Disable" : "TBEnable_Enable");
    v.referenceFromPage = Bit(r14, CmdReferenceFromPage);
    v.currentLimitFromPage = Bit(r14, CmdCurrentLimitFromPage);
    // The input-2 selection follows bit 0 of its word only.
    v.input2Selected = Bit(w(RegInputSelection), 0);

    // Input 2
    v.input2 = Input2ForType(raw(P(RegUnitType)), raw(P(RegInput2Function)), raw(P(RegCurrentLimitOption)));
    // A new input 2 function or input 1 type repaints the page
    v.repaint = d.WordChanged(RegInput2Function) || d.WordChanged(RegInput1Type);

    // Firing monitor
    const uint16_t r18 = w(RegFiring), r32 = w(RegDI1Function), r33 = w(RegDI2Function);
    v.firingWordChanged = d.WordChanged(RegFiring);
    // A digital input set to the phase-angle function overrides the firing word: the label reads
    // PA, the PA page is chosen, and the safety ramps, neutral and control mode are left unset.
    if (DigitalInputForces(r32, r33, r13, DIFunctionPhaseAngle)) {
        v.firingForced = true;
        v.firingLabel = text("MonFiring") + QStringLiteral(": PA");
        v.firingPage = PagePA;
    } else {
        // An undecodable firing word leaves the label empty, and a decoded page below 0 keeps the
        // default page.
        if (const auto f = DecodeFiring(r18)) {
            v.firingLabel = text("MonFiring") + QStringLiteral(": ") + f->code;
            if (f->page >= 0)
                v.firingPage = f->page;
        }
        // The safety-ramp bit is only read in mode 10 (HC) and mode 35 (DT); any other mode leaves
        // both flags unset.
        const uint16_t mode = r18 & FiringModeMask;
        if (mode == 10)
            v.hcSafetyRamp = Bit(r18, FiringSafetyRampBit);
        if (mode == 35)
            v.dtSafetyRamp = Bit(r18, FiringSafetyRampBit);
        v.neutral = w(RegNeutral) == 1;
        std::optional<ControlShown> c;
        // A digital input set to the voltage function forces voltage control whatever the
        // control-mode word says.
        if (DigitalInputForces(r32, r33, r13, DIFunctionVoltage))
            c = ForcedVoltageControl();
        else
            c = DecodeControlMode(w(RegControlMode));
        // An undecodable control mode leaves the control label, page and request text unset.
        if (c) {
            // "No control" in words, as its tab names it; the other modes by their codes.
            const QString noControl = c->page == PageNo ? text("OPFeedNo") : QString();
            v.controlLabel = text("MonFeedback") + QStringLiteral(": ")
                + (noControl.isEmpty() || noControl == u"-" ? c->code : noControl);
            v.controlPage = c->page;
            v.requestText = texts.Text(tabTest, c->requestKey);
        }
    }

    // Digital-input captions
    v.di1Caption = describe(P(RegDI1Function), r32);
    v.di2Caption = describe(P(RegDI2Function), r33);

    // Monitor labels
    const QString sep = QStringLiteral(": ");
    // With monSizeIntegerForm, sizes of 1000 or more are truncated to an integer, so 1200.0 reads
    // "1200". Smaller sizes keep the parameter's own text.
    const double size = eng(p62);
    v.monSize = text("MonUnitSize") + sep
        + (size >= 1000 && variant.monSizeIntegerForm ? QString::number(static_cast<long long>(std::trunc(size))) : engText(p62)) + unit(p62);
    v.monInput1 = text("MonInput1Type") + sep + describe(P(RegInput1Type), w(RegInput1Type));
    v.monInput2 = text("MonInput2Type") + sep + describe(P(RegInput2Type), w(RegInput2Type));
    v.monAux = text("MonAuxV") + sep + engText(P(RegAuxVoltage)) + unit(P(RegAuxVoltage));
    v.monMaxVolt = text("MonMaxVolt") + sep + engText(P(RegMaxVoltage)) + unit(P(RegMaxVoltage));
    v.monDataLog = text("DataLogEnable") + sep + describe(P(RegDataLogEnable), w(RegDataLogEnable));
    v.monVLine = texts.Name(tabName, RegLineVoltage) + sep
        + engText(P(RegLineVoltage)) + unit(P(RegLineVoltage));

    // Lights
    const bool extended = IsExtendedVersion(raw(p62));
    v.extendedUnit = extended;
    v.lights = DecodeLights(r13, r14, extended);
    // BitOnly replaces the decoded thermal light with the status bit. ExtendedColours only sets a
    // colour on extended units, so other units keep the decoded light.
    if (variant.thermalLed == V::ThermalLed::BitOnly)
        v.lights.th = VKStsTH(r13);
    if (variant.thermalLed == V::ThermalLed::ExtendedColours && extended)
        v.thermalColour = VKTalixZelVariant::ExtendedThermalColour(r13);
    // While the bakeout status bit is set, the LED follows blinkPhase. Otherwise it is steadily on
    // exactly when the bakeout enable parameter is non-zero.
    v.bakeoutLed = VKStsBakeout(r13) ? blinkPhase : raw(P(RegBakeoutEnable)) != 0;
    v.currentLimitActive = VKStsCL(r13);
    v.currentLimitEnabled = Bit(w(RegCurrentLimitOption), 0);
    // A new current-limit option reloads the input 2 list
    const TVKValue *p101 = P(RegCurrentLimitOption);
    // Only a changed option whose value is 0 or 1 reloads the list, and a missing parameter never
    // does.
    v.reloadInput2List = p101 && p101->IsChanged() && p101->BinVal() <= 1;

    // identity (VKOptionVisualization)
    const std::array<uint16_t, 4> serial{w(RegSerialNumber), w(RegSerialNumber + 1), w(RegSerialNumber + 2),
                                         w(RegSerialNumber + 3)};
    // The serial number is composed here as in Options, so both stay in step for the same variant.
    v.serialNumber = variant.serialWithVersion ? SerialNumberText(serial, w(RegFirmwareVer), w(RegFirmwareRel))
                                               : VKTalixZelVariant::SerialNumberShort(serial);

    // the three channels
    if (variant.channels) {
        v.commandBits = VKTalixZelVariant::CommandBitsText(r14);
        for (int k = 0; k < 3; ++k) {
            const VKTalixZelVariant::Channel &c = VKTalixZelVariant::Channels[k];
            v.channelOn[k] = Bit(r14, c.enableBit);
            v.channelSetPoint[k] = raw(P(c.setPointReg));
        }
    }

    // energy (VKRefreshEnergy)
    const TVKValue *p123 = P(RegPower), *p131 = P(RegPower2);
    // The fixed captions are built from the TEST_ZEL texts; the second power reading has no
    // caption.
    v.energyPower = zelText("Power", "Power:") + QStringLiteral(" ") + engText(p123) + unit(p123);
    v.energyPower2 = engText(p131) + unit(p131);
    v.energyCosPhi = zelText("CosPhi", "CosPhi:") + QStringLiteral(" ") + CosPhiText(w(RegCosPhi));
    // The energy total joins the low and high words, and the unit is taken from the low word's
    // parameter.
    v.energyTotal = zelText("EnergyTot", "Energy Tot:") + EnergyText(w(RegEnergyLow), w(RegEnergyHigh)) + unit(P(RegEnergyLow));
    v.powerValue = eng(p123);
    return v;
}

// Skipping the check always passes, and so does a model with no accepted-type list. Otherwise both
// the model-code result and the unit type must match, so type 5 passes only if 5 is in the list.
bool TVKTalixZelPage::UnitPasses(const QString &model, bool skipCheck, bool model121Ok, uint16_t r36)
{
    if (skipCheck)
        return true;
    const std::vector<uint16_t> accepted = AcceptedUnitTypes(model);
    if (accepted.empty())
        return true;
    return model121Ok && std::find(accepted.begin(), accepted.end(), r36) != accepted.end();
}

// Evaluated in the order s, ReadVal, ok, so all three registers are read even after one fails; a
// zero return from ReadVal counts as a good read.
TVKTalixZelPage::UnitCheck TVKTalixZelPage::CheckUnit(TVKTalixZelVariant::UnitCheck check)
{
    using C = TVKTalixZelVariant::UnitCheck;
    UnitCheck c;
    TVKStrumMBus *s = m_session.Strum();
    // Read directly: no thread runs for a unit not checked yet, and reading needs no unlock.
    bool ok = s != nullptr;
    for (int reg : {RegCurrentLimitOption, RegUnitType, RegModelCode})
        ok = s && !s->Par[reg].ReadVal() && ok;
    c.readsOk = ok;
    // The words come from the session image, which holds old values when a read failed; hence
    // readsOk guards the match below.
    c.r121 = m_session.Word(RegModelCode);
    c.r36 = m_session.Word(RegUnitType);
    const QString model = ModelKey();
    // The skip option overrides both the reads and the match.
    const bool skip = OptTALIXUnChkModel;
    // A model check whose read failed counts as failed. The rule is the one the recipe transfers
    // and the fast settings apply too.
    c.passed = skip || (c.readsOk && VKIdentityMatches(model, c.r121, c.r36));
    // With a failed read and no unit found by the last search, the message stays empty, and
    // CheckUnitFirst then shows nothing.
    if (!c.passed && !c.readsOk) {
        // A silent unit is not of a wrong type: the image holds the previous unit's words. The
        // failed search has said so already; a unit that fell silent after it is told here.
        if (m_session.LastSearchFound())
            c.message = LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_ID_Not_Found"));
    } else if (!c.passed) {
        const TVKRecipes *rec = m_session.Recipe();
        const QString prefix = LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_No_Valid_UnitType"));
        const QString display = rec ? rec->ModelDisplay : QString();
        // The variant picks the message form: the type table, a fixed model code with Hex4(7) as
        // the type shown, or a model-only message.
        if (check == C::TypeTable)
            c.message = UnitTypeMessage(prefix, display, c.r121, s ? s->VKType : 0, c.r36, TypeRequiredText(model));
        else if (check == C::ModelCodeOnly)
            c.message = UnitTypeMessage(prefix, display, c.r121, VKTalixZelVariant::TalixSModelCode, c.r36, Hex4(7));
        else
            c.message = VKTalixZelVariant::ModelOnlyMessage(prefix, display, c.r121, s ? s->VKType : 0);
        c.message = VKNameUnitFound(c.message, model, c.r121, c.r36);
    }
    return c;
}

bool TVKTalixZelPage::UnlockUnit()
{
    // The unlock word is written before the reads, so they run on an unlocked unit.
    m_session.ForceWrite(VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord);
    // Read again through the thread: the layout made next follows 101 and 36 in the recipe, which
    // these reads fill, and the thread's first block is in by the time they are done.
    for (int reg : {RegCurrentLimitOption, RegUnitType, RegModelCode}) {
        // Each forced read waits with events handled, so the line can be closed between reads. Any
        // loss stops the sequence with false.
        if (!m_session.OnLine())
            return false;   // taken off line during a wait
        m_session.ForcedRead(reg);
    }
    return m_session.OnLine();
}

bool TVKTalixZelPage::ChekWriteFromFieldBus()
{
    // True means the write is refused because the fieldbus and serial write-enable settings leave
    // the set point to the fieldbus. Callers write only on false.
    return VKTalixCRefuseSetPointWrite(raw(m_session.Par(RegFieldbus)), raw(m_session.Par(RegSerialWriteEnable)), TabName());
}

bool TVKTalixZelPage::PhaseAngleForced() const
{
    // Reads the same words BuildView uses, so the tab guard agrees with the label shown.
    return DigitalInputForces(m_session.Word(RegDI1Function), m_session.Word(RegDI2Function),
                              m_session.Word(RegStatus), DIFunctionPhaseAngle);
}

bool TVKTalixZelPage::VoltageControlForced() const
{
    return DigitalInputForces(m_session.Word(RegDI1Function), m_session.Word(RegDI2Function),
                              m_session.Word(RegStatus), DIFunctionVoltage);
}

void TVKTalixZelPage::OPFiringTabClick(int index, bool dtSR, bool hcSR, int activePage)
{
    if (!m_session.CheckOnline(1))
        return;
    // The click is ignored while phase angle is forced and the PA_S page is active.
    if (PhaseAngleForced() && activePage == PagePA_S)
        return;
    // The unit is given the pause to take the new mode before the thread asks it anything again;
    // the page is not held meanwhile.
    // A click on the mode the unit is in already writes nothing.
    if (const auto code = FiringCodeForTab(index, dtSR, hcSR); code && *code != m_session.Word(RegFiring))
        m_session.ForceWriteThenPause(RegFiring, *code, static_cast<uint16_t>(PagerPauseMs));
}

void TVKTalixZelPage::cbFirDT_SRClick(bool checked)
{
    if (m_session.CheckOnline(1))
        m_session.PollWrite(RegFiring, WithBit(m_session.Word(RegFiring), FiringSafetyRampBit, checked));
}

void TVKTalixZelPage::cbFirHC_SRClick(bool checked)
{
    if (m_session.CheckOnline(1))
        m_session.PollWriteAndDelay(RegFiring, WithBit(m_session.Word(RegFiring), FiringSafetyRampBit, checked), 100);
}

void TVKTalixZelPage::OPFeedbackTabClick(int index)
{
    if (!m_session.CheckOnline(1))
        return;
    // With voltage control forced by a digital input, a tab click writes nothing.
    if (VoltageControlForced())
        return;
    const auto pauseMs = static_cast<uint16_t>(PagerPauseMs);
    // A click on the mode the unit is in already writes nothing.
    if (index == ControlTabExternal) {
        // External control needs two words. It is skipped only when both already match; otherwise
        // both go out together as one table.
        if (m_session.Word(RegControlMode) == ControlExternalCode
            && m_session.Word(RegInput2Function) == ExternalInput2Function)
            return;
        m_session.PollWriteTabThenPause(
            {{true, RegControlMode, ControlExternalCode}, {true, RegInput2Function, ExternalInput2Function}}, 40, pauseMs);
    } else if (const auto code = ControlCodeForTab(index); code && *code != m_session.Word(RegControlMode)) {
        m_session.ForceWriteThenPause(RegControlMode, *code, pauseMs);
    }
}

void TVKTalixZelPage::TBEnableClick(bool down)
{
    // Only the enable bit changes, and the other command bits are kept from the current image.
    if (m_session.CheckOnline(1))
        m_session.PollWrite(RegCommand, WithBit(m_session.Word(RegCommand), CmdEnable, down));
}

bool TVKTalixZelPage::GBInpSelClick(int imageIndex)
{
    // Returns the bit as the image holds it after the attempt, so a refused or off-line click lets
    // the caller put the switch back.
    if (m_session.CheckOnline(1) && !ChekWriteFromFieldBus())
        m_session.PollWrite(RegCommand, WithBit(m_session.Word(RegCommand), CmdReferenceFromPage, imageIndex == 0));
    return Bit(m_session.Word(RegCommand), CmdReferenceFromPage);
}

void TVKTalixZelPage::GBCurLimSelClick(int imageIndex)
{
    if (!m_session.CheckOnline(1) || ChekWriteFromFieldBus())
        return;
    // The current-limit source bit is set when the first image is chosen.
    m_session.PollWrite(RegCommand, WithBit(m_session.Word(RegCommand), CmdCurrentLimitFromPage, imageIndex == 0));
}

void TVKTalixZelPage::GBInp1_2_SelectionClick(int imageIndex)
{
    // Any image other than the first selects input 2.
    if (m_session.CheckOnline(1))
        m_session.PollWrite(RegInputSelection, imageIndex != 0 ? 1 : 0);
}

void TVKTalixZelPage::SBPwChange(int position)
{
    if (!m_session.CheckOnline(1) || ChekWriteFromFieldBus())
        return;
    // The slider writes only while the reference comes from the page, clamped to 0..1023.
    if (Bit(m_session.Word(RegCommand), CmdReferenceFromPage))
        m_session.PollWrite(RegSetPoint, static_cast<uint16_t>(std::clamp(position, 0, 1023)));
}

void TVKTalixZelPage::GBPWClick(int percent) { ChannelPercentClick(RegSetPoint, percent); }

void TVKTalixZelPage::ChannelPercentClick(int reg, int percent)
{
    // The percentage becomes a set-point word through the variant, and the same fieldbus refusal
    // applies as for SBPwChange.
    const uint16_t value = VKTalixZelVariant::PercentWord(percent);
    // "0%" asks as every command does; the other two write silently only on line. A set point
    // the fieldbus owns is refused here as on the slider, with the same message.
    if (m_session.CheckOnline(value == 0 ? 1 : 0) && !ChekWriteFromFieldBus())
        m_session.PollWrite(reg, value);
}

void TVKTalixZelPage::ChannelEnableClick(int bit, bool down)
{
    if (m_session.CheckOnline(1))
        m_session.PollWrite(RegCommand, WithBit(m_session.Word(RegCommand), bit, down));
}

void TVKTalixZelPage::ChannelSetPointChange(int reg, int position)
{
    if (!m_session.CheckOnline(1) || ChekWriteFromFieldBus())
        return;
    // Unlike SBPwChange, the channel slider does not check the reference-from-page bit.
    m_session.PollWrite(reg, static_cast<uint16_t>(std::clamp(position, 0, 1023)));
}

void TVKTalixZelPage::TBCurrentLimitChange(int position)
{
    if (!m_session.CheckOnline(1))
        return;
    // Writes only while the current limit comes from the page. The percentage becomes 0..1023 with
    // integer division: 50 gives 50*1023/100 = 511.
    if (Bit(m_session.Word(RegCommand), CmdCurrentLimitFromPage))
        m_session.PollWrite(RegCurrentLimit, static_cast<uint16_t>(std::clamp(position, 0, 100) * 1023 / 100));
}

void TVKTalixZelPage::txtNumBurstChange(int value)
{
    // Burst, zero-cross cycle, delay trigger and load voltage are written as given, cast to 16
    // bits with no range check here.
    if (m_session.CheckOnline(1))
        m_session.PollWrite(RegBurst, static_cast<uint16_t>(value));
}

void TVKTalixZelPage::txtZC_TCChange(int value)
{
    if (m_session.CheckOnline(1))
        m_session.PollWrite(RegZcCycle, static_cast<uint16_t>(value));
}

void TVKTalixZelPage::txtBurstDTChange(int value)
{
    if (m_session.CheckOnline(1))
        m_session.PollWrite(RegDelayTrigger, static_cast<uint16_t>(value));
}

void TVKTalixZelPage::txtLoadVoltageCommit(int value)
{
    if (m_session.CheckOnline(1))
        m_session.PollWrite(RegLoadVoltage, static_cast<uint16_t>(value));
}

void TVKTalixZelPage::txtLoadCurrentCommit(std::optional<double> value)
{
    if (!m_session.CheckOnline(1))
        return;
    TVKValue *p = m_session.Par(RegLoadCurrent);
    if (!p)
        return;
    // Worked out on a copy: the parameter keeps the unit's value until the unit has taken it.
    TVKValue word(p->Recipe);
    word.CopyVal(*p);
    // An empty value writes the parameter's current binary value back unchanged.
    if (value)
        word.UMWriteValue(*value);
    m_session.PollWrite(RegLoadCurrent, word.BinVal());
}

void TVKTalixZelPage::CBLoadNeutralConnectedClick(bool checked)
{
    if (m_session.CheckOnline(1))
        m_session.PollWrite(RegNeutral, checked ? 1 : 0);
}

void TVKTalixZelPage::ResetEnergyClick()
{
    // Off line this returns without asking, and the reset needs a Yes.
    if (!m_session.CheckOnline(0))
        return;
    if (VKShowMsg(Text(QStringLiteral("msgResetEnergyTot")), VKclInfo, VKbtYesNo) != VKResYes)
        return;
    // The reset is done by writing 0 to the power register.
    m_session.PollWrite(RegPower, 0);
}

void TVKTalixZelPage::SS_WriteEnabledChanged(bool on)
{
    // Passes 0 to CheckOnline, like the energy reset.
    if (m_session.CheckOnline(0))
        m_session.PollWrite(RegSerialWriteEnable, on ? 1 : 0);
}

bool TVKTalixZelPage::CBClEnableClick(bool checked)
{
    // Only bit 0 of the option word changes, with a forced write that waits for the unit.
    if (m_session.CheckOnline(1))
        m_session.ForceWrite(RegCurrentLimitOption, WithBit(m_session.Word(RegCurrentLimitOption), 0, checked));
    // The write's wait handles events: the page may have gone off line meanwhile.
    return m_session.CheckOnline(0) ? checked : Bit(m_session.Word(RegCurrentLimitOption), 0);
}

bool TVKTalixZelPage::CheckUnitFirst(const TVKTalixZelVariant &variant, const std::function<void()> &goOffLine)
{
    // On a pass the identity is stored before anything else, so the layout follows the unit that
    // was checked.
    const UnitCheck c = CheckUnit(variant.unitCheck);
    if (c.passed) {
        m_identity = Identity{m_session.Word(RegUnitType), m_session.Word(RegCurrentLimitOption)};
        return true;
    }
    // The refused unit is left alone for as long as a forced write may take before the page
    // closes the line on it and says why, so that nothing sent its way is still under way. The
    // window stays alive meanwhile: events are handled (a second going on line is refused by the
    // skeleton, going off line is safe at any time).
    QElapsedTimer t;
    t.start();
    // Waits in slices until the pause has elapsed, asking at least 1 ms each time so the delay
    // never gets zero.
    while (t.elapsed() < RefusedUnitPauseMs)
        VKDelayMs(static_cast<uint16_t>(std::max<qint64>(1, RefusedUnitPauseMs - t.elapsed())));
    // The line is closed before the message box, so the modal message does not keep the refused
    // unit on line.
    if (goOffLine)
        goOffLine();
    if (!c.message.isEmpty())
        VKShowMsg(c.message, VKclInfo, VKbtOk);
    return false;
}

TVKTalixZelOnLine TVKTalixZelPage::SafetyRampPreset(const TVKTalixZelVariant &variant) const
{
    TVKTalixZelOnLine o;
    // Presets apply only when the variant asks and the model has an accepted-type list; otherwise
    // both flags stay unset.
    if (!variant.presetSafetyRamp || AcceptedUnitTypes(ModelKey()).empty())
        return o;
    // Uses the same modes and bit as the firing monitor in BuildView.
    const uint16_t r18 = m_session.Word(RegFiring);
    if ((r18 & FiringModeMask) == 10)
        o.hcSafetyRamp = Bit(r18, FiringSafetyRampBit);
    if ((r18 & FiringModeMask) == 35)
        o.dtSafetyRamp = Bit(r18, FiringSafetyRampBit);
    return o;
}

TVKTalixZelOnLine TVKTalixZelPage::OnLineScales(const TVKTalixZelVariant &variant) const
{
    TVKTalixZelOnLine o;
    // Each part is filled only when the variant asks, so the caller must check which fields it
    // got.
    if (variant.voltageScaleOnLine)
        o.voltageMax = VoltageGaugeMax(m_session.Word(RegLineVoltage), eng(m_session.Par(RegLineVoltage)));
    if (variant.extendedBoxesOnLine)
        o.extendedBoxes = IsExtendedVersion(raw(m_session.Par(RegUnitSize)));
    return o;
}

bool TVKTalixZelPage::LayoutDue(int ForzaRefresh) const
{
    // A layout is due when forced or when the unit-type word changed since the last tick.
    return ForzaRefresh != 0 || m_session.WordChanged(RegUnitType);
}

bool TVKTalixZelPage::UnitTypeChanged() const
{
    // False when the recipe has no unit-type parameter.
    const TVKValue *p36 = m_session.Par(RegUnitType);
    return p36 && p36->IsChanged();
}

uint16_t TVKTalixZelPage::LayoutType() const
{
    // Before any identity is stored, the live unit-type parameter is used, or 0 if it is missing.
    return m_identity ? m_identity->type : raw(m_session.Par(RegUnitType));
}

uint16_t TVKTalixZelPage::LayoutCurrentLimitOption() const
{
    return m_identity ? m_identity->currentLimit : raw(m_session.Par(RegCurrentLimitOption));
}

void TVKTalixZelPage::FollowIdentity()
{
    // The identity changes only on a live link with trusted values; otherwise the stored one is
    // kept.
    if (m_session.OnLine() && m_session.Link() == TVKLinkState::Live && VKTestValuesTrusted(m_session.Poller()))
        m_identity = Identity{m_session.Word(RegUnitType), m_session.Word(RegCurrentLimitOption)};
}

VKTalixC::Layout TVKTalixZelPage::UnitLayout(const TVKTalixZelVariant &variant, bool openMode) const
{
    // The variant builds the layout from the stored identity, so a passing register glitch does
    // not rebuild it.
    return variant.LayoutFor(LayoutType(), LayoutCurrentLimitOption(), ModelKey(), openMode);
}

VKTalixC::Input2Layout TVKTalixZelPage::Input2() const
{
    return Input2ForType(LayoutType(), raw(m_session.Par(RegInput2Function)), LayoutCurrentLimitOption());
}

uint16_t TVKTalixZelPage::Input2Function() const { return raw(m_session.Par(RegInput2Function)); }

bool TVKTalixZelPage::Input2ComboText(int n, QString *text) const
{
    // Only the input-2 function register is handled; false leaves *text untouched.
    if (n != RegInput2Function)
        return false;
    const TVKValue *p116 = m_session.Par(RegInput2Function), *p101 = m_session.Par(RegCurrentLimitOption);
    if (!p116)
        return false;
    const QString live = p116->GetDescription(p116->BinVal());
    // With option value 1, the live description is shown. A non-zero function reads "No Opt" on
    // TaleX models and its description on others, and function 0 always reads "No Opt".
    if (p101 && p101->BinVal() == 1)
        *text = live;
    else if (p116->BinVal() != 0)
        *text = IsTaleXKey(ModelKey()) ? QStringLiteral("No Opt") : live;
    else
        *text = QStringLiteral("No Opt");
    return true;
}

QStringList TVKTalixZelPage::Input2Items() const
{
    const TVKValue *p = m_session.Par(RegInput2Function);
    // The item list comes from the recipe tab's strings for the parameter's number, and is empty
    // without the parameter.
    return p ? LNG_GetStringItems(TabName(), p->NumPar) : QStringList();
}

TVKTalixZelOptions TVKTalixZelPage::Options(const TVKTalixZelVariant &variant) const
{
    return Options(m_session, ModelKey(), variant);
}

TVKTalixZelOptions TVKTalixZelPage::Options(const IVKPageData &d, const QString &key, const TVKTalixZelVariant &variant)
{
    // Totaliser and retransmission are offered only on TALIX C keys, and fieldbus tabs on every
    // key except TaleX. Bits 4 and 0 of the DO1 function word give the watchdog and heater-break
    // options.
    TVKTalixZelOptions o;
    const uint16_t w6 = d.Word(RegOptions), w34 = d.Word(RegDO1Function);
    o.hb = Bit(w6, OptHB);
    o.currentLimitAlarm = Bit(w6, OptCurrentLimit);
    o.totaliser = Bit(w6, OptEnergy) && IsTalixCKey(key);
    o.retransmission = IsTalixCKey(key) && Bit(w6, OptRetransmission);
    o.fieldbusTabs = !IsTaleXKey(key);
    o.do1Watchdog = Bit(w34, 4);
    o.do1HeatBreak = Bit(w34, 0);
    const std::array<uint16_t, 4> serial{d.Word(RegSerialNumber), d.Word(RegSerialNumber + 1),
                                         d.Word(RegSerialNumber + 2), d.Word(RegSerialNumber + 3)};
    o.serialNumber = variant.serialWithVersion
        ? SerialNumberText(serial, d.Word(RegFirmwareVer), d.Word(RegFirmwareRel))
        : VKTalixZelVariant::SerialNumberShort(serial);
    return o;
}

TVKTalixZelAccess TVKTalixZelPage::Access(const TVKTalixZelVariant &variant) const
{
    TFormSecurity &sec = VKFormSecurity();
    TVKTalixZelAccess a;
    a.level = sec.Recipe().SecurityActualLevel();
    // The PI panel needs level 2, and Fast Tune the variant's level. The current-limit panel
    // follows the PI panel.
    a.piPanel = sec.TestLevel(2, false);
    a.fastTune = sec.TestLevel(static_cast<uint16_t>(variant.fastTuneLevel), false);
    a.currentLimitPanel = a.piPanel;
    return a;
}

QString TVKTalixZelPage::ThermalHint() const
{
    const TVKValue *p127 = m_session.Par(RegTemperature), *p128 = m_session.Par(RegTemperatureSet);
    // Empty when either temperature parameter is missing.
    if (!p127 || !p128)
        return QString();
    return QStringLiteral("Temp.:") + engText(p127) + unit(p127) + QStringLiteral("  Set.:") + engText(p128) + unit(p128);
}

namespace {
VKTalixC::RegText regText(const TVKTestSession &s)
{
    // The function holds the session by reference and must not outlive it.
    return [&s](int n) { return engText(s.Par(n)); };
}
} // namespace

VKTalixC::ModbusTcpLines TVKTalixZelPage::ModbusTcpLines() const
{
    return VKTalixC::ModbusTcpAddressLines(regText(m_session));
}

QUrl TVKTalixZelPage::ModbusTcpUrl() const { return VKTalixC::ModbusTcpUrl(regText(m_session)); }

int TVKTalixZelPage::UnitAddress() const
{
    const TVKStrumMBus *s = m_session.Strum();
    // 0 when no Modbus object exists.
    return s ? s->ID.load() : 0;
}

bool TVKTalixZelPage::AddressCommit(double v)
{
    TVKStrumMBus *s = m_session.Strum();
    if (!s)
        return false;
    // Slave addresses 1..247: 0 would broadcast every write to all units on the line.
    if (v < 1 || v > 247 || v != std::floor(v)) {
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_AddressRange")), VKclAlarm, VKbtOk);
        return false;
    }
    // The poll timer is stopped around the address change so no tick polls halfway, and restarted
    // only if it was running.
    const bool wasRunning = m_session.Timer().isActive();
    m_session.Timer().stop();
    s->SetAddress(static_cast<uint16_t>(v));
    if (wasRunning)
        m_session.Timer().start();
    return true;
}

bool TVKTalixZelPage::CBCom2EnableClick(bool checked)
{
    // Returns false only when off line. A missing parameter returns true without a write.
    if (!m_session.CheckOnline(0))
        return false;
    TVKValue *p119 = m_session.Par(RegCom2Function);
    if (!p119)
        return true;
    // The new word is stored in the parameter first, then the stored value is written.
    p119->SetBinVal(Com2Function(p119->BinVal(), m_session.Word(RegOptions), checked));
    m_session.PollWrite(RegCom2Function, p119->BinVal());
    return true;
}

bool TVKTalixZelPage::SendHostName(const QString &text)
{
    if (!m_session.CheckOnline(1))
        return false;
    // A character the unit cannot hold would reach it as another ("?", a byte of another
    // meaning): the name is refused whole, and the user told which ones.
    if (VKRefuseUnitText(text.left(16)))
        return false;
    const std::vector<uint16_t> words = HostNameToWords(text);
    std::vector<VKTestTabEntry> tab;
    // Indexes words 0..7, so HostNameToWords must always return at least eight words.
    for (int k = 0; k < 8; ++k)
        tab.push_back({true, RegHostName + k, words[k]});
    // All eight words go out as one table. The result is what PollWriteTab returns.
    return m_session.PollWriteTab(tab, 30, true);
}

bool TVKTalixZelPage::SerialComClick(std::optional<QString> *profinetName)
{
    if (!m_session.CheckOnline(1))
        return false;
    // The Profinet name is read through the shared poller instance only when the caller asks for
    // it.
    if (profinetName)
        *profinetName = VKTalixZelPollerInstance().ReadProfinetName();
    return true;
}

bool TVKTalixZelPage::ServiceUnlock()
{
    // At the factory level the service page may change protected settings: unlock them.
    if (!VKFormSecurity().TestLevel(SecurityLevel_Fact, false))
        return false;
    m_session.ForceWrite(VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord);
    return true;
}

void TVKTalixZelPage::LevelLockWrite(int level)
{
    // Only while this page is on line: the thread it shares with the C-family pages may be
    // running for one of them, connected to another unit.
    if (m_session.OnLine())
        m_session.ForceWrite(VKTalixC_RegWriteLock, VKTalixZelVariant::TalixSLevelWord(level));
}
