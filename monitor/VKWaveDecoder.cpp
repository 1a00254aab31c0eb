#include "VKWaveDecoder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int N = VKWaveSamples;

// The firing modes whose current starts late in the half wave (phase angle, with soft start): there
// the samples before a crossing belong to the half wave they seem to, so no left-side correction.
bool isPhaseAngle(uint16_t firing) { return firing == 4 || firing == 20; }

} // namespace

TVKWaveDecoder::TVKWaveDecoder()
    : dataArrTotRowData(N, 0.0), dataArrTot(N, 0.0), dataArrTotZeroCros(N, 0), dataArrTotInv2(N, 1),
      dataArrTotReal(N, 0.0)
{
}

void TVKWaveDecoder::WriteLog(TVKWaveOptions &opt, const RawLog &log)
{
    LogFailed = false;
    if (!opt.LogRowData || !log)
        return;
    if (!log(dataArrTotRowData)) {
        // Reported by the log itself; the capture is still drawn and the log stays off.
        opt.LogRowData = false;
        LogFailed = true;
    }
}

void TVKWaveDecoder::DecodeNew(const TVKWaveCapture &cap, TVKWaveOptions &opt, const RawLog &log)
{
    LogFailed = false;
    if (!Gate(cap)) {
        // No reference: nothing is measured; the flags of the last capture stay as they were.
        std::fill(dataArrTotRowData.begin(), dataArrTotRowData.end(), 0.0);
        std::fill(dataArrTot.begin(), dataArrTot.end(), 0.0);
        return;
    }
    for (int n = 0; n < N; ++n) {
        const uint16_t w = cap.Words[n];
        const uint16_t m = w & 0x7FFF;
        dataArrTotRowData[n] = m;
        dataArrTotZeroCros[n] = w >> 15;
        const long double a = static_cast<long double>(cap.P39) * m / 2243.0L / 10.0L * 1.3L;
        dataArrTot[n] = static_cast<double>(a);
    }
    WriteLog(opt, log);
}

void TVKWaveDecoder::Autoscale(const TVKWaveCapture &cap, const TVKWaveOptions &opt, TVKWaveAxis &axis, double factor)
{
    if (!opt.AutoScale)
        return;
    const std::vector<double> &shown = Series[0];
    const double m = shown.empty() ? 0.0 : *std::max_element(shown.begin(), shown.end());
    if (m >= axis.Max) {
        axis.Max = m;
        axis.Min = -m;
        bMaxValueMax = true;
    } else if (!bMaxValueMax) {
        const double r = cap.P38 * factor / 10.0;
        axis.Max = r;
        axis.Min = -r;
    }
}

void TVKWaveDecoder::ClearSeries()
{
    for (auto &s : Series)
        s.clear();
}

// The sign of each sample: it changes after a flagged crossing where the current starts rising
// again. Until the first change the signed current is 0 (the half wave is unknown).
void TVKWaveDecoder::SignPass(bool disabInv)
{
    int s = 1;
    bool started = false, armed = false;
    for (int n = 0; n < N; ++n) {
        if (dataArrTotZeroCros[n] == 1)
            armed = true;
        if (armed && n + 1 < N && dataArrTot[n] < dataArrTot[n + 1]) {
            s = -s;
            armed = false;
            started = true;
        }
        dataArrTotInv2[n] = s;
        dataArrTotReal[n] = !started ? 0.0 : disabInv ? dataArrTot[n] : s * dataArrTot[n];
    }
}

// Negative samples just before a crossing into a positive half wave that are more than 10 %
// above their predecessor in magnitude belong to the positive half wave already.
void TVKWaveDecoder::LeftSideCorrection()
{
    for (int n = 13; n < N; ++n) {
        if (dataArrTotZeroCros[n] != 1 || dataArrTotInv2[n] != 1)
            continue;
        for (int k = 0; k <= 10; ++k) {
            const double p = dataArrTotReal[n - k - 1];
            const double c = dataArrTotReal[n - k];
            if (p < 0 && 1.1 * p > c)
                dataArrTotReal[n - k] = -c;
        }
    }
}

TVKWaveDecoder::Result TVKWaveDecoder::VKRefreshSelection(const TVKWaveCapture &cap, int variant, TVKWaveOptions &opt,
                                                          TVKWaveAxis &axis, const RawLog &log)
{
    if (variant < 0)
        variant = VKWaveStandard;
    if (variant == VKWaveOldFw)
        return VKRefresh(cap, opt, axis, log);
    if (variant > VKWaveRefresh3)
        return Result::Unchanged;

    DecodeNew(cap, opt, log);
    Autoscale(cap, opt, axis, 1.41);
    ClearSeries();
    for (auto &s : Series)
        s.reserve(N);
    const bool disab = opt.DisabInv;

    switch (variant) {
    case VKWaveStandard:
        if (cap.P18 != ActialFir) {
            ActialFir = cap.P18;
            opt.LeftSide = !isPhaseAngle(cap.P18);
        }
        SignPass(disab);
        if (opt.LeftSide && !disab)
            LeftSideCorrection();
        for (int n = 0; n < N; ++n) {
            Series[0].push_back(dataArrTotReal[n]);
            Series[3].push_back(2.0 * dataArrTotInv2[n]);
        }
        break;
    case VKWaveDritto:
        std::fill(dataArrTotInv2.begin(), dataArrTotInv2.end(), 1);
        for (int n = 0; n < N; ++n) {
            Series[0].push_back(dataArrTot[n]);
            Series[3].push_back(0.0);
        }
        break;
    case VKWaveRefresh2: {
        SignPass(disab);
        // The signed current begins at the first sign change (where the pass started).
        int first = N;
        for (int n = 0, s0 = 1; n < N; ++n)
            if (dataArrTotInv2[n] != s0) {
                first = n;
                break;
            }
        for (int n = first; n < N; ++n)
            Series[0].push_back(disab ? dataArrTot[n] : dataArrTotInv2[n] * dataArrTot[n]);
        for (int n = 0; n < N; ++n)
            Series[3].push_back(2.0 * dataArrTotInv2[n]);
        break;
    }
    case VKWaveRefresh3: {
        int s = 1;
        bool started = false;
        for (int n = 0; n < N; ++n) {
            if (dataArrTotZeroCros[n] == 1) {
                if (started) {
                    for (int k = std::max(0, n - 5); k <= n + 5 && k + 1 < N; ++k)
                        if (dataArrTot[k + 1] > dataArrTot[k]) {
                            s = -s;
                            break;
                        }
                }
                started = true;
            }
            dataArrTotInv2[n] = started ? s : -2;
        }
        for (int n = 0; n < N; ++n) {
            const bool before = dataArrTotInv2[n] == -2;
            Series[0].push_back(before ? 0.0 : disab ? dataArrTot[n] : dataArrTotInv2[n] * dataArrTot[n]);
            Series[3].push_back(2.0 * s);
        }
        break;
    }
    default:
        break;
    }
    for (int n = 0; n < N; ++n) {
        Series[1].push_back(dataArrTotRowData[n] / 100.0);
        Series[2].push_back(5.0 * dataArrTotZeroCros[n]);
    }
    return Result::Plotted;
}

TVKWaveDecoder::Result TVKWaveDecoder::VKRefresh(const TVKWaveCapture &cap, TVKWaveOptions &opt, TVKWaveAxis &axis,
                                                 const RawLog &log)
{
    // No scale, no threshold: the capture cannot be decoded and the chart keeps its curves.
    if (cap.P39 == 0)
        return Result::Unchanged;
    Autoscale(cap, opt, axis, 1.4);
    const double half = std::nearbyint(cap.P39 / 100.0 * 0.5);   // halves to even
    const uint16_t thr = static_cast<uint16_t>(static_cast<uint32_t>(half * 4095) / cap.P39);
    LogFailed = false;
    std::fill(dataArrTotZeroCros.begin(), dataArrTotZeroCros.end(), 0);
    if (Gate(cap)) {
        for (int n = 0; n < N; ++n) {
            const uint16_t w = cap.Words[n];
            const int r = w > thr ? w - thr : 0;
            dataArrTotRowData[n] = r;
            dataArrTot[n] = static_cast<double>(static_cast<long double>(cap.P39) * r / 4096.0L * 1.4L / 10.0L);
        }
        WriteLog(opt, log);
    } else {
        std::fill(dataArrTotRowData.begin(), dataArrTotRowData.end(), 0.0);
        std::fill(dataArrTot.begin(), dataArrTot.end(), 0.0);
    }
    ClearSeries();
    const std::vector<double> &R = dataArrTotRowData;
    int s = 1;
    for (int n = 0; n < N; ++n) {
        if (n > 2 && !opt.DisabInv) {
            const bool valley = n + 1 < N && R[n - 1] > R[n] && R[n] < R[n + 1] && R[n] < 100;
            const bool flat = R[n - 1] == R[n] && R[n - 2] != R[n] && R[n] < 100;
            if (valley || flat)
                s = -s;
        }
        dataArrTotInv2[n] = s;
        Series[0].push_back(s * dataArrTot[n]);
        Series[1].push_back(R[n] / 100.0);
        Series[2].push_back(5.0 * s);
    }
    return Result::Plotted;
}
