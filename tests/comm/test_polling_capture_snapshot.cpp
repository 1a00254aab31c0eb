// The capture reaches the viewer as one piece: a reader of the last complete capture never gets
// blocks of two captures, although the thread refills its block buffers for the next capture
// while the reader holds (and copies) the previous one.
#include "test_polling_fixture.h"

#include "TPollingTalixZelx.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class ArmedViewer : public IPollWaveViewer
{
public:
    bool ChartEnabled() const override { return true; }
    void ToggleLedLog() override {}
    void LedLogOff() override {}
    void VKRefresh() override {}
    void VKRefreshSelection() override {}
};

} // namespace

TEST(PollingCaptureSnapshot, LastCaptureNeverMixesTwoCaptures)
{
    PollSettings settings(0);
    PollRig rig("TALIXC");
    // Each capture the unit takes holds its own number in all 600 words.
    std::atomic<int> taken{1};
    rig.sim.model.setRegs(1001, std::vector<uint16_t>(600, 1));
    rig.sim.model.setReg(141, 1);
    rig.sim.model.setWriteHook([&](UnitModel &u, int a, uint16_t v) {
        if (a == 141 && !(v & 1)) {
            const int k = ++taken;
            u.setRegs(1001, std::vector<uint16_t>(600, static_cast<uint16_t>(k)));
            u.setReg(141, 1);
        }
    });
    ArmedViewer viewer;
    VKPollSetWaveViewer(&viewer);
    VKPollSetWaveViewerArmed(true);
    TPollingTalixZelx t(rig.binding());

    uint64_t lastSeq = 0;
    int checks = 0, mixedBlocks = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (lastSeq < 12 && std::chrono::steady_clock::now() < deadline) {
        uint64_t seq = 0;
        const TPollCapture c = t.LastCapture(&seq);
        if (seq == 0)
            continue;
        ++checks;
        for (int i = 1; i < 600; ++i)
            ASSERT_EQ(c[i], c[0]) << "capture " << seq << " word " << i << " from another capture";
        EXPECT_GE(seq, lastSeq);
        lastSeq = seq;
        // The per-block copies may well straddle two captures while the thread is mid-cycle.
        if (t.dataArr(1)[0] != t.dataArr(5)[0])
            ++mixedBlocks;
    }
    VKPollSetWaveViewer(nullptr);
    EXPECT_GE(lastSeq, 12u);
    EXPECT_GT(checks, 0);
    RecordProperty("mixedBlockReads", mixedBlocks);
}
