#pragma once
// Print preview of a grid (the Expert tables, the scale editor's grids, the language table): one
// page at a time with Prev / Next, Print for the whole printout and Close. The pages are laid out
// by GridPaginator from the grid's visible rows and columns.
#include "GridPaginator.h"
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// Page stepping of the preview: Next has no upper bound (a page past the end is empty), Prev
// stops at page 1.
struct TVKPreviewPager
{
    int Page = 1;
    void Next() { ++Page; }
    bool Prev()
    {
        if (Page <= 1)
            return false;
        --Page;
        return true;
    }
    // "Page : N" in the language of the tables.
    QString LabelText() const;
};

class TPagePreview : public QDialog
{
    Q_OBJECT
public:
    // The window for one grid (not owned); the caller sets page 1, shows it modally and frees it.
    static TPagePreview *CreatePreview(QWidget *owner, QTableView *grid);
    TPagePreview(QWidget *owner, QTableView *grid);

    QTableView *asg = nullptr;
    QPushButton *AdvGlassButton1 = nullptr;   // Prev
    QLabel *Label1 = nullptr;                 // "Page : N"
    QPushButton *btnNext = nullptr;
    QPushButton *AdvGlassButton2 = nullptr;   // Print
    QPushButton *AdvGlassButton3 = nullptr;   // Close
    QWidget *PaintBox1 = nullptr;

    // The grid's preview page (1-based).
    int PreviewPage() const { return m_pager.Page; }
    void SetPreviewPage(int page);
    const GridPaginator &Paginator() const { return m_paginator; }
    // Title printed at the top of every page.
    void SetPrintTitle(const QString &title) { m_paginator.setTitle(title); }

    void NextClick();
    void PrevClick();
    // Prints every page through the print dialog; failures are shown in red.
    void PrintClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintPage();
    void refreshLabel();

    TVKPreviewPager m_pager;
    GridPaginator m_paginator;
};

// Creates the preview for grid, shows it modally from page 1 and frees it (the way every Print
// command of the grids uses it). printTitle heads every printed page (default: the grid's window
// title).
void VKShowGridPreview(QWidget *owner, QTableView *grid, const QString &printTitle = QString());

extern TPagePreview *PagePreview;
