// The simulated zone unit over the in-process loopback: its start values, the device mode of
// register 503, the zone count taken only in configuration mode, and outputs, powers and
// currents that follow the set points.
#include "LoopbackMaster.h"
#include "UnitTalixPC.h"
#include "VKUnitWordsTalixPC.h"

#include <gtest/gtest.h>
#include <vector>

TEST(UnitTalixPC, StartsWithItsZonesFirmwareAndModules)
{
    struct Case { const char *key; int zones; uint16_t firmware, modules, model; };
    const Case cases[] = {{"TALIXPC", 24, 400, 7, 0x5043}, {"TALIXPCRST", 8, 582, 1, 0x7063},
                          {"TALIXPN", 24, 400, 7, 0x5043}, {"TALIXPN2", 24, 400, 7, 0x5250}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        UnitModel m;
        TalixPCUnit u(m);
        ASSERT_TRUE(u.apply(c.key));
        EXPECT_EQ(m.reg(525), c.zones);
        EXPECT_EQ(m.reg(362), c.firmware);
        EXPECT_EQ(m.reg(936), c.modules);
        EXPECT_EQ(m.reg(1000), c.model);
        EXPECT_EQ(m.reg(503), 0);
        // Every zone in use has an output at its set point and some power.
        for (int i = 0; i < c.zones; ++i) {
            EXPECT_EQ(m.reg(260 + i), m.reg(100 + i)) << i;
            EXPECT_GT(m.reg(550 + i), 0) << i;
        }
    }
    UnitModel m;
    TalixPCUnit u(m);
    EXPECT_FALSE(u.apply("TALIXC"));
}

TEST(UnitTalixPC, DeviceModeAndZoneCount)
{
    UnitModel m;
    TalixPCUnit u(m);
    ASSERT_TRUE(u.apply("TALIXPC"));
    LoopbackMaster master(m);
    master.openProtocol("COM1", 19200, 8, 1, 0);
    // Register P is reference P + 1.
    const auto write = [&](int reg, uint16_t v) { master.writeSingleRegister(1, reg + 1, v); };
    // Operative: the zone count is not taken.
    write(525, 12);
    EXPECT_EQ(m.reg(525), 24);
    struct Step { uint16_t write, reads; };
    const Step steps[] = {{VKTalixPC_CmdEnterConfig, VKTalixPC_ModeConfig},
                          {1234, VKTalixPC_ModeConfig},
                          {VKTalixPC_CmdEnterCalib, VKTalixPC_ModeCalib},
                          {VKTalixPC_CmdOperative, VKTalixPC_ModeOperative}};
    for (const Step &s : steps) {
        write(503, s.write);
        EXPECT_EQ(m.reg(503), s.reads) << s.write;
    }
    write(503, VKTalixPC_CmdEnterConfig);
    write(525, 12);
    EXPECT_EQ(m.reg(525), 12);
    // Zones above the count are off.
    EXPECT_EQ(m.reg(260 + 12), 0);
    EXPECT_EQ(m.reg(550 + 12), 0);
    EXPECT_GT(m.reg(550 + 11), 0);
}

TEST(UnitTalixPC, OutputsFollowTheSetPointsAndMeasuresFollowTheOutputs)
{
    UnitModel m;
    TalixPCUnit u(m);
    ASSERT_TRUE(u.apply("TALIXPC"));
    m.setReg(124, 50);      // 5.0 kW load
    m.setReg(100, 1000);    // 100.0 %
    m.setReg(505, 400);
    u.settle();
    EXPECT_EQ(m.reg(260), 1000);
    EXPECT_NEAR(m.reg(550), 500, 6);     // 5.00 kW, within the ripple
    EXPECT_NEAR(m.reg(526), 125, 2);     // 12.5 A at 400 V
    // A new set point is reached step by step (at most 20 %/s).
    m.setReg(100, 0);
    u.step(1000);
    EXPECT_EQ(m.reg(260), 800);
    for (int k = 0; k < 5; ++k)
        u.step(1000);
    EXPECT_EQ(m.reg(260), 0);
    EXPECT_EQ(m.reg(550), 0);
    // 2/3PH: the same current in each phase.
    UnitModel m3;
    TalixPCUnit u3(m3);
    ASSERT_TRUE(u3.apply("TALIXPCRST"));
    EXPECT_GT(m3.reg(526), 0);
    EXPECT_EQ(m3.reg(526), m3.reg(534));
    EXPECT_EQ(m3.reg(526), m3.reg(542));
}

TEST(UnitTalixPC, HarnessWords)
{
    UnitModel m;
    TalixPCUnit u(m);
    ASSERT_TRUE(u.apply("TALIXPC"));
    u.setAlarmWord(2, 0x0101);
    u.setMasterErrors(0x0001, 0x0080);
    u.setDigitalInputs(0x000F);
    u.setShortCircuit(0x0004);
    u.setSpSourceFlags(true, false, true, false);
    EXPECT_EQ(m.reg(254), 0x0101);
    EXPECT_EQ(m.reg(652), 0x0001);
    EXPECT_EQ(m.reg(653), 0x0080);
    EXPECT_EQ(m.reg(256), 0x000F);
    EXPECT_EQ(m.reg(522), 0x0004);
    EXPECT_EQ(m.reg(287), 1);
    EXPECT_EQ(m.reg(288), 0);
    EXPECT_EQ(m.reg(289), 1);
    EXPECT_EQ(m.reg(290), 0);
}

TEST(UnitTalixPC, SetPointSourceCalibrationAndDefaultCommands)
{
    UnitModel m;
    TalixPCUnit u(m);
    ASSERT_TRUE(u.apply("TALIXPC"));
    LoopbackMaster master(m);
    master.openProtocol("COM1", 19200, 8, 1, 0);
    const auto write = [&](int reg, uint16_t v) { master.writeSingleRegister(1, reg + 1, v); };
    const auto flags = [&] { return std::vector<int>{m.reg(287), m.reg(288), m.reg(289), m.reg(290)}; };

    // Set points from one PC connection at a time; with none the unit's own source (365).
    EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0, 1}));
    write(287, 1);
    EXPECT_EQ(flags(), (std::vector<int>{1, 0, 0, 0}));
    write(288, 1);
    EXPECT_EQ(flags(), (std::vector<int>{0, 1, 0, 0}));
    write(365, 3);
    write(288, 0);
    EXPECT_EQ(flags(), (std::vector<int>{0, 0, 1, 0}));

    // A calibration command stores the present raw measure as its point.
    m.setReg(504, 1999);
    write(913, 1);
    EXPECT_EQ(m.reg(913), 1999);
    write(907, 100);   // 10.0 A applied to channels 9-16
    write(905, 1);
    EXPECT_EQ(m.reg(905), 505);
    write(908, 1);
    EXPECT_EQ(m.reg(908), 122);
    // Default commands are taken and read 0 again.
    for (int reg : {357, 358, 926}) {
        write(reg, 1);
        EXPECT_EQ(m.reg(reg), 0) << reg;
    }
    // A block write reaches every register of the block.
    const uint16_t block[] = {11, 12, 13};
    master.writeMultipleRegisters(1, 197 + 1, block, 3);
    EXPECT_EQ(m.reg(197), 11);
    EXPECT_EQ(m.reg(199), 13);
}
