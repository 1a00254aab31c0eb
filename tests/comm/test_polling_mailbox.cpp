// The request mailbox: writes with read-back, tables, coil writes, forced requests, completion
// tickets, bounded waits and freeing a thread while something waits on it.
#include "test_polling_fixture.h"

#include "VKPolling.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include "WaitUntil.h"

namespace {

// Index of the first request at or after `from` that matches.
long findReq(const std::vector<PollReq> &t, const PollReq &r, size_t from = 0)
{
    for (size_t i = from; i < t.size(); ++i)
        if (t[i] == r)
            return static_cast<long>(i);
    return -1;
}

bool waitForReq(PollRig &rig, int fc, int addr, int timeoutMs = 2000)
{
    return rig.sim.trace().waitFor(
        [&](const std::vector<SimRequest> &e) {
            for (const auto &r : e)
                if (r.function == fc && r.address == addr)
                    return true;
            return false;
        },
        timeoutMs);
}

struct WriteCase {
    const char *model;
    std::function<TPollingBase *(TPollBinding)> make;
    std::function<TPollTicket(TPollingBase *, int, uint16_t)> write;
    int par;   // outside the family's blocks: a later block read would set Changed from the word
};

} // namespace

// Each family is its own case: the writes wait on the unit, not on the processor, and run side by side.
class PollingMailboxWrite : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(PollingMailboxWrite, IsReadBackAndMarksTheRecipeParameterChanged)
{
    PollSettings settings(0);
    const WriteCase &c = GetParam();
    PollRig rig(c.model, 2000);
    std::unique_ptr<TPollingBase> t(c.make(rig.binding()));
    ASSERT_TRUE(rig.sim.waitRequests(3));
    rig.recipe->ClearChanged();
    const TPollTicket ticket = c.write(t.get(), c.par, 0x4321);
    ASSERT_EQ(VKPollWait(ticket, 2000), TPollWaitResult::Done);
    EXPECT_TRUE(t->EndWrite());
    const auto seen = pollReqs(rig.sim.trace().entries());
    const long w = findReq(seen, {6, c.par, 0x4321});
    ASSERT_GE(w, 0);
    // The read-back is the thread's very next request.
    ASSERT_LT(w + 1, static_cast<long>(seen.size()));
    EXPECT_EQ(seen[w + 1], (PollReq{3, c.par, 1}));
    EXPECT_EQ(rig.sim.model.reg(c.par), 0x4321);
    EXPECT_EQ(rig.strum()->ParVal[c.par], 0x4321);
    EXPECT_EQ(rig.recipe->BinVal(c.par), 0x4321);
    EXPECT_TRUE(rig.recipe->IsChanged(c.par));

    // A unit that refuses the write (an exception) but answers the read-back: the wait fails,
    // the instrument is in error and the recipe keeps the unit's unchanged word. Replies come
    // late as on a line, so the next poll cannot clear the error before it is looked at.
    rig.sim.model.setException(6, c.par, 4);
    rig.sim.model.responseDelayMs = 400;
    rig.realTime(true);
    EXPECT_EQ(VKPollWait(c.write(t.get(), c.par, 0x1234), 5000), TPollWaitResult::Failed);
    EXPECT_TRUE(rig.strum()->InError);
    EXPECT_EQ(rig.sim.model.reg(c.par), 0x4321);
    EXPECT_EQ(rig.recipe->BinVal(c.par), 0x4321);
    t.reset();
    rig.sim.model.clearExceptions();
}

INSTANTIATE_TEST_SUITE_P(
    Families, PollingMailboxWrite,
    ::testing::ValuesIn(std::vector<WriteCase>{
        {"TALIXM", [](TPollBinding b) { return new TPollingTalixx(b); },
         [](TPollingBase *t, int p, uint16_t v) { return static_cast<TPollingTalixx *>(t)->PollWrite(p, v); }, 80},
        {"TALIXHP", [](TPollBinding b) { return new TPollingTalixHPx(b); },
         [](TPollingBase *t, int p, uint16_t v) { return static_cast<TPollingTalixHPx *>(t)->PollWrite(p, v); }, 160},
        {"TALIXC", [](TPollBinding b) { return new TPollingTalixZelx(b); },
         [](TPollingBase *t, int p, uint16_t v) { return static_cast<TPollingTalixZelx *>(t)->PollWrite(p, v); }, 170},
        {"SOLVARA3PH", [](TPollBinding b) { return new TPollingSV(b); },
         [](TPollingBase *t, int p, uint16_t v) { return static_cast<TPollingSV *>(t)->PollWrite(p, v); }, 150},
        {"TALIXPC", [](TPollBinding b) { return new TPollingTalixPC(b); },
         [](TPollingBase *t, int p, uint16_t v) { return static_cast<TPollingTalixPC *>(t)->PollWrite(p, v); }, 700},
        {"TALIXPN2", [](TPollBinding b) { return new TPollingTalixPN2(b); },
         [](TPollingBase *t, int p, uint16_t v) { return static_cast<TPollingTalixPN2 *>(t)->PollWrite(p, v); }, 500},
        {"VK47", [](TPollBinding b) { return new TPollingVK47(b); },
         [](TPollingBase *t, int p, uint16_t v) { return static_cast<TPollingVK47 *>(t)->PollWrite(p, v); }, 5},
        {"VK64", [](TPollBinding b) { return new TPollingVK64(b); },
         [](TPollingBase *t, int p, uint16_t v) { return static_cast<TPollingVK64 *>(t)->PollWrite(p, v); }, 3},
    }),
    [](const ::testing::TestParamInfo<WriteCase> &i) { return std::string(i.param.model); });

TEST(PollingMailbox, RewritingTheSameValueMarksChangedExceptOnTheZonePages)
{
    // The zone threads take Changed from the image word (unchanged since the last block read);
    // the others mark the parameter changed after any write.
    PollSettings settings(0);
    for (const bool zone : {true, false}) {
        PollRig rig(zone ? "TALIXPC" : "TALIXM");
        std::unique_ptr<TPollingBase> t;
        TPollTicket ticket;
        const int par = zone ? 120 : 80;   // the zone's inside a block: its word is unchanged
        if (zone) {
            auto *pc = new TPollingTalixPC(rig.binding());
            t.reset(pc);
            ASSERT_TRUE(ampora_test::waitUntil([&] { return pc->Cycles() >= 2; }, 5000));
            rig.recipe->ClearChanged();
            ticket = pc->PollWrite(par, SimPollingWord(par));
        } else {
            auto *m = new TPollingTalixx(rig.binding());
            t.reset(m);
            ASSERT_TRUE(ampora_test::waitUntil([&] { return m->Cycles() >= 2; }, 5000));
            rig.recipe->ClearChanged();
            ticket = m->PollWrite(par, SimPollingWord(par));
        }
        ASSERT_EQ(VKPollWait(ticket, 2000), TPollWaitResult::Done);
        EXPECT_EQ(rig.recipe->IsChanged(par), !zone) << (zone ? "zone" : "TALIX M");
    }
}

TEST(PollingMailbox, BlockCopySetsChangedFromTheWord)
{
    PollSettings settings(0);
    settings.Set("PollDelayTalixx", 20);
    PollRig rig("TALIXM");
    TPollingTalixx t(rig.binding());
    // Waits until block 20/10 has been read after the mark and copied (the thread's next request).
    const auto blockCopied = [&](size_t mark) {
        return rig.sim.trace().waitFor(
            [&](const std::vector<SimRequest> &e) {
                for (size_t i = mark; i + 1 < e.size(); ++i)
                    if (e[i].function == 3 && e[i].address == 20)
                        return true;
                return false;
            },
            3000);
    };
    ASSERT_TRUE(blockCopied(0));
    rig.sim.model.setReg(22, 0x7777);
    ASSERT_TRUE(blockCopied(rig.sim.requests()));
    EXPECT_EQ(rig.recipe->BinVal(22), 0x7777);
    EXPECT_TRUE(rig.recipe->IsChanged(22));
    // Read again unchanged: the word's Changed is false and so becomes the parameter's.
    rig.recipe->SetChanged(23, true);
    ASSERT_TRUE(blockCopied(rig.sim.requests()));
    EXPECT_FALSE(rig.recipe->IsChanged(23));
    EXPECT_FALSE(rig.recipe->IsChanged(22));
}

TEST(PollingMailbox, VK47StoresAWriteOnlyWhereTheRecipeHasThatIndex)
{
    PollSettings settings(0);
    PollRig rig("VK47");
    rig.recipe = std::make_shared<FakePollRecipe>(21);   // byte-numbered parameters
    TPollingVK47 t(rig.binding());
    ASSERT_EQ(VKPollWait(t.PollWrite(5, 0x55), 2000), TPollWaitResult::Done);
    EXPECT_EQ(rig.recipe->BinVal(5), 0x55);
    EXPECT_TRUE(rig.recipe->IsChanged(5));
    // Register 100 has no recipe entry: written and read back, nothing stored.
    ASSERT_EQ(VKPollWait(t.PollWrite(100, 0x66), 2000), TPollWaitResult::Done);
    EXPECT_EQ(rig.strum()->ParVal[100], 0x66);
}

TEST(PollingMailbox, SecondWritePostedBeforeTheThreadTookTheFirstReplacesIt)
{
    PollSettings settings(0);
    settings.Set("PollDelayTalixx", 400);
    PollRig rig("TALIXM");
    TPollingTalixx t(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(1));   // the thread now sleeps 400 ms after its block
    const TPollTicket first = t.PollWrite(20, 0x1111);
    const TPollTicket second = t.PollWrite(21, 0x2222);
    ASSERT_EQ(VKPollWait(second, 2000), TPollWaitResult::Done);
    // The replaced request counts as served once its replacement is.
    EXPECT_TRUE(VKPollIsDone(first));
    int writes = 0;
    for (const auto &r : pollReqs(rig.sim.trace().entries()))
        writes += r.fc == 6;
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(rig.sim.model.reg(21), 0x2222);
    EXPECT_EQ(rig.sim.model.reg(20), SimPollingWord(20));
}

TEST(PollingMailbox, RequestsPostedInTurnAreNeverReplacedAndEachLearnsItsOwnOutcome)
{
    PollSettings settings(0);
    settings.Set("PollDelayTalixx", 400);
    PollRig rig("TALIXM");
    TPollingTalixx t(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(1));   // the thread now sleeps 400 ms after its block
    const size_t mark = rig.sim.requests();
    rig.sim.model.setException(3, 24, 2);
    // Reads waited on by a page, and a refresh's plain reads posted while they wait.
    const TPollTicket kept1 = t.PollReadInTurn(24);
    const TPollTicket plain1 = t.PollRead(25);
    const TPollTicket kept2 = t.PollReadInTurn(26);
    const TPollTicket plain2 = t.PollRead(27);
    const TPollTicket plain3 = t.PollRead(28);   // replaces the plain read of 27 only
    const TPollTicket write = t.PollWriteInTurn(30, 0x0505, 0);
    const TPollTicket plainWrite = t.PollWrite(31, 0x0606);
    ASSERT_EQ(VKPollWait(plain3, 5000), TPollWaitResult::Done);
    EXPECT_EQ(VKPollWait(kept1, 0), TPollWaitResult::Failed);   // its own read failed
    EXPECT_EQ(VKPollWait(plain1, 0), TPollWaitResult::Done);
    EXPECT_EQ(VKPollWait(kept2, 0), TPollWaitResult::Done);
    EXPECT_EQ(VKPollWait(plain2, 0), TPollWaitResult::Done);     // served by its replacement
    ASSERT_EQ(VKPollWait(plainWrite, 5000), TPollWaitResult::Done);
    EXPECT_EQ(VKPollWait(write, 0), TPollWaitResult::Done);
    // Looked at without a wait, an outcome reads the same.
    EXPECT_EQ(VKPollPeek(kept1), TPollWaitResult::Failed);
    EXPECT_EQ(VKPollPeek(plain2), TPollWaitResult::Done);
    EXPECT_EQ(VKPollPeek(TPollTicket{}), TPollWaitResult::Invalid);

    const auto seen = pollReqs(rig.sim.trace().entries());
    std::vector<int> singleReads;
    for (size_t i = mark; i < seen.size(); ++i)
        if (seen[i].fc == 3 && seen[i].count == 1 && seen[i].addr >= 24 && seen[i].addr <= 28)
            singleReads.push_back(seen[i].addr);
    EXPECT_EQ(singleReads, (std::vector<int>{24, 25, 26, 28}));
    EXPECT_GE(findReq(seen, {6, 30, 0x0505}, mark), 0);
    EXPECT_GE(findReq(seen, {6, 31, 0x0606}, mark), 0);
    rig.sim.model.clearExceptions();
}

TEST(PollingMailbox, RequestsThatFailOneAfterTheOtherEachLearnItAndTheNextServedDoesNot)
{
    PollSettings settings(0);
    PollRig rig("TALIXM");
    TPollingTalixx t(rig.binding());
    rig.sim.model.setException(3, 40, 2);
    rig.sim.model.setException(3, 41, 2);
    const TPollTicket failed1 = t.PollReadInTurn(40);
    const TPollTicket failed2 = t.PollReadInTurn(41);
    const TPollTicket served = t.PollReadInTurn(42);
    ASSERT_EQ(VKPollWait(served, 5000), TPollWaitResult::Done);
    EXPECT_EQ(VKPollWait(failed1, 0), TPollWaitResult::Failed);
    EXPECT_EQ(VKPollWait(failed2, 0), TPollWaitResult::Failed);
}

TEST(PollingMailbox, QuickRequestsNeverPairARegisterWithAnotherRequestsValue)
{
    PollSettings settings(0);
    PollRig rig("TALIXM");
    TPollingTalixx t(rig.binding());
    TPollTicket last;
    for (int i = 0; i < 3000; ++i) {
        const int par = 20 + i % 7;
        last = t.PollWriteAndDelay(par, static_cast<uint16_t>(par << 8 | (i & 0xFF)), 0);
    }
    ASSERT_EQ(VKPollWait(last, 3000), TPollWaitResult::Done);
    int writes = 0;
    for (const auto &r : rig.sim.trace().entries()) {
        if (r.function != 6)
            continue;
        ++writes;
        ASSERT_EQ(r.values.size(), 1u);
        EXPECT_EQ(r.values[0] >> 8, r.address) << "value of another request written to P" << r.address;
    }
    EXPECT_GE(writes, 1);
}

TEST(PollingMailbox, TableIsServedInOrderAndSkipsNoneEntries)
{
    PollSettings settings(0);
    PollRig rig("TALIXHP");
    TPollingTalixHPx t(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(2));
    EXPECT_FALSE(t.PollWriteTab(nullptr, 0, 5).Valid());   // an empty table is not posted
    const std::vector<TTabToWiteRecord> tab = {
        {VKPollActWrite, 160, 0x0111}, {VKPollActWrite, 161, 0x0222}, {VKPollActRead, 161, 0},
        {VKPollActNone, 162, 0x0333},  {VKPollActRead, 163, 0},
    };
    rig.recipe->ClearChanged();
    const size_t mark = rig.sim.requests();
    const TPollTicket ticket = t.PollWriteTab(tab, 5);
    EXPECT_FALSE(t.EndWriteTab());
    ASSERT_EQ(VKPollWait(ticket, 2000), TPollWaitResult::Done);
    EXPECT_TRUE(t.EndWriteTab());

    const auto seen = pollReqs(rig.sim.trace().entries());
    const long at = findReq(seen, {6, 160, 0x0111}, mark);
    ASSERT_GE(at, 0);
    const std::vector<PollReq> expect = {{6, 160, 0x0111}, {3, 160, 1}, {6, 161, 0x0222}, {3, 161, 1},
                                         {3, 161, 1},      {3, 163, 1}};
    ASSERT_LE(at + expect.size(), seen.size());
    for (size_t i = 0; i < expect.size(); ++i)
        EXPECT_EQ(seen[at + i], expect[i]) << "entry " << i;
    EXPECT_EQ(findReq(seen, {6, 162, 0x0333}), -1);
    EXPECT_EQ(rig.recipe->BinVal(160), 0x0111);
    EXPECT_TRUE(rig.recipe->IsChanged(160));
    EXPECT_TRUE(rig.recipe->IsChanged(161));
    EXPECT_FALSE(rig.recipe->IsChanged(163));   // plain reads store nothing
}

// A write of a table that the unit refuses (an exception) while it still answers the read-back:
// the table is reported failed, not done, and the unit keeps its word.
TEST(PollingMailbox, ATableWithAWriteTheUnitRefusesIsReportedFailed)
{
    PollSettings settings(0);
    PollRig rig("TALIXHP");
    TPollingTalixHPx t(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(2));
    const uint16_t kept = rig.sim.model.reg(161);
    rig.sim.model.setException(6, 161, 4);
    const std::vector<TTabToWiteRecord> tab = {{VKPollActWrite, 160, 0x0111}, {VKPollActWrite, 161, 0x0222}};
    EXPECT_EQ(VKPollWait(t.PollWriteTab(tab, 5), 2000), TPollWaitResult::Failed);
    EXPECT_EQ(rig.sim.model.reg(160), 0x0111);
    EXPECT_EQ(rig.sim.model.reg(161), kept);
    // The same table once the unit takes it: done.
    rig.sim.model.clearExceptions();
    EXPECT_EQ(VKPollWait(t.PollWriteTab(tab, 5), 2000), TPollWaitResult::Done);
    EXPECT_EQ(rig.sim.model.reg(161), 0x0222);
}

TEST(PollingMailbox, DirectTableWritesWithoutReadBackAndFailsAsAWhole)
{
    PollSettings settings(0);
    PollRig rig("TALIXC");
    TPollingTalixZelx t(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(2));
    const std::vector<TTabToWiteRecord> tab = {
        {VKPollActWrite, 20, 0x0A0A}, {VKPollActRead, 21, 0}, {VKPollActWrite, 22, 0x0B0B}};
    const size_t mark = rig.sim.requests();
    ASSERT_EQ(VKPollWait(t.PollWriteTab(tab, 1, true), 2000), TPollWaitResult::Done);
    EXPECT_TRUE(t.EndWriteTab());
    auto seen = pollReqs(rig.sim.trace().entries());
    const long at = findReq(seen, {6, 20, 0x0A0A}, mark);
    ASSERT_GE(at, 0);
    EXPECT_EQ(seen[at + 1], (PollReq{6, 22, 0x0B0B}));

    // A failed write drops the rest and reports the failure.
    rig.sim.model.setException(6, 20, 4);
    const size_t mark2 = rig.sim.requests();
    EXPECT_EQ(VKPollWait(t.PollWriteTab(tab.data(), 3, 1, true), 2000), TPollWaitResult::Failed);
    seen = pollReqs(rig.sim.trace().entries());
    EXPECT_EQ(findReq(seen, {6, 22, 0x0B0B}, mark2), -1);
    rig.sim.model.clearExceptions();
}

TEST(PollingMailbox, CoilWriteOfTheTalixHP)
{
    PollSettings settings(0);
    PollRig rig("TALIXHP");
    TPollingTalixHPx t(rig.binding());
    const TPollTicket ticket = t.PollWriteBit(7, true);
    EXPECT_FALSE(t.EndActWriteBit());
    ASSERT_EQ(VKPollWait(ticket, 2000), TPollWaitResult::Done);
    EXPECT_TRUE(t.EndActWriteBit());
    EXPECT_TRUE(rig.sim.model.coil(7));
    EXPECT_GE(findReq(pollReqs(rig.sim.trace().entries()), {5, 7, 1}), 0);
}

TEST(PollingMailbox, WaiterSeesItsOwnCompletionNotAnEarlierOne)
{
    PollSettings settings(0);
    settings.Set("PollDelayTalixx", 60);
    PollRig rig("TALIXC");
    TPollingTalixZelx t(rig.binding());
    const TPollTicket a = t.PollRead(5);
    ASSERT_EQ(VKPollWait(a, 2000), TPollWaitResult::Done);
    EXPECT_TRUE(t.EndActRead());

    const TPollTicket b = t.PollRead(6);
    EXPECT_FALSE(VKPollIsDone(b));
    EXPECT_FALSE(t.EndActRead());   // the earlier read's completion does not stand for this one
    ASSERT_EQ(VKPollWait(b, 2000), TPollWaitResult::Done);
    EXPECT_GE(findReq(pollReqs(rig.sim.trace().entries()), {3, 6, 1}), 0);

    // A forced read returns the value just read, not the image word of before.
    rig.sim.model.setReg(70, 0xBEEF);
    EXPECT_EQ(t.ForcerRead(70), 0xBEEF);
    rig.sim.model.setReg(70, 0xCAFE);
    EXPECT_EQ(t.ForcerRead(70), 0xCAFE);
    EXPECT_EQ(rig.recipe->BinVal(70), 0xCAFE);
}

TEST(PollingMailbox, ForceWriteGivesUpAfter300msWhenTheUnitIsSilent)
{
    PollSettings settings(0);
    PollRig rig("TALIXC", 1000);
    rig.realTime(true);
    TPollingTalixZelx t(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(1));
    rig.sim.model.silent = true;
    const auto t0 = std::chrono::steady_clock::now();
    t.ForceWrite(1, 0x1234);
    const int64_t ms = msSince(t0);
    EXPECT_GE(ms, 300);
    EXPECT_LT(ms, 700);   // well short of the port's 1000 ms time-out: the limit is its own
    EXPECT_GE(t.elapsedTime, 300);
    EXPECT_FALSE(t.EndActWrite());

    // A forced read waits the port time-out + 300 ms and returns the cached word.
    rig.strum()->ParVal[70] = 0;
    rig.strum()->Par[70].SetVal(0x0F0F);
    EXPECT_EQ(t.ReadWaitLimitMs(), 1300);
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_EQ(t.ForcerRead(70), 0x0F0F);
    const int64_t ms1 = msSince(t1);
    EXPECT_GE(ms1, 1300);
    EXPECT_LT(ms1, 1800);
}

TEST(PollingMailbox, ForceWriteWithAnsweringUnitCompletesWithinTheLimit)
{
    PollSettings settings(0);
    PollRig rig("TALIXHP");
    TPollingTalixHPx t(rig.binding());
    const auto t0 = std::chrono::steady_clock::now();
    t.ForceWrite(90, 0x2468);
    EXPECT_LT(msSince(t0), 300);
    EXPECT_TRUE(t.EndActWrite());
    EXPECT_EQ(rig.sim.model.reg(90), 0x2468);
    EXPECT_EQ(rig.recipe->BinVal(90), 0x2468);
}

TEST(PollingLifetime, FreeingDuringAForcedWaitEndsTheWaitAtOnce)
{
    PollSettings settings(0);
    settings.Set("PollDelayTalixx", 3000);   // the thread sleeps between blocks
    PollRig rig("TALIXC", 1000);
    for (const bool read : {false, true}) {
        const size_t mark = rig.sim.requests();
        PollingTalixZelx = new TPollingTalixZelx(rig.binding());
        ASSERT_TRUE(rig.sim.waitRequests(mark + 1));   // step 1 read: now asleep for 3 s
        QTimer::singleShot(50, [] { VKFreePolling(PollingTalixZelx); });
        const auto t0 = std::chrono::steady_clock::now();
        if (read)
            PollingTalixZelx->ForcerRead(10);
        else
            PollingTalixZelx->ForceWrite(10, 5);
        const int64_t ms = msSince(t0);
        EXPECT_EQ(PollingTalixZelx, nullptr);
        EXPECT_GE(ms, 40);
        EXPECT_LT(ms, 1000) << (read ? "ForcerRead" : "ForceWrite");   // not the 3 s sleep nor the wait limit
    }

    // A ticket outlives the thread and tells it is gone.
    const size_t mark = rig.sim.requests();
    auto *t = new TPollingTalixZelx(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(mark + 1));
    const TPollTicket ticket = t->PollRead(12);
    delete t;
    EXPECT_EQ(VKPollWait(ticket, 500), TPollWaitResult::Gone);
}

TEST(PollingLifetime, FreeingDuringTheSleepAfterAWriteSendsNoCoilWriteQueuedBehindIt)
{
    // A write, then a coil write waiting behind it: the thread is freed while it sleeps after the
    // write. It stops there; the coil is never written.
    PollSettings settings(0);
    settings.Set("PollDelayHP", 1000);
    PollRig rig("TALIXHP");
    auto *t = new TPollingTalixHPx(rig.binding());
    const TPollTicket write = t->PollWrite(20, 0x1234);
    const TPollTicket bit = t->PollWriteBit(7, true);
    ASSERT_EQ(VKPollWait(write, 3000), TPollWaitResult::Done);
    delete t;
    EXPECT_EQ(VKPollWait(bit, 500), TPollWaitResult::Gone);
    EXPECT_LT(findReq(pollReqs(rig.sim.trace().entries()), {5, 7, 1}), 0);
    EXPECT_FALSE(rig.sim.model.coil(7));
}

TEST(PollingLifetime, FreeingWithASilentUnitEndsWithinOneTimeOut)
{
    PollSettings settings(0);
    PollRig rig("TALIXM", 300);
    rig.realTime(true);
    rig.sim.model.silent = true;
    auto *t = new TPollingTalixx(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(1));   // inside a transaction that will time out
    const auto t0 = std::chrono::steady_clock::now();
    delete t;
    EXPECT_LT(msSince(t0), 300 + 200);   // no second transaction after the one under way
}

TEST(PollingLifetime, FreeingWakesTheReadDelaySleep)
{
    PollSettings settings(0);
    settings.Set("PollDelayTALIXPC", 5000);
    PollRig rig("TALIXPC");
    auto *t = new TPollingTalixPC(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(1));
    const auto t0 = std::chrono::steady_clock::now();
    delete t;
    EXPECT_LT(msSince(t0), 1000);   // not the 5 s read delay
}

TEST(PollingLifetime, ThreadKeepsTheInstrumentAndRecipeItWasCreatedWith)
{
    PollSettings settings(0);
    PollRig rig("TALIXM");
    PortaSeriale = &rig.port;
    auto active = std::make_shared<FakePollRecipe>(300);
    VKSetPollRecipeProvider([&] { return active; });
    rig.port.ActiveStrumIndex = VKInstrumentIndex("TALIXM");
    TPollingTalixx t;   // binds the active instrument and recipe
    EXPECT_EQ(t.Strum(), rig.strum());
    EXPECT_EQ(t.Recipe(), active.get());

    // Another model chosen meanwhile: the thread goes on with what it was bound to.
    auto other = std::make_shared<FakePollRecipe>(300);
    active = other;
    rig.port.ActiveStrumIndex = VKInstrumentIndex("TALIXC");
    ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= 2; }, 5000));
    EXPECT_EQ(t.Strum(), rig.strum());
    EXPECT_EQ(other->BinVal(20), 0);
    EXPECT_EQ(t.Recipe()->BinVal(20), SimPollingWord(20));
    EXPECT_EQ(rig.port.VKStrum(VKInstrumentIndex("TALIXC"))->ParVal[20], 0);
    VKSetPollRecipeProvider(nullptr);
    PortaSeriale = nullptr;
}
