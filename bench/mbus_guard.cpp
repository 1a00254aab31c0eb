// What the guard silence after a time-out costs: the time from a failed (timed-out) read to the
// end of the next good read, against the line time of that read alone. Cases: a unit that stays
// silent, one whose reply comes late (after the time-out), and a poll made 50 ms after the
// failure as the polling threads do; each with the guard at its default (the time-out) and short.
#include "LibModbusMaster.h"
#include "PtyUnit.h"
#include "UnitModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kBaud = 19200;
constexpr int kTimeoutMs = 200;

double lineMs(int n)
{
    const double t35 = 38.5 / kBaud;
    return ((13 + 2 * n) * 11.0 / kBaud + 2 * t35) * 1000.0;
}

enum Case { Silent = 0, Late = 1, PauseThenPoll = 2 };

void BM_RecoveryAfterTimeout(benchmark::State &state)
{
    const auto kind = static_cast<Case>(state.range(0));
    const int guardMs = static_cast<int>(state.range(1));   // 0: the time-out
    UnitModel model;
    model.applyPreset("TALIXPC");
    model.baud = kBaud;
    model.lineTiming = true;
    model.lateDelayMs = kTimeoutMs + 40;
    PtyUnit unit(model);
    std::string error;
    if (!unit.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LibModbusMaster master;
    master.setTimeout(kTimeoutMs);
    master.setGuardTime(guardMs);
    master.openProtocol(QString::fromStdString(unit.slavePath()), kBaud, 8, 1, 0);
    uint16_t regs[10];
    double totalMs = 0;
    long errors = 0;
    for (auto _ : state) {
        if (kind == Late)
            model.lateEvery = 1;
        else
            model.silent = true;
        try {
            master.readMultipleRegisters(1, 101, regs, 10);
            ++errors;   // should have timed out
        } catch (const MbusError &) {
        }
        const auto t0 = std::chrono::steady_clock::now();
        model.lateEvery = 0;
        model.silent = false;
        if (kind == PauseThenPoll)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        try {
            master.readMultipleRegisters(1, 101, regs, 10);
        } catch (const MbusError &) {
            ++errors;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
    }
    const double avg = totalMs / static_cast<double>(state.iterations());
    const int guard = master.getGuardTime();
    state.counters["recovery_ms"] = avg;
    state.counters["line_ms"] = lineMs(10);
    state.counters["guard_ms"] = guard;
    state.counters["errors"] = static_cast<double>(errors);
    static const char *names[] = {"silent unit", "late reply (+40 ms)", "poll 50 ms after"};
    // With a guard shorter than the reply's lateness the late reply meets the next request: that
    // exchange then fails (bytes after its reply) instead of returning the wrong data.
    std::printf("%-20s guard %3d ms: next good read done after %.1f ms (its line time %.1f ms), %ld failed\n",
                names[kind], guard, avg, lineMs(10), errors);
}
BENCHMARK(BM_RecoveryAfterTimeout)
    ->ArgsProduct({{Silent, Late, PauseThenPoll}, {0, 20}})
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
