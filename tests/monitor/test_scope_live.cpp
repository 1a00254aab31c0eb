// The trend scope over a simulated unit on a pseudo-terminal: a TEST page on line feeds the
// scope's live source, the sampling timer adds points with the unit's values, and the C-family
// polling thread drives the "Data Log" button from the log bit of parameter 6.
#include "../test_pages_cs/TestPageRig.h"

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

} // namespace
