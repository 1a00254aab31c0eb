// The trend scope over a simulated unit on a pseudo-terminal: a TEST page on line feeds the
// scope's live source, the sampling timer adds points with the unit's values, and the C-family
// polling thread drives the "Data Log" button from the log bit of parameter 6.
#include "../test_pages_cs/TestPageRig.h"
#include "../test_pages/TalixMRig.h"

#include "TFormSV3PHTest1.h"
#include "TFormVKScope.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Switches channel 1 on and waits for n points whose display value is want.
bool sampleUntil(LiveRig &rig, TFormVKScope &w, double want, int points)
{
    const int before = w.Scope.Store.Count(0);
    return rig.waitFor([&] { return w.Scope.Store.Count(0) >= before + points && w.Scope.Ch[0].Display == want; }, 4000);
}

TEST(ScopeLive, TalixCPageOnLineAddsPointsAndTheLogBitDrivesDataLog)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(6, 0);
    rig.sim.model.setReg(15, 1023);   // reference at full scale: 100.0 %
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);

    TFormVKScope w;
    w.show();
    ASSERT_GT(w.CBChannel[0]->count(), 0);
    w.sooCh[0]->click();
    ASSERT_TRUE(w.tmrSampling->isActive());
    EXPECT_TRUE(sampleUntil(rig, w, 100.0, 3)) << w.Scope.Ch[0].Display;
    rig.sim.model.setReg(15, 0);
    EXPECT_TRUE(sampleUntil(rig, w, 0.0, 3)) << w.Scope.Ch[0].Display;

    rig.sim.model.setReg(6, 8);   // bit 3: the unit logs
    EXPECT_TRUE(rig.waitFor([&] { return w.BtnLog->isEnabled(); }));
    rig.sim.model.setReg(6, 8 ^ 0xFFFF);   // every other bit set, bit 3 clear
    EXPECT_TRUE(rig.waitFor([&] { return !w.BtnLog->isEnabled(); }));
    w.close();
}

TEST(ScopeLive, SolvaraPageOnLineAddsPoints)
{
    LiveRig rig("SOLVARA3PH");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(3, 0);     // reference from the external input ...
    rig.sim.model.setReg(8, 300);   // ... at 30.0 %
    auto page = std::make_unique<TFormSV3PHTest1>();
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());

    TFormVKScope w;
    w.show();
    ASSERT_GT(w.CBChannel[0]->count(), 0);
    w.sooCh[0]->click();
    EXPECT_TRUE(sampleUntil(rig, w, 30.0, 3)) << w.Scope.Ch[0].Display;
    rig.sim.model.setReg(8, 750);
    EXPECT_TRUE(sampleUntil(rig, w, 75.0, 3)) << w.Scope.Ch[0].Display;
    w.close();
    page.reset();
}

TEST(ScopeLive, TalixMLoadVoltageFollowsTheUnitAsTheTestPageShowsIt)
{
    TalixMRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitShown());
    rig.sim.model.setReg(42, 480);   // voltage full scale
    rig.sim.model.setReg(10, 240);   // load voltage
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Session().Word(10) == 240; })) << rig.page->Session().Word(10);

    TFormVKScope w;
    w.show();
    ASSERT_EQ(w.CBChannel[1]->currentIndex(), 1);   // channel 2 starts on the load voltage
    w.sooCh[1]->click();
    const int before = w.Scope.Store.Count(1);
    // 240 V on a 480 V full scale: the display shows the volts, the chart (and the export) 50 %.
    EXPECT_TRUE(rig.waitFor([&] {
        const int n = w.Scope.Store.Count(1);
        return n >= before + 3 && w.Scope.Ch[1].Display == 240.0 && w.Scope.Store.At(1, n - 1).Value == 50.0f;
    }, 4000)) << w.Scope.Ch[1].Display;
    w.close();
}

// Registers 50 and 51 read 0 on these units: the two percentages they divide show "-" and draw
// no point, while the load voltage beside them samples on.
TEST(ScopeLive, TalixMPercentagesWithoutTheirRegisterShowNoValue)
{
    TalixMRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(50, 0);
    rig.sim.model.setReg(51, 0);
    rig.sim.model.setReg(57, 120);
    rig.sim.model.setReg(58, 80);
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitShown());

    TFormVKScope w;
    w.show();
    for (int ch : {0, 2}) {
        const int rule = ch == 0 ? 2 : 5;
        const int at = w.CBChannel[ch]->findData(rule);
        ASSERT_GE(at, 0) << rule;
        w.CBChannel[ch]->setCurrentIndex(at);
    }
    for (int ch : {0, 1, 2})
        w.sooCh[ch]->click();
    const int before = w.Scope.Store.Count(1);
    ASSERT_TRUE(rig.waitFor([&] { return w.Scope.Store.Count(1) >= before + 3; }, 4000));
    for (int ch : {0, 2}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(w.Scope.Store.Count(ch), 0);
        EXPECT_EQ(w.LEDCh[ch]->text(), QStringLiteral("-"));
    }
    w.close();
}

} // namespace
