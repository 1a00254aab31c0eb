// Which writes the set point's guard stands before: register 15 on the pages of the TALIX C
// family (TALIX C, TaleX, TaleX 1x3, TALIX S), and the TaleX 1x3's channels 2 and 3. Another
// family's register 15 is its own, whatever its registers 5 and 2 hold.
#include "VKTalixCSetPointGuard.h"

#include <gtest/gtest.h>

TEST(SetPointGuardRules, OnlyTheFamilysSetPointRegistersAreGuarded)
{
    struct Case {
        const char *model;
        int reg;
        bool guarded;
    } cases[] = {
        {"TALIXC", 15, true},     {"TALIXC3PH", 15, true}, {"TALEX", 15, true},     {"TALEX1x3", 15, true},
        {"TALEX1x3", 68, true},   {"TALEX1x3", 69, true},  {"TALIXS", 15, true},    {"TALIXC", 68, false},
        {"TALIXC", 16, false},    {"TALIXM", 15, false},   {"TALIXHP", 15, false},  {"SOLVARA3PH", 15, false},
        {"VK64", 15, false},      {"TALIXPC", 15, false},  {"TALIXM", 68, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VKTalixCIsSetPointRegister(QString::fromLatin1(c.model), c.reg), c.guarded) << c.model << " " << c.reg;
}

TEST(SetPointGuardRules, TheFieldbusOwnsTheSetPointWhileItsModuleTakesItAndTheLineMayNotWrite)
{
    // Register 5 bit 1: the fieldbus module takes the set point; register 2 bit 0: the serial line
    // may write all the same.
    EXPECT_TRUE(VKTalixCFieldbusOwnsSetPoint(0x0002, 0x0000));
    EXPECT_TRUE(VKTalixCFieldbusOwnsSetPoint(0x0003, 0x0002));
    EXPECT_FALSE(VKTalixCFieldbusOwnsSetPoint(0x0002, 0x0001));
    EXPECT_FALSE(VKTalixCFieldbusOwnsSetPoint(0x0001, 0x0000));
    EXPECT_FALSE(VKTalixCFieldbusOwnsSetPoint(0x0000, 0x0000));
}
