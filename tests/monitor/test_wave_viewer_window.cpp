// The waveform viewer window offscreen with a capture source of the test's own: opened by "Live!"
// once, closed and reopened fresh, the capture switch and its registration, the service-bar
// gesture, a zoom, the data table and a raw log that cannot be written.
#include "TFormVKScope.h"
#include "TformTALIXZelScope.h"
#include "VKChart.h"
#include "VKMsgBox.h"
#include "VKUtils.h"
#include "WaveSample.h"
#include "VKToolOpeners.h"
#include "VKSignalLed.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Counts the top-level widgets that are viewer windows, so a test can check that a second "Live!"
// reuses the open window instead of adding one.
int viewers()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TformTALIXZelScope *>(w))
            ++n;
    return n;
}

// close() only schedules deletion, so pending DeferredDelete events are processed here; a QPointer
// on the window reads null only after this.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Each test opens its viewer through the tool opener. TearDown deletes any window still open
// (deleting null does nothing), flushes deletions and clears the opener, the recipe and the
// message responder, so no global carries over into the next test.
struct WaveWindow : ::testing::Test
{
    void SetUp() override
    {
        // Without this opener registered, VKOpenTool in open() has nothing to call for the wave
        // viewer; TearDown sets it back to nullptr.
        VKSetToolOpener(TVKTool::WaveViewer, &VKOpenWaveViewer);
        VKActiveRecipe = QStringLiteral("TALIXC");
    }
    void TearDown() override
    {
        delete formTALIXZelScope;
        flushDeletes();
        VKSetToolOpener(TVKTool::WaveViewer, nullptr);
        VKActiveRecipe.clear();
        // The last test installs a responder whose lambda captures its locals by reference;
        // leaving it installed would let a later message call into a finished test's stack.
        TVKMsg::setResponder(nullptr);
    }
    // Opens the viewer and swaps in a capture source that copies the fixture's cap on each call,
    // so a test that assigns cap changes what the next refresh decodes. The source is set only
    // when a window was actually created.
    TformTALIXZelScope *open()
    {
        VKOpenTool(TVKTool::WaveViewer);
        TformTALIXZelScope *w = formTALIXZelScope;
        if (w)
            w->SetCaptureSource([this](TVKWaveCapture &c) {
                c = cap;
                return true;
            });
        return w;
    }
    // The default capture; RefreshPlotsAndAZoomUnticksAutoScale swaps in sampleCapture(1200) to
    // push the curve above the axis.
    TVKWaveCapture cap = sampleCapture();
};

} // namespace

TEST_F(WaveWindow, LiveTwiceGivesOneWindowAndReopeningStartsFresh)
{
    TFormVKScope scope;
    scope.TBLive->click();
    TformTALIXZelScope *w = formTALIXZelScope;
    ASSERT_NE(w, nullptr);
    // The viewer is its own top-level window, not a child of the scope form that opened it.
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Scope"));
    EXPECT_EQ(VKPollWaveViewer(), w);
    EXPECT_FALSE(VKPollWaveViewerArmed());
    EXPECT_EQ(w->TBChartEnable->text(), QStringLiteral("OFF"));

    // The capture switch arms the thread's reads and keeps its state through a second "Live!".
    w->TBChartEnable->click();
    EXPECT_EQ(w->TBChartEnable->text(), QStringLiteral("ON"));
    EXPECT_TRUE(VKPollWaveViewerArmed());
    // A second "Live!" must find the open window and keep its state, including the checked capture
    // switch.
    scope.TBLive->click();
    EXPECT_EQ(formTALIXZelScope, w);
    EXPECT_EQ(viewers(), 1);
    EXPECT_TRUE(w->TBChartEnable->isChecked());

    // Change what a user would, then close: the window goes and the global empties.
    w->CBChartAutoScl->setChecked(false);
    // Ctrl+Alt with the left button shows the service bar (pnlCommand), which the reopened window
    // must have hidden again.
    w->ServiceBarGesture(Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    w->CBRefreshSelection->setCurrentIndex(3);
    // With the capture switched on, one toggle lights the LED, so the reopened window can be
    // checked for an LED that is off.
    w->ToggleLedLog();
    EXPECT_TRUE(w->ledLog1->isOn());
    QPointer<TformTALIXZelScope> gone(w);
    w->close();
    EXPECT_EQ(formTALIXZelScope, nullptr);
    EXPECT_EQ(VKPollWaveViewer(), nullptr);
    EXPECT_FALSE(VKPollWaveViewerArmed());
    flushDeletes();
    EXPECT_TRUE(gone.isNull());

    // Every setting changed before the close is back at its default here: switch off, autoscale
    // ticked, service bar hidden, no variant chosen, latch open and firing mode 0.
    scope.TBLive->click();
    TformTALIXZelScope *n = formTALIXZelScope;
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(n->TBChartEnable->isChecked());
    EXPECT_EQ(n->TBChartEnable->text(), QStringLiteral("OFF"));
    EXPECT_TRUE(n->CBChartAutoScl->isChecked());
    EXPECT_FALSE(n->SEDspMax->isEnabled());
    EXPECT_TRUE(n->pnlCommand->isHidden());
    // No item is selected, so the box shows its placeholder; in the decoder tests, variant -1 is
    // the Standard decoding.
    EXPECT_EQ(n->CBRefreshSelection->currentIndex(), -1);
    EXPECT_EQ(n->CBRefreshSelection->placeholderText(), QStringLiteral("Standard"));
    EXPECT_TRUE(n->CBLestside->isChecked());
    EXPECT_FALSE(n->ledLog1->isOn());
    EXPECT_EQ(n->Decoder.ActialFir, 0);
    EXPECT_FALSE(n->Decoder.bMaxValueMax);
    // Before any capture the vertical range is plus or minus 120 and the horizontal edit spans the
    // 600 samples.
    EXPECT_EQ(n->AxisY->max(), 120);
    EXPECT_EQ(n->SEDspMin->value(), -120);
    EXPECT_EQ(n->SEDspXMax->value(), 600);
    EXPECT_EQ(n->SEMarksStep->value(), 20);
    EXPECT_TRUE(n->pnlData->isHidden());
    EXPECT_FALSE(n->Series2->isVisible());
    EXPECT_FALSE(n->Series3->isVisible());
    EXPECT_FALSE(n->Series4->isVisible());
    EXPECT_EQ(viewers(), 1);
}

TEST_F(WaveWindow, EscapeClosesAndDestroysTheWindowLikeTheCloseButton)
{
    TformTALIXZelScope *w = open();
    QPointer<TformTALIXZelScope> gone(w);
    // Escape must behave like the close button: the global and the poll registration empty at
    // once, and the object goes on the next deferred-delete pass.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(formTALIXZelScope, nullptr);
    EXPECT_EQ(VKPollWaveViewer(), nullptr);
    flushDeletes();
    EXPECT_TRUE(gone.isNull());
}

// Toggles do nothing while the capture is off; while it is on each toggle flips the LED, and
// switching the capture off puts out an LED that is lit.
TEST_F(WaveWindow, LedBlinksOnlyWhileTheCaptureIsOn)
{
    TformTALIXZelScope *w = open();
    w->ToggleLedLog();
    EXPECT_FALSE(w->ledLog1->isOn());
    w->TBChartEnable->click();
    w->ToggleLedLog();
    EXPECT_TRUE(w->ledLog1->isOn());
    w->ToggleLedLog();
    EXPECT_FALSE(w->ledLog1->isOn());
    w->ToggleLedLog();
    w->TBChartEnable->click();   // switched off: the LED goes out
    EXPECT_FALSE(w->ledLog1->isOn());
}

TEST_F(WaveWindow, ServiceBarShowsOnCtrlAltLeftClickWithoutShift)
{
    TformTALIXZelScope *w = open();
    // Adding Shift, using the right button or leaving out Alt must each leave the bar hidden; only
    // Ctrl+Alt+left shows it.
    QTest::mouseClick(w->pnlToolbar, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, QPoint(900, 10));
    EXPECT_TRUE(w->pnlCommand->isHidden());
    QTest::mouseClick(w->pnlToolbar, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, QPoint(900, 10));
    QTest::mouseClick(w->pnlToolbar, Qt::LeftButton, Qt::ControlModifier, QPoint(900, 10));
    EXPECT_TRUE(w->pnlCommand->isHidden());
    QTest::mouseClick(w->pnlToolbar, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(900, 10));
    EXPECT_FALSE(w->pnlCommand->isHidden());
    QTest::mouseClick(w->pnlToolbar, Qt::LeftButton, Qt::NoModifier, QPoint(900, 10));
    EXPECT_FALSE(w->pnlCommand->isHidden());   // stays until the window closes

    // Its boxes show and hide the other curves at once.
    w->CBRowData->setChecked(true);
    EXPECT_TRUE(w->Series2->isVisible());
    w->CBShow0VCross->setChecked(true);
    EXPECT_TRUE(w->Series3->isVisible());
    w->CBShowInv->setChecked(true);
    EXPECT_TRUE(w->Series4->isVisible());
    w->CBRowData->setChecked(false);
    EXPECT_FALSE(w->Series2->isVisible());
}

TEST_F(WaveWindow, RefreshPlotsAndAZoomUnticksAutoScale)
{
    TformTALIXZelScope *w = open();
    // 14.1 is 100 x 1.41 / 10, the register-38 range that the decoder gives a first capture on an
    // empty chart.
    w->VKRefreshSelection();
    ASSERT_EQ(w->Series1->count(), VKWaveSamples);
    EXPECT_DOUBLE_EQ(w->AxisY->max(), 100 * 1.41 / 10);   // first capture on an empty chart
    EXPECT_DOUBLE_EQ(w->SEDspMax->value(), 14.1);
    EXPECT_EQ(w->Series4->count(), VKWaveSamples);
    // A curve above the axis latches the range; toggling "Auto Scale" opens the latch again and
    // enables the vertical edits exactly while it is unticked.
    cap = sampleCapture(1200);
    // Two refreshes: the first draws the bigger curve, and the second finds that curve on display
    // above the axis, takes its peak and closes the latch.
    w->VKRefreshSelection();
    w->VKRefreshSelection();
    EXPECT_TRUE(w->Decoder.bMaxValueMax);
    const double latched = w->AxisY->max();
    EXPECT_GT(latched, 14.1);
    cap = sampleCapture();
    w->VKRefreshSelection();
    EXPECT_EQ(w->AxisY->max(), latched);   // a smaller curve leaves the latched range
    // Unticking "Auto Scale" opens the latch and enables the vertical edits; ticking it again
    // disables them.
    w->CBChartAutoScl->click();
    EXPECT_FALSE(w->Decoder.bMaxValueMax);
    EXPECT_TRUE(w->SEDspMax->isEnabled());
    w->CBChartAutoScl->click();
    EXPECT_FALSE(w->SEDspMax->isEnabled());
    // With the latch open, the refresh falls back to the register-38 range even though a larger
    // axis was shown before.
    w->VKRefreshSelection();
    EXPECT_DOUBLE_EQ(w->AxisY->max(), 100 * 1.41 / 10);
    // VKRefresh decodes the old format, which leaves the sign curve empty while the current curve
    // still has every sample.
    w->VKRefresh();   // the old format has no sign curve
    EXPECT_EQ(w->Series4->count(), 0);
    EXPECT_EQ(w->Series1->count(), VKWaveSamples);

    // Drag a zoom rectangle over the middle of the plot.
    w->resize(1015, 577);
    w->show();
    QApplication::processEvents();
    ASSERT_TRUE(w->Chart1->isDrawn()) << w->Chart1->error().toStdString();
    const QRectF a = w->Chart1->plotArea();
    QWidget *vp = w->Chart1->viewport();
    // Corners at 25 %/25 % and 60 %/70 % of the plot area stay inside it, so the rectangle lies
    // strictly within the current ranges and must shrink the Y maximum.
    const QPoint p0 = (a.topLeft() + QPointF(a.width() * 0.25, a.height() * 0.25)).toPoint();
    const QPoint p1 = (a.topLeft() + QPointF(a.width() * 0.6, a.height() * 0.7)).toPoint();
    const double yMaxBefore = w->AxisY->max();
    // Press, move with the left button held, release: the events go straight to the viewport,
    // where the chart handles mouse input.
    QMouseEvent press(QEvent::MouseButtonPress, p0, vp->mapToGlobal(p0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QMouseEvent move(QEvent::MouseMove, p1, vp->mapToGlobal(p1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, p1, vp->mapToGlobal(p1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);

    ASSERT_LT(w->AxisY->max(), yMaxBefore) << "the drag did not zoom";
    EXPECT_FALSE(w->CBChartAutoScl->isChecked());
    for (QDoubleSpinBox *e : {w->SEDspMax, w->SEDspMin, w->SEDspXMax, w->SEDspXMin})
        EXPECT_TRUE(e->isEnabled());
    // The spin box rounds to its decimals, hence the 0.05 tolerance; the X edits show the axis
    // limits truncated.
    EXPECT_NEAR(w->SEDspMax->value(), w->AxisY->max(), 0.05);
    EXPECT_EQ(w->SEDspXMax->value(), std::trunc(w->AxisX->max()));
    EXPECT_EQ(w->SEDspXMin->value(), std::trunc(w->AxisX->min()));

    // The next capture keeps the user's range; "Reset X" brings the horizontal axis back.
    const double yMax = w->AxisY->max();
    w->VKRefreshSelection();
    EXPECT_EQ(w->AxisY->max(), yMax);
    w->BtnResetX->click();
    EXPECT_EQ(w->AxisX->min(), 0);
    EXPECT_EQ(w->AxisX->max(), 600);
    EXPECT_EQ(w->SEDspXMax->value(), 600);

    // An edit's value sets its limit on Enter.
    w->SEDspMax->setValue(55);
    EXPECT_EQ(w->AxisY->max(), 55);
}

// With no curve yet, showing the data panel leaves the table as it was: the marker cell survives
// and the row count stays at 2.
TEST_F(WaveWindow, ShowDataOnAnEmptyChartKeepsTheTableThenLoadsTheCurve)
{
    TformTALIXZelScope *w = open();
    w->SGData->setItem(0, 0, new QTableWidgetItem(QStringLiteral("before")));
    w->TBShowData->click();
    EXPECT_FALSE(w->pnlData->isHidden());
    ASSERT_NE(w->SGData->item(0, 0), nullptr);
    EXPECT_EQ(w->SGData->item(0, 0)->text(), QStringLiteral("before"));
    EXPECT_EQ(w->SGData->rowCount(), 2);

    w->VKRefreshSelection();
    EXPECT_EQ(w->SGData->item(0, 0)->text(), QStringLiteral("before"));   // a capture does not reload it
    // The reload writes a header row first, so sample n sits on row n + 1; the columns are index,
    // signed current in "%.2f", magnitude and the 0/1 crossing flag.
    w->TBRefreshData->click();
    ASSERT_EQ(w->SGData->rowCount(), VKWaveSamples + 1);
    EXPECT_EQ(w->SGData->item(0, 0)->text(), QStringLiteral("Num"));
    EXPECT_EQ(w->SGData->item(0, 1)->text(), QStringLiteral("Data"));
    // Sample 61: magnitude 200 + 5, not flagged; sample 60 flagged.
    EXPECT_EQ(w->SGData->item(62, 0)->text(), QStringLiteral("61"));
    EXPECT_EQ(w->SGData->item(62, 1)->text(), QString::asprintf("%.2f", w->Series1->at(61).y()));
    EXPECT_EQ(w->SGData->item(62, 2)->text(), QStringLiteral("205"));
    EXPECT_EQ(w->SGData->item(62, 3)->text(), QStringLiteral("0"));
    EXPECT_EQ(w->SGData->item(61, 3)->text(), QStringLiteral("1"));
    w->TBShowData->click();
    EXPECT_TRUE(w->pnlData->isHidden());
}

TEST_F(WaveWindow, UnwritableRawLogIsReportedOnceUntickedAndTheCaptureStillPlotted)
{
    QTemporaryDir dir;
    // A plain file named "logs" stands where the log folder must be created, so every append
    // fails.
    QFile blocker(dir.filePath(QStringLiteral("logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList shown;
    TformTALIXZelScope *w = nullptr;
    // The responder runs while the report is up; the nested refresh it makes must neither log nor
    // report, which together with the second refresh below keeps the count at exactly one message.
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown << m.text;
        EXPECT_FALSE(w->CBLogRowData->isChecked()) << "the box goes off before the report";
        // A capture that arrives while the message is up logs (and reports) nothing.
        w->VKRefreshSelection();
        return VKResOk;
    });
    w = open();
    w->SetRawLog(TVKWaveRawLog(dir.filePath(QStringLiteral("logs/LogsDataScopeTC.txt"))));
    w->CBLogRowData->setChecked(true);
    w->VKRefreshSelection();
    w->VKRefreshSelection();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("LogsDataScopeTC.txt")));
    EXPECT_FALSE(w->CBLogRowData->isChecked());
    EXPECT_EQ(w->Series1->count(), VKWaveSamples);
}

TEST_F(WaveWindow, MarksEveryNthPoint)
{
    TformTALIXZelScope *w = open();
    w->VKRefreshSelection();
    EXPECT_TRUE(w->SEMarksStep->isHidden());
    w->CBMarks->setChecked(true);
    EXPECT_FALSE(w->SEMarksStep->isHidden());
    // A step of 100 over 600 samples marks samples 0, 100, ..., 500: six points, the second at x =
    // 100.
    w->SEMarksStep->setValue(100);
    VKChart::Series *marks = nullptr;
    // The marks are the chart's Scatter series; if there were several, the loop would keep the
    // last.
    for (VKChart::Series *s : w->Chart1->series())
        if (s->kind() == VKChart::SeriesKind::Scatter)
            marks = s;
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->count(), 6);
    EXPECT_EQ(marks->at(1).x(), 100);
}
