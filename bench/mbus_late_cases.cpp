// A late, cut or silent unit on a real line (a pseudo-terminal against the simulated unit, replies
// paced as on a wire), polled as a polling thread polls it (a 50 ms pause after a failed read):
// good reads and misattributed replies per case, against the goals. Each read is of a register
// that the unit fills with the number of the request it answers, so a reply taken for another
// request's is counted.
#include "LibModbusMaster.h"
#include "PtyUnit.h"
#include "UnitModel.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kSerialReg = 500;
constexpr int kPauseMs = 50;

struct Line {
    UnitModel model;
    PtyUnit unit{model};
    LibModbusMaster master;
    bool ok = false;

    explicit Line(int timeoutMs)
    {
        model.applyPreset("TALIXC");
        model.lineTiming = true;
        model.serialRegister = kSerialReg;
        std::string error;
        if (!unit.start(&error))
            return;
        master.setTimeout(timeoutMs);
        master.openProtocol(QString::fromStdString(unit.slavePath()), 19200, 8, 1, 0);
        ok = true;
    }

    // One poll: true when read; a wrong serial is counted.
    bool poll(int *wrong)
    {
        uint16_t v = 0;
        try {
            master.readMultipleRegisters(1, kSerialReg + 1, &v, 1);
        } catch (const MbusError &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
            return false;
        }
        if (v != static_cast<uint16_t>(model.trace().size()))
            ++*wrong;
        return true;
    }
};

void BM_LateEverySecond(benchmark::State &state)
{
    for (auto _ : state) {
        Line line(500);
        if (!line.ok) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        line.model.lateEvery = 2;
        line.model.lateDelayMs = 700;
        int good = 0, wrong = 0;
        for (int i = 0; i < 10; ++i)
            good += line.poll(&wrong);
        state.counters["good"] = good;
        state.counters["misattributed"] = wrong;
        std::printf("late by 700 ms on every second reply, time-out 500 ms: %d good reads of 10 (goal >= 5), "
                    "%d misattributed (goal 0)\n", good, wrong);
    }
}
BENCHMARK(BM_LateEverySecond)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CutEveryThird(benchmark::State &state)
{
    for (auto _ : state) {
        Line line(500);
        if (!line.ok) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        int good = 0, wrong = 0;
        for (int i = 1; i <= 10; ++i) {
            if (i % 3 == 0)
                line.model.nextFault = UnitModel::Fault::Short;
            good += line.poll(&wrong);
        }
        state.counters["good"] = good;
        state.counters["misattributed"] = wrong;
        std::printf("a reply cut short every third poll, time-out 500 ms: %d good reads of 10 (goal >= 7), "
                    "%d misattributed (goal 0)\n", good, wrong);
    }
}
BENCHMARK(BM_CutEveryThird)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BackFromSilence(benchmark::State &state)
{
    const int silenceMs = static_cast<int>(state.range(0));
    constexpr int timeoutMs = 1000;
    for (auto _ : state) {
        Line line(timeoutMs);
        if (!line.ok) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        int wrong = 0;
        line.model.silent = true;
        // The unit comes back while the polls go on, at a moment of its own.
        using Clock = std::chrono::steady_clock;
        std::atomic<Clock::rep> returned{0};
        std::thread back([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(silenceMs));
            line.model.silent = false;
            returned = Clock::now().time_since_epoch().count();
        });
        int polls = 0;
        while (!line.poll(&wrong) && ++polls < 1000) {
        }
        const auto good = Clock::now();
        back.join();
        const double ms = std::chrono::duration<double, std::milli>(
                              good - Clock::time_point(Clock::duration(returned.load()))).count();
        for (int i = 0; i < 5; ++i)
            line.poll(&wrong);
        state.counters["first_good_ms"] = ms;
        state.counters["misattributed"] = wrong;
        std::printf("unit back after a %.0f s silence, time-out %d ms: first good read %.0f ms after its return "
                    "(goal <= time-out + one poll), %d misattributed (goal 0)\n",
                    silenceMs / 1000.0, timeoutMs, ms, wrong);
    }
}
BENCHMARK(BM_BackFromSilence)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
