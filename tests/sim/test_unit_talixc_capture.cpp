// The simulated C-family unit's current capture: a new capture each time the program clears the
// ready bit, noted in the trace; amplitude from the load current; zero-crossing flags in the new
// format, offset magnitudes in the old one.
#include "LoopbackMaster.h"
#include "UnitModel.h"
#include "UnitTalixC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct TalixCCapture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(unit.apply("TALIXC"));
        master.openProtocol(QStringLiteral("sim"), 19200, 8, 1, 0);
    }
    void write(int reg, uint16_t v) { master.writeSingleRegister(1, reg + 1, v); }
    void take() { write(141, static_cast<uint16_t>(model.reg(141) & ~1)); }
    std::vector<uint16_t> words()
    {
        std::vector<uint16_t> w(600);
        for (int n = 0; n < 600; ++n)
            w[n] = model.reg(1001 + n);
        return w;
    }

    UnitModel model;
    TalixCUnit unit{model};
    LoopbackMaster master{model};
};

} // namespace

TEST_F(TalixCCapture, EachClearingTakesANewCaptureThatFollowsTheLoad)
{
    EXPECT_EQ(model.reg(141) & 1, 1);   // ready from the start
    EXPECT_EQ(model.reg(48), 1450);
    write(15, 1023);
    write(14, static_cast<uint16_t>(model.reg(14) | TalixCUnit::StatusOn));   // 10 A of load
    take();
    EXPECT_EQ(unit.captureClears(), 1);
    EXPECT_EQ(model.reg(141) & 1, 1);
    EXPECT_EQ(model.trace().entries().back().note, "capture taken");

    // New format: bit 15 on the voltage crossings, the peak as the viewer decodes it
    // (P39 x M / 2243 / 10 x 1.3) about the peak of 10 A.
    const auto w = words();
    int flags = 0, peak = 0;
    for (uint16_t v : w) {
        flags += v >> 15;
        peak = std::max(peak, v & 0x7FFF);
    }
    EXPECT_EQ(flags, 10);
    EXPECT_EQ(w[0] >> 15, 1);
    EXPECT_NEAR(model.reg(39) * peak / 2243.0 / 10.0 * 1.3, 10 * std::sqrt(2.0), 0.05);

    // Switched off: zero current, the crossings still flagged.
    write(14, static_cast<uint16_t>(model.reg(14) & ~TalixCUnit::StatusOn));
    take();
    for (uint16_t v : words())
        ASSERT_EQ(v & 0x7FFF, 0);
    EXPECT_EQ(words()[60] >> 15, 1);

    // Old format (firmware below 1430, as the simulator's `set 48 1400`): offset magnitudes, no
    // flags; with P39 = 400 the offset is (round(2.0) x 4095) div 400 = 20.
    model.setReg(48, 1400);
    write(14, static_cast<uint16_t>(model.reg(14) | TalixCUnit::StatusOn));
    take();
    const auto o = words();
    EXPECT_EQ(*std::min_element(o.begin(), o.end()), 20);
    const int top = *std::max_element(o.begin(), o.end());
    EXPECT_NEAR(model.reg(39) * (top - 20) / 4096.0 * 1.4 / 10.0, 10 * std::sqrt(2.0), 0.05);
    EXPECT_EQ(unit.captureClears(), 3);
    // A write that leaves bit 0 set takes nothing.
    write(141, static_cast<uint16_t>(model.reg(141) | 1));
    EXPECT_EQ(unit.captureClears(), 3);
}
