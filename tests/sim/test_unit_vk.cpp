// The simulated VK47 unit: packed firing settings behind the write-enable window, the input
// functions, and status, calibrate, reset and current as on the VK64.
#include "LoopbackMaster.h"
#include "UnitVK.h"
#include "VKUnitWordsVK58.h"

#include <gtest/gtest.h>

namespace {
// Register P is library reference P+1.
void write(LoopbackMaster &m, int reg, uint16_t v) { m.writeSingleRegister(1, reg + 1, v); }
} // namespace

TEST(UnitVK47, FiringSettingsTakeOnlyInsideTheWriteWindow)
{
    UnitModel model;
    VKUnit unit(model);
    ASSERT_TRUE(unit.apply("VK47"));
    EXPECT_EQ(model.reg(121) & 0xFF, 1);
    LoopbackMaster m(model);
    m.openProtocol("COM1", 9600, 8, 1, 0);
    const uint16_t before = model.reg(125);
    write(m, 125, 0x0214);   // no enable word: acknowledged, not taken
    EXPECT_EQ(model.reg(125), before);
    write(m, VK58_RegWriteEnable, VK58_WriteEnableWord);
    write(m, 125, 0x0214);
    write(m, 126, VKUnit::pack(3, 40));
    write(m, 127, VKUnit::pack(60, 255));
    write(m, 124, VKUnit::pack(20, 25));
    EXPECT_EQ(model.reg(125), 0x0214);
    EXPECT_EQ(model.reg(126), VKUnit::pack(3, 40));
    EXPECT_EQ(model.reg(127), VKUnit::pack(60, 255));
    EXPECT_EQ(model.reg(124), VKUnit::pack(20, 25));
    unit.setInputFunctions(4, 0);
    EXPECT_EQ(model.reg(32), 4);
    EXPECT_EQ(model.reg(33), 0);
}

TEST(UnitVK47, StatusCalibrateResetAndCurrent)
{
    UnitModel model;
    VKUnit unit(model);
    ASSERT_TRUE(unit.apply("VK47"));
    LoopbackMaster m(model);
    m.openProtocol("COM1", 9600, 8, 1, 0);
    write(m, 5, 255);
    unit.step();
    EXPECT_EQ(model.reg(1), 200);   // enabled at full reference
    write(m, 4, 0x0000);
    unit.step();
    EXPECT_EQ(model.reg(1), 0);
    EXPECT_EQ(model.reg(3) & 0x04, 0);   // not firing
    write(m, 4, 0x0004);
    EXPECT_EQ(model.reg(3) & 0x04, 0x04);
    unit.setAlarms(true, true, false, false);
    write(m, 4, 0x000C);                 // reset
    EXPECT_EQ(model.reg(3) & 0x03, 0);
    unit.setCalibrationTime(0);
    write(m, 4, 0x0005);                 // calibrate
    EXPECT_EQ(model.reg(3) & 0x08, 0x08);
    unit.step();                         // calibration over
    EXPECT_EQ(model.reg(3) & 0x08, 0);
}
