// Print preview of a grid: page stepping, painting past the end, printing every page.
#include "PrintOutput.h"
#include "TPagePreview.h"
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(GridPreviewTest, PagesCommandsAndPrint)
{
    // 150 rows of three columns give the preview at least two pages, which the paging checks below
    // need.
    QStandardItemModel model(150, 3);
    model.setHorizontalHeaderLabels({"Par", "Name", "Value"});
    for (int r = 0; r < 150; ++r) {
        // The first column is padded to three digits, so row 7 shows "007".
        model.setItem(r, 0, new QStandardItem(QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0'))));
        model.setItem(r, 1, new QStandardItem(QStringLiteral("Parameter %1").arg(r)));
        model.setItem(r, 2, new QStandardItem(QString::number(r * 10)));
    }
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(1, false);

    std::unique_ptr<TPagePreview> pv(TPagePreview::CreatePreview(nullptr, &grid));
    EXPECT_EQ(pv->windowTitle(), "Print preview");
    EXPECT_EQ(pv->size(), QSize(846, 584));
    pv->SetPreviewPage(1);
    EXPECT_EQ(pv->Label1->text(), "Page : 1");
    // The paginator's page count is the measure for both the Next loop and the form-feed count of
    // the printed PDF.
    const int pages = pv->Paginator().pageCount();
    ASSERT_GE(pages, 2);

    pv->PrevClick();
    EXPECT_EQ(pv->PreviewPage(), 1) << "Prev stops at page 1";
    EXPECT_EQ(pv->Label1->text(), "Page : 1");
    // Starting from page 1, this many clicks lands on pages + 1, one past the last page.
    for (int i = 0; i < pages; ++i)
        pv->NextClick();
    EXPECT_EQ(pv->PreviewPage(), pages + 1) << "Next counts on past the last page";
    EXPECT_EQ(pv->Label1->text(), QStringLiteral("Page : %1").arg(pages + 1));
    pv->show();
    const QImage past = pv->PaintBox1->grab().toImage();   // an empty page paints without trouble
    EXPECT_FALSE(past.isNull());
    pv->PrevClick();
    EXPECT_EQ(pv->Label1->text(), QStringLiteral("Page : %1").arg(pages));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("grid.pdf");
    // The responder answers the print dialog by sending the output to a PDF file in the temporary
    // folder and accepting.
    VKPrint::setPrintDialogResponder([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    pv->PrintClick();
    // The responder is cleared straight after printing so later tests do not print into this
    // folder.
    VKPrint::setPrintDialogResponder(nullptr);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed: PDF content not checked";
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends each page with a form feed. "Parameter 149" and "1490" (149 × 10) come from
    // the last row, so every page was printed.
    EXPECT_EQ(int(text.count('\f')), pages) << "Print prints every page";
    EXPECT_TRUE(text.contains("Parameter 149"));
    EXPECT_TRUE(text.contains("1490"));
}
