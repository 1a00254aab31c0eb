// The VK47 (VK58M) TEST page against a simulated VK47 over the pty, and the firing codecs it adds
// to the VK byte codecs.
#include "LiveRig.h"

#include "DipSwitch8.h"
#include "TFormVK47Test1.h"
#include "UnitVK.h"
#include "VKByteRegs.h"
#include "VKMarkedPager.h"
#include "VKSignalLed.h"
#include "VKTestPollers.h"

#include "VKScanner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace VKByteRegs;

namespace {

TEST(VK47Codec, FiringDecodeOfRegister125)
{
    // type tab (-1: unknown), soft start ticked, soft-start box shown, delay trigger shown
    const struct { uint16_t reg; int tab; bool ss, ssBox, dt; int ssTime; } cases[] = {
        {0x0001, 0, false, true, false, 0},    {0x0002, 1, false, true, false, 0},
        {0x0023, 2, false, false, true, 0},    // BF with delay trigger
        {0x0024, 3, false, false, false, 0},   // PA with delay trigger: no delay spin
        {0x0014, 3, true, true, false, 0},     // PA with soft start
        {0x0A13, 2, true, true, false, 10},    {0x0000, -1, false, true, false, 0},
        {0x0035, -1, false, true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reg);
        const FiringView v = DecodeFiring(c.reg);
        EXPECT_EQ(v.type ? int(*v.type) - 1 : -1, c.tab);
        EXPECT_EQ(v.softStart, c.ss);
        EXPECT_EQ(v.softStartBox, c.ssBox);
        EXPECT_EQ(v.delayTrigger, c.dt);
        EXPECT_EQ(v.softStartTime, c.ssTime);
    }
    EXPECT_EQ(FiringTypeWord(0x0A13, Firing::PA), 0x0A14);      // options and soft start kept
    EXPECT_EQ(FiringCycleWord(0x12FF, Firing::ZC), 0x3CFF);     // 60 in the high byte
    EXPECT_EQ(FiringCycleWord(0x12FF, Firing::SC), 0xF0FF);     // 240
    EXPECT_EQ(SoftStartOptionWord(0x0203, true), 0x0213);
    EXPECT_EQ(SoftStartOptionWord(0x0213, false), 0x0203);
    EXPECT_EQ(DelayTriggerSteps(2.5), 25);
    EXPECT_EQ(DelayTriggerSteps(7.0), 50);
    EXPECT_EQ(DelayTriggerSteps(-1.0), 0);
    const auto t = GuardedWrites({{125, 0x0001}, {127, 0x3C00}});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].par, 123);
    EXPECT_EQ(t[0].value, 0x5A17);
    EXPECT_EQ(t[2].par, 127);
}

struct VK47Rig : LiveRig {
    explicit VK47Rig(const std::string &unitKey = "") : LiveRig("VK47", unitKey)
    {
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    }
    // Writes of fc 6/16 to 124-128 after trace position `from`, each checked to follow the enable word.
    int guardedWrites(size_t from = 0)
    {
        const auto tr = trace();
        int n = 0;
        for (size_t i = from; i < tr.size(); ++i) {
            const SimRequest &r = tr[i];
            if ((r.function != 6 && r.function != 16) || r.address < 124 || r.address > 128)
                continue;
            ++n;
            size_t j = i;
            while (j > 0 && tr[j - 1].function != 6 && tr[j - 1].function != 16)
                --j;
            // The write before it is the enable word, or another write of the same table.
            while (j > 0 && tr[j - 1].address >= 124 && tr[j - 1].address <= 128) {
                --j;
                while (j > 0 && tr[j - 1].function != 6 && tr[j - 1].function != 16)
                    --j;
            }
            EXPECT_GT(j, 0u);
            if (j > 0) {
                EXPECT_EQ(tr[j - 1].address, 123);
                EXPECT_EQ(tr[j - 1].values.empty() ? 0 : tr[j - 1].values[0], 0x5A17);
            }
            EXPECT_EQ(r.note.find("refused"), std::string::npos) << r.note;
        }
        return n;
    }
    size_t mark() { return trace().size(); }
    int writesAfter(size_t from)
    {
        const auto tr = trace();
        int n = 0;
        for (size_t i = from; i < tr.size(); ++i)
            if (tr[i].function == 6 || tr[i].function == 16)
                ++n;
        return n;
    }
};

uint16_t unitReg(LiveRig &rig, int n) { return rig.sim.model.reg(n); }

TEST(VK47Page, GoesOnLineFollowsTheUnitAndGoesOffLine)
{
    VK47Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK47Test1 page;
    // Without a thread the tick shows nothing.
    page.VKRefreshTestValue();
    EXPECT_EQ(page.OPFiring->markedIndex(), -1);
    // The skeleton's tick refreshes the page every 20 ms while it is on line.
    EXPECT_EQ(page.Session().Timer().interval(), 20);

    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_NE(PollingVK47, nullptr);
    EXPECT_TRUE(page.Session().TimerRunning());
    // On line the button says so by colour: green; grey again off line; its caption bold in both.
    EXPECT_EQ(ButtonFace(page.GBOnLine), QColor(0x00, 0x80, 0x00));
    EXPECT_TRUE(page.GBOnLine->font().bold());
    // Preset: BF, 8 bursts, delay 3.0 ms, soft start 20 ms, cycle 240 of 255.
    ASSERT_TRUE(rig.waitFor([&] { return page.OPFiring->markedIndex() == 2; }));
    EXPECT_EQ(page.OPFiring->currentIndex(), 2);
    EXPECT_EQ(page.lblFirngType->text(), "BF");
    EXPECT_EQ(page.txtNumBurst->value(), 8);
    EXPECT_DOUBLE_EQ(page.SE_DT->value(), 3.0);
    EXPECT_EQ(page.lblCt->text(), "12000 msec");   // 240 x 12750 / 255
    EXPECT_EQ(rig.writesAfter(0), 0);               // the refresh moved the tab: nothing written

    // Registers 1-6: current on the unit-size span, status, reference.
    rig.sim.model.setReg(1, 102);
    rig.sim.model.setReg(3, 0x05);
    rig.sim.model.setReg(4, 0x06);
    rig.sim.model.setReg(5, 128);
    rig.sim.model.setReg(6, 128);
    ASSERT_TRUE(rig.waitFor([&] { return page.LEDCurrent->text() == "10" && page.LEDPower->text() == "50"; }));
    EXPECT_TRUE(page.LedGreen->isOn());
    EXPECT_TRUE(page.LedRed->isOn());
    EXPECT_FALSE(page.LedYellow->isOn());
    EXPECT_TRUE(page.GBInpSel->isChecked());
    EXPECT_TRUE(page.GBEnable->isChecked());
    EXPECT_FALSE(page.SBPw->isHidden());
    EXPECT_EQ(page.SBPw->value(), 128);
    // The reference on the external input: the set-point row keeps its place, greyed, so the
    // rows below do not move under the mouse.
    rig.sim.model.setReg(4, 0x04);
    ASSERT_TRUE(rig.waitFor([&] { return !page.GBPW50->isEnabled(); }));
    EXPECT_FALSE(page.GBPW50->isHidden());
    EXPECT_FALSE(page.SBPw->isHidden());
    EXPECT_FALSE(page.SBPw->isEnabled());
    rig.sim.model.setReg(4, 0x06);
    ASSERT_TRUE(rig.waitFor([&] { return page.SBPw->isEnabled() && page.GBPW50->isEnabled(); }));
    EXPECT_EQ(page.SERescaling->value(), 50);
    page.AdvComboBox1->setCurrentIndex(2);   // 35A: 50 A span
    ASSERT_TRUE(rig.waitFor([&] { return page.LEDCurrent->text() == "20"; }));

    // Register 125: PA with soft start 50 (x 10 ms).
    rig.sim.model.setReg(125, VKUnit::pack(50, 0x14));
    ASSERT_TRUE(rig.waitFor([&] { return page.OPFiring->markedIndex() == 3; }));
    EXPECT_EQ(page.lblFirngType->text(), "PA");
    EXPECT_TRUE(page.CBSoftStart->isChecked());
    EXPECT_FALSE(page.SE_SoftS->isHidden());
    EXPECT_FALSE(page.CBSoftStart->isHidden());
    EXPECT_TRUE(page.SE_DT->isHidden());
    EXPECT_EQ(page.SE_SoftS->value(), 50);
    EXPECT_EQ(page.lblSSt->text(), "500 ms");
    // BF with delay trigger: the delay spin takes the soft start's place.
    rig.sim.model.setReg(125, VKUnit::pack(50, 0x23));
    ASSERT_TRUE(rig.waitFor([&] { return page.OPFiring->markedIndex() == 2; }));
    EXPECT_FALSE(page.SE_DT->isHidden());
    EXPECT_TRUE(page.CBSoftStart->isHidden());
    EXPECT_TRUE(page.lbl_SS->isHidden());
    // While the mouse is on the tabs the tab is left alone.
    page.Page().FirInEdit = true;
    rig.sim.model.setReg(125, 0x0001);
    ASSERT_TRUE(rig.waitFor([&] { return page.CBSoftStart->isVisibleTo(&page); }));
    EXPECT_EQ(page.OPFiring->markedIndex(), 2);
    page.Page().FirInEdit = false;
    ASSERT_TRUE(rig.waitFor([&] { return page.OPFiring->markedIndex() == 0; }));
    EXPECT_EQ(rig.writesAfter(0), 0);

    // A silent unit reddens the scanner.
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return page.scanner->activeColour() == QColor(Qt::red); }));
    rig.sim.model.silent = false;

    page.GoOffLine();
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_EQ(PollingVK47, nullptr);
    EXPECT_EQ(ButtonFace(page.GBOnLine), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(page.GBOnLine->font().bold());
}

TEST(VK47Page, UnitSizeSetsTheCurrentFullScaleAsOnTheVK64Page)
{
    VK47Rig rig;
    TFormVK47Test1 page;
    const struct { const char *size; double span; } sizes[] = {
        {"15A", 25},   {"25A", 25},   {"35A", 50},   {"45A", 50},   {"55A", 50},   {"60A", 100},
        {"75A", 100},  {"90A", 100},  {"100A", 100}, {"110A", 100}, {"125A", 150}, {"150A", 200},
        {"200A", 250}, {"225A", 250}, {"275A", 400}, {"300A", 400}, {"350A", 400}, {"400A", 400},
        {"450A", 800}, {"500A", 800}, {"600A", 800}, {"700A", 800},
    };
    ASSERT_EQ(page.AdvComboBox1->count(), int(std::size(sizes)));
    for (const auto &c : sizes) {
        page.AdvComboBox1->setCurrentIndex(page.AdvComboBox1->findText(QLatin1String(c.size)));
        EXPECT_EQ(page.AdvComboBox1->currentText(), QLatin1String(c.size));
        EXPECT_DOUBLE_EQ(page.Page().CT_Span, c.span) << c.size;
    }
    page.AdvComboBox1->setCurrentIndex(-1);
    EXPECT_DOUBLE_EQ(page.Page().CT_Span, 25.0);
}

TEST(VK47Page, TableWritesAreLedByTheEnableWordAndKeepTheOtherBits)
{
    VK47Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK47Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    rig.sim.model.setReg(127, VKUnit::pack(100, 0x55));
    ASSERT_TRUE(rig.waitFor([&] { return page.OPFiring->markedIndex() == 2 && page.lblCt->text() == "5000 msec"; }));

    // Firing: ZC writes the type and its default cycle time, keeping soft start and 127's low byte.
    page.OPFiringClick(0);
    ASSERT_TRUE(rig.waitFor([&] { return (unitReg(rig, 125) & 0x0F) == 1; }));
    EXPECT_EQ(unitReg(rig, 125), VKUnit::pack(2, 0x01));
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 127) == VKUnit::pack(60, 0x55); }));
    ASSERT_TRUE(rig.waitFor([&] { return page.OPFiring->markedIndex() == 0; }));
    page.OPFiringClick(3);
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 127) == VKUnit::pack(240, 0x55); }));
    EXPECT_EQ(unitReg(rig, 125) & 0x0F, 4);

    // The spins write only for the user in them: the page is shown and active.
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // Delay trigger 2.5 ms into 124's low byte (arrows), keeping the high byte.
    rig.sim.model.setReg(125, VKUnit::pack(2, 0x23));
    ASSERT_TRUE(rig.waitFor([&] { return page.SE_DT->isVisible(); }));
    page.SE_DT->setFocus();
    page.SE_DT->setValue(2.5);
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 124) == VKUnit::pack(20, 25); }));
    // Bursts by Enter into 126's low byte.
    page.txtNumBurst->setFocus();
    page.txtNumBurst->selectAll();
    QTest::keyClicks(page.txtNumBurst, "40");
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(unitReg(rig, 126), VKUnit::pack(3, 8));   // typing alone sends nothing
    QTest::keyClick(page.txtNumBurst, Qt::Key_Return);
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 126) == VKUnit::pack(3, 40); }));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(rig.writesTo(126).size(), 1u);   // one write, with what was typed
    // Soft start on, then its time (arrows).
    rig.sim.model.setReg(125, VKUnit::pack(2, 0x03));
    ASSERT_TRUE(rig.waitFor([&] { return page.CBSoftStart->isVisible() && !page.SE_DT->isVisible(); }));
    page.CBSoftStartClick(true);
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 125) == VKUnit::pack(2, 0x13); }));
    ASSERT_TRUE(rig.waitFor([&] { return page.SE_SoftS->isVisible(); }));
    page.SE_SoftS->setFocus();
    page.SE_SoftS->setValue(30);
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 125) == VKUnit::pack(30, 0x13); }));

    EXPECT_EQ(rig.guardedWrites(), 8);   // 125 and 127 twice, 124, 126, 125 twice
}

TEST(VK47Page, CommandsToggleRegister4AndSetTheReference)
{
    VK47Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK47Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    // The unit's word changed behind the page: the toggle works on what it reads now.
    rig.sim.model.setReg(4, 0x0006);
    page.GBEnableClick();
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 4) == 0x0002; }));
    page.GBInpSelClick();
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 4) == 0x0000; }));
    page.GBEnableClick();
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 4) == 0x0004; }));
    page.PresetClick(128);
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 5) == 128; }));
    page.SERescaling->setValue(50);
    page.SERescalingEnter();
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 6) == 127; }));   // 50 x 255 / 100
    EXPECT_TRUE(rig.writesTo(123).empty());   // command registers go without the enable word

    // The mouse on the firing tabs holds the refresh off them; entering the panel below frees it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(page.OPFiring->tabBar(), &enter);
    EXPECT_TRUE(page.Page().FirInEdit);
    QApplication::sendEvent(page.OPFiring->widget(2), &enter);
    EXPECT_FALSE(page.Page().FirInEdit);
    QApplication::sendEvent(page.OPFiring->tabBar(), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(page.OPFiring->tabBar(), &leave);
    EXPECT_FALSE(page.Page().FirInEdit);
}

TEST(VK47Page, FiringInterlockWritesNothing)
{
    VK47Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK47Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return page.OPFiring->markedIndex() == 2; }));

    // A firing type chosen by an input, on either input.
    for (auto di : {std::pair{4, 0}, std::pair{0, 4}}) {
        rig.sim.model.setReg(32, uint16_t(di.first));
        rig.sim.model.setReg(33, uint16_t(di.second));
        const size_t m = rig.mark();
        page.OPFiringClick(0);
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));   // a table would have been served by now
        EXPECT_EQ(rig.writesAfter(m), 0);
        EXPECT_EQ(unitReg(rig, 125) & 0x0F, 3);
        EXPECT_EQ(page.OPFiring->currentIndex(), 2);   // the tab went back to the unit's type
    }
    // Inputs free but the unit does not answer the read: nothing either.
    rig.sim.model.setReg(32, 0);
    rig.sim.model.setReg(33, 0);
    rig.sim.model.silent = true;
    const size_t m = rig.mark();
    page.OPFiringClick(1);
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(rig.writesAfter(m), 0);
    EXPECT_EQ(unitReg(rig, 125) & 0x0F, 3);
}

TEST(VK47Page, PulsesSetThenClearThroughTheThread)
{
    VK47Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    OptCalConfirm = true;
    TFormVK47Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    TPollingVK47 *thread = PollingVK47;

    rig.answer = VKResNo;
    size_t before = rig.writesTo(4).size();
    page.GBCalibClick();
    EXPECT_EQ(rig.writesTo(4).size(), before);   // "No": nothing sent

    rig.answer = VKResYes;
    page.GBCalibClick();
    ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(4).size() >= before + 2; }));
    auto w = rig.writesTo(4);
    EXPECT_TRUE(w[before] & 1);
    EXPECT_FALSE(w[before + 1] & 1);
    EXPECT_EQ(PollingVK47, thread);   // the thread kept running
    // The unit calibrates: wait box up, all three LEDs on; a reset now sends nothing.
    ASSERT_TRUE(rig.waitFor([&] { return page.LedGreen->isOn() && page.LedRed->isOn() && page.LedYellow->isOn(); }));
    before = rig.writesTo(4).size();
    page.GBResetClick();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(rig.writesTo(4).size(), before);

    rig.sim.model.setReg(3, 0x03);   // calibration over, alarms up
    ASSERT_TRUE(rig.waitFor([&] { return !page.LedGreen->isOn() && page.LedRed->isOn() && page.LedYellow->isOn(); }));
    page.GBResetClick();
    ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(4).size() >= before + 2; }));
    w = rig.writesTo(4);
    EXPECT_TRUE(w[before] & 8);
    EXPECT_FALSE(w[before + 1] & 8);
    EXPECT_EQ(unitReg(rig, 3) & 0x03, 0);   // the unit cleared its alarms
    EXPECT_EQ(PollingVK47, thread);
    OptCalConfirm = false;
}

TEST(VK47Page, OffLineDuringAPulseClearsDirectlyAndLeavesNoThread)
{
    VK47Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    OptCalConfirm = false;
    TFormVK47Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    QTimer::singleShot(300, &page, [&] { page.GoOffLine(); });
    page.GBCalibClick();
    EXPECT_EQ(PollingVK47, nullptr);
    EXPECT_FALSE(VKVK47PollerInstance().Exists());
    const auto w = rig.writesTo(4);
    ASSERT_GE(w.size(), 2u);
    EXPECT_TRUE(w[w.size() - 2] & 1);
    EXPECT_FALSE(w.back() & 1);   // the clear still reached the unit
}

TEST(VK47Page, OffLineKeysAskToGoOnLineAndSendNothing)
{
    VK47Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK47Test1 page;
    const size_t m = rig.mark();
    for (QObject *spinBox : {static_cast<QObject *>(page.SE_SoftS), static_cast<QObject *>(page.SE_DT),
                             static_cast<QObject *>(page.txtNumBurst)}) {
        const size_t shown = rig.messages.size();
        EXPECT_TRUE(page.SpinKeyPress(spinBox, 13));
        ASSERT_EQ(rig.messages.size(), shown + 1);
        EXPECT_EQ(rig.messages.back().text, "Click ON LINE first");
    }
    page.OPFiringClick(0);
    page.CBSoftStartClick(true);
    page.GBCalibClick();
    page.GBResetClick();
    EXPECT_EQ(rig.mark(), m);   // no traffic at all
}

} // namespace
