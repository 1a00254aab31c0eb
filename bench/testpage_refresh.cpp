// GUI-thread time of one refresh tick of the TALIX C TEST page with every control bound: the name
// binding, the live view, the status lights, the monitors and the energy chart. The unit's words
// come from the simulated C-family unit and are written into the instrument image and the recipe
// as the polling thread would; the thread itself is not needed for the tick.
//   Steady:   nothing changed since the previous tick (the common case at 100 ms).
//   Changing: measurements, status, firing and control modes differ on every tick.
//   WithChartPoint: changing values and a new point of the energy chart on every tick (the page
//             draws one a second; this is the dearest tick).
// Prints the mean per tick and the share of a core that a 100 ms tick costs.
#include "ScaleRecipe.h"
#include "TFormTALIXZelTest1.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "UnitTalixC.h"
#include "UnitModel.h"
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
    std::unique_ptr<TFormTALIXZelTest1> page;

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
        page = std::make_unique<TFormTALIXZelTest1>();
        page->resize(1200, 900);
        page->show();
        load();
    }
    ~PageRig()
    {
        page.reset();
        PortaSeriale = nullptr;
        VKSetActiveRecipe(nullptr);
        VKConfigurator = nullptr;
        TVKMsg::setResponder(nullptr);
    }
    // Copies the unit's registers 1..160 into the image and the recipe, as one polling cycle does.
    void load()
    {
        TVKStrumMBus *s = port.VKStrum(port.ActiveStrumIndex);
        for (int n = 1; n <= 160; ++n) {
            const uint16_t v = unitModel.reg(n);
            s->Par[n].Shift(v);
            s->ParVal[n] = v;
            if (TVKValue *p = PActiveRec->Par(n)) {
                p->SetBinVal(v);
                p->SetChanged(s->Par[n].Changed());
            }
        }
    }
};

PageRig *g_rig = nullptr;

void BM_TickSteady(benchmark::State &state)
{
    g_rig->load();
    g_rig->load();   // twice: no word reads as changed any more
    g_rig->page->Session().TickNow();
    for (auto _ : state)
        g_rig->page->Session().TickNow();
}

void BM_TickChanging(benchmark::State &state)
{
    UnitModel &m = g_rig->unitModel;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool odd = ++i & 1;
        m.setReg(14, odd ? 0x0006 : 0x0002);                 // enabled / disabled
        m.setReg(15, odd ? 800 : 200);
        g_rig->unit.recompute();                              // measurements follow
        m.setReg(13, (m.reg(13) & ~0x0021) | (odd ? 0x0021 : 0));   // SC, TH
        m.setReg(18, odd ? 3 : 1);                            // BF / ZC
        m.setReg(19, odd ? 32 : 64);                          // V / I
        m.setReg(125, static_cast<uint16_t>(i));
        g_rig->load();
        state.ResumeTiming();
        g_rig->page->Session().TickNow();
    }
}

// The tick that also draws a point of the energy chart (once a second on the page).
void BM_TickWithChartPoint(benchmark::State &state)
{
    UnitModel &m = g_rig->unitModel;
    g_rig->page->EnergyChartIntervalMs = 0;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.setReg(15, static_cast<uint16_t>(++i * 37 % 1024));
        m.setReg(14, 0x0006);
        g_rig->unit.recompute();
        g_rig->load();
        state.ResumeTiming();
        g_rig->page->Session().TickNow();
    }
    g_rig->page->EnergyChartIntervalMs = 1000;
}

BENCHMARK(BM_TickSteady)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWithChartPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickChanging)->Unit(benchmark::kMicrosecond);

// Prints mean tick time and core share from the runs.
class ShareReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double us = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1.0 : 1e-3);
            std::printf("%s: %.1f us per tick = %.3f %% of a core at one tick per 100 ms\n",
                        r.benchmark_name().c_str(), us, us / 100000.0 * 100.0);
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
