// Texts written into a unit's registers hold one byte a character, printable ASCII: what else a
// text holds is named, each character once, and refused with one message.
#include "VKMsgBox.h"
#include "VKUnitText.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(UnitText, NamesEachCharacterTheUnitCannotHoldOnce)
{
    struct Case {
        QString text;
        QString refused;
    } cases[] = {
        {QStringLiteral(" !09AZaz-_.~"), QString()},                                  // printable ASCII
        {QStringLiteral("ab\u20AC\u00FC"), QStringLiteral("\u20AC\u00FC")},             // euro sign, Latin-1 letter
        {QStringLiteral("\u00FCa\u00FCb\u00FC"), QStringLiteral("\u00FC")},             // named once
        {QStringLiteral("a\tb\x7F"), QStringLiteral("\t\x7F")},                          // control characters, DEL
        {QStringLiteral("x\U0001F600y"), QStringLiteral("\U0001F600")},                 // outside the basic plane, whole
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VKUnitTextUnstorable(c.text).toStdString(), c.refused.toStdString()) << c.text.toStdString();
}

TEST(UnitText, ARefusalIsOneRedMessageNamingWhatCannotGo)
{
    QList<VKMsgShown> shown;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    EXPECT_FALSE(VKRefuseUnitText(QStringLiteral("host-1")));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(VKRefuseUnitText(QStringLiteral("h\u00F6st\u20AC\x01\U0001F600")));
    TVKMsg::setResponder({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_EQ(shown[0].kind, VKbtOk);
    // The characters as they are (one outside the basic plane whole), one that shows nothing by
    // its code; none that can go.
    EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral(" <B>\u00F6 \u20AC U+0001 \U0001F600</B>"))) << shown[0].text.toStdString();
}
