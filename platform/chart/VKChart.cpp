/*
 * Makes charts for the program's windows. The chart module is loaded once, from the program's own
 * folder, and its factory is then called for every chart. If the module cannot be used, each chart
 * becomes an Unavailable label that shows the reason. Its KeptAxis and KeptSeries objects store
 * what a window sets and give it back, so a window's code runs the same with or without drawing.
 * Module::Load gives its own reason for a missing file or a missing symbol, and the toolkit's
 * reason for any other load failure.
 */
#include "VKChart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>

#include <memory>
#include <vector>

namespace VKChart {
namespace {

// What a chart keeps when it cannot draw: the window still reads back what it set.
class KeptAxis final : public Axis
{
public:
    // The orientation is fixed at creation, from the alignment passed to addAxis; axes() filters
    // on it.
    KeptAxis(AxisKind kind, Qt::Orientation o) : m_kind(kind), orientation(o) {}
    AxisKind kind() const override { return m_kind; }
    void setRange(double min, double max) override
    {
        m_min = min;
        m_max = max;
    }
    void setMin(double v) override { m_min = v; }
    void setMax(double v) override { m_max = v; }
    double min() const override { return m_min; }
    double max() const override { return m_max; }
    void setVisible(bool on) override { m_visible = on; }
    bool isVisible() const override { return m_visible; }
    void setLabelFormat(const QString &) override {}
    void setLabelsVisible(bool) override {}
    void setLabelsFont(const QFont &font) override { m_labelsFont = font; }
    QFont labelsFont() const override { return m_labelsFont; }
    void setLabelsColor(const QColor &) override {}
    void setLinePenColor(const QColor &c) override { m_lineColor = c; }
    QColor linePenColor() const override { return m_lineColor; }
    void setTitleText(const QString &text) override { m_title = text; }
    QString titleText() const override { return m_title; }
    void setTitleBrush(const QBrush &) override {}
    void setTitleFont(const QFont &font) override { m_titleFont = font; }
    QFont titleFont() const override { return m_titleFont; }
    void setGridLineVisible(bool on) override { m_grid = on; }
    bool isGridLineVisible() const override { return m_grid; }
    void setMinorGridLineVisible(bool) override {}
    void setMinorGridLinePen(const QPen &) override {}
    void setTickCount(int) override {}
    void setMinorTickCount(int) override {}
    void setTickType(TickType t) override { m_tickType = t; }
    TickType tickType() const override { return m_tickType; }
    void setTickAnchor(double v) override { m_tickAnchor = v; }
    double tickAnchor() const override { return m_tickAnchor; }
    void setTickInterval(double v) override { m_tickInterval = v; }
    double tickInterval() const override { return m_tickInterval; }

    const Qt::Orientation orientation;

private:
    const AxisKind m_kind;
    // Until set, an axis reads back the range 0 to 1, visible, with its grid on.
    double m_min = 0, m_max = 1;
    bool m_visible = true, m_grid = true;
    QFont m_labelsFont, m_titleFont;
    QColor m_lineColor;
    QString m_title;
    TickType m_tickType = TickType::Fixed;
    double m_tickAnchor = 0, m_tickInterval = 0;
};

class KeptSeries final : public Series
{
public:
    explicit KeptSeries(SeriesKind kind) : m_kind(kind) {}
    SeriesKind kind() const override { return m_kind; }
    void setName(const QString &name) override { m_name = name; }
    QString name() const override { return m_name; }
    void setVisible(bool on) override { m_visible = on; }
    bool isVisible() const override { return m_visible; }
    // The colour lives in the pen, so setPen also replaces the colour, and setColor keeps the
    // pen's width and style.
    void setColor(const QColor &c) override { m_pen.setColor(c); }
    QColor color() const override { return m_pen.color(); }
    void setPen(const QPen &pen) override { m_pen = pen; }
    QPen pen() const override { return m_pen; }
    void setBorderColor(const QColor &) override {}
    void setMarkerSize(double) override {}
    void setPointsVisible(bool) override {}
    void setPointLabelsFormat(const QString &) override {}
    void setPointLabelsVisible(bool on) override { m_labels = on; }
    bool pointLabelsVisible() const override { return m_labels; }
    void setPointLabelsClipping(bool) override {}
    void setPointLabelsColor(const QColor &) override {}
    void append(double x, double y) override { m_points.append(QPointF(x, y)); }
    void replace(const QList<QPointF> &points) override { m_points = points; }
    // index and count must lie within the stored points, as QList::remove requires; at() likewise
    // needs a valid index.
    void removePoints(int index, int count) override { m_points.remove(index, count); }
    void clear() override { m_points.clear(); }
    int count() const override { return int(m_points.size()); }
    QPointF at(int index) const override { return m_points.at(index); }
    QList<QPointF> points() const override { return m_points; }

private:
    SeriesKind m_kind;
    QString m_name;
    bool m_visible = true, m_labels = false;
    QPen m_pen;
    QList<QPointF> m_points;
};

// The chart where the module is missing: the reason, where the chart would be.
class Unavailable final : public QLabel, public Chart
{
public:
    // The whole label text, prefix included, is what error() returns.
    Unavailable(QWidget *parent, const QString &reason)
        : QLabel(QStringLiteral("charts are not available: ") + reason, parent)
    {
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFrameShape(QFrame::StyledPanel);
        setMinimumSize(120, 60);
    }
    QWidget *widget() override { return this; }
    // With no separate view, the label itself serves as the viewport that takes the mouse.
    QWidget *viewport() override { return this; }
    bool isDrawn() const override { return false; }
    QString error() const override { return text(); }
    void setTitle(const QString &) override {}
    void setTitleFont(const QFont &font) override { m_titleFont = font; }
    QFont titleFont() const override { return m_titleFont; }
    void setLegendVisible(bool) override {}
    void setMargins(const QMargins &) override {}
    void setAntialiasing(bool) override {}
    Axis *addAxis(AxisKind kind, Qt::Alignment where) override
    {
        // Left or right alignment gives a vertical axis; any other, such as AlignBottom or
        // AlignTop, gives a horizontal one.
        const Qt::Orientation o = where & (Qt::AlignLeft | Qt::AlignRight) ? Qt::Vertical : Qt::Horizontal;
        m_axes.push_back(std::make_unique<KeptAxis>(kind, o));
        return m_axes.back().get();
    }
    // The axes are ignored: a kept series is tied to no axis.
    Series *addSeries(SeriesKind kind, Axis *, Axis *) override
    {
        m_series.push_back(std::make_unique<KeptSeries>(kind));
        return m_series.back().get();
    }
    QList<Axis *> axes(Qt::Orientation o) const override
    {
        QList<Axis *> out;
        for (const auto &a : m_axes)
            if (a->orientation == o)
                out.append(a.get());
        return out;
    }
    QList<Series *> series() const override
    {
        QList<Series *> out;
        for (const auto &s : m_series)
            out.append(s.get());
        return out;
    }
    // The whole label counts as the plot area, and mapToValue always returns (0, 0).
    QRectF plotArea() override { return QRectF(rect()); }
    QPointF mapToValue(const QPointF &) override { return {}; }
    void setRubberBandZoom(std::function<void()>) override {}
    void setMouseFilter(std::function<bool(QMouseEvent *)>) override {}
    void setForegroundPainter(std::function<void(QPainter &, const QRectF &)>) override {}

private:
    QFont m_titleFont;
    // unique_ptr keeps each returned pointer valid as the vectors grow, until the label is
    // destroyed.
    std::vector<std::unique_ptr<KeptAxis>> m_axes;
    std::vector<std::unique_ptr<KeptSeries>> m_series;
};

// The one load result, shared by every later Create call: either a factory or the reason there is
// none.
struct Loaded
{
    Module::Factory factory = nullptr;
    QString error;
};

} // namespace

Module::Factory Module::Load(const QString &path, QString *error)
{
    // Said plainly: for a missing file the toolkit would report the other names it tried.
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 is missing").arg(path);
        return nullptr;
    }
    // A QLibrary object going out of scope does not unload its library, so a found factory stays
    // callable after this function returns.
    QLibrary lib(path);
    Factory f = nullptr;
    // When load fails, f stays null and the toolkit's own message becomes the reason.
    if (lib.load()) {
        f = reinterpret_cast<Factory>(lib.resolve(FactoryName));
        if (!f) {
            // The toolkit leaves no reason of its own for a missing symbol.
            if (error)
                *error = QStringLiteral("%1 does not provide %2").arg(path, QLatin1String(FactoryName));
            // Unloaded here because nothing from a library without the factory will be called.
            lib.unload();
            return nullptr;
        }
    } else if (error) {
        *error = lib.errorString();
    }
    return f;
}

Chart *Create(QWidget *parent)
{
    // Once, from the program's own folder only: never from a library path a user could point elsewhere.
    static const Loaded m = [] {
        Loaded l;
        // The path is built from the program's folder and the fixed module name; nothing from the
        // environment or the settings changes it.
        l.factory = Module::Load(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(Module::FileName),
                                 &l.error);
        return l;
    }();
    if (m.factory)
        return m.factory(parent);
    // Gets the same reason for every chart while the module is unavailable.
    return new Unavailable(parent, m.error);
}

} // namespace VKChart
