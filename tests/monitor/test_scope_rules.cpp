// Trend scope rules without a window: the value catalogue over a fake unit, the point store's
// reduction to pixel columns, the CSV writer and the scope's timer, pause, window and show rules.
#include "TVKScope.h"
#include "VKScopeCatalogue.h"
#include "VKScopeCsv.h"
#include "VKScopeStore.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace {

struct FakeSource : IScopeSource
{
    std::map<int, uint16_t> word, raw;
    std::map<int, double> eng, ummax, max, avg;
    std::map<int, int> dec;
    double vkAvg[3] = {0, 0, 0};
    double vSpan = 0, ctSpan = 0;
    template <class M> static auto get(const M &m, int n) { auto it = m.find(n); return it == m.end() ? typename M::mapped_type{} : it->second; }
    uint16_t Word(int n) const override { return get(word, n); }
    uint16_t Raw(int n) const override { return get(raw, n); }
    double Eng(int n) const override { return get(eng, n); }
    int Dec(int n) const override { return get(dec, n); }
    double UMMax(int n) const override { return get(ummax, n); }
    double Max(int n) const override { return get(max, n); }
    double Avg(int n) const override { return get(avg, n); }
    QString Text(int n) const override { return QStringLiteral("T%1").arg(n); }
    QString Label(int n, const QString &tail) const override { return QStringLiteral("L%1").arg(n) + (tail.isEmpty() ? QStringLiteral(" A") : tail); }
    QString KeyText(const QString &key) const override { return QStringLiteral("K") + key; }
    double VK64Avg(int w) const override { return vkAvg[w]; }
    double VSpan() const override { return vSpan; }
    double CTSpan() const override { return ctSpan; }
    bool current = true;
    bool Current() const override { return current; }
};

TEST(ScopeCatalogue, RoundsHalfToEven)
{
    EXPECT_EQ(VKScopeRound(2.5), 2);
    EXPECT_EQ(VKScopeRound(3.5), 4);
    EXPECT_EQ(VKScopeRound(-0.5), 0);
    EXPECT_EQ(VKScopeRound(2.6), 3);
}

struct Case
{
    const char *name;
    TScopeFamily family;
    int rule;
    std::function<void(FakeSource &)> setup;
    double display, trend;
    int decimals;
    bool hasValue = true;
};

TEST(ScopeCatalogue, SamplesEachFamilyTable)
{
    const Case cases[] = {
        // TALIX C: scaled(15) = word 15 x UMMax / Max / 10^dec
        {"C set point", TScopeFamily::TalixC, 0, [](FakeSource &s) { s.word[15] = 500; s.ummax[15] = 1000; s.max[15] = 1000; s.dec[15] = 1; }, 50, 50, 1},
        {"C current guarded", TScopeFamily::TalixC, 1, [](FakeSource &s) { s.eng[10] = 30; s.dec[10] = 2; }, 0, 0, 2},
        {"C current", TScopeFamily::TalixC, 1, [](FakeSource &s) { s.eng[10] = 30; s.raw[37] = 40; s.dec[10] = 1; }, 30, 75, 1},
        {"C current %", TScopeFamily::TalixC, 2, [](FakeSource &s) { s.eng[10] = 25; s.raw[37] = 1; s.eng[37] = 100; }, 26, 26, 0},
        {"C current % zero scale", TScopeFamily::TalixC, 2, [](FakeSource &s) { s.eng[10] = 25; s.raw[37] = 1; }, 0, 0, 0},
        {"C voltage", TScopeFamily::TalixC, 4, [](FakeSource &s) { s.eng[11] = 115; s.raw[38] = 1; s.eng[38] = 230; s.dec[38] = 0; }, 115, 50, 0},
        {"C entry 7 keeps decimals", TScopeFamily::TalixC, 7, [](FakeSource &) {}, 100, 100, -1},
        {"C raw 46", TScopeFamily::TalixC, 8, [](FakeSource &s) { s.raw[46] = 1234; s.raw[53] = 2468; s.dec[46] = 2; }, 12.34, 50, 2},
        // Register 53 divides: at 1 it is taken, at 0 the entry stays at 0.
        {"C 46 of 53", TScopeFamily::TalixC, 6, [](FakeSource &s) { s.raw[46] = 617; s.raw[53] = 1234; s.dec[53] = 1; }, 50, 50, 1},
        {"C 46 of 53, register 53 at 1", TScopeFamily::TalixC, 6, [](FakeSource &s) { s.raw[46] = 3; s.raw[53] = 1; }, 300, 300, 0},
        {"C 46 of 53, register 53 at 0", TScopeFamily::TalixC, 6, [](FakeSource &s) { s.raw[46] = 3; s.dec[53] = 1; }, 0, 0, 1},
        {"C raw 46, register 53 at 1", TScopeFamily::TalixC, 8, [](FakeSource &s) { s.raw[46] = 3; s.raw[53] = 1; s.dec[46] = 1; }, 0.3, 300, 1},
        {"C raw 46, register 53 at 0", TScopeFamily::TalixC, 8, [](FakeSource &s) { s.raw[46] = 1234; s.dec[46] = 2; }, 0, 0, 2},
        // TALIX M
        {"M entry 7", TScopeFamily::TalixM, 7, [](FakeSource &) {}, 100, 100, -1},
        {"M load voltage", TScopeFamily::TalixM, 1, [](FakeSource &s) { s.eng[10] = 50; s.raw[42] = 1023; s.raw[50] = 100; }, 50, 50, -1},
        {"M load voltage, register 50 at 0", TScopeFamily::TalixM, 1, [](FakeSource &s) { s.eng[10] = 240; s.raw[42] = 480; }, 240, 50, -1},
        {"M load voltage, no full scale", TScopeFamily::TalixM, 1, [](FakeSource &s) { s.eng[10] = 240; }, 240, 0, -1},
        {"M current", TScopeFamily::TalixM, 2, [](FakeSource &s) { s.eng[57] = 0.5; s.raw[50] = 1; }, 50, 50, -1},
        // Registers 50 and 51 read 0 on these units: the percentages have no value, not 0.
        {"M current, register 50 at 0", TScopeFamily::TalixM, 2, [](FakeSource &s) { s.eng[57] = 0.5; }, 0, 0, -1, false},
        {"M current %", TScopeFamily::TalixM, 5, [](FakeSource &s) { s.eng[58] = 0.25; s.raw[51] = 1; }, 25, 25, -1},
        {"M current %, register 51 at 0", TScopeFamily::TalixM, 5, [](FakeSource &s) { s.eng[58] = 0.25; s.raw[50] = 1; }, 0, 0, -1, false},
        {"M 46 of 53, register 53 at 1", TScopeFamily::TalixM, 6, [](FakeSource &s) { s.raw[46] = 3; s.raw[53] = 1; }, 300, 300, -1},
        {"M 46 of 53, register 53 at 0", TScopeFamily::TalixM, 6, [](FakeSource &s) { s.raw[46] = 3; }, 0, 0, -1, false},
        // TALIX HP
        {"HP raw81=1", TScopeFamily::TalixHP, 1, [](FakeSource &s) { s.raw[81] = 1; s.eng[123] = 20; s.eng[124] = 99; s.eng[65] = 40; }, 20, 50, -1},
        {"HP zero scale", TScopeFamily::TalixHP, 2, [](FakeSource &s) { s.eng[97] = 20; }, 20, 0, -1},
        {"HP word 84", TScopeFamily::TalixHP, 0, [](FakeSource &s) { s.word[84] = 1; s.eng[46] = 12.5; s.eng[119] = 7; }, 12.5, 12, -1},
        // SOLVARA
        {"SV set point p8", TScopeFamily::SVxPH, 0, [](FakeSource &s) { s.word[8] = 50; s.ummax[8] = 100; s.max[8] = 100; s.word[4] = 70; s.ummax[4] = 100; s.max[4] = 100; }, 50, 50, -1},
        {"SV set point p4", TScopeFamily::SVxPH, 0, [](FakeSource &s) { s.word[3] = 1; s.word[8] = 50; s.ummax[8] = 100; s.max[8] = 100; s.word[4] = 70; s.ummax[4] = 100; s.max[4] = 100; }, 70, 70, -1},
        {"SV 033 decimals", TScopeFamily::SVxPH, 3, [](FakeSource &s) { s.word[119] = 40; s.word[125] = 1; s.avg[33] = 100; }, 10, 25, -1},
        {"SV 031 zero scale", TScopeFamily::SVxPH, 1, [](FakeSource &s) { s.word[123] = 1; s.avg[31] = 5; }, 5, 0, -1},
        // VK64
        {"VK64 power word127 0", TScopeFamily::VK64, 1, [](FakeSource &s) { s.vkAvg[0] = 3; }, 300, 300, -1},
        {"VK64 voltage no size", TScopeFamily::VK64, 2, [](FakeSource &s) { s.vkAvg[1] = 255; s.vSpan = 400; }, 400, 0, -1},
        {"VK64 current", TScopeFamily::VK64, 3, [](FakeSource &s) { s.vkAvg[2] = 51; s.ctSpan = 100; s.word[2] = 0xFF00; }, 20, 20, -1},
        {"VK64 spans 0 without page", TScopeFamily::VK64, 3, [](FakeSource &s) { s.vkAvg[2] = 51; s.word[2] = 0xFF00; }, 0, 0, -1},
        // No catalogue / no rule
        {"no family", TScopeFamily::None, 0, [](FakeSource &) {}, 0, 0, -1},
        {"unknown rule", TScopeFamily::TalixC, 42, [](FakeSource &) {}, 0, 0, -1},
    };
    for (const Case &c : cases) {
        FakeSource s;
        c.setup(s);
        const TScopeSample r = VKScopeSample(c.family, c.rule, s);
        EXPECT_NEAR(r.Display, c.display, 1e-9) << c.name;
        EXPECT_NEAR(r.Trend, c.trend, 1e-9) << c.name;
        EXPECT_EQ(r.Decimals, c.decimals) << c.name;
        EXPECT_EQ(r.HasValue, c.hasValue) << c.name;
    }
}

TEST(ScopeCatalogue, ListsPerFamily)
{
    FakeSource s;
    auto e = VKScopeEntries(TScopeFamily::SV1PH, s);
    ASSERT_EQ(e.size(), 4);
    EXPECT_EQ(e[0].Text, QStringLiteral("Set-Point %"));
    EXPECT_EQ(e[3].Text, QStringLiteral("K034"));
    EXPECT_EQ(e[3].Rule, 4);
    EXPECT_EQ(VKScopeEntries(TScopeFamily::SVxPH, s).size(), 6);
    EXPECT_EQ(VKScopeEntries(TScopeFamily::VK64, s).size(), 10);
    EXPECT_EQ(VKScopeEntries(TScopeFamily::TalixM, s).size(), 8);
    EXPECT_EQ(VKScopeEntries(TScopeFamily::TalixC, s).size(), 9);
    EXPECT_EQ(VKScopeEntries(TScopeFamily::TalixC, s)[2].Text, QStringLiteral("L10 %"));
    EXPECT_TRUE(VKScopeEntries(TScopeFamily::None, s).isEmpty());
    // HP: raw(81) picks the second entry; with 2 there is none and the rest keep their rules.
    s.raw[81] = 1;
    e = VKScopeEntries(TScopeFamily::TalixHP, s);
    ASSERT_EQ(e.size(), 16);
    EXPECT_EQ(e[1].Text, QStringLiteral("T123"));
    s.raw[81] = 2;
    e = VKScopeEntries(TScopeFamily::TalixHP, s);
    ASSERT_EQ(e.size(), 15);
    EXPECT_EQ(e[1].Text, QStringLiteral("T97"));
    EXPECT_EQ(e[1].Rule, 2);
    EXPECT_EQ(VKScopeInitialEntries(TScopeFamily::TalixC), (QVector<int>{0, 1, 1, 1}));
    EXPECT_EQ(VKScopeInitialEntries(TScopeFamily::VK64), (QVector<int>{0, 1, 2, 3}));
}

TEST(ScopeStore, EachPixelColumnKeepsItsMinAndMax)
{
    TVKScopeStore st;
    const QRgb c = qRgb(1, 2, 3);
    // 100 points over 1000 ms into 10 columns: values 0..9 repeat, so each column sees 0 and 9.
    for (int i = 0; i < 100; ++i)
        st.Add(0, i * 10, i % 10, c);
    const auto runs = st.Visible(0, 0, 999, 10);
    ASSERT_EQ(runs.size(), 1);
    const auto &p = runs[0].Points;
    EXPECT_LE(p.size(), 22);
    EXPECT_GE(p.size(), 20);
    double mn = 1e9, mx = -1e9;
    for (const QPointF &q : p) { mn = qMin(mn, q.y()); mx = qMax(mx, q.y()); }
    EXPECT_EQ(mn, 0);
    EXPECT_EQ(mx, 9);
    EXPECT_EQ(st.Count(0), 100);
}

TEST(ScopeStore, ColourChangeStartsANewRunJoinedToThePrevious)
{
    TVKScopeStore st;
    for (int i = 0; i < 5; ++i) st.Add(1, i * 100, i, qRgb(255, 0, 0));
    for (int i = 5; i < 10; ++i) st.Add(1, i * 100, i, qRgb(0, 0, 255));
    const auto runs = st.Visible(1, 0, 900, 900);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].Colour, qRgb(255, 0, 0));
    EXPECT_EQ(runs[1].Colour, qRgb(0, 0, 255));
    EXPECT_EQ(runs[0].Points.size(), 5);
    EXPECT_EQ(runs[1].Points.first(), runs[0].Points.last());
    st.Clear();
    EXPECT_EQ(st.Count(1), 0);
    EXPECT_TRUE(st.Visible(1, 0, 900, 10).isEmpty());
}

// Nothing was sampled between two points: the line breaks there, in one colour as across one.
TEST(ScopeStore, AGapStartsARunNotJoinedToThePrevious)
{
    TVKScopeStore st;
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    for (int i = 0; i < 3; ++i) st.Add(0, i * 100, 10, red);
    for (int i = 5; i < 8; ++i) st.Add(0, i * 100, 20, red, i == 5);
    for (int i = 10; i < 12; ++i) st.Add(0, i * 100, 30, blue, i == 10);
    for (const int columns : {1200, 4}) {
        SCOPED_TRACE(columns);
        const auto runs = st.Visible(0, 0, 1100, columns);
        ASSERT_EQ(runs.size(), 3);
        for (int r = 0; r < 3; ++r) {
            const double y = 10.0 * (r + 1);
            for (const QPointF &p : runs[r].Points)
                EXPECT_EQ(p.y(), y) << "run " << r << " at " << p.x();
        }
        EXPECT_EQ(runs[1].Points.first().x(), 500);
        EXPECT_EQ(runs[2].Points.first().x(), 1000);
        EXPECT_EQ(runs[2].Colour, blue);
    }
    // A first point has nothing before it to break from.
    TVKScopeStore one;
    one.Add(2, 0, 5, red, true);
    one.Add(2, 100, 6, red);
    EXPECT_EQ(one.Visible(2, 0, 100, 100).size(), 1);
}

// What the chart receives of a window: within each pixel column its two extremes in the order they
// were sampled (a fall drawn as a rise would invent a curve), and the neighbours outside the
// window as they are, so the line reaches both edges. Window 1000..2000 ms in 10 columns of 100 ms.
TEST(ScopeStore, ColumnsKeepTheirExtremesInTimeOrderAndTheLineReachesBothEdges)
{
    using P = std::pair<int64_t, double>;
    const struct {
        const char *name;
        std::vector<P> points;
        std::vector<P> drawn;
    } cases[] = {
        {"fall then rise, the point before the window within one column of its edge",
         {{950, 50}, {1010, 40}, {1020, 90}, {1030, 10}, {1040, 40}, {1110, 20}, {1120, 5}, {1130, 80}, {1190, 30}},
         {{950, 50}, {1020, 90}, {1030, 10}, {1120, 5}, {1130, 80}}},
        {"the point before the window far from its edge",
         {{500, 50}, {1010, 40}, {1020, 90}, {1030, 10}},
         {{500, 50}, {1020, 90}, {1030, 10}}},
        {"the point before the window just before its edge, above the first column",
         {{999, 99}, {1000, 10}, {1050, 20}},
         {{999, 99}, {1000, 10}, {1050, 20}}},
        {"the point after the window within one column of its edge",
         {{1900, 60}, {1950, 10}, {1990, 70}, {1995, 40}, {2010, 35}},
         {{1950, 10}, {1990, 70}, {2010, 35}}},
        {"one point per column stays as it is",
         {{1050, 1}, {1150, 2}, {1250, 3}},
         {{1050, 1}, {1150, 2}, {1250, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TVKScopeStore st;
        for (const P &p : c.points)
            st.Add(0, p.first, p.second, qRgb(1, 2, 3));
        const auto runs = st.Visible(0, 1000, 2000, 10);
        ASSERT_EQ(runs.size(), 1);
        std::vector<P> drawn;
        for (const QPointF &q : runs[0].Points)
            drawn.emplace_back(int64_t(q.x()), q.y());
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(ScopeStore, MarksAreBoundedAndSpreadFromTheFirstPoint)
{
    auto pts = [](int n) {
        QVector<QPointF> v;
        for (int i = 0; i < n; ++i)
            v.push_back(QPointF(i, i));
        return v;
    };
    const struct {
        int points, max;
        QVector<double> xs;
    } cases[] = {
        {0, 12, {}},
        {5, 12, {0, 1, 2, 3, 4}},
        {12, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {13, 12, {0, 2, 4, 6, 8, 10, 12}},
        {60, 12, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}},
        {1000, 4, {0, 250, 500, 750}},
        {10, 0, {}},
    };
    for (const auto &c : cases) {
        QVector<double> xs;
        for (const QPointF &p : VKScopeMarkPoints(pts(c.points), c.max))
            xs.push_back(p.x());
        EXPECT_EQ(xs, c.xs) << c.points << " " << c.max;
    }
}

TEST(ScopeCsv, CellsLinesAndByteOrderMark)
{
    const struct { const char *in, *out; } cells[] = {
        {"", "\"\""}, {"abc", "abc"}, {"a\"b", "\"a\"\"b\""}, {"1,5", "\"1,5\""},
        {"a\r\nb", "\"a\x0b" "b\""}, {"12.50", "12.50"}, {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""},
    };
    for (const auto &c : cells)
        EXPECT_EQ(VKScopeCsvCell(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    const QByteArray csv = VKScopeCsv({{"Num", "CH1 Time"}, {"0", ""}});
    EXPECT_EQ(csv, QByteArray("\xEF\xBB\xBFNum,CH1 Time\r\n0,\"\"\r\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QString err;
    ASSERT_TRUE(VKScopeWriteCsv(path, {{"a"}}, &err));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF" "a\r\n"));
    EXPECT_FALSE(VKScopeWriteCsv(dir.filePath(QStringLiteral("no/such/dir/x.csv")), {{"a"}}, &err));
    EXPECT_FALSE(err.isEmpty());
}

struct ScopeFixture : ::testing::Test
{
    int64_t now = 1'000'000;
    TVKScope scope{[this] { return now; }};
    FakeSource src;
};

TEST_F(ScopeFixture, ChannelTwoAloneStartsSamplingAndAddsPoints)
{
    scope.Ch[1].Rule = 7;
    EXPECT_TRUE(scope.SwitchChannel(1, true));
    EXPECT_TRUE(scope.TimerRunning);
    scope.RefreshGraph(TScopeFamily::TalixC, src);
    now += 50;
    scope.RefreshGraph(TScopeFamily::TalixC, src);
    EXPECT_EQ(scope.Store.Count(1), 2);
    EXPECT_EQ(scope.Store.At(1, 1).Value, 100);
    EXPECT_EQ(scope.XMax, now);
    EXPECT_EQ(scope.XMin, now - 20000);
    // All off: no more points, the axis stays, the curve stays shown so the timer still runs.
    scope.SwitchChannel(1, false);
    now += 50;
    scope.RefreshGraph(TScopeFamily::TalixC, src);
    EXPECT_EQ(scope.Store.Count(1), 2);
    EXPECT_EQ(scope.XMax, now - 50);
}

// While the unit's words are no reading (link down, page off line, unit not checked) no point is
// added and every channel that is on says it has no value; the time still runs, and the first
// point after the silence breaks the curve. Then drawing goes on.
TEST_F(ScopeFixture, WhileTheSourceIsNotCurrentNoPointIsAddedAndTheChannelsShowNoValue)
{
    src.word[5] = 0xFF;   // VK64 "Set-Point % Row": 255
    scope.Family = TScopeFamily::VK64;
    scope.Ch[0].Rule = 5;
    scope.Ch[2].Rule = 5;
    scope.SwitchChannel(0, true);
    scope.SwitchChannel(2, true);
    scope.RefreshGraph(TScopeFamily::VK64, src);
    EXPECT_EQ(scope.DisplayText(0), QLocale().toString(255.0, 'f', 1));

    src.current = false;
    for (int i = 0; i < 3; ++i) {
        now += 50;
        scope.RefreshGraph(TScopeFamily::VK64, src);
    }
    for (int ch : {0, 2}) {
        EXPECT_EQ(scope.Store.Count(ch), 1) << ch;
        EXPECT_EQ(scope.DisplayText(ch), QStringLiteral("-")) << ch;
    }
    EXPECT_EQ(scope.XMax, now);

    src.current = true;
    src.word[5] = 0x40;
    now += 50;
    scope.RefreshGraph(TScopeFamily::VK64, src);
    now += 50;
    scope.RefreshGraph(TScopeFamily::VK64, src);
    EXPECT_EQ(scope.Store.Count(0), 3);
    EXPECT_EQ(scope.Store.At(0, 1).Value, 64);
    EXPECT_EQ(scope.Store.At(0, 1).TimeMs, 1'000'000 + 200);
    EXPECT_EQ(scope.DisplayText(0), QLocale().toString(64.0, 'f', 1));
    const auto runs = scope.Store.Visible(0, int64_t(scope.XMin), int64_t(scope.XMax), 20000);
    ASSERT_EQ(runs.size(), 2) << "no line over the silence";
    EXPECT_EQ(runs[0].Points.size(), 1);
    EXPECT_EQ(runs[1].Points.first().y(), 64);
}

// A point is a reading of the unit: a tick adds one only when a word its entry reads was read
// again since the channel's last point (an entry that reads no word: when anything was). Ticks
// between two polls, and those while a silent unit is not yet noticed, add nothing, keep the
// display and break nothing; an unchanged value read again is a new point.
TEST_F(ScopeFixture, APointIsAddedOnlyForAValueReadSinceTheLastPoint)
{
    struct Numbered : FakeSource
    {
        std::map<int, uint64_t> reading;
        uint64_t latest = 0;
        uint64_t ReadingOf(int n) const override { return get(reading, n); }
        uint64_t LatestReading() const override { return latest; }
    } unit;
    unit.word[15] = 400;   // TALIX C entry 0: word 15 of 1000, one decimal -> 40.0
    unit.ummax[15] = 1000;
    unit.max[15] = 1000;
    unit.dec[15] = 1;
    unit.eng[10] = 30;     // entry 1: eng(10) against raw(37)
    unit.raw[37] = 60;
    scope.Family = TScopeFamily::TalixC;
    scope.Ch[0].Rule = 0;
    scope.Ch[1].Rule = 1;
    scope.Ch[2].Rule = 7;  // entry 7 reads no word
    for (int ch : {0, 1, 2})
        scope.SwitchChannel(ch, true);
    auto tick = [&] {
        now += 50;
        scope.RefreshGraph(TScopeFamily::TalixC, unit);
    };
    auto counts = [&] { return std::vector<int64_t>{scope.Store.Count(0), scope.Store.Count(1), scope.Store.Count(2)}; };

    // Nothing read yet.
    tick();
    EXPECT_EQ(counts(), (std::vector<int64_t>{0, 0, 0}));
    // One reading of the block with words 10 to 37.
    unit.reading = {{10, 1}, {15, 1}, {37, 1}};
    unit.latest = 1;
    tick();
    EXPECT_EQ(counts(), (std::vector<int64_t>{1, 1, 1}));
    // Three ticks before the next poll: no point, the display keeps the value read.
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(counts(), (std::vector<int64_t>{1, 1, 1}));
    EXPECT_EQ(scope.DisplayText(0), QLocale().toString(40.0, 'f', 1));
    // Another block was read: only the entry that reads no word has a new value.
    unit.reading[200] = 2;
    unit.latest = 2;
    tick();
    EXPECT_EQ(counts(), (std::vector<int64_t>{1, 1, 2}));
    // Only the full scale (word 37) was read again: entry 1 has a new reading, entry 0 none.
    unit.reading[37] = 3;
    unit.latest = 3;
    tick();
    EXPECT_EQ(counts(), (std::vector<int64_t>{1, 2, 3}));
    // The block read again with the same values: new points, the same value.
    unit.reading = {{10, 4}, {15, 4}, {37, 4}};
    unit.latest = 4;
    tick();
    EXPECT_EQ(counts(), (std::vector<int64_t>{2, 3, 4}));
    EXPECT_EQ(scope.Store.At(0, 1).Value, 40.0f);
    EXPECT_EQ(scope.Store.At(1, 2).Value, 50.0f);
    // The ticks without a reading broke no curve.
    for (int ch : {0, 1, 2})
        EXPECT_EQ(scope.Store.Visible(ch, int64_t(scope.XMin), int64_t(scope.XMax), 20000).size(), 1) << ch;
}

// The entries that have no value on these units (their guard register reads 0) leave a gap too.
TEST_F(ScopeFixture, AnEntryWithoutValueBreaksTheCurveUntilItHasOne)
{
    scope.Ch[1].Rule = 6;   // TALIX M "46 of 53"
    scope.SwitchChannel(1, true);
    src.raw[46] = 1;
    src.raw[53] = 2;
    scope.RefreshGraph(TScopeFamily::TalixM, src);
    src.raw[53] = 0;
    now += 50;
    scope.RefreshGraph(TScopeFamily::TalixM, src);
    EXPECT_EQ(scope.DisplayText(1), QStringLiteral("-"));
    src.raw[53] = 4;
    now += 50;
    scope.RefreshGraph(TScopeFamily::TalixM, src);
    ASSERT_EQ(scope.Store.Count(1), 2);
    EXPECT_EQ(scope.Store.Visible(1, 0, now, 1000).size(), 2);
}

TEST_F(ScopeFixture, NoCatalogueAddsNoPointButTheAxisFollows)
{
    scope.SwitchChannel(0, true);
    scope.RefreshGraph(TScopeFamily::None, src);
    EXPECT_EQ(scope.Store.Count(0), 0);
    EXPECT_EQ(scope.XMax, now);
    // Its display says 0 while the page is on line, "-" while it is not, and 0 again after.
    const QString zero = QLocale().toString(0.0, 'f', 1);
    EXPECT_EQ(scope.DisplayText(0), zero);
    src.current = false;
    now += 50;
    scope.RefreshGraph(TScopeFamily::None, src);
    EXPECT_EQ(scope.DisplayText(0), QStringLiteral("-"));
    src.current = true;
    now += 50;
    scope.RefreshGraph(TScopeFamily::None, src);
    EXPECT_EQ(scope.DisplayText(0), zero);
    EXPECT_EQ(scope.Store.Count(0), 0);
}

TEST_F(ScopeFixture, PauseAndOneSecondMoves)
{
    scope.SwitchChannel(0, true);
    scope.RefreshGraph(TScopeFamily::TalixC, src);
    scope.TogglePause();
    now += 5000;
    scope.RefreshGraph(TScopeFamily::TalixC, src);
    EXPECT_EQ(scope.Store.Count(0), 1);
    const double max0 = scope.XMax;
    for (int i = 0; i < 3; ++i) scope.MoveEarlier();
    EXPECT_EQ(scope.XMax, max0 - 3000);
    EXPECT_EQ(scope.XMin, max0 - 3000 - 20000);
    scope.MoveLater();
    EXPECT_EQ(scope.XMax, max0 - 2000);
    scope.TogglePause();
    scope.RefreshGraph(TScopeFamily::TalixC, src);
    EXPECT_EQ(scope.XMax, now);
}

TEST_F(ScopeFixture, WindowLengthAndVerticalScaleRefuseEmptyRanges)
{
    scope.SwitchChannel(0, true);
    scope.RefreshGraph(TScopeFamily::TalixC, src);
    now += 10;
    EXPECT_TRUE(scope.SetWindow(1, 30));
    EXPECT_EQ(scope.XMax - scope.XMin, 90000);
    EXPECT_FALSE(scope.SetWindow(0, 0));
    EXPECT_EQ(scope.WindowMs, 90000);
    EXPECT_FALSE(scope.SetYMax(-1));
    EXPECT_EQ(scope.YMax, 120);
    EXPECT_TRUE(scope.SetYMax(50));
    scope.ResetY();
    EXPECT_EQ(scope.YMax, 120);
    EXPECT_EQ(scope.YMin, -1);
}

TEST_F(ScopeFixture, ShowKeepsOneCurveAndCloseKeepsPoints)
{
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(scope.ShowWave(i, false));
    EXPECT_FALSE(scope.ShowWave(3, false));
    EXPECT_EQ(scope.NumWaweVisible, 1);
    EXPECT_TRUE(scope.Ch[3].Shown);
    scope.SwitchChannel(3, true);
    scope.RefreshGraph(TScopeFamily::TalixC, src);
    scope.Close();
    EXPECT_FALSE(scope.TimerRunning);
    EXPECT_FALSE(scope.Ch[3].On);
    EXPECT_EQ(scope.Store.Count(3), 1);
}

} // namespace
