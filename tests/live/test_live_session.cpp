// The shared live-page layer against simulated units: a session over a family's adapter, direct
// operations with the thread out of the way, and the bounded waits of every adapter.
#include "LiveRig.h"

#include "VKTestPollers.h"
#include "VKTalixZelPoller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <functional>
#include <gtest/gtest.h>

namespace {

TVKTestSession::Profile plainProfile()
{
    TVKTestSession::Profile p;
    p.disconnectOnOffline = false;
    return p;
}

bool sawBlock(const std::vector<SimRequest> &t, int address, int count)
{
    for (const SimRequest &r : t)
        if (r.function == 3 && r.address == address && r.count == count)
            return true;
    return false;
}

size_t writesAfter(const std::vector<SimRequest> &t, size_t mark)
{
    size_t n = 0;
    for (size_t i = mark; i < t.size(); ++i)
        if (t[i].function == 5 || t[i].function == 6 || t[i].function == 15 || t[i].function == 16)
            ++n;
    return n;
}

} // namespace

TEST(LiveSession, TalixMOnLineRunsItsThreadForTheModelAndOffLineFreesItSilently)
{
    LiveRig rig("TALIXM");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKTestSession s(VKTalixxPollerInstance(), plainProfile());
    ASSERT_TRUE(s.GoOnLine());
    ASSERT_NE(PollingTalixx, nullptr);
    EXPECT_EQ(VKTalixxPollerInstance().Model(), QStringLiteral("TALIXM"));
    EXPECT_TRUE(s.CheckOnline(0));
    // The family's blocks: 10/10, 20/10, 30/13, 43/13, 56/11.
    EXPECT_TRUE(rig.sim.trace().waitFor(
        [](const std::vector<SimRequest> &t) {
            return sawBlock(t, 10, 10) && sawBlock(t, 20, 10) && sawBlock(t, 30, 13) && sawBlock(t, 43, 13)
                && sawBlock(t, 56, 11);
        },
        3000));

    const size_t mark = rig.sim.requests();
    s.GoOffLine();
    EXPECT_EQ(PollingTalixx, nullptr);
    EXPECT_FALSE(s.OnLine());
    EXPECT_EQ(writesAfter(rig.trace(), mark), 0u);
    EXPECT_TRUE(rig.port.Connected);   // this profile leaves the port open
}

TEST(LiveSession, AThreadMadeForAnotherModelOfTheSameClassIsReplaced)
{
    LiveRig rig("SOLVARA3PH");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // A SOLVARA 1PH page left the shared thread running.
    VKSVPollerInstance().Create(QStringLiteral("SOLVARA1PH"));
    TVKTestSession s(VKSVPollerInstance(), plainProfile());
    ASSERT_TRUE(s.GoOnLine());
    EXPECT_NE(PollingSV, nullptr);
    // Create() leaves a running thread alone: the new model shows the thread was made again.
    EXPECT_EQ(VKSVPollerInstance().Model(), QStringLiteral("SOLVARA3PH"));
    s.GoOffLine();
}

TEST(LiveSession, DirectOperationRunsWithoutPollingInBetweenAndGetsTheThreadBack)
{
    LiveRig rig("TALIXM");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKTestSession s(VKTalixxPollerInstance(), plainProfile());

    int ran = 0;
    EXPECT_FALSE(s.runDirect([&] { return ++ran > 0; }));   // off line: refused
    EXPECT_EQ(ran, 0);

    ASSERT_TRUE(s.GoOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return PollingTalixx && PollingTalixx->FirstPollDone; }));
    size_t first = 0, last = 0;
    const bool result = s.runDirect([&] {
        EXPECT_EQ(PollingTalixx, nullptr);
        first = rig.sim.requests();
        rig.strum()->VKWriteID(30, 7);
        rig.strum()->VKWriteID(31, 8);
        rig.strum()->VKWriteID(32, 9);
        last = rig.sim.requests();
        return true;
    });
    EXPECT_TRUE(result);
    const auto t = rig.trace();
    ASSERT_EQ(last - first, 3u);
    for (size_t i = first; i < last; ++i)
        EXPECT_EQ(t[i].function, 6) << "request " << i;
    ASSERT_NE(PollingTalixx, nullptr);
    EXPECT_EQ(VKTalixxPollerInstance().Model(), QStringLiteral("TALIXM"));
    const size_t mark = rig.sim.requests();
    EXPECT_TRUE(rig.sim.trace().waitFor([&](const std::vector<SimRequest> &e) { return e.size() > mark + 2; }, 2000));
    s.GoOffLine();
}

TEST(LiveSession, DirectOperationTakenOffLineDuringItsWaitLeavesNoThread)
{
    LiveRig rig("TALIXM");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKTestSession s(VKTalixxPollerInstance(), plainProfile());
    ASSERT_TRUE(s.GoOnLine());

    size_t mark = 0;
    int writes = 0;
    const bool result = s.runDirect([&] {
        rig.strum()->VKWriteID(30, 7);
        ++writes;
        mark = rig.sim.requests();
        // Going off line arrives as a queued event while the operation waits.
        QMetaObject::invokeMethod(qApp, [&] { s.GoOffLine(); }, Qt::QueuedConnection);
        rig.waitFor([&] { return !s.OnLine(); }, 1000);
        if (!s.OnLine())
            return false;
        rig.strum()->VKWriteID(31, 8);
        ++writes;
        return true;
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(s.OnLine());
    EXPECT_EQ(PollingTalixx, nullptr);
    EXPECT_FALSE(VKTalixxPollerInstance().Exists());
    for (const SimRequest &r : rig.trace())
        if (r.seq > mark)
            EXPECT_NE(r.function, 3) << "block read after the page went off line";
}

TEST(LiveSession, ALentThreadKeepsThePageOnLineAndGoesBackOnlyToAPageStillOnLine)
{
    LiveRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKTestSession s(VKTalixZelPollerInstance(), plainProfile());
    ASSERT_TRUE(s.GoOnLine());
    rig.messages.clear();

    // A tool borrows the thread: the page waits on line and refuses writes with the not-on-line text.
    VKTestLendThread(VKTalixZelPollerInstance());
    EXPECT_EQ(PollingTalixZelx, nullptr);
    s.CheckLink();
    EXPECT_TRUE(s.OnLine());
    EXPECT_FALSE(s.CheckOnline(1));
    EXPECT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(VKTestEndLoan(VKTalixZelPollerInstance()));   // the page wants it back

    // Taken off line during a loan, the page wants no thread back.
    VKTestLendThread(VKTalixZelPollerInstance());
    s.GoOffLine();
    EXPECT_FALSE(VKTestEndLoan(VKTalixZelPollerInstance()));
    EXPECT_FALSE(VKTestThreadLent(VKTalixZelPollerInstance()));
}

// ---- bounded waits of every adapter ----

namespace {
enum class Wait { ForceWrite, ForcedRead };
struct AdapterCase {
    const char *model;
    IVKTestPoller &(*poller)();
    Wait wait;
    int par;
    int limitMs;   // the wait's bound with a 100 ms port time-out
};
IVKTestPoller &zel() { return VKTalixZelPollerInstance(); }
IVKTestPoller &sv() { return VKSVPollerInstance(); }
IVKTestPoller &pc() { return VKTalixPCPollerInstance(); }
IVKTestPoller &talixx() { return VKTalixxPollerInstance(); }
IVKTestPoller &hp() { return VKTalixHPPollerInstance(); }

const AdapterCase adapterCases[] = {
    {"TALIXC", &zel, Wait::ForceWrite, 15, 300},     {"TALIXC", &zel, Wait::ForcedRead, 20, 400},
    {"SOLVARA1PH", &sv, Wait::ForceWrite, 20, 300},  {"TALIXPC", &pc, Wait::ForceWrite, 120, 300},
    {"TALIXM", &talixx, Wait::ForceWrite, 30, 300},  {"TALIXHP", &hp, Wait::ForcedRead, 20, 400},
};

bool runWait(const AdapterCase &c, TVKTestSession &s)
{
    if (c.wait == Wait::ForceWrite)
        return s.ForceWrite(c.par, 5);
    return s.ForcedRead(c.par).has_value();
}
} // namespace

TEST(LiveAdapters, GoingOffLineEndsAWaitEarlyAndASilentUnitAtItsLimit)
{
    for (const AdapterCase &c : adapterCases) {
        SCOPED_TRACE(c.model);
        SCOPED_TRACE(c.wait == Wait::ForceWrite ? "write" : "read");
        LiveRig rig(c.model);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        TVKTestSession s(c.poller(), plainProfile());
        ASSERT_TRUE(s.GoOnLine());
        EXPECT_TRUE(runWait(c, s));   // a unit that answers confirms

        QMetaObject::invokeMethod(qApp, [&] { s.GoOffLine(); }, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(runWait(c, s));
        EXPECT_LT(clock.elapsed(), c.limitMs);
        EXPECT_FALSE(s.ThreadExists());

        ASSERT_TRUE(s.GoOnLine());
        rig.sim.model.silent = true;
        clock.restart();
        EXPECT_FALSE(runWait(c, s));
        EXPECT_LT(clock.elapsed(), c.limitMs + 400);
        s.GoOffLine();
        EXPECT_FALSE(runWait(c, s));   // no thread: nothing to wait for
    }
}

TEST(LiveAdapters, AWriteTheUnitRefusesIsNotConfirmedAndItsParameterShowsTheUnitsValue)
{
    // The unit answers the write with an exception and still answers reads.
    const struct {
        const char *model;
        IVKTestPoller &(*poller)();
        int par;
    } cases[] = {
        {"TALIXM", &talixx, 80},
        {"TALIXHP", &hp, 160},
        {"TALIXC", &zel, 170},
        {"SOLVARA3PH", &sv, 150},
        {"TALIXPC", &pc, 700},
        {"TALIXPN2", [] () -> IVKTestPoller & { return VKTalixPN2PollerInstance(); }, 500},
        {"VK47", [] () -> IVKTestPoller & { return VKVK47PollerInstance(); }, 5},
        {"VK64", [] () -> IVKTestPoller & { return VKVK64PollerInstance(); }, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        LiveRig rig(c.model);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        TVKTestSession s(c.poller(), plainProfile());
        ASSERT_TRUE(s.GoOnLine());
        const uint16_t before = rig.sim.model.reg(c.par);
        const uint16_t typed = uint16_t(before ^ 0x0101);
        // The field put the user's value in the recipe; a refused write gives the unit's back.
        // (Registers 160 of TALIX HP and 150 of SOLVARA are no recipe parameters.)
        TVKValue *p = s.Par(c.par);
        if (p)
            p->SetBinVal(typed);
        rig.sim.model.setException(6, c.par, 4);
        EXPECT_FALSE(s.ForceWrite(c.par, typed));
        EXPECT_EQ(rig.sim.model.reg(c.par), before);
        if (p)
            EXPECT_EQ(p->BinVal(), before);
        s.GoOffLine();
    }
}

// ---- writes and the link ----

TEST(LiveSession, WhileTheUnitIsSilentNoKindOfWriteIsPostedAndEachIsReportedFailed)
{
    // TALIX HP: its thread takes coil writes as well as register writes.
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKTestSession s(VKTalixHPPollerInstance(), plainProfile());
    const struct {
        const char *kind;
        std::function<bool()> post;
        int function;   // what reaches the line when the link is live
    } writes[] = {
        {"register", [&] { return s.PollWrite(160, 3); }, 6},
        {"register and delay", [&] { return s.PollWriteAndDelay(161, 4, 10); }, 6},
        {"table", [&] { return s.PollWriteTab({{true, 162, 5}}, 10); }, 6},
        {"coil", [&] { return s.PollWriteBit(57, true); }, 5},
    };
    ASSERT_TRUE(s.GoOnLine());
    for (const auto &w : writes) {
        SCOPED_TRACE(w.kind);
        const size_t mark = rig.traceMark();
        EXPECT_TRUE(w.post());
        EXPECT_TRUE(rig.sim.trace().waitFor(
            [&](const std::vector<SimRequest> &t) {
                for (size_t i = mark; i < t.size(); ++i)
                    if (t[i].function == w.function)
                        return true;
                return false;
            },
            3000));
    }

    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return s.Link() == TVKLinkState::NoAnswer; }));
    const size_t mark = rig.traceMark();
    for (const auto &w : writes) {
        SCOPED_TRACE(w.kind);
        EXPECT_FALSE(w.post());
    }
    EXPECT_TRUE(s.WriteFailed());
    ASSERT_TRUE(rig.sim.waitRequests(mark + 3));   // the thread has served its mailbox since
    EXPECT_EQ(writesAfter(rig.trace(), mark), 0u);
    s.GoOffLine();
}

// A write refused before it is sent (the unit silent, or the page off line) leaves the parameter
// at the unit's value, whichever way it was asked for: the field shows what the unit holds.
TEST(LiveSession, AWriteRefusedBeforeItIsSentLeavesItsParameterAtTheUnitsValue)
{
    LiveRig rig("TALIXM");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKTestSession s(VKTalixxPollerInstance(), plainProfile());
    ASSERT_TRUE(s.GoOnLine());
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    TVKValue *p = s.Par(80);
    ASSERT_NE(p, nullptr);
    const uint16_t unit = rig.sim.model.reg(80);
    ASSERT_EQ(p->BinVal(), unit);
    const uint16_t typed = uint16_t(unit ^ 0x0101);
    const struct {
        const char *kind;
        std::function<bool()> post;
    } writes[] = {
        {"poll", [&] { return s.PollWrite(80, typed); }},
        {"poll and delay", [&] { return s.PollWriteAndDelay(80, typed, 10); }},
        {"forced", [&] { return s.ForceWrite(80, typed); }},
        {"forced then pause", [&] { return s.ForceWriteThenPause(80, typed, 10); }},
    };
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return s.Link() == TVKLinkState::NoAnswer; }));
    for (bool online : {true, false}) {
        if (!online)
            s.GoOffLine();
        for (const auto &w : writes) {
            SCOPED_TRACE(std::string(w.kind) + (online ? " silent" : " off line"));
            p->SetBinVal(typed);
            EXPECT_FALSE(w.post());
            EXPECT_EQ(p->BinVal(), unit);
        }
    }
}

// A write posted while the link was live, left waiting when the port went away under it (the
// thread failing on the dead port, then freed to reopen it): reported as a failed write.
TEST(LiveSession, AWriteLeftWaitingWhenThePortIsLostIsReportedFailed)
{
    LiveRig rig("TALIXM");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKTestSession s(VKTalixxPollerInstance(), plainProfile());
    ASSERT_TRUE(s.GoOnLine());
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    ASSERT_FALSE(s.WriteFailed());
    // Slow replies: the thread is inside a read when the write is posted.
    rig.sim.model.responseDelayMs = 60;
    ASSERT_TRUE(rig.sim.waitRequests(rig.traceMark() + 1));
    const uint16_t before = rig.sim.model.reg(80);
    ASSERT_EQ(s.Par(80)->BinVal(), before);
    // A page may show what it asked for before the unit has answered.
    s.Par(80)->SetBinVal(uint16_t(before ^ 0x0101));
    ASSERT_TRUE(s.PollWrite(80, uint16_t(before ^ 0x0101)));
    rig.sim.pty()->stop();
    ASSERT_TRUE(rig.waitFor([&] { return s.Link() == TVKLinkState::PortLost; }, 10000));
    EXPECT_TRUE(rig.waitFor([&] { return s.WriteFailed(); }, 10000));
    // Nothing of the failed write is left on the page: the parameter holds the unit's word again.
    EXPECT_EQ(s.Par(80)->BinVal(), before);
    EXPECT_TRUE(s.OnLine());
    s.GoOffLine();
}

TEST(LiveSession, GoingOffLineRelocksOnlyTheCheckedUnitThatStillAnswers)
{
    constexpr int LockReg = 26;
    constexpr uint16_t LockWord = 0x5A5A;
    TVKTestSession::Profile p = plainProfile();
    p.relockRegister = LockReg;
    p.relockWord = LockWord;

    LiveRig rig("TALIXM");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKTestSession s(VKTalixxPollerInstance(), p);
    ASSERT_TRUE(s.GoOnLine());
    s.GoOffLine();
    EXPECT_EQ(rig.writesTo(LockReg), std::vector<uint16_t>{LockWord});

    // Taken off line again while another page of the family runs the thread they share (every
    // page is taken off line): this page has no unit of its own to relock.
    TVKTestSession other(VKTalixxPollerInstance(), plainProfile());
    ASSERT_TRUE(other.GoOnLine());
    s.GoOffLine();
    EXPECT_EQ(rig.writesTo(LockReg).size(), 1u);
    other.GoOffLine();

    // The unit stopped answering: what answers now may be another unit, not checked since.
    ASSERT_TRUE(s.GoOnLine());
    EXPECT_EQ(rig.writesTo(LockReg).size(), 1u);
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return s.Link() == TVKLinkState::NoAnswer; }));
    rig.sim.model.silent = false;
    const size_t mark = rig.traceMark();
    s.GoOffLine();
    EXPECT_EQ(writesAfter(rig.trace(), mark), 0u);
}

TEST(LiveSession, ARefreshThatFindsAUnitOfAnotherModelAtANewAddressShowsNothingOfIt)
{
    LiveRig rig("TALIXM");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    const uint16_t code = rig.sim.model.reg(121);
    TVKTestSession::Profile p = plainProfile();
    p.tickMs = 20;
    p.linkCheckMs = 600000;   // only the refresh looks at the address here
    p.checkModel = [&] {
        TVKStrumVarMBus &v = rig.strum()->Par[121];
        return !v.ReadVal() && v.AsWord() == code;
    };
    TVKTestSession s(VKTalixxPollerInstance(), p);
    int ticks = 0, ticksWhenOff = -1;
    QObject::connect(&s, &TVKTestSession::tick, [&] { ++ticks; });
    QObject::connect(&s, &TVKTestSession::onlineChanged, [&](bool on) {
        if (!on)
            ticksWhenOff = ticks;
    });
    ASSERT_TRUE(s.GoOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return ticks >= 2; }));

    // The user gives another address; a unit of another model answers there.
    rig.sim.model.address = 2;
    rig.sim.model.setReg(121, uint16_t(code ^ 0x0F0F));
    rig.strum()->SetAddress(2);
    ASSERT_TRUE(rig.waitFor([&] { return !s.OnLine(); }));
    EXPECT_EQ(ticks, ticksWhenOff) << "a refresh ran for the unit that failed its check";
    EXPECT_FALSE(s.Timer().isActive());
}

namespace {

// The unit check of a page: reads the model word and names a unit of another model.
struct CheckCase {
    const char *name;
    enum When { GoingOnLine, TakingBack, NewAddress } when;   // after a silence; the user gave another address
    bool searchFinds;    // going on line: the search found the unit
    bool missesReply;    // the unit misses the reply to the check's read, once
    bool otherModel;     // a unit of another model answers
    bool onLine;         // the page on line after it
    QStringList said;
};

void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

const QString kNotFound = QStringLiteral("Unit not found.<br>Check the serial port, the address and the cable.");

class SessionCheck : public ::testing::TestWithParam<CheckCase>
{
};

} // namespace

// A check that missed a reply has not met the unit: taking it back, the page stays on line with
// the link at "no answer" and says nothing of the unit's type; going on line, the unit was not
// found. A unit that answers as another model is refused with what its check says.
TEST_P(SessionCheck, AMissedReplyIsNoUnitOfTheWrongType)
{
    const CheckCase &c = GetParam();
    LiveRig rig("TALIXM");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    const uint16_t code = rig.sim.model.reg(121);
    int misses = 0, checks = 0;
    TVKTestSession::Profile p = plainProfile();
    p.tickMs = 20;
    // At a new address only the refresh looks at the link: what follows the missed reply is the
    // session's own doing, not a link check that happened to see the silence.
    p.linkCheckMs = c.when == CheckCase::NewAddress ? 600000 : 20;
    p.checkModel = [&] {
        ++checks;
        const bool miss = misses > 0;
        if (miss) {
            --misses;
            rig.sim.model.silent = true;
        }
        TVKStrumVarMBus &v = rig.strum()->Par[121];
        const bool ok = !v.ReadVal() && v.AsWord() == code;
        if (miss)
            rig.sim.model.silent = false;
        if (!ok)
            VKShowMsg(QStringLiteral("wrong unit"), VKclInfo, VKbtOk);
        return ok;
    };
    bool searchFinds = true;
    // The port's own search, or one that found nothing and said so (the port left open).
    p.search = [&] {
        const bool found = rig.port.VKSetSerialPortSV();
        if (!searchFinds)
            VKShowMsg(kNotFound, VKclInfo, VKbtOk);
        return found && searchFinds;
    };
    p.notFoundStops = [] { return false; };
    TVKTestSession s(VKTalixxPollerInstance(), p);

    if (c.when == CheckCase::TakingBack) {
        ASSERT_TRUE(s.GoOnLine());
        rig.sim.model.silent = true;
        ASSERT_TRUE(rig.waitFor([&] { return s.Link() == TVKLinkState::NoAnswer; }));
    } else if (c.when == CheckCase::NewAddress) {
        ASSERT_TRUE(s.GoOnLine());
    }
    rig.messages.clear();
    checks = 0;
    misses = c.missesReply ? 1 : 0;
    searchFinds = c.searchFinds;
    if (c.otherModel)
        rig.sim.model.setReg(121, uint16_t(code ^ 0x0F0F));
    rig.sim.model.silent = false;
    if (c.when == CheckCase::NewAddress) {
        rig.sim.model.address = 2;
        rig.strum()->SetAddress(2);
    }
    if (c.when == CheckCase::GoingOnLine)
        EXPECT_EQ(s.GoOnLine(), c.onLine);
    else if (c.onLine)
        // Checked again at the next answer; this time the reply comes.
        EXPECT_TRUE(rig.waitFor([&] { return checks >= 2 && s.Link() == TVKLinkState::Live; }, 10000)) << checks;
    else
        EXPECT_TRUE(rig.waitFor([&] { return !s.OnLine(); }, 10000));
    EXPECT_EQ(s.OnLine(), c.onLine);
    EXPECT_EQ(rig.messageTexts(), c.said);
    s.GoOffLine();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionCheck,
    ::testing::Values(CheckCase{"TakingBackMissed", CheckCase::TakingBack, true, true, false, true, {}},
                      CheckCase{"TakingBackOtherModel", CheckCase::TakingBack, true, false, true, false, {"wrong unit"}},
                      CheckCase{"NewAddressMissed", CheckCase::NewAddress, true, true, false, true, {}},
                      CheckCase{"NewAddressOtherModel", CheckCase::NewAddress, true, false, true, false, {"wrong unit"}},
                      CheckCase{"GoingOnLineMissed", CheckCase::GoingOnLine, true, true, false, false, {kNotFound}},
                      CheckCase{"GoingOnLineNotFoundAndMissed", CheckCase::GoingOnLine, false, true, false, false, {kNotFound}},
                      CheckCase{"GoingOnLineOtherModel", CheckCase::GoingOnLine, true, false, true, false, {"wrong unit"}},
                      CheckCase{"GoingOnLineAnswered", CheckCase::GoingOnLine, true, false, false, true, {}}),
    [](const ::testing::TestParamInfo<CheckCase> &i) { return std::string(i.param.name); });
