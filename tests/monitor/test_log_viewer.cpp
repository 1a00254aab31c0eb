// The log file viewer area as a user drives it: "Open", the table, the chart series and their axes,
// the series boxes, the graph tools, the display range, refused files and the area's texts.
#include "TFrameLogViewer.h"
#include "TLNGLang2System.h"
#include "VKChart.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKWait.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTabWidget>
#include <QTableView>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "WaitUntil.h"

namespace {

class LogViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(table.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
        table.ChangeLang(2);
        LNG_SetMainTable(&table);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return VKResOk;
        });
        VKSetFileResponder([this](const VKFileRequest &r) {
            requests << r;
            return VKFileAnswer{answer, {}};
        });
    }
    void TearDown() override
    {
        FormWait2 = nullptr;
        VKSetFileResponder({});
        TVKMsg::setResponder({});
        LNG_SetMainTable(nullptr);
    }

    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // "Open" with the user choosing path, until the file is shown or refused.
    void open(TFrameLogViewer &v, const QString &path)
    {
        answer = path;
        v.TBOpen->click();
        waitRead(v);
    }
    static void waitRead(TFrameLogViewer &v)
    {
        EXPECT_TRUE(ampora_test::waitUntil([&] { return !v.Logic().Reading(); }, 60000));
    }
    static QList<QPointF> points(TFrameLogViewer &v, int i) { return v.Serie(i)->points(); }

    QTemporaryDir dir;
    TLNGLang2System table{QStringLiteral("MAIN")};
    QList<VKMsgShown> messages;
    QList<VKFileRequest> requests;
    QString answer;
};

// Period 2, four value columns, CR LF line ends.
const QByteArray FourColumns = "2;0\r\nTime;Voltage;Current;Power;Temp\r\n"
                               "0;230;10;2300;25\r\n1;231;12.5;2887.5;26\r\n2;229;-1;0;27\r\n";

} // namespace

TEST_F(LogViewerTest, OpenFillsTableChartAndBoxes)
{
    TFrameLogViewer v;
    // The user changed boxes before reading: the read sets them anyway.
    v.CBSerieVisivle[0]->click();
    v.CBSerieVisivle[3]->click();
    ASSERT_FALSE(v.CBSerieVisivle[0]->isChecked());
    ASSERT_TRUE(v.CBSerieVisivle[2]->isChecked());
    EXPECT_EQ(v.lblLogTime->text(), "LogTime:");

    OptRecDir = dir.path();
    open(v, write("four.csv", FourColumns));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].filter, "CSV (*.csv)");
    EXPECT_EQ(requests[0].dir, dir.path());
    EXPECT_TRUE(messages.isEmpty());

    // Table: the titles as header, every sample line a row.
    QAbstractItemModel *m = v.SGData->model();
    ASSERT_EQ(m->columnCount(), 5);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Time");
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "Temp");
    EXPECT_EQ(m->index(1, 2).data().toString(), "12.5");
    EXPECT_EQ(m->index(2, 4).data().toString(), "27");

    EXPECT_EQ(v.lblLogTime->text(), "Log Time:2Sec.");

    // Series: x = time x period, axis up to 1.2 x the largest value, titled like the column.
    EXPECT_EQ(points(v, 0), QList<QPointF>({{0, 230}, {2, 231}, {4, 229}}));
    EXPECT_EQ(points(v, 1), QList<QPointF>({{0, 10}, {2, 12.5}, {4, -1}}));
    EXPECT_EQ(points(v, 3), QList<QPointF>({{0, 25}, {2, 26}, {4, 27}}));
    EXPECT_DOUBLE_EQ(v.SerieAxis(0)->max(), 1.2 * 231);
    EXPECT_DOUBLE_EQ(v.SerieAxis(1)->max(), 1.2 * 12.5);
    EXPECT_DOUBLE_EQ(v.SerieAxis(2)->max(), 1.2 * 2887.5);
    EXPECT_DOUBLE_EQ(v.SerieAxis(3)->max(), 1.2 * 27);
    EXPECT_DOUBLE_EQ(v.SerieAxis(0)->min(), 0);
    EXPECT_LT(v.SerieAxis(1)->min(), -1);   // a negative value stays in view
    EXPECT_EQ(v.SerieAxis(2)->titleText(), "Power");
    EXPECT_EQ(v.Serie(2)->name(), "Power");
    EXPECT_EQ(v.SerieAxis(2)->linePenColor(), v.Serie(2)->pen().color());
    EXPECT_NE(v.Serie(0)->pen().color(), v.Serie(1)->pen().color());

    // Boxes 0 and 1 ticked, 2 and 3 not; each series and its axis follow; captions are the titles.
    const char *captions[] = {"Voltage", "Current", "Power", "Temp"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v.CBSerieVisivle[i]->text(), captions[i]);
        EXPECT_EQ(v.CBSerieVisivle[i]->isChecked(), i < 2);
        EXPECT_EQ(v.Serie(i)->isVisible(), i < 2);
        EXPECT_EQ(v.SerieAxis(i)->isVisible(), i < 2);
    }
    // Series past the file's columns keep their state.
    EXPECT_EQ(v.CBSerieVisivle[4]->text(), "serie 4");
    EXPECT_TRUE(v.CBSerieVisivle[4]->isChecked());
    EXPECT_TRUE(points(v, 4).isEmpty());

    // The pane shows 50 periods, and the end field says so.
    EXPECT_EQ(v.AxisX()->max(), 100);
    EXPECT_EQ(v.SEGraphRangeTo->value(), 100);
    EXPECT_EQ(v.AxisX()->min(), 10);

    // A box shows and hides its series with its axis.
    v.CBSerieVisivle[2]->click();
    EXPECT_TRUE(v.Serie(2)->isVisible());
    EXPECT_TRUE(v.SerieAxis(2)->isVisible());
    v.CBSerieVisivle[0]->click();
    EXPECT_FALSE(v.Serie(0)->isVisible());
    EXPECT_FALSE(v.SerieAxis(0)->isVisible());
}

TEST_F(LogViewerTest, ASecondFileReplacesOnlyItsColumns)
{
    TFrameLogViewer v;
    open(v, write("four.csv", FourColumns));
    v.CBSerieVisivle[3]->click();   // ticked by the user
    open(v, write("two.csv", "5\nt;A;B\n1;7;8\n2;9;1\n"));
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(v.SGData->model()->columnCount(), 3);
    EXPECT_EQ(v.SGData->model()->rowCount(), 2);
    EXPECT_EQ(v.lblLogTime->text(), "Log Time:5Sec.");
    EXPECT_EQ(points(v, 0), QList<QPointF>({{5, 7}, {10, 9}}));
    EXPECT_EQ(v.CBSerieVisivle[0]->text(), "A");
    // Columns 2 and 3 of the first file stay as they were.
    EXPECT_EQ(points(v, 3), QList<QPointF>({{0, 25}, {2, 26}, {4, 27}}));
    EXPECT_EQ(v.CBSerieVisivle[3]->text(), "Temp");
    EXPECT_TRUE(v.CBSerieVisivle[3]->isChecked());
    EXPECT_TRUE(v.Serie(3)->isVisible());
    EXPECT_EQ(v.AxisX()->max(), 250);
}

// A unit logs at most 10 values: the widest log it writes fills the table and all ten series.
TEST_F(LogViewerTest, TenValueColumnsFillTheTableAndTenSeries)
{
    QByteArray text = "1\nTime";
    for (int k = 1; k <= 10; ++k)
        text += ";V" + QByteArray::number(k);
    text += "\n3";
    for (int k = 1; k <= 10; ++k)
        text += ";" + QByteArray::number(k);
    text += "\n";
    TFrameLogViewer v;
    open(v, write("wide.csv", text));
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(v.SGData->model()->columnCount(), 11);
    EXPECT_EQ(v.SGData->model()->index(0, 10).data().toString(), "10");
    EXPECT_EQ(v.CBSerieVisivle[9]->text(), "V10");
    EXPECT_EQ(points(v, 9), QList<QPointF>({{3, 10}}));
}

// The logger was cut off inside the last value it wrote ("75.1" became "7"): the line is left
// out, and the viewer says so, naming the file.
TEST_F(LogViewerTest, ALastLineTheLoggerDidNotFinishIsLeftOutWithAWord)
{
    TFrameLogViewer v;
    open(v, write("cut.csv", "2\r\nTime;Temp\r\n0;74.9\r\n1;75.0\r\n2;7"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].colour, VKclInfo);
    EXPECT_TRUE(messages[0].text.contains("cut.csv"));
    EXPECT_TRUE(messages[0].text.contains("The last line of the log file is cut off")) << messages[0].text.toStdString();
    EXPECT_EQ(v.SGData->model()->rowCount(), 2);
    EXPECT_EQ(points(v, 0), QList<QPointF>({{0, 74.9}, {2, 75.0}}));
}

TEST_F(LogViewerTest, RefusedFileChangesNothing)
{
    TFrameLogViewer v;
    open(v, write("four.csv", FourColumns));
    v.CBSerieVisivle[2]->click();
    const struct {
        const char *name;
        QByteArray content;
        const char *reason;
    } cases[] = {
        {"one line.csv", "2\n", "fewer than two lines"},
        {"empty.csv", "", "fewer than two lines"},
        {"no period.csv", "x\nT;A\n0;1\n", "no logging period"},
        {"eleven values.csv", "1\nT;1;2;3;4;5;6;7;8;9;10;11\n0;1;2;3;4;5;6;7;8;9;10;11\n",
         "a unit logs at most 10 (line 2)"},
        {"wide sample.csv", "1\nT;A\n0;1\n1;1;2;3;4;5;6;7;8;9;10;11\n", "a unit logs at most 10 (line 4)"},
        {"separators.csv", "1\n" + QByteArray(8 * 1024 * 1024, ';'), "a unit logs at most 10 (line 2)"},
    };
    TFormWait2 wait;
    FormWait2 = &wait;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        open(v, write(c.name, c.content));
        EXPECT_FALSE(wait.isVisible());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_TRUE(messages[0].text.contains(c.name));
        EXPECT_TRUE(messages[0].text.contains(c.reason));
        EXPECT_EQ(v.SGData->model()->rowCount(), 3);
        EXPECT_EQ(v.lblLogTime->text(), "Log Time:2Sec.");
        EXPECT_EQ(points(v, 0).size(), 3);
        EXPECT_TRUE(v.CBSerieVisivle[2]->isChecked());
        EXPECT_TRUE(v.Serie(2)->isVisible());
        EXPECT_EQ(v.AxisX()->max(), 100);
    }
    // Larger than the nine-digit size a unit announces: refused before it is read (a sparse file).
    {
        messages.clear();
        QFile big(dir.filePath("too large.csv"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(1000000000));
        big.close();
        open(v, big.fileName());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].text.contains("too large.csv"));
        EXPECT_TRUE(messages[0].text.contains("larger than any unit can store (1000000000 &gt; 999999999)"))
            << messages[0].text.toStdString();
        EXPECT_FALSE(wait.isVisible());
        EXPECT_EQ(v.SGData->model()->rowCount(), 3);
        EXPECT_EQ(points(v, 0).size(), 3);
    }
    FormWait2 = nullptr;
    messages.clear();
    open(v, dir.filePath("missing.csv"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains("missing.csv"));
    EXPECT_EQ(v.SGData->model()->rowCount(), 3);

    // Cancel: nothing happens.
    messages.clear();
    open(v, QString());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(v.SGData->model()->rowCount(), 3);
}

TEST_F(LogViewerTest, LongFileReportsProgressInTheWaitBox)
{
    TFormWait2 wait;
    FormWait2 = &wait;
    QByteArray text = "1\nTime;A;B\n";
    for (int i = 0; i < 30000; ++i)
        text += QByteArray::number(i) + ";" + QByteArray::number(i % 1000) + ";1.5\n";
    TFrameLogViewer v;
    answer = write("long.csv", text);
    v.TBOpen->click();
    // The read goes on behind the window, shown by a progress bar with its Cancel.
    EXPECT_FALSE(v.PBRead->isHidden());
    EXPECT_FALSE(v.TBCancelRead->isHidden());
    waitRead(v);
    EXPECT_TRUE(v.PBRead->isHidden());
    EXPECT_TRUE(v.TBCancelRead->isHidden());
    FormWait2 = nullptr;
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(v.SGData->model()->rowCount(), 30000);
    // The pane shows 10 s to 50 s: the points there, and the nearest one on either side.
    const QList<QPointF> shown = points(v, 0);
    ASSERT_EQ(shown.size(), 43);
    EXPECT_EQ(shown.first(), QPointF(9, 9));
    EXPECT_EQ(shown.last(), QPointF(51, 51));
    EXPECT_DOUBLE_EQ(v.SerieAxis(0)->max(), 1.2 * 999);
    // The last report came at line 30000 of 30002; the box is gone once the file is read.
    EXPECT_EQ(wait.lblMessage->text(), "reading:30002records 99%");
    EXPECT_FALSE(wait.isVisible());
}

// A second "Open" stops a read still running: its file is never shown and what it held is freed.
// Cancel does the same and leaves what is shown.
TEST_F(LogViewerTest, ASecondOpenOrCancelStopsTheReadAndFreesWhatItHeld)
{
    QByteArray big = "1\nTime;A;B\n";
    for (int i = 0; i < 300000; ++i)
        big += QByteArray::number(i) + ";7;8\n";
    const QString first = write("first.csv", big);
    const QString second = write("second.csv", "3\nt;X;Y\n0;1;2\n1;4;5\n");
    const int before = VKLogData::Alive();
    TFrameLogViewer v;
    answer = first;
    v.TBOpen->click();
    ASSERT_TRUE(v.Logic().Reading());
    open(v, second);
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(v.SGData->model()->rowCount(), 2);
    EXPECT_EQ(v.lblLogTime->text(), "Log Time:3Sec.");
    EXPECT_EQ(points(v, 0), QList<QPointF>({{0, 1}, {3, 4}}));
    EXPECT_EQ(v.CBSerieVisivle[0]->text(), "X");
    EXPECT_EQ(VKLogData::Alive(), before + 1);

    answer = first;
    v.TBOpen->click();
    ASSERT_TRUE(v.Logic().Reading());
    v.TBCancelRead->click();
    EXPECT_FALSE(v.Logic().Reading());
    EXPECT_TRUE(v.PBRead->isHidden());
    EXPECT_EQ(VKLogData::Alive(), before + 1);
    EXPECT_EQ(v.SGData->model()->rowCount(), 2);
    EXPECT_EQ(points(v, 1), QList<QPointF>({{0, 2}, {3, 5}}));
    EXPECT_TRUE(messages.isEmpty());
}

// The wait box's Cancel stops a read as the viewer's own does, at the read's next tick; closing the
// viewer while a file is read stops the read too. Either way nothing is shown or told, and what
// the read held is freed.
TEST_F(LogViewerTest, TheWaitBoxCancelOrClosingTheViewerStopsARead)
{
    QByteArray big = "1\nTime;A;B\n";
    for (int i = 0; i < 300000; ++i)
        big += QByteArray::number(i) + ";7;8\n";
    const QString path = write("big.csv", big);
    const int before = VKLogData::Alive();
    TFormWait2 wait;
    FormWait2 = &wait;
    {
        TFrameLogViewer v;
        open(v, write("small.csv", "3\nt;X;Y\n0;1;2\n1;4;5\n"));
        ASSERT_EQ(v.SGData->model()->rowCount(), 2);
        answer = path;
        v.TBOpen->click();
        ASSERT_TRUE(v.Logic().Reading());
        VKWaitCancel = true;
        v.Logic().Poll();
        EXPECT_FALSE(v.Logic().Reading());
        EXPECT_TRUE(v.PBRead->isHidden());
        EXPECT_FALSE(wait.isVisible());
        EXPECT_EQ(v.SGData->model()->rowCount(), 2);
        EXPECT_EQ(VKLogData::Alive(), before + 1);

        v.TBOpen->click();
        ASSERT_TRUE(v.Logic().Reading());
    }
    FormWait2 = nullptr;
    VKWaitCancel = false;
    EXPECT_EQ(VKLogData::Alive(), before);
    EXPECT_TRUE(messages.isEmpty());
}

// A long file: the table takes its rows from the file as they are asked for, and the chart gets
// no more points than its plot has pixel columns for, keeping every peak; zoomed in, it gets the
// points themselves.
TEST_F(LogViewerTest, ALongFileFillsTheTableOnDemandAndThePlotWithWhatItCanShow)
{
    const int samples = 150000;
    QByteArray text = "1\nTime";
    for (int k = 1; k <= 10; ++k)
        text += ";V" + QByteArray::number(k);
    text += "\n";
    auto value = [](int i, int k) { return i == 7777 && k == 1 ? 5000.5 : double((i * k) % 1000); };
    for (int i = 0; i < samples; ++i) {
        text += QByteArray::number(i);
        for (int k = 1; k <= 10; ++k)
            text += ";" + QByteArray::number(value(i, k));
        text += "\n";
    }
    TFrameLogViewer v;
    v.resize(1000, 700);
    v.show();
    v.OPDatapager->setCurrentWidget(v.OPGraph);
    open(v, write("long.csv", text));
    ASSERT_TRUE(messages.isEmpty());

    QAbstractItemModel *m = v.SGData->model();
    ASSERT_EQ(m->rowCount(), samples);
    ASSERT_EQ(m->columnCount(), 11);
    for (int row : {0, 7777, 75000, samples - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(m->index(row, 0).data().toString(), QString::number(row));
        EXPECT_EQ(m->index(row, 1).data().toString(), QString::number(value(row, 1)));
        EXPECT_EQ(m->index(row, 10).data().toString(), QString::number(value(row, 10)));
    }

    // Zoomed out to 0..9999 s: 10000 samples for a plot some hundreds of pixels wide.
    v.SEGraphRangeStart->setValue(0);
    v.SEGraphRangeTo->setValue(9999);
    const int width = v.CVData->widget()->width();
    ASSERT_GT(width, 100);
    const QList<QPointF> wide = points(v, 0);
    EXPECT_LE(wide.size(), 2 * width + 2);
    EXPECT_TRUE(wide.contains(QPointF(7777, 5000.5)));
    double low = 1e9;
    for (const QPointF &p : wide)
        low = std::min(low, p.y());
    EXPECT_EQ(low, 0);

    // Zoomed in to 100..200 s: every point there, and the nearest one on either side.
    v.SEGraphRangeStart->setValue(100);
    v.SEGraphRangeTo->setValue(200);
    QList<QPointF> expected;
    for (int i = 99; i <= 201; ++i)
        expected << QPointF(i, value(i, 3));
    EXPECT_EQ(points(v, 2), expected);
}

TEST_F(LogViewerTest, FlatAndNegativeSeriesGetAnAxisRange)
{
    TFrameLogViewer v;
    open(v, write("flat.csv", "1\nT;Zero;Neg;Same\n0;0;-5;4\n1;0;-2;4\n"));
    ASSERT_TRUE(messages.isEmpty());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(v.SerieAxis(i)->min(), v.SerieAxis(i)->max());
    }
    EXPECT_LE(v.SerieAxis(1)->min(), -5);
    EXPECT_GE(v.SerieAxis(1)->max(), -2);
    EXPECT_DOUBLE_EQ(v.SerieAxis(2)->max(), 1.2 * 4);
}

TEST_F(LogViewerTest, GraphToolsAndDisplayRange)
{
    TFrameLogViewer v;
    v.show();
    EXPECT_EQ(v.OPDatapager->currentWidget(), v.OPData);
    EXPECT_FALSE(v.pnlGraphUility->isVisible());
    v.OPDatapager->setCurrentWidget(v.OPGraph);
    EXPECT_TRUE(v.pnlGraphUility->isVisible());
    // A page the data-logger window adds is not the graph.
    v.OPDatapager->addTab(new QWidget, "Set Time");
    v.OPDatapager->setCurrentIndex(2);
    EXPECT_FALSE(v.pnlGraphUility->isVisible());
    v.OPDatapager->setCurrentWidget(v.OPData);
    EXPECT_FALSE(v.pnlGraphUility->isVisible());

    // The pane at opening, and the range fields acting on it.
    EXPECT_EQ(v.SEGraphRangeStart->value(), 10);
    EXPECT_EQ(v.SEGraphRangeTo->value(), 50);
    EXPECT_EQ(v.AxisX()->max(), 50);
    v.SEGraphRangeTo->setValue(300);
    EXPECT_EQ(v.AxisX()->max(), 300);
    v.SEGraphRangeStart->setValue(120);
    EXPECT_EQ(v.AxisX()->min(), 120);
    // An end not above the start is refused and the field restored.
    v.SEGraphRangeTo->setValue(100);
    EXPECT_EQ(v.SEGraphRangeTo->value(), 300);
    EXPECT_EQ(v.AxisX()->max(), 300);
    v.SEGraphRangeStart->setValue(400);
    EXPECT_EQ(v.SEGraphRangeStart->value(), 120);
    EXPECT_EQ(v.AxisX()->min(), 120);

    // "Show Grid": the pane's Y grid, drawn by an axis in view.
    open(v, write("four.csv", FourColumns));
    // 50 periods of 2 s would end before the start the user chose: they are shown from it.
    EXPECT_EQ(v.AxisX()->min(), 120);
    EXPECT_EQ(v.AxisX()->max(), 220);
    EXPECT_EQ(v.SEGraphRangeTo->value(), 220);
    // At the limit: a start at exactly 50 periods is moved past as well, one below it is not.
    for (const auto &[start, end] : {std::pair{100, 200}, std::pair{99, 100}}) {
        v.SEGraphRangeStart->setValue(start);
        open(v, write("four.csv", FourColumns));
        EXPECT_EQ(v.AxisX()->min(), start);
        EXPECT_EQ(v.AxisX()->max(), end) << start;
    }
    auto gridShown = [&] {
        for (int i = 0; i < VKLogSeriesCount; ++i)
            if (v.SerieAxis(i)->isVisible() && v.SerieAxis(i)->isGridLineVisible())
                return true;
        return false;
    };
    EXPECT_TRUE(v.CheckBox1->isChecked());
    EXPECT_TRUE(gridShown());
    v.CheckBox1->click();
    EXPECT_FALSE(gridShown());
    v.CheckBox1->click();
    EXPECT_TRUE(gridShown());

    // The options popup is a tool frame that stays until "Close".
    v.TBGtaphConfig->click();
    EXPECT_TRUE(v.SPGraphConfig->isVisible());
    EXPECT_TRUE(v.SPGraphConfig->isWindow());
    v.BtnGraphConfigClose->click();
    EXPECT_FALSE(v.SPGraphConfig->isVisible());
}

TEST_F(LogViewerTest, TextsInItalianAndEnglish)
{
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        table.ChangeLang(lang);
        TFrameLogViewer v;
        const QString texts[] = {v.TBOpen->text(),
                                 v.pnlGraphUility->title(),
                                 v.TBGtaphConfig->text(),
                                 v.OPDatapager->tabText(0),
                                 v.OPDatapager->tabText(1),
                                 v.CheckBox1->text(),
                                 v.BtnGraphConfigClose->text(),
                                 v.lblLogTime->text(),
                                 TVKLogViewer::ProgressText(100, 1000)};
        for (const QString &t : texts) {
            EXPECT_FALSE(t.isEmpty());
            EXPECT_FALSE(t.contains(u'-')) << t.toStdString();
        }
        for (const char *key : {"LOG_ViewOpenFailed", "LOG_ViewTooShort", "LOG_ViewNoPeriod", "LOG_ViewTooLarge",
                                "LOG_ViewTooManyFields", "LOG_ViewLine"})
            EXPECT_NE(LNG_GetString("MSG", key), "-") << key;
    }
    table.ChangeLang(2);
    EXPECT_EQ(TVKLogViewer::ProgressText(200, 1000), "reading:1000records 20%");
    TFrameLogViewer v;
    EXPECT_EQ(v.TBOpen->text(), "Open");
    EXPECT_EQ(v.CheckBox1->text(), "Show Grid");
    EXPECT_EQ(v.pnlGraphUility->title(), "Graph");
}
