// One full cycle of a polling thread against the simulated unit over the pseudo-terminal with
// line-timing emulation, compared with the least it can take: the line time of its blocks
// (T = (13+2N)*11/baud + 2*t3.5 each) plus the thread's configured sleeps. Also the GUI thread's
// CPU time per second while the thread runs and the GUI is idle (only the thread's queued calls
// to serve).
#include "IPollRecipe.h"
#include "PtyUnit.h"
#include "TPollingTalixPC.h"
#include "TPollingTalixZelx.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "UnitModel.h"
#include "UnitPresetsPolling.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double lineSeconds(int baud, int n)
{
    const double t35 = baud > 19200 ? 0.00175 : 38.5 / baud;
    return (13 + 2 * n) * 11.0 / baud + 2 * t35;
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

class BenchRecipe : public IPollRecipe
{
public:
    bool HasPar(int n) const override { return n >= 0 && n < Size; }
    void SetBinVal(int n, uint16_t v) override
    {
        if (m_val[n] != v) {
            m_changed[n] = true;
            m_val[n] = v;
        }
    }
    uint16_t BinVal(int n) const override { return m_val[n]; }
    void SetChanged(int n, bool c) override { m_changed[n] = c; }
    bool IsChanged(int n) const override { return m_changed[n]; }
    TVKValueBuff *AvgVal(int) const override { return nullptr; }
    static constexpr int Size = 2200;

private:
    std::atomic<uint16_t> m_val[Size] = {};
    std::atomic<bool> m_changed[Size] = {};
};

// The trend scope and the armed waveform viewer: the calls a C-family thread queues.
class IdleScope : public IPollTrendScope, public IPollWaveViewer
{
public:
    void SetBtnLogEnabled(bool) override { ++calls; }
    bool ChartEnabled() const override { return true; }
    void ToggleLedLog() override { ++calls; }
    void LedLogOff() override { ++calls; }
    void VKRefresh() override { ++calls; }
    void VKRefreshSelection() override { ++calls; }
    long calls = 0;
};

struct Rig
{
    explicit Rig(const char *model, int readDelay)
    {
        unit.applyPreset(model);
        SimApplyPollingPreset(unit, model);
        unit.baud = 19200;
        unit.lineTiming = true;
        QFile f(dir.filePath("NUXAPP.ini"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral("[DEV1]\nPollDelayTALIXPC=%1\nPollDelayTalixx=%1\n").arg(readDelay).toLatin1());
        f.close();
        OPT_InitFile(dir.filePath("NUXAPP.ini"));
        ok = pty.start(&error);
        port.VKAddInstruments();
        port.VKComSetting.Ser_PortNumber = QString::fromStdString(pty.slavePath());
        port.VKComSetting.Ser_Baudrate = 19200;
        port.VKComSetting.Ser_TimeOut = 1000;
        port.VKComSetting.Ser_PollDelay = 0;
        port.Connect();
        ok = ok && port.Connected;
        binding.Strum = port.VKStrum(VKInstrumentIndex(model));
        binding.Recipe = recipe;
    }
    ~Rig()
    {
        port.Disconnect();
        pty.stop();
        OPT_Free();
    }
    QTemporaryDir dir;
    UnitModel unit;
    PtyUnit pty{unit};
    TVKSerPortMBus port;
    std::shared_ptr<BenchRecipe> recipe = std::make_shared<BenchRecipe>();
    TPollBinding binding;
    bool ok = false;
    std::string error;
};

// Waits (outside the measured GUI time) for the next wrap of the cycle after now.
Clock::time_point nextCycle(const TPollingBase &t, uint64_t &seen)
{
    seen = t.Cycles();
    while (t.Cycles() == seen)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    seen = t.Cycles();
    return Clock::now();
}

void runCycles(benchmark::State &state, TPollingBase &t, double idealSeconds, const char *label, IdleScope *scope)
{
    uint64_t seen = t.Cycles();
    nextCycle(t, seen);   // the first cycle warms up
    double gui = 0, guiWall = 0, measured = 0;
    long cycles = 0;
    for (auto _ : state) {
        const auto start = nextCycle(t, seen);
        const uint64_t startCycle = seen;
        // The GUI thread idles in its event loop for about two cycles, serving queued calls.
        const double cpu0 = threadCpuSeconds();
        const auto w0 = Clock::now();
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(idealSeconds * 2000), &loop, &QEventLoop::quit);
        loop.exec();
        gui += threadCpuSeconds() - cpu0;
        guiWall += std::chrono::duration<double>(Clock::now() - w0).count();
        const auto end = nextCycle(t, seen);
        const double sec = std::chrono::duration<double>(end - start).count();
        const long n = static_cast<long>(seen - startCycle);
        measured += sec;
        cycles += n;
        state.SetIterationTime(sec / n);
    }
    const double perCycle = measured / cycles;
    const double ratio = idealSeconds / perCycle;
    const double guiMsPerS = guiWall > 0 ? 1000.0 * gui / guiWall : 0;
    state.counters["cycle_ms"] = perCycle * 1000;
    state.counters["ideal_ms"] = idealSeconds * 1000;
    state.counters["ratio"] = ratio;
    state.counters["gui_cpu_ms_per_s"] = guiMsPerS;
    std::printf("%s: cycle %.1f ms, line time + sleeps %.1f ms, ratio %.3f (aim >= 0.95); GUI CPU %.3f ms/s%s\n",
                label, perCycle * 1000, idealSeconds * 1000, ratio, guiMsPerS,
                scope ? QStringLiteral(" (%1 window calls)").arg(scope->calls).toLatin1().constData() : "");
}

void BM_TalixPCCycle(benchmark::State &state)
{
    const int readDelay = static_cast<int>(state.range(0));
    Rig rig("TALIXPC", readDelay);
    if (!rig.ok) {
        state.SkipWithError(("no simulated unit: " + rig.error).c_str());
        return;
    }
    TPollingTalixPC t(rig.binding);
    // A cycle: the 13 steps and the wrap pass, which reads the last block again; each pass then
    // sleeps the read delay + 10 ms.
    double ideal = 0;
    for (const TPollBlock &b : TPollingTalixPC::Steps)
        ideal += lineSeconds(19200, b.N);
    ideal += lineSeconds(19200, TPollingTalixPC::Steps[12].N);
    ideal += 14 * (readDelay + 10) / 1000.0;
    const std::string label = "TALIX PC, read delay " + std::to_string(readDelay) + " ms";
    runCycles(state, t, ideal, label.c_str(), nullptr);
}
BENCHMARK(BM_TalixPCCycle)->Arg(0)->Arg(50)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TalixCCycleWithViewer(benchmark::State &state)
{
    const int readDelay = static_cast<int>(state.range(0));
    Rig rig("TALIXC", readDelay);
    if (!rig.ok) {
        state.SkipWithError(("no simulated unit: " + rig.error).c_str());
        return;
    }
    IdleScope scope;
    VKPollSetTrendScope(&scope);
    VKPollSetWaveViewer(&scope);
    {
            TPollingTalixZelx t(rig.binding);
        // Steps 1-3 with the five capture blocks and the re-arm write, then the wrap pass.
        double ideal = lineSeconds(19200, 100) * 2 + lineSeconds(19200, 60) + 5 * lineSeconds(19200, 120);
        ideal += (8 + 8) * 11.0 / 19200 + 2 * 38.5 / 19200;   // write of register 141
        ideal += 3 * readDelay / 1000.0;
        const std::string label = "TALIX C with armed viewer, read delay " + std::to_string(readDelay) + " ms";
        runCycles(state, t, ideal, label.c_str(), &scope);
    }
    VKPollSetTrendScope(nullptr);
    VKPollSetWaveViewer(nullptr);
}
BENCHMARK(BM_TalixCCycleWithViewer)->Arg(0)->Arg(50)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
