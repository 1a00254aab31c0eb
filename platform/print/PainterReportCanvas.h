#pragma once
// The report canvas on a real page device (a printer, a PDF writer, a preview's printer): inches
// become device pixels through the device's resolution, measured from the paper's corner.
#include "ReportCanvas.h"
#include <QFont>

class QPainter;
class QPagedPaintDevice;

class PainterReportCanvas : public ReportCanvas
{
public:
    // painter must be active on device; the device's page layout should be full-page (no margins),
    // since positions are measured from the paper's edge.
    PainterReportCanvas(QPainter &painter, QPagedPaintDevice &device);

    // A family that is not installed falls back to a similar one (monospace for display fonts
    // such as "7 Segment").
    static QFont resolveFont(const ReportFont &f);
    bool failed() const { return m_failed; }

protected:
    void drawText(const ReportTab &tab, const ReportFont &font, double yIn, double roomIn,
                  const QString &text) override;
    void drawLine(double fromIn, double toIn, double yIn) override;
    double lineHeightIn(const ReportFont &font) const override;
    double pageHeightIn() const override;
    double pageWidthIn() const override;
    bool deviceNewPage() override;

private:
    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    double m_dpiX;
    double m_dpiY;
    bool m_failed = false;
};
