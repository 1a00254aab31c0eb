#pragma once
// A drag of a slider's handle with the mouse, as a user makes one: pressed on the handle, moved,
// released. At once, events go straight to the slider, which holds the mouse while its handle is
// down; queued, they are posted to the window together and delivered when deliver() lets the event
// loop run (see HeldGesture.h).
#include "HeldGesture.h"
#include "SliderHandle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

class SliderDrag
{
public:
    explicit SliderDrag(QSlider *slider, Delivery how = Delivery::AtOnce) : m_slider(slider), m_how(how), m_queue(how)
    {
        m_at = SliderHandleRect(slider).center();
    }
    void press()
    {
        if (m_how == Delivery::Queued)
            m_queue.press(m_slider, m_at);
        else
            send(QEvent::MouseButtonPress, Qt::LeftButton);
    }
    void moveBy(int dx)
    {
        m_at.rx() += dx;
        if (m_how == Delivery::Queued)
            m_queue.move(m_slider, m_at);
        else
            send(QEvent::MouseMove, Qt::LeftButton);
    }
    void release()
    {
        if (m_how == Delivery::Queued)
            m_queue.release(m_slider, m_at);
        else
            send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    // Queued: lets the event loop run until every event posted has been delivered.
    bool deliver() { return m_queue.deliver(); }

private:
    void send(QEvent::Type type, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(m_at), QPointF(m_slider->mapToGlobal(m_at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_slider, &e);
    }
    QSlider *m_slider;
    Delivery m_how;
    GestureEvents m_queue;
    QPoint m_at;
};
