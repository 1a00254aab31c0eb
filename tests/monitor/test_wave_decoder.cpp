// Decoding of a current capture on small synthetic captures: the gate, the new and old sample
// formats, the sign of the half waves in every variant, the left-side correction, the autoscale
// latch and the raw log.
#include "VKWaveDecoder.h"
#include "VKWaveRawLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int N = 600;

// Current of a new-format magnitude with current scale p39: P39 x M / 2243 / 10 x 1.3.
double amps(int p39, double m) { return static_cast<double>(static_cast<long double>(p39) * m / 2243.0L / 10.0L * 1.3L); }
// Current of an old-format corrected magnitude: P39 x R / 4096 x 1.4 / 10.
double oldAmps(int p39, double r) { return static_cast<double>(static_cast<long double>(p39) * r / 4096.0L * 1.4L / 10.0L); }

TVKWaveCapture capture(int p39 = 400)
{
    TVKWaveCapture c;
    c.P10 = 230;
    c.P15 = 500;
    c.P18 = 3;
    c.P38 = 100;
    c.P39 = static_cast<uint16_t>(p39);
    return c;
}

// A current that leads the voltage: magnitude 10 + 10 x (distance to the nearest multiple of 50),
// so its valleys (10) sit at 50, 100, ...; the voltage crossings are flagged 3 samples later
// (3, 53, 103, ...), where the current is already rising.
int leadMag(int n)
{
    const int d = std::min(n % 50, 50 - n % 50);
    return 10 + 10 * d;
}
TVKWaveCapture leadCapture()
{
    TVKWaveCapture c = capture();
    for (int n = 0; n < N; ++n)
        c.Words[n] = static_cast<uint16_t>(leadMag(n) | (n % 50 == 3 ? 0x8000 : 0));
    return c;
}

struct Decode
{
    TVKWaveDecoder d;
    TVKWaveOptions opt;
    TVKWaveAxis axis;
    TVKWaveDecoder::Result sel(const TVKWaveCapture &c, int variant = -1) { return d.VKRefreshSelection(c, variant, opt, axis); }
};

} // namespace

// ---- Standard ----

TEST(WaveDecoder, StandardSignFollowsFlaggedCrossingsWhereTheCurrentRises)
{
    Decode r;
    const TVKWaveCapture c = leadCapture();
    ASSERT_EQ(r.sel(c), TVKWaveDecoder::Result::Plotted);
    // Flips at 3 (to -1), 53 (+1), 103 (-1), ...
    EXPECT_EQ(r.d.dataArrTotInv2[2], 1);
    EXPECT_EQ(r.d.dataArrTotInv2[3], -1);
    EXPECT_EQ(r.d.dataArrTotInv2[52], -1);
    EXPECT_EQ(r.d.dataArrTotInv2[53], 1);
    EXPECT_EQ(r.d.dataArrTotInv2[103], -1);
    // Magnitudes, flags, unsigned current.
    EXPECT_EQ(r.d.dataArrTotRowData[7], 80);
    EXPECT_EQ(r.d.dataArrTotZeroCros[53], 1);
    EXPECT_EQ(r.d.dataArrTotZeroCros[54], 0);
    EXPECT_DOUBLE_EQ(r.d.dataArrTot[7], amps(400, 80));
    // Before the first change the current reads 0, then sign x current.
    ASSERT_EQ(r.d.Series[0].size(), size_t(N));
    EXPECT_EQ(r.d.Series[0][2], 0.0);
    EXPECT_DOUBLE_EQ(r.d.Series[0][3], -amps(400, 40));
    EXPECT_DOUBLE_EQ(r.d.Series[0][60], amps(400, 110));
    EXPECT_DOUBLE_EQ(r.d.Series[1][7], 0.8);   // magnitude / 100
    EXPECT_EQ(r.d.Series[2][53], 5.0);         // 5 x flag
    EXPECT_EQ(r.d.Series[2][54], 0.0);
    EXPECT_EQ(r.d.Series[3][2], 2.0);          // 2 x sign
    EXPECT_EQ(r.d.Series[3][3], -2.0);
}

TEST(WaveDecoder, StandardWithoutAChangeOfSignReadsZero)
{
    struct Case { const char *name; std::vector<int> flags; };
    // Rising magnitudes: a flag anywhere but the last sample would flip the sign.
    const Case cases[] = {{"no flags", {}}, {"flag on the last sample", {599}}};
    for (const Case &k : cases) {
        Decode r;
        TVKWaveCapture c = capture();
        for (int n = 0; n < N; ++n)
            c.Words[n] = static_cast<uint16_t>(n + 1);
        for (int f : k.flags)
            c.Words[f] |= 0x8000;
        ASSERT_EQ(r.sel(c), TVKWaveDecoder::Result::Plotted) << k.name;
        for (int n = 0; n < N; ++n) {
            ASSERT_EQ(r.d.Series[0][n], 0.0) << k.name << " sample " << n;
            ASSERT_EQ(r.d.Series[3][n], 2.0) << k.name << " sample " << n;
        }
    }
}

TEST(WaveDecoder, LeftSideCorrectionFollowsTheBoxTheFiringModeAndDisabInv)
{
    // At the crossing into the positive half wave at 53, samples 51 and 52 (magnitudes 20 and 30,
    // more than 10 % above their predecessors) are made positive; 50 (the valley) is not.
    struct Case { const char *name; uint16_t firing; bool userTick; bool disab; bool corrected; bool boxAfter; };
    const Case cases[] = {
        {"burst: box ticked by the firing check", 3, false, false, true, true},
        {"phase angle: box unticked", 4, false, false, false, false},
        {"soft start: box unticked", 20, false, false, false, false},
        {"phase angle, then ticked by the user", 4, true, false, true, true},
        {"disab inv: no sign, no correction", 3, false, true, false, true},
    };
    for (const Case &k : cases) {
        Decode r;
        TVKWaveCapture c = leadCapture();
        c.P18 = k.firing;
        r.opt.DisabInv = k.disab;
        ASSERT_EQ(r.sel(c), TVKWaveDecoder::Result::Plotted);
        EXPECT_EQ(r.d.ActialFir, k.firing) << k.name;
        if (k.userTick) {
            EXPECT_FALSE(r.opt.LeftSide) << k.name;
            r.opt.LeftSide = true;   // the user ticks it; register 18 stays the same
            r.sel(c);
        }
        EXPECT_EQ(r.opt.LeftSide, k.boxAfter) << k.name;
        const double s51 = r.d.Series[0][51], s52 = r.d.Series[0][52];
        if (k.disab) {
            EXPECT_DOUBLE_EQ(s51, amps(400, 20)) << k.name;
            EXPECT_DOUBLE_EQ(r.d.Series[0][10], amps(400, 110)) << k.name;
            EXPECT_EQ(r.d.Series[3][10], -2.0) << k.name;   // the sign curve still shows the sign
            continue;
        }
        EXPECT_DOUBLE_EQ(s51, (k.corrected ? 1 : -1) * amps(400, 20)) << k.name;
        EXPECT_DOUBLE_EQ(s52, (k.corrected ? 1 : -1) * amps(400, 30)) << k.name;
        EXPECT_DOUBLE_EQ(r.d.Series[0][50], -amps(400, 10)) << k.name;
        EXPECT_DOUBLE_EQ(r.d.Series[0][49], -amps(400, 20)) << k.name;
    }
}

TEST(WaveDecoder, LeftSideCorrectionTakesOnlySamplesMoreThanTenPercentAboveTheirPredecessor)
{
    // Before the crossing at 53 the current falls slowly to 100 at 50, then 51 is 5 % above its
    // predecessor (stays negative) and 52 is 15 % above 51 (belongs to the positive half wave).
    TVKWaveCapture c = leadCapture();
    const int mags[] = {150, 145, 140, 135, 130, 125, 120, 110, 100, 105, 121};   // samples 42 to 52
    for (int i = 0; i < 11; ++i)
        c.Words[42 + i] = static_cast<uint16_t>(mags[i]);
    Decode r;
    ASSERT_EQ(r.sel(c), TVKWaveDecoder::Result::Plotted);
    ASSERT_TRUE(r.opt.LeftSide);
    EXPECT_DOUBLE_EQ(r.d.Series[0][50], -amps(400, 100));
    EXPECT_DOUBLE_EQ(r.d.Series[0][51], -amps(400, 105));
    EXPECT_DOUBLE_EQ(r.d.Series[0][52], amps(400, 121));
    EXPECT_DOUBLE_EQ(r.d.Series[0][49], -amps(400, 110));
}

TEST(WaveDecoder, FiringModeSeenAgainLeavesTheUsersChoice)
{
    Decode r;
    TVKWaveCapture c = leadCapture();
    c.P18 = 3;
    r.sel(c);
    EXPECT_TRUE(r.opt.LeftSide);
    r.opt.LeftSide = false;   // the user unticks it
    r.sel(c);
    EXPECT_FALSE(r.opt.LeftSide);
    c.P18 = 20;
    r.sel(c);
    EXPECT_FALSE(r.opt.LeftSide);
    c.P18 = 5;   // a new mode other than phase angle ticks it again
    r.sel(c);
    EXPECT_TRUE(r.opt.LeftSide);
}

TEST(WaveDecoder, GateZeroesTheCaptureKeepsTheFlagsAndWritesNoLog)
{
    Decode r;
    r.opt.LogRowData = true;
    int logged = 0;
    const auto log = [&](const std::vector<double> &) { ++logged; return true; };
    TVKWaveCapture c = leadCapture();
    r.d.VKRefreshSelection(c, -1, r.opt, r.axis, log);
    EXPECT_EQ(logged, 1);
    for (auto off : {&TVKWaveCapture::P10, &TVKWaveCapture::P15}) {
        TVKWaveCapture g = c;
        g.*off = 0;
        for (int n = 0; n < N; ++n)
            g.Words[n] = 0x1234;   // neither flags nor magnitudes of this capture count
        ASSERT_EQ(r.d.VKRefreshSelection(g, -1, r.opt, r.axis, log), TVKWaveDecoder::Result::Plotted);
        EXPECT_EQ(logged, 1);
        for (int n = 0; n < N; ++n) {
            ASSERT_EQ(r.d.Series[0][n], 0.0);
            ASSERT_EQ(r.d.Series[1][n], 0.0);
            ASSERT_EQ(r.d.Series[2][n], n % 50 == 3 ? 5.0 : 0.0) << "flags of the last decoded capture, sample " << n;
        }
    }
}

// ---- other variants ----

TEST(WaveDecoder, VariantsOfTheSelectionBox)
{
    const TVKWaveCapture c = leadCapture();
    {
        Decode r;   // RefreshDritto: the unsigned current, no sign curve
        r.sel(c, 1);
        ASSERT_EQ(r.d.Series[0].size(), size_t(N));
        EXPECT_DOUBLE_EQ(r.d.Series[0][10], amps(400, 110));
        EXPECT_DOUBLE_EQ(r.d.Series[0][60], amps(400, 110));
        EXPECT_EQ(r.d.Series[2][3], 5.0);
        ASSERT_EQ(r.d.Series[3].size(), size_t(N));
        EXPECT_EQ(r.d.Series[3][10], 0.0);
    }
    {
        Decode r;   // Refresh2: the current curve starts at the first change (sample 3)
        r.sel(c, 3);
        ASSERT_EQ(r.d.Series[0].size(), size_t(N - 3));
        EXPECT_DOUBLE_EQ(r.d.Series[0][0], -amps(400, 40));
        EXPECT_DOUBLE_EQ(r.d.Series[0][50], amps(400, 40));   // sample 53
        // No left-side correction: sample 51 stays negative.
        EXPECT_DOUBLE_EQ(r.d.Series[0][48], -amps(400, 20));
        EXPECT_EQ(r.d.Series[3].size(), size_t(N));
        EXPECT_EQ(r.d.Series[3][0], 2.0);
        EXPECT_EQ(r.d.Series[3][3], -2.0);
    }
    {
        Decode r;   // Refresh3: the first crossing (3) starts, each later one flips at once
        r.sel(c, 4);
        EXPECT_EQ(r.d.dataArrTotInv2[2], -2);
        EXPECT_EQ(r.d.dataArrTotInv2[3], 1);
        EXPECT_EQ(r.d.dataArrTotInv2[52], 1);
        EXPECT_EQ(r.d.dataArrTotInv2[53], -1);
        EXPECT_EQ(r.d.Series[0][2], 0.0);
        EXPECT_DOUBLE_EQ(r.d.Series[0][3], amps(400, 40));
        EXPECT_DOUBLE_EQ(r.d.Series[0][53], -amps(400, 40));
        // 12 crossings, 11 changes: the sign at the end is -1, on every point of the sign curve.
        ASSERT_EQ(r.d.Series[3].size(), size_t(N));
        EXPECT_EQ(r.d.Series[3][0], -2.0);
        EXPECT_EQ(r.d.Series[3][599], -2.0);
    }
    {
        Decode r;   // Refresh3 with no rise near a crossing: no change; a flag at the very end is safe
        TVKWaveCapture f = capture();
        for (int n = 0; n < N; ++n)
            f.Words[n] = static_cast<uint16_t>(1000 - n);
        for (int n : {100, 300, 599})
            f.Words[n] |= 0x8000;
        r.sel(f, 4);
        EXPECT_EQ(r.d.dataArrTotInv2[99], -2);
        EXPECT_EQ(r.d.dataArrTotInv2[599], 1);
    }
    for (int item : {5, 6}) {
        Decode r;   // the empty items: nothing decoded, nothing redrawn
        r.sel(c, -1);
        const auto before = r.d.Series;
        TVKWaveCapture other = c;
        other.Words.fill(7);
        EXPECT_EQ(r.sel(other, item), TVKWaveDecoder::Result::Unchanged);
        EXPECT_EQ(r.d.Series, before);
    }
}

// ---- old format ----

TEST(WaveDecoder, OldFormatThresholdsAndCurrent)
{
    // thr = (round(P39 / 100 x 0.5) x 4095) div P39, halves to even.
    struct Case { int p39; int thr; };
    const Case cases[] = {{400, 20}, {500, 16}, {100, 0}, {300, 27}, {700, 23}, {1000, 20}};
    for (const Case &k : cases) {
        Decode r;
        TVKWaveCapture c = capture(k.p39);
        c.Words.fill(static_cast<uint16_t>(k.thr + 500));
        c.Words[0] = static_cast<uint16_t>(k.thr);
        c.Words[1] = static_cast<uint16_t>(k.thr + 1);
        c.Words[2] = 0xFFFF;   // the whole word is a magnitude: bit 15 is no flag here
        ASSERT_EQ(r.d.VKRefresh(c, r.opt, r.axis), TVKWaveDecoder::Result::Plotted) << k.p39;
        EXPECT_EQ(r.d.dataArrTotRowData[0], 0) << k.p39;
        EXPECT_EQ(r.d.dataArrTotRowData[1], 1) << k.p39;
        EXPECT_EQ(r.d.dataArrTotRowData[2], 0xFFFF - k.thr) << k.p39;
        EXPECT_DOUBLE_EQ(r.d.dataArrTot[1], oldAmps(k.p39, 1)) << k.p39;
        EXPECT_EQ(r.d.dataArrTotZeroCros[2], 0);
        EXPECT_TRUE(r.d.Series[3].empty()) << "no sign curve in the old format";
        EXPECT_DOUBLE_EQ(r.d.Series[1][1], 0.01);
    }
}

TEST(WaveDecoder, OldFormatWithoutScaleLeavesTheChart)
{
    Decode r;
    r.sel(leadCapture());
    const auto before = r.d.Series;
    const TVKWaveAxis axis = r.axis;
    TVKWaveCapture c = capture(0);
    c.Words.fill(300);
    EXPECT_EQ(r.d.VKRefresh(c, r.opt, r.axis), TVKWaveDecoder::Result::Unchanged);
    EXPECT_EQ(r.d.VKRefreshSelection(c, 2, r.opt, r.axis), TVKWaveDecoder::Result::Unchanged);
    EXPECT_EQ(r.d.Series, before);
    EXPECT_EQ(r.axis.Max, axis.Max);
}

TEST(WaveDecoder, OldFormatSignAtValleysAndFlatStretchesBelow100)
{
    // P39 = 400: threshold 20.
    TVKWaveCapture c = capture(400);
    c.Words.fill(20 + 500);
    const std::pair<int, int> r[] = {{9, 60}, {10, 40}, {11, 60},         // valley below 100 at 10
                                     {20, 80}, {21, 50}, {22, 50}, {23, 70}, // flat: flip at 22
                                     {30, 300}, {31, 150}, {32, 300}};      // valley at 100 or more: none
    for (auto [n, v] : r)
        c.Words[n] = static_cast<uint16_t>(20 + v);
    for (bool disab : {false, true}) {
        Decode run;
        run.opt.DisabInv = disab;
        ASSERT_EQ(run.d.VKRefresh(c, run.opt, run.axis), TVKWaveDecoder::Result::Plotted);
        const auto &inv = run.d.dataArrTotInv2;
        if (disab) {
            for (int n = 0; n < N; ++n)
                ASSERT_EQ(inv[n], 1);
            EXPECT_DOUBLE_EQ(run.d.Series[0][15], oldAmps(400, 500));
            continue;
        }
        EXPECT_EQ(inv[9], 1);
        EXPECT_EQ(inv[10], -1);
        EXPECT_EQ(inv[21], -1);
        EXPECT_EQ(inv[22], 1);
        EXPECT_EQ(inv[31], 1);
        EXPECT_EQ(inv[599], 1);
        EXPECT_DOUBLE_EQ(run.d.Series[0][15], -oldAmps(400, 500));
        EXPECT_EQ(run.d.Series[2][15], -5.0);   // 5 x sign
        EXPECT_EQ(run.d.Series[2][25], 5.0);
    }
    // The variant box's item 2 decodes the same way.
    Decode a, b;
    a.d.VKRefresh(c, a.opt, a.axis);
    b.sel(c, 2);
    EXPECT_EQ(a.d.Series, b.d.Series);
}

// ---- autoscale ----

TEST(WaveDecoder, AutoscaleLatchAcrossCapturesAndItsReset)
{
    Decode r;
    TVKWaveCapture big = capture(400);
    big.Words.fill(863);   // about 20 A in RefreshDritto
    TVKWaveCapture small = capture(400);
    small.Words.fill(100);

    // First capture, empty chart: +-P38 x 1.41 / 10.
    r.sel(big, 1);
    EXPECT_DOUBLE_EQ(r.axis.Max, 100 * 1.41 / 10);
    EXPECT_DOUBLE_EQ(r.axis.Min, -100 * 1.41 / 10);
    EXPECT_FALSE(r.d.bMaxValueMax);
    // The curve on display is above the axis: the axis takes its peak, the latch closes.
    r.sel(small, 1);
    EXPECT_DOUBLE_EQ(r.axis.Max, amps(400, 863));
    EXPECT_DOUBLE_EQ(r.axis.Min, -amps(400, 863));
    EXPECT_TRUE(r.d.bMaxValueMax);
    // Latched: a small curve leaves the axis alone.
    r.sel(small, 1);
    r.sel(small, 1);
    EXPECT_DOUBLE_EQ(r.axis.Max, amps(400, 863));
    // "Auto Scale" toggled: back to the register-38 range.
    r.d.ResetLatch();
    r.sel(small, 1);
    EXPECT_DOUBLE_EQ(r.axis.Max, 100 * 1.41 / 10);
    // Autoscale off: the axis is the user's.
    r.opt.AutoScale = false;
    r.axis = {-3, 3};
    r.sel(big, 1);
    r.sel(big, 1);
    EXPECT_EQ(r.axis.Max, 3);
    EXPECT_FALSE(r.d.bMaxValueMax);
    // Old format: factor 1.4.
    Decode o;
    TVKWaveCapture c = capture(400);
    c.Words.fill(30);
    o.d.VKRefresh(c, o.opt, o.axis);
    EXPECT_DOUBLE_EQ(o.axis.Max, 100 * 1.4 / 10);
}

// ---- raw log ----


TEST(WaveRawLog, HeaderOnceThen600LinesPerCaptureWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logs/LogsDataScopeTC.txt"));   // folder made on demand
    TVKWaveRawLog log(path);
    Decode r;
    r.opt.LogRowData = true;
    TVKWaveCapture c = leadCapture();
    const auto sink = [&](const std::vector<double> &m) { return log.Append(m); };
    r.d.VKRefreshSelection(c, -1, r.opt, r.axis, sink);
    c.Words.fill(7);
    r.d.VKRefreshSelection(c, -1, r.opt, r.axis, sink);
    TVKWaveCapture old = capture(400);
    old.Words.fill(25);   // threshold 20: corrected 5
    r.d.VKRefresh(old, r.opt, r.axis, sink);
    EXPECT_TRUE(r.opt.LogRowData);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.endsWith("\r\n"));
    EXPECT_EQ(all.count("\r\n"), all.count('\n')) << "every line ends with CR LF";
    const QList<QByteArray> lines = all.chopped(2).split('\n');
    ASSERT_EQ(lines.size(), 2 + 3 * 600);
    EXPECT_EQ(lines[0], "Log Dati scope\r");
    EXPECT_EQ(lines[1], QByteArray(24, '-') + "\r");
    EXPECT_EQ(lines[2], "10\r");                         // magnitude of sample 0 (flag bit dropped)
    EXPECT_EQ(lines[2 + 3], "40\r");                     // sample 3, flagged
    EXPECT_EQ(lines[2 + 600], "7\r");                    // second capture
    EXPECT_EQ(lines[2 + 1200], "5\r");                   // old format: the corrected magnitude
    EXPECT_EQ(lines.count("Log Dati scope\r"), 1);

    // Rounding of the values written: halves to even.
    QTemporaryDir d2;
    TVKWaveRawLog l2(d2.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(l2.Append({2.5, 3.5, 1.4}));
    QFile g(d2.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.readAll().endsWith("\r\n2\r\n4\r\n1\r\n"));
}

TEST(WaveRawLog, UnwritableFolderSwitchesTheLogOffAndStillPlots)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("logs")));   // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TVKWaveRawLog log(dir.filePath(QStringLiteral("logs/LogsDataScopeTC.txt")));
    int attempts = 0;
    QString why;
    Decode r;
    r.opt.LogRowData = true;
    const auto sink = [&](const std::vector<double> &m) {
        ++attempts;
        return log.Append(m, &why);
    };
    EXPECT_EQ(r.d.VKRefreshSelection(leadCapture(), -1, r.opt, r.axis, sink), TVKWaveDecoder::Result::Plotted);
    EXPECT_FALSE(r.opt.LogRowData);
    EXPECT_TRUE(r.d.LogFailed);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(log.FailureText(why).contains(QStringLiteral("LogsDataScopeTC.txt")));
    EXPECT_EQ(r.d.Series[0].size(), size_t(N));
    EXPECT_DOUBLE_EQ(r.d.Series[0][3], -amps(400, 40));
    r.d.VKRefreshSelection(leadCapture(), -1, r.opt, r.axis, sink);
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(r.d.LogFailed);
}
