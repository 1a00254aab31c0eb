// Whole recipe download and upload against the line-timed simulated unit at 19200 baud, with the
// engine's own timers, compared with what the line and the prescribed pacing allow: the line time
// of every transaction it made (request and reply characters of 11 bits, as the simulated line
// sends them, plus a 3.5-character gap before each frame) plus the waits the transfer must make
// (one timer interval for every parameter the transfer must visit, 70 ms for a download and 10 ms
// for an upload, and the engine's own delays). The VK47 and VK64 send and read likewise, at 9600
// baud, with their prescribed 50 ms before each write. Prints both figures and their ratio; the
// goal is a ratio of at most 1.1.
//
// Run from the build folder (it reads the program's scale tables there).
#include "PtyUnit.h"
#include "ScaleRecipe.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "UnitClasses.h"
#include "UnitModel.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"
#include "VKTransferEngine.h"
#include "VK47VK64BuiltIn.h"
#include "VKSimpleTransfer.h"
#include "UnitVK.h"
#include "VKUtils.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Baud = 19200;
constexpr double CharBits = 11.0;   // as the simulated line paces them (PtyUnit)

double charSeconds(int baud = Baud) { return CharBits / baud; }

// Characters of the reply the unit sends to a request (0 when it stays silent).
int replyChars(const SimRequest &r)
{
    if (!r.answered)
        return 0;
    if (r.exception)
        return 5;
    switch (r.function) {
    case 1: return 5 + (r.count + 7) / 8;
    case 3: return 5 + 2 * r.count;
    case 5:
    case 6:
    case 15:
    case 16: return 8;
    default: return 8;
    }
}

double lineSeconds(const std::vector<SimRequest> &trace, int baud = Baud)
{
    const double gap = baud > 19200 ? 0.00175 : 3.5 * charSeconds(baud);
    double s = 0;
    for (const SimRequest &r : trace) {
        s += gap + r.raw.size() * charSeconds(baud);
        if (const int n = replyChars(r))
            s += gap + n * charSeconds(baud);
    }
    return s;
}

struct World {
    UnitModel model;
    std::unique_ptr<SimFamilyUnit> unitClass;
    std::unique_ptr<PtyUnit> pty;
    TVKSerPortMBus port;
    TVKRecipesSV3PH *rec = nullptr;
    std::string error;

    explicit World(const QString &key)
    {
        unitClass = SimMakeUnit(model, key.toStdString());
        model.baud = Baud;
        model.lineTiming = true;
        pty = std::make_unique<PtyUnit>(model);
        if (!pty->start(&error))
            return;
        port.VKAddInstruments();
        port.VKComSetting.Ser_PortNumber = QString::fromStdString(pty->slavePath());
        port.VKComSetting.Ser_Baudrate = Baud;
        port.VKComSetting.Ser_TimeOut = 200;
        port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex(key.toLatin1().constData()));
        PortaSeriale = &port;
        port.Connect();
        if (!port.Connected)
            error = port.LastPortError().toStdString();
        rec = dynamic_cast<TVKRecipesSV3PH *>(VKConfigurator->RecipeByKey(key));
        if (!rec)
            error = "no table-driven recipe for " + key.toStdString();
    }
    ~World()
    {
        PortaSeriale = nullptr;
        port.Disconnect();
    }
};

void run(benchmark::State &state, const QString &key, bool download)
{
    World w(key);
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    double wall = 0, prescribed = 0, line = 0;
    int given = 0, lastTicks = 0, lastTraffic = 0;
    for (auto _ : state) {
        TVKTransferEngine engine;
        double delays = 0;
        engine.SetDelay([&](int ms, bool processEvents) {
            delays += ms / 1000.0;
            if (processEvents)
                VKDelayMs(static_cast<uint16_t>(ms));
            else
                QThread::msleep(static_cast<unsigned long>(ms));
        });
        // A tick runs from one progress step to the next (the first from the start, the last to
        // the end); counted, with those in which the unit saw a request, for the summary.
        int ticksWithTraffic = 0, ticks = 0;
        size_t seenAtTick = 0;
        auto tickEnded = [&] {
            const size_t now = w.model.trace().size();
            ++ticks;
            if (now > seenAtTick)
                ++ticksWithTraffic;
            seenAtTick = now;
        };
        QObject::connect(&engine, &TVKTransferEngine::progressChanged, [&](int, const QString &text) {
            if (text.contains(QStringLiteral("Par->")))
                tickEnded();
        });
        QObject::connect(&engine, &TVKTransferEngine::finished, [&] { tickEnded(); });
        w.model.trace().clear();
        seenAtTick = 0;
        QEventLoop loop;
        QObject::connect(&engine, &TVKTransferEngine::finished, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        const bool started = download ? engine.BeginDownload(*w.rec, *w.port.VKStrum(w.port.ActiveStrumIndex), 0, true)
                                      : engine.BeginUpload(*w.rec, *w.port.VKStrum(w.port.ActiveStrumIndex), true);
        if (!started) {
            state.SkipWithError("transfer did not start");
            return;
        }
        loop.exec();
        const double sec = t.nsecsElapsed() / 1e9;
        if (engine.LastResult() != TVKTransferEngine::Result::Done) {
            state.SkipWithError("transfer did not end well");
            return;
        }
        const int interval = download ? TVKTransferEngine::DownloadIntervalMs : TVKTransferEngine::UploadIntervalMs;
        // The prescribed ticks: one for every parameter the transfer must visit, each enabled one
        // for an upload, each enabled writable one for a download (also when its group leaves it
        // unwritten). A tick on a number without such a parameter is no prescribed wait.
        given = 0;
        for (int i = 0; i <= w.rec->MaxNumPar; ++i)
            if (const TVKValue *p = w.rec->Par(i); p && p->Enabled && (!download || !p->ReadOnly))
                ++given;
        lastTicks = ticks;
        lastTraffic = ticksWithTraffic;
        wall += sec;
        line += lineSeconds(w.model.trace().entries());
        prescribed += given * interval / 1000.0 + delays;
        state.SetIterationTime(sec);
    }
    const double n = static_cast<double>(state.iterations());
    const double bound = (line + prescribed) / n;
    state.counters["time_s"] = wall / n;
    state.counters["bound_s"] = bound;
    state.counters["ratio"] = wall / n / bound;
    std::printf("%-10s %-8s: %.3f s, line %.3f s + prescribed waits %.3f s = %.3f s, ratio %.3f (goal <= 1.1); "
                "%d ticks (%d with traffic) for %d parameters\n",
                key.toLatin1().constData(), download ? "download" : "upload", wall / n, line / n, prescribed / n,
                bound, wall / n / bound, lastTicks, lastTraffic, given);
}

void BM_DownloadTalixC(benchmark::State &s) { run(s, QStringLiteral("TALIXC"), true); }
void BM_UploadTalixC(benchmark::State &s) { run(s, QStringLiteral("TALIXC"), false); }
void BM_DownloadSolvara3PH(benchmark::State &s) { run(s, QStringLiteral("SOLVARA3PH"), true); }
void BM_UploadSolvara3PH(benchmark::State &s) { run(s, QStringLiteral("SOLVARA3PH"), false); }

// VK47 / VK64: search at 9600, unit checks, then the register sequence; 50 ms before each write.
void runVK(benchmark::State &state, bool vk47, bool send)
{
    const char *key = vk47 ? "VK47" : "VK64";
    constexpr int VKBaud = 9600;
    UnitModel model;
    if (!VKUnit(model).apply(key)) {
        state.SkipWithError("no VK unit");
        return;
    }
    model.baud = VKBaud;
    model.lineTiming = true;
    PtyUnit pty(model);
    std::string error;
    if (!pty.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    QTemporaryDir dir;
    // The search writes the baud it found: into a copy, not the program's default settings.
    const QString settings = VKApplicationPath + QStringLiteral("NUXAPP.ini.default");
    QFile::copy(settings, dir.filePath(QStringLiteral("NUXAPP.ini")));
    OPT_InitFile(dir.filePath(QStringLiteral("NUXAPP.ini")));
    VKPutIniBool(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), true);
    TVKSerPortMBus port;
    port.VKAddInstruments();
    port.VKComSetting.Ser_PortNumber = QString::fromStdString(pty.slavePath());
    port.VKComSetting.Ser_Baudrate = VKBaud;
    port.VKComSetting.Ser_TimeOut = 200;
    TVKRecipesVK47 rec47;
    TVKRecipesVK64 rec64;
    VKLoadBuiltInVK47(rec47);
    VKLoadBuiltInVK64(rec64);
    double wall = 0, prescribed = 0, line = 0;
    for (auto _ : state) {
        TVKSimpleTransfer engine;
        model.trace().clear();
        QEventLoop loop;
        QObject::connect(&engine, &TVKSimpleTransfer::finished, &loop, &QEventLoop::quit);
        std::vector<TVKSimpleTransfer::Step> steps;
        if (send)
            steps = vk47 ? TVKSimpleTransfer::SendSteps47(rec47) : TVKSimpleTransfer::SendSteps64(rec64);
        QElapsedTimer t;
        t.start();
        const bool started = send ? (vk47 ? engine.BeginSend47(rec47, port, false) : engine.BeginSend64(rec64, port, false))
                                  : (vk47 ? engine.BeginRead47(rec47, port, false) : engine.BeginRead64(rec64, port, false));
        if (!started) {
            state.SkipWithError("transfer did not start");
            break;
        }
        loop.exec();
        const double sec = t.nsecsElapsed() / 1e9;
        if (engine.LastResult() != TVKSimpleTransfer::Result::Done) {
            state.SkipWithError("transfer did not end well");
            break;
        }
        wall += sec;
        line += lineSeconds(model.trace().entries(), VKBaud);
        for (const auto &st : steps)
            prescribed += st.waitMs / 1000.0;
        state.SetIterationTime(sec);
    }
    port.Disconnect();
    OPT_Free();
    OPT_InitFile(settings);
    if (state.iterations() == 0 || wall == 0)
        return;
    const double n = static_cast<double>(state.iterations());
    const double bound = (line + prescribed) / n;
    state.counters["time_s"] = wall / n;
    state.counters["bound_s"] = bound;
    state.counters["ratio"] = wall / n / bound;
    std::printf("%-10s %-8s: %.3f s, line %.3f s + prescribed waits %.3f s = %.3f s, ratio %.3f (goal <= 1.1)\n", key,
                send ? "send" : "read", wall / n, line / n, prescribed / n, bound, wall / n / bound);
}

void BM_SendVK47(benchmark::State &s) { runVK(s, true, true); }
void BM_ReadVK47(benchmark::State &s) { runVK(s, true, false); }
void BM_SendVK64(benchmark::State &s) { runVK(s, false, true); }
void BM_ReadVK64(benchmark::State &s) { runVK(s, false, false); }

BENCHMARK(BM_DownloadTalixC)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadTalixC)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadSolvara3PH)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadSolvara3PH)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendVK47)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadVK47)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendVK64)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadVK64)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VKApplicationPath = QDir::currentPath() + QLatin1Char('/');
    // Without the scale tables every recipe is empty and a transfer moves next to nothing.
    if (!QDir(VKApplicationPath + QStringLiteral("scl")).exists()) {
        std::fprintf(stderr, "no scale tables in %s: run from the build folder after building ampora_data\n",
                     qPrintable(VKApplicationPath));
        return 1;
    }
    // The program's settings name each model's table revision.
    OPT_InitFile(VKApplicationPath + QStringLiteral("NUXAPP.ini.default"));
    VKInstallScaleTables();
    TVKConfigurator cfg;
    VKConfigurator = &cfg;
    cfg.Init();
    // Every end message is answered at once, as a user pressing OK would.
    TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    VKConfigurator = nullptr;
    return 0;
}
