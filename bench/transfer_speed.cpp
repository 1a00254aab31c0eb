// Whole recipe download and upload against the line-timed simulated unit at 19200 baud, with the
// engine's own timers, compared with what the line and the prescribed pacing allow: the line time
// of every transaction it made (request and reply characters plus a 3.5-character gap before each
// frame) plus the waits the transfer must make (one timer interval before every tick, 70 ms for a
// download and 10 ms for an upload, and the engine's own delays). Prints both figures and their
// ratio; the aim is a ratio of at most 1.1.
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
#include "VKUtils.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Baud = 19200;
constexpr double CharBits = 10.0;   // 8N1: start, eight data bits, stop

double charSeconds() { return CharBits / Baud; }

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

double lineSeconds(const std::vector<SimRequest> &trace)
{
    const double gap = 3.5 * charSeconds();
    double s = 0;
    for (const SimRequest &r : trace) {
        s += gap + r.raw.size() * charSeconds();
        if (const int n = replyChars(r))
            s += gap + n * charSeconds();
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
        int ticksStarted = 1;   // the start arms the first tick's timer
        QObject::connect(&engine, &TVKTransferEngine::progressChanged, [&](int, const QString &text) {
            if (text.contains(QStringLiteral("Par->")))
                ++ticksStarted;   // every further tick is armed right after its progress step
        });
        w.model.trace().clear();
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
        wall += sec;
        line += lineSeconds(w.model.trace().entries());
        prescribed += ticksStarted * interval / 1000.0 + delays;
        state.SetIterationTime(sec);
    }
    const double n = static_cast<double>(state.iterations());
    const double bound = (line + prescribed) / n;
    state.counters["time_s"] = wall / n;
    state.counters["bound_s"] = bound;
    state.counters["ratio"] = wall / n / bound;
    std::printf("%-10s %-8s: %.3f s, line %.3f s + prescribed waits %.3f s = %.3f s, ratio %.3f (aim <= 1.1)\n",
                key.toLatin1().constData(), download ? "download" : "upload", wall / n, line / n, prescribed / n,
                bound, wall / n / bound);
}

void BM_DownloadTalixC(benchmark::State &s) { run(s, QStringLiteral("TALIXC"), true); }
void BM_UploadTalixC(benchmark::State &s) { run(s, QStringLiteral("TALIXC"), false); }
void BM_DownloadSolvara3PH(benchmark::State &s) { run(s, QStringLiteral("SOLVARA3PH"), true); }
void BM_UploadSolvara3PH(benchmark::State &s) { run(s, QStringLiteral("SOLVARA3PH"), false); }

BENCHMARK(BM_DownloadTalixC)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadTalixC)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadSolvara3PH)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadSolvara3PH)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VKApplicationPath = QDir::currentPath() + QLatin1Char('/');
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
