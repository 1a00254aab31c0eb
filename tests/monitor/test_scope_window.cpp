// The trend scope window offscreen with a fake clock and a fake unit: lists built on show, a
// channel switched on draws its curve, closing keeps the points, and the export table and CSV
// (channel 4 while it is on or holds points, after the first three column groups).
#include "TFormScopeExport.h"
#include "TFormVKScope.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKChart.h"
#include "VKFileDialog.h"
#include "VKScopeCatalogue.h"
#include "VKUtils.h"

#include <QAbstractItemModel>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Src : IScopeSource
{
    uint16_t w15 = 500;
    uint16_t Word(int n) const override { return n == 15 ? w15 : 0; }
    uint16_t Raw(int) const override { return 0; }
    double Eng(int) const override { return 0; }
    int Dec(int n) const override { return n == 15 ? 1 : 0; }
    double UMMax(int) const override { return 1000; }
    double Max(int) const override { return 1000; }
    double Avg(int) const override { return 0; }
    QString Text(int n) const override { return QStringLiteral("P%1").arg(n); }
    QString Label(int n, const QString &t) const override { return QStringLiteral("P%1").arg(n) + (t.isEmpty() ? QStringLiteral(" V") : t); }
    QString KeyText(const QString &k) const override { return k; }
    double VK64Avg(int) const override { return 0; }
    double VSpan() const override { return 0; }
    double CTSpan() const override { return 0; }
};

struct ScopeWindow : ::testing::Test
{
    void SetUp() override { VKActiveRecipe = QStringLiteral("TALIXC"); }
    void TearDown() override { VKActiveRecipe.clear(); }
    int64_t now = 1'700'000'000'000;
    Src src;
};

TEST_F(ScopeWindow, ShowBuildsListsAndChannelOneDrawsItsCurve)
{
    TFormVKScope w(nullptr, [this] { return now; });
    EXPECT_EQ(w.CBChannel[3]->currentIndex(), 3);   // start-up contract before any show
    w.SetSource(&src);
    w.show();
    ASSERT_EQ(w.CBChannel[0]->count(), 9);
    EXPECT_EQ(w.CBChannel[0]->itemText(0), QStringLiteral("P15 V"));
    EXPECT_EQ(w.CBChannel[1]->currentIndex(), 1);
    EXPECT_FALSE(w.tmrSampling->isActive());
    w.sooCh[0]->click();
    EXPECT_TRUE(w.tmrSampling->isActive());
    EXPECT_EQ(w.sooCh[0]->text(), QStringLiteral("ON"));
    for (int i = 0; i < 5; ++i) {
        w.RefreshGraph();
        now += 50;
        src.w15 = static_cast<uint16_t>(src.w15 + 10);
    }
    EXPECT_EQ(w.Scope.Store.Count(0), 5);
    EXPECT_TRUE(w.Series[0]->isVisible());
    EXPECT_EQ(w.Series[0]->count(), 5);
    EXPECT_EQ(w.Series[0]->at(0).y(), 50);
    EXPECT_EQ(w.LEDCh[0]->text(), QLocale().toString(54.0, 'f', 1));
    if (qEnvironmentVariableIsSet("AMPORA_SCOPE_SHOT"))
        w.grab().save(qEnvironmentVariable("AMPORA_SCOPE_SHOT"));

    w.close();
    EXPECT_FALSE(w.tmrSampling->isActive());
    EXPECT_EQ(w.sooCh[0]->text(), QStringLiteral("OFF"));
    EXPECT_EQ(w.Scope.Store.Count(0), 5);
    w.show();
    EXPECT_EQ(w.CBChannel[0]->count(), 9);
    EXPECT_EQ(w.Series[0]->count(), 5);
}

// Every way the window can go away, found from the window itself: the window manager's close
// (its close button), Escape with the focus on the window and on each of its controls that can
// take the focus, and a hide by the program. Each stops sampling and switches the four channels
// off with their displays; the points stay, and a channel switched on after reopening starts a new
// stretch of curve instead of joining the old one over the time it was closed. Minimising the
// window closes nothing.
TEST_F(ScopeWindow, EveryWayOfClosingStopsSamplingAndSwitchesTheChannelsOff)
{
    TFormVKScope w(nullptr, [this] { return now; });
    w.SetSource(&src);
    w.show();
    struct Way
    {
        std::string name;
        std::function<void()> act;
        bool closes = true;
    };
    std::vector<Way> ways;
    ways.push_back({"the window manager's close", [&] { w.windowHandle()->close(); }});
    ways.push_back({"Escape on the window", [&] { QTest::keyClick(&w, Qt::Key_Escape); }});
    for (QWidget *c : w.findChildren<QWidget *>()) {
        if (!c->isVisibleTo(&w) || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus))
            continue;
        const QString name = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) + QStringLiteral(" in ") + c->parentWidget()->objectName() : c->objectName();
        QPointer<QWidget> target(c);
        ways.push_back({"Escape on " + name.toStdString(), [&w, target] {
                            ASSERT_FALSE(target.isNull());
                            target->setFocus();
                            QTest::keyClick(target.data(), Qt::Key_Escape);
                        }});
    }
    ASSERT_GT(ways.size(), 20u) << "the controls of the window were not found";
    ways.push_back({"the program hides it", [&] { w.hide(); }});
    ways.push_back({"minimised", [&] { w.showMinimized(); }, false});

    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        if (!w.isVisible() || w.isMinimized())
            w.showNormal();
        for (int ch : {0, 1}) {
            if (w.sooCh[ch]->isChecked())   // left on by a way that failed: each way starts from off
                QTest::mouseClick(w.sooCh[ch], Qt::LeftButton);
            QTest::mouseClick(w.sooCh[ch], Qt::LeftButton);
            ASSERT_TRUE(w.sooCh[ch]->isChecked());
        }
        // The first point after switching on starts a stretch of its own.
        const int64_t before = w.Scope.Store.Count(0);
        now += 50;
        w.RefreshGraph();
        ASSERT_EQ(w.Scope.Store.Count(0), before + 1);
        EXPECT_EQ(w.Scope.Store.At(0, before).AfterGap, before > 0);
        now += 50;
        w.RefreshGraph();
        EXPECT_FALSE(w.Scope.Store.At(0, before + 1).AfterGap);
        ASSERT_TRUE(w.tmrSampling->isActive());
        const int64_t points[2] = {w.Scope.Store.Count(0), w.Scope.Store.Count(1)};

        way.act();
        if (!way.closes) {
            EXPECT_TRUE(w.tmrSampling->isActive());
            for (int ch : {0, 1}) {
                EXPECT_TRUE(w.sooCh[ch]->isChecked()) << ch;
                EXPECT_TRUE(w.LEDCh[ch]->isEnabled()) << ch;
            }
            for (int ch : {0, 1})
                QTest::mouseClick(w.sooCh[ch], Qt::LeftButton);
            continue;
        }
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.tmrSampling->isActive());
        for (int ch = 0; ch < 4; ++ch) {
            EXPECT_FALSE(w.sooCh[ch]->isChecked()) << ch;
            EXPECT_EQ(w.sooCh[ch]->text(), QStringLiteral("OFF")) << ch;
            EXPECT_FALSE(w.LEDCh[ch]->isEnabled()) << ch;
        }
        // Nothing is sampled any more, and what was drawn stays.
        now += 50;
        w.RefreshGraph();
        EXPECT_EQ(w.Scope.Store.Count(0), points[0]);
        EXPECT_EQ(w.Scope.Store.Count(1), points[1]);
    }
}

// The scope's points are one model's: while another model is the active one (its page chosen,
// whichever way), a tick adds nothing and the displays show no value; shown for that model, the
// window starts from nothing of the first.
TEST_F(ScopeWindow, AnotherActiveModelAddsNoPointToTheCurves)
{
    TFormVKScope w(nullptr, [this] { return now; });
    w.SetSource(&src);
    w.show();
    QTest::mouseClick(w.sooCh[0], Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        now += 50;
        src.w15 = static_cast<uint16_t>(src.w15 + 10);
        w.RefreshGraph();
    }
    ASSERT_EQ(w.Scope.Store.Count(0), 3);
    VKActiveRecipe = QStringLiteral("HOME");
    for (int i = 0; i < 3; ++i) {
        now += 50;
        src.w15 = static_cast<uint16_t>(src.w15 + 10);
        w.RefreshGraph();
    }
    EXPECT_EQ(w.Scope.Store.Count(0), 3);
    EXPECT_EQ(w.LEDCh[0]->text(), QStringLiteral("-"));
    w.close();
    VKActiveRecipe = QStringLiteral("TALIXM");
    w.show();
    EXPECT_EQ(w.Scope.Store.Count(0), 0);
    EXPECT_EQ(w.Series[0]->count(), 0);
}

TEST_F(ScopeWindow, ShowMarkLabelsABoundedNumberOfPoints)
{
    TFormVKScope w(nullptr, [this] { return now; });
    w.SetSource(&src);
    w.show();
    w.sooCh[0]->click();
    for (int i = 0; i < 60; ++i) {
        w.RefreshGraph();
        now += 50;
        src.w15 = static_cast<uint16_t>(src.w15 + 1);
    }
    const int n = w.Series[0]->count();
    ASSERT_GT(n, 24);
    EXPECT_FALSE(w.Series[0]->pointLabelsVisible());   // the curve itself never labels its points
    EXPECT_FALSE(w.Marks[0]->isVisible());
    w.ShowMark[0]->setChecked(true);
    EXPECT_TRUE(w.Marks[0]->isVisible());
    EXPECT_TRUE(w.Marks[0]->pointLabelsVisible());
    // Twelve at most, spread over the curve, each on one of its points.
    const int marks = w.Marks[0]->count();
    EXPECT_LE(marks, 12);
    EXPECT_GE(marks, 7);
    EXPECT_EQ(w.Marks[0]->at(0), w.Series[0]->at(0));
    const QList<QPointF> curve = w.Series[0]->points();
    for (int k = 0; k < marks; ++k)
        EXPECT_TRUE(curve.contains(w.Marks[0]->at(k))) << k;
    w.RefreshGraph();   // and so after each tick
    EXPECT_LE(w.Marks[0]->count(), 12);
    w.ShowMark[0]->setChecked(false);
    EXPECT_FALSE(w.Marks[0]->isVisible());
    w.close();
}

TEST_F(ScopeWindow, ExportTableAndCsvKeepRowsAndSkipHiddenAndFourthChannels)
{
    TFormScopeExport ex;
    TVKScope s([this] { return now; });
    for (int i = 0; i < 12; ++i) {
        s.Store.Add(0, now + i * 50, 45 + i, 0);
        s.Store.Add(1, now + i * 50, 1, 0);
        s.Store.Add(3, now + i * 50, 7, 0);
    }
    s.Ch[1].Shown = false;
    ex.Fill(s, QPixmap(10, 10));
    EXPECT_EQ(ex.Model->Rows(), 13);
    EXPECT_EQ(ex.Model->Cell(0, 1), QStringLiteral("CH1 Time"));
    EXPECT_EQ(ex.Model->Cell(1, 0), QStringLiteral("0"));
    EXPECT_EQ(ex.Model->Cell(1, 2), QLocale().toString(45.0, 'f', 2));
    EXPECT_TRUE(ex.Model->Cell(1, 3).isEmpty());   // channel 2 hidden
    // Channel 2 shown at one export and hidden at the next: its columns are empty again.
    s.Ch[1].Shown = true;
    ex.Fill(s, QPixmap(10, 10));
    EXPECT_EQ(ex.Model->Cell(12, 3), QStringLiteral("11"));
    s.Ch[1].Shown = false;
    ex.Fill(s, QPixmap(10, 10));
    EXPECT_TRUE(ex.Model->Cell(12, 3).isEmpty());
    EXPECT_TRUE(ex.Model->Cell(12, 5).isEmpty());
    // A shorter export keeps the rows of the longer one.
    s.Store.Clear();
    ex.Fill(s, QPixmap(10, 10));
    EXPECT_EQ(ex.Model->Rows(), 13);
    EXPECT_TRUE(ex.Model->Cell(1, 0).isEmpty());

    QTemporaryDir dir;
    QString err;
    ASSERT_TRUE(ex.SaveCsv(dir.filePath(QStringLiteral("x.csv")), &err));
    QFile f(dir.filePath(QStringLiteral("x.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.startsWith("\xEF\xBB\xBFNum,CH1 Time,CH1 Value,Num,CH2 Time,CH2 Value,Num,CH3 Time,CH3 Value\r\n"));
    EXPECT_EQ(all.count("\r\n"), 13);
    EXPECT_TRUE(all.endsWith("\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"));
}

// An export is a copy: the table keeps the points it showed at Export, and "Save Csv" writes exactly
// what the window shows, whatever the scope did meanwhile (Clear, new points, channels off).
TEST_F(ScopeWindow, SaveCsvWritesWhatTheExportShowedAfterTheScopeWasCleared)
{
    delete FormScopeExport;
    FormScopeExport = nullptr;
    struct Drop { ~Drop() { delete FormScopeExport; FormScopeExport = nullptr; VKSetFileResponder(nullptr); } } drop;
    TFormVKScope w(nullptr, [this] { return now; });
    w.SetSource(&src);
    w.show();
    for (int ch : {0, 1})
        QTest::mouseClick(w.sooCh[ch], Qt::LeftButton);
    for (int i = 0; i < 12; ++i) {
        now += 50;
        w.RefreshGraph();
        src.w15 = static_cast<uint16_t>(src.w15 + 10);
    }
    QTest::mouseClick(w.AdvToolButton5, Qt::LeftButton);   // "Export"
    ASSERT_NE(FormScopeExport, nullptr);
    const QAbstractItemModel *table = FormScopeExport->SGData->model();
    auto shown = [table] {
        QVector<QStringList> rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columnCount(); ++c)
                row << table->data(table->index(r, c), Qt::DisplayRole).toString();
            rows << row;
        }
        return rows;
    };
    const QVector<QStringList> atExport = shown();
    ASSERT_EQ(atExport.size(), 13);
    EXPECT_EQ(atExport[1][2], QLocale().toString(50.0, 'f', 2));
    EXPECT_EQ(atExport[12][2], QLocale().toString(61.0, 'f', 2));
    EXPECT_EQ(atExport[12][3], QStringLiteral("11"));

    QTest::mouseClick(w.AdvToolButton8, Qt::LeftButton);   // "Clear"
    ASSERT_EQ(w.Scope.Store.Count(0), 0);
    for (int i = 0; i < 20; ++i) {
        now += 50;
        w.RefreshGraph();
        src.w15 = static_cast<uint16_t>(src.w15 + 3);
    }
    ASSERT_EQ(w.Scope.Store.Count(0), 20);
    for (int ch : {0, 1})
        QTest::mouseClick(w.sooCh[ch], Qt::LeftButton);
    ASSERT_FALSE(w.Scope.Ch[0].On);
    EXPECT_EQ(shown(), atExport);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.csv"));
    VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{path, QString()}; });
    QTest::mouseClick(FormScopeExport->AdvToolBarButton1, Qt::LeftButton);   // "Save Csv"
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected("\xEF\xBB\xBF");
    for (const QStringList &row : atExport) {
        QStringList cells;
        for (const QString &c : row)
            cells << (c.isEmpty() ? QStringLiteral("\"\"") : c.contains(QLatin1Char(',')) ? QLatin1Char('"') + c + QLatin1Char('"') : c);
        expected += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    EXPECT_EQ(f.readAll(), expected);
}

TEST_F(ScopeWindow, ExportColoursAreTheChannelsAndTimesUseTheLocaleSeparator)
{
    TFormScopeExport ex;
    TVKScope s([this] { return now; });
    s.Ch[0].Colour = qRgb(255, 0, 0);
    s.Ch[1].Colour = qRgb(0, 128, 0);
    s.Ch[2].Colour = qRgb(0, 0, 255);
    ex.Fill(s, QPixmap(10, 10));
    for (int group = 0; group < 3; ++group) {
        const QColor expected = group == 0 ? QColor(255, 0, 0) : group == 1 ? QColor(0, 128, 0) : QColor(0, 0, 255);
        for (int col = group * 3; col < group * 3 + 3; ++col)
            EXPECT_EQ(ex.Model->data(ex.Model->index(0, col), Qt::BackgroundRole).value<QColor>(), expected) << col;
    }

    // "hh:nn:ss:zzz" with the time separator of the settings: a colon, a dot in Finnish.
    const struct {
        const char *locale;
        const char *sep;
    } cases[] = {{"C", ":"}, {"en_GB", ":"}, {"de_DE", ":"}, {"fi_FI", "."}};
    for (const auto &c : cases)
        EXPECT_EQ(VKLocaleTimeSeparator(QLocale(QString::fromLatin1(c.locale))), QString::fromLatin1(c.sep)) << c.locale;
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("fi_FI")));
    const QDateTime t(QDate(2024, 3, 7), QTime(10, 15, 2, 100));
    s.Store.Add(0, t.toMSecsSinceEpoch(), 45, 0);
    ex.Fill(s, QPixmap(10, 10));
    EXPECT_EQ(ex.Model->Cell(1, 1), QStringLiteral("10.15.02.100"));
    QLocale::setDefault(saved);
}

TEST_F(ScopeWindow, ChannelFourOnIsExportedAfterTheFirstThreeColumnGroups)
{
    TFormScopeExport ex;
    TVKScope s([this] { return now; });
    for (int i = 0; i < 2; ++i) {
        s.Store.Add(0, now + i * 50, 45 + i, 0);
        s.Store.Add(3, now + i * 50, 7 + i, 0);
    }
    // Switched off (or the scope closed) after recording: its points are still exported, as
    // channels 1 to 3 are.
    struct Case { bool on; int columns; };
    for (const Case c : {Case{false, 12}, Case{true, 12}}) {
        SCOPED_TRACE(c.on);
        s.Ch[3].On = c.on;
        ex.Fill(s, QPixmap(10, 10));
        ASSERT_EQ(ex.Model->columnCount(), c.columns);
        // The three-channel columns keep their places and contents.
        EXPECT_EQ(ex.Model->Cell(0, 8), QStringLiteral("CH3 Value"));
        EXPECT_EQ(ex.Model->Cell(2, 2), QLocale().toString(46.0, 'f', 2));
        EXPECT_TRUE(ex.Model->Cell(1, 6).isEmpty());

        QTemporaryDir dir;
        QString err;
        ASSERT_TRUE(ex.SaveCsv(dir.filePath(QStringLiteral("x.csv")), &err));
        QFile f(dir.filePath(QStringLiteral("x.csv")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        const QByteArray head = "\xEF\xBB\xBFNum,CH1 Time,CH1 Value,Num,CH2 Time,CH2 Value,Num,CH3 Time,CH3 Value";
        EXPECT_EQ(lines[0], head + ",Num,CH4 Time,CH4 Value\r");
        const QList<QByteArray> second = lines[2].trimmed().split(',');
        ASSERT_EQ(second.size(), 12);
        EXPECT_EQ(second[0], "1");
        EXPECT_EQ(second[9], "1");
        EXPECT_EQ(second[10], QDateTime::fromMSecsSinceEpoch(now + 50).time().toString("hh:mm:ss:zzz").toLatin1());
        EXPECT_EQ(QString::fromLatin1(second[11]), QLocale().toString(8.0, 'f', 2));
    }
}

// The export's heads are the user's language's; the first export after start-up in English is
// the file the export has always written.
TEST_F(ScopeWindow, ExportHeadsFollowTheLanguage)
{
    QVector<TLNGRecord> rows;
    QString error;
    ASSERT_TRUE(lngcsv::ReadFile(QStringLiteral(AMPORA_FIXTURES "/../../data/lng/MAIN.views.csv"), &rows, &error))
        << error.toStdString();
    TLNGLang2System main{QStringLiteral("MAIN")};
    main.SetRows(rows);
    LNG_SetMainTable(&main);
    struct Restore { ~Restore() { LNG_SetMainTable(nullptr); } } restore;
    const struct {
        int lang;
        QStringList heads;
    } cases[] = {
        {2, {"Num", "CH1 Time", "CH1 Value", "Num", "CH2 Time", "CH2 Value", "Num", "CH3 Time", "CH3 Value",
             "Num", "CH4 Time", "CH4 Value"}},
        {3, {"Nr.", "CH1 Zeit", "CH1 Wert", "Nr.", "CH2 Zeit", "CH2 Wert", "Nr.", "CH3 Zeit", "CH3 Wert",
             "Nr.", "CH4 Zeit", "CH4 Wert"}},
        {1, {"Num", "CH1 Tempo", "CH1 Valore", "Num", "CH2 Tempo", "CH2 Valore", "Num", "CH3 Tempo", "CH3 Valore",
             "Num", "CH4 Tempo", "CH4 Valore"}},
    };
    TFormScopeExport ex;
    TVKScope s([this] { return now; });
    s.Ch[3].On = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        main.ChangeLang(c.lang);
        ex.Fill(s, QPixmap(10, 10));
        QStringList heads;
        for (int col = 0; col < ex.Model->columnCount(); ++col)
            heads << ex.Model->Cell(0, col);
        EXPECT_EQ(heads, c.heads);
    }
}

// The channel displays show 0 before their first sample with the separator every later value
// has: "0.0" where numbers are written with a point, "0,0" with a comma.
TEST_F(ScopeWindow, DisplaysStartAtZeroWithTheLocalesSeparator)
{
    const QLocale saved;
    struct Restore {
        QLocale l;
        ~Restore() { QLocale::setDefault(l); }
    } restore{saved};
    for (const auto &[locale, zero] : {std::pair{"en_GB", "0.0"}, std::pair{"C", "0.0"}, std::pair{"de_DE", "0,0"}}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        TFormVKScope w(nullptr, [this] { return now; });
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(w.LEDCh[ch]->text().toStdString(), zero) << ch;
    }
}

// Channel 4 never switched on has no points and no columns; while its "Show" is ticked the
// export window says why it is missing, and a channel 4 that has columns needs no such word.
TEST_F(ScopeWindow, ShownChannelFourWithoutPointsIsNamedInTheExportWindow)
{
    QVector<TLNGRecord> rows;
    QString error;
    ASSERT_TRUE(lngcsv::ReadFile(QStringLiteral(AMPORA_FIXTURES "/../../data/lng/MAIN.scope.csv"), &rows, &error))
        << error.toStdString();
    TLNGLang2System main{QStringLiteral("MAIN")};
    main.SetRows(rows);
    main.ChangeLang(2);
    LNG_SetMainTable(&main);
    struct Restore { ~Restore() { LNG_SetMainTable(nullptr); } } restore;

    TFormScopeExport ex;
    TVKScope s([this] { return now; });
    s.Store.Add(0, now, 45, 0);
    ex.Fill(s, QPixmap(10, 10));
    EXPECT_EQ(ex.Model->columnCount(), 9);
    EXPECT_FALSE(ex.NoteLabel->isHidden());
    EXPECT_EQ(ex.NoteLabel->text(), QStringLiteral("CH4 was never switched on: no points to export"));

    s.Ch[3].Shown = false;
    ex.Fill(s, QPixmap(10, 10));
    EXPECT_TRUE(ex.NoteLabel->isHidden());

    s.Ch[3].Shown = true;
    s.Ch[3].On = true;
    ex.Fill(s, QPixmap(10, 10));
    EXPECT_EQ(ex.Model->columnCount(), 12);
    EXPECT_TRUE(ex.NoteLabel->isHidden());

    // On and recording but hidden: its columns are there and empty, as for a hidden first three.
    s.Store.Add(3, now, 7, 0);
    s.Ch[3].Shown = false;
    ex.Fill(s, QPixmap(10, 10));
    EXPECT_EQ(ex.Model->columnCount(), 12);
    EXPECT_TRUE(ex.Model->Cell(1, 9).isEmpty());
    EXPECT_TRUE(ex.Model->Cell(1, 11).isEmpty());
    EXPECT_EQ(ex.Model->Cell(1, 2), QLocale().toString(45.0, 'f', 2));
}

} // namespace

// The window's keys reach it whichever control has the focus, work more than once, and a zoom of the
// value axis survives the sampling ticks until Space undoes it.
TEST_F(ScopeWindow, KeysReachTheWindowFromAnyControlAndAZoomOutlivesTheTick)
{
    TFormVKScope w(nullptr, [this] { return now; });
    w.SetSource(&src);
    w.show();
    w.sooCh[0]->click();
    w.RefreshGraph();
    ASSERT_DOUBLE_EQ(w.Scope.YMin, -1);
    ASSERT_DOUBLE_EQ(w.Scope.YMax, 120);
    // The value labels sit on round values: 0, 20 ... 120 for the default -1..120 axis.
    VKChart::Axis *ay = w.Chart->axes(Qt::Vertical).value(0);
    ASSERT_NE(ay, nullptr);
    EXPECT_EQ(ay->tickType(), VKChart::TickType::Dynamic);
    EXPECT_DOUBLE_EQ(ay->tickAnchor(), 0);
    EXPECT_DOUBLE_EQ(ay->tickInterval(), 20);
    const double x0 = w.Scope.XMin;

    // Right on a focused button scrolls the time axis by a hundredth of its range.
    QTest::keyClick(w.sooCh[1], Qt::Key_Right);
    EXPECT_DOUBLE_EQ(w.Scope.XMin, x0 + 20000.0 / 100);
    // Page Up twice, the second one with the focus wherever the first left it: +range/10 each time.
    QTest::keyClick(w.sooCh[1], Qt::Key_PageUp);
    QWidget *focus = w.focusWidget() ? w.focusWidget() : &w;
    QTest::keyClick(focus, Qt::Key_PageUp);
    EXPECT_NEAR(w.Scope.YMin, -1 + 2 * 12.1, 1e-9);
    EXPECT_NEAR(w.Scope.YMax, 120 + 2 * 12.1, 1e-9);

    // Shift+Up zooms in to 1/1.1 of the value range; the next ticks keep it.
    const double yr = w.Scope.YMax - w.Scope.YMin;
    QTest::keyClick(w.sooCh[2], Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_NEAR(w.Scope.YMax - w.Scope.YMin, yr / 1.1, 1e-9);
    for (int i = 0; i < 3; ++i) {
        now += 50;
        w.RefreshGraph();
    }
    EXPECT_NEAR(w.Scope.YMax - w.Scope.YMin, yr / 1.1, 1e-9);

    // Space undoes the zoom: the value axis is back where it was before the zoom.
    QTest::keyClick(w.sooCh[2], Qt::Key_Space);
    EXPECT_NEAR(w.Scope.YMin, -1 + 2 * 12.1, 1e-9);
    EXPECT_NEAR(w.Scope.YMax, 120 + 2 * 12.1, 1e-9);
    // A spin box with the focus keeps its arrows: the window length is typed or stepped there.
    w.SEWinSec->setFocus();
    QTest::keyClick(w.SEWinSec, Qt::Key_Up);
    EXPECT_EQ(w.SEWinSec->value(), 21);
}
