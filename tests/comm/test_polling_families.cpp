// Each family's thread against the loopback simulator: the blocks of its cycle in order, when
// FirstPollDone turns on, what lands in the image and the recipe, its read-delay key.
#include "test_polling_fixture.h"

#include "VKPolling.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include "WaitUntil.h"

namespace {

using Maker = std::function<TPollingBase *(TPollBinding)>;

// One polling family: its thread factory and model preset, the reads expected before FirstPollDone
// and then each cycle, whether blocks reach the recipe, its settings key and its thread name.
struct FamilyCase
{
    const char *name;
    const char *model;
    Maker make;
    std::vector<PollReq> first;   // requests read while FirstPollDone is still 0
    std::vector<PollReq> cycle;   // then this, over and over, with FirstPollDone 1
    bool copies;                  // blocks reach the recipe
    const char *delayKey;
    const char *threadName;
};

// Function code 3 is the Modbus read of holding registers: count n from address p.
PollReq rd(int p, int n) { return {3, p, n}; }

// Turns (address, count) pairs into reads, in order.
std::vector<PollReq> blocks(std::initializer_list<std::pair<int, int>> b)
{
    std::vector<PollReq> out;
    for (auto [p, n] : b)
        out.push_back(rd(p, n));
    return out;
}

std::vector<FamilyCase> cases()
{
    // TalixPC reads block 300/64 twice per pass. Its first pass has 13 reads and each later cycle
    // 14.
    const auto pc = blocks({{100, 64}, {166, 64}, {230, 64}, {300, 64}, {300, 64}, {362, 4}, {450, 8}, {500, 64},
                            {564, 14}, {900, 37}, {1000, 2}, {2010, 3}, {652, 3}});
    auto pcCycle = pc;
    pcCycle.insert(pcCycle.begin(), rd(652, 3));   // the wrap pass reads the last block again
    const auto pn2 = blocks({{1, 100}, {101, 100}, {201, 100}, {1, 100}, {101, 100}, {202, 100}, {1001, 20}, {2001, 55}});
    auto pn2Cycle = pn2;
    pn2Cycle.insert(pn2Cycle.begin(), rd(2001, 55));
    // SV's first pass starts with an extra read of 121/6, the block the cycle ends with, so the
    // first list has 10 reads and the cycle 9.
    const auto sv = blocks({{1, 15}, {16, 15}, {31, 15}, {46, 15}, {61, 15}, {76, 15}, {91, 15}, {106, 15}, {121, 6}});
    auto svFirst = sv;
    svFirst.insert(svFirst.begin(), rd(121, 6));
    const auto talixx = blocks({{10, 10}, {20, 10}, {30, 13}, {43, 13}, {56, 11}});
    std::vector<PollReq> hp = blocks({{1, 50}, {51, 50}, {101, 47}});
    // Function 1 reads coils: 60 from address 0. Block 101/47 is then read again.
    hp.push_back({1, 0, 60});
    hp.push_back(rd(101, 47));
    const auto vk47 = blocks({{1, 6}, {124, 5}});
    const auto vk64 = blocks({{1, 7}, {124, 5}});
    // Zel reads block 1/100 at both the start and the end of each cycle.
    const auto zel = blocks({{1, 100}, {101, 60}, {1, 100}});

    // Several families share a name or key: VK47, VK64 and Talixx share the thread name
    // PollingVK47, and TalixPC and TalixPN2 share PollDelayTALIXPC. VK47 and VK64 alone leave the
    // recipe untouched.
    return {
        {"VK47", "VK47", [](TPollBinding b) { return new TPollingVK47(b); }, vk47, vk47, false, "PollDelayVK64", "PollingVK47"},
        {"VK64", "VK64", [](TPollBinding b) { return new TPollingVK64(b); }, vk64, vk64, false, "PollDelayVK64", "PollingVK47"},
        {"SV", "SOLVARA3PH", [](TPollBinding b) { return new TPollingSV(b); }, svFirst, sv, true, "PollDelaySOLVARA", "PollingSV"},
        {"Talixx", "TALIXM", [](TPollBinding b) { return new TPollingTalixx(b); }, talixx, talixx, true, "PollDelayTalixx", "PollingVK47"},
        {"TalixHP", "TALIXHP", [](TPollBinding b) { return new TPollingTalixHPx(b); }, hp, hp, true, "PollDelayHP", "PollingTalixHP"},
        {"TalixPC", "TALIXPC", [](TPollBinding b) { return new TPollingTalixPC(b); }, pc, pcCycle, true, "PollDelayTALIXPC", "PollingTalixPC"},
        {"TalixPC3PH", "TALIXPCRST", [](TPollBinding b) { return new TPollingTalixPC3PH(b); }, pc, pcCycle, true, "PollDelayTALIXPCRST", "PollingTalixPC"},
        {"TalixPN2", "TALIXPN2", [](TPollBinding b) { return new TPollingTalixPN2(b); }, pn2, pn2Cycle, true, "PollDelayTALIXPC", "PollingTalixPC"},
        {"TalixZelx", "TALIXC", [](TPollBinding b) { return new TPollingTalixZelx(b); }, zel, zel, true, "PollDelayTalixx", "PollingTalixZel"},
    };
}

} // namespace

class PollingFamily : public ::testing::TestWithParam<FamilyCase>
{
};

TEST_P(PollingFamily, ReadsItsBlocksInOrderAndFillsImageAndRecipe)
{
    const FamilyCase &c = GetParam();
    PollSettings settings(0);
    PollRig rig(c.model);
    VKPollSetWaveViewer(nullptr);

    // FirstPollDone as the thread saw it at each request it sent.
    std::atomic<TPollingBase *> current{nullptr};
    std::vector<bool> firstDoneAt;
    rig.sim.trace().setListener([&](const SimRequest &) {
        TPollingBase *t = current.load();
        for (int i = 0; !t && i < 100000; ++i) {
            std::this_thread::yield();
            t = current.load();
        }
        firstDoneAt.push_back(t && t->FirstPollDone);
    });

    std::unique_ptr<TPollingBase> thread(c.make(rig.binding()));
    current = thread.get();
    EXPECT_STREQ(thread->ThreadName(), c.threadName);
    EXPECT_STREQ(thread->DelayKey(), c.delayKey);
    // First pass plus two cycles. For example, VK47 needs 2 + 2·2 = 6 requests and SV 10 + 2·9 =
    // 28.
    const size_t want = c.first.size() + 2 * c.cycle.size();
    ASSERT_TRUE(rig.sim.waitRequests(want, 5000)) << c.name;
    // The thread keeps running while we look, so the cycle count is bracketed by the requests seen
    // just before and just after it was read.
    const size_t before = rig.sim.requests();
    const uint64_t cycles = thread->Cycles();
    const size_t after = rig.sim.requests();
    thread.reset();
    // Cycles() counts whole cycles: the requests seen so far hold about that many.
    const auto held = [&](size_t requests) { return (double(requests) - c.first.size()) / c.cycle.size() + 1; };
    EXPECT_GE(double(cycles), held(before) - 1.0) << c.name;
    EXPECT_LE(double(cycles), held(after) + 1.0) << c.name;
    rig.sim.trace().setListener(nullptr);

    const auto seen = pollReqs(rig.sim.trace().entries());
    ASSERT_GE(seen.size(), want);
    std::vector<PollReq> expect = c.first;
    expect.insert(expect.end(), c.cycle.begin(), c.cycle.end());
    expect.insert(expect.end(), c.cycle.begin(), c.cycle.end());
    for (size_t i = 0; i < want; ++i) {
        EXPECT_EQ(seen[i], expect[i]) << c.name << " request " << i << ": fc " << seen[i].fc << " addr "
                                      << seen[i].addr << " n " << seen[i].count;
        // FirstPollDone must be 0 for every read of the first list and 1 for every read after it.
        EXPECT_EQ(firstDoneAt[i], i >= c.first.size()) << c.name << " FirstPollDone at request " << i;
    }

    // Every word of every block is in the image; in the recipe only where the family copies.
    TVKStrumMBus *s = rig.strum();
    // The code and probe registers come from the model's row in the instrument table.
    const int codeReg = VKInstrumentTable[VKInstrumentIndex(c.model)].Par121;
    const int probeReg = VKInstrumentTable[VKInstrumentIndex(c.model)].ParCheck;
    for (const PollReq &b : c.cycle) {
        if (b.fc != 3)
            continue;
        for (int p = b.addr; p < b.addr + b.count; ++p) {
            const uint16_t unit = rig.sim.model.reg(p);
            ASSERT_EQ(s->ParVal[p], unit) << c.name << " P" << p;
            // The listed registers are left out of the check against the simulator's default word;
            // the image comparison above still covers them.
            if (p != codeReg && p != probeReg && p != 36 && !(p >= 300 && p < 420) && p != 6 && p != 48 && p != 141
                && p != 1)
                EXPECT_EQ(unit, SimPollingWord(p)) << c.name << " P" << p;
            // Families that copy must put the unit's word into the recipe. The others must leave
            // it at 0.
            if (c.copies) {
                EXPECT_EQ(rig.recipe->BinVal(p), unit) << c.name << " P" << p;
            } else {
                EXPECT_EQ(rig.recipe->BinVal(p), 0) << c.name << " P" << p;
            }
        }
    }
    // A parameter next to a block is left alone by the block's copy.
    if (c.copies) {
        // The word just past the cycle's last block is checked only when no other block covers it.
        // For Talixx the last block is 56/11, so 67 must stay 0. For Zel, 101 falls in 101/60 and
        // is skipped.
        const PollReq &b = c.cycle.back();
        const int next = b.addr + b.count;
        bool covered = false;
        for (const PollReq &o : c.cycle)
            covered = covered || (o.fc == 3 && next >= o.addr && next < o.addr + o.count);
        if (!covered)
            EXPECT_EQ(rig.recipe->BinVal(next), 0) << c.name << " P" << next;
    }
}

INSTANTIATE_TEST_SUITE_P(All, PollingFamily, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<FamilyCase> &i) { return std::string(i.param.name); });

// Each family's key is set to 37 before its thread is created. Changing the key to 0 afterwards
// must not change fReadDelay. OPT_Free then drops the settings, and a new thread falls back to 50.
TEST(PollingFamilyDelay, EachFamilyReadsItsOwnKeyOnce)
{
    PollSettings settings(0);
    PollRig rig("TALIXPC");
    for (const FamilyCase &c : cases()) {
        settings.Set(c.delayKey, 37);
        std::unique_ptr<TPollingBase> t(c.make(rig.binding()));
        EXPECT_EQ(t->fReadDelay, 37) << c.name;
        settings.Set(c.delayKey, 0);
        EXPECT_EQ(t->fReadDelay, 37) << c.name << " (read once, at creation)";
    }
    // Without a settings file the delay is 50 ms.
    OPT_Free();
    TPollingTalixPC t(rig.binding());
    EXPECT_EQ(t.fReadDelay, 50);
}

// Coil 60 is set in the unit while ParBit[60] is false, so a read past 60 coils would show. The
// wait ends once a coil read has been followed by a register read. The thread is destroyed at the
// brace before ParBit is inspected.
TEST(PollingTalixHP, ReadsTheFirstSixtyCoilsInStepFour)
{
    PollSettings settings(0);
    PollRig rig("TALIXHP");
    rig.sim.model.setCoil(60, true);   // beyond the sixty: never read
    TVKStrumMBus *s = rig.strum();
    s->ParBit[60] = false;
    {
        TPollingTalixHPx t(rig.binding());
        ASSERT_TRUE(rig.sim.trace().waitFor(
            [](const std::vector<SimRequest> &e) {
                int coils = 0;
                for (const auto &r : e)
                    coils += r.function == 1;
                return coils >= 1 && e.back().function == 3;
            },
            3000));
    }
    for (int c = 0; c < 60; ++c)
        EXPECT_EQ(s->ParBit[c].load(), c % 3 == 0) << "coil index " << c;
    EXPECT_FALSE(s->ParBit[60].load());
}

// Averages are enabled for 31 to 35 only. After 12 cycles each holds 10 samples averaging the
// default word. Register 30 has no buffer.
TEST(PollingSV, SamplesParameters31To35IntoTheirAverages)
{
    PollSettings settings(0);
    PollRig rig("SOLVARA3PH");
    for (int p = 31; p <= 35; ++p)
        rig.recipe->EnableAverage(p);
    {
        TPollingSV t(rig.binding());
        // The sample is taken after block 16/15, from the image of the cycle before; the
        // window then holds only the unit's value after ten more cycles.
        ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= 12; }, 5000));
    }
    for (int p = 31; p <= 35; ++p) {
        TVKValueBuff *b = rig.recipe->AvgVal(p);
        EXPECT_EQ(b->Count(), 10u) << "P" << p;
        EXPECT_EQ(b->Average(), SimPollingWord(p)) << "P" << p;
    }
    EXPECT_EQ(rig.recipe->AvgVal(30), nullptr);
}

namespace {

// Thirteen buffers of 10 entries, owned by owned and pointed to from buf. VK64Buffers hands those
// pointers to the thread. Each refresh is counted, and onGui turns false for good once any refresh
// runs off the application's thread.
class FakeVK64Page : public IPollVK64Page
{
public:
    FakeVK64Page()
    {
        for (auto **b : {&buf.VKVal124, &buf.VKVal001L, &buf.VKVal005L, &buf.VKVal127L, &buf.VKVal006L, &buf.VKVal128L,
                         &buf.VKVal125L, &buf.VKVal001H, &buf.VKVal005H, &buf.VKVal127H, &buf.VKVal006H,
                         &buf.VKVal128H, &buf.VKVal125H}) {
            owned.push_back(std::make_unique<TVKValueBuff>(10));
            *b = owned.back().get();
        }
    }
    void VKRefreshTestValue() override
    {
        ++refreshes;
        onGui = onGui && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    TVK64Buffers VK64Buffers() const override { return buf; }

    TVK64Buffers buf;
    std::vector<std::unique_ptr<TVKValueBuff>> owned;
    int refreshes = 0;
    bool onGui = true;
};

} // namespace

TEST(PollingVK64, SamplesBytesAndRefreshesThePageOnTheGuiThread)
{
    PollSettings settings(0);
    PollRig rig("VK64");
    FakeVK64Page page;
    VKPollSetVK64Page(&page);
    // The binding comes back with the page registered above. Only Strum is then set to the rig's
    // instrument.
    TPollBinding b = VKPollActiveBinding();   // the registered page
    EXPECT_EQ(b.VK64Page, &page);
    b.Strum = rig.strum();
    auto t = std::make_unique<TPollingVK64>(b);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return t->Cycles() >= 2 && page.refreshes >= 2; }, 5000));
    EXPECT_TRUE(page.onGui);

    // lo and hi split a default word into its low and high byte, which the byte buffers must
    // average to.
    const auto lo = [](int p) { return SimPollingWord(p) & 0xFF; };
    const auto hi = [](int p) { return SimPollingWord(p) >> 8; };
    EXPECT_EQ(page.buf.VKVal001L->Average(), lo(1));
    EXPECT_EQ(page.buf.VKVal001H->Average(), hi(1));
    EXPECT_EQ(page.buf.VKVal005H->Average(), hi(5));
    EXPECT_EQ(page.buf.VKVal006L->Average(), lo(6));
    EXPECT_EQ(page.buf.VKVal006H->Average(), hi(6));
    EXPECT_EQ(page.buf.VKVal124->Average(), SimPollingWord(124));
    EXPECT_EQ(page.buf.VKVal125L->Average(), lo(125));
    EXPECT_EQ(page.buf.VKVal127L->Average(), lo(127));
    EXPECT_EQ(page.buf.VKVal127H->Average(), hi(127));
    EXPECT_EQ(page.buf.VKVal128L->Average(), lo(128));
    // The page's other three buffers are not the thread's to feed.
    EXPECT_EQ(page.buf.VKVal005L->Count(), 0u);
    EXPECT_EQ(page.buf.VKVal128H->Count(), 0u);
    EXPECT_EQ(page.buf.VKVal125H->Count(), 0u);

    // Refreshes still queued when the thread is freed are dropped.
    const size_t mark = rig.sim.requests();
    ASSERT_TRUE(rig.sim.waitRequests(mark + 4));   // passes ended with nobody serving the queue
    const int before = page.refreshes;
    t.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.refreshes, before);
    VKPollSetVK64Page(nullptr);
}
