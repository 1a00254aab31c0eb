// Line efficiency: polls per second of N-register reads against the simulated unit with line-timing
// emulation, divided by the line limit 1/T with T = (13+2N)*11/baud + 2*t3.5
// (t3.5 = 38.5/baud up to 19200 baud, 1.75 ms above). Prints the ratio for each case.
#include "LibModbusMaster.h"
#include "PtyUnit.h"
#include "UnitModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

double lineLimitSeconds(int baud, int n)
{
    const double t35 = baud > 19200 ? 0.00175 : 38.5 / baud;
    return (13 + 2 * n) * 11.0 / baud + 2 * t35;
}

void BM_LineEfficiency(benchmark::State &state)
{
    const int baud = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    UnitModel model;
    model.applyPreset("TALIXPC");
    model.baud = baud;
    model.lineTiming = true;
    PtyUnit unit(model);
    std::string error;
    if (!unit.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LibModbusMaster master;
    master.setTimeout(1000);
    master.openProtocol(QString::fromStdString(unit.slavePath()), baud, 8, 1, 0);
    uint16_t regs[125];
    long polls = 0, errors = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        try {
            master.readMultipleRegisters(1, 101, regs, n);
        } catch (const MbusError &) {
            ++errors;
        }
        ++polls;
    }
    const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double rate = polls / sec;
    const double limit = 1.0 / lineLimitSeconds(baud, n);
    state.counters["polls_per_s"] = rate;
    state.counters["line_limit_per_s"] = limit;
    state.counters["ratio"] = rate / limit;
    state.counters["errors"] = static_cast<double>(errors);
    std::printf("baud %6d N %3d: %.1f polls/s, line limit %.1f/s, ratio %.3f (goal >= 0.95)\n", baud, n, rate, limit,
                rate / limit);
}
BENCHMARK(BM_LineEfficiency)
    ->Args({19200, 10})
    ->Args({19200, 100})
    ->Args({115200, 10})
    ->Args({115200, 100})
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
