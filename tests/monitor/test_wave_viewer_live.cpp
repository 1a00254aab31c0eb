// The waveform viewer against the simulated TALIX C over the pseudo-terminal: the polling thread
// reads the five capture blocks and re-arms the capture while the viewer is armed, the curve
// carries the signs the flags give, the old format plots below firmware 1430, and a disarmed or
// closed viewer costs the line no capture read.
#include "LiveRig.h"

#include "TformTALIXZelScope.h"
#include "UnitTalixC.h"
#include "VKChart.h"
#include "VKSignalLed.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace {

bool isCaptureRead(const SimRequest &r) { return r.function == 3 && r.address >= 1000; }

// Reads of registers 1..100 (two per thread cycle) from entry `from` on.
size_t stepReads(const std::vector<SimRequest> &e, size_t from = 0)
{
    size_t n = 0;
    for (size_t i = from; i < e.size(); ++i)
        n += e[i].function == 3 && e[i].address == 1 && e[i].count == 100;
    return n;
}

bool hasBothSigns(const VKChart::Series *s)
{
    bool pos = false, neg = false;
    for (const QPointF &p : s->points()) {
        pos = pos || p.y() > 1.0;
        neg = neg || p.y() < -1.0;
    }
    return pos && neg;
}

struct WaveLive : ::testing::Test
{
    WaveLive() : rig("TALIXC", "", false), unit(rig.sim.model)
    {
        unit.apply("TALIXC");
        // The unit on at full set point: 10 A of load current.
        rig.sim.model.setReg(14, rig.sim.model.reg(14) | TalixCUnit::StatusOn);
        rig.sim.model.setReg(15, 1023);
        unit.recompute();
        unit.takeCapture();
        rig.port.Connect();
        PollingTalixZelx = new TPollingTalixZelx();
        PollingTalixZelx->Model = rig.key;
    }
    ~WaveLive() override
    {
        delete formTALIXZelScope;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VKFreePolling(PollingTalixZelx);
    }
    // Waits until the thread has read n more cycles' step blocks, processing events.
    bool cycles(int n)
    {
        const size_t want = stepReads(rig.trace()) + 2 * size_t(n);
        return rig.waitFor([&] { return stepReads(rig.trace()) >= want; }, 5000);
    }
    LiveRig rig;
    TalixCUnit unit;
};

} // namespace

TEST_F(WaveLive, ArmedViewerReadsFiveBlocksRearmsTheCaptureAndPlotsSignedCurrent)
{
    VKOpenWaveViewer();
    TformTALIXZelScope *w = formTALIXZelScope;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(cycles(1));
    EXPECT_EQ(unit.captureClears(), 0);
    for (const SimRequest &r : rig.trace())
        ASSERT_FALSE(isCaptureRead(r)) << "capture read before the switch was on";

    w->TBChartEnable->click();
    ASSERT_TRUE(rig.waitFor([&] { return unit.captureClears() >= 3 && w->Series1->count() == VKWaveSamples; }, 5000));
    EXPECT_TRUE(hasBothSigns(w->Series1)) << "the flags give the half waves their signs";
    EXPECT_EQ(w->Series4->count(), VKWaveSamples);   // the new format's sign curve

    // Between two captures taken: the five blocks of 120 words in order, then the clearing write.
    const auto e = rig.trace();
    std::vector<size_t> taken;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].note == "capture taken")
            taken.push_back(i);
    ASSERT_GE(taken.size(), 3u);
    for (size_t t = 1; t < taken.size(); ++t) {
        std::vector<int> blocks;
        for (size_t i = taken[t - 1] + 1; i < taken[t]; ++i)
            if (isCaptureRead(e[i])) {
                EXPECT_EQ(e[i].count, 120);
                blocks.push_back(e[i].address);
            }
        EXPECT_EQ(blocks, (std::vector<int>{1001, 1121, 1241, 1361, 1481})) << "capture " << t;
        const SimRequest &clear = e[taken[t]];
        EXPECT_EQ(clear.function, 6);
        EXPECT_EQ(clear.address, 141);
        ASSERT_EQ(clear.values.size(), 1u);
        EXPECT_EQ(clear.values[0] & 1, 0);
    }

    // Firmware below 1430: the old format (no sign curve, the third curve is 5 x sign).
    rig.sim.model.setReg(48, 1400);
    ASSERT_TRUE(rig.waitFor([&] { return w->Series4->count() == 0 && w->Series1->count() == VKWaveSamples; }, 5000));
    const int clears = unit.captureClears();
    ASSERT_TRUE(rig.waitFor([&] { return unit.captureClears() >= clears + 2; }, 5000));
    EXPECT_EQ(w->Series4->count(), 0);
    EXPECT_TRUE(hasBothSigns(w->Series1));
    for (const QPointF &p : w->Series3->points())
        ASSERT_EQ(std::abs(p.y()), 5.0);
    // The peak of a half wave, offset removed (a capture taken while the firmware word changed
    // may still hold the other format, so wait for one of the old format).
    EXPECT_TRUE(rig.waitFor([&] { return w->Decoder.dataArrTotRowData[30] > 900; }, 5000))
        << w->Decoder.dataArrTotRowData[30];

    // The unit switched off: the gate gives a flat zero curve.
    rig.sim.model.setReg(10, 0);
    ASSERT_TRUE(rig.waitFor([&] {
        for (const QPointF &p : w->Series1->points())
            if (p.y() != 0)
                return false;
        return w->Series1->count() == VKWaveSamples;
    }, 5000));
}

TEST_F(WaveLive, DisarmedOrClosedViewerReadsNoBlockAndClosingMidCaptureIsSafe)
{
    VKOpenWaveViewer();
    TformTALIXZelScope *w = formTALIXZelScope;
    w->TBChartEnable->click();
    ASSERT_TRUE(rig.waitFor([&] { return unit.captureClears() >= 1; }, 5000));

    // Switched off: once the step in hand is over, no capture block is read.
    w->TBChartEnable->click();
    EXPECT_FALSE(w->ledLog1->isOn());
    ASSERT_TRUE(cycles(1));
    size_t mark = rig.trace().size();
    ASSERT_TRUE(cycles(2));
    auto e = rig.trace();
    for (size_t i = mark; i < e.size(); ++i) {
        ASSERT_FALSE(isCaptureRead(e[i])) << "capture read while the switch was off";
        ASSERT_NE(e[i].function, 6);
    }

    // On again, then closed while captures arrive: queued refreshes find no viewer.
    w->TBChartEnable->click();
    const int clears = unit.captureClears();
    ASSERT_TRUE(rig.waitFor([&] { return unit.captureClears() > clears; }, 5000));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(formTALIXZelScope, nullptr);
    ASSERT_TRUE(cycles(1));
    mark = rig.trace().size();
    ASSERT_TRUE(cycles(2));
    e = rig.trace();
    for (size_t i = mark; i < e.size(); ++i)
        ASSERT_FALSE(isCaptureRead(e[i])) << "capture read with the viewer closed";

    // A new viewer starts disarmed.
    VKOpenWaveViewer();
    ASSERT_TRUE(cycles(1));
    EXPECT_FALSE(VKPollWaveViewerArmed());
}
