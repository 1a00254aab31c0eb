/*
 * Checks that each preset key maps to its family's unit class name, and that SimMakeUnit builds a
 * unit and applies the key as the model's preset. An unknown key gives an empty name and nullptr.
 * It also checks that registers 300, 301 and 419 read the same with the bare preset alone and
 * after the polling preset is applied.
 */
#include "UnitClasses.h"
#include "UnitPresetsPolling.h"

#include <gtest/gtest.h>

TEST(UnitClasses, EachModelGetsItsFamilysClass)
{
    struct Case {
        const char *key;
        const char *cls;
    } cases[] = {{"TALIXC", "TalixCUnit"},    {"TALIXC3PH", "TalixCUnit"}, {"TALEX1x3", "TalixCUnit"},
                 {"TALIXS", "TalixCUnit"},    {"TALIXM", "TalixMUnit"},   {"TALIXM3PH", "TalixMUnit"},
                 {"TALIXCL", "TalixMUnit"},   {"SOLVARA1PH", "SolvaraUnit"}, {"VK58E3PH", "SolvaraUnit"},
                 {"TALIXHP", "TalixHPUnit"},  {"VK64", "VKUnit"},
                 {"VK47", "VKUnit"},          {"TALIXPC", "TalixPCUnit"}, {"TALIXPCRST", "TalixPCUnit"},
                 {"TALIXPN", "TalixPCUnit"},  {"TALIXPN2", "TalixPCUnit"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(SimUnitClassName(c.key), c.cls);
        UnitModel m;
        auto unit = SimMakeUnit(m, c.key);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(m.preset(), c.key);
    }
    EXPECT_EQ(SimUnitClassName("NOSUCH"), "");
    UnitModel m;
    EXPECT_EQ(SimMakeUnit(m, "NOSUCH"), nullptr);
}

TEST(UnitClasses, StationNameSitsAtDataAddress300UnderBothPresets)
{
    UnitModel bare;
    ASSERT_TRUE(bare.applyPreset("TALIXC"));
    UnitModel polling;
    ASSERT_TRUE(polling.applyPreset("TALIXC"));
    // This is applied on top of the same bare preset, so any difference from bare would come from
    // the polling preset.
    ASSERT_TRUE(SimApplyPollingPreset(polling, "TALIXC"));
    for (UnitModel *m : {&bare, &polling}) {
        EXPECT_EQ(m->reg(300), 0x616D);   // "am"
        EXPECT_EQ(m->reg(301), 0x706F);   // "po"
        EXPECT_EQ(m->reg(419), 0);
    }
}
