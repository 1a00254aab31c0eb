// GUI-thread time of one refresh tick of the TALIX HP TEST page with its full binding (158
// parameters, every bound control of the options panels and the phase read-outs), the lights and
// the gauges. The unit's words come from the simulated HP unit and are written into the instrument
// image and the recipe as the polling thread would; without a thread the tick's forced read of the
// neutral register returns at once, so the figure is the page's own work, not the line's.
//   Steady:   nothing changed since the previous tick.
//   Changing: reference, enable, alarms, neutral and SCR arrangement differ on every tick, so
//             every measurement, light and bound text changes.
// Prints the mean per tick and its share of the 10 ms tick.
#include "ScaleRecipe.h"
#include "TFormTALIXHPTest1.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "UnitModel.h"
#include "UnitTalixHP.h"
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
    TalixHPUnit unit{unitModel};
    TVKSerPortMBus port;
    TVKConfigurator cfg;
    std::unique_ptr<TFormTALIXHPTest1> page;

    PageRig()
    {
        VKApplicationPath = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath() + u'/';
        OPT_InitFile(VKApplicationPath + QStringLiteral("NUXAPP.ini"));
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
        VKInstallScaleTables();
        VKConfigurator = &cfg;
        cfg.Init();
        VKSetActiveRecipe(cfg.RecipeByKey(QStringLiteral("TALIXHP")));
        port.VKAddInstruments();
        port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex("TALIXHP"));
        PortaSeriale = &port;
        unit.apply("TALIXHP");
        page = std::make_unique<TFormTALIXHPTest1>();
        page->resize(1500, 950);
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
    // Copies the unit's registers 0..157 and its coils into the image and the recipe.
    void load()
    {
        TVKStrumMBus *s = port.VKStrum(port.ActiveStrumIndex);
        for (int n = 0; n <= 157 && n < s->ParVal.Size(); ++n) {
            const uint16_t v = unitModel.reg(n);
            s->Par[n].Shift(v);
            s->ParVal[n] = v;
            if (TVKValue *p = PActiveRec->Par(n)) {
                p->SetBinVal(v);
                p->SetChanged(s->Par[n].Changed());
            }
        }
        for (int c = 0; c < 60 && c < s->ParCountBit; ++c)
            s->ParBit[c] = unitModel.coil(c);
    }
};

PageRig *g_rig = nullptr;

void BM_TickSteady(benchmark::State &state)
{
    g_rig->load();
    g_rig->load();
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
        m.setReg(115, odd ? 0x01F9 : 0x0004);            // enabled, inputs and outputs / all off
        m.setReg(46, odd ? 800 : 200);
        m.setReg(84, odd ? 1 : 0);
        m.setReg(81, odd ? 1 : 0);
        m.setReg(42, static_cast<uint16_t>(i % 4));
        m.setReg(114, odd ? 0xE201 : 0);
        g_rig->unit.recompute();
        for (int r = 15; r <= 39; ++r)
            m.setReg(r, static_cast<uint16_t>(i + r));
        g_rig->load();
        state.ResumeTiming();
        g_rig->page->Session().TickNow();
    }
}

BENCHMARK(BM_TickSteady)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickChanging)->Unit(benchmark::kMicrosecond);

class ShareReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double us = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1.0 : 1e-3);
            std::printf("%s: %.1f us per tick = %.1f %% of the 10 ms tick\n", r.benchmark_name().c_str(), us,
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
