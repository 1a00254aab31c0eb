// Factory load and save of the TALIX M family against the simulated unit over the pty: the order
// on the line, the question, a page off line and a unit that stops answering.
#include "LiveRig.h"

#include "ITalixTestPage.h"
#include "UnitTalixM.h"
#include "VKTalixFactory.h"
#include "VKTestPollers.h"
#include "VKUnitWordsTalixM.h"

#include <gtest/gtest.h>

namespace {

// The part of the TALIX TEST page the factory commands use, over a session of its own.
class SessionPage : public ITalixTestPage
{
public:
    SessionPage() : session(VKTalixxPollerInstance(), profile()) {}
    uint16_t PolNumber() const override { return 0; }
    bool RunDirect(const std::function<bool()> &op) override { return session.runDirect(op); }
    static TVKTestSession::Profile profile()
    {
        TVKTestSession::Profile p;
        p.disconnectOnOffline = false;
        return p;
    }
    TVKTestSession session;
};

struct Write { int reg; uint16_t value; };

std::vector<Write> writesFrom(const std::vector<SimRequest> &t, size_t from)
{
    std::vector<Write> out;
    for (size_t i = from; i < t.size(); ++i)
        if (t[i].function == 6 && !t[i].values.empty())
            out.push_back({t[i].address, t[i].values[0]});
    return out;
}

} // namespace

TEST(TalixFactory, LoadAndSaveArmTheUnitAndPulseTheirBitOnlyAfterYes)
{
    LiveRig rig("TALIXM", "", false);
    TalixMUnit unit(rig.sim.model);
    ASSERT_TRUE(unit.apply("TALIXM") && rig.ptyOk) << rig.sim.error();
    SessionPage page;
    ASSERT_TRUE(page.session.GoOnLine());
    ASSERT_NE(PollingTalixx, nullptr);

    struct Case { TVKFactoryKind kind; int bit; const char *journal; } cases[] = {
        {TVKFactoryKind::Load, 7, "load"}, {TVKFactoryKind::Save, 6, "save"}};
    for (const Case &c : cases) {
        const size_t mark = rig.sim.requests();
        rig.answer = VKResYes;
        EXPECT_TRUE(VKTalixFactoryCommand(c.kind, &page));
        const uint16_t cmd = rig.sim.model.reg(14);
        const std::vector<Write> w = writesFrom(rig.trace(), mark);
        ASSERT_EQ(w.size(), 5u);
        EXPECT_EQ(w[0].reg, 67); EXPECT_EQ(w[0].value, VKTalixM_FactoryGuardWord1);
        EXPECT_EQ(w[1].reg, 67); EXPECT_EQ(w[1].value, VKTalixM_FactoryGuardWord2);
        EXPECT_EQ(w[2].reg, 67); EXPECT_EQ(w[2].value, 0);
        EXPECT_EQ(w[3].reg, 14); EXPECT_EQ(w[3].value, cmd | (1u << c.bit));
        EXPECT_EQ(w[4].reg, 14); EXPECT_EQ(w[4].value, cmd);
        EXPECT_EQ(unit.factoryJournal().back(), c.journal);
        EXPECT_NE(PollingTalixx, nullptr);   // the thread is back
    }
    // No: nothing is sent.
    const size_t mark = rig.sim.requests();
    rig.answer = VKResNo;
    EXPECT_FALSE(VKTalixFactoryCommand(TVKFactoryKind::Load, &page));
    EXPECT_TRUE(writesFrom(rig.trace(), mark).empty());
    EXPECT_EQ(unit.factoryJournal().size(), 2u);
    rig.answer = VKResYes;

    // A unit that stops answering stops the sequence at its first write, named in red.
    rig.messages.clear();
    rig.sim.model.silent = true;
    EXPECT_FALSE(VKTalixFactoryCommand(TVKFactoryKind::Save, &page));
    ASSERT_EQ(rig.messages.size(), 2u);   // the question, then the failure
    EXPECT_EQ(rig.messages[1].colour, VKclAlarm);
    EXPECT_TRUE(rig.messages[1].text.contains(QStringLiteral("67")));
    rig.sim.model.silent = false;
    EXPECT_EQ(unit.factoryJournal().size(), 2u);

    // Off line: the question, then "BeOnLine", and nothing on the line.
    page.session.GoOffLine();
    rig.messages.clear();
    const size_t mark2 = rig.sim.requests();
    EXPECT_FALSE(VKTalixFactoryCommand(TVKFactoryKind::Load, &page));
    EXPECT_EQ(rig.sim.requests(), mark2);
    ASSERT_EQ(rig.messages.size(), 2u);
    EXPECT_EQ(rig.messages[1].text, "Take the page on line first");
}

TEST(TalixFactory, TakenOffLineDuringThePulseNoThreadComesBack)
{
    LiveRig rig("TALIXM", "", false);
    TalixMUnit unit(rig.sim.model);
    ASSERT_TRUE(unit.apply("TALIXM") && rig.ptyOk) << rig.sim.error();
    SessionPage page;
    ASSERT_TRUE(page.session.GoOnLine());
    // The pause processes events: the main window takes every page off line meanwhile.
    QTimer::singleShot(30, [&] { page.session.GoOffLine(); });
    EXPECT_TRUE(VKTalixFactoryCommand(TVKFactoryKind::Load, &page));
    EXPECT_EQ(PollingTalixx, nullptr);
    EXPECT_EQ(unit.factoryJournal(), std::vector<std::string>{"load"});
    EXPECT_EQ(rig.sim.model.reg(14) & (1u << 7), 0u);   // the bit was cleared all the same
}
