// The charts module: VKChart's interfaces drawn by the toolkit's chart library. VKChart.cpp loads
// it when the program makes its first chart and calls its one export, the factory at the end.
#include "VKChart.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include <memory>
#include <vector>

namespace {

// Wraps one toolkit axis, a value axis or a date-time axis chosen at creation. Until the view
// joins it to its chart, this object is the axis's only holder.
class AxisImpl final : public VKChart::Axis
{
public:
    AxisImpl(VKChart::AxisKind kind, Qt::Alignment where) : alignment(where), m_kind(kind)
    {
        if (kind == VKChart::AxisKind::Value)
            m_axis = new QValueAxis;
        else
            m_axis = new QDateTimeAxis;
    }
    QAbstractAxis *axis() const { return m_axis; }
    Qt::Orientation orientation() const
    {
        // Same rule as the unavailable chart: left or right gives a vertical axis, any other
        // alignment a horizontal one.
        return alignment & (Qt::AlignLeft | Qt::AlignRight) ? Qt::Vertical : Qt::Horizontal;
    }
    const Qt::Alignment alignment;

    VKChart::AxisKind kind() const override { return m_kind; }
    // A date-time axis takes milliseconds since the epoch; toTime drops any fraction, so 1500.7
    // becomes 1500 ms.
    void setRange(double min, double max) override
    {
        if (auto *v = value())
            v->setRange(min, max);
        else
            time()->setRange(toTime(min), toTime(max));
    }
    void setMin(double v) override
    {
        if (auto *a = value())
            a->setMin(v);
        else
            time()->setMin(toTime(v));
    }
    void setMax(double v) override
    {
        if (auto *a = value())
            a->setMax(v);
        else
            time()->setMax(toTime(v));
    }
    // A date-time axis hands back whole milliseconds as a double.
    double min() const override { return value() ? value()->min() : double(time()->min().toMSecsSinceEpoch()); }
    double max() const override { return value() ? value()->max() : double(time()->max().toMSecsSinceEpoch()); }
    void setVisible(bool on) override { m_axis->setVisible(on); }
    bool isVisible() const override { return m_axis->isVisible(); }
    void setLabelFormat(const QString &format) override
    {
        if (auto *v = value())
            v->setLabelFormat(format);
        else
            time()->setFormat(format);
    }
    void setLabelsVisible(bool on) override { m_axis->setLabelsVisible(on); }
    void setLabelsFont(const QFont &font) override { m_axis->setLabelsFont(font); }
    QFont labelsFont() const override { return m_axis->labelsFont(); }
    void setLabelsColor(const QColor &c) override { m_axis->setLabelsColor(c); }
    void setLinePenColor(const QColor &c) override { m_axis->setLinePenColor(c); }
    QColor linePenColor() const override { return m_axis->linePenColor(); }
    void setTitleText(const QString &text) override { m_axis->setTitleText(text); }
    QString titleText() const override { return m_axis->titleText(); }
    void setTitleBrush(const QBrush &b) override { m_axis->setTitleBrush(b); }
    void setTitleFont(const QFont &font) override { m_axis->setTitleFont(font); }
    QFont titleFont() const override { return m_axis->titleFont(); }
    void setGridLineVisible(bool on) override { m_axis->setGridLineVisible(on); }
    bool isGridLineVisible() const override { return m_axis->isGridLineVisible(); }
    void setMinorGridLineVisible(bool on) override { m_axis->setMinorGridLineVisible(on); }
    void setMinorGridLinePen(const QPen &pen) override { m_axis->setMinorGridLinePen(pen); }
    void setTickCount(int n) override
    {
        if (auto *v = value())
            v->setTickCount(n);
        else
            time()->setTickCount(n);
    }
    // A date-time axis has no minor ticks, so it ignores the call.
    void setMinorTickCount(int n) override
    {
        if (auto *v = value())
            v->setMinorTickCount(n);
    }
    void setTickType(VKChart::TickType t) override
    {
        if (auto *v = value())
            v->setTickType(t == VKChart::TickType::Dynamic ? QValueAxis::TicksDynamic : QValueAxis::TicksFixed);
    }
    VKChart::TickType tickType() const override
    {
        // A date-time axis always reports Fixed.
        return value() && value()->tickType() == QValueAxis::TicksDynamic ? VKChart::TickType::Dynamic
                                                                          : VKChart::TickType::Fixed;
    }
    void setTickAnchor(double v) override
    {
        if (auto *a = value())
            a->setTickAnchor(v);
    }
    // A date-time axis has neither an anchor nor an interval and reports 0 for both.
    double tickAnchor() const override { return value() ? value()->tickAnchor() : 0; }
    void setTickInterval(double v) override
    {
        if (auto *a = value())
            a->setTickInterval(v);
    }
    double tickInterval() const override { return value() ? value()->tickInterval() : 0; }

private:
    // value() is null for a date-time axis. time() casts without checking, so it is called only on
    // that path.
    QValueAxis *value() const { return m_kind == VKChart::AxisKind::Value ? static_cast<QValueAxis *>(m_axis) : nullptr; }
    QDateTimeAxis *time() const { return static_cast<QDateTimeAxis *>(m_axis); }
    static QDateTime toTime(double ms) { return QDateTime::fromMSecsSinceEpoch(qint64(ms)); }

    VKChart::AxisKind m_kind;
    QAbstractAxis *m_axis = nullptr;   // the chart's once it has joined it
};

// Wraps one toolkit line or scatter series and remembers the two axes it must be attached to when
// it joins the chart.
class SeriesImpl final : public VKChart::Series
{
public:
    SeriesImpl(VKChart::SeriesKind kind, AxisImpl *onX, AxisImpl *onY) : x(onX), y(onY), m_kind(kind)
    {
        if (kind == VKChart::SeriesKind::Line)
            m_series = new QLineSeries;
        else
            m_series = new QScatterSeries;
    }
    QXYSeries *series() const { return m_series; }
    // These come from a static_cast in addSeries, so both must be axes made by the same ChartView.
    AxisImpl *const x, *const y;

    VKChart::SeriesKind kind() const override { return m_kind; }
    void setName(const QString &name) override { m_series->setName(name); }
    QString name() const override { return m_series->name(); }
    void setVisible(bool on) override { m_series->setVisible(on); }
    bool isVisible() const override { return m_series->isVisible(); }
    void setColor(const QColor &c) override { m_series->setColor(c); }
    QColor color() const override { return m_series->color(); }
    void setPen(const QPen &pen) override { m_series->setPen(pen); }
    QPen pen() const override { return m_series->pen(); }
    void setBorderColor(const QColor &c) override
    {
        if (auto *s = scatter())
            s->setBorderColor(c);
    }
    // A line series takes the size through its QXYSeries base; a scatter uses its own marker size.
    void setMarkerSize(double size) override
    {
        if (auto *s = scatter())
            s->setMarkerSize(size);
        else
            m_series->setMarkerSize(size);
    }
    void setPointsVisible(bool on) override { m_series->setPointsVisible(on); }
    void setPointLabelsFormat(const QString &format) override { m_series->setPointLabelsFormat(format); }
    void setPointLabelsVisible(bool on) override { m_series->setPointLabelsVisible(on); }
    bool pointLabelsVisible() const override { return m_series->pointLabelsVisible(); }
    void setPointLabelsClipping(bool on) override { m_series->setPointLabelsClipping(on); }
    void setPointLabelsColor(const QColor &c) override { m_series->setPointLabelsColor(c); }
    void append(double x, double y) override { m_series->append(x, y); }
    void replace(const QList<QPointF> &points) override { m_series->replace(points); }
    void removePoints(int index, int count) override { m_series->removePoints(index, count); }
    void clear() override { m_series->clear(); }
    int count() const override { return m_series->count(); }
    QPointF at(int index) const override { return m_series->at(index); }
    QList<QPointF> points() const override { return m_series->points(); }

private:
    QScatterSeries *scatter() const
    {
        return m_kind == VKChart::SeriesKind::Scatter ? static_cast<QScatterSeries *>(m_series) : nullptr;
    }

    VKChart::SeriesKind m_kind;
    QXYSeries *m_series = nullptr;   // the chart's once it has joined it
};

// The axes and series join the chart, in the order they were made, when the view is first
// polished (or its layout is asked for): until then the window's settings are its own, and the
// chart's theme fills in only what the window left alone. Made later, they join at once.
class ChartView final : public QChartView, public VKChart::Chart
{
public:
    // The view takes ownership of the new QChart.
    explicit ChartView(QWidget *parent) : QChartView(new QChart, parent) {}
    ~ChartView() override
    {
        // Once joined, the chart owns and deletes the axes and series. Before that, nothing else
        // holds them, so they are freed here, series before axes.
        if (m_joined)
            return;
        for (const auto &s : m_series)
            delete s->series();
        for (const auto &a : m_axes)
            delete a->axis();
    }

    QWidget *widget() override { return this; }
    QWidget *viewport() override { return QChartView::viewport(); }
    bool isDrawn() const override { return true; }
    QString error() const override { return {}; }

    void setTitle(const QString &title) override { chart()->setTitle(title); }
    void setTitleFont(const QFont &font) override { chart()->setTitleFont(font); }
    QFont titleFont() const override { return chart()->titleFont(); }
    void setLegendVisible(bool on) override { chart()->legend()->setVisible(on); }
    void setMargins(const QMargins &m) override { chart()->setMargins(m); }
    void setAntialiasing(bool on) override { setRenderHint(QPainter::Antialiasing, on); }

    VKChart::Axis *addAxis(VKChart::AxisKind kind, Qt::Alignment where) override
    {
        m_axes.push_back(std::make_unique<AxisImpl>(kind, where));
        // After the first join, new axes and series go into the chart at once instead of waiting.
        if (m_joined)
            join(*m_axes.back());
        return m_axes.back().get();
    }
    VKChart::Series *addSeries(VKChart::SeriesKind kind, VKChart::Axis *x, VKChart::Axis *y) override
    {
        m_series.push_back(std::make_unique<SeriesImpl>(kind, static_cast<AxisImpl *>(x), static_cast<AxisImpl *>(y)));
        if (m_joined)
            join(*m_series.back());
        return m_series.back().get();
    }
    QList<VKChart::Axis *> axes(Qt::Orientation o) const override
    {
        QList<VKChart::Axis *> out;
        for (const auto &a : m_axes)
            if (a->orientation() == o)
                out.append(a.get());
        return out;
    }
    QList<VKChart::Series *> series() const override
    {
        QList<VKChart::Series *> out;
        for (const auto &s : m_series)
            out.append(s.get());
        return out;
    }

    // The chart's geometry needs its axes, so asking for the plot area or for a mapping joins
    // everything first.
    QRectF plotArea() override
    {
        joinAll();
        return chart()->plotArea();
    }
    QPointF mapToValue(const QPointF &pos) override
    {
        joinAll();
        return chart()->mapToValue(pos);
    }

    void setRubberBandZoom(std::function<void()> zoomed) override
    {
        // The view's rectangle rubber band does the zoom itself; only the callback is kept here.
        setRubberBand(QChartView::RectangleRubberBand);
        m_zoomed = std::move(zoomed);
    }
    void setMouseFilter(std::function<bool(QMouseEvent *)> filter) override { m_filter = std::move(filter); }
    void setForegroundPainter(std::function<void(QPainter &, const QRectF &)> paint) override
    {
        m_paint = std::move(paint);
    }

protected:
    bool event(QEvent *e) override
    {
        // Polish arrives before the view is first shown, so the window's settings are all in place
        // before the chart's theme sees the axes and series.
        if (e->type() == QEvent::Polish)
            joinAll();
        return QChartView::event(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // A taken press also skips saving the ranges, so a release the filter lets through
        // compares against the last press the view handled.
        if (m_filter && m_filter(e))
            return;
        // Every axis's range is saved at the press, so the release can tell whether the drag
        // zoomed.
        m_before = ranges();
        QChartView::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (m_filter && m_filter(e))
            return;
        QChartView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (m_filter && m_filter(e))
            return;
        // The button is read before the view handles the release.
        const bool left = e->button() == Qt::LeftButton;
        QChartView::mouseReleaseEvent(e);
        // Only a left-button release counts. A plain click leaves every min and max unchanged, so
        // it does not call zoomed.
        if (m_zoomed && left && ranges() != m_before)
            m_zoomed();
    }
    void drawForeground(QPainter *p, const QRectF &rect) override
    {
        // The view paints first, so the window's drawing lands on top, with the plot area as it
        // stands at this repaint.
        QChartView::drawForeground(p, rect);
        if (m_paint)
            m_paint(*p, chart()->plotArea());
    }

private:
    void joinAll()
    {
        if (m_joined)
            return;
        // The flag is set before joining, so a join that comes back here does nothing.
        m_joined = true;
        // The axes join before the series, because attachAxis needs the axes already in the chart.
        for (const auto &a : m_axes)
            join(*a);
        for (const auto &s : m_series)
            join(*s);
    }
    void join(AxisImpl &a) { chart()->addAxis(a.axis(), a.alignment); }
    void join(SeriesImpl &s)
    {
        chart()->addSeries(s.series());
        s.series()->attachAxis(s.x->axis());
        s.series()->attachAxis(s.y->axis());
    }
    QList<double> ranges() const
    {
        // The ranges are flattened in axis order, as min0, max0, min1, max1 and so on, so two
        // lists compare equal only if every axis kept its range.
        QList<double> r;
        for (const auto &a : m_axes)
            r << a->min() << a->max();
        return r;
    }

    std::vector<std::unique_ptr<AxisImpl>> m_axes;
    std::vector<std::unique_ptr<SeriesImpl>> m_series;
    bool m_joined = false;
    std::function<void()> m_zoomed;
    std::function<bool(QMouseEvent *)> m_filter;
    std::function<void(QPainter &, const QRectF &)> m_paint;
    QList<double> m_before;
};

} // namespace

// Its C linkage keeps the exported name as ampora_chart_create, the name Module::Load resolves.
// The returned chart is also its own widget.
extern "C" Q_DECL_EXPORT VKChart::Chart *ampora_chart_create(QWidget *parent) { return new ChartView(parent); }
