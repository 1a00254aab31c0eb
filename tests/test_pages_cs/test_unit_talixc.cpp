// The simulated C-family unit the TEST pages are tested against: its write lock, live values that
// follow the commands, status bits, the current limit and the energy totaliser.
#include "LoopbackMaster.h"
#include "UnitModel.h"
#include "UnitTalixC.h"
#include "VKUnitWordsTalixC.h"

#include <gtest/gtest.h>


namespace {

struct Unit : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(unit.apply("TALIXC"));
        master.openProtocol(QStringLiteral("sim"), 19200, 8, 1, 0);
    }
    uint16_t read(int reg)
    {
        uint16_t v = 0;
        master.readMultipleRegisters(1, reg + 1, &v, 1);
        return v;
    }
    void write(int reg, uint16_t v) { master.writeSingleRegister(1, reg + 1, v); }

    UnitModel model;
    TalixCUnit unit{model};
    LoopbackMaster master{model};
};

} // namespace

TEST_F(Unit, ConfigurationWritesNeedTheUnlockWord)
{
    EXPECT_EQ(read(36), 7);
    EXPECT_EQ(read(121), 7);
    write(23, 99);   // acknowledged, ignored while locked
    EXPECT_EQ(read(23), 10);
    write(15, 512);  // the set point stays writable
    EXPECT_EQ(read(15), 512);
    write(VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord);
    write(23, 99);
    EXPECT_EQ(read(23), 99);
    write(VKTalixC_RegWriteLock, 0);
    write(23, 5);
    EXPECT_EQ(read(23), 99);
}

// TALIX S and TaleX 1x3 lock by the access level of their TEST page, not for a recipe download:
// their configuration takes writes without the unlock word.
TEST_F(Unit, OnlyTheLockingModelsWaitForTheUnlockWord)
{
    const struct {
        const char *key;
        bool locks;
    } cases[] = {{"TALIXC", true}, {"TALIXC3PH", true}, {"TALEX", true}, {"TALIXS", false}, {"TALEX1x3", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(unit.apply(c.key));
        write(23, 99);
        EXPECT_EQ(read(23) == 99, !c.locks);
    }
}

TEST_F(Unit, MeasurementsFollowTheCommands)
{
    struct Case {
        uint16_t cmd, setPoint, rescale;
        uint16_t output, volts, tenthAmps;
        bool on;
    } cases[] = {
        {0x0002, 1023, 255, 0, 0, 0, false},     // disabled: nothing flows
        {0x0006, 1023, 255, 100, 400, 100, true},
        {0x0006, 512, 255, 50, 200, 50, true},
        {0x0006, 1023, 128, 50, 201, 50, true},  // rescaled to 50 %
        {0x0006, 0, 255, 0, 0, 0, true},
    };
    write(VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmd << " " << c.setPoint << " " << c.rescale);
        write(16, c.rescale);
        write(15, c.setPoint);
        write(14, c.cmd);
        EXPECT_EQ(read(12), c.output);
        EXPECT_EQ(read(10), c.volts);
        EXPECT_EQ(read(11), c.tenthAmps);
        EXPECT_EQ(((read(13) >> 2) & 1) != 0, c.on);
        EXPECT_EQ(read(123), uint16_t(c.volts * c.tenthAmps / 1000));   // 0.1 kW
    }
}

TEST_F(Unit, CurrentLimitFromThePageCapsTheCurrent)
{
    write(VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord);
    write(38, 500);    // 50.0 A load on a 40 A unit
    write(17, 511);    // limit at 50 % of the unit: 20 A
    write(15, 1023);
    write(14, 0x0006);
    EXPECT_EQ(read(11), 500);
    EXPECT_FALSE((read(13) >> 4) & 1);
    write(14, 0x0016);  // limit from the page
    EXPECT_NEAR(read(11), 200, 1);
    EXPECT_TRUE((read(13) >> 4) & 1);
    unit.setStatusBit(8, true);   // digital input 1 from the harness
    EXPECT_TRUE((read(13) >> 8) & 1);
    EXPECT_TRUE((read(13) >> 4) & 1) << "harness bits keep the unit's own";
}

TEST_F(Unit, EnergyCountsWhilePowerFlowsAndResets)
{
    write(15, 1023);
    write(14, 0x0006);
    const uint16_t tenthKw = read(123);
    ASSERT_EQ(tenthKw, 40);   // 400 V x 10 A = 4.0 kW
    unit.step(3600 * 1000 / 4);   // a quarter of an hour at 4 kW: 1 kWh
    EXPECT_EQ(unit.energyCount(), 10u);
    EXPECT_EQ(read(125), 10);
    write(123, 0);
    EXPECT_EQ(read(125), 0);
    EXPECT_EQ(read(126), 0);
    EXPECT_EQ(read(123), tenthKw) << "the power reading itself goes on";
    write(14, 0x0002);
    unit.step(3600 * 1000);
    EXPECT_EQ(unit.energyCount(), 0u);
}

TEST_F(Unit, ServiceCommandsCalibrationAndConfigurationGuards)
{
    write(VKTalixC_RegWriteLock, VKTalixC_WriteUnlockWord);
    // A calibration command is answered after the unit's time, with the answer the harness chose.
    unit.setCalibrationDelay(0);   // answered at the next step of its clock
    write(35, 3);
    EXPECT_EQ(read(35), 3);
    unit.step(10);
    EXPECT_EQ(read(35), 10);
    unit.setCalibrationAnswer(12);
    write(35, 2);
    unit.step(10);
    EXPECT_EQ(read(35), 12);
    write(35, 7);   // not a command: stays as written
    unit.step(10);
    EXPECT_EQ(read(35), 7);

    // Save: bit 6 of 14, then its guard; a guard without its bit is refused; restore with bit 7.
    write(14, read(14) | (1u << 6));
    write(VKTalixC_RegConfGuard, VKTalixC_SaveGuardWord);
    EXPECT_FALSE((read(14) >> 6) & 1u);
    write(VKTalixC_RegConfGuard, VKTalixC_RestoreGuardWord);
    write(14, read(14) | (1u << 7));
    write(VKTalixC_RegConfGuard, VKTalixC_RestoreGuardWord);
    EXPECT_FALSE((read(14) >> 7) & 1u);
    write(VKTalixC_RegFactoryCmd, 1234);
    write(VKTalixC_RegFactoryCmd, VKTalixC_FactoryDefaultWord);
    EXPECT_EQ(unit.serviceJournal(), std::vector<std::string>({"save", "restore refused", "restore",
                                                               "factory default refused", "factory default"}));
}
