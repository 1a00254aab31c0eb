// The chart windows in a program folder without the charts module (this test program is built
// into a folder of its own, with no copy of the module beside it): each window still opens, shows
// why there is no chart where the chart would be, and goes on working.
#include "TFormVKScope.h"
#include "TformTALIXZelScope.h"
#include "VKChart.h"
#include "VKUtils.h"
#include "WaveSample.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QSpinBox>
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

struct ChartlessWindows : ::testing::Test
{
    void SetUp() override { VKActiveRecipe = QStringLiteral("TALIXC"); }
    void TearDown() override { VKActiveRecipe.clear(); }
};

} // namespace

TEST_F(ChartlessWindows, TrendScopeOpensWithTheReasonWhereTheChartWouldBe)
{
    TFormVKScope w;
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Chart->isDrawn());
    QLabel *msg = chartMessage(&w);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg, w.Chart->widget());
    EXPECT_TRUE(msg->isVisible());
    EXPECT_EQ(msg->text(), QStringLiteral("charts are not available: ") + QCoreApplication::applicationDirPath() +
                               QStringLiteral("/libampora_charts.so is missing"));
    // Its controls still work: a new maximum of the value scale reaches the (undrawn) axis.
    w.SEDspMax->setValue(80);
    EXPECT_EQ(w.Scope.YMax, 80);
    ASSERT_EQ(w.Chart->axes(Qt::Vertical).size(), 1);
    EXPECT_EQ(w.Chart->axes(Qt::Vertical).first()->max(), 80);
    w.close();
}

TEST_F(ChartlessWindows, WaveViewerOpensWithTheReasonAndStillFillsItsTable)
{
    auto *w = new TformTALIXZelScope(nullptr);
    w->SetCaptureSource([](TVKWaveCapture &c) {
        c = sampleCapture();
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
