#pragma once
// A drag of a slider's handle with the mouse, as a user makes one: pressed on the handle, moved,
// released. Events go straight to the slider, which holds the mouse while its handle is down.
#include "SliderHandle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

class SliderDrag
{
public:
    explicit SliderDrag(QSlider *slider) : m_slider(slider)
    {
        m_at = SliderHandleRect(slider).center();
    }
    void press() { send(QEvent::MouseButtonPress, Qt::LeftButton); }
    void moveBy(int dx)
    {
        m_at.rx() += dx;
        send(QEvent::MouseMove, Qt::LeftButton);
    }
    void release() { send(QEvent::MouseButtonRelease, Qt::NoButton); }

private:
    void send(QEvent::Type type, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(m_at), QPointF(m_slider->mapToGlobal(m_at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_slider, &e);
    }
    QSlider *m_slider;
    QPoint m_at;
};
