// The TALIX HP TEST page against a simulated unit on the pty, and what it makes of the unit's words.
#include "HeldGesture.h"
#include "SliderDrag.h"
#include "LiveRig.h"

#include "TFormTALIXHPTest1.h"
#include "UnitTalixHP.h"
#include "VKGauge.h"
#include "VKSignalLed.h"
#include "VKTalixHPRegs.h"
#include "VKWheelPolicy.h"

#include "VKNameBinderWidgets.h"
#include "VKToolOpeners.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <gtest/gtest.h>

#include <ostream>
#include <set>

using namespace VKTalixHP;

TEST(TalixHPRegs, GaugeScalesIncludingZerosAndSignedWords)
{
    struct Case {
        uint16_t w65, d65, w66, d66, w67, d67;
        double vMax;
        bool vText;
        double pMax;
        int current, cMax;
    };
    const Case cases[] = {
        {400, 0, 200, 0, 50, 0, 600, true, 300, 50, 50},
        {0, 0, 0, 0, 15, 1, 600, false, 600, 1, 1},        // zeros: 600 and the old voltage texts
        {4000, 1, 1000, 1, 0, 0, 600, true, 150, 0, 1},
        {0xFFF6, 0, 0xFFF6, 0, 1, 0, -15, true, -15, 1, 1},   // -10 read as signed
        {230, 0, 9, 0, 255, 1, 345, true, 13.5, 25, 25},
    };
    for (const Case &c : cases) {
        const Scales s = GaugeScales(c.w65, c.d65, c.w66, c.d66, c.w67, c.d67);
        EXPECT_DOUBLE_EQ(s.voltageMax, c.vMax) << c.w65;
        EXPECT_EQ(s.voltageTextSet, c.vText) << c.w65;
        EXPECT_DOUBLE_EQ(s.powerMax, c.pMax) << c.w66;
        EXPECT_EQ(s.current, c.current) << c.w67;
        EXPECT_EQ(s.currentMax, c.cMax) << c.w67;
    }
}

TEST(TalixHPRegs, LedsLoadVoltageRuleScrPicturesAndReferenceGauge)
{
    // Status bit 2 is inverted, the others follow their bit.
    EXPECT_TRUE(StatusLit(0x0000, 2));
    EXPECT_FALSE(StatusLit(0x0004, 2));
    EXPECT_TRUE(StatusLit(0x0001, 0));
    EXPECT_FALSE(StatusLit(0x0000, 0));
    EXPECT_TRUE(StatusLit(0x0200, 9));
    EXPECT_TRUE(AlarmLit(0x8000, 15));
    EXPECT_FALSE(AlarmLit(0x7FFF, 15));

    struct LvCase {
        uint16_t w81;
        bool fn, ff, upFn;
    };
    for (const LvCase &c : {LvCase{0, false, true, false}, LvCase{1, true, true, true}, LvCase{2, true, false, false}}) {
        const LoadVoltage lv = LoadVoltageRule(c.w81);
        EXPECT_EQ(lv.fnVisible, c.fn) << c.w81;
        EXPECT_EQ(lv.updateFF, c.ff) << c.w81;
        EXPECT_EQ(lv.updateFN, c.upFn) << c.w81;
    }

    EXPECT_EQ(ScrLines(0), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(ScrLines(2), (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(ScrLines(3), (std::array<bool, 3>{false, false, true}));
    EXPECT_FALSE(ScrLines(4).has_value());

    EXPECT_EQ(ReferenceGauge(500, 1000, 1), 50);
    EXPECT_EQ(ReferenceGauge(1000, 1000, 0), 1000);
    EXPECT_EQ(ReferenceGauge(500, 0, 0), 0);   // no range: no division by zero
}

namespace {
TalixHPUnit &hpUnit(LiveRig &rig) { return dynamic_cast<TalixHPUnit &>(*rig.unit); }

std::vector<std::pair<int, uint16_t>> coilWrites(LiveRig &rig, int coil)
{
    std::vector<std::pair<int, uint16_t>> out;
    for (const SimRequest &r : rig.trace())
        if (r.function == 5 && r.address == coil)
            out.push_back({coil, r.values.empty() ? uint16_t(0) : r.values[0]});
    return out;
}
} // namespace

TEST(TalixHPPage, OnLineScalesLightsCommandsAndOffLineClosesThePort)
{
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormTALIXHPTest1 page;

    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(page.GBOnLine->isChecked());
    EXPECT_NE(PollingTalixHP, nullptr);
    // On line the button says so by colour: green; grey again off line; its caption bold in both.
    EXPECT_EQ(ButtonFace(page.GBOnLine), QColor(0x00, 0x80, 0x00));
    EXPECT_TRUE(page.GBOnLine->font().bold());
    // Scales of the simulated unit: 400 V, 200 kW, 50 A.
    EXPECT_DOUBLE_EQ(page.DMLineVoltage->maximum(), 600);
    EXPECT_EQ(page.DMLineVoltage->maxText(), QStringLiteral("600V"));
    EXPECT_DOUBLE_EQ(page.DMMis->maximum(), 300);
    EXPECT_EQ(page.DMMis->maxText(), QStringLiteral("300kW"));
    EXPECT_EQ(page.DMMisR->maxText(), QStringLiteral("50A"));

    // Enable: coil 53 := not bit 0 of 115; the unit lights bit 0 and the page follows it.
    page.GBEnableClick();
    ASSERT_TRUE(rig.waitFor([&] { return page.ldSts1[0]->isOn(); }));
    EXPECT_EQ(coilWrites(rig, 53), (std::vector<std::pair<int, uint16_t>>{{53, 1}}));
    EXPECT_TRUE(page.GBEnable->isChecked());
    // Enabled at a reference of 0 the output does not conduct: bit 2 of 115 is set, "ON" is dark.
    EXPECT_FALSE(page.ldSts1[2]->isOn());

    // Preset 100 %: focus on the button, 1000 to register 46; the currents follow.
    page.GBPWClick(1000);
    EXPECT_EQ(rig.writesTo(46), std::vector<uint16_t>{1000});
    ASSERT_TRUE(rig.waitFor([&] { return page.DMMisR->position() == 45; }));
    // The output conducts: bit 2 clear, and the "ON" light is lit while it is clear.
    EXPECT_TRUE(rig.waitFor([&] { return page.ldSts1[2]->isOn(); }));

    // Calibration mode and bumpless coils.
    page.GBCalModeClick();
    ASSERT_TRUE(rig.waitFor([&] { return page.ldSts1[1]->isOn(); }));
    EXPECT_EQ(coilWrites(rig, 54).size(), 1u);
    page.CBBumplessClick(true);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.coil(57); }));

    // Input selection to analogue: 0 to register 84; the reference panel goes.
    page.GBInpSelClick();
    EXPECT_EQ(rig.writesTo(84), std::vector<uint16_t>{0});
    ASSERT_TRUE(rig.waitFor([&] { return page.SPReference->isHidden(); }));
    EXPECT_EQ(page.DMPw->position(), 25);   // analogue reference 25.0 %

    // Alarms by harness.
    hpUnit(rig).setAlarms(0x8001);
    ASSERT_TRUE(rig.waitFor([&] { return page.ldSts0[15]->isOn() && page.ldSts0[0]->isOn(); }));
    EXPECT_FALSE(page.ldSts0[9]->isOn());

    // Neutral 0: the phase-to-neutral gauge goes.
    rig.sim.model.setReg(81, 0);
    ASSERT_TRUE(rig.waitFor([&] { return page.DMLoadVoltageFN->parentWidget()->isHidden(); }));

    page.GoOffLine();
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_FALSE(page.GBOnLine->isChecked());
    EXPECT_EQ(PollingTalixHP, nullptr);
    EXPECT_FALSE(rig.port.Connected);
    EXPECT_EQ(ButtonFace(page.GBOnLine), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(page.GBOnLine->font().bold());

    // Off line the commands say nothing to the unit.
    const size_t before = rig.sim.requests();
    page.GBEnableClick();
    page.GBPWClick(500);
    EXPECT_EQ(rig.sim.requests(), before);
}

// Enable and calibration mode write coil 53 and 54 with the inverse of their own bit of the
// status word 115 (bit 0 enabled, bit 1 calibration mode), clicked from every state of the two
// bits; the reference source writes register 84 the other way from each of its values.
TEST(TalixHPPage, StateButtonsWriteTheInverseOfTheirOwnBitFromEveryState)
{
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormTALIXHPTest1 page;
    page.show();
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();
    struct Case {
        QPushButton *button;
        int coil;
        uint16_t status;
        uint16_t written;
    };
    const Case cases[] = {
        {page.GBEnable, 53, 0x0000, 1}, {page.GBEnable, 53, 0x0001, 0}, {page.GBEnable, 53, 0x0002, 1},
        {page.GBEnable, 53, 0x0003, 0}, {page.GBCal, 54, 0x0000, 1},    {page.GBCal, 54, 0x0001, 1},
        {page.GBCal, 54, 0x0002, 0},    {page.GBCal, 54, 0x0003, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString() + " from status " + std::to_string(c.status));
        rig.sim.model.setReg(115, c.status);
        ASSERT_TRUE(rig.waitFor([&] { return page.GBEnable->isChecked() == bool(c.status & 1) && page.GBCal->isChecked() == bool(c.status & 2); }));
        const size_t before = coilWrites(rig, c.coil).size();
        c.button->click();
        ASSERT_TRUE(rig.waitFor([&] { return coilWrites(rig, c.coil).size() > before; }));
        EXPECT_EQ(coilWrites(rig, c.coil).back().second, c.written);
        EXPECT_EQ(coilWrites(rig, c.coil).size(), before + 1);
    }
    for (const uint16_t from : {uint16_t(0), uint16_t(1)}) {
        SCOPED_TRACE("reference source from " + std::to_string(from));
        rig.sim.model.setReg(84, from);
        ASSERT_TRUE(rig.waitFor([&] { return page.GBInpSel->isChecked() == (from == 1); }));
        const size_t before = rig.writesTo(84).size();
        page.GBInpSel->click();
        ASSERT_EQ(rig.writesTo(84).size(), before + 1);
        EXPECT_EQ(rig.writesTo(84).back(), uint16_t(1 - from));
    }
    page.GoOffLine();
}

TEST(TalixHPPage, ReadsMadeOnGoingOnLineReachTheUnitWhileTheTickReadsItsOwn)
{
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(149, 1);   // start set point: from the last value
    rig.sim.model.setReg(11, 7);
    TFormTALIXHPTest1 page;
    const size_t mark = rig.sim.requests();
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();

    // Single reads of the scales, register 11 and the start set point, each on the wire.
    std::set<int> single;
    const auto trace = rig.trace();
    for (size_t i = mark; i < trace.size(); ++i)
        if (trace[i].function == 3 && trace[i].count == 1 && trace[i].answered)
            single.insert(trace[i].address);
    for (int reg : {65, 66, 67, 11, 149, 81})
        EXPECT_TRUE(single.count(reg)) << "no read of " << reg << " reached the unit";
    ASSERT_NE(rig.recipe()->Par(149), nullptr);
    EXPECT_EQ(rig.recipe()->Par(149)->BinVal(), 1);
    EXPECT_EQ(page.Session().Word(11), 7);
    page.GoOffLine();
}

TEST(TalixHPPage, WrongModelIsRefusedWithItsMessageAndNoThread)
{
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(41, 0x0012);
    TFormTALIXHPTest1 page;
    page.GoOnLine();
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_FALSE(page.GBOnLine->isChecked());
    EXPECT_EQ(PollingTalixHP, nullptr);
    ASSERT_FALSE(rig.messages.empty());
    EXPECT_TRUE(rig.messages.back().text.contains(QStringLiteral("(Par041) Actual Model  = <B>0012</B>Hex")))
        << rig.messages.back().text.toStdString();
}

TEST(TalixHPPage, AUnitThatDoesNotAnswerStopsEvenWithNotFoundIgnored)
{
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    OptUnitNotFound = false;
    rig.port.VKComSetting.Ser_PortNumber = QStringLiteral("/dev/null-nosuchport");
    TFormTALIXHPTest1 page;
    page.GoOnLine();
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_EQ(PollingTalixHP, nullptr);
}

TEST(TalixHPRegs, AccessPanelsFollowTheLevelSequence)
{
    // Each step applies a log-in at `level` to the panels the previous step left.
    struct Step {
        int level;
        unsigned panels;
    } steps[] = {
        {0, 0u},
        {1, PanelUnitCalibration | PanelInputCalibration},
        {6, PanelUnitCalibration | PanelInputCalibration | PanelMBSlave | PanelOther},
        {3, PanelUnitCalibration | PanelInputCalibration},   // lower: the factory panels go at once
        {6, PanelUnitCalibration | PanelInputCalibration | PanelMBSlave | PanelOther},
        {1, PanelUnitCalibration | PanelInputCalibration},
        {0, 0u},
        {3, 0u},   // a middle level adds nothing
        {5, 0u},
    };
    unsigned shown = 0;
    for (const Step &s : steps) {
        shown = AccessPanels(shown, s.level);
        EXPECT_EQ(shown, s.panels) << "level " << s.level;
    }
    EXPECT_TRUE(AlarmEnableVisible(6));
    EXPECT_FALSE(AlarmEnableVisible(5));
    EXPECT_FALSE(AlarmEnableVisible(1));
    // Coil 8 has no button; each button writes its own coil.
    std::set<int> coils;
    for (const VKTalixHP::CalButton &b : CalibrationButtons)
        coils.insert(b.coil);
    EXPECT_EQ(coils, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13}));
}

TEST(TalixHPPage, OptionPanelsFollowTheLogInFromTheLevelLabel)
{
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    int next = 0;
    TFormSecurity::setRunner([&](TFormSecurity &s) { s.Recipe().SetSecurityActualLevel(next); });
    TFormTALIXHPTest1 page;
    page.show();   // first showing at level 0
    const QStringList always = {"TPmeasures", "TPSetup", "TPDiDo"};
    EXPECT_EQ(page.ShownPanels(), always);
    EXPECT_TRUE(page.pmlAlarmEnable->isHidden());
    struct Step {
        int level;
        QStringList panels;
        bool alarmEnable;
    } steps[] = {
        {1, {"TPmeasures", "TPUnitCalibration", "TPInputCalibration", "TPSetup", "TPDiDo"}, false},
        {6, {"TPmeasures", "TPMBSlave", "TPUnitCalibration", "TPInputCalibration", "TPSetup", "TPDiDo", "TPOther"}, true},
        {1, {"TPmeasures", "TPUnitCalibration", "TPInputCalibration", "TPSetup", "TPDiDo"}, false},
        {0, always, false},
        {3, always, false},
    };
    for (const Step &s : steps) {
        next = s.level;
        page.lblSecurityClick();
        EXPECT_EQ(page.ShownPanels(), s.panels) << "level " << s.level;
        EXPECT_EQ(!page.pmlAlarmEnable->isHidden(), s.alarmEnable) << "level " << s.level;
        const QString suffix = s.level == 6 ? QStringLiteral(" Fact") : QStringLiteral(" %1").arg(s.level);
        EXPECT_TRUE(page.lblSecurity->text().endsWith(suffix)) << page.lblSecurity->text().toStdString();
    }
    // The panel texts come from the tables: no design names left.
    for (QLabel *l : page.findChildren<QLabel *>()) {
        EXPECT_NE(l->text(), QStringLiteral("-")) << l->objectName().toStdString();
        EXPECT_FALSE(l->text().startsWith(QStringLiteral("SE")) || l->text().startsWith(QStringLiteral("CBPar"))
                     || l->text().startsWith(QStringLiteral("ATxtPar")))
            << l->text().toStdString();
    }
}

TEST(TalixHPPage, CalibrationOnlyAfterYesAndBoundControlsWriteThroughTheThread)
{
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormTALIXHPTest1 page;
    page.resize(1400, 900);
    page.show();

    // Off line a calibration button neither asks nor writes.
    page.CalButton(6)->click();
    EXPECT_TRUE(rig.messages.empty());

    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();
    // The panels fill from the unit.
    auto *v100 = page.findChild<QLineEdit *>(QStringLiteral("ATxtPar100"));
    ASSERT_TRUE(rig.waitFor([&] { return v100->text() == QStringLiteral("400 V"); })) << v100->text().toStdString();

    // No: nothing written. Yes: coil 6 once, and the unit takes the point.
    rig.answer = VKResNo;
    page.CalButton(6)->click();
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages.back().text, QStringLiteral("Start Calibration?"));
    EXPECT_EQ(rig.messages.back().colour, VKclAlarm);
    rig.answer = VKResYes;
    rig.sim.model.setReg(29, 395);
    page.CalButton(7)->click();
    ASSERT_TRUE(rig.waitFor([&] { return !hpUnit(rig).calibrations().empty(); }));
    EXPECT_EQ(hpUnit(rig).calibrations(), std::vector<int>{7});
    EXPECT_TRUE(coilWrites(rig, 6).empty());
    EXPECT_EQ(coilWrites(rig, 7), (std::vector<std::pair<int, uint16_t>>{{7, 1}}));
    EXPECT_EQ(rig.sim.model.reg(28), 395);

    // A spin edit: Enter writes the typed value.
    auto *se45 = page.findChild<VKBoundSpinEdit *>(QStringLiteral("SE45"));
    ASSERT_TRUE(se45);
    page.activateWindow();
    se45->setFocus();
    se45->editor()->selectAll();
    QTest::keyClicks(se45->editor(), QStringLiteral("470"));
    QTest::keyClick(se45->editor(), Qt::Key_Return);
    ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(45) == std::vector<uint16_t>{470}; }));
    // A combo: forced write of the item's value; the neutral register follows.
    page.Binder().ComboActivated(*page.Binder().Find(QStringLiteral("CBPar81")), 0);
    EXPECT_EQ(rig.writesTo(81), std::vector<uint16_t>{0});
    EXPECT_EQ(rig.sim.model.reg(81), 0);
    // The start set point, outside the polled blocks, is read back after its write.
    page.Binder().ComboActivated(*page.Binder().Find(QStringLiteral("CBPar149")), 1);
    EXPECT_EQ(rig.writesTo(149), std::vector<uint16_t>{1});
    auto *cb149 = page.findChild<VKBoundCombo *>(QStringLiteral("CBPar149"));
    ASSERT_TRUE(cb149);
    const QString lastSetPoint = LNG_GetStringItem(QStringLiteral("TALIXHP"), QStringLiteral("149"), 1);
    ASSERT_TRUE(rig.waitFor([&] { return cb149->shownText() == lastSetPoint; })) << cb149->shownText().toStdString();
    // A bit box: the unit's word with bit 0 cleared.
    auto *chk2 = page.findChild<QCheckBox *>(QStringLiteral("ChkBPar2_Bit0"));
    ASSERT_TRUE(rig.waitFor([&] { return chk2->isChecked(); }));
    chk2->click();
    EXPECT_EQ(rig.writesTo(2), std::vector<uint16_t>{0});

    // Phase read-outs: current, power and resistance.
    page.GBEnableClick();
    ASSERT_TRUE(rig.waitFor([&] { return page.ldSts1[0]->isOn(); }));
    page.GBPWClick(1000);
    auto *i97 = page.findChild<QLineEdit *>(QStringLiteral("ATxtParVal97"));
    ASSERT_TRUE(rig.waitFor([&] { return i97->text() == QStringLiteral("45.0"); })) << i97->text().toStdString();

    // Scope through the opener registry.
    int opened = 0;
    VKSetToolOpener(TVKTool::Scope, [&] { ++opened; });
    page.GBScope->click();
    VKSetToolOpener(TVKTool::Scope, nullptr);
    EXPECT_EQ(opened, 1);
    page.GoOffLine();
}

TEST(TalixHPPage, TextDroppedByGoingOffLineIsNotWrittenWhenTheUserLaterPassesThroughTheField)
{
    // HP fields write their value on leaving whether or not it differs from the unit's, so text
    // that was dropped must leave nothing behind that a later pass through the field would write.
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormTALIXHPTest1 page;
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();
    auto *se45 = page.findChild<VKBoundSpinEdit *>(QStringLiteral("SE45"));
    ASSERT_TRUE(se45);
    page.activateWindow();
    se45->setFocus();
    se45->editor()->selectAll();
    QTest::keyClicks(se45->editor(), QStringLiteral("470"));
    page.GoOffLine();

    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();
    page.activateWindow();
    se45->setFocus();
    ASSERT_TRUE(se45->hasFocus());
    const size_t mark = rig.traceMark();
    QTest::keyClick(se45->editor(), Qt::Key_Tab);
    EXPECT_FALSE(se45->hasFocus());
    ASSERT_TRUE(rig.waitPolled(mark));
    EXPECT_TRUE(rig.writesTo(45).empty());
    page.GoOffLine();
}

// The reference slider (register 46) on line, the slider rule: a key or a press on the groove
// writes its first step at once; held, the steps that follow write nothing, and the value at the
// release is written once; a click on the handle that moves nothing writes nothing; a click on
// the groove or a key pressed and let go writes its one step once and leaves nothing stepping,
// whether the window system hands the release over after the press's write or queued with the
// press (met inside the write's wait). Counted exactly on the unit's trace, after the release and
// two more polls.
namespace {

struct ReferenceGesture {
    const char *name;
    enum Kind { Groove, Key, HandleClick, GrooveClick, KeyClick, Drag } kind;
    Qt::Key key;
    int firstStep;   // what the first step adds to 500
    Delivery how = Delivery::AtOnce;
};

void PrintTo(const ReferenceGesture &g, std::ostream *os) { *os << g.name; }

const ReferenceGesture kReferenceGestures[] = {
    {"GrooveHeldTowardsTheEnd", ReferenceGesture::Groove, Qt::Key_unknown, 10},
    {"LeftHeld", ReferenceGesture::Key, Qt::Key_Left, -1},
    {"PageDownHeld", ReferenceGesture::Key, Qt::Key_PageDown, -10},
    {"UpHeld", ReferenceGesture::Key, Qt::Key_Up, 1},
    {"HandleClickedWithoutAMove", ReferenceGesture::HandleClick, Qt::Key_unknown, 0},
    {"GrooveClicked", ReferenceGesture::GrooveClick, Qt::Key_unknown, 10},
    {"GrooveClickedQueued", ReferenceGesture::GrooveClick, Qt::Key_unknown, 10, Delivery::Queued},
    {"GrooveClickedTowardsTheStartQueued", ReferenceGesture::GrooveClick, Qt::Key_unknown, -10, Delivery::Queued},
    {"PageUpPressedQueued", ReferenceGesture::KeyClick, Qt::Key_PageUp, 10, Delivery::Queued},
    {"HandleDragged", ReferenceGesture::Drag, Qt::Key_unknown, 0},
    {"HandleDraggedQueued", ReferenceGesture::Drag, Qt::Key_unknown, 0, Delivery::Queued},
};

class TalixHPReference : public ::testing::TestWithParam<ReferenceGesture>
{
};

} // namespace

TEST_P(TalixHPReference, WritesTheFirstStepAtOnceAndTheValueAtTheReleaseOnce)
{
    const ReferenceGesture &g = GetParam();
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(RegReference, 500);
    TFormTALIXHPTest1 page;
    page.resize(1400, 900);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();
    QSlider *slider = page.SBPw;
    ASSERT_TRUE(rig.waitFor([&] { return slider->isVisible() && slider->value() == 500; })) << slider->value();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    const size_t before = rig.writesTo(RegReference).size();
    auto writes = [&] {
        std::vector<uint16_t> w = rig.writesTo(RegReference);
        w.erase(w.begin(), w.begin() + long(before));
        return w;
    };

    if (g.kind == ReferenceGesture::HandleClick) {
        const QPoint handle = SliderHandleRect(slider).center();
        PressAt(slider, handle);
        ReleaseAt(slider, handle);
        ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
        EXPECT_EQ(writes(), std::vector<uint16_t>{});
        EXPECT_EQ(slider->value(), 500);
        return;
    }

    if (g.kind == ReferenceGesture::Drag) {
        // Dragged to the right and let go: the value at the release, once.
        slider->setFocus(Qt::MouseFocusReason);   // a press sent straight to it gives none
        SliderDrag drag(slider, g.how);
        drag.press();
        for (int i = 0; i < 4; ++i)
            drag.moveBy(slider->width() / 10);
        drag.release();
        ASSERT_TRUE(drag.deliver()) << g.name << ": the drag was not delivered";
        ASSERT_TRUE(rig.waitFor([&] { return !writes().empty() && !slider->isSliderDown(); })) << g.name;
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_GT(slider->value(), 500);
        EXPECT_EQ(writes(), std::vector<uint16_t>{uint16_t(slider->value())}) << g.name;
        return;
    }

    if (g.kind == ReferenceGesture::GrooveClick || g.kind == ReferenceGesture::KeyClick) {
        GestureEvents click(g.how);
        if (g.kind == ReferenceGesture::GrooveClick) {
            const QPoint at = SliderTrackAt(slider, g.firstStep > 0);
            click.press(slider, at);
            click.release(slider, at);
        } else {
            slider->setFocus(Qt::MouseFocusReason);
            click.key(slider, g.key, true);
            click.key(slider, g.key, false);
        }
        ASSERT_TRUE(click.deliver()) << g.name << ": the click was not delivered";
        ASSERT_TRUE(rig.waitFor([&] { return !writes().empty() && !VKWheelPolicy::Held(slider); })) << g.name;
        // Nothing left to step it: no timer of its own (its repeat runs on one).
        EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(slider).isEmpty()) << g.name;
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_EQ(writes(), std::vector<uint16_t>{uint16_t(500 + g.firstStep)}) << g.name;
        EXPECT_EQ(slider->value(), 500 + g.firstStep);
        EXPECT_EQ(rig.sim.model.reg(RegReference), 500 + g.firstStep);
        return;
    }

    QPoint track;
    if (g.kind == ReferenceGesture::Groove) {
        track = SliderTrackAt(slider, true);
        PressAt(slider, track);
    } else {
        slider->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(slider->hasFocus());
        HoldKey(slider, g.key, 0);
    }
    // The first step at once.
    ASSERT_TRUE(rig.waitFor([&] { return !writes().empty(); })) << g.name;
    EXPECT_EQ(writes(), std::vector<uint16_t>{uint16_t(500 + g.firstStep)});
    // Held on: the slider moves on, nothing more reaches the unit.
    if (g.kind == ReferenceGesture::Groove) {
        ASSERT_TRUE(rig.waitFor([&] { return slider->value() >= 500 + 4 * g.firstStep; }, 10000)) << slider->value();
    } else {
        for (int i = 0; i < 4; ++i) {
            RepeatKey(slider, g.key, 1);
            ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 1));
        }
    }
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(writes().size(), 1u) << g.name;

    if (g.kind == ReferenceGesture::Groove)
        ReleaseAt(slider, track);
    else
        ReleaseKey(slider, g.key);
    const int released = slider->value();
    ASSERT_NE(released, 500 + g.firstStep);
    ASSERT_TRUE(rig.waitFor([&] { return writes().size() > 1; })) << g.name;
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(writes(), (std::vector<uint16_t>{uint16_t(500 + g.firstStep), uint16_t(released)})) << g.name;
    EXPECT_EQ(rig.sim.model.reg(RegReference), released);
}

INSTANTIATE_TEST_SUITE_P(Gestures, TalixHPReference, ::testing::ValuesIn(kReferenceGestures),
                         [](const ::testing::TestParamInfo<ReferenceGesture> &i) { return std::string(i.param.name); });
