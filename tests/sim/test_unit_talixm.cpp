// The simulated TALIX M-family unit: status following the command word, measurements following the
// reference, and the guarded factory commands.
#include "LoopbackMaster.h"
#include "UnitTalixM.h"
#include "VKUnitWordsTalixM.h"

#include <gtest/gtest.h>

namespace {
// Register P is library reference P+1.
void write(LoopbackMaster &m, int reg, uint16_t v) { m.writeSingleRegister(1, reg + 1, v); }
} // namespace

TEST(UnitTalixM, StatusAndMeasurementsFollowTheCommandsAndTheModelSaysWhoItIs)
{
    // Each key, with the device type expected in register 36 and the code expected in register
    // 121.
    struct Case { const char *key; uint16_t type, code; } cases[] = {
        {"TALIXM", 3, 3}, {"TALIXM3PH", 4, 3}, {"TALIXCL", 6, 6}};
    for (const Case &c : cases) {
        UnitModel model;
        TalixMUnit unit(model);
        ASSERT_TRUE(unit.apply(c.key));
        EXPECT_EQ(model.reg(36), c.type);
        EXPECT_EQ(model.reg(121), c.code);
        // Every preset listed here sets registers 38, 39 and 42.
        EXPECT_NE(model.reg(38), 0);
        EXPECT_NE(model.reg(39), 0);
        EXPECT_NE(model.reg(42), 0);
    }
    UnitModel model;
    TalixMUnit unit(model);
    ASSERT_TRUE(unit.apply("TALIXCL"));
    LoopbackMaster m(model);
    m.openProtocol("COM1", 19200, 8, 1, 0);
    // The write helper adds one to the register number, so this stores 1023 in register 15.
    write(m, 15, 1023);
    EXPECT_EQ(model.reg(12), 0);                  // disabled: no output
    // Command bits 1 and 2 switch the output on: status bit 2 is set, the output reads 100 and
    // register 10 equals register 42.
    write(m, 14, (1u << 1) | (1u << 2));
    EXPECT_EQ(model.reg(13) & (1u << 2), 1u << 2); // ON
    EXPECT_EQ(model.reg(12), 100);
    EXPECT_EQ(model.reg(10), model.reg(42));
    write(m, 17, 512);                            // 50 % limit, still from the external input
    EXPECT_EQ(model.reg(12), 100);
    // Bit 4 of the command word makes the limit held in register 17 take effect.
    write(m, 14, (1u << 1) | (1u << 2) | (1u << 4));
    EXPECT_EQ(model.reg(12), 50);
    EXPECT_EQ(model.reg(13) & (1u << 4), 1u << 4); // in current limit
    // Sets a status bit directly, outside the command path.
    unit.setStatusBit(3, true);
    EXPECT_EQ(model.reg(13) & (1u << 3), 1u << 3);
    write(m, 18, 20);
    EXPECT_EQ(model.reg(18), 20);
}

TEST(UnitTalixM, AFactoryCommandNeedsTheGuardPairThenZero)
{
    UnitModel model;
    TalixMUnit unit(model);
    ASSERT_TRUE(unit.apply("TALIXM"));
    LoopbackMaster m(model);
    m.openProtocol("COM1", 19200, 8, 1, 0);
    // Sets one command bit and then clears it, starting each time from the current value of
    // register 14.
    auto pulse = [&](int bit) {
        write(m, 14, static_cast<uint16_t>(model.reg(14) | (1u << bit)));
        write(m, 14, static_cast<uint16_t>(model.reg(14) & ~(1u << bit)));
    };
    // Arming takes both guard words in this order and then a zero.
    auto arm = [&] {
        write(m, VKTalixM_RegFactoryGuard, VKTalixM_FactoryGuardWord1);
        write(m, VKTalixM_RegFactoryGuard, VKTalixM_FactoryGuardWord2);
        write(m, VKTalixM_RegFactoryGuard, 0);
    };
    pulse(VKTalixM_CmdFactoryLoadBit);              // no guard
    arm();
    pulse(VKTalixM_CmdFactoryLoadBit);
    pulse(VKTalixM_CmdFactorySaveBit);              // the arming was used up
    arm();
    pulse(VKTalixM_CmdFactorySaveBit);
    write(m, VKTalixM_RegFactoryGuard, VKTalixM_FactoryGuardWord2);   // out of order
    write(m, VKTalixM_RegFactoryGuard, VKTalixM_FactoryGuardWord1);
    write(m, VKTalixM_RegFactoryGuard, 0);
    pulse(VKTalixM_CmdFactoryLoadBit);
    // An unguarded pulse is refused, each arming serves only one command, and guard words written
    // out of order arm nothing.
    EXPECT_EQ(unit.factoryJournal(),
              (std::vector<std::string>{"load refused", "load", "save refused", "save", "load refused"}));
}
