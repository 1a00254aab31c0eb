#pragma once
// Typed text in a live page's field and the ways the user leaves it, against the simulated unit:
// Enter, Tab, a click on another control of the page commit it; going off line (the on-line
// button, or the program taking the page off line as a tab or model switch does), the page hidden
// or a panel closed drop it. A committed text is written once, a dropped one never, and the field
// then shows the unit's value.
//
// Header only, for the test programs of the live pages (it needs the page skeleton and the rig).
#include "LiveRig.h"
#include "TVKTestPageForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>
#include "WaitUntil.h"

enum class LeaveWay { Enter, Tab, ClickOnAnotherControl, OffLineButton, TakenOffLine, PageHidden, PanelClosed };

inline const char *LeaveWayName(LeaveWay w)
{
    switch (w) {
    case LeaveWay::Enter: return "Enter";
    case LeaveWay::Tab: return "Tab";
    case LeaveWay::ClickOnAnotherControl: return "ClickOnAnotherControl";
    case LeaveWay::OffLineButton: return "OffLineButton";
    case LeaveWay::TakenOffLine: return "TakenOffLine";
    case LeaveWay::PageHidden: return "PageHidden";
    case LeaveWay::PanelClosed: return "PanelClosed";
    }
    return "";
}

inline bool LeaveWayCommits(LeaveWay w)
{
    return w == LeaveWay::Enter || w == LeaveWay::Tab || w == LeaveWay::ClickOnAnotherControl;
}

// Makes w's window the application's active one (a tool window counts as active already while its
// owner is, but takes no focus until it is itself the active window).
inline bool ActivateWindowOf(QWidget *w)
{
    QWidget *win = w->window();
    win->activateWindow();
    return ampora_test::waitUntil([win] { return QApplication::activeWindow() == win; });
}

// The page is on line and box shows the unit's value; another: a control of the page that takes
// the focus on a click (in the page's own window); closer: the Close button of the panel that
// holds box (PanelClosed only).
inline void CheckTypedLeave(LiveRig &rig, TVKTestPageForm &page, QAbstractSpinBox *box, int reg, const QString &typed,
                            uint16_t word, LeaveWay way, QWidget *another, QAbstractButton *closer = nullptr)
{
    ASSERT_TRUE(box && box->isVisible());
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    const QString shown = box->text();
    ASSERT_FALSE(shown.trimmed().isEmpty());
    ASSERT_NE(rig.sim.model.reg(reg), word) << "the typed value must differ from the unit's";
    ASSERT_TRUE(ActivateWindowOf(box));
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    const size_t before = rig.writesTo(reg).size();
    QTest::keyClicks(box, typed);
    // Typing alone writes nothing, however many polls go by.
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    ASSERT_EQ(rig.writesTo(reg).size(), before);

    switch (way) {
    case LeaveWay::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case LeaveWay::Tab:
        QTest::keyClick(box, Qt::Key_Tab);
        break;
    case LeaveWay::ClickOnAnotherControl: {
        // From a panel the click goes to the page's own window.
        ASSERT_TRUE(ActivateWindowOf(another));
        QWidget *target = another->focusProxy() ? another->focusProxy() : another;
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(another))
            target = spin->findChild<QLineEdit *>();
        QTest::mouseClick(target, Qt::LeftButton);
        break;
    }
    case LeaveWay::OffLineButton:
        ASSERT_TRUE(ActivateWindowOf(page.GBOnLine));
        QTest::mouseClick(page.GBOnLine, Qt::LeftButton);
        ASSERT_FALSE(page.IsOnLine());
        break;
    case LeaveWay::TakenOffLine:
        page.GoOffLine();
        break;
    case LeaveWay::PageHidden:
        page.hide();
        break;
    case LeaveWay::PanelClosed:
        ASSERT_TRUE(closer);
        QTest::mouseClick(closer, Qt::LeftButton);
        ASSERT_FALSE(box->isVisible());
        break;
    }

    if (LeaveWayCommits(way)) {
        ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(reg).size() > before; }));
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        std::vector<uint16_t> writes = rig.writesTo(reg);
        writes.erase(writes.begin(), writes.begin() + long(before));
        EXPECT_EQ(writes, std::vector<uint16_t>{word});
        EXPECT_EQ(rig.sim.model.reg(reg), word);
        return;
    }
    // Dropped: the field shows the unit's value, not the typed one, and nothing went (on line,
    // looked at after two more polls; off line the relock and the port's closing came after).
    EXPECT_EQ(box->text(), shown);
    if (page.IsOnLine())
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(rig.writesTo(reg).size(), before);
    EXPECT_NE(rig.sim.model.reg(reg), word);
}
