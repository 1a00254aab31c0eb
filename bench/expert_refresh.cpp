// GUI-thread time of one refresh tick of the Expert table of the TALIX C (about 200 rows) on its
// shown page: value texts, the register columns, the status. The unit's words come from the
// simulated C-family unit and are written into the instrument image and the recipe as the polling
// thread would; the thread itself is not needed for the tick.
//   Unchanged:  no register changed since the previous tick (the common case at 10 ms).
//   AllChanged: every register differs on every tick (the dearest tick).
//   ReadLabel:  rebuilding the rows and fitting the columns, as every showing of the page does.
// Prints the mean per tick and its share of the 10 ms the page ticks at.
#include "ScaleRecipe.h"
#include "TFormExpertSV3PH.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "UnitModel.h"
#include "UnitTalixC.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct PageRig {
    UnitModel unitModel;
    TalixCUnit unit{unitModel};
    TVKSerPortMBus port;
    TVKConfigurator cfg;
    std::unique_ptr<TFormExpertSV3PH> page;

    PageRig()
    {
        // The bench runs from <build>/bench: the program folder with doc/ and scl/ is its parent.
        VKApplicationPath = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath() + u'/';
        OPT_InitFile(VKApplicationPath + QStringLiteral("NUXAPP.ini"));
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
        VKInstallScaleTables();
        VKConfigurator = &cfg;
        cfg.Init();
        VKSetActiveRecipe(cfg.RecipeByKey(QStringLiteral("TALIXC")));
        port.VKAddInstruments();
        port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex("TALIXC"));
        PortaSeriale = &port;
        unit.apply("TALIXC");
        page = std::make_unique<TFormExpertSV3PH>(PActiveRec);
        page->resize(1200, 900);
        page->show();
        page->tmrFrefreshTab.stop();   // ticks are run by the bench only
        load(0);
    }
    ~PageRig()
    {
        page.reset();
        PortaSeriale = nullptr;
        VKSetActiveRecipe(nullptr);
        VKConfigurator = nullptr;
        TVKMsg::setResponder(nullptr);
    }
    // Copies the unit's registers into the image and the recipe, each plus delta.
    void load(uint16_t delta)
    {
        TVKStrumMBus *s = port.VKStrum(port.ActiveStrumIndex);
        for (int n = 0; n <= PActiveRec->MaxNumPar && n < s->ParCount; ++n) {
            const uint16_t v = static_cast<uint16_t>(unitModel.reg(n) + delta);
            s->Par[n].Shift(v);
            s->ParVal[n] = v;
            if (TVKValue *p = PActiveRec->Par(n))
                p->SetBinVal(v);
        }
    }
};

PageRig *g_rig = nullptr;

void BM_TickUnchanged(benchmark::State &state)
{
    g_rig->load(0);
    g_rig->page->tmrFrefreshTabTimer();
    g_rig->page->tmrFrefreshTab.stop();
    for (auto _ : state) {
        g_rig->page->tmrFrefreshTabTimer();
        g_rig->page->tmrFrefreshTab.stop();
    }
    state.counters["rows"] = g_rig->page->Table().Rows();
}

void BM_TickAllChanged(benchmark::State &state)
{
    uint16_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_rig->load(++i);
        state.ResumeTiming();
        g_rig->page->tmrFrefreshTabTimer();
        g_rig->page->tmrFrefreshTab.stop();
    }
    state.counters["rows"] = g_rig->page->Table().Rows();
}

// Rebuilding the rows (every showing of the page).
void BM_ReadLabel(benchmark::State &state)
{
    for (auto _ : state)
        g_rig->page->VKReadLabel();
    state.counters["rows"] = g_rig->page->Table().Rows();
}

BENCHMARK(BM_ReadLabel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAllChanged)->Unit(benchmark::kMicrosecond);

// Prints mean tick time and its share of the 10 ms tick.
class ShareReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double us = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1.0 : 1e-3);
            if (r.benchmark_name().find("ReadLabel") != std::string::npos)
                std::printf("%s: %.1f us per rebuild of the rows (once per showing)\n", r.benchmark_name().c_str(), us);
            else
                std::printf("%s: %.1f us per tick = %.2f %% of the 10 ms tick\n", r.benchmark_name().c_str(), us,
                            us / 10000.0 * 100.0);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PageRig rig;
    g_rig = &rig;
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_rig = nullptr;
    return 0;
}
