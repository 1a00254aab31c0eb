// GUI-thread time of one refresh tick of the TALIX PC zone page: one zone's cells, the master
// watch, and every unit-wide control. The unit's words come from the simulated zone unit and are
// written into the recipe as the polling thread would; the thread itself is not needed.
//   Steady:   nothing changed since the previous tick (the common case).
//   Changing: every zone value and the unit-wide words differ on every tick, and every cell is
//             rewritten (first cycle after going on line or a zone-count change).
// Prints the mean per tick against the 15 ms tick.
#include "ScaleRecipe.h"
#include "TFormTalixPCTest1.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKValue.h"
#include "UnitModel.h"
#include "UnitTalixPC.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct PageRig {
    UnitModel unitModel;
    TalixPCUnit unit{unitModel};
    TVKSerPortMBus port;
    TVKConfigurator cfg;
    std::unique_ptr<TFormTalixPCTest1> page;

    PageRig()
    {
        VKApplicationPath = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath() + u'/';
        OPT_InitFile(VKApplicationPath + QStringLiteral("NUXAPP.ini"));
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
        VKInstallScaleTables();
        VKConfigurator = &cfg;
        cfg.Init();
        VKSetActiveRecipe(cfg.RecipeByKey(QStringLiteral("TALIXPC")));
        port.VKAddInstruments();
        port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex("TALIXPC"));
        PortaSeriale = &port;
        unit.apply("TALIXPC");
        page = std::make_unique<TFormTalixPCTest1>();
        page->resize(1280, 900);
        page->show();
        load(false);
        for (int k = 0; k < 24; ++k)
            page->Refresh(true, true);
    }
    ~PageRig()
    {
        page.reset();
        PortaSeriale = nullptr;
        VKSetActiveRecipe(nullptr);
        VKConfigurator = nullptr;
        TVKMsg::setResponder(nullptr);
    }
    // The unit's registers into the recipe, as one polling cycle stores them.
    void load(bool changed)
    {
        for (int n = 100; n <= 2013; ++n)
            if (TVKValue *p = PActiveRec->Par(n)) {
                p->SetBinVal(unitModel.reg(n));
                p->SetChanged(changed);
            }
    }
};

PageRig &rig()
{
    static PageRig r;
    return r;
}

void ZonePageTickSteady(benchmark::State &state)
{
    PageRig &r = rig();
    r.load(false);
    for (auto _ : state)
        r.page->Refresh(true, true);
}
BENCHMARK(ZonePageTickSteady)->Unit(benchmark::kMicrosecond);

void ZonePageTickChanging(benchmark::State &state)
{
    PageRig &r = rig();
    unsigned k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 24; ++i) {
            r.unitModel.setReg(100 + i, static_cast<uint16_t>((k * 7 + i) % 1000));
            r.unitModel.setReg(550 + i, static_cast<uint16_t>((k * 13 + i) % 5000));
        }
        r.unitModel.setReg(247, static_cast<uint16_t>(k % 900));
        r.unitModel.setReg(652, static_cast<uint16_t>(k & 1 ? 0x0001 : 0));
        r.load(true);
        r.page->Logic().FirstScan = true;
        ++k;
        state.ResumeTiming();
        r.page->Refresh(true, true);
    }
}
BENCHMARK(ZonePageTickChanging)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
