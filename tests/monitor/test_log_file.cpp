// Reading the data logger's log files: line ends, the last line, fields and numbers, the period,
// wide and short files, and progress over a long file.
#include "VKLogFile.h"

#include <QFile>
#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// One row of the line-end table: the raw file text and what reading it must give. Every case has
// period 2 and the titles Time, A and B, so only the sample rows, column A's points and the cut
// flag differ between cases.
struct Case {
    const char *name;
    const char *text;
    int rows;                          // sample lines read
    std::vector<QPointF> firstColumn;  // points of value column 0
    bool cut;                          // a last line left out as cut
};

// Turns the expected points into a QList so they compare directly with what points() returns.
QList<QPointF> list(const std::vector<QPointF> &v) { return QList<QPointF>(v.begin(), v.end()); }

} // namespace

// The logger ends every line it finishes: a last line without its line end is cut, whatever is
// left of it, and so is a last sample line shorter than the title line.
TEST(LogFile, LineEndsAndTheLastLine)
{
    // The x of a point is the time field times the period: times 0 and 1 at period 2 give x 0 and
    // 2, and "5;7;8" gives x 10.
    const std::vector<QPointF> both = {{0, 1}, {2, 3}};
    const std::vector<QPointF> first = {{0, 1}};
    // The empty last line after a final line end adds no row. A blank line between samples does
    // count as a row but adds no point, so 3 rows still give 2 points. A last line without its
    // line end, or one with fewer fields than the titles, is dropped and flagged as cut even when
    // it looks whole.
    const Case cases[] = {
        {"LF, ended", "2;x\nTime;A;B\n0;1;2\n1;3;4\n", 2, both, false},
        {"CR LF, ended", "2;x\r\nTime;A;B\r\n0;1;2\r\n1;3;4\r\n", 2, both, false},
        {"CR, ended", "2;x\rTime;A;B\r0;1;2\r1;3;4\r", 2, both, false},
        {"mixed, ended", "2\r\nTime;A;B\n0;1;2\r1;3;4\r\n", 2, both, false},
        {"ended last line with an empty last field", "2\nTime;A;B\n0;1;2\n1;3;;\n", 2, both, false},
        {"empty last line", "2\nTime;A;B\n0;1;2\n1;3;4\n\n", 2, both, false},
        {"one sample line, ended", "2\nTime;A;B\n5;7;8\n", 1, {{10, 7}}, false},
        {"titles only", "2\nTime;A;B\n", 0, {}, false},
        {"blank line between samples stays a row", "2\nTime;A;B\n0;1;2\n\n1;3;4\n", 3, both, false},
        {"ended short last line", "2\nTime;A;B\n0;1;2\n1;3;4\n2;5\n", 2, both, true},
        {"whole-looking last line without line end", "2;x\nTime;A;B\n0;1;2\n1;3;4", 1, first, true},
        {"cut inside its last number, a number still", "2\nTime;A;B\n0;1;2\n1;3;4\n2;5;7", 2, both, true},
        {"cut inside its last number", "2\nTime;A;B\n0;1;2\n1;3;4\n2;5;6.", 2, both, true},
        {"cut after its last separator", "2\nTime;A;B\n0;1;2\n1;3;4\n2;5;", 2, both, true},
        {"cut inside an exponent", "2\nTime;A;B\n0;1;2\n1;3;4\n2;5;1e", 2, both, true},
        {"cut inside a field before the last", "2\nTime;A;B\n0;1;2\n1;3;4\n2;5", 2, both, true},
        {"one sample line, not ended", "2\nTime;A;B\n5;7;8", 0, {}, true},
        {"not ended, whole decimal and exponent", "2\nTime;A;B\n5;7;8.25e-1", 0, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VKLogFile f;
        // A cut last line is no error: the file still reads, just without that line.
        ASSERT_EQ(VKReadLog(QByteArray(c.text), f), VKLogError::None);
        // Fields after the period on the first line, such as "x", are ignored.
        EXPECT_EQ(f.iTimeLog, 2);
        EXPECT_EQ(f.titles, QStringList({"Time", "A", "B"}));
        ASSERT_EQ(f.RowCount(), c.rows);
        // Every title but the time column's makes one value column.
        ASSERT_EQ(f.columns.size(), 2);
        EXPECT_EQ(f.columns[0].title, "A");
        EXPECT_EQ(f.columns[0].points(), list(c.firstColumn));
        EXPECT_EQ(f.lastLineCut, c.cut);
    }
}

// The period 3 turns times 0, 1 and 2 into x 0, 3 and 6. Row() keeps the field texts as written,
// while the columns hold the parsed numbers and their extremes.
TEST(LogFile, RowsHoldTheFieldsAndColumnsTheirLargestValue)
{
    VKLogFile f;
    ASSERT_EQ(VKReadLog("3;extra;fields\nTime;U;I\n0;230.5;-1\n1;229;4.25\n2;231.75;2\n", f), VKLogError::None);
    EXPECT_EQ(f.iTimeLog, 3);
    ASSERT_EQ(f.RowCount(), 3);
    EXPECT_EQ(f.Row(1), QStringList({"1", "229", "4.25"}));
    EXPECT_EQ(f.columns[0].points(), QList<QPointF>({{0, 230.5}, {3, 229}, {6, 231.75}}));
    EXPECT_EQ(f.columns[1].points(), QList<QPointF>({{0, -1}, {3, 4.25}, {6, 2}}));
    EXPECT_DOUBLE_EQ(f.columns[0].largest, 231.75);
    EXPECT_DOUBLE_EQ(f.columns[1].largest, 4.25);
    EXPECT_DOUBLE_EQ(f.columns[1].smallest, -1);
}

// Only a leading number is read, after any leading spaces: "12abc" gives 12, "1.2.3" gives 1.2,
// and "2e" gives 2 because an exponent with no digits is left off. A comma counts as a decimal
// point. Text with no leading number, an out-of-range value, inf and nan all give 0. "0x10" gives
// 0, so hex is not read.
TEST(LogFile, FieldsAsNumbers)
{
    const std::pair<const char *, double> cases[] = {
        {"", 0},        {"12", 12},      {"-3.5", -3.5}, {"+4", 4},     {"12abc", 12},   {"abc", 0},
        {" 7", 7},      {"1.5e2", 150},  {"2e", 2},      {"1e999", 0},  {"inf", 0},      {"nan", 0},
        {".5", 0.5},    {"3.", 3},       {"2,5", 2.5},   {"-", 0},      {"1.2.3", 1.2},  {"0x10", 0},
    };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(VKLogNumber(QByteArrayView(text)), value) << text;
}

// An empty field and "x" both plot as 0, and "12abc" as 12, yet Row() keeps each field's text as
// it was.
TEST(LogFile, EmptyAndNonNumericFieldsInSamples)
{
    VKLogFile f;
    ASSERT_EQ(VKReadLog("1\nT;A;B;C\n0;;12abc;x\n", f), VKLogError::None);
    ASSERT_EQ(f.columns.size(), 3);
    EXPECT_EQ(f.columns[0].points(), QList<QPointF>({{0, 0}}));
    EXPECT_EQ(f.columns[1].points(), QList<QPointF>({{0, 12}}));
    EXPECT_EQ(f.columns[2].points(), QList<QPointF>({{0, 0}}));
    EXPECT_EQ(f.Row(0), QStringList({"0", "", "12abc", "x"}));
}

// Times need not be whole or positive, and they are not held in a 32-bit int. At period 2, time
// 1.5 gives x 3, -4 gives -8, and 3000000000 gives 6e9.
TEST(LogFile, TimesInAndOutOfWholePeriods)
{
    VKLogFile f;
    ASSERT_EQ(VKReadLog("2\nT;A\n0;1\n1;2\n1.5;3\n-4;5\n3000000000;6\n", f), VKLogError::None);
    EXPECT_EQ(f.columns[0].points(), QList<QPointF>({{0, 1}, {2, 2}, {3, 3}, {-8, 5}, {6e9, 6}}));
}

// Both the Qt default locale and the C numeric locale are set to Italian, which writes a decimal
// comma. The read must still take '.' as the decimal point. Here the period "1.9" gives its whole
// part, 1.
TEST(LogFile, DecimalPointUnderADecimalCommaLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null when the locale is not installed. The test still runs then, and
    // cItalian tells in a failure message whether the C locale really changed.
    const bool cItalian = std::setlocale(LC_NUMERIC, "it_IT.UTF-8") != nullptr;
    VKLogFile f;
    const VKLogError e = VKReadLog("1.9\nT;A\n0.5;1.25\n", f);
    // Both locales are restored before any ASSERT, so a failing one cannot leave them changed for
    // later tests.
    QLocale::setDefault(before);
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    ASSERT_EQ(e, VKLogError::None);
    EXPECT_EQ(f.iTimeLog, 1);
    EXPECT_EQ(f.columns[0].points(), QList<QPointF>({{0.5, 1.25}})) << "C locale Italian: " << cItalian;
}

// A unit logs at most 10 values: a line with more fields refuses the file, named by its line,
// and is never split (8 MB of separators must not become millions of fields).
TEST(LogFile, MoreThanTenValuesInALineRefuseTheFile)
{
    // Builds `first` followed by ";1" up to ";values", that is one leading field and `values`
    // fields after it.
    auto line = [](const char *first, int values) {
        QString t = QString::fromLatin1(first);
        for (int k = 1; k <= values; ++k)
            t += QString(";%1").arg(k);
        return t;
    };
    const struct {
        const char *name;
        QString text;
        int badLine;   // -1: read
    } cases[] = {
        {"ten values", "1\n" + line("Time", 10) + "\n" + line("0", 10) + "\n", -1},
        {"eleven titles", "1\n" + line("Time", 11) + "\n" + line("0", 10) + "\n", 1},
        {"eleven values in a sample", "1\n" + line("Time", 10) + "\n" + line("0", 10) + "\n" + line("1", 11) + "\n", 3},
        {"separators only", "1\n" + QString(8 * 1024 * 1024, u';'), 1},
        {"period line is never split", "1" + QString(100000, u';') + "\nT;A\n0;1\n", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VKLogFile f;
        const VKLogError e = VKReadLog(c.text.toLatin1(), f);
        if (c.badLine < 0) {
            EXPECT_EQ(e, VKLogError::None);
            EXPECT_EQ(f.badLine, -1);
        } else {
            EXPECT_EQ(e, VKLogError::TooManyFields);
            EXPECT_EQ(f.badLine, c.badLine);
            // A refused file keeps neither rows nor columns.
            EXPECT_EQ(f.RowCount(), 0);
            EXPECT_TRUE(f.columns.isEmpty());
        }
    }
}

TEST(LogFile, RefusedFiles)
{
    // Fewer than two lines is refused, whatever line end follows the period. A period of 0, a
    // non-numeric one, a negative one or one as large as 70000 is refused as NoPeriod.
    const std::pair<const char *, VKLogError> cases[] = {
        {"", VKLogError::TooFewLines},
        {"5", VKLogError::TooFewLines},
        {"5\n", VKLogError::TooFewLines},
        {"5\r\n", VKLogError::TooFewLines},
        {"0\nT;A\n0;1\n", VKLogError::NoPeriod},
        {"abc\nT;A\n0;1\n", VKLogError::NoPeriod},
        {"-2\nT;A\n0;1\n", VKLogError::NoPeriod},
        {"70000\nT;A\n0;1\n", VKLogError::NoPeriod},
    };
    for (const auto &[text, error] : cases) {
        VKLogFile f;
        EXPECT_EQ(VKReadLog(QByteArray(text), f), error) << text;
    }
    VKLogFile f;
    // A file with titles but no samples reads, and the period 2.9 is cut down to 2.
    EXPECT_EQ(VKReadLog("2.9\nT;A\n", f), VKLogError::None);
    EXPECT_EQ(f.iTimeLog, 2);   // the whole part
}

TEST(LogFile, LongFileInOnePassWithProgress)
{
    // The period and title lines come on top of the samples, giving 25002 lines in all.
    const int samples = 25000;
    QString text = "1\nTime;A\n";
    for (int i = 0; i < samples; ++i)
        text += QString::number(i) + ";" + QString::number(i % 500) + "\r\n";
    const int lines = samples + 2;
    std::vector<std::pair<int, int>> calls;
    VKLogFile f;
    // The progress callback is given a line number and the file's total line count.
    ASSERT_EQ(VKReadLog(text.toLatin1(), f, [&](int line, int count) { calls.emplace_back(line, count); }), VKLogError::None);
    EXPECT_EQ(f.RowCount(), samples);
    ASSERT_EQ(f.columns[0].points().size(), samples);
    EXPECT_EQ(f.columns[0].points().last(), QPointF(samples - 1, (samples - 1) % 500));
    EXPECT_DOUBLE_EQ(f.columns[0].largest, 499);
    ASSERT_EQ(calls.size(), size_t((lines + 99) / 100));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].first, int(i * 100));
        EXPECT_EQ(calls[i].second, lines);
    }
}

TEST(LogFile, TextDecoding)
{
    // Bytes that are valid UTF-8 decode as UTF-8. Otherwise each byte is read as Latin-1, so a
    // lone 0xB0 becomes the degree sign.
    EXPECT_EQ(VKLogDecode(QByteArray("T;\xc2\xb0" "C")), QString::fromUtf8("T;\xc2\xb0" "C"));
    EXPECT_EQ(VKLogDecode(QByteArray("T;\xb0" "C")), QString::fromLatin1("T;\xb0" "C"));
    // Bytes that end inside a character are no UTF-8, whatever follows them in memory.
    const QByteArray e = "a\xc3\xa9";
    EXPECT_TRUE(VKLogIsUtf8(e));
    EXPECT_FALSE(VKLogIsUtf8(QByteArrayView(e.constData(), 2)));
    // A file is one or the other as a whole; a UTF-8 mark before the period is no part of it.
    const struct {
        QByteArray text;
        QString title, field;
    } cases[] = {
        {"1\nT;\xc2\xb0" "C\n0;\xc3\xa9\n", QString::fromUtf8("\xc2\xb0" "C"), QString::fromUtf8("\xc3\xa9")},
        {"1\nT;\xc2\xb0" "C\n0;\xe9\n", QString::fromLatin1("\xc2\xb0" "C"), QString::fromLatin1("\xe9")},
        {"\xef\xbb\xbf" "1\nT;\xc2\xb0" "C\n0;x\n", QString::fromUtf8("\xc2\xb0" "C"), "x"},
    };
    for (const auto &c : cases) {
        VKLogFile f;
        ASSERT_EQ(VKReadLog(c.text, f), VKLogError::None);
        EXPECT_EQ(f.titles[1], c.title);
        EXPECT_EQ(f.Row(0)[1], c.field);
    }
}

// What a plot can show of a column of millions of samples: per pixel column its smallest and
// largest value, so that a single spike still shows; a narrow span gives its points themselves.
TEST(LogFile, PlotPointsKeepEveryPeakAndShowTheSpanZoomedIn)
{
    // Two spikes, one up and one down, sit among values cycling 0 to 9, and each must survive the
    // thinning.
    const int samples = 2000000;
    QByteArray text = "1\nTime;A\n";
    // Reserves room for the 2 million lines so the text is not regrown as it is built.
    text.reserve(samples * 12);
    auto value = [](int i) { return i == 1234567 ? 950.5 : i == 345678 ? -80.25 : double(i % 10); };
    for (int i = 0; i < samples; ++i)
        text += QByteArray::number(i) + ';' + QByteArray::number(value(i)) + '\n';
    VKLogFile f;
    ASSERT_EQ(VKReadLog(text, f), VKLogError::None);
    ASSERT_EQ(f.RowCount(), samples);

    const int width = 800;
    // With 2000000 samples over 800 pixel columns, each pixel column covers 2500 samples. It
    // yields its smallest and largest value, so there are between 800 and 1600 points, in x order.
    const QList<QPointF> all = VKLogPlotPoints(f.columns[0], 0, samples - 1, width);
    EXPECT_LE(all.size(), 2 * width);
    EXPECT_GE(all.size(), width);
    EXPECT_TRUE(all.contains(QPointF(1234567, 950.5)));
    EXPECT_TRUE(all.contains(QPointF(345678, -80.25)));
    int zeros = 0, nines = 0;
    for (int k = 0; k < all.size(); ++k) {
        if (k > 0)
            EXPECT_GE(all[k].x(), all[k - 1].x());
        zeros += all[k].y() == 0;
        nines += all[k].y() == 9;
    }
    // Every pixel column holds a 0 and a 9 (the two it does not are those of the spikes).
    EXPECT_GE(zeros, width - 1);
    EXPECT_GE(nines, width - 1);

    // For a span of 101 samples the points themselves are given, plus the nearest one on either
    // side, 1499999 and 1500101.
    QList<QPointF> narrow;
    for (int i = 1499999; i <= 1500101; ++i)
        narrow << QPointF(i, value(i));
    EXPECT_EQ(VKLogPlotPoints(f.columns[0], 1500000, 1500100, width), narrow);
    // Few points are all given, whatever the span.
    VKLogFile small;
    ASSERT_EQ(VKReadLog("2\nT;A\n0;1\n1;3\n", small), VKLogError::None);
    // A span past the data (100..200 with x only 0 and 2) still returns every point of a column
    // this short.
    EXPECT_EQ(VKLogPlotPoints(small.columns[0], 100, 200, width), QList<QPointF>({{0, 1}, {2, 3}}));
    // The first sample is its pixel column's smallest or largest value like any other.
    QByteArray edge = "1\nT;A;B\n0;-5;50\n";
    for (int i = 1; i < 10; ++i)
        edge += QByteArray::number(i) + ';' + QByteArray::number(i) + ';' + QByteArray::number(i) + '\n';
    VKLogFile first;
    ASSERT_EQ(VKReadLog(edge, first), VKLogError::None);
    // With width 2 the span 0..9 splits into 0..4 and 5..9. Column A's first pixel column has -5
    // at x 0 as its smallest, and its second has 9 at x 9 as its largest.
    const QList<QPointF> low = VKLogPlotPoints(first.columns[0], 0, 9, 2);
    EXPECT_TRUE(low.contains(QPointF(0, -5))) << low.size();
    EXPECT_TRUE(low.contains(QPointF(9, 9)));
    const QList<QPointF> high = VKLogPlotPoints(first.columns[1], 0, 9, 2);
    EXPECT_TRUE(high.contains(QPointF(0, 50))) << high.size();
    // In column B, 50 at x 0 is the first pixel column's largest, and 5 at x 5 is the second pixel
    // column's smallest.
    EXPECT_TRUE(high.contains(QPointF(5, 5)));
}

TEST(LogFile, DemoFilesReadWhole)
{
    const struct {
        const char *name;
        int period, samples, columns;
    } files[] = {{"LOG00001.csv", 2, 300, 4}, {"LOG00002.csv", 5, 120, 6}};
    for (const auto &d : files) {
        SCOPED_TRACE(d.name);
        QFile f(QStringLiteral(AMPORA_FIXTURES "/datalog/") + d.name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        VKLogFile log;
        ASSERT_EQ(VKReadLog(f.readAll(), log), VKLogError::None);
        EXPECT_EQ(log.iTimeLog, d.period);
        EXPECT_EQ(log.RowCount(), d.samples);
        ASSERT_EQ(log.columns.size(), d.columns);
        EXPECT_EQ(log.columns.last().points().size(), d.samples);
        // The last point's x being (samples - 1) × period requires each demo file's times to run
        // 0, 1, 2 and so on without a gap.
        EXPECT_EQ(log.columns.last().points().last().x(), double((d.samples - 1) * d.period));
    }
}
