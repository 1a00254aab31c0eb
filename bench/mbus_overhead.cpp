// Overhead of the Modbus layer: 10-register reads per second over a pseudo-terminal against the
// simulated unit with line timing on (the unit paces its replies like a real line at the baud),
// through LibModbusMaster and through a bare libmodbus loop in the same run, at 19200 and 115200.
// Batches of the two alternate, so drift of the machine hits both alike. Prints layer/bare; the
// goal is at least 0.97.
#include "LibModbusMaster.h"
#include "PtyUnit.h"
#include "UnitModel.h"

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <chrono>
#include <cstdio>

namespace {

void BM_TenRegisterReads(benchmark::State &state)
{
    const int baud = static_cast<int>(state.range(0));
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
    double layerSec = 0, bareSec = 0;
    long layerReads = 0, bareReads = 0, errors = 0;
    uint16_t regs[10];
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            if (modbus_read_registers(bare, 0, 10, regs) != 10)
                ++errors;
        auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            try {
                layer.readMultipleRegisters(1, 1, regs, 10);
            } catch (const MbusError &) {
                ++errors;
            }
        }
        auto t2 = Clock::now();
        bareSec += std::chrono::duration<double>(t1 - t0).count();
        layerSec += std::chrono::duration<double>(t2 - t1).count();
        bareReads += batch;
        layerReads += batch;
    }
    modbus_close(bare);
    modbus_free(bare);
    const double layerRate = layerReads / layerSec;
    const double bareRate = bareReads / bareSec;
    state.counters["layer_reads_per_s"] = layerRate;
    state.counters["bare_reads_per_s"] = bareRate;
    state.counters["ratio"] = layerRate / bareRate;
    state.counters["errors"] = static_cast<double>(errors);
    std::printf("baud %6d, 10-register reads/s: layer %.1f, bare libmodbus %.1f, layer/bare = %.3f (goal >= 0.97), "
                "%ld errors\n",
                baud, layerRate, bareRate, layerRate / bareRate, errors);
}
BENCHMARK(BM_TenRegisterReads)->Arg(19200)->Arg(115200)->MinTime(4.0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
