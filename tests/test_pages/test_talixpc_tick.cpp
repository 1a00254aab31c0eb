// The zone page's refresh tick on the recipe's values, tick by tick: one zone per tick, the rule
// that keeps the row the user is on, the zone count, the markers and the master-error log, the
// unit-wide values, and the access levels.
#include "ZonePageRig.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace VKTalixPC;
using M = TVKZoneGridModel::Marker;

TEST(TalixPCTick, NothingBeforeTheThreadsFirstFullReadAndOneZonePerTick)
{
    ZoneLogicRig r;
    r.set(100, 500);
    EXPECT_FALSE(r.logic->Tick(false, true, 0).shown);
    r.logic->FirstScan = false;
    EXPECT_FALSE(r.logic->Tick(true, false, 0).shown);
    EXPECT_TRUE(r.logic->FirstScan) << "forced until the first full read";
    EXPECT_FALSE(r.logic->SGTabel().HasValue(1, 1));

    const TVKTalixPCView v = r.tick();
    EXPECT_TRUE(v.shown);
    EXPECT_EQ(r.logic->IdxScan, 1);
    EXPECT_EQ(r.logic->SGTabel().Text(1, 1), "50.0");
    EXPECT_FALSE(r.logic->SGTabel().HasValue(2, 1)) << "one zone per tick";
}

TEST(TalixPCTick, OneCycleFillsBothGridsAndTheGauge)
{
    ZoneLogicRig r;
    for (int i = 0; i < 24; ++i) {
        r.set(100 + i, 100 + i);        // SP %, one decimal
        r.set(260 + i, 10 * i);         // % Out
        r.set(550 + i, 125);            // Live kW, two decimals: 1.25
        r.set(526 + i, 33);             // Live A
        r.set(221 + i, 5);
        r.set(197 + i, 250);
        r.set(124 + i, 20);             // Pw Load 2.0 kW
        r.set(302 + 2 * i, i + 1);
        r.set(303 + 2 * i, 1000 + i);
    }
    const TVKTalixPCView last = r.cycle();
    auto &g = r.logic->SGTabel();
    EXPECT_EQ(g.Text(1, 1), "10.0");
    EXPECT_EQ(g.Text(24, 1), "12.3");
    EXPECT_EQ(g.Text(24, 2), "23.0 %");
    EXPECT_EQ(g.Text(5, 3), "1.25");
    EXPECT_EQ(g.Text(5, 4), "3.3");
    EXPECT_EQ(g.Text(5, 5), "0.5");
    EXPECT_EQ(g.Text(5, 6), "25.0");
    EXPECT_EQ(g.Text(5, 7), "2.0");
    EXPECT_EQ(r.logic->SGMBMaster().Text(24, 1), "24");
    EXPECT_EQ(r.logic->SGMBMaster().Text(24, 2), "1023");
    // End of the cycle: the gauge sums the live powers against the rated loads.
    ASSERT_TRUE(last.gauge.has_value());
    EXPECT_NEAR(last.gauge->position, 24 * 1.25, 1e-9);
    EXPECT_NEAR(last.gauge->maximum, 24 * 2.0, 1e-9);
    EXPECT_EQ(last.gauge->maxText, "48");
    EXPECT_FALSE(r.logic->FirstScan);
}

TEST(TalixPCTick, TheRowBeingEditedTakesUnitChangesButKeepsItsOwnEntries)
{
    ZoneLogicRig r;
    r.set(102, 300);
    r.set(223, 10);
    r.set(224, 0);
    r.cycle();
    r.settle();
    auto &g = r.logic->SGTabel();
    ASSERT_EQ(g.Text(3, 1), "30.0");
    // The user typed into zone 3's low limit; the unit's value did not change.
    g.SetValue(3, 5, 7.7);
    // The unit changes zone 3's set point meanwhile.
    r.par(102)->SetBinVal(455);
    r.cycle(3);
    EXPECT_EQ(g.Text(3, 1), "45.5") << "a unit change reaches the row being edited";
    EXPECT_EQ(g.Text(3, 5), "7.7") << "an unchanged value is not written back into that row";
    // Another row differing from the unit is put right at once.
    g.SetValue(4, 5, 9.9);
    r.settle();
    r.cycle(3);
    EXPECT_EQ(g.Text(4, 5), "0.0");
    // Leaving the row puts its cell right on the next pass.
    r.cycle(0);
    EXPECT_EQ(g.Text(3, 5), "1.0");
}

TEST(TalixPCTick, AZoneCountChangeResizesTheGridsAndRewritesACycle)
{
    ZoneLogicRig r;
    r.cycle();
    r.settle();
    EXPECT_EQ(r.logic->SGTabel().rowCount(), 24);
    r.set(VKTalixPC_RegZoneCount, 12);
    r.tick();
    EXPECT_EQ(r.logic->SGTabel().rowCount(), 12);
    EXPECT_EQ(r.logic->SGMBMaster().rowCount(), 12);
    EXPECT_TRUE(r.logic->FirstScan);
    r.settle();
    // The next cycle (12 ticks) rewrites every cell, also ones the unit did not change.
    r.logic->SGTabel().SetValue(12, 7, 55.5);
    r.par(135)->SetBinVal(30);   // zone 12's rated load
    r.par(135)->SetChanged(false);
    int ticks = 0;
    do {
        r.tick(12);
        ++ticks;
    } while (r.logic->IdxScan != 0 && ticks < 30);
    EXPECT_LE(ticks, 12);
    EXPECT_EQ(r.logic->SGTabel().Text(12, 7), "3.0");
    EXPECT_FALSE(r.logic->FirstScan);

    // 8 zones: 8 ticks per cycle, the gauge over rows 1 to 8.
    r.set(VKTalixPC_RegZoneCount, 8);
    r.tick();
    r.settle();
    for (int i = 0; i < 24; ++i) {
        r.par(550 + i)->SetBinVal(100);
        r.par(124 + i)->SetBinVal(10);
    }
    r.logic->FirstScan = true;
    r.logic->IdxScan = 0;
    std::optional<TVKTalixPCView::Gauge> gauge;
    for (int k = 0; k < 8; ++k)
        gauge = r.tick().gauge;
    ASSERT_TRUE(gauge);
    EXPECT_NEAR(gauge->position, 8.0, 1e-9);
    EXPECT_NEAR(gauge->maximum, 8.0, 1e-9);
}

TEST(TalixPCTick, ZoneCountZeroAndAboveCapacity)
{
    ZoneLogicRig r;
    r.set(VKTalixPC_RegZoneCount, 10);
    r.cycle();
    r.settle();
    // 0 keeps the rows and refreshes zone 1 on every tick.
    r.set(VKTalixPC_RegZoneCount, 0);
    for (int k = 0; k < 3; ++k) {
        r.tick();
        EXPECT_EQ(r.logic->IdxScan, 0);
    }
    EXPECT_EQ(r.logic->SGTabel().rowCount(), 10);
    // Above capacity it is held at 24: rows and cycle never reach the neighbouring blocks.
    r.set(VKTalixPC_RegZoneCount, 40);
    r.set(148, 77);   // would be "zone 49"'s set point
    r.tick();
    EXPECT_EQ(r.logic->SGTabel().rowCount(), 24);
    int ticks = 1;
    while (r.logic->IdxScan != 0 && ticks < 100) {
        r.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 24);
}

TEST(TalixPCTick, RowsTheRefreshNoLongerVisitsAreShownStale)
{
    for (const char *key : {"TALIXPC", "TALIXPCRST"}) {
        SCOPED_TRACE(key);
        ZoneLogicRig r(key);
        // Every grid of the zones: the values, the master's, and the limits of a 3PH page.
        std::vector<const TVKZoneGridModel *> grids{&r.logic->SGTabel(), &r.logic->SGMBMaster()};
        if (r.logic->SGTabelAlm())
            grids.push_back(r.logic->SGTabelAlm());
        ASSERT_EQ(grids.size(), std::string(key) == "TALIXPCRST" ? 3u : 2u);
        const int rows = std::min(10, r.logic->Config().zones);
        r.set(VKTalixPC_RegZoneCount, uint16_t(rows));
        r.cycle();
        r.settle();
        auto enabled = [](const TVKZoneGridModel &g, int row, int column) {
            return (g.flags(g.index(row - 1, column)) & Qt::ItemIsEnabled) != 0;
        };
        for (int row = 1; row <= rows; ++row)
            EXPECT_TRUE(enabled(r.logic->SGTabel(), row, 1)) << row;

        // A zone count of 0: zone 1 alone is refreshed, the rows after it only keep what they read.
        // The zone's number (column 0) is not a value from the unit: it stays as it is.
        r.set(VKTalixPC_RegZoneCount, 0);
        r.tick();
        for (const TVKZoneGridModel *g : grids) {
            EXPECT_TRUE(enabled(*g, 1, 1));
            for (int row = 2; row <= rows; ++row) {
                EXPECT_FALSE(enabled(*g, row, 1)) << row;
                EXPECT_FALSE(enabled(*g, row, g->columnCount() - 1)) << row;
                EXPECT_TRUE(enabled(*g, row, 0)) << row;
            }
        }

        // Counted again: every row is refreshed, and live.
        r.set(VKTalixPC_RegZoneCount, uint16_t(rows));
        r.tick();
        for (const TVKZoneGridModel *g : grids)
            for (int row = 1; row <= rows; ++row)
                EXPECT_TRUE(enabled(*g, row, 1)) << row;
    }
}

TEST(TalixPCTick, AChangeOfTheRowsRefreshedRepaintsTheRowsThatChangedAndNoOthers)
{
    TVKZoneGridModel g({"Zone", "A", "B"}, 24);
    using Range = std::array<int, 4>;   // top row, left column, bottom row, right column
    std::vector<Range> repainted;
    QObject::connect(&g, &QAbstractItemModel::dataChanged, [&](const QModelIndex &a, const QModelIndex &b) {
        repainted.push_back({a.row(), a.column(), b.row(), b.column()});
    });
    const struct {
        int live;
        std::vector<Range> rows;
    } steps[] = {
        {1, {{1, 0, 23, 2}}},    // every row but zone 1 goes stale
        {2, {{1, 0, 1, 2}}},     // a single row comes back
        {2, {}},                 // nothing changed
        {-3, {{0, 0, 1, 2}}},    // below 0 counts as 0
        {30, {{0, 0, 23, 2}}},   // beyond the grid: up to its last row
        {24, {}},                // every row was live already
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.live);
        repainted.clear();
        g.SetLiveRows(s.live);
        EXPECT_EQ(repainted, s.rows);
    }
}

TEST(TalixPCTick, AlarmMarkersOfAZone)
{
    struct Case { int zone; int word; uint16_t value; bool low, high; };
    const Case cases[] = {
        {1, 252, 0x0001, true, false}, {1, 252, 0x0100, false, true}, {8, 252, 0x8080, true, true},
        {9, 253, 0x0001, true, false}, {17, 254, 0x0101, true, true}, {17, 252, 0x0101, false, false},
        {24, 254, 0x8000, false, true},
    };
    for (const Case &c : cases) {
        ZoneLogicRig r;
        r.set(c.word, c.value);
        for (int k = 0; k < c.zone; ++k)
            r.tick();
        EXPECT_EQ(r.logic->SGTabel().MarkerAt(c.zone, 5) == M::Alarm, c.low) << c.zone << " " << c.word;
        EXPECT_EQ(r.logic->SGTabel().MarkerAt(c.zone, 6) == M::Alarm, c.high) << c.zone << " " << c.word;
        // Cleared again on the next pass.
        r.set(c.word, 0);
        r.cycle();
        for (int k = 0; k < c.zone; ++k)
            r.tick();
        EXPECT_EQ(r.logic->SGTabel().MarkerAt(c.zone, 5), M::None);
        EXPECT_EQ(r.logic->SGTabel().MarkerAt(c.zone, 6), M::None);
    }
}

TEST(TalixPCTick, MasterErrorMarkersAndTheirLog)
{
    QTemporaryDir dir;
    ZoneLogicRig r;
    r.logic->LogsMasterEanb = true;
    r.logic->sLogsMaster_FileNane = dir.filePath("master.log");
    QStringList errors;
    r.logic->LogError = [&](const QString &t) { errors << t; };

    r.set(652, 0x0001);
    r.set(653, 0x0080);
    r.tick();
    auto &m = r.logic->SGMBMaster();
    for (int row = 1; row <= 24; ++row)
        EXPECT_EQ(m.MarkerAt(row, 3), row == 1 || row == 24 ? M::Error : M::None) << row;
    // A row that stays in error is logged once.
    r.tick();
    r.set(652, 0x0000);
    r.tick();
    QFile f(dir.filePath("master.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "LogsMasterError");
    EXPECT_EQ(lines[1], QString(24, '-'));
    EXPECT_TRUE(lines[2].endsWith(" - Par652: 0001 Par653: 0080 -Master Com Error")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(" - Par652: 0001 Par653: 0080 -Master Com Error")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].endsWith(" - Par652: 0000 Par653: 0080 -Master Com Error Reset")) << lines[4].toStdString();
    EXPECT_EQ(m.MarkerAt(1, 3), M::None);
    EXPECT_TRUE(errors.isEmpty());
}

TEST(TalixPCTick, NoLogWhileOffAndAFailingLogDoesNotStopTheTick)
{
    QTemporaryDir dir;
    {
        ZoneLogicRig r;
        r.logic->LogsMasterEanb = false;
        r.logic->sLogsMaster_FileNane = dir.filePath("off.log");
        r.set(652, 0x0003);
        r.set(653, 0x0000);
        r.tick();
        EXPECT_EQ(r.logic->SGMBMaster().MarkerAt(2, 3), M::Error);
        EXPECT_FALSE(QFile::exists(dir.filePath("off.log")));
    }
    for (const QString &name : {QString(), dir.filePath("no/such/folder/master.log")}) {
        ZoneLogicRig r;
        r.logic->LogsMasterEanb = true;
        r.logic->sLogsMaster_FileNane = name;
        QStringList errors;
        r.logic->LogError = [&](const QString &t) { errors << t; };
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
        r.set(652, 0x0001);
        r.set(653, 0x0000);
        r.set(100, 420);
        const TVKTalixPCView v = r.tick();
        TVKMsg::setResponder(nullptr);
        EXPECT_TRUE(v.shown);
        EXPECT_EQ(errors.size(), 1) << name.toStdString();
        EXPECT_EQ(r.logic->SGTabel().Text(1, 1), "42.0") << "the tick went on";
        EXPECT_EQ(r.logic->IdxScan, 1);
    }
}

TEST(TalixPCTick, UnitWideValues)
{
    ZoneLogicRig r;
    r.set(362, 399);
    r.set(1000, 0x7063);
    r.set(247, 0);
    r.set(936, 0x0005);
    r.set(913, 0);
    r.set(574, 3);
    r.set(575, 0);
    r.set(503, 3);
    r.set(453, 1);
    r.set(365, 3);
    TVKTalixPCView v = r.tick();
    ASSERT_TRUE(v.loadVoltageVisible);
    EXPECT_FALSE(*v.loadVoltageVisible) << "firmware 3.99 hides Load V";
    EXPECT_EQ(v.version, QString("Fw Version : 3.99"));
    EXPECT_EQ(v.model, "Model : TALIX-PC 2/3PH");
    EXPECT_TRUE(v.powerLimitUnit.contains("OFF"));
    EXPECT_EQ(v.powerLimit, 0.0);
    ASSERT_TRUE(v.modules);
    EXPECT_TRUE((*v.modules)[0].contains("OK"));
    EXPECT_TRUE((*v.modules)[1].contains("NOT Present"));
    EXPECT_FALSE(v.calVoltLive.has_value()) << "913 = 0 leaves the live voltage as it was";
    ASSERT_TRUE(v.diFunctions[0] && v.diFunctions[1]);
    EXPECT_TRUE(v.diFunctions[0]->visible);
    EXPECT_TRUE(v.diFunctions[0]->fixPowerVisible);
    EXPECT_FALSE(v.diFunctions[1]->visible);
    EXPECT_FALSE(v.gridEnabled);
    EXPECT_TRUE(v.setupDoneEnabled && v.setupSts && v.setupModeVisible);
    EXPECT_FALSE(v.setupEditEnabled || v.configEnabled || v.calibEnabled);
    EXPECT_TRUE(v.busConfigurationEnabled);
    ASSERT_TRUE(v.masterEnabled);
    EXPECT_TRUE(*v.masterEnabled);

    r.settle();
    r.set(362, 400);
    r.set(247, 125);
    r.set(913, 2000);
    r.set(914, 400);
    r.set(504, 1000);
    r.set(503, 0);
    v = r.tick();
    EXPECT_TRUE(v.loadVoltageVisible && *v.loadVoltageVisible);
    EXPECT_EQ(v.powerLimitUnit, "kW");
    EXPECT_EQ(v.calVoltLive, QString("200"));
    EXPECT_TRUE(v.gridEnabled && v.setupEditEnabled && !v.setupModeVisible);

    // Unchanged after the first cycle: the firmware is not rewritten.
    r.cycle();
    r.settle();
    EXPECT_FALSE(r.tick().version.has_value());
}

TEST(TalixPCTick, PNPagesShowTheirModelTexts)
{
    ZoneLogicRig r("TALIXPN");
    r.set(1000, 0x5250);
    EXPECT_EQ(r.tick().model, "Model : TALIX-PN 3Ph");
}

TEST(TalixPCTick, AccessLevelsInsertOrRemoveTheExpertPanels)
{
    ZoneLogicRig r;
    using P = TVKTalixPCPage::PanelChange;
    EXPECT_EQ(r.logic->RefreshComponentAccessLevel(0, true), P::Remove);
    EXPECT_EQ(r.logic->RefreshComponentAccessLevel(0, false), P::None) << "same level, no refresh";
    EXPECT_EQ(r.logic->RefreshComponentAccessLevel(1, false), P::Insert);
    EXPECT_EQ(r.logic->RefreshComponentAccessLevel(3, false), P::None) << "levels 2 to 5 leave them";
    EXPECT_EQ(r.logic->RefreshComponentAccessLevel(6, false), P::Insert);
    EXPECT_EQ(r.logic->RefreshComponentAccessLevel(6, true), P::Insert);
}
