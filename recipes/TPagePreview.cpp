/*
 * Print preview of a table view. GridPaginator takes the grid's layout and title and lays the
 * pages out; the pager holds the current page number. Prev and Next change the page, refresh the
 * label and repaint the paint box. The event filter draws the box through paintPage, which scales
 * one page to fit it. Print hands the same paginator to VKPrint's print dialog. VKShowGridPreview
 * runs the dialog modally and deletes it afterwards.
 */
#include "TPagePreview.h"
#include "PrintOutput.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKReport.h"
#include "VKWindowPlacement.h"
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

TPagePreview *PagePreview = nullptr;

QString TVKPreviewPager::LabelText() const
{
    // The page number is inserted into the translated "Page" text, or into the fallback "Page :
    // %1".
    return LNG_Text(QStringLiteral("PREVIEW"), QStringLiteral("Page"), QStringLiteral("Page : %1")).arg(Page);
}

TPagePreview *TPagePreview::CreatePreview(QWidget *owner, QTableView *grid)
{
    return new TPagePreview(owner, grid);
}

TPagePreview::TPagePreview(QWidget *owner, QTableView *grid) : QDialog(owner), asg(grid)
{
    setWindowTitle(LNG_Text(QStringLiteral("PREVIEW"), QStringLiteral("Print preview"), QStringLiteral("Print preview")));
    resize(846, 584);

    auto *top = new QWidget(this);
    top->setFixedHeight(49);
    AdvGlassButton1 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), LNG_Text(QStringLiteral("PREVIEW"), QStringLiteral("Prev"), QStringLiteral("Prev")), top);
    Label1 = new QLabel(top);
    btnNext = new QPushButton(LNG_Text(QStringLiteral("PREVIEW"), QStringLiteral("Next"), QStringLiteral("Next")), top);
    AdvGlassButton2 = new QPushButton(LNG_Text(QStringLiteral("PREVIEW"), QStringLiteral("Print"), QStringLiteral("Print")), top);
    AdvGlassButton3 = new QPushButton(LNG_Text(QStringLiteral("PREVIEW"), QStringLiteral("Close"), QStringLiteral("Close")), top);
    auto *row = new QHBoxLayout(top);
    row->addWidget(AdvGlassButton1);
    row->addWidget(Label1);
    row->addWidget(btnNext);
    row->addWidget(AdvGlassButton2);
    row->addWidget(AdvGlassButton3);
    row->addStretch();

    PaintBox1 = new QWidget(this);
    PaintBox1->setAutoFillBackground(true);
    PaintBox1->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(PaintBox1, 1);

    connect(AdvGlassButton1, &QPushButton::clicked, this, &TPagePreview::PrevClick);
    connect(btnNext, &QPushButton::clicked, this, &TPagePreview::NextClick);
    connect(AdvGlassButton2, &QPushButton::clicked, this, &TPagePreview::PrintClick);
    connect(AdvGlassButton3, &QPushButton::clicked, this, &QDialog::close);

    if (grid) {
        // Without a grid the paginator is left with its defaults; only the header size below is
        // set.
        m_paginator.setFromView(*grid);
        m_paginator.setTitle(grid->window() ? grid->window()->windowTitle() : QString());
    }
    m_paginator.setHeaderSize(150);
    refreshLabel();
    VKWindowPlacement::SetPlace(this, VKWindowPlacement::Place::OnScreen);
}

void TPagePreview::SetPreviewPage(int page)
{
    // Pages below 1 are raised to 1, so 0 or -3 both show page 1.
    m_pager.Page = page < 1 ? 1 : page;
    refreshLabel();
    PaintBox1->update();
}

void TPagePreview::refreshLabel() { Label1->setText(m_pager.LabelText()); }

void TPagePreview::NextClick()
{
    m_pager.Next();
    refreshLabel();
    PaintBox1->update();
}

void TPagePreview::PrevClick()
{
    // When Prev does not move the page, the label and the drawing are left unchanged.
    if (!m_pager.Prev())
        return;
    refreshLabel();
    PaintBox1->update();
}

void TPagePreview::PrintClick()
{
    QString error;
    const GridPaginator &pages = m_paginator;
    // The lambda holds the paginator by reference and ignores the error text argument; the page
    // orientation is passed as the dialog's starting choice.
    const auto r = VKPrint::printWithDialog(
        this, windowTitle(), [&pages](QPagedPaintDevice &d, QString *) { return pages.print(d); }, &error,
        pages.pageLayout().orientation(), VKPrintWords());
    // Only a failure is reported, with the error HTML-escaped after the translated "Print"; other
    // results show nothing.
    if (r == VKPrint::Result::Failed)
        VKShowMsg(LNG_Text(QStringLiteral("PREVIEW"), QStringLiteral("Print"), QStringLiteral("Print")) + QStringLiteral(": ") + error.toHtmlEscaped(), VKclAlarm, VKbtOk);
}

bool TPagePreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PaintBox1 && event->type() == QEvent::Paint) {
        paintPage();
        // Returning true consumes the paint event after the custom drawing, so the box's own
        // painting does not run.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPagePreview::paintPage()
{
    QPainter p(PaintBox1);
    p.fillRect(PaintBox1->rect(), palette().color(QPalette::Dark));
    const QSizeF page = m_paginator.pageSizePt();
    const QRectF area = QRectF(PaintBox1->rect()).adjusted(8, 8, -8, -8);
    // An empty page size, or a box too small to leave room inside the 8-pixel margin, leaves only
    // the dark background.
    if (page.isEmpty() || area.isEmpty())
        return;
    // The page is fitted by its tighter side: a 595 by 842 point page in an 830 by 519 area gives
    // min(1.395, 0.616) = 0.616, a sheet about 367 by 519 centred at x about 240.
    const double scale = qMin(area.width() / page.width(), area.height() / page.height());
    const QRectF sheet(area.center().x() - page.width() * scale / 2, area.center().y() - page.height() * scale / 2,
                       page.width() * scale, page.height() * scale);
    p.fillRect(sheet, Qt::white);
    // After the translate and scale the paginator draws in page points from the sheet's top left
    // corner.
    p.translate(sheet.topLeft());
    p.scale(scale, scale);
    m_paginator.paintPage(p, m_pager.Page);
}

void VKShowGridPreview(QWidget *owner, QTableView *grid, const QString &printTitle)
{
    // The global points at the dialog only while exec runs; afterwards the dialog is deleted and
    // the global is reset.
    PagePreview = TPagePreview::CreatePreview(owner, grid);
    if (!printTitle.isEmpty())
        PagePreview->SetPrintTitle(printTitle);
    PagePreview->SetPreviewPage(1);
    PagePreview->exec();
    delete PagePreview;
    PagePreview = nullptr;
}
