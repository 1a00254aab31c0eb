// The eight address switches: a click or a number key toggles its switch and tells the owner; a
// value set from code redraws without telling anyone; "On" stands over the clear bits.
#include "DipSwitch8.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(DipSwitch8, ClicksAndKeysToggleTheirSwitchRefreshesStaySilent)
{
    DipSwitch8 dip;
    dip.resize(dip.sizeHint());
    QSignalSpy changed(&dip, &DipSwitch8::switchChanged);

    dip.setValue(0x105);   // only 8 bits: switches 1 and 3
    EXPECT_EQ(dip.value(), 5);
    EXPECT_TRUE(dip.bit(1));
    EXPECT_FALSE(dip.bit(2));
    EXPECT_TRUE(dip.bit(3));
    dip.setBit(8, true);
    EXPECT_EQ(dip.value(), 133);
    EXPECT_EQ(changed.count(), 0);

    QTest::mouseClick(&dip, Qt::LeftButton, {}, dip.switchRect(2).center());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(changed.at(0).at(1).toBool());
    EXPECT_EQ(dip.value(), 135);

    QTest::keyClick(&dip, Qt::Key_8);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 8);
    EXPECT_FALSE(changed.at(1).at(1).toBool());
    EXPECT_EQ(dip.value(), 7);

    // Between the switches nothing happens; a disabled row does not move.
    QTest::mouseClick(&dip, Qt::LeftButton, {}, QPoint(dip.switchRect(1).right() + 2, dip.switchRect(1).center().y()));
    dip.setEnabled(false);
    QTest::mouseClick(&dip, Qt::LeftButton, {}, dip.switchRect(4).center());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(dip.value(), 7);
}

// As on the unit: the position captioned "On" is a clear bit. Address 5 has switches 1 and 3 away
// from "On"; address 0 has all eight at "On".
TEST(DipSwitch8, OnCaptionMarksTheClearBits)
{
    DipSwitch8 dip;
    struct Case { int address; const char *onSwitches; };
    for (const Case c : {Case{5, "245678"}, Case{0, "12345678"}, Case{255, ""}}) {
        SCOPED_TRACE(c.address);
        dip.setValue(c.address);
        for (int k = 1; k <= 8; ++k) {
            const bool on = QByteArray(c.onSwitches).contains(char('0' + k));
            EXPECT_EQ(dip.captionOf(k), on ? QStringLiteral("On") : QStringLiteral(" ")) << k;
        }
    }
}
