// Recipe download and upload against the simulated unit (in-process loopback). The ticks are driven
// by the tests; what reached the unit is read from its trace.
#include "SimUnit.h"
#include "TFormSV3PHUpDownLoad.h"
#include "VKHelpPanel.h"
#include "TFormDownUpload.h"
#include "TVKConfigurator.h"
#include "TVKSerPortMBus.h"
#include "UnitTalixPC.h"
#include "UnitWords.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKTransferEngine.h"
#include "VKUnitWords.h"
#include "VKWait.h"
#include "test_transfer_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <QPushButton>
#include <QProgressBar>
#include <QTest>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

using namespace rectest;

namespace {

using Write = std::pair<int, uint16_t>;   // register, value

class Transfer : public ::testing::Test
{
protected:
    void start(const QString &key, std::unique_ptr<TVKRecipesSV3PH> recipe = nullptr)
    {
        zoneUnit.reset();
        unit = std::make_unique<SimUnit>(key.toStdString());
        // The units lock their configuration or have a device mode, as the real ones do (TALIX S
        // and TaleX 1x3 follow their TEST page's access level instead: no download unlock).
        if (QStringList{"TALIXC", "TALIXC2PH", "TALIXC3PH", "TALEX", "TALEX3PH"}.contains(key))
            unit->model.setWriteGuard(unitwords::TalixCLockRegister, unitwords::TalixCUnlockWord, 3, 299);
        // The unit type a unit of the model reports (register 36), which the identity check reads.
        const std::map<QString, uint16_t> types{{"TALIXC", 7},    {"TALIXC2PH", 8}, {"TALIXC3PH", 9}, {"TALEX", 7},
                                                {"TALEX3PH", 8},  {"TALIXM", 3},    {"TALIXM3PH", 4}, {"TALIXCL", 6}};
        if (const auto t = types.find(key); t != types.end())
            unit->model.setReg(36, t->second);
        if (TalixPCUnit::Serves(key.toStdString())) {
            zoneUnit = std::make_unique<TalixPCUnit>(unit->model);
            ASSERT_TRUE(zoneUnit->apply(key.toStdString()));
        }
        port = std::make_unique<TVKSerPortMBus>();
        port->SetMasterFactory(unit->loopbackFactory());
        port->VKAddInstruments();
        port->ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex(key.toLatin1().constData()));
        port->Connect();
        ASSERT_TRUE(port->Connected);
        rec = recipe ? std::move(recipe) : shippedRecipe(key);
        engine.SetDelay([this](int ms, bool events) { delays.emplace_back(ms, events); });
    }
    void TearDown() override
    {
        OptTALIXUnChkModel = false;
        PortaSeriale = nullptr;
        PActiveRec = nullptr;
    }

    TVKStrumMBus &strum() { return *port->VKStrum(port->ActiveStrumIndex); }
    void run()
    {
        for (int guard = 0; engine.Running() && guard < 100000; ++guard)
            engine.Tick();
        ASSERT_FALSE(engine.Running());
    }
    void download(int level = 0)
    {
        unit->trace().clear();
        delays.clear();
        ASSERT_TRUE(engine.BeginDownload(*rec, strum(), level, false));
        run();
    }
    void upload()
    {
        unit->trace().clear();
        ASSERT_TRUE(engine.BeginUpload(*rec, strum(), false));
        run();
    }
    // Single-register writes the unit saw, in order.
    std::vector<Write> writes() const
    {
        std::vector<Write> w;
        for (const SimRequest &r : unit->trace().entries())
            if (r.function == 6)
                w.emplace_back(r.address, r.values.empty() ? 0 : r.values[0]);
        return w;
    }
    std::vector<int> reads() const
    {
        std::vector<int> a;
        for (const SimRequest &r : unit->trace().entries())
            if (r.function == 3)
                a.push_back(r.address);
        return a;
    }
    // Recipe values that differ from what the unit holds, each within its parameter's range.
    void distinctRecipeValues()
    {
        for (int i = 0; i <= rec->MaxNumPar; ++i)
            if (TVKValue *p = rec->Par(i); p->Enabled)
                p->RecBinVal = p->Max > p->Min ? static_cast<uint16_t>(p->Min + 1) : p->Min;
    }
    // What a download at this level must write, worked out from the table.
    std::vector<Write> expectedWrites(int level) const
    {
        std::vector<Write> w;
        for (int i = 0; i <= rec->MaxNumPar; ++i) {
            const TVKValue *p = rec->Par(i);
            const int g = p->Grp;
            const bool allowed = (g >= 1 && g <= 299) || (g == 300 && level == 2) || (g == 301 && level >= 1);
            if (p->Enabled && !p->ReadOnly && allowed)
                w.emplace_back(i, p->RecBinVal);
        }
        return w;
    }
    // Enabled, writable parameters of a downloadable group, the n-th one.
    TVKValue *writable(int n, int *index = nullptr)
    {
        for (int i = 0; i <= rec->MaxNumPar; ++i)
            if (TVKValue *p = rec->Par(i); p->Enabled && !p->ReadOnly && p->Grp >= 1 && p->Grp <= 299 && n-- == 0) {
                if (index)
                    *index = i;
                return p;
            }
        return nullptr;
    }

    MessageLog log;
    std::unique_ptr<SimUnit> unit;
    std::unique_ptr<TalixPCUnit> zoneUnit;   // works the zone units (device mode); goes before the unit
    std::unique_ptr<TVKSerPortMBus> port;
    std::unique_ptr<TVKRecipesSV3PH> rec;
    TVKTransferEngine engine;
    std::vector<std::pair<int, bool>> delays;
};

// The unlock the unit itself expects: a wrong word in the program fails the download here.
const Write Unlock{unitwords::TalixCLockRegister, unitwords::TalixCUnlockWord};
const Write Lock{VKTalixC_RegWriteLock, 0};

} // namespace

TEST_F(Transfer, DownloadWritesTheAllowedGroupsInOrderBetweenUnlockAndLock)
{
    start("TALIXC");
    distinctRecipeValues();
    // Groups that depend on the menu level, or are never sent, and both ends of each range: 1 and
    // 299 always go, 302 to 349 and 400 never, 350 to 399 never and cost no wait.
    const int groups[] = {300, 301, 350, 0, 400, 302, 1, 299, 349, 399};
    constexpr int count = int(std::size(groups));
    int moved[count];
    for (int k = 0; k < count; ++k)
        writable(3 + 2 * k, &moved[k]);
    for (int k = 0; k < count; ++k)
        rec->Par(moved[k])->Grp = static_cast<uint16_t>(groups[k]);

    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        log.shown.clear();
        download(level);
        std::vector<Write> expected{Unlock};
        for (const Write &w : expectedWrites(level))
            expected.push_back(w);
        expected.push_back(Lock);
        EXPECT_EQ(writes(), expected);
        EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);
        ASSERT_EQ(log.shown.size(), 1);
        EXPECT_EQ(log.last(), MessageLog::text("REC_Sended"));
        EXPECT_EQ(log.lastColour(), VKclInfo);
        // 10 ms before every candidate write, none for groups 350-399.
        int waits = 0;
        for (int i = 0; i <= rec->MaxNumPar; ++i)
            if (const TVKValue *p = rec->Par(i); p->Enabled && !p->ReadOnly && !(p->Grp >= 350 && p->Grp <= 399))
                ++waits;
        EXPECT_EQ(delays, (std::vector<std::pair<int, bool>>(waits, {10, true})));
    }
    // The unit took the values (its configuration was unlocked) and is locked again.
    for (const Write &w : expectedWrites(2))
        EXPECT_EQ(unit->model.reg(w.first), w.second) << w.first;
    EXPECT_EQ(unit->model.reg(VKTalixC_RegWriteLock), 0);
    EXPECT_EQ(engine.IndiceScansione, 0);
}

// The scan ends at the last writable parameter: one tick per writable parameter, not one per
// number up to the end of the table, and the same transactions on the line.
TEST_F(Transfer, DownloadEndsAtTheLastWritableParameter)
{
    // The last case's table ends on a writable parameter, which the download must still send.
    const struct {
        const char *key;
        bool lastWritable;
    } cases[] = {{"TALIXC", false}, {"SOLVARA3PH", false}, {"TALIXPC", false}, {"TALIXHP", true}};
    for (const auto &c : cases) {
        const char *key = c.key;
        SCOPED_TRACE(key);
        start(key);
        if (c.lastWritable) {
            TVKValue *p = rec->Par(rec->MaxNumPar);
            p->Enabled = true;
            p->ReadOnly = false;
            p->Grp = 10;
            p->Min = 0;
            p->Max = 100;
        }
        distinctRecipeValues();
        int writable = 0, last = -1;
        for (int i = 0; i <= rec->MaxNumPar; ++i)
            if (const TVKValue *p = rec->Par(i); p->Enabled && !p->ReadOnly) {
                ++writable;
                last = i;
            }
        if (QLatin1String(key) == QLatin1String("TALIXC"))
            ASSERT_LT(last, rec->MaxNumPar - 20);   // a tail of read-only and unused numbers to skip
        if (c.lastWritable)
            ASSERT_EQ(last, rec->MaxNumPar);
        unit->trace().clear();
        // The bar is full when its label says 100 %, though the scan stopped short of the end.
        int fullAt = -1;
        const auto conn = QObject::connect(&engine, &TVKTransferEngine::progressChanged, [&fullAt](int pos, const QString &text) {
            if (text == QLatin1String("100%") && fullAt < 0)
                fullAt = pos;
        });
        ASSERT_TRUE(engine.BeginDownload(*rec, strum(), 2, false));
        int ticks = 0;
        while (engine.Running() && ticks < 10000) {
            engine.Tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, writable);
        EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);
        EXPECT_EQ(engine.LoadPer(), QStringLiteral("100%"));
        QObject::disconnect(conn);
        EXPECT_EQ(fullAt, rec->MaxNumPar);
        EXPECT_EQ(log.last(), MessageLog::text("REC_Sended"));
        std::vector<Write> expected = expectedWrites(2);
        const bool locks = QLatin1String(key) == QLatin1String("TALIXC");
        if (locks) {
            expected.insert(expected.begin(), Unlock);
            expected.push_back(Lock);
        }
        std::vector<Write> w = writes();
        if (QLatin1String(key) == QLatin1String("TALIXPC"))
            w.erase(w.begin(), w.begin() + 3);   // the device-mode sequence comes first
        EXPECT_EQ(w, expected);
        port.reset();
    }
}

TEST_F(Transfer, LockingFamiliesAreUnlockedForTheDownloadOnly)
{
    const struct
    {
        const char *key;
        bool locks;
    } cases[] = {{"TALIXS", false}, {"TALEX1x3", false}, {"TALEX3PH", true}, {"SOLVARA3PH", false}, {"TALIXM", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        start(c.key);
        distinctRecipeValues();
        int first = -1;
        ASSERT_NE(writable(0, &first), nullptr);
        strum().VKWriteID(first, 7);   // without the unlock a locking unit ignores it
        EXPECT_EQ(unit->model.reg(first) == 7, !c.locks);
        download();
        const std::vector<Write> w = writes();
        ASSERT_GE(w.size(), 3u);
        EXPECT_EQ(w.front() == Unlock, c.locks);
        EXPECT_EQ(w.back() == Lock, c.locks);
        const auto lockWrites = std::count_if(w.begin(), w.end(), [](const Write &x) { return x.first == 1; });
        EXPECT_EQ(lockWrites, c.locks ? 2 : 0);
        EXPECT_EQ(unit->model.reg(first), rec->Par(first)->RecBinVal);
        EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);
        port.reset();
    }
}

// A C-family unit that answers the write-unlock word with an exception stays locked: it gets no
// parameter of the recipe, only the lock word at the end, and the one box says why.
TEST_F(Transfer, AUnitRefusingTheUnlockGetsNoRecipeWriteAndTheBoxSaysWhy)
{
    for (const char *key : {"TALIXC", "TALEX3PH"}) {
        SCOPED_TRACE(key);
        start(key);
        distinctRecipeValues();
        const size_t meant = expectedWrites(0).size();
        unit->model.setException(6, VKTalixC_RegWriteLock, 4);
        log.shown.clear();
        download();
        // Register 1 alone: the refused unlock, then the lock word every ending writes.
        std::vector<int> written;
        for (const SimRequest &r : unit->trace().entries())
            if (r.function == 6 || r.function == 16)
                written.push_back(r.address);
        EXPECT_EQ(written, (std::vector<int>{1, 1}));
        EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::WriteFailed);
        ASSERT_EQ(log.shown.size(), 1);
        EXPECT_EQ(log.lastColour(), VKclAlarm);
        EXPECT_EQ(log.last(), QStringLiteral("Not sent: the unit confirmed none of the %1 parameters<br>The unit refused "
                                             "the write to register 1 that opens it for the values: nothing more was "
                                             "written.<br>The unit did not confirm the lock word written to register 1: its "
                                             "configuration may still be unlocked.")
                                  .arg(meant));
    }
}

// One parameter to send and none taken: the box speaks of one parameter, not of "1 parameters".
TEST_F(Transfer, ACountOfOneReadsInTheSingular)
{
    auto one = std::make_unique<TVKRecipesSV3PH>();
    one->Model = "SOLVARA3PH";
    one->ModelDisplay = "SOLVARA 3PH";
    one->ActiveRev = "1";
    one->MaxNumPar = 5;
    one->SizeParams(6);
    one->Par(5)->VKInit("5", 50, 0, 100, 0, 100, "%", 0, false, true, 1, true);
    start("SOLVARA3PH", std::move(one));
    unit->model.setException(6, 5, 3);
    download();
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_EQ(log.last(), "Not sent: the unit did not confirm the parameter<br>Not written: P5 (refused by the unit)");
}

// The rules of a send that every family shares: a silence stops it for good, a refused write is
// listed, the end says "sent" only for a whole send.
class TransferFamilies : public Transfer, public ::testing::WithParamInterface<const char *>
{
protected:
    bool unlocks() const { return TVKTransferEngine::NeedsWriteUnlock(GetParam()); }
    // Parameter writes (the unlock and lock word left out).
    std::vector<Write> paramWrites() const
    {
        std::vector<Write> w;
        for (const SimRequest &r : unit->trace().entries())
            if (r.function == 6 && r.answered && r.exception == 0 && !(unlocks() && r.address == VKTalixC_RegWriteLock))
                w.emplace_back(r.address, r.values.empty() ? 0 : r.values[0]);
        return w;
    }
    QString partly(int n, int m) const
    {
        return QStringLiteral("Partly sent: %1 of %2 parameters written; the unit now holds a mix of the old and the "
                              "new recipe")
            .arg(n)
            .arg(m);
    }
    QString name(int reg) const { return QStringLiteral("P") + rec->Par(reg)->NumPar.trimmed(); }
};

TEST_P(TransferFamilies, ASilenceStopsTheSendAndNothingIsWrittenWhenTheUnitIsBack)
{
    start(GetParam());
    distinctRecipeValues();
    const std::vector<Write> expected = expectedWrites(0);
    ASSERT_GT(expected.size(), 7u);
    std::vector<uint16_t> old;
    for (const Write &w : expected)
        old.push_back(unit->model.reg(w.first));
    ASSERT_TRUE(engine.BeginDownload(*rec, strum(), 0, false));
    while (engine.Running() && paramWrites().size() < 5)
        engine.Tick();
    ASSERT_EQ(paramWrites().size(), 5u);
    // The unit misses one request and answers every one after it.
    size_t missed = 0;
    unit->trace().setListener([this, &missed](const SimRequest &r) {
        if (!r.answered) {
            missed = r.seq;
            unit->model.silent = false;
        }
    });
    unit->model.silent = true;
    QStringList shownTexts;
    QObject::connect(&engine, &TVKTransferEngine::progressChanged,
                     [&shownTexts](int, const QString &text) { shownTexts << text; });
    run();
    unit->trace().setListener(nullptr);
    ASSERT_NE(missed, 0u);
    ASSERT_FALSE(unit->model.silent);

    // The unit was answering again when the engine ended: after the missed write only the lock
    // word went its way (every way out of a download locks the unit), no parameter.
    std::vector<Write> after;
    for (const SimRequest &r : unit->trace().entries())
        if (r.seq > missed && r.function == 6)
            after.emplace_back(r.address, r.values.at(0));
    EXPECT_EQ(after, unlocks() ? std::vector<Write>{Lock} : std::vector<Write>{});
    for (size_t k = 6; k < expected.size(); ++k)
        EXPECT_EQ(unit->model.reg(expected[k].first), old[k]) << "register " << expected[k].first;
    EXPECT_FALSE(shownTexts.contains("100%"));
    EXPECT_TRUE(engine.Stopped());
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::WriteFailed);
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_EQ(log.lastColour(), VKclAlarm);
    QStringList left;
    for (size_t k = 5; k < expected.size(); ++k)
        left << name(expected[k].first);
    EXPECT_EQ(log.last(), partly(5, static_cast<int>(expected.size()))
                              + "<br>The unit stopped answering: the send stopped and wrote nothing more.<br>Not written: "
                              + left.join(", "));
    for (const VKMsgShown &m : log.shown)
        EXPECT_FALSE(m.text.contains("Unit not found"));
}

TEST_P(TransferFamilies, ARefusedWriteIsListedAndTheSendSaysPartlySent)
{
    start(GetParam());
    distinctRecipeValues();
    const std::vector<Write> expected = expectedWrites(0);
    ASSERT_GT(expected.size(), 4u);
    const int refused = expected[3].first;
    unit->model.setException(6, refused, 2);
    download();
    unit->model.clearExceptions();
    // Every other parameter still went, in order.
    std::vector<Write> others = expected;
    others.erase(others.begin() + 3);
    EXPECT_EQ(paramWrites(), others);
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::WriteFailed);
    EXPECT_FALSE(engine.Stopped());
    EXPECT_EQ(engine.NotWritten(), std::vector<int>{refused});
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_EQ(log.lastColour(), VKclAlarm);
    EXPECT_EQ(log.last(), partly(static_cast<int>(expected.size()) - 1, static_cast<int>(expected.size()))
                              + "<br>Not written: " + name(refused) + " (refused by the unit)");
    if (unlocks())
        EXPECT_EQ(writes().back(), Lock);
    // The same send again, every write taken: whole, with nothing left over from the first.
    log.shown.clear();
    download();
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);
    EXPECT_TRUE(engine.NotWritten().empty());
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_NE(log.lastColour(), VKclAlarm);
}

INSTANTIATE_TEST_SUITE_P(Families, TransferFamilies,
                         ::testing::Values("TALIXC", "TALEX3PH", "SOLVARA3PH", "TALIXM3PH", "TALIXHP", "TALIXS"));

// A unit of another model of the family gets no write, and the one box names what was found and
// what the recipe is for. The trace shows the check read the family's identity registers first.
struct WrongUnitCase {
    const char *recipe;
    int reg;          // the register the unit of the other model differs in
    uint16_t word;
    std::vector<int> identityReads;
    const char *expected;
};

class TransferWrongUnit : public Transfer, public ::testing::WithParamInterface<WrongUnitCase>
{
};

TEST_P(TransferWrongUnit, GetsNoWriteAndOneBoxNamingBoth)
{
    const WrongUnitCase &c = GetParam();
    start(c.recipe);
    unit->model.setReg(c.reg, c.word);
    distinctRecipeValues();
    for (bool up : {false, true}) {
        SCOPED_TRACE(up ? "upload" : "download");
        log.shown.clear();
        const RecipeSnapshot before(*rec);
        if (up)
            upload();
        else
            download();
        EXPECT_EQ(reads(), c.identityReads);
        EXPECT_TRUE(writes().empty());
        EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::CheckFailed);
        EXPECT_TRUE(RecipeSnapshot(*rec) == before);
        ASSERT_EQ(log.shown.size(), 1);
        EXPECT_EQ(log.last(), QString::fromUtf8(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, TransferWrongUnit,
    ::testing::Values(
        WrongUnitCase{"TALIXC", 36, 8, {101, 36, 121},
                      "Unit type not valid for&nbsp; <B>TALIX C</B><HR><BR>Unit found: <B>TALIX C 2PH</B> (Par121 = 0007 Hex, "
                      "Par036 = 0008 Hex)"},
        WrongUnitCase{"TALIXC3PH", 36, 7, {101, 36, 121},
                      "Unit type not valid for&nbsp; <B>TALIX C 3PH</B><HR><BR>Unit found: <B>TALIX C 1PH</B> (Par121 = "
                      "0007 Hex, Par036 = 0007 Hex)"},
        WrongUnitCase{"TALIXM", 36, 4, {36, 121},
                      "Unit type not valid for&nbsp; <B>TALIX-M</B><HR><BR>Unit found: <B>TALIX M 3PH</B> (Par121 = 0003 "
                      "Hex, Par036 = 0004 Hex)"},
        WrongUnitCase{"SOLVARA3PH", 121, 0x011D, {121},
                      "Unit type not valid for&nbsp; <B>SOLVARA-3PH</B><HR><BR>Unit found: <B>SOLVARA 1PH</B> (Par121 = "
                      "011D Hex)"},
        WrongUnitCase{"TALIXS", 121, 7, {101, 36, 121},
                      "Unit type not valid for&nbsp; <B>TALIX S</B><HR><BR>Unit found: <B>a unit of no known model</B> "
                      "(Par121 = 0007 Hex, Par036 = 0000 Hex)"},
        // A family that reads no type still names a unit whose model comes after the ones that do.
        WrongUnitCase{"SOLVARA3PH", 121, 0x0009, {121},
                      "Unit type not valid for&nbsp; <B>SOLVARA-3PH</B><HR><BR>Unit found: <B>TALIX S</B> (Par121 = "
                      "0009 Hex)"}));

TEST_F(Transfer, ACheckThatFailsAfterTheUnlockLocksAndTheNextStartChecksAgain)
{
    start("TALIXC");
    // Parameter 0 writable: the checks and the unlock run again on the second tick.
    TVKValue *p0 = rec->Par(0);
    p0->Enabled = true;
    p0->ReadOnly = false;
    p0->Grp = 1;
    p0->Max = 10;
    ASSERT_TRUE(engine.BeginDownload(*rec, strum(), 0, false));
    unit->trace().clear();
    engine.Tick();
    EXPECT_EQ(writes(), (std::vector<Write>{Unlock, {0, p0->RecBinVal}}));
    EXPECT_EQ(engine.IndiceScansione, 1);

    unit->model.setReg(121, 0x0009);   // now a TALIX S answers
    engine.Tick();
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::CheckFailed);
    EXPECT_EQ(writes().back(), Lock);
    EXPECT_EQ(unit->model.reg(VKTalixC_RegWriteLock), 0);
    const QString refused = "Unit type not valid for&nbsp; <B>TALIX C</B><HR><BR>Unit found: <B>TALIX S</B> (Par121 = 0009 "
                            "Hex, Par036 = 0007 Hex)";
    EXPECT_EQ(log.last(), refused);
    EXPECT_EQ(log.lastColour(), VKclInfo);

    // The next transfer starts from the beginning, model check included.
    log.shown.clear();
    upload();
    EXPECT_EQ(reads(), (std::vector<int>{101, 36, 121}));
    EXPECT_FALSE(engine.FoundUnit);
    EXPECT_EQ(log.last(), refused);
}

TEST_F(Transfer, TalixPCEntersConfigurationForTheZoneCountFirst)
{
    start("TALIXPC");
    ASSERT_EQ(rec->MaxNumPar, 2100);
    distinctRecipeValues();
    TVKValue *zones = rec->Par(VKTalixPC_RegZoneCount);
    zones->RecBinVal = 6;
    download();
    const std::vector<Write> w = writes();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(std::vector<Write>(w.begin(), w.begin() + 3),
              (std::vector<Write>{{503, 90}, {525, 6}, {503, 165}}));
    EXPECT_EQ((std::vector<std::pair<int, bool>>(delays.begin(), delays.begin() + 3)),
              (std::vector<std::pair<int, bool>>{{300, false}, {100, false}, {1000, false}}));
    // The device mode is never part of the parameter writes.
    for (size_t i = 3; i < w.size(); ++i)
        EXPECT_NE(w[i].first, VKTalixPC_RegDeviceMode);
    EXPECT_EQ(std::vector<Write>(w.begin() + 3, w.end()), expectedWrites(0));
    EXPECT_EQ(unit->model.reg(VKTalixPC_RegZoneCount), 6);
    EXPECT_EQ(unit->model.reg(VKTalixPC_RegDeviceMode), VKTalixPC_ModeOperative);
    strum().VKWriteID(VKTalixPC_RegZoneCount, 9);   // outside configuration mode it is kept
    EXPECT_EQ(unit->model.reg(VKTalixPC_RegZoneCount), 6);
    EXPECT_EQ(log.last(), MessageLog::text("REC_Sended"));
}

TEST_F(Transfer, UploadFillsTheRecipeAndAppliesTheRules)
{
    start("SOLVARA3PH");
    std::vector<int> enabled;
    for (int i = 0; i <= rec->MaxNumPar; ++i) {
        TVKValue *p = rec->Par(i);
        if (!p->Enabled)
            continue;
        enabled.push_back(i);
        if (i != 121)   // the unit keeps its model code
            unit->model.setReg(i, p->Max > p->Min ? static_cast<uint16_t>(p->Max - 1) : p->Max);
    }
    ASSERT_GE(rec->Par(23)->Max, 1);
    unit->model.setReg(23, 1);   // phase angle: P83 to P85 hidden
    for (int n : {83, 84, 85})
        rec->Par(n)->Show = true;
    rec->Syncronized = false;
    rec->VKChange(false);   // as just saved or opened
    TVKConfigurator cfg;
    cfg._SV_PAR_MAX = 199;   // the extended set
    TVKConfigurator *const savedConfigurator = VKConfigurator;
    VKConfigurator = &cfg;

    upload();
    VKConfigurator = savedConfigurator;
    EXPECT_EQ(cfg._SV_PAR_MAX, 127);   // the standard set after any successful upload
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);
    EXPECT_TRUE(engine.FoundUnit);
    std::vector<int> expectedReads{121, 125};
    expectedReads.insert(expectedReads.end(), enabled.begin(), enabled.end());
    EXPECT_EQ(reads(), expectedReads);
    for (int i : enabled)
        EXPECT_EQ(rec->Par(i)->RecBinVal, unit->model.reg(i)) << i;
    for (int n : {83, 84, 85})
        if (rec->Par(n)->Enabled)
            EXPECT_FALSE(rec->Par(n)->Show) << n;
    EXPECT_TRUE(rec->Syncronized);
    EXPECT_TRUE(rec->Uploated);
    EXPECT_TRUE(rec->Change);   // what the unit holds is in no file yet
    EXPECT_EQ(log.last(), MessageLog::text("REC_Uploaded"));
    EXPECT_EQ(engine.IndiceScansione, 0);
}

TEST_F(Transfer, UploadEndsAtTheLastEnabledParameter)
{
    for (const char *key : {"TALIXC", "SOLVARA3PH"}) {
        SCOPED_TRACE(key);
        start(key);
        int enabled = 0, last = -1;
        for (int i = 0; i <= rec->MaxNumPar; ++i)
            if (rec->Par(i)->Enabled) {
                ++enabled;
                last = i;
            }
        if (QLatin1String(key) == QLatin1String("TALIXC"))
            ASSERT_LT(last, rec->MaxNumPar - 20);   // a tail of unused numbers to skip
        unit->trace().clear();
        ASSERT_TRUE(engine.BeginUpload(*rec, strum(), false));
        int ticks = 0;
        while (engine.Running() && ticks < 10000) {
            engine.Tick();
            ++ticks;
        }
        // One tick a parameter, none for the numbers after the last one.
        EXPECT_EQ(ticks, enabled);
        EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);
        ASSERT_FALSE(reads().empty());
        EXPECT_EQ(reads().back(), last);
        port.reset();
    }
}

TEST_F(Transfer, AFailedUploadLeavesTheRecipeAsItWas)
{
    start("SOLVARA3PH");
    std::vector<int> enabled;
    for (int i = 0; i <= rec->MaxNumPar; ++i)
        if (rec->Par(i)->Enabled) {
            enabled.push_back(i);
            if (i != 121)
                unit->model.setReg(i, rec->Par(i)->Max);
        }
    ASSERT_GT(enabled.size(), 12u);
    // A unit that stops answering midway, and one whose last parameter cannot be read.
    rec->Par(127)->Enabled = true;
    const struct
    {
        int failing;
    } cases[] = {{enabled[10]}, {127}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        unit->model.clearExceptions();
        unit->model.setException(3, c.failing, 4);
        rec->Syncronized = true;
        rec->VKChange(false);
        const RecipeSnapshot before(*rec);
        log.shown.clear();
        upload();
        EXPECT_TRUE(RecipeSnapshot(*rec) == before);
        EXPECT_FALSE(rec->Change);
        EXPECT_FALSE(rec->Syncronized);
        EXPECT_TRUE(engine.FoundUnit);
        EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::ReadFailed);
        ASSERT_EQ(log.shown.size(), 1);
        // The unit was found: the box says the read stopped, not that there is no unit.
        EXPECT_EQ(log.last(), QStringLiteral("The unit (ID:1) refused the read of register %1: the read stopped and the "
                                             "recipe is unchanged.")
                                  .arg(c.failing));
        EXPECT_EQ(log.lastColour(), VKclAlarm);
        EXPECT_EQ(reads().back(), c.failing);
    }
}

TEST_F(Transfer, ModelChecksAndTheOptionThatSkipsThem)
{
    start("SOLVARA3PH");
    unit->model.setReg(121, 0x001D);   // a SOLVARA 1PH answers
    distinctRecipeValues();
    download();
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::CheckFailed);
    EXPECT_EQ(log.last(), "Unit type not valid for&nbsp; <B>SOLVARA-3PH</B><HR><BR>Unit found: <B>SOLVARA 1PH</B> (Par121 = "
                          "001D Hex)");

    OptTALIXUnChkModel = true;
    download();
    EXPECT_EQ(writes(), expectedWrites(0));
    upload();
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);
    EXPECT_EQ(reads().front(), 125);   // no model check, straight to the reads
}

// A download that writes no parameter has sent nothing and says so. A model whose scale table was
// refused at its first use has nothing to send: it is told before the unit is even searched for.
TEST_F(Transfer, ADownloadThatWritesNothingFails)
{
    VKSetScaleLoader([](TVKRecipesSV3PH &) { return false; });
    auto bare = std::make_unique<TVKRecipesSV3PH>();
    bare->Model = "SOLVARA3PH";
    bare->ModelDisplay = "SOLVARA 3PH";
    bare->ActiveRev = "1";
    bare->MaxNumPar = 127;
    bare->VKDeferDefault();
    bare->VKEnsureTables();   // its first use: the table is refused
    VKSetScaleLoader(nullptr);
    start("SOLVARA3PH", std::move(bare));
    PortaSeriale = port.get();
    PActiveRec = rec.get();
    VKActiveRecipe = "SOLVARA3PH";
    const auto noSuccess = [this] {
        for (const VKMsgShown &m : log.shown)
            EXPECT_NE(m.text, MessageLog::text("REC_Sended"));
    };

    // Through the transfer window, as the page and the main window start it.
    unit->trace().clear();
    EXPECT_FALSE(VKFormDownUpload()->VKDownLoad());
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_TRUE(log.shown[0].text.startsWith("The model's parameter table was not loaded"));
    EXPECT_EQ(log.shown[0].colour, VKclAlarm);
    noSuccess();
    EXPECT_EQ(unit->requests(), 0u);
    // And with the engine alone, for either direction.
    log.shown.clear();
    EXPECT_FALSE(engine.BeginDownload(*rec, strum(), 2, false));
    EXPECT_FALSE(engine.BeginUpload(*rec, strum(), false));
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::NoTable);
    EXPECT_EQ(log.shown.size(), 2);
    noSuccess();
    EXPECT_EQ(unit->requests(), 0u);
    delete FormDownUpload;

    // A table whose every writable parameter lies outside what the level sends.
    auto high = shippedRecipe("SOLVARA3PH");
    for (int i = 0; i <= high->MaxNumPar; ++i)
        if (TVKValue *p = high->Par(i); p->Enabled && !p->ReadOnly)
            p->Grp = 300;
    start("SOLVARA3PH", std::move(high));
    log.shown.clear();
    download(0);
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::NothingWritten);
    EXPECT_TRUE(writes().empty());
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_EQ(log.shown[0].text, "No parameter sent: the recipe holds none to write to the unit.");
    EXPECT_EQ(log.shown[0].colour, VKclAlarm);
}

TEST(TransferWindow, BarAndLabelShowTheSamePercentage)
{
    TFormDownUpload w;
    w.PBRead->setMaximum(160);
    // 18 of 160 parameters: the label's 11 %, never a bar rounded to 12 % beside it.
    for (const auto &[position, text, bar] : {std::tuple{18, "11% Par->18", "11%"}, std::tuple{19, "11% Par->19", "11%"},
                                              std::tuple{160, "100%", "100%"}}) {
        emit w.Engine.progressChanged(position, QString::fromLatin1(text));
        EXPECT_EQ(w.PBRead->text(), QString::fromLatin1(bar)) << text;
        EXPECT_EQ(w.lblLoadPer->text(), QString::fromLatin1(text));
    }
}

TEST_F(Transfer, WindowRunsTheTransferOnItsTimersAndClosesItself)
{
    // A short table keeps the 70 ms ticks quick.
    auto small = std::make_unique<TVKRecipesSV3PH>();
    small->Model = "SOLVARA3PH";
    small->ModelDisplay = "SOLVARA 3PH";
    small->ActiveRev = "1";
    small->MaxNumPar = 5;
    small->SizeParams(6);
    for (int i = 1; i <= 5; ++i)
        small->Par(i)->VKInit(QString::number(i), static_cast<uint16_t>(10 * i), 0, 100, 0, 100, "%", 0, false, true, 1, true);
    start("SOLVARA3PH", std::move(small));
    PortaSeriale = port.get();
    PActiveRec = rec.get();
    VKActiveRecipe = "SOLVARA3PH";

    TFormSV3PHDownLoad *dialog = VKFormSV3PHDownLoad();
    dialog->show();
    EXPECT_EQ(dialog->btnSendRec->text(), "Send");
    // The help beside the short address side has room for its text, not only its heading.
    EXPECT_GE(dialog->PanelGroup->height(), 200);
    // The address changes with the arrows or Enter, not while typing.
    dialog->AdvSpinEdit1->stepBy(1);
    EXPECT_EQ(strum().ID, 2);
    dialog->AdvSpinEdit1->selectAll();
    QTest::keyClicks(dialog->AdvSpinEdit1, "1");
    EXPECT_EQ(strum().ID, 2);
    QTest::keyClick(dialog->AdvSpinEdit1, Qt::Key_Return);
    EXPECT_EQ(strum().ID, 1);
    EXPECT_EQ(dialog->AdvSpinEdit1->maximum(), 247);   // no broadcast, no reserved addresses

    unit->trace().clear();
    dialog->btnSendRecClick();
    EXPECT_TRUE(VKFormDownUpload()->FoundUnit());
    EXPECT_FALSE(VKFormDownUpload()->isVisible());
    EXPECT_EQ(writes(), (std::vector<Write>{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}}));
    EXPECT_EQ(log.last(), MessageLog::text("REC_Sended"));
    EXPECT_EQ(VKFormDownUpload()->lblModel->text(), "Model");
    EXPECT_FALSE(VKFormDownUpload()->UploadTaken());   // a send is no read

    for (int i = 1; i <= 5; ++i)
        unit->model.setReg(i, static_cast<uint16_t>(i));
    TFormSV3PHUpLoad *up = VKFormSV3PHUpLoad();
    up->show();
    EXPECT_EQ(up->btnSendRec->text(), "READ");
    // The wait box stays up under the transfer window for the whole transfer: wholly under it,
    // with nothing of it showing beside the progress. Both stand centred on the dialog the read
    // was started from.
    up->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(up));
    TFormWait2 wait;
    FormWait2 = &wait;
    int covered = 0, seen = 0;
    QStringList offCentre;
    const auto watch = QObject::connect(&VKFormDownUpload()->Engine, &TVKTransferEngine::progressChanged, [&] {
        ++seen;
        const QRect transfer = VKFormDownUpload()->frameGeometry();
        if (wait.isVisible() && transfer.contains(wait.frameGeometry()))
            ++covered;
        const QPoint owner = up->frameGeometry().center();
        for (const QRect &r : {transfer, wait.frameGeometry()})
            if ((r.center() - owner).manhattanLength() > 2)
                offCentre << QStringLiteral("%1,%2 %3x%4 on %5,%6").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                 .arg(owner.x()).arg(owner.y());
    });
    up->btnSendRecClick();
    QObject::disconnect(watch);
    FormWait2 = nullptr;
    EXPECT_GT(seen, 0);
    EXPECT_EQ(covered, seen);
    offCentre.removeDuplicates();
    EXPECT_TRUE(offCentre.isEmpty()) << offCentre.join(" | ").toStdString();
    EXPECT_EQ(up->result(), QDialog::Accepted);
    EXPECT_EQ(VKFormDownUpload()->lblModel->text(), "Model: SOLVARA 3PH");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(rec->Par(i)->RecBinVal, i);
    EXPECT_EQ(log.last(), MessageLog::text("REC_Uploaded"));
    EXPECT_TRUE(VKFormDownUpload()->UploadTaken());

    // A unit that is not there: the window never opens, and this read took nothing, whatever the
    // one before did.
    unit->model.silent = true;
    EXPECT_FALSE(VKFormDownUpload()->VKUpload());
    EXPECT_EQ(log.last(), MessageLog::text("REC_ID_Not_Found"));
    EXPECT_FALSE(VKFormDownUpload()->UploadTaken());
    VKFreeTransferDialogs();
    EXPECT_EQ(FormSV3PHDownLoad, nullptr);
    delete FormDownUpload;
}

// Each read starts blank: the window shows this read only. A read the unit refuses shows, behind its
// message, neither the model nor the progress of the read before it.
TEST_F(Transfer, ARefusedReadShowsNothingOfTheReadBefore)
{
    auto small = std::make_unique<TVKRecipesSV3PH>();
    small->Model = "SOLVARA3PH";
    small->ModelDisplay = "SOLVARA 3PH";
    small->ActiveRev = "1";
    small->MaxNumPar = 4;
    small->SizeParams(5);
    for (int i = 1; i <= 4; ++i)
        small->Par(i)->VKInit(QString::number(i), static_cast<uint16_t>(10 * i), 0, 100, 0, 100, "%", 0, false, true, 1, true);
    start("SOLVARA3PH", std::move(small));
    PortaSeriale = port.get();
    PActiveRec = rec.get();
    VKActiveRecipe = "SOLVARA3PH";

    TFormDownUpload *w = VKFormDownUpload();
    ASSERT_TRUE(w->VKUpload());
    ASSERT_EQ(log.last(), MessageLog::text("REC_Uploaded"));
    ASSERT_EQ(w->lblModel->text(), "Model: SOLVARA 3PH");

    // A SOLVARA 1PH answers in its place: the read is refused at its first step. What the window
    // shows is taken while the refusal is on the screen, the window open behind it.
    unit->model.setReg(121, 0x001D);
    struct Seen {
        QString text, model, progress, bar;
        bool windowShown;
    };
    QVector<Seen> seen;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        log.shown.append(m);
        seen.append({m.text, w->lblModel->text(), w->lblLoadPer->text(), w->PBRead->text(), w->isVisible()});
        return VKResOk;
    });
    EXPECT_FALSE(w->VKUpload());
    TVKMsg::setResponder([this](const VKMsgShown &m) {
        log.shown.append(m);
        return m.kind == VKbtOk ? VKResOk : log.answer;
    });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].text.startsWith("Unit type not valid")) << seen[0].text.toStdString();
    EXPECT_TRUE(seen[0].windowShown);
    EXPECT_EQ(seen[0].model.toStdString(), "Model");
    EXPECT_EQ(seen[0].progress.toStdString(), "0%");
    EXPECT_EQ(seen[0].bar.toStdString(), "0%");
    delete FormDownUpload;
}

namespace {

// The SOLVARA send and read dialogs use the address their box shows, typed and never committed;
// text that is no address refuses the transfer with a message and sends nothing.
TEST_F(Transfer, SendAndReadDialogsUseTheAddressTheBoxShows)
{
    auto small = std::make_unique<TVKRecipesSV3PH>();
    small->Model = "SOLVARA3PH";
    small->ModelDisplay = "SOLVARA 3PH";
    small->ActiveRev = "1";
    small->MaxNumPar = 3;
    small->SizeParams(4);
    for (int i = 1; i <= 3; ++i)
        small->Par(i)->VKInit(QString::number(i), static_cast<uint16_t>(10 * i), 0, 100, 0, 100, "%", 0, false, true, 1, true);
    start("SOLVARA3PH", std::move(small));
    PortaSeriale = port.get();
    PActiveRec = rec.get();
    VKActiveRecipe = "SOLVARA3PH";
    strum().SetAddress(1);

    struct Box {
        QDialog *dialog;
        QSpinBox *spin;
        QPushButton *button;
        int address;   // where the unit is, typed into the box
    };
    TFormSV3PHDownLoad *down = VKFormSV3PHDownLoad();
    TFormSV3PHUpLoad *up = VKFormSV3PHUpLoad();
    for (const Box &b : {Box{down, down->AdvSpinEdit1, down->btnSendRec, 2}, Box{up, up->SEIndirizzo, up->btnSendRec, 3}}) {
        SCOPED_TRACE(b.dialog->objectName().toStdString());
        b.dialog->show();
        EXPECT_EQ(b.spin->value(), strum().ID.load());   // the box shows the instrument's address
        auto *edit = b.spin->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        const int before = strum().ID;
        b.dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(b.dialog));
        for (const char *bad : {"0", "", "x1"}) {
            SCOPED_TRACE(bad);
            // Typed as a user types (the box takes no letter: that text is put there whole), then
            // a click on the button, which takes the focus from the box first.
            QTest::mouseClick(edit, Qt::LeftButton);
            ASSERT_TRUE(b.spin->hasFocus());
            if (QString::fromLatin1(bad).contains(QLatin1Char('x'))) {
                edit->setText(QString::fromLatin1(bad));
            } else {
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Backspace);
                QTest::keyClicks(edit, QString::fromLatin1(bad));
            }
            log.shown.clear();
            const size_t mark = unit->requests();
            QTest::mouseClick(b.button, Qt::LeftButton);
            EXPECT_FALSE(b.spin->hasFocus());
            EXPECT_EQ(edit->text(), QString::fromLatin1(bad));   // left for the user to mend
            // A transfer runs to its end inside the click (its window is modal): had one started,
            // its requests would be in the trace now.
            EXPECT_FALSE(VKFormDownUpload()->Engine.Running());
            EXPECT_EQ(unit->requests(), mark);
            EXPECT_EQ(strum().ID, before);
            ASSERT_EQ(log.shown.size(), 1);
            EXPECT_EQ(log.last(), "Not an address:&nbsp;<B>" + QString::fromLatin1(bad) + "</B><br>The address must be from 1 to 247");
        }
        // Enter on text that is no address says so once and commits nothing; the text stays.
        edit->selectAll();
        QTest::keyClicks(edit, "0");
        log.shown.clear();
        const size_t beforeEnter = unit->requests();
        QTest::keyClick(b.spin, Qt::Key_Return);
        ASSERT_EQ(log.shown.size(), 1);
        EXPECT_EQ(log.last(), "Not an address:&nbsp;<B>0</B><br>The address must be from 1 to 247");
        EXPECT_EQ(strum().ID, before);
        EXPECT_EQ(edit->text(), "0");
        EXPECT_EQ(unit->requests(), beforeEnter);
        unit->model.address = b.address;
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(b.address));
        log.shown.clear();
        unit->trace().clear();
        b.button->click();
        const std::vector<SimRequest> seen = unit->trace().entries();
        ASSERT_FALSE(seen.empty());
        for (const SimRequest &r : seen)
            EXPECT_EQ(r.slave, b.address) << "register " << r.address;
        EXPECT_EQ(strum().ID, b.address);
        EXPECT_TRUE(VKFormDownUpload()->FoundUnit());
        EXPECT_EQ(log.last(), MessageLog::text(b.dialog == down ? "REC_Sended" : "REC_Uploaded"));
    }
    EXPECT_EQ(writes(), std::vector<Write>{});   // the read wrote nothing
    VKFreeTransferDialogs();
    delete FormDownUpload;
}

} // namespace
