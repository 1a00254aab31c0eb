// One full cycle of every family polling thread against the simulated unit over the
// pseudo-terminal with line-timing emulation, compared with the least it can take: the line time of
// its transactions (request and reply at 11 bits per character, as the simulated line sends them,
// and a 3.5-character silence before each frame) plus the sleeps the thread's pass prescribes. Each
// thread runs with the read delay its settings key gives when it is absent (50 ms) and with read
// delay 0; the port's own poll delay is 0 so that only the thread's sleeps count. Also the GUI
// thread's CPU time per second while the thread runs and the GUI is idle (only the thread's queued
// calls to serve). The goal: a ratio of at least 0.95 for every thread and delay.
#include "IPollRecipe.h"
#include "PtyUnit.h"
#include "TPollingSV.h"
#include "TPollingTalixHPx.h"
#include "TPollingTalixPC.h"
#include "TPollingTalixZelx.h"
#include "TPollingTalixx.h"
#include "TPollingVK47.h"
#include "TPollingVK64.h"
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

constexpr int Baud = 19200;
constexpr int DefaultReadDelay = 50;   // every family's delay key when the settings lack it

// One transaction on the line: the request and the reply, each after a 3.5-character silence.
double frameSeconds(int requestChars, int replyChars)
{
    const double t35 = Baud > 19200 ? 0.00175 : 38.5 / Baud;
    return (requestChars + replyChars) * 11.0 / Baud + 2 * t35;
}
// A read of n registers (function 3): 8 request and 5 + 2n reply characters.
double readSeconds(int n) { return frameSeconds(8, 5 + 2 * n); }
// A read of n coils (function 1).
double coilSeconds(int n) { return frameSeconds(8, 5 + (n + 7) / 8); }
// A single-register write (function 6): 8 characters each way.
double writeSeconds() { return frameSeconds(8, 8); }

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

// The windows a thread calls on the GUI thread: the trend scope, the armed waveform viewer and the
// VK64 page, each only counting its calls.
class IdleWindows : public IPollTrendScope, public IPollWaveViewer, public IPollVK64Page
{
public:
    void SetBtnLogEnabled(bool) override { ++calls; }
    bool ChartEnabled() const override { return true; }
    void ToggleLedLog() override { ++calls; }
    void LedLogOff() override { ++calls; }
    void VKRefresh() override { ++calls; }
    void VKRefreshSelection() override { ++calls; }
    void VKRefreshTestValue() override { ++calls; }
    TVK64Buffers VK64Buffers() const override { return {}; }
    long calls = 0;
};

struct Rig
{
    // readDelay < 0: the settings file has no delay keys, so every thread takes its default.
    Rig(const char *model, int readDelay, IPollVK64Page *vk64Page)
    {
        unit.applyPreset(model);
        SimApplyPollingPreset(unit, model);
        unit.baud = Baud;
        unit.lineTiming = true;
        QFile f(dir.filePath("NUXAPP.ini"));
        if (f.open(QIODevice::WriteOnly)) {
            f.write("[DEV1]\n");
            if (readDelay >= 0) {
                for (const char *key : {"PollDelayVK64", "PollDelaySOLVARA", "PollDelayTalixx", "PollDelayHP",
                                        "PollDelayTALIXPC", "PollDelayTALIXPCRST"})
                    f.write(QStringLiteral("%1=%2\n").arg(QLatin1String(key)).arg(readDelay).toLatin1());
            }
        }
        f.close();
        OPT_InitFile(dir.filePath("NUXAPP.ini"));
        ok = pty.start(&error);
        port.VKAddInstruments();
        port.VKComSetting.Ser_PortNumber = QString::fromStdString(pty.slavePath());
        port.VKComSetting.Ser_Baudrate = Baud;
        port.VKComSetting.Ser_TimeOut = 1000;
        port.VKComSetting.Ser_PollDelay = 0;
        port.Connect();
        ok = ok && port.Connected;
        binding.Strum = port.VKStrum(VKInstrumentIndex(model));
        binding.Recipe = recipe;
        binding.VK64Page = vk64Page;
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

void runCycles(benchmark::State &state, TPollingBase &t, double idealSeconds, const std::string &label,
               const IdleWindows &windows)
{
    uint64_t seen = t.Cycles();
    nextCycle(t, seen);   // the first cycle warms up
    double gui = 0, guiWall = 0, measured = 0;
    long cycles = 0;
    const long callsBefore = windows.calls;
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
    std::printf("%-44s: cycle %7.1f ms, line time + sleeps %7.1f ms, ratio %.3f (goal >= 0.95); GUI CPU %.3f ms/s "
                "(%ld window calls)\n",
                label.c_str(), perCycle * 1000, idealSeconds * 1000, ratio, guiMsPerS, windows.calls - callsBefore);
}

// A thread of one family: the simulated model it polls, how to make it, and the least time of
// one cycle at read delay d (ms), from the step table and the sleeps of its pass.
struct Case
{
    const char *name;
    const char *model;
    TPollingBase *(*make)(TPollBinding);
    double (*ideal)(int d);
    bool armedViewer = false;
};

template <class T> TPollingBase *make(TPollBinding b) { return new T(std::move(b)); }

double ms(int d) { return d / 1000.0; }

// Steps 1 and 2, each block followed by the read delay; the wrap pass carries nothing.
double idealVK47(int d) { return readSeconds(6) + readSeconds(5) + 2 * ms(d); }
double idealVK64(int d) { return readSeconds(7) + readSeconds(5) + 2 * ms(d); }
// Steps 1-9 (eight blocks of 15 and 121/6), each followed by the read delay + 1 ms; the wrap pass
// carries nothing (step 0 runs only on the first pass).
double idealSV(int d) { return 8 * readSeconds(15) + readSeconds(6) + 9 * ms(d + 1); }
// Steps 1-5, each followed by the read delay.
double idealTalixx(int d)
{
    return 2 * readSeconds(10) + 2 * readSeconds(13) + readSeconds(11) + 5 * ms(d);
}
// Steps 1-4, step 4 with its 60 coils before the block; each followed by the read delay.
double idealTalixHP(int d)
{
    return 2 * readSeconds(50) + 2 * readSeconds(47) + coilSeconds(60) + 4 * ms(d);
}
// The 13 steps and the wrap pass, which reads the last block again; each pass ends with the read
// delay + 10 ms.
double idealTalixPC(int d)
{
    // 100/64, 166/64, 230/64, 300/64 twice, 362/4, 450/8, 500/64, 564/14, 900/37, 1000/2,
    // 2010/3, 652/3, and 652/3 again.
    return 6 * readSeconds(64) + readSeconds(4) + readSeconds(8) + readSeconds(14) + readSeconds(37) +
           readSeconds(2) + 3 * readSeconds(3) + 14 * ms(d + 10);
}
// The 8 steps (1/100, 101/100, 201/100, 1/100, 101/100, 202/100, 1001/20, 2001/55) and the wrap
// pass, which reads the last block again; each pass ends with the read delay + 10 ms.
double idealTalixPN2(int d)
{
    return 6 * readSeconds(100) + readSeconds(20) + 2 * readSeconds(55) + 9 * ms(d + 10);
}
// Steps 1-3 (1/100, 101/60, 1/100), each followed by the read delay; the wrap pass carries nothing.
double idealTalixZelx(int d) { return 2 * readSeconds(100) + readSeconds(60) + 3 * ms(d); }
// The same with the viewer armed: five capture blocks of 120 words and the re-arm write of
// register 141 besides.
double idealTalixZelxArmed(int d) { return idealTalixZelx(d) + 5 * readSeconds(120) + writeSeconds(); }

const Case Cases[] = {
    {"VK47", "VK47", make<TPollingVK47>, idealVK47},
    {"VK64", "VK64", make<TPollingVK64>, idealVK64},
    {"SOLVARA 3PH", "SOLVARA3PH", make<TPollingSV>, idealSV},
    {"TALIX M", "TALIXM", make<TPollingTalixx>, idealTalixx},
    {"TALIX HP", "TALIXHP", make<TPollingTalixHPx>, idealTalixHP},
    {"TALIX PC", "TALIXPC", make<TPollingTalixPC>, idealTalixPC},
    {"TALIX PC 3PH", "TALIXPCRST", make<TPollingTalixPC3PH>, idealTalixPC},
    {"TALIX PN2", "TALIXPN2", make<TPollingTalixPN2>, idealTalixPN2},
    {"TALIX C", "TALIXC", make<TPollingTalixZelx>, idealTalixZelx},
    {"TALIX C with armed viewer", "TALIXC", make<TPollingTalixZelx>, idealTalixZelxArmed, true},
    {"TALIX S", "TALIXS", make<TPollingTalixZelx>, idealTalixZelx},
};

void BM_PollingCycle(benchmark::State &state, const Case &c, int readDelay)
{
    IdleWindows windows;
    Rig rig(c.model, readDelay, &windows);
    if (!rig.ok) {
        state.SkipWithError(("no simulated unit: " + rig.error).c_str());
        return;
    }
    VKPollSetTrendScope(&windows);
    VKPollSetVK64Page(&windows);
    if (c.armedViewer)
        VKPollSetWaveViewer(&windows);
    {
        std::unique_ptr<TPollingBase> t(c.make(rig.binding));
        const int d = readDelay < 0 ? DefaultReadDelay : readDelay;
        if (t->fReadDelay != d) {
            state.SkipWithError("the thread did not take the read delay of its settings");
        } else {
            const std::string label = std::string(c.name) + ", read delay " + std::to_string(d) + " ms" +
                                      (readDelay < 0 ? " (default)" : "");
            runCycles(state, *t, c.ideal(d), label, windows);
        }
    }
    VKPollSetWaveViewer(nullptr);
    VKPollSetVK64Page(nullptr);
    VKPollSetTrendScope(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const Case &c : Cases) {
        for (const int readDelay : {-1, 0}) {
            std::string name = std::string("BM_PollingCycle/") + c.model + (c.armedViewer ? "_viewer" : "") +
                               (readDelay < 0 ? "/default_delay" : "/read_delay_0");
            benchmark::RegisterBenchmark(name.c_str(), BM_PollingCycle, c, readDelay)
                ->Iterations(4)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
