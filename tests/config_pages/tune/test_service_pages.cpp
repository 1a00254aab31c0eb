// The service pages of the TALIX C family and the TALIX S against the simulated unit over the
// pseudo-terminal: the retransmission scale rule, the access levels, the second-port, WiFi and log
// switches, the COM2 enable word, calibration, save / restore / factory default, the passwords and
// the spin edits. The TEST page of the model takes the unit on line (as a user would first).
#include "FamilyPageRig.h"
#include "TFormTALIXZelTest1.h"
#include "TFormTalixSTest1.h"
#include "TFormTalixZelTune.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "UnitTalixC.h"
#include "VKNameBinderWidgets.h"
#include "VKOpenUrl.h"
#include "VKIni.h"
#include "VKPassword.h"
#include "VKSignalLed.h"
#include "VKUnitWordsTalixC.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <deque>

namespace {

// A trace entry counts as a write to addr only when it is a Modbus write-single-register (function
// 6) or write-multiple-registers (16) request whose start address is addr. A multiple write that
// starts below addr and covers it does not count.
bool isWrite(const SimRequest &r, int addr) { return (r.function == 6 || r.function == 16) && r.address == addr; }

// Index of the first write to addr at or after from, or -1.
int writeAt(const std::vector<SimRequest> &t, size_t from, int addr)
{
    // The scan starts at from, so a caller can take the trace size just before a click and see
    // only what that click caused. The returned index points back into t, so callers can read
    // t[i].values.
    for (size_t i = from; i < t.size(); ++i)
        if (isWrite(t[i], addr))
            return static_cast<int>(i);
    // -1 reads as "no such write" in EXPECT_LT(..., 0). It also makes an order check such as
    // EXPECT_GT(w119, w6) fail when the later write is missing.
    return -1;
}

// Puts the model's TEST page over a simulated TalixCUnit. It adds a scripted answer queue for
// yes/no questions, plus helpers to take the page on line, set the access level, open the service
// page and wait until a polled parameter reaches the recipe.
template <class TestPage> class TuneRig : public FamilyPageRig<TestPage, TalixCUnit>
{
public:
    // The options go on to FamilyPageRig unchanged. The page is shown at 1200 by 900.
    explicit TuneRig(const std::string &key, const TalixCUnit::Options &options = TalixCUnit::Options{})
        : FamilyPageRig<TestPage, TalixCUnit>(key, "", PageShow{{1200, 900}, false}, options)
    {
        // The unit is given a calibration delay and a running clock. Calibration checks must
        // therefore wait with waitFor for the unit's answer instead of reading register 35 right
        // after the click.
        this->unit.setCalibrationDelay(30);
        this->unit.startClock(10);
        // Questions answered in turn (Yes when the list is empty).
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            // Every box is recorded before it is answered, so checks can count questions,
            // including those answered No.
            this->messages.push_back(m);
            // Plain boxes get Ok and leave the answer queue untouched. Only yes/no questions
            // consume answers.
            if (m.kind != VKbtYesNo)
                return VKResOk;
            // An empty queue answers Yes, so commands whose questions are not scripted go ahead.
            if (answers.empty())
                return VKResYes;
            // Answers are used front first. For example, {VKResYes, VKResNo} answers a factory
            // default's first question Yes and its second No.
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    // The destructor body runs before the base class's. Both global service pages are deleted
    // first (deleting a null pointer does nothing), then the unit's clock stops, then the TEST
    // page is released.
    ~TuneRig()
    {
        delete FormTalixZelTune;
        delete FormTalixSTune;
        this->unit.stopClock();
        this->page.reset();
    }

    bool goOnLine()
    {
        // The TEST page's on-line button is clicked as a user would click it. The result is
        // whether the page then says it is on line, so every caller can assert that before it
        // touches the unit.
        this->page->GBOnLine->click();
        return this->page->IsOnLine();
    }
    // Only the built-in level is changed. Open service pages pick up the new level at their next
    // refresh tick, as the log-in check shows.
    void setLevel(int level) { VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(level); }
    // The model's service page, opened as the TEST page's button opens it.
    TFormTalixZelTune *openTune()
    {
        // Only the TALIXS key gets the S page. Every other key gets the C-family page. Both come
        // back as TFormTalixZelTune pointers, since the S page is used through that type.
        if (this->key == u"TALIXS") {
            VKOpenTalixSTune();
            return FormTalixSTune;
        }
        VKOpenTalixZelTune();
        return FormTalixZelTune;
    }
    // The service page's value of parameter n equals v (the thread has read it).
    bool waitPar(int n, uint16_t v)
    {
        // Polls until parameter n exists in the recipe and its binary value equals v. Used after
        // setReg on the simulated unit to know the polling thread has carried the register into
        // the recipe before widgets are checked.
        return this->waitFor([&] { return this->recipe()->Par(n) && this->recipe()->Par(n)->BinVal() == v; });
    }

    // VKRes codes given in order to the yes/no questions; see the responder above.
    std::deque<int> answers;
};

using CRig = TuneRig<TFormTALIXZelTest1>;
using SRig = TuneRig<TFormTalixSTest1>;

// Null-safe. It uses isHidden rather than isVisible, so a control on a tab not on display still
// counts as shown. This checks the page's own show or hide decision, not which tab is current.
bool shown(const QWidget *w) { return w && !w->isHidden(); }

} // namespace

// The value of register 68 sets how both pages scale register 124. At 12 the raw 40 shows as 40,
// in whole numbers up to 100. At 10 the same raw 40 shows as 4.0, with one decimal, a 0.1 step and
// a maximum of 999.9.
TEST(ServicePage, GainFollowsTheUnitsRetransmissionOnBothPages)
{
    CRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.goOnLine());
    TFormTalixZelTune *tune = rig.openTune();
    ASSERT_TRUE(tune);
    auto *tuneGain = tune->findChild<VKBoundSpinEdit *>("SE124");
    auto *testGain = rig.page->findChild<VKBoundSpinEdit *>("SE124");
    ASSERT_TRUE(tuneGain && testGain);
    rig.sim.model.setReg(68, 12);
    rig.sim.model.setReg(124, 40);
    // Both registers must have reached the recipe before any widget is checked. Otherwise the page
    // could still be showing the scale it had before.
    ASSERT_TRUE(rig.waitPar(124, 40) && rig.waitPar(68, 12));
    // Whole numbers up to 100 on both pages.
    EXPECT_TRUE(rig.waitFor([&] {
        return tuneGain->decimals() == 0 && testGain->decimals() == 0 && tuneGain->maximum() == 100.0
            && tuneGain->value() == 40 && testGain->value() == 40;
    })) << tuneGain->decimals() << " " << tuneGain->value();
    // Only the scale register changes here, and register 124 stays at 40. The switch to 4.0
    // therefore comes from the scale alone.
    rig.sim.model.setReg(68, 10);
    EXPECT_TRUE(rig.waitFor([&] {
        return tuneGain->decimals() == 1 && tuneGain->singleStep() == 0.1 && tuneGain->maximum() == 999.9
            && tuneGain->value() == 4.0;
    }));
}

// ---- access levels ----

TEST(ServicePage, AccessLevelsShowAndEnableTheAreas)
{
    // Pages: Retrans, Input1, Input2, Digital, Log, Serial, WatchDog, WiFi, Display, SaveRestore, Passwords.
    struct Case {
        // pages has one character per page, in the order listed above. passwords has one per
        // password field, four in all.
        TVKTuneKind kind;
        int level;
        const char *pages;   // '1' visible
        bool se128, unitData, adjust, cal, save, restore, factory;
        const char *passwords;
    } cases[] = {
        {TVKTuneKind::C, 0, "01110010101", false, false, false, false, false, false, false, "0000"},
        {TVKTuneKind::C, 1, "01110010101", false, false, false, false, false, false, false, "1000"},
        {TVKTuneKind::C, 2, "01110010111", true, false, true, true, false, true, false, "1100"},
        {TVKTuneKind::C, 3, "01110010111", true, false, true, true, true, true, false, "1110"},
        {TVKTuneKind::C, 5, "01110010101", false, false, false, false, false, false, false, "0000"},
        {TVKTuneKind::C, 6, "11111111111", true, true, true, true, true, true, true, "1111"},
        {TVKTuneKind::S, 0, "01110010101", false, false, false, false, false, false, false, "0000"},
        {TVKTuneKind::S, 4, "01110010111", true, false, true, true, true, true, false, "1111"},
        {TVKTuneKind::S, 5, "01010000011", true, true, true, true, true, true, false, "1111"},
        {TVKTuneKind::S, 6, "11011101011", true, true, true, true, true, true, true, "1111"},
    };
    // TuneAccess works from kind and level alone, with no unit. For example, C level 5 gives the
    // same record as level 0, while S level 5 gives "01010000011": only Input1, Digital,
    // SaveRestore and Passwords.
    for (const Case &c : cases) {
        const TVKTalixZelTuneAccess a = TuneAccess(c.kind, c.level);
        QString pages, pw;
        // The visibility flags are turned into a '1'/'0' string so that a mismatch prints as one
        // readable row.
        for (bool v : a.pageVisible)
            pages += v ? u'1' : u'0';
        for (bool v : a.passwordVisible)
            pw += v ? u'1' : u'0';
        const std::string what = (c.kind == TVKTuneKind::S ? "S level " : "C level ") + std::to_string(c.level);
        EXPECT_EQ(pages.toStdString(), c.pages) << what;
        EXPECT_EQ(a.se128Enabled, c.se128) << what;
        EXPECT_EQ(a.unitDataEnabled, c.unitData) << what;
        EXPECT_EQ(a.adjustEnabled, c.adjust) << what;
        EXPECT_EQ(a.calEnabled, c.cal) << what;
        EXPECT_EQ(a.saveEnabled, c.save) << what;
        EXPECT_EQ(a.restoreEnabled, c.restore) << what;
        EXPECT_EQ(a.factoryEnabled, c.factory) << what;
        EXPECT_EQ(pw.toStdString(), c.passwords) << what;
    }
    // The temperature: special sizes need the factory level on the C page only.
    EXPECT_TRUE(TuneTemperatureVisible(TVKTuneKind::C, 0, 40));
    EXPECT_FALSE(TuneTemperatureVisible(TVKTuneKind::C, 2, 350));
    EXPECT_FALSE(TuneTemperatureVisible(TVKTuneKind::C, 5, 11000));
    EXPECT_TRUE(TuneTemperatureVisible(TVKTuneKind::C, 6, 11000));
    EXPECT_TRUE(TuneTemperatureVisible(TVKTuneKind::C, 0, 401));
    EXPECT_TRUE(TuneTemperatureVisible(TVKTuneKind::S, 0, 350));
}

TEST(ServicePage, ALogInWhileOpenTakesEffectAtTheNextTick)
{
    // The loop runs both models in turn on a fresh LiveRig each. Each pass deletes its page, so
    // the next pass opens a new one.
    for (const char *key : {"TALIXC", "TALIXS"}) {
        LiveRig rig(key);
        // Opened as the TEST page's button opens it: the opener shows the page it made.
        TFormTalixZelTune *tune = nullptr;
        if (rig.key == u"TALIXS") {
            VKOpenTalixSTune();
            tune = FormTalixSTune;
        } else {
            VKOpenTalixZelTune();
            tune = FormTalixZelTune;
        }
        ASSERT_TRUE(tune) << key;
        EXPECT_TRUE(tune->isVisible()) << key;
        auto *se62 = tune->findChild<VKBoundSpinEdit *>("SE62");
        ASSERT_TRUE(se62);
        const bool s = rig.key == u"TALIXS";
        // The level changes while the page stays open. Calling tmrRefreshTimer directly applies
        // the change at this tick instead of waiting for the timer.
        VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(5);
        tune->tmrRefreshTimer();
        // Level 5: the S page's unit data open and its low-level pages gone; the C page unchanged.
        EXPECT_EQ(se62->isEnabled(), s) << key;
        // At level 5 the S page hides Input2 and Display, while the C page keeps them. This
        // matches the access table above.
        EXPECT_EQ(tune->OPOptions->isTabVisible(TunePageInput2), !s) << key;
        EXPECT_EQ(tune->OPOptions->isTabVisible(TunePageDisplay), !s) << key;
        VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(6);
        tune->tmrRefreshTimer();
        EXPECT_TRUE(se62->isEnabled()) << key;
        EXPECT_TRUE(tune->OPOptions->isTabVisible(TunePageSerial)) << key;
        EXPECT_TRUE(shown(tune->mebPass[3])) << key;
        EXPECT_FALSE(shown(tune->lblPassLogIn)) << key;
        // One field of the output current (register 11), not two under one caption.
        int currentFields = 0;
        // Each bool adds 0 or 1, so the count is how many of the two possible current fields
        // exist.
        for (QWidget *w : tune->findChildren<QWidget *>())
            currentFields += w->objectName() == u"ATxtPar11" || w->objectName() == u"ATxtPar11b";
        EXPECT_EQ(currentFields, 1) << key;
        VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(0);
        tune->tmrRefreshTimer();
        EXPECT_FALSE(se62->isEnabled()) << key;
        EXPECT_FALSE(tune->OPOptions->isTabVisible(TunePageSerial)) << key;
        EXPECT_FALSE(shown(tune->mebPass[0])) << key;
        // Not logged in: the passwords page says how to reach its fields instead of standing empty.
        EXPECT_TRUE(shown(tune->lblPassLogIn)) << key;
        EXPECT_FALSE(tune->lblPassLogIn->text().isEmpty()) << key;
        // Deleting the page must also clear the global that opened it. Both globals are checked,
        // so the next pass does not reuse a dangling page.
        delete tune;
        EXPECT_EQ(FormTalixZelTune, nullptr);
        EXPECT_EQ(FormTalixSTune, nullptr);
    }
}

// ---- switches of register 6 and the COM2 word ----

TEST(ServicePage, RadiosWriteRegisterSixThenOneNineteenAndShowEnable)
{
    CRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.goOnLine());
    rig.setLevel(6);
    // While register 6 shows no second port, the COM2 enable box stays hidden until a port radio
    // is clicked.
    rig.sim.model.setReg(6, 0x00FC);   // no second port in use
    rig.sim.model.setReg(119, 5);
    ASSERT_TRUE(rig.waitPar(6, 0x00FC));
    TFormTalixZelTune *tune = rig.openTune();
    ASSERT_TRUE(tune);
    EXPECT_FALSE(shown(tune->CBCom2Enable));

    // writes119 says the click must also write 0 to register 119 after register 6. enableShown
    // says whether the COM2 box is shown afterwards.
    struct Case {
        QRadioButton *TFormTalixZelTune::*button;
        uint16_t r6;
        bool writes119;
        bool enableShown;
    } cases[] = {
        {&TFormTalixZelTune::rbPortRS485, 0x00FE, true, true},
        {&TFormTalixZelTune::rbPortFieldBus, 0x00FD, true, true},
        {&TFormTalixZelTune::rbWiFiNone, 0x00F9, true, true},
        {&TFormTalixZelTune::rbLogNone, 0x00F1, false, true},
        {&TFormTalixZelTune::rbLogOn, 0x00F9, false, true},
        {&TFormTalixZelTune::rbPortNone, 0x00F8, true, false},
    };
    // The cases run in order on one unit. Each expected register 6 value builds on what the
    // previous click left there. For example, rbLogOn restores 0x00F9 after rbLogNone wrote
    // 0x00F1.
    for (const Case &c : cases) {
        QRadioButton *b = tune->*c.button;
        // The writes are looked for right after click() returns, so the radio must finish its
        // writes inside the click.
        const size_t from = rig.trace().size();
        b->click();
        const auto t = rig.trace();
        const int w6 = writeAt(t, from, 6);
        ASSERT_GE(w6, 0) << b->objectName().toStdString();
        EXPECT_EQ(t[w6].values[0], c.r6) << b->objectName().toStdString();
        const int w119 = writeAt(t, from, 119);
        if (c.writes119) {
            // Register 119 must come after register 6. A missing write gives -1 and fails this
            // check as well.
            EXPECT_GT(w119, w6) << b->objectName().toStdString();
            if (w119 >= 0)
                EXPECT_EQ(t[w119].values[0], 0);
        } else {
            EXPECT_LT(w119, 0) << b->objectName().toStdString();
        }
        // The simulated unit must hold the value too, not just the trace.
        EXPECT_EQ(rig.sim.model.reg(6), c.r6);
        EXPECT_EQ(shown(tune->CBCom2Enable), c.enableShown) << b->objectName().toStdString();
    }
    // None of these clicks may show a box.
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('\n').toStdString();
    // The refresh follows: log off hides its panel, WiFi off its combo.
    EXPECT_TRUE(rig.waitFor([&] {
        return shown(tune->pnlLog) && tune->rbLogOn->isChecked() && tune->rbWiFiNone->isChecked()
            && tune->rbPortNone->isChecked();
    }));
}

// A choice equal to the current one writes nothing: the radio of what the unit has already.
TEST(ServicePage, TheRadioOfTheUnitsChoiceWritesNothing)
{
    CRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.goOnLine());
    rig.setLevel(6);
    // The unit already has what the two radios choose. Clicking them must compare with the unit's
    // value and write nothing.
    rig.sim.model.setReg(6, 0x00FE);   // RS485 on the second port, WiFi and the logger on
    ASSERT_TRUE(rig.waitPar(6, 0x00FE));
    TFormTalixZelTune *tune = rig.openTune();
    ASSERT_TRUE(tune);
    const size_t from = rig.trace().size();
    for (QRadioButton *b : {tune->rbPortRS485, tune->rbLogOn})
        b->click();
    // waitPolled lets polling pass the mark, so a delayed write would have appeared before the
    // trace is read.
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const auto t = rig.trace();
    EXPECT_LT(writeAt(t, from, 6), 0);
    EXPECT_LT(writeAt(t, from, 119), 0);
    EXPECT_EQ(rig.sim.model.reg(6), 0x00FE);
}

TEST(ServicePage, EnableBoxWritesTheComTwoWord)
{
    CRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.goOnLine());
    rig.setLevel(6);
    rig.sim.model.setReg(6, 0x00FE);   // RS485 on the second port
    rig.sim.model.setReg(119, 0);
    ASSERT_TRUE(rig.waitPar(119, 0) && rig.waitPar(6, 0x00FE));
    TFormTalixZelTune *tune = rig.openTune();
    ASSERT_TRUE(tune);
    EXPECT_FALSE(tune->CBCom2Enable->isChecked());
    // With register 6 on RS485, ticking the box writes 0x0002 to register 119.
    tune->CBCom2Enable->click();   // ticks: the second port's mode
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(119) == 0x0002; }));
    // The box follows the unit, and the Modbus RTU panel bit 1.
    EXPECT_TRUE(rig.waitFor([&] {
        return tune->CBCom2Enable->isChecked() && shown(tune->pnlModbusRTU) && !shown(tune->pnlProfibus);
    }));
    tune->CBCom2Enable->click();   // clears
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(119) == 0; }));
    // Exactly two writes, tick then clear, with no rewrite caused by the refresh.
    EXPECT_EQ(rig.writesTo(119), std::vector<uint16_t>({0x0002, 0x0000}));

    // Bits above the mode are kept, the mode bits come from register 6.
    rig.sim.model.setReg(119, 0x0011);
    ASSERT_TRUE(rig.waitPar(119, 0x0011));
    // Logic() is called directly here to isolate the rule. Starting from 0x0011, enabling keeps
    // 0x0010 and puts mode 2 in the low bits, giving 0x0012. Disabling clears the mode and leaves
    // 0x0010.
    EXPECT_TRUE(tune->Logic().Com2EnableClick(true));
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(119) == 0x0012; }));
    EXPECT_TRUE(tune->Logic().Com2EnableClick(false));
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(119) == 0x0010; }));
}

TEST(ServicePage, SilentUnitEndsARadioWaitWithoutAWrite)
{
    CRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.goOnLine());
    // Short only for the silence, so that it is told soon; going on line kept the time-out a busy
    // machine needs.
    ASSERT_NE(rig.port.MBMaster(), nullptr);
    // The time-out is shortened only after going on line, so going on line itself keeps its longer
    // wait.
    rig.port.MBMaster()->setTimeout(40);
    rig.setLevel(6);
    TFormTalixZelTune *tune = rig.openTune();
    ASSERT_TRUE(tune);
    rig.messages.clear();
    rig.sim.model.silent = true;
    const size_t before = rig.trace().size();
    // The radio's wait for the unit runs inside the click. It ends on the time-out, with no write
    // to register 6 or 119 and exactly one TuneNoAnswer box.
    tune->rbPortRS485->click();
    EXPECT_LT(writeAt(rig.trace(), before, 6), 0);
    EXPECT_LT(writeAt(rig.trace(), before, 119), 0);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].text, LNG_GetString("TAB", "TuneNoAnswer"));
    // Answers are turned back on before the rig is torn down.
    rig.sim.model.silent = false;
}

TEST(ServicePage, CommandsOffLineShowTheMessageAndWriteNothing)
{
    // The page is never taken on line here.
    CRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.setLevel(6);
    TFormTalixZelTune *tune = rig.openTune();
    ASSERT_TRUE(tune);
    // A refresh tick first lets the page settle its off-line state before the buttons are clicked.
    tune->tmrRefreshTimer();
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{tune->rbPortRS485, tune->btnCal0Inp1, tune->btnSave,
                                                                       tune->btnFactory})
        b->click();
    // Each of the four commands gives one box and goes no further. The unit saw no request at all.
    ASSERT_EQ(rig.messages.size(), 4u);
    for (const auto &m : rig.messages)
        EXPECT_EQ(m.text, "Take the page on line first");
    EXPECT_EQ(rig.sim.requests(), 0u);
}

// ---- calibration ----

TEST(ServicePage, CalibrationShowsTheUnitsAnswerForItsInput)
{
    CRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.goOnLine());
    // Level 2 is the lowest level at which the access table enables calibration on the C page.
    rig.setLevel(2);
    TFormTalixZelTune *tune = rig.openTune();
    ASSERT_TRUE(tune);
    struct Case {
        QPushButton *TFormTalixZelTune::*button;
        uint16_t command;
        uint16_t answer;
        int input;
        const char *text;
    } cases[] = {
        {&TFormTalixZelTune::btnCal0Inp1, 1, 10, 1, "OK"},
        {&TFormTalixZelTune::btnCalSpanInp1, 2, 11, 1, "Low > High"},
        {&TFormTalixZelTune::btnCal0Inp2, 3, 12, 2, "High > Low"},
        {&TFormTalixZelTune::btnCalSpanInp2, 4, 11, 2, "Low > High"},
        {&TFormTalixZelTune::btnCalSpanInp2, 4, 10, 2, "OK"},
    };
    for (const Case &c : cases) {
        rig.unit.setCalibrationAnswer(c.answer);
        // The write count is taken before each click, so each click is shown to add exactly one
        // write.
        const size_t before = rig.writesTo(35).size();
        (tune->*c.button)->click();
        // The input number is set inside the click, before the unit answers.
        EXPECT_EQ(tune->Logic().NumInput, c.input);
        // The result goes to the label of the calibrated input only. The last case repeats span on
        // input 2, so label 2 turns OK while label 1 keeps its earlier result.
        QLabel *mine = c.input == 1 ? tune->lblResInp1 : tune->lblResInp2;
        EXPECT_TRUE(rig.waitFor([&] { return mine->text() == c.text && rig.sim.model.reg(35) == c.answer; }))
            << c.command << " " << mine->text().toStdString();
        const auto w = rig.writesTo(35);
        ASSERT_EQ(w.size(), before + 1);
        EXPECT_EQ(w.back(), c.command);
    }
    // Input 1's label kept its last answer while input 2 was calibrated.
    EXPECT_EQ(tune->lblResInp1->text(), "Low > High");
}

// ---- save, restore, factory default ----

TEST(ServicePage, ConfigurationCommandsOnlyAfterTheirQuestions)
{
    // questions is how many boxes the click shows. journal is what the unit logs. commandBit is
    // the register 14 bit that comes before the guard word in register 8.
    struct Case {
        QPushButton *TFormTalixZelTune::*button;
        std::vector<int> answers;
        int questions;
        const char *journal;   // nullptr: nothing reaches the unit
        int commandBit;        // bit of register 14 written first (-1: none)
    } cases[] = {
        {&TFormTalixZelTune::btnSave, {VKResYes}, 1, "save", 6},
        {&TFormTalixZelTune::btnSave, {VKResNo}, 1, nullptr, -1},
        {&TFormTalixZelTune::btnRestore, {VKResYes}, 1, "restore", 7},
        {&TFormTalixZelTune::btnRestore, {VKResNo}, 1, nullptr, -1},
        {&TFormTalixZelTune::btnFactory, {VKResYes, VKResYes}, 2, "factory default", -1},
        {&TFormTalixZelTune::btnFactory, {VKResYes, VKResNo}, 2, nullptr, -1},
        {&TFormTalixZelTune::btnFactory, {VKResNo}, 1, nullptr, -1},
    };
    // Each case gets a fresh rig, so the service journal and register 14 start clean.
    for (const Case &c : cases) {
        CRig rig("TALIXC");
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        ASSERT_TRUE(rig.goOnLine());
        rig.setLevel(6);
        TFormTalixZelTune *tune = rig.openTune();
        ASSERT_TRUE(tune);
        tune->tmrRefreshTimer();
        rig.messages.clear();
        rig.answers.assign(c.answers.begin(), c.answers.end());
        const size_t before = rig.trace().size();
        (tune->*c.button)->click();
        const std::string what = (tune->*c.button)->objectName().toStdString() + " " + std::to_string(c.answers.size());
        // A factory default asks twice, unless the first question is answered No.
        EXPECT_EQ(static_cast<int>(rig.messages.size()), c.questions) << what;
        if (!c.journal) {
            // A few polling cycles: still nothing.
            ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 3)) << what;
            EXPECT_TRUE(rig.unit.serviceJournal().empty()) << what;
            EXPECT_LT(writeAt(rig.trace(), before, 14), 0) << what;
            EXPECT_LT(writeAt(rig.trace(), before, 7), 0) << what;
            continue;
        }
        ASSERT_TRUE(rig.waitFor([&] { return !rig.unit.serviceJournal().empty(); })) << what;
        EXPECT_EQ(rig.unit.serviceJournal(), std::vector<std::string>({c.journal})) << what;
        const auto t = rig.trace();
        if (c.commandBit >= 0) {
            // Save and restore set their bit in register 14 first, then write their own guard word
            // to register 8.
            const int w14 = writeAt(t, before, 14);
            const int w8 = writeAt(t, before, 8);
            ASSERT_GE(w14, 0) << what;
            EXPECT_TRUE((t[w14].values[0] >> c.commandBit) & 1u) << what;
            EXPECT_GT(w8, w14) << what;
            EXPECT_EQ(t[w8].values[0], c.commandBit == 6 ? VKTalixC_SaveGuardWord : VKTalixC_RestoreGuardWord);
            // The unit clears its command bit once the guard arrived.
            EXPECT_FALSE((rig.sim.model.reg(14) >> c.commandBit) & 1u) << what;
        } else {
            // A factory default writes only the factory word to register 7, and writes it once.
            EXPECT_EQ(rig.writesTo(7), std::vector<uint16_t>({VKTalixC_FactoryDefaultWord})) << what;
        }
    }
}

// ---- passwords ----

TEST(ServicePage, APasswordSetStoresAHashAndTheFieldStaysEmpty)
{
    LiveRig rig("TALIXC");
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(6);
    // The service page is built directly here, without an opener, so it is owned on the stack.
    TFormTalixZelTune tune;
    tune.show();
    tune.tmrRefreshTimer();
    // The password fields never show a stored value, even at level 6.
    for (QLineEdit *p : tune.mebPass)
        EXPECT_TRUE(p->text().isEmpty());
    EXPECT_EQ(tune.mebPass[1]->echoMode(), QLineEdit::Password);
    QTest::keyClicks(tune.mebPass[1], "n3w-Pass");
    // Setting password field 1 stores PW2 as a hash that verifies against the typed text but does
    // not contain it. The field is then cleared.
    tune.btnPass[1]->click();
    EXPECT_TRUE(tune.mebPass[1]->text().isEmpty());
    const QString stored = VKGetIniValue("SECURITY", "PW2");
    EXPECT_TRUE(VKPassword::IsHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains("n3w-Pass"));
    EXPECT_TRUE(VKPassword::Verify(stored, "n3w-Pass"));
    // The log-in takes the new password.
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(0);
    // The log-in window loads the passwords when it shows, so FormShow is called first. The new
    // password then gives level 2, the level of field 1.
    VKFormSecurity().FormShow();   // the log-in window loads the passwords when it shows
    EXPECT_EQ(VKFormSecurity().SetLevel("n3w-Pass"), 2);
    // An empty field sets nothing.
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(6);
    // Clicking set on the empty field 0 leaves PW1 as it was.
    const QString pw1 = VKGetIniValue("SECURITY", "PW1");
    tune.btnPass[0]->click();
    EXPECT_EQ(VKGetIniValue("SECURITY", "PW1"), pw1);
}

// ---- spin edits ----

TEST(ServicePage, ASpinEditWritesOnlyAChangedCommittedValue)
{
    CRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.goOnLine());
    rig.setLevel(6);
    TFormTalixZelTune *tune = rig.openTune();
    ASSERT_TRUE(tune);
    tune->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tune));
    auto *se128 = tune->findChild<VKBoundSpinEdit *>("SE128");
    ASSERT_TRUE(se128);
    // The unit's starting value of register 128 must be on display before anything is typed, so
    // the "same value" case is truly the same.
    ASSERT_TRUE(rig.waitFor([&] { return se128->value() == 80; }));
    // Typing the value it already has and leaving: nothing.
    se128->setFocus();
    se128->editor()->selectAll();
    QTest::keyClicks(se128->editor(), "80");
    // Tab moves the focus on, and leaving the edit is what commits the value. Typing alone commits
    // nothing.
    QTest::keyClick(se128, Qt::Key_Tab);   // on to the next control of the page
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    // A committed value equal to the shown one writes nothing.
    EXPECT_TRUE(rig.writesTo(128).empty());
    // A new value is written once, when left.
    se128->setFocus();
    se128->editor()->selectAll();
    QTest::keyClicks(se128->editor(), "85");
    EXPECT_TRUE(rig.writesTo(128).empty()) << "typing must not write";
    QTest::keyClick(se128, Qt::Key_Tab);
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(128) == 85; }));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    // Exactly one write of 85, even after a polling cycle has passed.
    EXPECT_EQ(rig.writesTo(128), std::vector<uint16_t>({85}));
}

// ---- Modbus TCP addresses ----

TEST(ServicePage, AddressLabelsLinkToTheModulesIp)
{
    // The second option selects a Modbus TCP module.
    CRig rig("TALIXC", TalixCUnit::Options{0xFF, 0x08});   // a Modbus TCP module
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    QStringList opened;
    // The URL opener is replaced so that links are recorded instead of opened. It returns true as
    // if the URL had opened.
    VKSetUrlOpener([&](const QUrl &u) {
        opened << u.toString();
        return true;
    });
    ASSERT_TRUE(rig.goOnLine());
    rig.setLevel(6);
    rig.sim.model.setReg(119, 1);
    TFormTalixZelTune *tune = rig.openTune();
    ASSERT_TRUE(tune);
    // The TCP panel appears once register 119 is 1 and the IP text has been read.
    ASSERT_TRUE(rig.waitFor([&] { return shown(tune->pnlModbusTCP) && !tune->sBufModbusTCP_IP.isEmpty(); }));
    EXPECT_TRUE(tune->txtModbusTCP_SM->text().contains("255.255.255.0")) << tune->txtModbusTCP_SM->text().toStdString();
    EXPECT_TRUE(tune->txtModbusTCP_GTW->text().contains("href=\"192.168.0.100\"", Qt::CaseInsensitive));
    emit tune->txtModbusTCP_GTW->linkActivated(QStringLiteral("192.168.0.100"));
    EXPECT_EQ(opened, QStringList({"http://192.168.0.100"}));
    // The labels follow a new address; an octet out of range opens nothing.
    rig.sim.model.setReg(73, 300);
    ASSERT_TRUE(rig.waitFor([&] { return tune->sBufModbusTCP_IP.contains("192.168.300.100"); }));
    emit tune->txtModbusTCP_IP->linkActivated(QStringLiteral("192.168.300.100"));
    EXPECT_EQ(opened.size(), 1);
    VKSetUrlOpener(nullptr);
}

// ---- texts ----

TEST(ServicePage, NoShownControlShowsADashOrADesignName)
{
    // TALEX has no page of its own here and gets the C-family page.
    for (const char *key : {"TALIXC", "TALIXS", "TALEX"}) {
        LiveRig rig(key);
        VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(6);
        TFormTalixZelTune *tune = rig.key == u"TALIXS" ? new TFormTalixSTune : new TFormTalixZelTune;
        tune->show();
        tune->tmrRefreshTimer();
        for (int i = 0; i < tune->OPOptions->count(); ++i) {
            const QString t = tune->OPOptions->tabText(i);
            EXPECT_FALSE(t.isEmpty() || t == "-") << key << " tab " << i;
        }
        for (int i = 0; i < tune->OPOptions->count(); ++i) {
            // Each tab is made current so the controls on it become visible to the page and are
            // checked.
            tune->OPOptions->setCurrentIndex(i);
            for (QWidget *w : tune->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(tune))
                    continue;
                QString text;
                if (auto *l = qobject_cast<QLabel *>(w))
                    text = l->text();
                else if (auto *b = qobject_cast<QAbstractButton *>(w))
                    text = b->text();
                else if (auto *g = qobject_cast<QGroupBox *>(w))
                    text = g->title();
                else
                    continue;
                EXPECT_NE(text.trimmed(), "-") << key << " " << w->objectName().toStdString();
                // A text equal to the object name would be a name left over from the form design.
                if (!w->objectName().isEmpty())
                    EXPECT_NE(text, w->objectName()) << key << " " << w->objectName().toStdString();
            }
        }
        // The calibration result label stays empty until a calibration has run.
        EXPECT_EQ(tune->lblResInp1->text(), QString());
        delete tune;
    }
}

TEST(ServicePage, EveryTextHasItalianAndEnglish)
{
    QFile file(QStringLiteral(AMPORA_FIXTURES "/../../data/lng/MAIN.service.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QStringList keys;
    // The header line is skipped. Fields are split on bare commas with no quote handling. Column 0
    // is the section, column 1 the key, column 4 the Italian text and column 5 the English.
    for (const QByteArray &line : lines.mid(1)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cols = QString::fromUtf8(line).split(u',');
        ASSERT_GE(cols.size(), 6) << line.toStdString();
        EXPECT_FALSE(cols[4].trimmed().isEmpty()) << "Italian " << cols[1].toStdString();
        EXPECT_FALSE(cols[5].trimmed().isEmpty()) << "English " << cols[1].toStdString();
        keys << cols[0] + u'/' + cols[1];
    }
    for (const char *k : {"TAB/msgConfSave", "TAB/msgConfRestore", "TAB/msgConfFactoryDef", "TAB/msgConfFactoryDef2",
                          "TAB/CalResOK", "TAB/CalResLowHigh", "TAB/CalResHighLow", "TEST/txtHostNameBtn"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(k))) << k;
    // The texts the page shows, in English.
    LiveRig rig("TALIXS");
    // With the rig built, LNG_GetString returns the English texts the page shows.
    EXPECT_EQ(LNG_GetString("TAB", "CalResLowHigh"), "Low > High");
    EXPECT_EQ(LNG_GetString("TAB", "CalResHighLow"), "High > Low");
    EXPECT_EQ(LNG_GetString("TAB", "TuneFactory"), "Restore Factory default");
    EXPECT_EQ(LNG_GetString("TAB", "TunePass3"), "Password Level 3:");
}
