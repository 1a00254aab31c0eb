// The retransmission gain editor of the C-family and TALIX S service pages: parameter 68 sets
// the decimals, maximum and step of the editor of parameter 124, and of no other editor.
#include "LiveRig.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKTalixCSExOverride.h"

#include <QDoubleSpinBox>
#include <gtest/gtest.h>

TEST(TalixCSExOverride, ParameterSixtyEightSetsDecimalsMaximumAndStep)
{
    LiveRig rig("TALIXC");
    TVKRecipes *rec = rig.recipe();
    ASSERT_TRUE(rec && rec->Par(68) && rec->Par(124));
    struct Case {
        uint16_t p68;
        bool changes;
        uint16_t decimals;
        double maximum, step;
    } cases[] = {
        {0, true, 0, 999.9, 0.1}, {10, true, 1, 999.9, 0.1}, {11, true, 1, 999.9, 0.1},
        {12, true, 0, 100.0, 1.0}, {15, true, 1, 100.0, 0.1}, {7, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        rec->Par(124)->SetUMDecReal(2);
        QDoubleSpinBox spin;
        spin.setDecimals(2);
        spin.setMaximum(55.5);
        spin.setSingleStep(5);
        rec->Par(68)->SetBinVal(c.p68);
        VKTalixCSExOverride(QStringLiteral("SE124"), &spin, rec);
        if (c.changes) {
            EXPECT_EQ(rec->Par(124)->UMDecReal(), c.decimals) << c.p68;
            EXPECT_EQ(spin.decimals(), c.decimals) << c.p68;
            // The editor holds its maximum at its own decimals (999.9 becomes 1000 without any).
            EXPECT_NEAR(spin.maximum(), c.maximum, c.decimals ? 1e-9 : 0.5) << c.p68;
            EXPECT_DOUBLE_EQ(spin.singleStep(), c.step) << c.p68;
        } else {
            EXPECT_EQ(rec->Par(124)->UMDecReal(), 2) << c.p68;
            EXPECT_EQ(spin.decimals(), 2);
            EXPECT_DOUBLE_EQ(spin.maximum(), 55.5);
            EXPECT_DOUBLE_EQ(spin.singleStep(), 5.0);
        }
    }
    // Another editor is left alone.
    rec->Par(68)->SetBinVal(12);
    rec->Par(124)->SetUMDecReal(2);
    QDoubleSpinBox other;
    other.setDecimals(2);
    VKTalixCSExOverride(QStringLiteral("SE128"), &other, rec);
    EXPECT_EQ(other.decimals(), 2);
    EXPECT_EQ(rec->Par(124)->UMDecReal(), 2);
}
