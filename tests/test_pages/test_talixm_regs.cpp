// The TALIX M / M 3PH / CL register rules: codes to pages and monitor texts, pages by unit type,
// the interlock of the forcing inputs, the accepted types with the message, the conversions.
#include "VKTalixMRegs.h"

#include <gtest/gtest.h>

using namespace VKTalixM;

TEST(TalixMRegs, FiringCodesSelectTheirPageAndMonitorText)
{
    // Code 0 is the only code whose page and monitor text disagree: it selects the ZC page but the
    // monitor reads "NO".
    struct Case { uint16_t code; int page; const char *monitor; } cases[] = {
        {1, PageZC, "ZC"}, {2, PageSC, "SC"}, {3, PageBF, "BF"}, {19, PageBF_S, "BF_r"},
        {35, PageBF_DT, "BFdt"}, {4, PagePA, "PA"}, {20, PagePA_S, "PA+S"}, {0, PageZC, "NO"},
    };
    for (const Case &c : cases) {
        const auto m = DecodeFiring(c.code);
        ASSERT_TRUE(m) << c.code;
        EXPECT_EQ(m->page, c.page) << c.code;
        EXPECT_STREQ(m->monitor, c.monitor) << c.code;
    }
    // Codes are matched exactly, so one past a known code (5, 21, 36) decodes to nothing, as does
    // the all-ones word.
    for (uint16_t unknown : {5, 21, 36, 0xFFFF})
        EXPECT_FALSE(DecodeFiring(unknown)) << unknown;
    // What a click on each page writes.
    const uint16_t written[FiringPageCount] = {1, 2, 3, 19, 35, 4, 20};
    // Page indices run ZC, SC, BF, BF+S, BF+DT, PA, PA+S; each index maps back to the code that
    // decodes to it, so a tab click writes the same code a read would show.
    for (int p = 0; p < FiringPageCount; ++p)
        EXPECT_EQ(FiringPageCode(p), written[p]) << p;
}

TEST(TalixMRegs, FeedbackCodesSelectTheirPageMonitorAndRequestKey)
{
    struct Case { uint16_t code; int page; const char *monitor, *request; } cases[] = {
        {0, PageV2, "V2", "RequestV2"}, {32, PageV, "V", "RequestV"}, {64, PageI, "I", "RequestI"},
        {128, PageP, "VxI", "RequestVxI"}, {1, PageNO, "NO", "Request"},
    };
    for (const Case &c : cases) {
        const auto m = DecodeFeedback(c.code);
        ASSERT_TRUE(m) << c.code;
        EXPECT_EQ(m->page, c.page);
        EXPECT_STREQ(m->monitor, c.monitor);
        EXPECT_STREQ(m->requestKey, c.request);
        // The round trip holds for every page here, including PageNO, which writes code 1.
        EXPECT_EQ(FeedbackPageCode(c.page), c.code);
    }
    // 33 is 32 with bit 0 set; it is refused rather than masked down to the V page.
    EXPECT_FALSE(DecodeFeedback(2));
    EXPECT_FALSE(DecodeFeedback(33));
}

TEST(TalixMRegs, FiringPagesAndLimitPanelsFollowTheUnitType)
{
    // Types 4 and 5 offer only ZC and BF, type 6 offers only the BF+DT, PA and PA+S pages, and
    // only type 6 shows the current-limit panel.
    struct Case { uint16_t type; std::array<bool, FiringPageCount> firing; bool limit; } cases[] = {
        //        ZC     SC     BF     BF+S   BF+DT  PA     PA+S
        {3, {true, true, true, true, true, true, true}, false},
        {4, {true, false, true, false, false, false, false}, false},
        {5, {true, false, true, false, false, false, false}, false},
        {6, {false, false, false, false, true, true, true}, true},
    };
    for (const Case &c : cases) {
        const auto l = LayoutForType(c.type);
        ASSERT_TRUE(l) << c.type;
        EXPECT_EQ(l->firing, c.firing) << c.type;
        EXPECT_EQ(l->currentLimit, c.limit) << c.type;
    }
    // Any type outside 3 to 6 has no layout at all, not an empty one.
    for (uint16_t other : {0, 2, 7, 255})
        EXPECT_FALSE(LayoutForType(other)) << other;
}

TEST(TalixMRegs, AnActiveInputWithTheFunctionBlocksThePagerWrite)
{
    constexpr uint16_t di1 = 1u << 8, di2 = 1u << 9;
    // r32 and r33 hold the functions of inputs 1 and 2, and bits 8 and 9 of r13 their states.
    // Traced case by case, the write is refused only when at least one input has the function and
    // every input that has it is active. With 4 (phase angle, per these cases) in both r32 and r33
    // and only di1 set, input 2 is inactive, so the write goes.
    struct Case { int function; uint16_t r32, r33, r13; bool write; } cases[] = {
        {DIForcePhaseAngle, 0, 3, di1 | di2, true},          // no input has the function
        {DIForcePhaseAngle, 4, 3, 0, true},                  // input 1 has it, inactive
        {DIForcePhaseAngle, 4, 3, di1, false},               // input 1 has it, active
        {DIForcePhaseAngle, 4, 4, di1, true},                // input 2 has it too, inactive
        {DIForcePhaseAngle, 4, 4, di1 | di2, false},         // both active
        {DIForcePhaseAngle, 3, 4, di2, false},
        {DIForcePhaseAngle, 3, 4, di1, true},
        {DIForceVoltage, 2, 0, di1, false},
        {DIForceVoltage, 4, 0, di1, true},                   // another pager's function
    };
    for (const Case &c : cases)
        EXPECT_EQ(PagerWriteAllowed(c.function, c.r32, c.r33, c.r13), c.write)
            << c.function << ' ' << c.r32 << ' ' << c.r33 << ' ' << c.r13;
}

TEST(TalixMRegs, TheFiringPagerHoldsPAPlusSWhileAForcePhaseAngleInputIsActive)
{
    constexpr uint16_t di1 = 1u << 8, di2 = 1u << 9;
    // The fourth argument is whether the pager sits on PA+S; the move is refused only when it does
    // and an input with the phase-angle function is active.
    EXPECT_FALSE(FiringChangeAllowed(4, 0, di1, true));
    EXPECT_FALSE(FiringChangeAllowed(0, 4, di2, true));
    EXPECT_TRUE(FiringChangeAllowed(4, 0, di1, false));     // from any other page it moves
    EXPECT_TRUE(FiringChangeAllowed(4, 0, di2, true));      // input 1 not active
    EXPECT_TRUE(FiringChangeAllowed(2, 3, di1 | di2, true)); // no input forces phase angle
}

TEST(TalixMRegs, EachModelAcceptsItsUnitTypes)
{
    EXPECT_TRUE(TypeAccepted("TALIXM", 3));
    EXPECT_FALSE(TypeAccepted("TALIXM", 4));
    EXPECT_TRUE(TypeAccepted("TALIXM3PH", 4));
    EXPECT_TRUE(TypeAccepted("TALIXM3PH", 5));
    EXPECT_FALSE(TypeAccepted("TALIXM3PH", 3));
    EXPECT_TRUE(TypeAccepted("TALIXCL", 6));
    EXPECT_FALSE(TypeAccepted("TALIXCL", 3));
    EXPECT_EQ(RequiredTypeText("TALIXM"), "0003");
    EXPECT_EQ(RequiredTypeText("TALIXM3PH"), "0004 or 0005");
    EXPECT_EQ(RequiredTypeText("TALIXCL"), "0006");
}

TEST(TalixMRegs, TheUnitTypeMessageQuotesBothRegisters)
{
    // Without the type flag the message carries only the Par121 line, and the model prints as four
    // uppercase hex digits.
    EXPECT_EQ(UnitTypeMessage("Unit type not valid for&nbsp;", "TALIX CL", 0x0003, "0006", false, 6, "TALIXCL"),
              "Unit type not valid for&nbsp; <B>TALIX CL</B><HR><BR> (Par121) Actual Model  = <B>0003</B>Hex"
              " --> Model required  = <B>0006</B>Hex<BR>");
    // With the flag a Par036 line follows, the type 0x0A printed as "000A" and the required text
    // taken from the model.
    EXPECT_EQ(UnitTypeMessage("X", "TALIX M 3PH", 0x0003, "0003", true, 0x0A, "TALIXM3PH"),
              "X <B>TALIX M 3PH</B><HR><BR> (Par121) Actual Model  = <B>0003</B>Hex --> Model required  = <B>0003</B>Hex<BR>"
              "(Par036) Actual Type = <B>000A</B>Hex  --> Type required  = <B>0004 or 0005</B>Hex<BR>");
}

TEST(TalixMRegs, Conversions)
{
    EXPECT_EQ(LimitPercent(1024), 100);
    EXPECT_EQ(LimitPercent(1023), 99);   // the shift truncates
    EXPECT_EQ(LimitPercent(0), 0);
    EXPECT_EQ(LimitRaw(100), 1024);
    EXPECT_EQ(LimitRaw(50), 512);
    // 33 × 1024 / 100 is 337.92, and the fraction is dropped.
    EXPECT_EQ(LimitRaw(33), 337);
    EXPECT_EQ(RescalingRaw(100), 255);
    // 50 × 255 / 100 is 127.5, and the result is 127.
    EXPECT_EQ(RescalingRaw(50), 127);
    EXPECT_EQ(ReferencePreset(0), 0);
    EXPECT_EQ(ReferencePreset(50), 512);
    EXPECT_EQ(ReferencePreset(100), 1023);
    // A zero full scale comes back as 1, while a nonzero one passes through unchanged.
    EXPECT_EQ(FullScale(0), 1);
    EXPECT_EQ(FullScale(480), 480);
}
