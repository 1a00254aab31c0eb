/*
 * Lays a model's rows out on pages measured in points and paints them. setModel or setFromView
 * picks the columns and rows, and the page layout gives the paper size. rowsPerPage fixes how many
 * rows fit under the title band and the column header row, and rowsOfPage and pageCount cut the
 * row list into 1-based pages from it. paintPage draws one page in points, and print maps points
 * onto each page of a device, so a device's layout must be set before paging is counted.
 */
#include "GridPaginator.h"
#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTableView>
#include <QTextDocumentFragment>
#include <cmath>

namespace {
constexpr double kBodyPt = 8.0;
constexpr double kMarginPt = 36.0;   // half an inch on every side

QFont pixelFont(double sizePt, bool bold)
{
    // The painter works in points, so a pixel size equal to the point size gives text of that
    // point size. Without hinting, widths do not depend on the device.
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qMax(1, int(std::lround(sizePt))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
} // namespace

// Zero margins: the page's margins come from kMarginPt in contentRect, measured from the paper's
// edge.
GridPaginator::GridPaginator()
    : m_layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0))
{
}

void GridPaginator::setModel(const QAbstractItemModel *model, QList<Column> columns, QList<int> rows)
{
    m_model = model;
    m_columns = std::move(columns);
    m_rows = std::move(rows);
}

void GridPaginator::setFromView(const QTableView &view)
{
    QList<Column> cols;
    QList<int> rows;
    const QAbstractItemModel *model = view.model();
    if (model) {
        const QHeaderView *h = view.horizontalHeader();
        // Columns are walked in the header's visual order, so moved columns print where the view
        // shows them. Hidden and zero-width columns are left out.
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            if (!view.isColumnHidden(c) && view.columnWidth(c) > 0)
                cols.append({c, double(view.columnWidth(c))});
        }
        for (int r = 0; r < model->rowCount(); ++r)
            if (!view.isRowHidden(r))
                rows.append(r);
    }
    setModel(model, cols, rows);
}

QSizeF GridPaginator::pageSizePt() const
{
    return m_layout.fullRectPoints().size();
}

QRectF GridPaginator::contentRect() const
{
    const QSizeF s = pageSizePt();
    return QRectF(kMarginPt, kMarginPt, s.width() - 2 * kMarginPt, s.height() - 2 * kMarginPt);
}

double GridPaginator::rowHeight() const
{
    return QFontMetricsF(pixelFont(kBodyPt, false)).lineSpacing() * 1.5;
}

int GridPaginator::rowsPerPage() const
{
    // One row height is kept back for the column header row repeated on each page. At least one
    // row is placed even when the page is too short for it.
    const double avail = contentRect().height() - headerBand() - rowHeight();
    return qMax(1, int(std::floor(avail / rowHeight())));
}

int GridPaginator::pageCount() const
{
    const int n = int(m_rows.size());
    // Rounds up, for example 70 rows at 35 a page gives 2 pages. An empty row list still gives one
    // page, with headers only.
    return qMax(1, (n + rowsPerPage() - 1) / rowsPerPage());
}

QList<int> GridPaginator::rowsOfPage(int page) const
{
    const int per = rowsPerPage();
    const int first = (page - 1) * per;
    // Page 0 or below would give a negative start and is refused here. mid trims the last page to
    // the rows that remain.
    if (page < 1 || first >= m_rows.size())
        return {};
    return m_rows.mid(first, per);
}

QString GridPaginator::cellText(const QAbstractItemModel &model, int row, int column)
{
    const QString text = model.data(model.index(row, column), Qt::DisplayRole).toString();
    // Markup is parsed and flattened so tags are not printed, and runs of whitespace collapse to
    // one space.
    if (Qt::mightBeRichText(text))
        return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
    return text;
}

void GridPaginator::paintPage(QPainter &painter, int page) const
{
    const QRectF area = contentRect();
    painter.save();
    painter.setPen(Qt::black);

    // Header band: title on the left, page number on the right.
    painter.setFont(pixelFont(10, true));
    const QRectF band(area.left(), area.top(), area.width(), headerBand());
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    painter.setFont(pixelFont(kBodyPt, false));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(page));

    double total = 0;
    for (const Column &c : m_columns)
        total += c.width;
    if (!m_model || total <= 0) {
        painter.restore();
        return;
    }
    // Columns are only shrunk to fit the content width, never widened. For example, widths adding
    // to 1400 on 770 points give a scale of 0.55.
    const double scale = qMin(1.0, area.width() / total);
    const double rh = rowHeight();
    double y = band.bottom();

    // y is captured by reference, so each drawn row moves the next one down by a row height.
    auto drawRow = [&](const std::function<QString(int)> &text, bool header) {
        double x = area.left();
        painter.setFont(pixelFont(kBodyPt, header));
        for (const Column &c : m_columns) {
            const double w = c.width * scale;
            const QRectF cell(x, y, w, rh);
            if (header)
                painter.fillRect(cell, QColor(0xE0, 0xE0, 0xE0));
            painter.drawRect(cell);
            const QRectF inner = cell.adjusted(2, 0, -2, 0);
            const QFontMetricsF fm(painter.font());
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                             fm.elidedText(text(c.column), Qt::ElideRight, inner.width()));
            x += w;
        }
        y += rh;
    };

    drawRow([&](int c) { return m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); }, true);
    for (int r : rowsOfPage(page))
        drawRow([&](int c) { return cellText(*m_model, r, c); }, false);
    painter.restore();
}

bool GridPaginator::print(QPagedPaintDevice &device) const
{
    // Works on a copy so that the device's layout sets the paging while this object stays const
    // and unchanged.
    GridPaginator self = *this;
    self.m_layout = device.pageLayout();
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF full = self.m_layout.fullRectPixels(device.logicalDpiX());
    // Device pixels per point across the paper. The vertical factor follows the device's own
    // vertical resolution where it differs.
    const double sx = full.width() / self.pageSizePt().width();
    const double sy = sx * device.logicalDpiY() / double(device.logicalDpiX());
    const int pages = self.pageCount();
    for (int p = 1; p <= pages; ++p) {
        if (p > 1 && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.resetTransform();
        // Painting starts at the printable area's corner; move back to the paper's corner.
        const QRectF paint = self.m_layout.paintRectPixels(device.logicalDpiX());
        // The translation comes before the scale, so it is in device pixels. The margins then
        // count from the paper's corner, not from the printable area's.
        painter.translate(-paint.left(), -paint.top());
        painter.scale(sx, sy);
        self.paintPage(painter, p);
    }
    return painter.end();
}
