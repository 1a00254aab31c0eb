// Overhead of the Modbus layer: register reads per second over a pseudo-terminal against the
// simulated unit with line timing on (the unit paces its replies like a real line at the baud),
// through LibModbusMaster, through a bare libmodbus loop in the same run, and through a bare
// libmodbus loop that keeps the inter-frame silence after each reply (t3.5, the fastest a
// compliant master can go), at 19200 and 115200. Batches alternate, so drift of the machine hits
// all alike. Beside the rates, the CPU each read costs the thread that reads (the simulated unit
// runs on a thread of its own and is not counted; the process figure, unit included, follows).
// Goals: layer / silent loop at least 0.99 at both rates; layer / plain loop at least 0.97 at
// 19200; CPU per read of the layer at most 1.1 times the plain loop's.
#include "LibModbusMaster.h"
#include "PtyUnit.h"
#include "UnitModel.h"

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <time.h>

namespace {

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// CPU of the calling thread and of the whole process, in seconds, and the times the calling
// thread went to sleep (each wake-up costs CPU of its own).
struct Cpu {
    double thread = 0;
    double process = 0;
    double sleeps = 0;
    static Cpu now()
    {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return {cpuSeconds(CLOCK_THREAD_CPUTIME_ID), cpuSeconds(CLOCK_PROCESS_CPUTIME_ID),
                static_cast<double>(u.ru_nvcsw)};
    }
    Cpu operator-(const Cpu &o) const { return {thread - o.thread, process - o.process, sleeps - o.sleeps}; }
    Cpu &operator+=(const Cpu &o)
    {
        thread += o.thread;
        process += o.process;
        sleeps += o.sleeps;
        return *this;
    }
};

void BM_TenRegisterReads(benchmark::State &state)
{
    const int baud = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    UnitModel model;
    model.applyPreset("TALIXC");
    model.baud = baud;
    model.lineTiming = true;
    PtyUnit unit(model);
    std::string error;
    if (!unit.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LibModbusMaster layer;
    layer.setTimeout(1000);
    layer.openProtocol(QString::fromStdString(unit.slavePath()), baud, 8, 1, 0);

    modbus_t *bare = modbus_new_rtu(unit.slavePath().c_str(), baud, 'N', 8, 1);
    modbus_set_response_timeout(bare, 1, 0);
    if (!bare || modbus_connect(bare) == -1) {
        state.SkipWithError("bare libmodbus cannot open the pty");
        return;
    }
    modbus_set_slave(bare, 1);

    using Clock = std::chrono::steady_clock;
    constexpr int batch = 50;
    const auto gap = std::chrono::nanoseconds(static_cast<long long>(MbusMaster::frameGapMs(baud) * 1e6));
    double layerSec = 0, bareSec = 0, silentSec = 0;
    long layerReads = 0, bareReads = 0, silentReads = 0, errors = 0;
    Cpu layerCpu, bareCpu, silentCpu;
    uint16_t regs[125];
    for (auto _ : state) {
        const Cpu cs = Cpu::now();
        auto ts = Clock::now();
        for (int i = 0; i < batch; ++i) {
            if (modbus_read_registers(bare, 0, count, regs) != count)
                ++errors;
            // The silence that ends the reply, to the microsecond.
            const auto ns = gap.count();
            timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            nanosleep(&t, nullptr);
        }
        auto t0 = Clock::now();
        const Cpu c0 = Cpu::now();
        silentCpu += c0 - cs;
        silentSec += std::chrono::duration<double>(t0 - ts).count();
        silentReads += batch;
        for (int i = 0; i < batch; ++i)
            if (modbus_read_registers(bare, 0, count, regs) != count)
                ++errors;
        auto t1 = Clock::now();
        const Cpu c1 = Cpu::now();
        bareCpu += c1 - c0;
        for (int i = 0; i < batch; ++i) {
            try {
                layer.readMultipleRegisters(1, 1, regs, count);
            } catch (const MbusError &) {
                ++errors;
            }
        }
        auto t2 = Clock::now();
        layerCpu += Cpu::now() - c1;
        bareSec += std::chrono::duration<double>(t1 - t0).count();
        layerSec += std::chrono::duration<double>(t2 - t1).count();
        bareReads += batch;
        layerReads += batch;
    }
    modbus_close(bare);
    modbus_free(bare);
    const double layerRate = layerReads / layerSec;
    const double bareRate = bareReads / bareSec;
    const double silentRate = silentReads / silentSec;
    state.counters["layer_reads_per_s"] = layerRate;
    state.counters["bare_reads_per_s"] = bareRate;
    state.counters["silent_reads_per_s"] = silentRate;
    state.counters["ratio"] = layerRate / bareRate;
    state.counters["ratio_silent"] = layerRate / silentRate;
    state.counters["errors"] = static_cast<double>(errors);
    const double layerUs = 1e6 * layerCpu.thread / layerReads;
    const double bareUs = 1e6 * bareCpu.thread / bareReads;
    const double silentUs = 1e6 * silentCpu.thread / silentReads;
    state.counters["layer_cpu_us_per_read"] = layerUs;
    state.counters["bare_cpu_us_per_read"] = bareUs;
    state.counters["cpu_ratio"] = layerUs / bareUs;
    std::printf("baud %6d, %d-register reads/s: layer %.1f, bare libmodbus %.1f, bare keeping t3.5 %.1f; "
                "layer/bare = %.3f%s, layer/bare keeping t3.5 = %.3f (goal >= 0.99), %ld errors\n",
                baud, count, layerRate, bareRate, silentRate, layerRate / bareRate, baud == 19200 ? " (goal >= 0.97)" : "",
                layerRate / silentRate, errors);
    std::printf("baud %6d, %d registers, CPU per read of the reading thread: layer %.0f us, bare libmodbus %.0f us, bare keeping "
                "t3.5 %.0f us; layer/bare = %.2f (goal <= 1.10); sleeps per read: layer %.1f, bare %.1f, bare keeping "
                "t3.5 %.1f; with the simulated unit: layer %.0f us, bare %.0f us\n",
                baud, count, layerUs, bareUs, silentUs, layerUs / bareUs, layerCpu.sleeps / layerReads,
                bareCpu.sleeps / bareReads, silentCpu.sleeps / silentReads, 1e6 * layerCpu.process / layerReads,
                1e6 * bareCpu.process / bareReads);
}
// 10 registers as the issue figures; 100 as a TEST page's polling thread reads its blocks.
BENCHMARK(BM_TenRegisterReads)
    ->Args({19200, 10})
    ->Args({115200, 10})
    ->Args({19200, 100})
    ->MinTime(4.0)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
