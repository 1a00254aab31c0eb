#pragma once
// Gestures held the way the window system delivers them: key events and mouse buttons sent to the
// window, which hands them to the widget with the focus or under the pointer. A key held down
// repeats as a press marked auto-repeat after a release marked so; a button held on a spin box's
// arrow or a slider's track repeats by the control's own timer until it is released.
#include "SliderHandle.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Auto-repeated steps of a key that stays down.
inline void RepeatKey(QWidget *w, Qt::Key key, int repeats)
{
    QWindow *win = w->window()->windowHandle();
    for (int i = 0; i < repeats; ++i) {
        QTest::simulateEvent(win, false, key, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(win, true, key, Qt::NoModifier, QString(), true);
    }
}

// The key's first press (a deliberate step), then repeats auto-repeated steps while it stays down.
inline void HoldKey(QWidget *w, Qt::Key key, int repeats)
{
    QTest::simulateEvent(w->window()->windowHandle(), true, key, Qt::NoModifier, QString(), false);
    RepeatKey(w, key, repeats);
}

inline void ReleaseKey(QWidget *w, Qt::Key key)
{
    QTest::simulateEvent(w->window()->windowHandle(), false, key, Qt::NoModifier, QString(), false);
}

// A press and a release at `at` in w, sent to w's window.
inline void PressAt(QWidget *w, QPoint at)
{
    QTest::mousePress(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
}

inline void ReleaseAt(QWidget *w, QPoint at)
{
    QTest::mouseRelease(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
}

// The middle of a spin box's up (or down) arrow.
inline QPoint SpinArrowAt(QAbstractSpinBox *box, bool up)
{
    QStyleOptionSpinBox opt;
    opt.initFrom(box);
    opt.subControls = QStyle::SC_All;
    opt.buttonSymbols = box->buttonSymbols();
    opt.frame = box->hasFrame();
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return box->style()
        ->subControlRect(QStyle::CC_SpinBox, &opt, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, box)
        .center();
}

// A point of a slider's track beside its handle, towards the end (or the start) of the range.
inline QPoint SliderTrackAt(QSlider *slider, bool towardsEnd)
{
    const QRect handle = SliderHandleRect(slider);
    const QRect r = slider->rect();
    if (slider->orientation() == Qt::Horizontal)
        return {towardsEnd ? r.right() - 2 : r.left() + 2, handle.center().y()};
    return {handle.center().x(), towardsEnd ? r.top() + 2 : r.bottom() - 2};
}
