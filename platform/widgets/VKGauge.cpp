/*
 * Draws a half dial with its scale arc, an optional limit arc, a main needle and two optional
 * extra needles, plus the 0 and maximum labels and a title. Each setter stores its value and
 * repaints only on a change. paintEvent maps every value through one angle function, so the
 * needles and the limit share the maximum. DialRect sizes the dial from the widget and font;
 * ScaleLabelRect sits just under the dial's centre.
 */
#include "VKGauge.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

VKGauge::VKGauge(QWidget *parent) : QWidget(parent) { setMinimumSize(110, 90); }

void VKGauge::setMaximum(double max)
{
    // A maximum of zero or below becomes 1, so dividing by it when turning a value into an angle
    // is always defined and keeps its direction.
    max = max > 0 ? max : 1;
    if (max == m_max)
        return;
    m_max = max;
    update();
}

void VKGauge::setPosition(double v)
{
    // The first call repaints even for the default 0, because it is what turns the needles on.
    if (v == m_pos && m_hasValue)
        return;
    m_pos = v;
    m_hasValue = true;
    update();
}


void VKGauge::setMaxText(const QString &t)
{
    if (t == m_maxText)
        return;
    m_maxText = t;
    update();
}

void VKGauge::setTitle(const QString &t)
{
    if (t == m_title)
        return;
    m_title = t;
    update();
}

void VKGauge::setSplitPosition(double v)
{
    if (v == m_split)
        return;
    m_split = v;
    update();
}

void VKGauge::setSplitColour(const QColor &c)
{
    if (c == m_splitColour)
        return;
    m_splitColour = c;
    update();
}

void VKGauge::setNeedleColour(const QColor &c)
{
    if (c == m_needleColour)
        return;
    m_needleColour = c;
    update();
}

void VKGauge::setExtraNeedle(int i, double v)
{
    // NaN never equals itself, so a second NaN check is what skips a repeated NaN; an index
    // outside 1..2 is ignored.
    if (i < 1 || i > 2 || m_extra[i - 1] == v || (std::isnan(v) && std::isnan(m_extra[i - 1])))
        return;
    m_extra[i - 1] = v;
    update();
}

void VKGauge::setExtraOpacity(int alpha)
{
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == m_extraAlpha)
        return;
    m_extraAlpha = alpha;
    update();
}

QRectF VKGauge::DialRect() const
{
    // The half dial leaves room below its centre for the scale labels, whatever the font.
    const int label = fontMetrics().height() + 2;
    // The dial is a circle twice the room above the labels, limited by the width; e.g. 150x120
    // with 16-pixel labels gives min(150, 208) = 150, which the 8-pixel inset turns into 134.
    const double side = std::max(16.0, std::min<double>(width(), (height() - label) * 2.0));
    return QRectF((width() - side) / 2 + 8, 8, side - 16, side - 16);
}

QRectF VKGauge::ScaleLabelRect() const
{
    const QRectF dial = DialRect();
    return QRectF(0, dial.center().y() + 2, width(), fontMetrics().height());
}

void VKGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF dial = DialRect();
    const QPointF c = dial.center();
    const double radius = dial.width() / 2;
    // 180 degrees from left (0) to right (max); Qt angles are counter-clockwise in 1/16 degree.
    auto angleOf = [&](double v) { return 180.0 - 180.0 * std::clamp(v / m_max, 0.0, 1.0); };

    p.setPen(QPen(palette().color(QPalette::Mid), 6, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(dial, 0, 180 * 16);
    // Disabled: the needles are greyed, the reading is not known to be current.
    const bool live = isEnabled();
    const QColor grey = palette().color(QPalette::Mid).darker(130);
    if (m_split >= 0 && m_split < m_max && live) {
        p.setPen(QPen(m_splitColour, 6, Qt::SolidLine, Qt::FlatCap));
        // The arc runs from angle 0, the maximum at the right, back to the split's angle; e.g. a
        // split of 80 out of 100 gives 36 degrees.
        p.drawArc(dial, 0, int(angleOf(m_split) * 16));
    }
    auto needle = [&](double v, const QColor &col, double len, double w) {
        const double a = qDegreesToRadians(angleOf(v));
        p.setPen(QPen(col, w, Qt::SolidLine, Qt::RoundCap));
        // Screen y grows downward, so the sine is negated to make the needle point up.
        p.drawLine(c, c + QPointF(std::cos(a) * radius * len, -std::sin(a) * radius * len));
    };
    if (m_hasValue) {
        if (m_extraAlpha > 0 && live) {
            QColor e1(0, 0, 200, m_extraAlpha), e2(200, 0, 200, m_extraAlpha);
            if (!std::isnan(m_extra[0]))
                needle(m_extra[0], e1, 0.8, 2);
            if (!std::isnan(m_extra[1]))
                needle(m_extra[1], e2, 0.8, 2);
        }
        needle(m_pos, live ? m_needleColour : grey, 0.9, 3);
    }
    p.setPen(palette().color(QPalette::WindowText));
    const QRectF labels = ScaleLabelRect();
    p.drawText(QRectF(labels.left(), labels.top(), labels.width() / 2, labels.height()), Qt::AlignCenter, QStringLiteral("0"));
    p.drawText(QRectF(labels.center().x(), labels.top(), labels.width() / 2, labels.height()), Qt::AlignCenter, m_maxText);
    if (!m_title.isEmpty())
        p.drawText(QRectF(0, c.y() - radius / 2, width(), 16), Qt::AlignCenter, m_title);
}
