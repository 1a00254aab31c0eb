/*
 * Draws a report on a paged paint device through a painter, turning the inch positions that
 * ReportCanvas hands down into device pixels with the device's logical resolution, counted from
 * the paper's corner. Text that would overrun its room is elided, rules get a pen that scales with
 * resolution, and the page size comes from the page layout in points. A failed page break is kept
 * for failed().
 */
#include "PainterReportCanvas.h"
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

PainterReportCanvas::PainterReportCanvas(QPainter &painter, QPagedPaintDevice &device)
    : m_painter(painter), m_device(device), m_dpiX(device.logicalDpiX()), m_dpiY(device.logicalDpiY())
{
    // A device that reports no resolution would turn every position into zero and make line
    // heights divide by zero; 72, the point scale, keeps the conversions finite.
    if (m_dpiX <= 0)
        m_dpiX = 72;
    if (m_dpiY <= 0)
        m_dpiY = 72;
}

QFont PainterReportCanvas::resolveFont(const ReportFont &f)
{
    QFont font(f.family);
    // A size of zero or below falls back to 10 points, the ReportFont default.
    font.setPointSizeF(f.pointSize > 0 ? f.pointSize : 10);
    font.setBold(f.bold);
    // The family asked for stays first and a system face of the matching kind is added after it.
    // For example, "7 Segment" contains "segment", so it gets the system fixed font.
    if (!QFontDatabase::hasFamily(f.family)) {
        // Segment and LED display faces are fixed-pitch; plain text faces map to a sans serif.
        const QString lower = f.family.toLower();
        const bool display = lower.contains(QLatin1String("segment")) || lower.contains(QLatin1String("led"));
        font.setStyleHint(display ? QFont::Monospace : QFont::SansSerif);
        font.setFamilies({f.family, QFontDatabase::systemFont(display ? QFontDatabase::FixedFont
                                                                      : QFontDatabase::GeneralFont).family()});
    }
    return font;
}

void PainterReportCanvas::drawText(const ReportTab &tab, const ReportFont &font, double yIn, double roomIn,
                                   const QString &text)
{
    m_painter.setFont(resolveFont(font));
    const QFontMetricsF fm(m_painter.font(), &m_device);
    const double room = roomIn * m_dpiX;
    // Cut with an ellipsis rather than running into the next text of the line.
    const QString shown = room > 0 && fm.horizontalAdvance(text) > room ? fm.elidedText(text, Qt::ElideRight, room) : text;
    m_painter.drawText(QPointF(tab.leftIn * m_dpiX, yIn * m_dpiY), shown);
}

void PainterReportCanvas::drawLine(double fromIn, double toIn, double yIn)
{
    QPen pen(Qt::black);
    // The pen is one pixel at 96 dpi and thicker on denser devices, so the line keeps the same
    // width on paper: at 600 dpi it is 6.25 pixels wide.
    pen.setWidthF(qMax(1.0, m_dpiY / 96.0));
    // save/restore keep the black rule pen from staying on the painter for the text drawn after
    // it.
    m_painter.save();
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(fromIn * m_dpiX, yIn * m_dpiY), QPointF(toIn * m_dpiX, yIn * m_dpiY));
    m_painter.restore();
}

double PainterReportCanvas::lineHeightIn(const ReportFont &f) const
{
    // The font is resolved the same way drawText does, so lines step by the height of what is
    // drawn.
    const QFontMetricsF fm(resolveFont(f), &m_device);
    return fm.lineSpacing() / m_dpiY;
}

double PainterReportCanvas::pageHeightIn() const
{
    // fullRectPoints ignores margins, and 72 points make an inch: A4's 842 points give about 11.69
    // inches.
    return m_device.pageLayout().fullRectPoints().height() / 72.0;
}

double PainterReportCanvas::pageWidthIn() const
{
    return m_device.pageLayout().fullRectPoints().width() / 72.0;
}

bool PainterReportCanvas::deviceNewPage()
{
    if (!m_device.newPage()) {
        // Drawing goes on after a failed break; the caller learns of it from failed() once
        // rendering is over.
        m_failed = true;
        return false;
    }
    return true;
}
