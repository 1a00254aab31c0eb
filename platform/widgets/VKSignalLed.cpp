/*
 * Paints a round light with a radial gradient and, if set, a caption to its right. The setters
 * repaint only on a real change. A caption change also updates the geometry, because the size hint
 * depends on the caption.
 */
#include "VKSignalLed.h"

#include <QPainter>

VKSignalLed::VKSignalLed(QWidget *parent, const QColor &onColour) : QWidget(parent), m_colour(onColour)
{
    // A fixed vertical policy keeps the widget one text line tall.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void VKSignalLed::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void VKSignalLed::setOnColour(const QColor &c)
{
    if (c == m_colour)
        return;
    m_colour = c;
    update();
}

void VKSignalLed::setCaption(const QString &t)
{
    if (t == m_caption)
        return;
    m_caption = t;
    updateGeometry();
    update();
}

QSize VKSignalLed::sizeHint() const
{
    const int d = fontMetrics().height();
    // The light's diameter is one font height; a caption adds a 4-pixel gap plus its width, and 2
    // pixels more frame the whole.
    const int w = d + (m_caption.isEmpty() ? 0 : 4 + fontMetrics().horizontalAdvance(m_caption));
    return {w + 2, d + 2};
}

void VKSignalLed::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int d = std::min(height() - 2, fontMetrics().height());
    const QRectF r(1, (height() - d) / 2.0, d, d);
    // The gradient's centre sits a fifth of the diameter up and to the left of the middle, with a
    // radius of two thirds of the diameter; it runs from a lightened base to the base.
    QRadialGradient g(r.center() - QPointF(d / 5.0, d / 5.0), d / 1.5);
    // Disabled: what it shows is not known to be current, so it shows no state at all.
    const QColor base = !isEnabled() ? palette().color(QPalette::Mid) : m_on ? m_colour : QColor(70, 70, 70);
    g.setColorAt(0, base.lighter(170));
    g.setColorAt(1, base);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(g);
    p.drawEllipse(r);
    if (!m_caption.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(d + 5, 0, width() - d - 5, height()), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
    }
}
