// Data-logger download speed: 1 MB fetched from the line-timed simulated unit at 256000 baud
// (8N1: 25,600 bytes/s at most). Prints bytes/s over the line's limit (aim: 0.9 or more) and the
// CPU time the GUI thread spent receiving.
#include "DataLoggerPeer.h"
#include "LibModbusMaster.h"
#include "PtyUnit.h"
#include "TVKDataLog.h"
#include "UnitModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// Counts only the calling thread's CPU time, so the simulated unit's own threads do not add to the
// GUI figure.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void BM_DataLogDownload(benchmark::State &state)
{
    constexpr size_t Size = 1000000;
    UnitModel model;
    model.applyPreset("TALIXC");
    model.baud = 19200;
    model.lineTiming = true;
    DataLoggerPeer peer;
    // The log is cut to exactly Size bytes, so the rate below divides by the length actually sent.
    const std::string log = DataLoggerPeer::makeLog(1, Size).substr(0, Size);
    peer.setFile("BIG.csv", log);
    PtyUnit unit(model);
    unit.setDataLogger(&peer);
    std::string error;
    if (!unit.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    QTemporaryDir dir;
    // Runs once (Iterations(1) below).
    for (auto _ : state) {
        {
            // Into file mode over Modbus, as the window does.
            LibModbusMaster master;
            // The braces end the Modbus master, and with it its open device, before the
            // data-logger line opens the same device.
            master.setTimeout(1000);
            master.openProtocol(QString::fromStdString(unit.slavePath()), 19200, 8, 1, 0);
            master.writeSingleRegister(1, 142, 2);
            master.closeProtocol();
        }
        TVKDataLogSerialLine line;
        QString why;
        if (!line.Open(QString::fromStdString(unit.slavePath()), &why)) {
            state.SkipWithError(why.toStdString().c_str());
            return;
        }
        TVKDataLogProtocol proto(line);
        proto.LogSink = nullptr;
        QObject::connect(&line, &TVKDataLogSerialLine::received, &proto, &TVKDataLogProtocol::VaComm1RxChar);
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&proto, &TVKDataLogProtocol::downloadDone, [&] { ok = true; loop.quit(); });
        QObject::connect(&proto, &TVKDataLogProtocol::downloadFailed, [&] { loop.quit(); });
        proto.DWN_DisabDwnMsg = true;
        const double cpu0 = threadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        proto.RequestFile(QStringLiteral("BIG.csv"), dir.filePath(QStringLiteral("big.csv")));
        // After 120 s the loop quits with ok still false, and the run is then reported as a failed
        // download.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = threadCpuSeconds() - cpu0;
        // Switching back to Modbus comes before the failure check, so the unit is returned to
        // Modbus whether or not the download succeeded.
        proto.bUploadMode = true;
        proto.SendBackToModbus();
        line.Close();
        if (!ok) {
            state.SkipWithError("download failed");
            return;
        }
        // For example, 1,000,000 bytes in 50 s gives 20,000 bytes/s, and a line_ratio of 20,000 /
        // 25,600, about 0.78.
        const double rate = Size / secs;
        state.counters["bytes_per_s"] = rate;
        state.counters["line_ratio"] = rate / 25600.0;
        state.counters["gui_cpu_s"] = cpu;
        std::printf("1 MB in %.2f s: %.0f bytes/s, %.3f of the line's 25,600 bytes/s; GUI thread CPU %.3f s\n", secs, rate,
                    rate / 25600.0, cpu);
    }
}

// Reported in seconds, because a single download lasts tens of seconds.
BENCHMARK(BM_DataLogDownload)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // The event loop, the timers and the signal connections inside the benchmark all need an
    // application object to exist.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
