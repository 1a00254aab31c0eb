#pragma once
// Gestures held the way the window system delivers them: key events and mouse buttons sent to the
// window, which hands them to the widget with the focus or under the pointer. A key held down
// repeats as a press marked auto-repeat after a release marked so; a button held on a spin box's
// arrow or a slider's track repeats by the control's own timer until it is released.
//
// A gesture reaches the window in one of two ways. At once: each event is handled before the next
// is sent (as the test tools send them). Queued: the events are posted together, as a window
// system queues events that came close together, and each is delivered (the window system's way,
// through the window) when the event loop gets to it; a handler that runs the event loop (a write
// that waits) meets the later events of its own gesture inside it.
#include "SliderHandle.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <memory>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include "WaitUntil.h"

enum class Delivery { AtOnce, Queued };

inline const char *DeliveryName(Delivery d) { return d == Delivery::Queued ? "queued" : "at once"; }

// The events of one gesture, sent at once or queued (see above).
class GestureEvents
{
public:
    explicit GestureEvents(Delivery how) : m_how(how) {}
    ~GestureEvents() { (void)deliver(); }

    void press(QWidget *w, QPoint at) { mouse(w, at, true); }
    void release(QWidget *w, QPoint at) { mouse(w, at, false); }
    // The mouse moved to `at` in w, its button still down.
    void move(QWidget *w, QPoint at)
    {
        const QPointer<QWidget> target(w);
        send([target, at] {
            if (target && target->window()->windowHandle())
                QTest::mouseMove(target->window()->windowHandle(), target->mapTo(target->window(), at));
        });
    }
    // A key's press or release; a repeat is marked as the window system marks auto-repeats.
    void key(QWidget *w, Qt::Key key, bool press, bool repeat = false)
    {
        const QPointer<QWindow> win(w->window()->windowHandle());
        send([win, key, press, repeat] {
            if (win)
                QTest::simulateEvent(win, press, key, Qt::NoModifier, QString(), repeat);
        });
    }
    // Queued: lets the event loop run until every event posted has been delivered; false if that
    // took longer than the bound. At once: they all were.
    bool deliver(int boundMs = 5000)
    {
        const auto left = m_left;
        return ampora_test::waitUntil([left] { return *left == 0; }, boundMs);
    }

private:
    // The point is taken where w is when the event is delivered: a layout still settling when the
    // events were posted must not move the click onto another control.
    void mouse(QWidget *w, QPoint at, bool press)
    {
        const QPointer<QWidget> target(w);
        send([target, at, press] {
            if (!target || !target->window()->windowHandle())
                return;
            QWindow *win = target->window()->windowHandle();
            const QPoint inWindow = target->mapTo(target->window(), at);
            if (press)
                QTest::mousePress(win, Qt::LeftButton, {}, inWindow);
            else
                QTest::mouseRelease(win, Qt::LeftButton, {}, inWindow);
        });
    }
    void send(std::function<void()> event)
    {
        if (m_how == Delivery::AtOnce) {
            event();
            return;
        }
        ++*m_left;
        QMetaObject::invokeMethod(
            qApp, [event, left = m_left] {
                event();
                --*left;
            },
            Qt::QueuedConnection);
    }

    Delivery m_how;
    std::shared_ptr<int> m_left = std::make_shared<int>(0);
};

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

// A click (a press and its release at once after) at `at` in w, delivered as `how` says.
inline bool ClickAt(QWidget *w, QPoint at, Delivery how)
{
    GestureEvents g(how);
    g.press(w, at);
    g.release(w, at);
    return g.deliver();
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
