/*
 * Shows a speech-bubble window: a rounded body with a triangular pointer toward one corner, a
 * word-wrapped rich-text label and a small close button. bubblePath() gives the one outline used
 * both to paint the bubble and to build the window mask, and layoutChildren() places the label and
 * button in the body, clear of the pointer. Changing the pointer corner or the size reruns the
 * layout and the mask; a click released inside the window closes it.
 */
#include "BubbleWidget.h"
#include "VKRichText.h"

#include <QBitmap>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

BubbleWidget::BubbleWidget(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_color(255, 255, 202), m_label(new QLabel(this)), m_close(new QToolButton(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Clicks pass through the label to the bubble, so a click on the text closes the bubble too.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_close->setText(QStringLiteral("X"));
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPointSize(7);
    m_close->setFont(f);
    m_close->setAutoRaise(true);
    m_close->setFixedSize(16, 16);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
    resize(290, 96);
}

void BubbleWidget::setPointerPosition(PointerPos p)
{
    m_pointer = p;
    layoutChildren();
    update();
}

void BubbleWidget::setBubbleColor(const QColor &c)
{
    m_color = c;
    update();
}

void BubbleWidget::setHtml(const QString &html)
{
    m_html = html;
    // The unconverted markup is kept for html().
    m_label->setText(VKRichText::toQtHtml(html));
}

void BubbleWidget::layoutChildren()
{
    const bool top = m_pointer == TopLeft || m_pointer == TopRight;
    // The pointer takes PointerIndent pixels at the top or the bottom, and the body gets the rest.
    const int bodyTop = top ? PointerIndent : 0;
    const int bodyBottom = top ? height() : height() - PointerIndent;
    // Example: a 290×96 bubble pointing up has its body from 30 to 96, so the label goes at (13,
    // 44), 267 wide and 46 high.
    m_label->setGeometry(13, bodyTop + 14, width() - 23, qMax(10, bodyBottom - bodyTop - 20));
    // The button sits in the body's bottom-right corner: x = 290 − 16 − 6 = 268.
    m_close->move(width() - m_close->width() - 6, bodyBottom - m_close->height() - 4);
    updateShape();
}

void BubbleWidget::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

// The bubble closes on the release, not the press: closing on the press let the release fall
// through to the control under the bubble, which then took the click as its own.
void BubbleWidget::mousePressEvent(QMouseEvent *e)
{
    e->accept();
}

void BubbleWidget::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    // A release after dragging out of the window does not close it.
    if (rect().contains(e->position().toPoint()))
        close();
}

QPainterPath BubbleWidget::bubblePath() const
{
    const bool top = m_pointer == TopLeft || m_pointer == TopRight;
    const bool left = m_pointer == TopLeft || m_pointer == BottomLeft;
    // The 0.5 offsets put the 1-pixel outline on pixel centres, inside the widget's edge.
    const QRectF body(0.5, top ? PointerIndent : 0.5, width() - 1.0, height() - PointerIndent - 1.0);
    QPainterPath path;
    // Rounding is the corner diameter, halved to a radius.
    path.addRoundedRect(body, Rounding / 2.0, Rounding / 2.0);
    QPainterPath tip;
    // The tip's base is 26 pixels wide and starts 20 pixels from the left or 50 from the right;
    // its point lies at the window edge, 4 pixels in from the side.
    const qreal x0 = left ? 20 : width() - 50;
    if (top) {
        tip.moveTo(x0, body.top() + 1);
        tip.lineTo(left ? 4 : width() - 4, 0.5);
        tip.lineTo(x0 + 26, body.top() + 1);
    } else {
        tip.moveTo(x0, body.bottom() - 1);
        tip.lineTo(left ? 4 : width() - 4, height() - 0.5);
        tip.lineTo(x0 + 26, body.bottom() - 1);
    }
    tip.closeSubpath();
    // The union drops the body's edge across the tip's base, so the tip and the body form one
    // outline.
    return path.united(tip);
}

// The window takes the bubble's shape: where no compositing manager draws the transparent corners
// as transparent, they would show as black around the bubble.
void BubbleWidget::updateShape()
{
    // A zero-sized bitmap cannot be painted, so the mask waits until the widget has a size.
    if (width() <= 0 || height() <= 0)
        return;
    QBitmap shape(size());
    shape.fill(Qt::color0);
    QPainter p(&shape);
    p.setPen(QPen(Qt::color1, 1));
    p.setBrush(Qt::color1);
    // The same 1-pixel pen as paintEvent keeps the painted outline inside the mask.
    p.drawPath(bubblePath());
    p.end();
    setMask(shape);
}

void BubbleWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_color);
    p.drawPath(bubblePath());
}
