#pragma once
// A turn of the mouse wheel delivered the way the window system delivers one: to the innermost
// widget under the pointer, then passed on to its parents while none takes it (a wheel event sent
// straight to a widget is never passed on, and would prove nothing about where a turn ends up).
#include <QApplication>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// Turns the wheel by `notches` (negative: towards the user, as to scroll a page down) with the
// pointer at `at` in w (its middle by default). True when some widget took the turn.
inline bool TurnWheel(QWidget *w, int notches, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1))
        at = w->rect().center();
    QWidget *top = w->window();
    const QPoint inTop = w->mapTo(top, at);
    QWidget *target = top->childAt(inTop);
    if (!target)
        target = top;
    const QPoint local = target->mapFrom(top, inTop);
    QWheelEvent turn(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, 120 * notches),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&turn);
    qApp->notify(target, &turn);
    return turn.isAccepted();
}
