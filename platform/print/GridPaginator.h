#pragma once
// Lays a table (any QAbstractItemModel, as a grid shows it) out on printed pages: a header band
// with the title and the page number, the column headers again on every page, then as many rows
// as fit. Work is done in points (1/72 in) on the page size given, so the same page paints into a
// printer, a PDF or a preview widget (the caller scales the painter).
#include <QList>
#include <QPageLayout>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QPainter;
class QPagedPaintDevice;
class QTableView;

class GridPaginator
{
public:
    struct Column
    {
        int column = 0;      // model column
        double width = 0;    // relative width (the view's pixels)
    };

    GridPaginator();

    // What to print: the model, its columns in order with their widths, and its rows in order.
    void setModel(const QAbstractItemModel *model, QList<Column> columns, QList<int> rows);
    // Takes the visible columns (widths from the view) and the visible rows of a table view.
    void setFromView(const QTableView &view);
    void setTitle(const QString &title) { m_title = title; }
    // Height of the header band in 1/600 in (the grid's own "header size"); 150 = 0.25 in.
    void setHeaderSize(int size) { m_headerSize = size; }
    void setPageLayout(const QPageLayout &layout) { m_layout = layout; }
    const QPageLayout &pageLayout() const { return m_layout; }

    int rowsPerPage() const;
    int pageCount() const;   // at least 1
    // Rows (model row numbers) of a 1-based page; empty beyond the last page.
    QList<int> rowsOfPage(int page) const;
    // Size of a page in points.
    QSizeF pageSizePt() const;
    // Paints a 1-based page in points; a page beyond the last shows its header band and column
    // headers only.
    void paintPage(QPainter &painter, int page) const;
    // Paints every page on the device (its own page layout is used); false when the device failed.
    bool print(QPagedPaintDevice &device) const;

    // A cell's text as printed: display text, rich text reduced to plain text.
    static QString cellText(const QAbstractItemModel &model, int row, int column);

private:
    double rowHeight() const;
    double headerBand() const { return m_headerSize / 600.0 * 72.0; }
    QRectF contentRect() const;

    const QAbstractItemModel *m_model = nullptr;
    QList<Column> m_columns;
    QList<int> m_rows;
    QString m_title;
    int m_headerSize = 150;
    QPageLayout m_layout;
};
