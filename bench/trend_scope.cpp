// Cost of the trend scope over a long session: four channels sampled at 20 Hz (the window's
// 50 ms timer) against a simulated clock.
//   PassAfter1Min / PassAfter8h: one sampling pass with its chart update once the store holds one
//       minute, then eight hours of points. The chart only receives the visible window reduced per
//       pixel column, so the pass must not grow with the session (aim: ratio at most 2, both far
//       below the 50 ms period).
//   CsvOf8h: the export table of every point of the eight hours written as a CSV file.
// Also prints the bytes the store spends per point.
#include "TFormScopeExport.h"
#include "TFormVKScope.h"
#include "TVKRecipes.h"
#include "VKScopeCatalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// A unit whose measurements move a little every sample.
struct MovingSource : IScopeSource
{
    int64_t *now = nullptr;
    uint16_t Word(int n) const override
    {
        return static_cast<uint16_t>(500 + 400 * std::sin(double(*now) / 3000.0 + n));
    }
    uint16_t Raw(int n) const override { return Word(n); }
    double Eng(int n) const override { return Word(n) / 10.0; }
    int Dec(int) const override { return 1; }
    double UMMax(int) const override { return 1000; }
    double Max(int) const override { return 1023; }
    double Avg(int n) const override { return Word(n); }
    QString Text(int n) const override { return QStringLiteral("P%1").arg(n); }
    QString Label(int n, const QString &t) const override { return QStringLiteral("P%1").arg(n) + t; }
    QString KeyText(const QString &k) const override { return k; }
    double VK64Avg(int) const override { return 0; }
    double VSpan() const override { return 0; }
    double CTSpan() const override { return 0; }
};

constexpr int kPeriodMs = 50;
constexpr int64_t kStart = 1'700'000'000'000;

struct ScopeRig
{
    int64_t now = kStart;
    MovingSource src;
    std::unique_ptr<TFormVKScope> w;

    ScopeRig()
    {
        VKActiveRecipe = QStringLiteral("TALIXC");
        src.now = &now;
        w = std::make_unique<TFormVKScope>(nullptr, [this] { return now; });
        w->SetSource(&src);
        w->resize(951, 602);
        w->show();
        for (int ch = 0; ch < 4; ++ch) {
            w->CBChannel[ch]->setCurrentIndex(ch);
            w->sooCh[ch]->click();
        }
        w->tmrSampling->stop();   // the bench drives the passes itself
    }
    ~ScopeRig() { VKActiveRecipe.clear(); }

    // Samples until the session has lasted ms (the chart is only updated by the measured passes).
    void runUntil(int64_t ms)
    {
        while (now - kStart < ms) {
            now += kPeriodMs;
            w->Scope.RefreshGraph(w->Scope.Family, src);
        }
    }
    void pass()
    {
        now += kPeriodMs;
        w->RefreshGraph();
    }
};

ScopeRig *g_rig = nullptr;

void BM_PassAfter1Min(benchmark::State &state)
{
    ScopeRig rig;
    rig.runUntil(60'000);
    for (auto _ : state)
        rig.pass();
}

void BM_PassAfter8h(benchmark::State &state)
{
    g_rig->runUntil(8LL * 3600 * 1000);
    for (auto _ : state)
        g_rig->pass();
    state.counters["points"] = double(g_rig->w->Scope.Store.Count(0) * 4);
}

void BM_CsvOf8h(benchmark::State &state)
{
    g_rig->runUntil(8LL * 3600 * 1000);
    QTemporaryDir dir;
    TFormScopeExport exportForm;
    for (auto _ : state) {
        exportForm.Fill(g_rig->w->Scope, QPixmap());
        QString error;
        if (!exportForm.SaveCsv(dir.filePath(QStringLiteral("scope.csv")), &error))
            state.SkipWithError(error.toUtf8().constData());
    }
}

BENCHMARK(BM_PassAfter1Min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassAfter8h)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvOf8h)->Unit(benchmark::kMillisecond)->Iterations(1);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double ms = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1.0 : 1e-3);
            if (r.benchmark_name() == "BM_PassAfter1Min")
                m_1min = ms;
            if (r.benchmark_name() == "BM_PassAfter8h" && m_1min > 0)
                std::printf("pass after 8 h / after 1 min: %.2f (aim at most 2); %.2f %% of the 50 ms period\n",
                            ms / m_1min, ms / 50.0 * 100.0);
        }
    }

private:
    double m_1min = 0;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ScopeRig rig;
    g_rig = &rig;
    std::printf("store: %zu bytes per point\n", sizeof(TScopePoint));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_rig = nullptr;
    return 0;
}
