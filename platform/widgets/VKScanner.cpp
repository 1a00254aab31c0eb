/*
 * Draws a ring of twelve arc segments; while the timer runs, each tick moves the marked segment
 * one step and repaints, so the ring appears to turn. The timer itself is the running state, and
 * each setter repaints only when its value really changes.
 */
#include "VKScanner.h"

#include <QPainter>

namespace {
constexpr int Segments = 12;
}

VKScanner::VKScanner(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_pos = (m_pos + 1) % Segments;
        update();
    });
}

void VKScanner::setActiveColour(const QColor &c)
{
    if (c == m_colour)
        return;
    m_colour = c;
    update();
}

void VKScanner::setTransitionColour(const QColor &c)
{
    if (c == m_transition)
        return;
    m_transition = c;
    update();
}

void VKScanner::setRunning(bool on)
{
    if (on == m_timer.isActive())
        return;
    if (on)
        m_timer.start();
    else
        m_timer.stop();
    update();
}

void VKScanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height()) - 4;
    const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // Arcs are measured in sixteenths of a degree: 5760 / 12 = 480, so each segment spans 30
    // degrees.
    const int span = 360 * 16 / Segments;
    for (int i = 0; i < Segments; ++i) {
        const bool active = isRunning() && i == m_pos;
        // Adding Segments before the modulo keeps the index non-negative, so at m_pos 0 the
        // segment just left is 11.
        const bool leaving = isRunning() && m_transition.isValid() && i == (m_pos + Segments - 1) % Segments;
        const QColor c = active ? m_colour : leaving ? m_transition : palette().color(QPalette::Midlight);
        p.setPen(QPen(c, 4, Qt::SolidLine, Qt::FlatCap));
        // Negative start angles lay the segments out clockwise. Each arc is 96 sixteenths (6
        // degrees) shorter than its span, which leaves a gap between segments.
        p.drawArc(r, -i * span, span - 16 * 6);
    }
}
