/*
 * Draws a ring of twelve dots whose brightest dot advances each time the timer adds the step to
 * the angle; callers start or stop the timer and may change the interval or step. The timer
 * callback and the enabled-change handler both repaint, and painting reads the angle, running and
 * enabled states together.
 */
#include "BusyIndicator.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Idle while disabled, as the controls it replaces are.
        if (!isEnabled())
            return;
        m_angle = (m_angle + m_step) % 360;
        update();
    });
}

void BusyIndicator::setInterval(int ms) { m_timer.setInterval(ms); }
void BusyIndicator::start() { m_timer.start(); }
void BusyIndicator::stop() { m_timer.stop(); update(); }

void BusyIndicator::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const QPointF c(width() / 2.0, height() / 2.0);
    const qreal r = side / 2.0 - side / 8.0;
    const qreal dot = qMax<qreal>(1.5, side / 12.0);
    const int n = 12;
    const QColor base = palette().color(isEnabled() ? QPalette::Highlight : QPalette::Mid);
    for (int i = 0; i < n; ++i) {
        const qreal a = qDegreesToRadians(i * 360.0 / n);
        // The leading dot is m_angle*12/360, and +n keeps the modulo operand non-negative; e.g.
        // angle 90 gives dot 3 age 0 (alpha 1), dot 2 age 1 (about 0.92), and dot 4 age 11,
        // floored at 0.15.
        const int age = ((m_angle * n / 360) - i + n) % n;   // 0 = the leading dot
        QColor col = base;
        col.setAlphaF(isRunning() && isEnabled() ? qMax(0.15, 1.0 - age / qreal(n)) : 0.3);
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        p.drawEllipse(c + QPointF(r * qCos(a), r * qSin(a)), dot, dot);
    }
}
