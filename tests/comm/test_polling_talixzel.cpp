// The TALIX C / S / TaleX thread: current captures while the waveform viewer is armed, the
// Profinet station name on request, and the calls that keep the trend scope and viewer in step.
#include "test_polling_fixture.h"

#include "TPollingTalixZelx.h"

#include <QTest>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include "WaitUntil.h"

namespace {

class FakeViewer : public IPollWaveViewer
{
public:
    bool ChartEnabled() const override { return chart; }
    void ToggleLedLog() override { ++toggles; }
    void LedLogOff() override { ++ledOff; }
    void VKRefresh() override { ++standard; }
    void VKRefreshSelection() override { ++selection; }
    bool chart = true;
    int toggles = 0, ledOff = 0, standard = 0, selection = 0;
};

class FakeScope : public IPollTrendScope
{
public:
    void SetBtnLogEnabled(bool e) override
    {
        enabled = e;
        ++calls;
    }
    bool enabled = false;
    int calls = 0;
};

// The requests of the thread from its first step-1 block on.
std::vector<SimRequest> fromFirstCycle(PollRig &rig)
{
    return rig.sim.trace().entries();
}

class PollingTalixZel : public ::testing::Test
{
protected:
    void TearDown() override
    {
        VKPollSetWaveViewer(nullptr);
        VKPollSetTrendScope(nullptr);
    }
    PollSettings settings{0};
};

} // namespace

TEST_F(PollingTalixZel, ArmedViewerGetsTheFiveCaptureBlocksThenTheCaptureIsRearmed)
{
    PollRig rig("TALIXC");
    FakeViewer viewer;
    VKPollSetWaveViewer(&viewer);
    ASSERT_TRUE(VKPollWaveViewerArmed());
    TPollingTalixZelx t(rig.binding());
    ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= 1 && viewer.standard >= 1; }, 5000));
    ASSERT_TRUE(rig.sim.waitRequests(9));

    const uint16_t p141 = rig.sim.model.reg(141);
    const auto seen = pollReqs(fromFirstCycle(rig));
    const std::vector<PollReq> expect = {
        {3, 1001, 120}, {3, 1121, 120}, {3, 1, 100},   // step 1
        {3, 1241, 120}, {3, 101, 60},                  // step 2
        {3, 1361, 120}, {3, 1481, 120},                // step 3: the rest of the capture,
        {6, 141, static_cast<uint16_t>(p141 & ~1)},    // bit 0 cleared: capture taken
        {3, 1, 100},
    };
    for (size_t i = 0; i < expect.size(); ++i)
        EXPECT_EQ(seen[i], expect[i]) << "request " << i << ": fc " << seen[i].fc << " addr " << seen[i].addr;

    // The blocks reach readers whole, in capture order; the sixth stays empty.
    for (int b = 0; b < 5; ++b) {
        const TPollWords w = t.dataArr(b + 1);
        for (int i = 0; i < 120; ++i)
            ASSERT_EQ(w[i], rig.sim.model.reg(1001 + 120 * b + i)) << "block " << b + 1 << " word " << i;
    }
    for (uint16_t v : t.dataArr6())
        EXPECT_EQ(v, 0);
    EXPECT_GE(viewer.toggles, 3);   // steps 1, 2 and 3
    EXPECT_EQ(viewer.selection, 0);   // P48 = 1000: the standard decoding

    // P48 at 1430 or above: the viewer's own decoding. A refresh is decided as it is shown, by
    // the P48 the thread read last: once one has taken the viewer's decoding, every later one does.
    rig.sim.model.setReg(48, 1430);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return viewer.selection >= 1; }, 5000));
    const int standard = viewer.standard;
    const int selection = viewer.selection;
    const auto cycles = t.Cycles();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= cycles + 2 && viewer.selection > selection; }, 5000));
    EXPECT_EQ(viewer.standard, standard);
}

TEST_F(PollingTalixZel, ClosedOrDisarmedViewerReadsNoCapture)
{
    PollRig rig("TALIXC");
    FakeViewer viewer;
    viewer.chart = false;
    VKPollSetWaveViewer(&viewer);   // open, chart disabled
    EXPECT_FALSE(VKPollWaveViewerArmed());
    {
        TPollingTalixZelx t(rig.binding());
        ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= 2; }, 5000));
    }
    for (const auto &r : rig.sim.trace().entries()) {
        EXPECT_LT(r.address, 1000) << "capture read while disarmed";
        EXPECT_NE(r.function, 6);
    }
    EXPECT_EQ(viewer.toggles, 0);
    // Arming later is seen by the running thread.
    viewer.chart = true;
    VKPollSetWaveViewerArmed(true);
    TPollingTalixZelx t(rig.binding());
    ASSERT_TRUE(ampora_test::waitUntil([&] { return viewer.toggles >= 3; }, 5000));
}

TEST_F(PollingTalixZel, CaptureComesFromTheUnitsOwnAddressAndAFailureKeepsTheBlock)
{
    PollRig rig("TALIXC");
    rig.strum()->SetAddress(7);
    rig.sim.model.address = 7;
    FakeViewer viewer;
    VKPollSetWaveViewer(&viewer);
    rig.sim.model.setException(3, 1001, 4);   // the first capture block fails
    TPollingTalixZelx t(rig.binding());
    ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= 1; }, 5000));
    const auto e = rig.sim.trace().entries();
    ASSERT_GE(e.size(), 3u);
    for (const auto &r : e)
        EXPECT_EQ(r.slave, 7);
    // Step 1: the failed capture, none of its second block, then the step's own block.
    EXPECT_EQ(pollReqs({e[0]})[0], (PollReq{3, 1001, 120}));
    EXPECT_EQ(pollReqs({e[1]})[0], (PollReq{3, 1, 100}));
    EXPECT_EQ(rig.strum()->ParVal[2], SimPollingWord(2));
}

TEST_F(PollingTalixZel, ProfinetNameIsReadInStepFourOfTheNextCycle)
{
    PollRig rig("TALIXC");
    TPollingTalixZelx t(rig.binding());
    ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= 1; }, 5000));
    EXPECT_FALSE(t.EndProfinetNameRead());
    const size_t mark = rig.sim.requests();
    const TPollTicket ticket = t.ReadProfinetName();
    EXPECT_TRUE(t.ActReadProfinetName());
    ASSERT_EQ(VKPollWait(ticket, t.ReadWaitLimitMs()), TPollWaitResult::Done);
    EXPECT_TRUE(t.EndProfinetNameRead());
    EXPECT_FALSE(t.ActReadProfinetName());
    EXPECT_EQ(t.ProfinetNameText().toStdString(), SimProfinetName("TALIXC"));
    const TPollWords name = t.dataProfName();
    EXPECT_EQ(name[0], rig.sim.model.reg(300));

    // Step 3's block, the name block (library reference 301), step 4's block.
    ASSERT_TRUE(rig.sim.trace().waitFor(
        [&](const std::vector<SimRequest> &e) {
            for (size_t i = mark; i + 1 < e.size(); ++i)
                if (e[i].address == 300)
                    return true;
            return false;
        },
        2000));
    const auto seen = pollReqs(rig.sim.trace().entries());
    size_t at = mark;
    while (at < seen.size() && !(seen[at] == PollReq{3, 300, 120}))
        ++at;
    ASSERT_LT(at + 1, seen.size());
    EXPECT_EQ(seen[at - 1], (PollReq{3, 1, 100}));
    EXPECT_EQ(seen[at - 2], (PollReq{3, 101, 60}));
    EXPECT_EQ(seen[at + 1], (PollReq{3, 1, 100}));
}

TEST_F(PollingTalixZel, FailedNameReadStaysPendingAndIsRetried)
{
    PollRig rig("TALIXC");
    rig.sim.model.setException(3, 300, 2);
    TPollingTalixZelx t(rig.binding());
    const TPollTicket ticket = t.ReadProfinetName();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(VKPollWait(ticket, t.ReadWaitLimitMs()), TPollWaitResult::TimedOut);
    EXPECT_GE(msSince(t0), t.ReadWaitLimitMs());
    EXPECT_FALSE(t.EndProfinetNameRead());
    EXPECT_TRUE(t.ActReadProfinetName());
    // The failed name read never costs the step its block.
    const auto seen = pollReqs(rig.sim.trace().entries());
    int nameReads = 0;
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        if (seen[i] == PollReq{3, 300, 120}) {
            ++nameReads;
            EXPECT_EQ(seen[i + 1], (PollReq{3, 1, 100}));
        }
    }
    EXPECT_GE(nameReads, 2);
    rig.sim.model.clearExceptions();
    EXPECT_EQ(VKPollWait(ticket, t.ReadWaitLimitMs()), TPollWaitResult::Done);
    EXPECT_EQ(t.ProfinetNameText().toStdString(), SimProfinetName("TALIXC"));
}

TEST_F(PollingTalixZel, TrendScopeDataLogButtonFollowsBit3OfParameter6)
{
    PollRig rig("TALIXC");
    FakeScope scope;
    VKPollSetTrendScope(&scope);
    TPollingTalixZelx t(rig.binding());
    ASSERT_TRUE(ampora_test::waitUntil([&] { return scope.enabled; }, 5000));
    rig.sim.model.setReg(6, rig.sim.model.reg(6) & ~0x0008);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !scope.enabled; }, 5000));
    // A closed scope gets nothing more.
    VKPollSetTrendScope(nullptr);
    const int calls = scope.calls;
    const uint64_t cycles = t.Cycles();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= cycles + 2; }, 5000));
    EXPECT_EQ(scope.calls, calls);
}

// A single read of this thread is done only once the sleep after it is over, so a page that waits
// for it gets the thread back when the unit has had its read delay.
TEST_F(PollingTalixZel, ASingleReadIsDoneOnlyOnceItsSleepIsOver)
{
    settings.Set("PollDelayTalixx", 200);
    PollRig rig("TALIXC");
    TPollingTalixZelx t(rig.binding());
    ASSERT_EQ(t.fReadDelay, 200);
    const size_t mark = rig.sim.requests();
    const TPollTicket read = t.PollReadInTurn(70);
    ASSERT_EQ(VKPollWait(read, 5000), TPollWaitResult::Done);
    const auto done = std::chrono::steady_clock::now();

    const std::vector<SimRequest> e = rig.sim.trace().entries();
    auto it = std::find_if(e.begin() + static_cast<std::ptrdiff_t>(mark), e.end(), [](const SimRequest &r) {
        return r.function == 3 && r.address == 70 && r.count == 1;
    });
    ASSERT_NE(it, e.end());
    ASSERT_TRUE(it->replySent);
    // The read delay + 10 ms after the reply, at the least.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(done - it->replyTime).count(), 210);
}
