#pragma once
// A tab pager whose pages stand for the modes of a unit: each tab carries its mode code, at most
// one tab carries the mark of the unit's present mode, tabs can be hidden, and a click reports the
// clicked tab (whatever tabs are hidden) before the pager moves. A page change can be vetoed.
// On a live page a step key is a click on the tab it moves to (the application's policy for live
// controls reports it so): it is reported the same way, vetoed the same way.
//
// Moving the pager from code (setCurrentIndex under a QSignalBlocker, or showMode) never emits
// tabClicked: only the user's click does.
#include <QIcon>
#include <QTabWidget>
#include <functional>

class VKMarkedPager : public QTabWidget
{
    Q_OBJECT
public:
    explicit VKMarkedPager(QWidget *parent = nullptr);

    // Adds a page with its caption and mode code; returns its index.
    int addModePage(QWidget *page, const QString &caption, int code);
    int code(int index) const;

    // The mark of the unit's present mode.
    void setMarked(int index);       // marks index, clears the others
    void clearMarks();
    bool isMarked(int index) const;
    int markedIndex() const;         // -1 when none

    // Makes index the current page without emitting anything (not while the user holds a key on
    // the tabs: it is the page they go back to), and marks it.
    void showMode(int index);

    // Asked before a click moves the pager from the current page to another; false keeps it.
    std::function<bool(int from, int to)> allowChange;

signals:
    // The user clicked tab index, or stepped to it (after the pager moved, or stayed when the
    // change was refused).
    void tabClicked(int index, int code);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QIcon m_mark;
    QIcon m_blank;
    int m_keep = -1;   // a vetoed step: the page the pager stays on when the tab bar moves
};
