// The trend scope over a simulated unit on a pseudo-terminal: a TEST page on line feeds the
// scope's live source, the sampling timer adds points with the unit's values, and the C-family
// polling thread drives the "Data Log" button from the log bit of parameter 6.
#include "../test_pages_cs/TestPageRig.h"
#include "../test_pages/TalixMRig.h"

#include "ITestPage.h"
#include "TFormScopeExport.h"
#include "TFormSV3PHTest1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXTest1.h"
#include "TFormVK64Test1.h"
#include "TFormVKScope.h"
#include "VKLinkView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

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

// A point is a reading. When the unit falls silent the page notices it only after a poll timed
// out; until then the values the scope would sample are still the last ones read, and must not be
// drawn again tick after tick. Judged on the unit's trace, with the scope on the trace's clock:
// after the last reply only the last readings can still give their point (a tick may fall between
// a reading and its point), never one per tick of the time-out.
TEST(ScopeLive, NoPointRepeatsTheLastReadingWhileTheSilenceIsNotYetNoticed)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(15, 512);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    auto *link = rig.page->findChild<VKLinkView *>();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }));

    using std::chrono::steady_clock;
    const auto ms = [](steady_clock::time_point t) {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
    };
    TFormVKScope w(nullptr, [&] { return ms(steady_clock::now()); });
    w.show();
    ASSERT_GT(w.CBChannel[0]->count(), 0);
    QTest::mouseClick(w.sooCh[0], Qt::LeftButton);
    ASSERT_TRUE(w.sooCh[0]->isChecked());
    ASSERT_TRUE(rig.waitFor([&] { return w.Scope.Store.Count(0) >= 3; }, 4000));

    const size_t mark = rig.traceMark();
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return link->Stale(); }, 5000));
    const std::vector<SimRequest> trace = rig.trace();
    int64_t lastReply = 0;
    size_t unanswered = 0;
    for (size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].answered && trace[i].replySent)
            lastReply = std::max(lastReply, ms(trace[i].replyTime));
        else if (i >= mark && !trace[i].answered)
            ++unanswered;
    }
    ASSERT_GT(lastReply, 0);
    ASSERT_GE(unanswered, 1u) << "the unit was never asked while silent";
    int64_t after = 0;
    for (int64_t i = 0; i < w.Scope.Store.Count(0); ++i)
        if (w.Scope.Store.At(0, i).TimeMs > lastReply)
            ++after;
    EXPECT_LE(after, 2) << "points drawn after the unit's last reply";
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

// Registers 50, 51 and 53 read 0 on these units: the three percentages they divide show "-" and
// draw no point, while the load voltage beside them samples on.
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
    // Channel 1 "P010 Load voltage %", 3 "P011 Load current %", 4 "P046 Load resistance %".
    const int rules[4] = {2, 1, 5, 6};
    for (int ch : {0, 2, 3}) {
        const int at = w.CBChannel[ch]->findData(rules[ch]);
        ASSERT_GE(at, 0) << rules[ch];
        w.CBChannel[ch]->setCurrentIndex(at);
    }
    for (int ch : {0, 1, 2, 3})
        w.sooCh[ch]->click();
    const int before = w.Scope.Store.Count(1);
    ASSERT_TRUE(rig.waitFor([&] { return w.Scope.Store.Count(1) >= before + 3; }, 4000));
    for (int ch : {0, 2, 3}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(w.Scope.Store.Count(ch), 0);
        EXPECT_EQ(w.LEDCh[ch]->text().toStdString(), "-");
    }
    w.close();
}

// The scope shows one unit: opened for the VK64, a channel on, it closes as when its owner closes
// once the TALIX C's page goes on line (sampling stopped, channels off), and draws nothing of the
// C unit in the VK64's channels.
TEST(ScopeLive, AnotherModelsPageGoingOnLineClosesTheScope)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    const QString pageModel = VKActiveRecipe;
    ASSERT_EQ(pageModel, QStringLiteral("TALIXC"));

    VKActiveRecipe = QStringLiteral("VK64");
    TFormVKScope w;
    w.show();
    const QString vkEntry = w.CBChannel[1]->currentText();
    QTest::mouseClick(w.sooCh[1], Qt::LeftButton);
    ASSERT_TRUE(w.Scope.Ch[1].On);
    ASSERT_TRUE(w.tmrSampling->isActive());
    const int64_t before = w.Scope.Store.Count(1);

    VKActiveRecipe = pageModel;
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.tmrSampling->isActive());
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_FALSE(w.sooCh[ch]->isChecked()) << ch;
        EXPECT_FALSE(w.LEDCh[ch]->isEnabled()) << ch;
    }
    // Polled a few times meanwhile: no C reading went into the VK64's curve.
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    EXPECT_EQ(w.Scope.Store.Count(1), before);
    // Shown again on the C page: its own family's entries, none of the VK64's points.
    w.show();
    EXPECT_NE(w.CBChannel[1]->currentText(), vkEntry);
    EXPECT_EQ(w.Scope.Store.Count(1), 0);
    w.close();
}

struct SilenceCase {
    const char *model;
    std::function<QWidget *()> make;
    bool autoBaud;   // the VK pages search at 9600 only with the automatic baud rate on
};

template <class P> std::function<QWidget *()> maker()
{
    return [] { return new P(); };
}

} // namespace

class ScopeSilence : public ::testing::TestWithParam<SilenceCase>
{
};

// The scope draws only what was read: while the unit is silent, and while the page is off line,
// no point is added (nor exported) and every channel that is on shows "-"; once the unit answers
// again and passed its check, drawing goes on. The same on every family's page.
TEST_P(ScopeSilence, NoPointAndNoValueWhileTheUnitIsSilentOrThePageOffLine)
{
    const SilenceCase &c = GetParam();
    LiveRig rig(c.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    std::unique_ptr<QWidget> form(c.make());
    form->show();
    auto *page = dynamic_cast<ITestPage *>(form.get());
    ASSERT_NE(page, nullptr);
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    auto *link = form->findChild<VKLinkView *>();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }));

    TFormVKScope w;
    w.show();
    ASSERT_GT(w.CBChannel[0]->count(), 0);
    w.sooCh[0]->click();
    w.sooCh[1]->click();
    const auto sampled = [&](int more) {
        const int64_t n = w.Scope.Store.Count(0) + more;
        return rig.waitFor([&] { return w.Scope.Store.Count(0) >= n && w.LEDCh[0]->text() != QStringLiteral("-"); }, 4000);
    };
    ASSERT_TRUE(sampled(3)) << w.LEDCh[0]->text().toStdString();

    // Silent: once the page says so, a second of ticks adds nothing and shows no value.
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return link->Stale(); }, 4000));
    const int64_t points[2] = {w.Scope.Store.Count(0), w.Scope.Store.Count(1)};
    const double silentFrom = w.Scope.XMax;
    const size_t mark = rig.sim.requests();
    ASSERT_TRUE(rig.waitFor([&] { return w.Scope.XMax >= silentFrom + 1000 && rig.sim.requests() >= mark + 3; }, 5000));
    for (int ch : {0, 1}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(w.Scope.Store.Count(ch), points[ch]);
        EXPECT_EQ(w.LEDCh[ch]->text().toStdString(), "-");
    }
    const double silentTo = w.Scope.XMax;

    // Back: drawing goes on after the silence; the export has rows for the points only.
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }, 5000)) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(sampled(3)) << w.LEDCh[0]->text().toStdString();
    for (int64_t i = 0; i < w.Scope.Store.Count(0); ++i) {
        const double t = double(w.Scope.Store.At(0, i).TimeMs);
        EXPECT_FALSE(t > silentFrom && t <= silentTo) << "a point at " << t - silentFrom << " ms into the silence";
    }
    TFormScopeExport ex;
    ex.Fill(w.Scope, QPixmap(10, 10));
    EXPECT_EQ(ex.Model->Rows(), std::max<int64_t>({10, w.Scope.Store.Count(0) + 1, w.Scope.Store.Count(1) + 1}));

    // Off line: nothing more either.
    page->GoOffLine();
    const int64_t offLine = w.Scope.Store.Count(0);
    const double offFrom = w.Scope.XMax;
    ASSERT_TRUE(rig.waitFor([&] { return w.Scope.XMax >= offFrom + 500; }, 5000));
    EXPECT_EQ(w.Scope.Store.Count(0), offLine);
    EXPECT_EQ(w.LEDCh[0]->text().toStdString(), "-");
    w.close();
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(
    Families, ScopeSilence,
    ::testing::Values(SilenceCase{"VK64", maker<TFormVK64Test1>(), true},
                      SilenceCase{"SOLVARA3PH", maker<TFormSV3PHTest1>(), false},
                      SilenceCase{"TALIXM", maker<TFormTALIXTest1>(), false},
                      SilenceCase{"TALIXHP", maker<TFormTALIXHPTest1>(), false},
                      SilenceCase{"TALIXC", [] { return TVKTalixZelTestPage(QStringLiteral("TALIXC")); }, false}),
    [](const ::testing::TestParamInfo<SilenceCase> &i) { return std::string(i.param.model); });
