#pragma once
// Charts of the program's windows, drawn by a module (module/ChartModule.cpp) loaded from the
// program's folder when the first chart is made: the toolkit's chart library, with the graphics
// libraries it pulls in, is then loaded only by a user who opens a window with a chart.
//
// A window makes its chart with VKChart::Create and reaches its axes and series through the
// interfaces below. The chart's widget owns the chart, its axes and its series. What a window sets
// on an axis or a series before the chart is first shown holds over the chart's own look, as
// when a chart is put together before it is drawn. Where the module is missing or cannot be
// loaded, Create still gives a chart: it keeps what the window puts in it (ranges, points,
// colours) and shows, where the chart would be, why nothing is drawn.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QMouseEvent;
class QPainter;
class QWidget;

namespace VKChart {

enum class AxisKind { Value, DateTime };
enum class SeriesKind { Line, Scatter };
// Fixed: tickCount labels spread over the range; Dynamic: a label every tickInterval from tickAnchor.
enum class TickType { Fixed, Dynamic };

// A value axis, or a date-time axis whose values are milliseconds since the epoch (its label
// format is then a date-time format).
class Axis
{
public:
    virtual ~Axis() = default;
    virtual AxisKind kind() const = 0;
    virtual void setRange(double min, double max) = 0;
    virtual void setMin(double v) = 0;
    virtual void setMax(double v) = 0;
    virtual double min() const = 0;
    virtual double max() const = 0;
    virtual void setVisible(bool on) = 0;
    virtual bool isVisible() const = 0;
    virtual void setLabelFormat(const QString &format) = 0;
    virtual void setLabelsVisible(bool on) = 0;
    virtual void setLabelsFont(const QFont &font) = 0;
    virtual QFont labelsFont() const = 0;
    virtual void setLabelsColor(const QColor &c) = 0;
    virtual void setLinePenColor(const QColor &c) = 0;
    virtual QColor linePenColor() const = 0;
    virtual void setTitleText(const QString &text) = 0;
    virtual QString titleText() const = 0;
    virtual void setTitleBrush(const QBrush &b) = 0;
    virtual void setTitleFont(const QFont &font) = 0;
    virtual QFont titleFont() const = 0;
    virtual void setGridLineVisible(bool on) = 0;
    virtual bool isGridLineVisible() const = 0;
    virtual void setMinorGridLineVisible(bool on) = 0;
    virtual void setMinorGridLinePen(const QPen &pen) = 0;
    virtual void setTickCount(int n) = 0;
    virtual void setMinorTickCount(int n) = 0;
    // Value axes only; a date-time axis ignores them.
    virtual void setTickType(TickType t) = 0;
    virtual TickType tickType() const = 0;
    virtual void setTickAnchor(double v) = 0;
    virtual double tickAnchor() const = 0;
    virtual void setTickInterval(double v) = 0;
    virtual double tickInterval() const = 0;
};

// A line, or points drawn as marks (scatter), on the two axes it was made with.
class Series
{
public:
    virtual ~Series() = default;
    virtual SeriesKind kind() const = 0;
    virtual void setName(const QString &name) = 0;
    virtual QString name() const = 0;
    virtual void setVisible(bool on) = 0;
    virtual bool isVisible() const = 0;
    virtual void setColor(const QColor &c) = 0;
    virtual QColor color() const = 0;
    virtual void setPen(const QPen &pen) = 0;
    virtual QPen pen() const = 0;
    virtual void setBorderColor(const QColor &c) = 0;   // of a scatter's marks
    virtual void setMarkerSize(double size) = 0;
    virtual void setPointsVisible(bool on) = 0;
    virtual void setPointLabelsFormat(const QString &format) = 0;
    virtual void setPointLabelsVisible(bool on) = 0;
    virtual bool pointLabelsVisible() const = 0;
    virtual void setPointLabelsClipping(bool on) = 0;
    virtual void setPointLabelsColor(const QColor &c) = 0;

    virtual void append(double x, double y) = 0;
    virtual void replace(const QList<QPointF> &points) = 0;   // one redraw for the lot
    virtual void removePoints(int index, int count) = 0;
    virtual void clear() = 0;
    virtual int count() const = 0;
    virtual QPointF at(int index) const = 0;
    virtual QList<QPointF> points() const = 0;
};

class Chart
{
public:
    virtual ~Chart() = default;
    // The widget to lay out; it owns this chart. Its viewport is what is painted (and takes the
    // mouse); positions below are in the viewport's coordinates.
    virtual QWidget *widget() = 0;
    virtual QWidget *viewport() = 0;
    // False where the module could not be loaded; error() then says why.
    virtual bool isDrawn() const = 0;
    virtual QString error() const = 0;

    virtual void setTitle(const QString &title) = 0;
    virtual void setTitleFont(const QFont &font) = 0;
    virtual QFont titleFont() const = 0;
    virtual void setLegendVisible(bool on) = 0;
    virtual void setMargins(const QMargins &m) = 0;
    virtual void setAntialiasing(bool on) = 0;

    virtual Axis *addAxis(AxisKind kind, Qt::Alignment where) = 0;
    // A series on a horizontal and a vertical axis of this chart.
    virtual Series *addSeries(SeriesKind kind, Axis *x, Axis *y) = 0;
    virtual QList<Axis *> axes(Qt::Orientation o) const = 0;
    virtual QList<Series *> series() const = 0;

    virtual QRectF plotArea() = 0;
    // The values of the first series' axes at a viewport position.
    virtual QPointF mapToValue(const QPointF &pos) = 0;

    // A left-button drag zooms to its rectangle; zoomed runs after a drag that changed a range.
    virtual void setRubberBandZoom(std::function<void()> zoomed) = 0;
    // Sees the viewport's mouse presses, moves and releases first; true: taken, the chart does
    // nothing with it.
    virtual void setMouseFilter(std::function<bool(QMouseEvent *)> filter) = 0;
    // Paints over the chart, with the plot area, at every repaint.
    virtual void setForegroundPainter(std::function<void(QPainter &, const QRectF &plotArea)> paint) = 0;
};

// A chart in parent (null: the caller lays out widget()); never null.
Chart *Create(QWidget *parent = nullptr);

// The module: its file name in the program's folder, and the factory it exports.
namespace Module {
constexpr const char *FileName = "libampora_charts.so";
constexpr const char *FactoryName = "ampora_chart_create";
using Factory = Chart *(*)(QWidget *parent);
// Loads the module at path and finds its factory; null and error set when it cannot.
Factory Load(const QString &path, QString *error);
} // namespace Module

} // namespace VKChart
