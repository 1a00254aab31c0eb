#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace ampora_test {

// Waits until pred holds, running the event loop meanwhile, and says whether it came.
// QTest::qWaitFor sleeps 10 ms between its looks and runs no event while it sleeps: every step a
// page takes on the GUI thread (a tick, a write's reply, a box) then costs up to 10 ms, and a
// sweep of thousands of steps spends most of its time asleep. Here the loop waits for the next
// event and looks again after each, woken every millisecond for what other threads (the unit,
// the poller) change without an event.
template <class F> [[nodiscard]] bool waitUntil(F pred, int timeoutMs = 5000)
{
    // An event run while the predicate already holds could undo it before the caller looks.
    if (pred())
        return true;
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(1);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (pred())
            return true;
    } while (!deadline.hasExpired());
    return pred();
}

} // namespace ampora_test
