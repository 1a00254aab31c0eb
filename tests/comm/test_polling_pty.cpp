// Polling threads over the pseudo-terminal with the libmodbus master: the wire behaves as the
// loopback does.
#include "test_polling_fixture.h"

#include "VKPolling.h"

#include <QTest>
#include <gtest/gtest.h>
#include "WaitUntil.h"

TEST(PollingPty, TalixPCCycleOverTheWire)
{
    PollSettings settings(0);
    PollRig rig("TALIXPC", 300, true);
    ASSERT_TRUE(rig.ptyOk) << rig.sim.error();
    ASSERT_TRUE(rig.port.Connected);
    TPollingTalixPC t(rig.binding());
    ASSERT_TRUE(ampora_test::waitUntil([&] { return t.FirstPollDone.load(); }, 10000));
    const auto seen = pollReqs(rig.sim.trace().entries());
    const std::span<const TPollBlock> steps = TPollingTalixPC::Family.Steps;
    ASSERT_GE(seen.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(seen[i], (PollReq{3, steps[i].P, steps[i].N})) << "step " << i;
    EXPECT_EQ(rig.recipe->BinVal(2012), SimPollingWord(2012));
    EXPECT_EQ(rig.recipe->BinVal(1000), rig.sim.model.reg(1000));
    EXPECT_FALSE(rig.strum()->InError);

    ASSERT_EQ(VKPollWait(t.PollWrite(455, 0x3C3C), 3000), TPollWaitResult::Done);
    EXPECT_EQ(rig.sim.model.reg(455), 0x3C3C);
    EXPECT_EQ(rig.recipe->BinVal(455), 0x3C3C);
}

TEST(PollingPty, ForcedWriteAndReadOfTheTalixC)
{
    PollSettings settings(2);
    PollRig rig("TALIXC", 300, true);
    ASSERT_TRUE(rig.ptyOk) << rig.sim.error();
    TPollingTalixZelx t(rig.binding());
    const auto t0 = std::chrono::steady_clock::now();
    t.ForceWrite(1, 0xA55A);
    EXPECT_LT(msSince(t0), 300);
    EXPECT_TRUE(t.EndActWrite());
    EXPECT_EQ(rig.sim.model.reg(1), 0xA55A);
    rig.sim.model.setReg(77, 0x7777);
    EXPECT_EQ(t.ForcerRead(77), 0x7777);
}

TEST(PollingPty, FreeingWithASilentUnitEndsWithinOneTimeOut)
{
    PollSettings settings(0);
    PollRig rig("TALIXHP", 250, true);
    ASSERT_TRUE(rig.ptyOk) << rig.sim.error();
    rig.sim.model.silent = true;
    auto *t = new TPollingTalixHPx(rig.binding());
    ASSERT_TRUE(rig.sim.waitRequests(1));
    const auto t0 = std::chrono::steady_clock::now();
    delete t;
    EXPECT_LT(msSince(t0), 250 + 200);   // no second transaction after the one under way
    EXPECT_TRUE(rig.strum()->InError);
}

TEST(PollingPty, LateRepliesNeverPutOneBlockInAnothersPlace)
{
    // Every third reply comes after the time-out; several blocks of the table have the same
    // length, so a reply taken one request late would be a well-formed answer of the wrong block.
    // (The read sent at once after a time-out meets the late reply and is refused, so every
    // second late reply would leave no read in step between them.)
    PollSettings settings(0);
    PollRig rig("TALIXPC", 80, true);
    ASSERT_TRUE(rig.ptyOk) << rig.sim.error();
    rig.sim.model.lateEvery = 3;
    rig.sim.model.lateDelayMs = 120;
    {
        TPollingTalixPC t(rig.binding());
        ASSERT_TRUE(rig.sim.waitRequests(36, 20000));
    }
    int read = 0;
    for (const TPollBlock &b : TPollingTalixPC::Family.Steps)
        for (int a = b.P; a < b.P + b.N; ++a) {
            const uint16_t v = rig.recipe->BinVal(a);
            if (v == 0)
                continue;   // its block has not been read yet
            ++read;
            EXPECT_EQ(v, rig.sim.model.reg(a)) << "register " << a;
        }
    EXPECT_GT(read, 100);
}
