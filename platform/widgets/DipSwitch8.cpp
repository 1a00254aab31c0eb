/*
 * Draws eight switches with a caption above and a number below each, and toggles them from left
 * clicks and keys 1 to 8. m_bits is the only state: bit, captionOf and painting all read it, and
 * setValue is its one writer. switchRect is shared by painting and switchAt, and sizeHint uses the
 * same slot width, so hit areas follow the caption width.
 */
#include "DipSwitch8.h"

#include <QKeyEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int SlotWidth = 22;
constexpr int SlotGap = 4;
constexpr int LeverHeight = 36;
constexpr int Margin = 4;
} // namespace

DipSwitch8::DipSwitch8(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DipSwitch8::setValue(int v)
{
    // Only the low eight bits are kept, so 0x1FF stores 0xFF; the early return means an unchanged
    // refresh costs no repaint.
    const int bits = v & 0xFF;
    if (bits == m_bits)
        return;
    m_bits = bits;
    update();
}

bool DipSwitch8::bit(int k) const
{
    return k >= 1 && k <= Count && (m_bits >> (k - 1) & 1);
}

void DipSwitch8::setBit(int k, bool on)
{
    if (k < 1 || k > Count)
        return;
    setValue(on ? m_bits | 1 << (k - 1) : m_bits & ~(1 << (k - 1)));
}

void DipSwitch8::toggleByUser(int k)
{
    // A disabled widget ignores clicks and keys; the signal is sent after setBit, so value()
    // already holds the new bits.
    if (k < 1 || k > Count || !isEnabled())
        return;
    const bool on = !bit(k);
    setBit(k, on);
    emit switchChanged(k, on);
}

void DipSwitch8::setCaptions(const QString &on, const QString &off)
{
    m_on = on;
    m_off = off;
    updateGeometry();
    update();
}

QSize DipSwitch8::sizeHint() const
{
    const QFontMetrics fm(font());
    // A slot widens to the On caption plus 4 pixels; a 30-pixel caption gives slots of 34 and a
    // width of 8 + 8*34 + 7*4 = 308.
    const int slot = std::max(SlotWidth, fm.horizontalAdvance(m_on) + 4);
    return {2 * Margin + Count * slot + (Count - 1) * SlotGap, 2 * Margin + 2 * fm.height() + LeverHeight + 4};
}

QRect DipSwitch8::switchRect(int k) const
{
    const QFontMetrics fm(font());
    const int slot = std::max(SlotWidth, fm.horizontalAdvance(m_on) + 4);
    return {Margin + (k - 1) * (slot + SlotGap), Margin + fm.height() + 2, slot, LeverHeight};
}

int DipSwitch8::switchAt(const QPoint &p) const
{
    for (int k = 1; k <= Count; ++k) {
        QRect r = switchRect(k);
        r.adjust(0, -r.top(), 0, height());   // the caption and the number count as the switch too
        if (r.contains(p))
            return k;
    }
    return 0;
}

void DipSwitch8::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    const QPalette pal = palette();
    const bool enabled = isEnabled();
    for (int k = 1; k <= Count; ++k) {
        const QRect r = switchRect(k);
        // The lever stands at the "On" caption (the top) while the bit is clear.
        const bool on = !bit(k);
        p.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(QRect(r.left(), Margin, r.width(), fm.height()), Qt::AlignCenter, captionOf(k));
        p.drawText(QRect(r.left(), r.bottom() + 2, r.width(), fm.height()), Qt::AlignCenter, QString::number(k));
        p.setBrush(QColor(40, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(r, 3, 3);
        // The lever fills the upper half while the bit is clear and the lower half while it is
        // set.
        const QRect lever(r.left() + 3, on ? r.top() + 3 : r.center().y() + 1, r.width() - 6, r.height() / 2 - 4);
        p.setBrush(enabled ? (on ? QColor(250, 250, 250) : QColor(200, 200, 200)) : QColor(150, 150, 150));
        p.drawRoundedRect(lever, 2, 2);
    }
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DipSwitch8::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        if (const int k = switchAt(e->position().toPoint()))
            toggleByUser(k);
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void DipSwitch8::keyPressEvent(QKeyEvent *e)
{
    if (e->key() >= Qt::Key_1 && e->key() <= Qt::Key_8) {
        // The digit key codes are consecutive, so subtracting Key_0 turns Key_1..Key_8 into switch
        // numbers 1..8.
        toggleByUser(e->key() - Qt::Key_0);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
