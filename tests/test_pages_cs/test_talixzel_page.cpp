// The C-family TEST page against the simulated unit over the pseudo-terminal: going on and off
// line, live values, a committed edit, commands, the unit check and a silent unit.
#include "TestPageRig.h"
#include "TFormTalixSTest1.h"

#include "VKChart.h"
#include "VKNameBinderWidgets.h"
#include "VKTalixCRegs.h"
#include "VKTalixZelPoller.h"
#include "VKUnitWordsTalixC.h"
#include "VKWheelPolicy.h"
#include "SliderDrag.h"
#include "WheelTurn.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QSlider>
#include <QStyle>
#include <QMouseEvent>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace VKTalixC;

namespace {

// Index of the first entry at or after from that matches, or -1.
template <class F> int findFrom(const std::vector<SimRequest> &t, size_t from, F pred)
{
    for (size_t i = from; i < t.size(); ++i)
        if (pred(t[i]))
            return static_cast<int>(i);
    return -1;
}

bool isRead(const SimRequest &r, int addr, int count) { return r.function == 3 && r.address == addr && r.count == count; }
bool isWrite(const SimRequest &r, int addr, uint16_t v)
{
    return r.function == 6 && r.address == addr && !r.values.empty() && r.values[0] == v;
}

} // namespace

TEST(TalixZelPage, GoesOnLineShowsTheUnitAndGoesOffLineLocked)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    EXPECT_TRUE(rig.page->GBOnLine->isChecked());
    ASSERT_NE(PollingTalixZelx, nullptr);
    EXPECT_EQ(PollingTalixZelx->Model, "TALIXC");
    EXPECT_EQ(rig.page->lblSerch->text(), "Found");
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('\n').toStdString();

    // Trace: the search probes the model code, the page reads 101, 36 and 121, only then unlocks
    // the unit, and the thread polls its blocks.
    ASSERT_TRUE(rig.sim.trace().waitFor(
        [](const std::vector<SimRequest> &t) {
            return findFrom(t, 0, [](const SimRequest &r) { return isRead(r, 101, 60); }) >= 0;
        },
        3000));
    const auto t = rig.trace();
    const int probe = findFrom(t, 0, [](const SimRequest &r) { return isRead(r, 121, 1); });
    ASSERT_GE(probe, 0);
    const int r101 = findFrom(t, probe + 1, [](const SimRequest &r) { return isRead(r, 101, 1); });
    const int r36 = findFrom(t, r101 + 1, [](const SimRequest &r) { return isRead(r, 36, 1); });
    const int r121 = findFrom(t, r36 + 1, [](const SimRequest &r) { return isRead(r, 121, 1); });
    const int unlock = findFrom(t, 0, [](const SimRequest &r) { return isWrite(r, 1, VKTalixC_WriteUnlockWord); });
    EXPECT_GT(r101, probe);
    EXPECT_GT(r36, r101);
    EXPECT_GT(r121, r36);
    EXPECT_GT(unlock, r121);
    EXPECT_EQ(findFrom(t, 0, [](const SimRequest &r) { return r.function == 6 || r.function == 16; }), unlock);
    EXPECT_GE(findFrom(t, unlock, [](const SimRequest &r) { return isRead(r, 1, 100); }), 0);
    EXPECT_EQ(rig.sim.model.reg(1), VKTalixC_WriteUnlockWord);

    // The refresh shows the unit: the serial number, the voltage-gauge scale of a 400 V line.
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->lblSN->text().startsWith("S.N: 2024031"); }));
    EXPECT_EQ(rig.page->_DMVoltage->maxText(), "480V");
    EXPECT_EQ(rig.page->lblMonFiring_->text(), "Firing: BF");
    EXPECT_EQ(rig.page->lblMonFeedback->text(), "Control: V");

    // A value changed on the unit appears within a few ticks.
    rig.sim.model.setReg(10, 231);
    rig.unit.setStatusBit(StsSC, true);
    auto *a10 = rig.page->findChild<QLineEdit *>("ATxtPar10");
    ASSERT_TRUE(a10);
    EXPECT_TRUE(rig.waitFor([&] { return a10->text() == "231" && rig.page->LedSC->isOn(); }, 2000));

    // Off line: the thread is freed, register 1 locked again, the port closed.
    const size_t before = rig.sim.requests();
    rig.page->GBOnLine->click();
    EXPECT_EQ(rig.page->OnLine, 0);
    EXPECT_FALSE(rig.page->GBOnLine->isChecked());
    EXPECT_EQ(PollingTalixZelx, nullptr);
    EXPECT_FALSE(rig.port.Connected);
    EXPECT_EQ(rig.sim.model.reg(1), 0);
    const auto after = rig.trace();
    ASSERT_GT(after.size(), before);
    EXPECT_TRUE(isWrite(after.back(), 1, 0));
    EXPECT_FALSE(rig.page->Session().Timer().isActive());
    // Going off line twice is harmless and talks to nobody.
    rig.page->GoOffLine();
    EXPECT_EQ(rig.sim.requests(), after.size());
}

TEST(TalixZelPage, ACommittedEditWritesItsRegisterOnce)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    auto *se23 = rig.page->findChild<VKBoundSpinEdit *>("SE23");
    ASSERT_TRUE(se23);
    ASSERT_TRUE(rig.waitFor([&] { return se23->value() == 1; }));   // 1.0 s from the unit

    se23->setFocus();
    se23->editor()->selectAll();
    QTest::keyClicks(se23->editor(), "12");
    EXPECT_TRUE(rig.writesTo(23).empty()) << "typing must not write";
    QTest::keyClick(se23, Qt::Key_Return);
    rig.page->GBOnLine->setFocus();   // leaving the editor after Enter
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(23) == 120; }));
    // A few more polls: the editor shows the unit's value and nothing more was written.
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    ASSERT_TRUE(rig.waitFor([&] { return se23->value() == 12; }));
    EXPECT_EQ(rig.writesTo(23), std::vector<uint16_t>({120}));
    EXPECT_EQ(se23->value(), 12);
}

TEST(TalixZelPage, CommandsReachTheUnitAndTheMonitorsFollow)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);

    // Firing mode: the ZC tab writes code 1 and the monitor follows.
    rig.page->TBFiring->click();
    ASSERT_TRUE(rig.page->SPFiring->isVisible());
    QTabBar *bar = rig.page->OPFiring->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PageZC).center());
    EXPECT_EQ(rig.writesTo(RegFiring), std::vector<uint16_t>({1}));
    EXPECT_EQ(rig.sim.model.reg(RegFiring), 1);
    EXPECT_TRUE(rig.waitFor([&] { return rig.page->lblMonFiring_->text() == "Firing: ZC"; }));
    EXPECT_EQ(rig.page->OPFiring->currentIndex(), PageZC);

    // Enable and a set point of 50 %: the unit runs and the output gauge follows.
    rig.page->TBEnable->click();
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->LedRUN->isOn() && rig.page->LedON->isOn(); }));
    rig.page->GBPW50->click();
    EXPECT_TRUE(rig.waitFor([&] { return rig.page->_DMReadPower->position() == 50; }));
    EXPECT_EQ(rig.sim.model.reg(RegSetPoint), 512);
    EXPECT_EQ(rig.page->SBPw->value(), 512);

    // Control mode: external is a table of two writes.
    rig.page->TBFeedBack->click();
    QTabBar *fb = rig.page->OPFeedback->tabBar();
    QTest::mouseClick(fb, Qt::LeftButton, {}, fb->tabRect(PageExt).center());
    EXPECT_TRUE(rig.waitFor([&] { return rig.page->lblMonFeedback->text() == "Control: Ext"; }));
    EXPECT_EQ(rig.sim.model.reg(RegInput2Function), 1);

    // The load's neutral, both ways: the box's state goes to register 156.
    for (bool connected : {true, false}) {
        rig.page->Logic().CBLoadNeutralConnectedClick(connected);
        EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(RegNeutral) == (connected ? 1 : 0); })) << connected;
    }

    // Reset of the energy total: asked first, then register 123 := 0.
    rig.sim.model.setReg(RegEnergyLow, 500);
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->lblEnergy3_1->text().startsWith("Energy Tot:50.0"); }));
    // The unit has the energy option: its panel shows with the chart, which takes the readings.
    ASSERT_TRUE(rig.page->SPTotalizer->isVisible());
    ASSERT_NE(rig.page->EnergyChart, nullptr);
    EXPECT_TRUE(rig.page->EnergyChart->isDrawn()) << rig.page->EnergyChart->error().toStdString();
    EXPECT_TRUE(rig.page->EnergyChart->widget()->isVisible());
    EXPECT_TRUE(rig.waitFor([&] { return !rig.page->EnergyChart->series().isEmpty() &&
                                         rig.page->EnergyChart->series().first()->count() > 0; }));
    rig.answer = VKResNo;
    rig.page->AdvToolButton6->click();
    EXPECT_EQ(rig.sim.model.reg(RegEnergyLow), 500);
    rig.answer = VKResYes;
    rig.page->AdvToolButton6->click();
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(RegEnergyLow) == 0; }));
    EXPECT_EQ(rig.messages.size(), 2u);

    // Load current: Enter with an empty editor sends the parameter's own value again.
    VKBoundSpinEdit *load = rig.page->txtLoadCurrent;
    load->setFocus();
    load->editor()->selectAll();
    QTest::keyClick(load->editor(), Qt::Key_Delete);
    QTest::keyClick(load, Qt::Key_Return);
    EXPECT_TRUE(rig.waitFor([&] { return rig.writesTo(RegLoadCurrent) == std::vector<uint16_t>({100}); }));
    load->editor()->selectAll();
    QTest::keyClicks(load->editor(), "12.5");
    QTest::keyClick(load, Qt::Key_Return);
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(RegLoadCurrent) == 125; }));
}

// A click on a firing tab hands the focus to the tab's first field without the user asking: the
// wheel over that field, or over any value control of the tab, writes nothing (the burst count
// is register 20).
TEST(TalixZelPage, WheelAfterAFiringTabClickWritesNothing)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    rig.page->TBFiring->click();
    ASSERT_TRUE(rig.page->SPFiring->isVisible());
    QTabBar *bar = rig.page->OPFiring->tabBar();
    ASSERT_TRUE(bar->isTabVisible(PageBF_S));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PageBF_S).center());
    ASSERT_EQ(rig.page->OPFiring->currentIndex(), PageBF_S);
    // The tab's own write (the firing mode) is the click's; what follows must write nothing.
    ASSERT_TRUE(rig.waitFor([&] { return !rig.writesTo(RegFiring).empty(); }));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const uint16_t burst = rig.sim.model.reg(20);
    const size_t mark = rig.traceMark();

    // Where the toolkit put the focus, or the tab's first field as the user met it.
    QWidget *focused = QApplication::focusWidget();
    if (!VKWheelPolicy::Governs(focused) && !(focused && VKWheelPolicy::Governs(focused->parentWidget()))) {
        rig.page->txtNumBurst_BFS->setFocus(Qt::TabFocusReason);
        focused = rig.page->txtNumBurst_BFS;
    }
    QStringList turned;
    QWidget *tab = rig.page->OPFiring->widget(PageBF_S);
    QList<QWidget *> controls{focused};
    for (QWidget *w : tab->findChildren<QWidget *>())
        if (VKWheelPolicy::Governs(w) && w->isVisible() && w != focused)
            controls << w;
    for (QWidget *w : controls) {
        TurnWheel(w, 1);
        TurnWheel(w, 1);
        TurnWheel(w, -1);
        turned << w->objectName();
    }
    ASSERT_TRUE(turned.contains("txtNumBurst_BFS")) << turned.join(' ').toStdString();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const std::vector<SimRequest> trace = rig.trace();
    for (size_t i = mark; i < trace.size(); ++i)
        EXPECT_FALSE(trace[i].function == 5 || trace[i].function == 6 || trace[i].function == 15 ||
                     trace[i].function == 16)
            << "fc " << trace[i].function << " to register " << trace[i].address << " after turns over "
            << turned.join(' ').toStdString();
    EXPECT_EQ(rig.sim.model.reg(20), burst);
}

// The set-point slider dragged with the mouse across half its track writes once, where it is let
// go, not at every position it passes.
TEST(TalixZelPage, DraggedSetPointSliderWritesOnceOnRelease)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    QSlider *slider = rig.page->SBPw;
    // Shown once the page has read that the set point comes from it.
    ASSERT_TRUE(rig.waitFor([slider] { return slider->isVisible(); }, 10000));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const size_t before = rig.writesTo(RegSetPoint).size();

    SliderDrag drag(slider);
    slider->setFocus(Qt::MouseFocusReason);   // the press's own focus, as the window system gives it
    drag.press();
    ASSERT_TRUE(slider->isSliderDown());
    const int stepPx = std::max(2, slider->width() / 20);
    for (int i = 0; i < 8; ++i) {
        drag.moveBy(stepPx);
        QApplication::processEvents();
    }
    ASSERT_GT(slider->sliderPosition(), 0);
    // While the mouse is held nothing has gone, even after the unit has answered two polls.
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(rig.writesTo(RegSetPoint).size(), before);
    drag.release();
    const int released = slider->value();
    ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(RegSetPoint).size() > before; }));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const std::vector<uint16_t> writes = rig.writesTo(RegSetPoint);
    ASSERT_EQ(writes.size(), before + 1);
    EXPECT_EQ(writes.back(), released);
}

TEST(TalixZelPage, CommandsOffLineShowTheMessageAndWriteNothing)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.page->TBFiring->click();
    EXPECT_FALSE(rig.page->SPFiring->isVisible());
    rig.page->GBPW0->click();
    rig.page->GBPW100->click();   // silent off line
    ASSERT_EQ(rig.messages.size(), 2u);
    EXPECT_EQ(rig.messages[0].text, "Take the page on line first");
    EXPECT_EQ(rig.sim.requests(), 0u);
}

TEST(TalixZelPage, UnitTypeCheck)
{
    struct Case {
        const char *model;
        bool skip, model121;
        uint16_t r36;
        bool passes;
    } cases[] = {
        {"TALIXC", false, true, 7, true},     {"TALIXC", false, true, 8, false},  {"TALIXC", false, false, 7, false},
        {"TALIXC", true, false, 3, true},     {"TALIXC2PH", false, true, 8, true}, {"TALIXC2PH", false, true, 7, false},
        {"TALIXC3PH", false, true, 9, true},  {"TALIXC3PH", false, true, 10, true}, {"TALIXC3PH", false, true, 8, false},
        {"TALEX", false, true, 7, true},      {"TALEX3PH", false, true, 8, true},  {"TALEX3PH", false, true, 9, true},
        {"TALEX3PH", false, true, 10, false}, {"TALIXS", false, false, 0, true},   // not one of this page's models
    };
    for (const Case &c : cases)
        EXPECT_EQ(TVKTalixZelPage::UnitPasses(QString::fromLatin1(c.model), c.skip, c.model121, c.r36), c.passes)
            << c.model << " " << c.r36;
}

TEST(TalixZelPage, UnitCheckAcceptsOrRefusesWithTheMessage)
{
    struct Case {
        const char *page;
        const char *unit;
        int type;      // register 36, -1 the unit's own
        bool passes;
        const char *found = "";   // the unit the message names
    } cases[] = {
        {"TALIXC", "TALEX", 7, false, "TALEX 1PH / TALEX 1x3"},   // model code 8 on a TALIX C page
        {"TALIXC2PH", "TALIXC2PH", 7, false, "TALIX C 1PH"},
        {"TALIXC3PH", "TALIXC3PH", 10, true},
        {"TALEX3PH", "TALEX3PH", 8, true},   // the message would name only 0009
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " with " + c.unit);
        TalixCUnit::Options o;
        o.unitType = c.type;
        TestPageRig rig(c.page, c.unit, o);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.clickOnLine();
        EXPECT_EQ(rig.page->OnLine, c.passes ? 1 : 0);
        EXPECT_EQ(PollingTalixZelx != nullptr, c.passes);
        if (c.passes) {
            EXPECT_TRUE(rig.messages.empty());
            continue;
        }
        ASSERT_EQ(rig.messages.size(), 1u);
        const TVKRecipes *rec = rig.recipe();
        const uint16_t code = rig.strum()->VKType;
        EXPECT_EQ(rig.messages[0].text,
                  UnitTypeMessage(LNG_GetString("MSG", "TST_No_Valid_UnitType"), rec->ModelDisplay,
                                  rig.sim.model.reg(121), code, static_cast<uint16_t>(c.type),
                                  TypeRequiredText(rig.key))
                      + QStringLiteral("Unit found: <B>%1</B>").arg(QLatin1String(c.found)));
        EXPECT_FALSE(rig.page->GBOnLine->isChecked());
    }
}

TEST(TalixZelPage, SilentUnitLeavesThePageOffLine)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.silent = true;
    rig.port.VKComSetting.Ser_TimeOut = 40;   // every baud of the search times out
    OptUnitNotFound = true;
    rig.clickOnLine();
    EXPECT_EQ(rig.page->OnLine, 0);
    EXPECT_FALSE(rig.page->GBOnLine->isChecked());
    EXPECT_EQ(PollingTalixZelx, nullptr);
    EXPECT_EQ(rig.page->lblSerch->text(), "NOT Found");
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].text, LNG_GetString("MSG", "REC_ID_Not_Found"));

    // With the option off the page goes on line, but a check whose reads failed refuses the unit;
    // the user hears only that it was not found, not of a unit type read from a stale image.
    OptUnitNotFound = false;
    rig.messages.clear();
    rig.clickOnLine();
    EXPECT_EQ(rig.page->OnLine, 0);
    EXPECT_EQ(PollingTalixZelx, nullptr);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].text, LNG_GetString("MSG", "REC_ID_Not_Found"));
}

TEST(TalixZelPage, UnitThatStopsAnsweringGetsTheNotFoundMessageOnly)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    OptUnitNotFound = false;
    // On line once, so the register image holds this unit's model and type words.
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    rig.clickOnLine();   // off line
    ASSERT_EQ(rig.page->OnLine, 0);
    rig.messages.clear();
    // Short only for the silent search, so that every baud is given up soon; an answering unit
    // keeps the time-out a busy machine needs.
    rig.port.VKComSetting.Ser_TimeOut = 40;

    rig.sim.model.silent = true;
    rig.clickOnLine();
    EXPECT_EQ(rig.page->OnLine, 0);
    EXPECT_EQ(PollingTalixZelx, nullptr);
    EXPECT_EQ(rig.page->lblSerch->text(), "NOT Found");
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].text, LNG_GetString("MSG", "REC_ID_Not_Found"));
    for (const auto &m : rig.messages)
        EXPECT_FALSE(m.text.startsWith(LNG_GetString("MSG", "TST_No_Valid_UnitType")));
}

TEST(TalixZelPage, OffLineCallOnAPageThatWasNeverOnLineTouchesNoUnit)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.port.Connect();   // another page's unit is connected
    ASSERT_TRUE(rig.port.Connected);
    rig.page->GoOffLine();
    EXPECT_TRUE(rig.port.Connected);
    EXPECT_EQ(rig.sim.requests(), 0u);
    EXPECT_EQ(rig.page->OnLine, 0);
}

TEST(TalixZelPage, AThreadLeftForAnotherModelIsReplaced)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    VKTalixZelPollerInstance().Create(QStringLiteral("TALEX"));
    ASSERT_NE(PollingTalixZelx, nullptr);
    EXPECT_FALSE(rig.page->CheckOnline(0)) << "a thread of another model is no on-line state";
    EXPECT_TRUE(rig.messages.empty());
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    ASSERT_NE(PollingTalixZelx, nullptr);
    EXPECT_EQ(PollingTalixZelx->Model, "TALIXC");
    EXPECT_TRUE(rig.page->CheckOnline(0));
}

TEST(TalixZelPage, APressOnTheSetPointTrackRaisesAtMostOneMessageAndWritesNothing)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    QSlider *slider = rig.page->SBPw;
    ASSERT_TRUE(slider->isVisible());
    const QPoint track(slider->width() - 4, slider->height() / 2);
    // The slider's own repeat while the mouse stays down.
    const auto repeat = [slider] {
        for (int i = 0; i < 3; ++i)
            slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    };

    // Off line: one message, and the slider does not move.
    const int before = slider->value();
    QTest::mousePress(slider, Qt::LeftButton, {}, track);
    repeat();
    QTest::mouseRelease(slider, Qt::LeftButton, {}, track);
    EXPECT_EQ(rig.messageTexts(), QStringList({"Take the page on line first"}));
    EXPECT_EQ(slider->value(), before);
    EXPECT_EQ(rig.sim.requests(), 0u);

    // On line with writes from the page blocked by the fieldbus: the message box is modal and the
    // slider goes on stepping behind it as long as it is open.
    rig.sim.model.setReg(RegFieldbus, 0x0002);
    rig.sim.model.setReg(RegSerialWriteEnable, 0);
    rig.sim.model.setReg(RegCommand, rig.sim.model.reg(RegCommand) | (1u << CmdReferenceFromPage));
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    ASSERT_TRUE(rig.waitFor([&] {
        TVKValue *fb = rig.page->Session().Par(RegFieldbus);
        return fb && (fb->BinVal() & 2) && (rig.page->Session().Word(RegCommand) >> CmdReferenceFromPage & 1);
    }));
    rig.messages.clear();
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        rig.messages.push_back(m);
        QDialog box(rig.page.get());
        QTimer::singleShot(0, &box, [&] {
            repeat();
            box.accept();
        });
        box.exec();
        return VKResOk;
    });
    const size_t mark = rig.sim.requests();
    slider->setFocus();
    QTest::mousePress(slider, Qt::LeftButton, {}, track);
    repeat();
    QTest::mouseRelease(slider, Qt::LeftButton, {}, track);
    ASSERT_TRUE(rig.sim.waitRequests(mark + 3));   // the thread polls on: a write would be out
    EXPECT_EQ(rig.messages.size(), 1u) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.writesTo(RegSetPoint).empty());
    EXPECT_FALSE(slider->isSliderDown());
}

// Soft start and ramp have tenths of a second: 0.1 s from the unit shows as 0.1, not 0.
TEST(TalixZelPage, SoftStartAndRampShowTheirTenths)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(23, 1);
    rig.sim.model.setReg(25, 25);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    for (const auto &[name, shown] : {std::pair{"SE23", 0.1}, std::pair{"SE25", 2.5}, std::pair{"SE25b", 2.5}}) {
        SCOPED_TRACE(name);
        auto *se = rig.page->findChild<VKBoundSpinEdit *>(name);
        ASSERT_TRUE(se);
        EXPECT_TRUE(rig.waitFor([&] { return se->text() == QLocale().toString(shown, 'f', 1); }))
            << se->text().toStdString();
    }
}

TEST(TalixZelPage, WhileTheValuesAreStaleThePopUpsSendNothing)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    rig.page->TBFiring->click();
    ASSERT_TRUE(rig.page->SPFiring->isVisible());
    QTabBar *bar = rig.page->OPFiring->tabBar();

    // The unit stops answering: the firing tabs and every other control of the pop-ups are
    // greyed; their Close buttons are not.
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->IsStale(); }));
    const size_t mark = rig.traceMark();
    for (int page : {PageZC, PageBF, PageHC})
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    ASSERT_TRUE(rig.sim.waitRequests(mark + 3));   // polling went on meanwhile
    const std::vector<SimRequest> since = rig.trace();
    for (size_t i = mark; i < since.size(); ++i)
        EXPECT_NE(since[i].function, 6) << "register " << since[i].address << " written while stale";
    for (TVKTestPopup *p : {rig.page->SPFiring, rig.page->SPFeedBack, rig.page->SPBakeOut, rig.page->SPSerialCom}) {
        for (QWidget *w : p->Body()->findChildren<QWidget *>())
            if (w->isEnabled() && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                                   qobject_cast<QComboBox *>(w) || qobject_cast<QTabBar *>(w)))
                ADD_FAILURE() << p->objectName().toStdString() << " " << w->objectName().toStdString() << " usable";
        EXPECT_TRUE(p->CloseButton()->isEnabled()) << p->objectName().toStdString();
    }

    // It answers again: the tabs write again.
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return !rig.page->IsStale(); }, 5000)) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.writesTo(RegFiring).empty());
    for (int page : {PageBF, PageZC})
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    EXPECT_TRUE(rig.waitFor([&] { return !rig.writesTo(RegFiring).empty(); }));
    EXPECT_EQ(rig.sim.model.reg(RegFiring), 1);
}

namespace {

// A change of mode from one of the pagers, and the last register it writes.
struct PagerCase {
    const char *name;
    bool firing;   // the firing pager, else the control-mode one
    int tab;
    int reg;
    uint16_t value;
};

std::ostream &operator<<(std::ostream &o, const PagerCase &c) { return o << c.name; }

class TalixZelPagerPause : public ::testing::TestWithParam<PagerCase>
{
};

} // namespace

// The unit is given time to take a new mode: after the pager's write and its read-back the line
// stays quiet for the pager's pause before the thread asks the unit anything again.
TEST_P(TalixZelPagerPause, TheLineIsQuietForThePauseAfterTheWrite)
{
    const PagerCase &c = GetParam();
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    (c.firing ? rig.page->TBFiring : rig.page->TBFeedBack)->click();
    QTabBar *bar = (c.firing ? rig.page->OPFiring : rig.page->OPFeedback)->tabBar();

    const size_t mark = rig.traceMark();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(c.tab).center());
    // The write, its read-back and the request that follows them.
    int back = -1;
    ASSERT_TRUE(rig.waitFor([&] {
        const std::vector<SimRequest> t = rig.trace();
        const int w = findFrom(t, mark, [&](const SimRequest &r) { return isWrite(r, c.reg, c.value); });
        back = w < 0 ? -1 : findFrom(t, w + 1, [&](const SimRequest &r) { return isRead(r, c.reg, 1); });
        return back >= 0 && static_cast<int>(t.size()) > back + 1;
    }));
    const std::vector<SimRequest> t = rig.trace();
    ASSERT_TRUE(t[back].replySent);
    const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(t[back + 1].time - t[back].replyTime);
    EXPECT_GE(quiet.count(), 100) << "next request: fc " << t[back + 1].function << " register "
                                  << t[back + 1].address;
}

INSTANTIATE_TEST_SUITE_P(Pagers, TalixZelPagerPause,
                         // Modes other than the unit's (BF firing, V control): a click on the
                         // mode the unit is in writes nothing.
                         ::testing::Values(PagerCase{"FiringZC", true, PageZC, RegFiring, 1},
                                           PagerCase{"ControlV2", false, 0, RegControlMode, 0},
                                           PagerCase{"ControlExternal", false, PageExt, RegInput2Function, 1}),
                         [](const auto &i) { return std::string(i.param.name); });

namespace {

// A click on the pager's tab of the mode the unit is in already.
struct CurrentChoice {
    const char *name;
    const char *model;
    bool firing;       // the firing pager, else the control-mode one
    int tab;
    int reg;
    uint16_t word;     // the unit's word for that mode
};

std::ostream &operator<<(std::ostream &o, const CurrentChoice &c) { return o << c.name; }

class TalixZelCurrentChoice : public ::testing::TestWithParam<CurrentChoice>
{
};

template <class Page> void clickCurrentMode(const CurrentChoice &c)
{
    FamilyPageRig<Page, TalixCUnit> rig(c.model, "", PageShow{});
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(c.reg, c.word);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    (c.firing ? rig.page->TBFiring : rig.page->TBFeedBack)->click();
    QTabWidget *pager = c.firing ? rig.page->OPFiring : rig.page->OPFeedback;
    ASSERT_TRUE(rig.waitFor([&] { return pager->isVisible() && pager->currentIndex() == c.tab; }));
    const size_t before = rig.writesTo(c.reg).size();
    QTabBar *bar = pager->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(c.tab).center());
    // Nothing written, looked at after two more polls.
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(rig.writesTo(c.reg).size(), before);
    EXPECT_EQ(rig.sim.model.reg(c.reg), c.word);
}

} // namespace

// A choice equal to the current one writes nothing: a click on the firing or control tab of the
// mode the unit is in already (on the TALIX S page the BF tab is the only one).
TEST_P(TalixZelCurrentChoice, AClickOnTheCurrentModeWritesNothing)
{
    const CurrentChoice &c = GetParam();
    if (QLatin1String(c.model) == QLatin1String("TALIXS"))
        clickCurrentMode<TFormTalixSTest1>(c);
    else
        clickCurrentMode<TFormTALIXZelTest1>(c);
}

INSTANTIATE_TEST_SUITE_P(Pagers, TalixZelCurrentChoice,
                         ::testing::Values(CurrentChoice{"TalixSFiringBF", "TALIXS", true, PageBF, RegFiring, 3},
                                           CurrentChoice{"TalixCFiringBF", "TALIXC", true, PageBF, RegFiring, 3},
                                           CurrentChoice{"TalixCControlV", "TALIXC", false, PageV, RegControlMode, 32}),
                         [](const auto &i) { return std::string(i.param.name); });

// A TALIX S in voltage control, a mode its pop-up offers no choice of: the pop-up shows the tab of
// the mode the unit is in, whole, not a page under a tab bar that names nothing (a sliver of "V").
TEST(TalixSControlPopup, TheUnitsModeHasItsWholeTab)
{
    FamilyPageRig<TFormTalixSTest1, TalixCUnit> rig("TALIXS", "", PageShow{});
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(RegControlMode, 32);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    QTest::mouseClick(rig.page->TBFeedBack, Qt::LeftButton);
    QTabWidget *pager = rig.page->OPFeedback;
    ASSERT_TRUE(rig.waitFor([&] { return pager->isVisible() && pager->currentIndex() == PageV; }));
    QTabBar *bar = pager->tabBar();
    EXPECT_TRUE(bar->isTabVisible(PageV));
    const int need = bar->fontMetrics().horizontalAdvance(QString(bar->tabText(PageV)).remove(QLatin1Char('&')));
    EXPECT_GE(bar->tabRect(PageV).width(), need) << bar->tabText(PageV).toStdString();
}
