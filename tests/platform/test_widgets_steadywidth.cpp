// Controls that come and go with a unit's state or a choice in their window leave the controls
// around them where the user saw them; texts that change keep a control's width.
#include "VKSteadyWidth.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// A row shown only for some choices (the phases of a wiring) pushes nothing down when it comes.
TEST(SteadyLayout, AControlThatComesAndGoesMovesNothingBelowIt)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *row = new QLabel(QStringLiteral("Phases"), &window);
    row->setMinimumHeight(40);
    auto *below = new QPushButton(QStringLiteral("READ"), &window);
    layout->addWidget(row);
    layout->addWidget(below);
    layout->addStretch(1);
    VKKeepRoomWhenHidden(row);
    VKKeepRoomWhenHidden(nullptr);   // nothing to keep: no crash
    row->hide();
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint hidden = below->pos();
    row->show();
    layout->activate();
    EXPECT_EQ(below->pos(), hidden);
    EXPECT_GE(hidden.y(), 40) << "no room was kept above it";
}

// A caption that reads one of two words keeps the width of the longer from the start.
TEST(SteadyLayout, AControlKeepsTheWidthOfItsWidestCaption)
{
    QPushButton b(QStringLiteral("Go"));
    VKReserveWidthFor(&b, {QStringLiteral("Go"), QStringLiteral("A much longer caption")});
    EXPECT_EQ(b.text(), QStringLiteral("Go"));
    QPushButton wide(QStringLiteral("A much longer caption"));
    EXPECT_GE(b.minimumWidth(), wide.sizeHint().width());
}
