/*
 * Builds each refresh's TVKTalixMView from the session's image words (Word) and parameter objects
 * (Par), runs the going-on-line identity check and initial reads straight through the strum's
 * parameters, and turns the page's clicks and commits into session writes. Most commands first
 * check that a polling thread exists and then queue one word with PollWrite. The pager clicks
 * instead make one direct write inside runDirect, and the slave address goes to the strum alone.
 * Between ticks the only state kept is m_diTag, the last two digital-input function codes, so
 * input captions are looked up only when a code changes.
 */
#include "TVKTalixMPage.h"

#include "VKUnitIdentity.h"

#include "IExpertComStatus.h"
#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKNameBinder.h"
#include "VKTestSession.h"

#include <QWidget>
#include <cmath>

using namespace VKTalixM;

namespace {

// Readers that tolerate a null parameter: a missing one reads as 0, empty text or 0 decimals, so
// BuildView can fill every field without testing each pointer.
double eng(const TVKValue *p) { return p ? static_cast<double>(p->UMReadValue()) : 0.0; }
QString engText(const TVKValue *p) { return p ? p->UMReadText() : QString(); }
int decimals(const TVKValue *p) { return p ? p->UMDecRead() : 0; }
uint16_t raw(const TVKValue *p) { return p ? p->BinVal() : 0; }
// Hex4's text of a raw word as a QString, used for the voltage, current and power hints.
QString hex4(uint16_t w) { return QString::fromStdString(Hex4(w)); }

} // namespace

TVKTalixMPage::TVKTalixMPage(TVKTestSession &session) : m_session(session) {}

QString TVKTalixMPage::ModelKey() const
{
    const TVKRecipes *r = m_session.Recipe();
    // Without a recipe the key is empty, and CheckUnitType then matches the unit against an empty
    // model.
    return r ? r->Model : QString();
}

QString TVKTalixMPage::TabTestName() const
{
    const TVKRecipes *r = m_session.Recipe();
    return r ? r->TabTestName : QString();
}

IExpertComStatus *TVKTalixMPage::expertStatus() const
{
    const TVKRecipes *rec = m_session.Recipe();
    // The Expert page is reached through the recipe's PExpert object. If there is no recipe, or
    // PExpert is not an IExpertComStatus, the result is null and every status call is skipped.
    return rec ? dynamic_cast<IExpertComStatus *>(rec->PExpert) : nullptr;
}

void TVKTalixMPage::ShowLinkDown()
{
    if (IExpertComStatus *expert = expertStatus())
        expert->SetComStatus(false);
}

bool TVKTalixMPage::BuildView(TVKTalixMView &v, VKPageTexts &texts)
{
    // Without a polling thread nothing is read and the caller's view is left untouched.
    if (!m_session.ThreadExists())
        return false;
    // Reset first so that every optional member starts unset, which means "leave the control as it
    // is", and no caption or pager value from an earlier tick carries over.
    v = TVKTalixMView{};
    IExpertComStatus *expert = expertStatus();

    // Link state
    if (m_session.LinkError()) {
        // On a link error only linkError is set and the Expert page is told ERROR. The tick still
        // counts as run, so the caller gets true.
        v.linkError = true;
        ShowLinkDown();
        return true;
    }
    if (expert)
        expert->SetComStatus(true);

    const IVKPageData &d = m_session;
    // w gives the raw image word of a register; P gives its parameter object, which may be null.
    auto w = [&](int n) { return d.Word(n); };
    auto P = [&](int n) { return d.Par(n); };
    const QString tabTest = TabTestName();
    auto text = [&](const char *key) { return texts.Text(tabTest, QString::fromLatin1(key)); };

    // A change of unit type
    const TVKValue *p36 = P(RegUnitType);
    // The change flag of the unit-type parameter tells the form to lay the page out again.
    v.typeChanged = p36 && p36->IsChanged();

    // Firing-page fields
    v.burst = w(RegBurst);
    v.zcCycle = w(RegZcCycle);
    v.ramp = w(RegRamp);
    v.burstDelay = w(RegBurstDelay);
    v.prop = w(RegFeedProp);
    v.integral = w(RegFeedInt);

    // Limit and tuning fields
    const TVKValue *p17 = P(RegCurrentLimit), *p38 = P(RegLoadCurrent), *p11 = P(RegCurrent);
    v.limitField = static_cast<int>(std::lround(eng(p17)));
    // The limit field shows only when the unit-type word equals 6; the same test sets limitPanels
    // below.
    v.limitFieldVisible = w(RegUnitType) == 6;
    v.loadVoltage = w(RegLoadVoltage);
    v.loadCurrentDecimals = decimals(p38);
    // The spin step follows the load current's decimals: 0 gives 1.0 and 1 gives 0.1. Any other
    // count leaves loadCurrentStep unset, so the control keeps its step.
    if (v.loadCurrentDecimals == 0)
        v.loadCurrentStep = 1.0;
    else if (v.loadCurrentDecimals == 1)
        v.loadCurrentStep = 0.1;
    v.loadCurrent = eng(p38);

    // Voltage
    v.voltageText = engText(P(RegVoltage));
    v.voltage = w(RegVoltage);
    v.voltageHint = hex4(w(RegVoltage));
    // The maximum comes from FullScale of the full-scale word, and its text is that number
    // followed by V.
    v.voltageMax = FullScale(w(RegVoltageFullScale));
    v.voltageMaxText = QString::number(v.voltageMax) + QStringLiteral("V");

    // Current
    const int dec11 = decimals(p11);
    v.currentText = engText(p11);
    v.current = raw(p11);
    v.currentHint = hex4(w(RegCurrent));
    v.currentMax = FullScale(w(RegLoadCurrent));
    // The raw full scale is divided by 10^dec11 so it reads in amps with the current's decimals.
    // For example, 250 with dec11 = 1 becomes 25.0 before FormatDec formats it with one decimal.
    v.currentMaxText = TVKValue::FormatDec(v.currentMax / std::pow(10.0, dec11), static_cast<uint16_t>(dec11))
        + QStringLiteral("A");
    // currentSplit is the limit-scale engineering value times the raw limit word over 100. For
    // example, a scale of 50 and a raw limit of 80 give 40.
    v.currentSplit = eng(P(RegLimitScale)) * raw(p17) / 100.0;

    // Power
    v.powerText = engText(P(RegPower));
    v.power = w(RegPower);
    v.powerHint = hex4(w(RegPower));

    // Reference and rescaling
    v.referenceText = engText(P(RegReference));
    v.reference = raw(P(RegReference));
    const TVKValue *p16 = P(RegRescaling);
    // Rescaling is shown as an integer, and as 0 without a parameter.
    v.rescaling = p16 ? p16->UMReadValueInt() : 0;

    // Current limit
    v.limitText = engText(p17);
    // The real limit is the limit's engineering value times the limit scale over 100, with the
    // current's decimals. For example, 80 and 50 give 40.
    v.limitRealText = TVKValue::FormatDec(eng(p17) * eng(P(RegLimitScale)) / 100.0, static_cast<uint16_t>(dec11));
    v.limitSlider = LimitPercent(raw(p17));

    // Command buttons
    const uint16_t r14 = w(RegCommand);
    const uint16_t f1 = raw(P(RegDI1Function)), f2 = raw(P(RegDI2Function));
    // Each button stays usable only while neither input's function code claims it: DIEnable for
    // the enable button, DILocalRemote for the input-select button.
    v.enableEnabled = f1 != DIEnable && f2 != DIEnable;
    v.enableOn = Bit(r14, CmdEnable);
    v.inpSelEnabled = f1 != DILocalRemote && f2 != DILocalRemote;
    v.referenceFromSerial = Bit(r14, CmdReferenceSerial);
    v.limitPanels = w(RegUnitType) == 6;
    v.limitFromSerial = Bit(r14, CmdLimitSerial);

    // Pagers
    if (const auto f = DecodeFiring(w(RegFiring))) {
        v.firingLabel = text("MonFiring") + QStringLiteral(": ") + QString::fromLatin1(f->monitor);
        v.firingPage = f->page;
    }
    if (const auto f = DecodeFeedback(w(RegFeedback))) {
        v.feedbackLabel = text("MonFeedback") + QStringLiteral(": ") + QString::fromLatin1(f->monitor);
        v.feedbackPage = f->page;
        v.requestText = texts.Text(tabTest, QString::fromLatin1(f->requestKey));
    }

    // Digital inputs
    const uint16_t r13 = w(RegStatus);
    const int diReg[2] = {RegDI1Function, RegDI2Function};
    for (int i = 0; i < 2; ++i) {
        const uint16_t code = w(diReg[i]);
        // A caption is looked up only when the code differs from the cached one. m_diTag starts at
        // kNoTag, which matches no code, so the first tick and the first tick after
        // ResetInputCaptions fill both captions.
        if (m_diTag[i] != code) {
            const TVKValue *p = P(diReg[i]);
            v.diCaption[i] = p ? p->GetDescription(code) : QString();
            m_diTag[i] = code;
        }
    }
    // The input lights are taken from the status word on every tick, unlike the captions.
    v.diActive = {VKStsDi1(r13), VKStsDI2(r13)};

    // Status
    v.calibrating = Bit(r13, StsCalibrating);
    // While calibrating, the On, SC and HB lights are all lit, and ledTH and inCurrentLimit stay
    // unset so their controls keep their last state.
    if (v.calibrating) {
        v.ledOn = v.ledSC = v.ledHB = true;
    } else {
        v.ledOn = Bit(r13, StsOn);
        v.ledSC = Bit(r13, StsSC);
        v.ledHB = Bit(r13, StsHB);
        v.ledTH = Bit(r13, StsTH);
        v.inCurrentLimit = Bit(r13, StsCurrentLimit);
    }
    return true;
}

bool TVKTalixMPage::UnitPasses(const QString &modelKey, bool skipCheck, bool readsOk, bool model121Ok, uint16_t r36)
{
    // A switched-off check passes any unit. Otherwise both reads, the model-code check and
    // TypeAccepted for the model key and type word must all hold.
    if (skipCheck)
        return true;
    return readsOk && model121Ok && TypeAccepted(modelKey.toStdString(), r36);
}

bool TVKTalixMPage::CheckUnitType()
{
    TVKStrumMBus *s = m_session.Strum();
    TVKRecipes *rec = m_session.Recipe();
    if (!s || !rec)
        return false;
    bool readsOk = true;
    // Both registers are read even when the first read fails, because ReadVal is evaluated before
    // the &&. A true result from ReadVal marks a failed read and clears readsOk.
    for (int reg : {int(RegUnitType), int(RegModelCode)})
        readsOk = !s->Par[reg].ReadVal() && readsOk;
    const QString model = ModelKey();
    const uint16_t r36 = s->Par[RegUnitType].AsWord(), r121 = s->Par[RegModelCode].AsWord();
    const bool model121Ok = s->Check121(0xFFFF);
    // The one identity rule the recipe transfers apply too. Only a unit that passes gives the
    // recipe its words: a refused unit's type would lay the page out for that unit.
    if (OptTALIXUnChkModel || (readsOk && VKIdentityMatches(model, r121, r36))) {
        for (int reg : {int(RegUnitType), int(RegModelCode)})
            if (TVKValue *p = rec->Par(reg))
                p->SetBinVal(s->Par[reg].AsWord());
        return true;
    }
    if (!readsOk) {
        // A silent unit is not of a wrong type: the image holds the previous unit's words. The
        // failed search has said so already (one box per click); a unit that fell silent after
        // it is told here.
        if (m_session.LastSearchFound())
            VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_ID_Not_Found")), VKclInfo, VKbtOk);
        return false;
    }
    // The type part goes with the message unless the model code alone refused the unit.
    const bool withType = model121Ok;
    // Each check word, and the recipe texts below, are HTML-escaped so their characters are not
    // read as markup in the message.
    const auto word = [](VKUnitCheckWord w) { return VKTestUnitCheckWord(w).toHtmlEscaped().toStdString(); };
    const UnitTypeWords words{word(VKUnitCheckWord::ActualModel), word(VKUnitCheckWord::ModelRequired),
                              word(VKUnitCheckWord::ActualType), word(VKUnitCheckWord::TypeRequired),
                              word(VKUnitCheckWord::Or)};
    const std::string msg = UnitTypeMessage(
        LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_No_Valid_UnitType")).toStdString(),
        rec->ModelDisplay.toHtmlEscaped().toStdString(), r121, rec->ActiveRev.toHtmlEscaped().toStdString(), withType,
        r36, model.toStdString(), words);
    // VKNameUnitFound is given the message with the model and both words before it is shown.
    VKShowMsg(VKNameUnitFound(QString::fromStdString(msg), model, r121, r36), VKclInfo, VKbtOk);
    return false;
}

void TVKTalixMPage::CheckInitialValue()
{
    TVKStrumMBus *s = m_session.Strum();
    TVKRecipes *rec = m_session.Recipe();
    if (!s)
        return;
    // Each register in InitialReads is read into the image. When a recipe exists, its word is also
    // copied to the recipe's parameter; without a recipe only the image is refreshed.
    for (int reg : InitialReads) {
        s->Par[reg].ReadVal();
        if (TVKValue *p = rec ? rec->Par(reg) : nullptr)
            p->SetBinVal(s->Par[reg].AsWord());
    }
}

// ---- commands ----

void TVKTalixMPage::GBPWClick(int percent)
{
    // ReferencePreset turns the button's percentage into the reference word.
    if (m_session.ThreadExists())
        m_session.PollWrite(RegReference, ReferencePreset(percent));
}

void TVKTalixMPage::SBPwChange(int position)
{
    // A slider move is written only while the command word says the reference comes from serial;
    // at any other time it is dropped.
    if (m_session.ThreadExists() && Bit(m_session.Word(RegCommand), CmdReferenceSerial))
        m_session.PollWrite(RegReference, static_cast<uint16_t>(position));
}

void TVKTalixMPage::SERescalingCommit(std::optional<int> value)
{
    // An empty commit writes nothing.
    if (m_session.ThreadExists() && value)
        m_session.PollWrite(RegRescaling, RescalingRaw(*value));
}

void TVKTalixMPage::commandBit(int bit, int imageIndex)
{
    if (!m_session.ThreadExists())
        return;
    // The new command word starts from the last image word, so the other bits keep their values.
    // An imageIndex of 1 clears the bit and any other value sets it.
    m_session.PollWrite(RegCommand, WithBit(m_session.Word(RegCommand), bit, imageIndex != 1));
}

void TVKTalixMPage::GBInpSelClick(int imageIndex) { commandBit(CmdReferenceSerial, imageIndex); }
void TVKTalixMPage::GBEnableClick(int imageIndex) { commandBit(CmdEnable, imageIndex); }
void TVKTalixMPage::GBCurLimSelClick(int imageIndex) { commandBit(CmdLimitSerial, imageIndex); }

void TVKTalixMPage::TBCurrentLimitChange(int position)
{
    // As with the reference slider, the limit slider writes only while the limit comes from
    // serial.
    if (m_session.ThreadExists() && Bit(m_session.Word(RegCommand), CmdLimitSerial))
        m_session.PollWrite(RegCurrentLimit, LimitRaw(position));
}

void TVKTalixMPage::txtPACurrentLimitCommit(std::optional<int> value)
{
    if (!m_session.ThreadExists())
        return;
    // The commit is written through the parameter, so UMWriteValue does the range check and the
    // conversion from engineering units.
    TVKValue *p17 = m_session.Par(RegCurrentLimit);
    if (!p17)
        return;
    // A value out of range is refused with the parameter's message; its raw value goes again.
    if (value)
        p17->UMWriteValue(*value);
    m_session.PollWrite(RegCurrentLimit, p17->BinVal());
}

void TVKTalixMPage::txtLoadVoltageCommit(std::optional<int> value)
{
    if (m_session.ThreadExists() && value)
        m_session.PollWrite(RegLoadVoltage, static_cast<uint16_t>(*value));
}

void TVKTalixMPage::txtLoadCurrentCommit(std::optional<double> value)
{
    if (!m_session.ThreadExists())
        return;
    TVKValue *p38 = m_session.Par(RegLoadCurrent);
    if (!p38)
        return;
    // As with the current limit, the parameter converts the value. The word written is the
    // parameter's raw value, even when the commit is empty.
    if (value)
        p38->UMWriteValue(*value);
    m_session.PollWrite(RegLoadCurrent, p38->BinVal());
}

void TVKTalixMPage::txtNumBurstCommit(int value)
{
    // The value goes out as a 16-bit word, so a negative int wraps; for example, -1 becomes
    // 0xFFFF. The next three commits behave the same way.
    if (m_session.ThreadExists())
        m_session.PollWrite(RegBurst, static_cast<uint16_t>(value));
}

void TVKTalixMPage::txtRampCommit(int value)
{
    if (m_session.ThreadExists())
        m_session.PollWrite(RegRamp, static_cast<uint16_t>(value));
}

void TVKTalixMPage::txtBurstDTCommit(int value)
{
    if (m_session.ThreadExists())
        m_session.PollWrite(RegBurstDelay, static_cast<uint16_t>(value));
}

void TVKTalixMPage::txtZC_TCCommit(int value)
{
    if (m_session.ThreadExists())
        m_session.PollWrite(RegZcCycle, static_cast<uint16_t>(value));
}

bool TVKTalixMPage::SEIndirizzoCommit(int address)
{
    // The range is that of Modbus slave addresses. No thread is needed, because only the strum's
    // address is set.
    if (address < 1 || address > 247) {
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_AddressRange")), VKclAlarm, VKbtOk);
        return false;
    }
    if (TVKStrumMBus *s = m_session.Strum())
        s->SetAddress(static_cast<uint16_t>(address));
    return true;
}

// ---- pagers ----

bool TVKTalixMPage::pagerClick(int reg, int function, uint16_t code)
{
    if (!m_session.ThreadExists())
        return false;
    // The mode the unit is in already: nothing to write (and the thread is not stopped for it).
    if (m_session.Word(reg) == code)
        return true;
    // Inside runDirect the decision is taken on fresh image words. BeforePagerWrite runs whether
    // or not the write goes, and the lambda returns whether it wrote.
    m_session.runDirect([&] {
        const bool write = PagerWriteAllowed(function, m_session.Word(RegDI1Function), m_session.Word(RegDI2Function),
                                             m_session.Word(RegStatus));
        if (BeforePagerWrite)
            BeforePagerWrite();
        if (write) {
            if (TVKStrumMBus *s = m_session.Strum())
                s->Par[reg].WriteVal(code);
        }
        return write;
    });
    // The result is true even when an input forced the mode and nothing was written.
    return true;
}

bool TVKTalixMPage::OPFiringTabClick(int page)
{
    // DIForcePhaseAngle is the input function that blocks a firing write; the feedback pager uses
    // DIForceVoltage.
    return pagerClick(RegFiring, DIForcePhaseAngle, FiringPageCode(page));
}

bool TVKTalixMPage::OPFeedTabClick(int page)
{
    return pagerClick(RegFeedback, DIForceVoltage, FeedbackPageCode(page));
}

bool TVKTalixMPage::FiringChangeAllowed(int activePage) const
{
    // Only whether the active page is PagePA_S is passed on, together with both input functions
    // and the status word.
    return VKTalixM::FiringChangeAllowed(m_session.Word(RegDI1Function), m_session.Word(RegDI2Function),
                                          m_session.Word(RegStatus), activePage == PagePA_S);
}

bool TVKTalixMPage::CommandBit(int bit) const { return Bit(m_session.Word(RegCommand), bit); }

std::optional<VKTalixM::TypeLayout> TVKTalixMPage::LayoutDue(int ForzaRefresh) const
{
    // Without a forced refresh, a layout is due only when the unit-type word changed at its last
    // reading.
    if (ForzaRefresh == 0 && !m_session.WordChanged(RegUnitType))
        return std::nullopt;
    const TVKValue *type = m_session.Par(RegUnitType);
    if (!type)
        return std::nullopt;
    // LayoutForType gives nothing for a type without a layout.
    return LayoutForType(type->BinVal());
}
