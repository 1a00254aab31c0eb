// Worst-case unit search: no unit answers, at the default time-out (1000 ms) and at 100 ms. Prints
// the search time against 6 x (time-out + open/close cost) and against what the search actually
// does: each of the six tries probes twice (the first answer after a baud change is not trusted)
// and waits 10 ms. The goal: ratio_probes at most 1.1.
#include "PtyUnit.h"
#include "TVKSerPortMBus.h"
#include "UnitModel.h"
#include "VKIni.h"
#include "VKMsgBox.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void BM_SearchNoUnit(benchmark::State &state)
{
    const int timeoutMs = static_cast<int>(state.range(0));
    UnitModel model;
    model.applyPreset("TALIXC");
    model.silent = true;
    PtyUnit unit(model);
    std::string error;
    if (!unit.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    QTemporaryDir dir;
    OPT_InitFile(dir.filePath("NUXAPP.ini"));
    VKPutIniBool("Dev1", "AutoBaud", true);
    TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });

    TVKSerPortMBus port;
    port.VKAddInstruments();
    port.ActiveStrumIndex = 14;
    port.VKComSetting.Ser_PortNumber = QString::fromStdString(unit.slavePath());
    port.VKComSetting.Ser_TimeOut = timeoutMs;

    // Open/close cost of the port at the search's rates.
    constexpr int cycles = 30;
    const auto c0 = Clock::now();
    for (int i = 0; i < cycles; ++i) {
        port.Connect();
        port.Disconnect();
    }
    const double openClose = seconds(c0, Clock::now()) / cycles;

    double total = 0;
    long searches = 0;
    size_t probes = 0;
    for (auto _ : state) {
        model.trace().clear();
        const auto t0 = Clock::now();
        const bool found = port.VKSetSerialPortSV();
        total += seconds(t0, Clock::now());
        ++searches;
        probes = model.trace().size();
        if (found)
            state.SkipWithError("a silent unit was found");
    }
    const double t = timeoutMs / 1000.0;
    const double mean = total / searches;
    const double issueModel = 6 * (t + openClose);
    const double probeModel = probes * t + 6 * (openClose + 0.010);
    state.counters["search_s"] = mean;
    state.counters["open_close_ms"] = openClose * 1000;
    state.counters["probes"] = static_cast<double>(probes);
    state.counters["ratio_6x"] = mean / issueModel;
    state.counters["ratio_probes"] = mean / probeModel;
    std::printf("no unit, time-out %d ms: search %.3f s, open+close %.2f ms, %zu probes\n"
                "  ratio to 6 x (time-out + open/close)                    = %.3f\n"
                "  ratio to probes x time-out + 6 x (open/close + 10 ms)   = %.3f (goal <= 1.1)\n",
                timeoutMs, mean, openClose * 1000, probes, mean / issueModel, mean / probeModel);
    TVKMsg::setResponder(nullptr);
    OPT_Free();
}
BENCHMARK(BM_SearchNoUnit)->Arg(1000)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);   // the search pumps events like on the GUI thread
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
