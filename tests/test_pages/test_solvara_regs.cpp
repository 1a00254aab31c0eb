// Scales, gauge positions, load picture, lights and the START/STOP plan of the SOLVARA and VK58E
// page, on words as the unit reports them.
#include "VKSolvaraRegs.h"

#include "TVKValue.h"

#include <gtest/gtest.h>
#include <optional>

using namespace VKSolvara;

// The expected results show a rated voltage of 0 falling back to the 600 V scale, and halves
// rounding to the even neighbour: 230.5 gives 230, 231.5 gives 232.
TEST(SolvaraScales, VoltageFromTheRatedLineVoltageOr600)
{
    const struct { double u; int max; const char *text; } cases[] = {
        {0, 600, "600V"}, {400, 400, "400V"}, {480, 480, "480V"}, {230.5, 230, "230V"}, {231.5, 232, "232V"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.u);
        const VoltageScale s = VoltageScaleFor(c.u);
        EXPECT_EQ(s.max, c.max);
        EXPECT_EQ(s.text, QString::fromLatin1(c.text));
    }
}

TEST(SolvaraScales, PowerOnlyWithBothRatingsAndAboveTheThreshold)
{
    // Each row gives the two rating words, the same ratings as values, the decimals word of 125,
    // and the full scale expected in kW, or none when the gauge keeps its scale.
    const struct { uint16_t r116, r119; double p116, p119; uint16_t r125; std::optional<int> kw; } cases[] = {
        {400, 100, 400, 100, 0, 69},           // 69,200 VA
        {0, 100, 0, 100, 0, std::nullopt},     // no rated voltage: the gauge keeps its scale
        {400, 0, 400, 0, 0, std::nullopt},     // no rated current
        {400, 250, 400, 25.0, 1, 2},           // 17,300 / 1000 / 10 = 1.73
        {230, 1, 230, 1, 0, std::nullopt},     // 397.9 is not above 1,000
        {400, 1000, 400, 100.0, 1, 7},         // 69,200 / 1000 / 10 = 6.92
        {400, 100, 400, 100, 400, std::nullopt}, // an absurd decimals word: no scale
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(PowerScaleFor(c.r116, c.r119, c.p116, c.p119, c.r125), c.kw);
    }
}

TEST(SolvaraScales, CurrentFromRatedCurrentDivDecimals)
{
    // The expected maxima truncate the quotient rather than round it: 259 / 10 gives 25 and 65535
    // / 10^4 gives 6. Any quotient under 2 has no scale, as with 15 / 10, 1, 0 and 65535 / 10^5.
    const struct { uint16_t r119, r125; std::optional<int> max; } cases[] = {
        {250, 1, 25}, {15, 1, std::nullopt}, {100, 0, 100}, {2, 0, 2}, {1, 0, std::nullopt}, {0, 0, std::nullopt},
        {65535, 4, 6}, {65535, 5, std::nullopt}, {65535, 300, std::nullopt}, {259, 1, 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r119 << " / " << c.r125);
        EXPECT_EQ(CurrentScaleFor(c.r119, c.r125), c.max);
    }
    EXPECT_EQ(CurrentScaleText(25), QStringLiteral("25A"));
    EXPECT_EQ(CurrentScaleText(100), QStringLiteral("100A"));
}

TEST(SolvaraPositions, PercentLineAndCurrentGauges)
{
    TVKValue tenths;   // 0.0 .. 100.0 %
    tenths.VKInit(QStringLiteral("004"), 0, 0, 1000, 0, 1000, QStringLiteral("%"), 1, false, true, 400, true);
    TVKValue zeroMax;
    zeroMax.VKInit(QStringLiteral("010"), 0, 0, 0, 0, 0, QStringLiteral("%"), 1, false, true, 400, true);
    TVKValue volts;
    volts.VKInit(QStringLiteral("011"), 0, 0, 65535, 0, 65535, QStringLiteral("V"), 0, true, true, 400, true);

    // A parameter with a zero maximum, or a null parameter, puts the gauge at 0.
    EXPECT_EQ(PercentPosition(500, &tenths), 50);
    EXPECT_EQ(PercentPosition(1000, &tenths), 100);
    EXPECT_EQ(PercentPosition(125, &tenths), 12);   // 12.5 to the even neighbour
    EXPECT_EQ(PercentPosition(135, &tenths), 14);
    EXPECT_EQ(PercentPosition(500, &zeroMax), 0);
    EXPECT_EQ(PercentPosition(500, nullptr), 0);
    EXPECT_EQ(ScaledPosition(400, &volts), 400);
    EXPECT_EQ(ScaledPosition(400, &zeroMax), 0);
    // Current positions divide by ten for each decimal and round halves to even, so 80.5 gives 80
    // and 81.5 gives 82.
    EXPECT_EQ(CurrentPosition(800, 1), 80);
    EXPECT_EQ(CurrentPosition(805, 1), 80);
    EXPECT_EQ(CurrentPosition(815, 1), 82);
    EXPECT_EQ(CurrentPosition(42, 0), 42);
}

TEST(SolvaraPictures, LoadConnectionFrom98)
{
    // Only connection words 0 to 3 have a picture, and each one shows the picture of the same
    // number.
    for (uint16_t w : {0, 1, 2, 3})
        EXPECT_EQ(LoadPicture(w), std::optional<int>(w));
    for (uint16_t w : {4, 5, 0xFFFF})
        EXPECT_EQ(LoadPicture(w), std::nullopt) << w;
}

TEST(SolvaraLights, AlarmAndIoBits)
{
    // The set bits match the named lights: 0x0031 is bits 0, 4 and 5 for the three alarms, and
    // 0x0007 is bits 0 to 2. 0x003F is bits 0 to 5 for the inputs, and 0x000A is bits 1 and 3,
    // which light outputs 1 and 3.
    Lights l = DecodeLights(0x0031, 0x0007, 0x003F, 0x000A);
    EXPECT_TRUE(l.phaseLost && l.externalAlarm && l.overTemperature);
    EXPECT_TRUE(l.scrFault && l.heaterBreak && l.unbalancedLoad);
    for (bool b : l.inputs)
        EXPECT_TRUE(b);
    EXPECT_FALSE(l.outputs[0]);
    EXPECT_TRUE(l.outputs[1]);
    EXPECT_FALSE(l.outputs[2]);
    EXPECT_TRUE(l.outputs[3]);

    // Phase rotation (bit 1) and the bits above the named ones light nothing.
    l = DecodeLights(0xFFCE, 0xFFF8, 0xFFC0, 0xFFF0);
    // Each word here is the complement of the one above, for example 0xFFCE = ~0x0031. 0xFFF0
    // clears bits 0 to 3, so every flag must read only its own bit.
    EXPECT_FALSE(l.phaseLost || l.externalAlarm || l.overTemperature);
    EXPECT_FALSE(l.scrFault || l.heaterBreak || l.unbalancedLoad);
    for (bool b : l.inputs)
        EXPECT_FALSE(b);
    for (bool b : l.outputs)
        EXPECT_FALSE(b);
}

TEST(SolvaraStartStop, PlanFromTheWordsOf5And45)
{
    using W = std::vector<std::pair<int, uint16_t>>;
    // When word 5 is 0, the plan raises it to 1 for the write of 45 and then puts it back to 0. At
    // 1, only 45 is written, and any other value gives no writes. Word 45 becomes 0 only when it
    // reads exactly 1, so 7 turns into 1.
    const struct { uint16_t r5, r45; W writes; } cases[] = {
        {0, 0, {{5, 1}, {45, 1}, {5, 0}}},
        {0, 1, {{5, 1}, {45, 0}, {5, 0}}},
        {1, 0, {{45, 1}}},
        {1, 1, {{45, 0}}},
        {1, 7, {{45, 1}}},
        {2, 0, {}},
        {0xFFFF, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r5 << "/" << c.r45);
        W got;
        for (const DirectWrite &w : StartStopPlan(c.r5, c.r45)) {
            got.emplace_back(w.reg, w.value);
            // The pause is checked on each write, so an empty plan checks no pause.
            EXPECT_EQ(w.pauseMs, 100);
        }
        EXPECT_EQ(got, c.writes);
    }
}
