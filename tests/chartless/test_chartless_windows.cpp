// The chart windows in a program folder without the charts module (this test program is built
// into a folder of its own, with no copy of the module beside it): each window still opens, shows
// why there is no chart where the chart would be, and goes on working with its data.
#include "TFormVKScope.h"
#include "TformTALIXZelScope.h"
#include "VKChart.h"
#include "VKScopeCatalogue.h"
#include "VKUtils.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The label a window shows in place of its chart, if it shows one.
QLabel *chartMessage(QWidget *window)
{
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("charts are not available: ")))
            return l;
    return nullptr;
}

struct FlatSource : IScopeSource
{
    uint16_t Word(int n) const override { return n == 15 ? 420 : 0; }
    uint16_t Raw(int) const override { return 0; }
    double Eng(int) const override { return 0; }
    int Dec(int n) const override { return n == 15 ? 1 : 0; }
    double UMMax(int) const override { return 1000; }
    double Max(int) const override { return 1000; }
    double Avg(int) const override { return 0; }
    QString Text(int n) const override { return QString::number(n); }
    QString Label(int n, const QString &) const override { return QString::number(n); }
    QString KeyText(const QString &k) const override { return k; }
    double VK64Avg(int) const override { return 0; }
    double VSpan() const override { return 0; }
    double CTSpan() const override { return 0; }
};

struct ChartlessWindows : ::testing::Test
{
    void SetUp() override { VKActiveRecipe = QStringLiteral("TALIXC"); }
    void TearDown() override { VKActiveRecipe.clear(); }
};

} // namespace

TEST_F(ChartlessWindows, TrendScopeOpensWithTheReasonWhereTheChartWouldBe)
{
    int64_t now = 1'700'000'000'000;
    TFormVKScope w(nullptr, [&now] { return now; });
    FlatSource src;
    w.SetSource(&src);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Chart->isDrawn());
    QLabel *msg = chartMessage(&w);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg, w.Chart->widget());
    EXPECT_TRUE(msg->isVisible());
    EXPECT_TRUE(msg->text().contains(QStringLiteral("libampora_charts.so"))) << msg->text().toStdString();

    // The channel still samples; its curve is kept for when it can be drawn.
    w.sooCh[0]->click();
    for (int i = 0; i < 3; ++i) {
        w.RefreshGraph();
        now += 50;
    }
    EXPECT_EQ(w.Scope.Store.Count(0), 3);
    EXPECT_EQ(w.Series[0]->count(), 3);
    EXPECT_EQ(w.Series[0]->at(0).y(), 42);
    w.close();
}

TEST_F(ChartlessWindows, WaveViewerOpensWithTheReasonAndStillFillsItsTable)
{
    auto *w = new TformTALIXZelScope(nullptr);
    w->SetCaptureSource([](TVKWaveCapture &c) {
        c.P10 = 230;
        c.P15 = 500;
        c.P18 = 3;
        c.P38 = 100;
        c.P39 = 400;
        for (int n = 0; n < VKWaveSamples; ++n)
            c.Words[n] = uint16_t((200 + (n % 60) * 4) | (n % 60 == 0 ? 0x8000 : 0));   // a half wave every 60
        return true;
    });
    w->show();
    QApplication::processEvents();
    ASSERT_TRUE(w->isVisible());
    QLabel *msg = chartMessage(w);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg, w->Chart1->widget());
    EXPECT_TRUE(msg->isVisible());

    w->VKRefreshSelection();
    ASSERT_EQ(w->Series1->count(), VKWaveSamples);
    w->TBShowData->click();
    EXPECT_EQ(w->SGData->rowCount(), VKWaveSamples + 1);
    EXPECT_EQ(w->SGData->item(1, 1)->text(), QString::asprintf("%.2f", w->Series1->at(0).y()));
    delete w;
}
