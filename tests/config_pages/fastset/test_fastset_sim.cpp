// The fast-settings wizard against a simulated C-family unit on a pseudo-terminal: the connection
// step with its model and type check, and the send sequence on the wire, with the C-family
// thread and without it.
#include "FamilyPageRig.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "UnitTalixC.h"
#include "VKTalixCRegs.h"
#include "VKTalixZelPoller.h"
#include "VKUnitWordsTalixC.h"
#include "VKIni.h"
#include "VKWitzFastSet.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

class FastSetRig : public FamilyUnitRig<TalixCUnit>
{
public:
    FastSetRig(const std::string &pageKey, const std::string &unitKey, const TalixCUnit::Options &options)
        : FamilyUnitRig(pageKey, unitKey, options)
    {
        QLocale::setDefault(QLocale::c());
    }
    // Addresses written (fc 6 and 16) from trace entry `from` on, in order.
    std::vector<int> writtenFrom(size_t from)
    {
        std::vector<int> out;
        const auto t = trace();
        for (size_t i = from; i < t.size(); ++i) {
            if (t[i].function == 6 || t[i].function == 16)
                out.push_back(t[i].address);
        }
        return out;
    }
    size_t writesSoFar() { return writtenFrom(0).size(); }
};

TEST(FastSetOnThePty, ConnectionChecksTheModelAndTheUnitType)
{
    struct Case {
        const char *page;
        const char *unit;
        int type;
        bool passes;
        const char *required;
        const char *found;   // the unit found, as the box and the description name it
    } cases[] = {
        {"TALIXC", "TALIXC", 7, true, "", ""},
        {"TALIXC", "TALIXC", 8, false, "0007", "TALIX C 2PH"},
        {"TALIXC", "TALEX", 7, false, "0007", "TALEX 1PH / TALEX 1x3"},   // another model code
        {"TALEX", "TALIXC", 7, false, "0007", "TALIX C 1PH"},
        {"TALIXC3PH", "TALIXC3PH", 10, true, "", ""},
        {"TALIXC3PH", "TALIXC3PH", 11, false, "0009 or 000A", "a unit of no known model"},
        {"TALEX3PH", "TALEX3PH", 8, true, "", ""},
        // The TaleX 1x3 reports the TaleX's model code and is told by no unit type.
        {"TALEX3PH", "TALEX3PH", 10, false, "0008 or 0009", "TALEX 1x3"},
        {"TALIXS", "TALIXS", -1, true, "", ""},        // model code only, no type test
        {"TALIXS", "TALIXC", -1, false, "", "TALIX C 1PH"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " on " + c.unit + " type " + std::to_string(c.type));
        TalixCUnit::Options o;
        o.unitType = c.type;
        o.unitSize = 63;
        FastSetRig rig(c.page, c.unit, o);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        TVKWitzFastSet w;
        const uint16_t before = rig.recipe()->Par(62)->RecBinVal;
        w.FormShow(rig.recipe());
        w.Next();
        w.GBConnectClick();
        EXPECT_EQ(w.lblSerch, QStringLiteral("Found"));
        EXPECT_EQ(w.SM_Step1, c.passes);
        EXPECT_EQ(w.AppPagerVisible, c.passes);
        // A unit that passes gives the wizard's copy its registers; the recipe keeps its own.
        EXPECT_EQ(rig.recipe()->Par(62)->RecBinVal, before);
        if (c.passes)
            EXPECT_EQ(w.WorkingRecipe()->Par(62)->RecBinVal, 63);
        ASSERT_FALSE(w.UnitDescription.isEmpty());
        if (c.passes) {
            EXPECT_TRUE(rig.messages.empty());
            EXPECT_TRUE(w.UnitDescription[0].contains(QStringLiteral("Model: ") + rig.recipe()->ModelDisplay));
            EXPECT_TRUE(w.UnitDescription[1].contains(QStringLiteral(" Unit Current: <b>63A</b>")))
                << w.UnitDescription[1].toStdString();
            continue;
        }
        EXPECT_TRUE(w.UnitDescription[0].contains(QStringLiteral("ERROR")));
        ASSERT_EQ(rig.messages.size(), 1u);
        const QString found = QStringLiteral("Unit found: <B>%1</B>").arg(QLatin1String(c.found));
        EXPECT_EQ(rig.messages[0].text,
                  VKTalixC::UnitTypeMessage(LNG_GetString("MSG", "TST_No_Valid_UnitType"), rig.recipe()->ModelDisplay,
                                            rig.sim.model.reg(121), rig.strum()->VKType,
                                            rig.sim.model.reg(36), QLatin1String(c.required))
                      + found);
        EXPECT_TRUE(w.UnitDescription.join(QString()).contains(found)) << w.UnitDescription.join('|').toStdString();
    }
}

// Connect while a search already walks the baud rates starts no second one underneath it: not
// found, and nothing goes on the line.
TEST(FastSetOnThePty, ConnectDuringAnotherSearchFindsNothingAndSendsNothing)
{
    FastSetRig rig("TALIXC", "TALIXC", TalixCUnit::Options{});
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKWitzFastSet w;
    w.FormShow(rig.recipe());
    w.Next();
    const size_t mark = rig.trace().size();
    rig.port.VKSetSerialPortSV_InExecution = true;
    w.GBConnectClick();
    rig.port.VKSetSerialPortSV_InExecution = false;
    EXPECT_EQ(w.lblSerch, QStringLiteral("NOT Found"));
    EXPECT_FALSE(w.SM_Step1);
    EXPECT_TRUE(w.ConnectEnabled);
    EXPECT_EQ(rig.trace().size(), mark);

    // Once no other search runs, the unit is found and answers, so even with the option that
    // stops at a failed search the connection goes on.
    OptUnitNotFound = true;
    w.GBConnectClick();
    OptUnitNotFound = false;
    EXPECT_EQ(w.lblSerch, QStringLiteral("Found"));
    EXPECT_TRUE(w.SM_Step1);
}

TEST(FastSetOnThePty, SendThroughTheThreadForcesTheWritesInOrderWithTheirPauses)
{
    TalixCUnit::Options o;
    o.unitSize = 40;
    FastSetRig rig("TALIXC", "TALIXC", o);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(38, 100);   // 10.0 A
    rig.port.Connect();
    VKTalixZelPoller &poller = VKTalixZelPollerInstance();
    poller.Create(QStringLiteral("TALIXC"));
    // The TEST page unlocks the unit's configuration when it goes on line.
    ASSERT_TRUE(poller.ForceWrite(VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord));
    ASSERT_TRUE(rig.waitFor([&] { return rig.recipe()->Par(62)->BinVal() == 40 && rig.recipe()->Par(38)->BinVal() == 100; }));

    TVKWitzFastSet w;
    w.FormShow(rig.recipe());
    w.Next();   // the first visit connects through the thread
    ASSERT_TRUE(w.SM_Step1);
    w.LoadTypeSelected(2);   // 10.0 A of 40 A: 280
    ASSERT_EQ(w.FastTuneTab()->Vals.back().Val, 280);

    std::vector<std::pair<int, size_t>> pauses;   // (ms, writes on the wire before it)
    w.SetScheduler([&](int ms) { pauses.emplace_back(ms, rig.writesSoFar()); });
    const size_t mark = rig.trace().size();
    const size_t before = rig.writesSoFar();
    w.SendClick();
    for (int guard = 0; w.Sending() && guard < 100; ++guard)
        w.SendTick();
    ASSERT_FALSE(w.Sending());

    EXPECT_EQ(rig.writtenFrom(mark), (std::vector<int>{18, 19, 20, 22, 23, 25, 28, 29, 52, 65, 17, 136, 37, 38}));
    EXPECT_EQ(rig.sim.model.reg(17), 280);
    EXPECT_EQ(rig.sim.model.reg(136), 280);
    EXPECT_EQ(rig.sim.model.reg(18), 10);
    // A 200 ms pause after each write; the companion has one more before it; one more before 37.
    std::vector<std::pair<int, size_t>> expected{{0, before}};
    for (size_t k = 1; k <= 10; ++k)
        expected.emplace_back(200, before + k);
    expected.insert(expected.end(),
                    {{200, before + 11}, {200, before + 11}, {200, before + 12}, {200, before + 12}, {200, before + 13}});
    EXPECT_EQ(pauses, expected);
    EXPECT_TRUE(w.SentWhole());
    ASSERT_FALSE(rig.messages.empty());
    EXPECT_EQ(rig.messages.back().text, w.Text(QStringLiteral("Step9_Txt_MsgSentOk")));
    EXPECT_EQ(w.ActivePage(), TVKWitzFastSet::PgEnd);
}

TEST(FastSetOnThePty, WithTheThreadRunningTheUnitIsNeitherSearchedNorRead)
{
    FastSetRig rig("TALIXC3PH", "TALIXC3PH", TalixCUnit::Options{});
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.port.Connect();
    VKTalixZelPollerInstance().Create(QStringLiteral("TALIXC3PH"));
    const uint16_t type = TalixCUnit::DefaultType("TALIXC3PH");
    ASSERT_TRUE(rig.waitFor([&] { return rig.strum()->ParVal[36].load() == type; }));
    // A unit that no longer answers: a search or a read would fail the step.
    rig.sim.model.silent = true;
    const uint16_t before = rig.recipe()->Par(41)->RecBinVal;
    TVKWitzFastSet w;
    w.FormShow(rig.recipe());
    w.Next();
    EXPECT_TRUE(w.SM_Step1);
    EXPECT_TRUE(w.lblSerch.isEmpty());
    EXPECT_FALSE(w.ConnectShown());
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_EQ(rig.recipe()->Par(41)->RecBinVal, before);
    // The 3PH groups of the unit's type.
    EXPECT_TRUE(w.GroupVisible[4]);
    EXPECT_FALSE(w.GroupVisible[0]);
}

// The unit misses one write and answers again at once: the send writes nothing more but the lock
// word, and its one box says what went and what did not, never that it was sent.
TEST(FastSetOnThePty, DirectSendCutByASilenceWritesNothingMoreButTheLock)
{
    FastSetRig rig("TALIXC", "TALIXC", TalixCUnit::Options{});
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKWitzFastSet w;
    w.FormShow(rig.recipe());
    w.Next();
    w.GBConnectClick();
    ASSERT_TRUE(w.SM_Step1);
    // Short only for the missed write; the connection kept the time-out a busy machine needs.
    ASSERT_NE(rig.port.MBMaster(), nullptr);
    rig.port.MBMaster()->setTimeout(60);
    w.LoadTypeSelected(7);
    w.SetScheduler([](int) {});
    const size_t mark = rig.trace().size();
    // The write of 20 goes unanswered; the unit is back for the next request.
    uint64_t missed = 0;
    rig.sim.trace().setListener([&](const SimRequest &r) {
        if (r.function == 6 && r.address == 19)
            rig.sim.model.silent = true;
        else if (!r.answered) {
            missed = r.seq;
            rig.sim.model.silent = false;
        }
    });
    w.SendClick();
    for (int guard = 0; w.Sending() && guard < 100; ++guard)
        w.SendTick();
    rig.sim.trace().setListener(nullptr);
    ASSERT_FALSE(w.Sending());
    ASSERT_NE(missed, 0u);
    // Unlock, 18, 19, the unanswered 20, then only the lock word, which the unit took.
    EXPECT_EQ(rig.writtenFrom(mark), (std::vector<int>{1, 18, 19, 20, 1}));
    EXPECT_EQ(rig.sim.model.reg(1), 0);
    EXPECT_TRUE(w.SendLedger().StoppedBySilence());
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].colour, VKclAlarm);
    EXPECT_EQ(rig.messages[0].text,
              "Partly sent: 2 of 14 parameters written; the unit now holds a mix of the old and the new recipe<br>The "
              "unit stopped answering: the send stopped and wrote nothing more.<br>Not written: P020, P022, P023, P025, "
              "P028, P029, P052, P065, P017, P136, P037, P038")
        << rig.messages[0].text.toStdString();
    EXPECT_EQ(w.ActivePage(), TVKWitzFastSet::PgEnd);
    EXPECT_FALSE(w.SentWhole());
}

TEST(FastSetOnThePty, TheWindowKeepsProcessingEventsWhileSending)
{
    FastSetRig rig("TALIXC", "TALIXC", TalixCUnit::Options{});
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKWitzFastSet w;
    w.FormShow(rig.recipe());
    w.Next();
    w.GBConnectClick();
    w.LoadTypeSelected(7);
    const size_t writes = rig.writesSoFar();
    const size_t mark = rig.trace().size();
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(0);
    w.SendClick();
    // The click returns at once: the writes run from the wizard's timer.
    EXPECT_TRUE(w.Sending());
    EXPECT_EQ(rig.writesSoFar(), writes);
    ASSERT_TRUE(rig.waitFor([&] { return !w.Sending(); }, 5000));
    // Unlocked, the eleven entries with the companion right after 17, then 37 and 38, locked again.
    EXPECT_EQ(rig.writtenFrom(mark), (std::vector<int>{1, 18, 19, 20, 22, 23, 25, 28, 29, 52, 65, 17, 136, 37, 38, 1}));
    EXPECT_EQ(rig.writesSoFar(), writes + 16);
    EXPECT_GE(ticks, 11) << "other events ran between the entries";
    EXPECT_EQ(rig.sim.model.reg(1), 0);
}

} // namespace
