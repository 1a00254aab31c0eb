// The charts module: which files load as it (only one exporting its factory), and a chart made by
// it keeps what its window set on axes and series before it was first shown, as a chart put
// together from the toolkit's own objects before they join it does.
#include "VKChart.h"

#include <QApplication>
#include <QFile>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {
QString besideTests(const char *file) { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(file); }
} // namespace

TEST(ChartModule, OnlyALibraryExportingTheFactoryLoads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("libampora_charts.so"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library\n");
    f.close();
    const struct
    {
        QString path;
        QString inError;   // a part of the reason
    } refused[] = {
        {dir.filePath(QStringLiteral("missing.so")), QStringLiteral("missing.so")},
        {text, QStringLiteral("libampora_charts.so")},
        // A real library, but another module: it has no factory.
        {besideTests("libampora_print_dialogs.so"), QStringLiteral("ampora_chart_create")},
    };
    for (const auto &c : refused) {
        QString error;
        EXPECT_EQ(VKChart::Module::Load(c.path, &error), nullptr) << c.path.toStdString();
        EXPECT_TRUE(error.contains(c.inError)) << c.path.toStdString() << ": " << error.toStdString();
    }
    QString error;
    EXPECT_NE(VKChart::Module::Load(besideTests(VKChart::Module::FileName), &error), nullptr) << error.toStdString();
}

TEST(ChartModule, SettingsMadeBeforeTheChartIsShownHoldAfterwards)
{
    QString error;
    const VKChart::Module::Factory make = VKChart::Module::Load(besideTests(VKChart::Module::FileName), &error);
    ASSERT_NE(make, nullptr) << error.toStdString();
    VKChart::Chart *chart = make(nullptr);
    const std::unique_ptr<QWidget> owner(chart->widget());
    ASSERT_TRUE(chart->isDrawn());

    VKChart::Axis *x = chart->addAxis(VKChart::AxisKind::Value, Qt::AlignBottom);
    VKChart::Axis *y = chart->addAxis(VKChart::AxisKind::Value, Qt::AlignLeft);
    x->setRange(0, 600);
    y->setRange(-120, 120);
    y->setLinePenColor(QColor(0x20, 0x60, 0xD0));
    QFont title = y->titleFont();
    title.setPointSize(9);
    y->setTitleFont(title);
    VKChart::Series *line = chart->addSeries(VKChart::SeriesKind::Line, x, y);
    line->setColor(QColor(0xD0, 0x20, 0x20));
    // The same settings on the toolkit's objects alone: what the chart must keep once shown,
    // rather than its theme's pens and fonts.
    QLineSeries alone;
    alone.setColor(QColor(0xD0, 0x20, 0x20));
    QValueAxis aloneAxis;
    aloneAxis.setLinePenColor(QColor(0x20, 0x60, 0xD0));
    QFont aloneTitle = aloneAxis.titleFont();
    aloneTitle.setPointSize(9);
    EXPECT_EQ(title, aloneTitle);
    line->replace({QPointF(0, 10), QPointF(300, -50)});

    chart->widget()->resize(400, 300);
    chart->widget()->show();
    QApplication::processEvents();

    EXPECT_EQ(line->pen(), alone.pen());
    EXPECT_EQ(line->color(), QColor(0xD0, 0x20, 0x20));
    EXPECT_EQ(y->linePenColor(), QColor(0x20, 0x60, 0xD0));
    EXPECT_EQ(y->titleFont(), aloneTitle);
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 600);
    EXPECT_EQ(y->min(), -120);
    EXPECT_EQ(y->max(), 120);
    EXPECT_EQ(line->count(), 2);
    EXPECT_EQ(chart->axes(Qt::Vertical), QList<VKChart::Axis *>{y});
    // The chart has laid out its plot: the value at the plot's bottom-left corner is the axes' minimum.
    const QRectF a = chart->plotArea();
    ASSERT_FALSE(a.isEmpty());
    const QPointF v = chart->mapToValue(a.bottomLeft());
    EXPECT_NEAR(v.x(), 0, 1);
    EXPECT_NEAR(v.y(), -120, 1);
}
