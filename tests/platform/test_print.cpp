// The printing layer: the tab-stop line printer, the grid paginator and PDF output read back
// with pdftotext.
#include "GridPaginator.h"
#include "PainterReportCanvas.h"
#include "PrintOutput.h"
#include "ReportCanvas.h"
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Text of a PDF through pdftotext (layout kept), or nullopt when the tool is missing.
std::optional<QString> pdfText(const QString &path, int *pages = nullptr)
{
    // Callers treat nullopt as a reason to skip the PDF checks rather than to fail.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return std::nullopt;
    QProcess p;
    // The output name "-" makes pdftotext write to standard output, and -layout keeps the columns
    // of a grid side by side in the text.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The wait is capped at 20 s and its result is not checked, so a stalled tool yields whatever
    // text it had written by then.
    p.waitForFinished(20000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    if (pages)
        *pages = int(text.count(QLatin1Char('\f')));
    return text;
}

} // namespace

TEST(ReportCanvasTest, TabsFontsLinesAndPages)
{
    RecordingReportCanvas c;
    int headers = 0;
    // The handler runs at begin() and again at each newPage(), so each page opens with its own
    // header and then switches back to the 10 pt body font and two tabs.
    c.setPageHandler([&](ReportCanvas &cv) {
        ++headers;
        cv.clearTabs();
        cv.setTab(0.5, 2);
        cv.setFont("Arial", 15);
        cv.printTab(QStringLiteral("HEAD %1").arg(cv.pageNum()));
        cv.newLine();
        cv.setFont("Arial", 10);
        cv.clearTabs();
        cv.setTab(0.5, 1);
        cv.setTab(2.0, 1);
    });
    c.begin();
    c.printTab("a");
    c.printTab("b");
    // Only two tabs are set, so this third text is dropped and the first line reads "a | b".
    c.printTab("dropped: no third tab");
    c.newLine();
    c.setBold(true);
    c.printTab("bold");
    // The rule is recorded on the current line, the one holding "bold", which is why lines[2]
    // carries it.
    c.hLine(0.5, 7.5);
    c.newPage();
    c.printTab("second");
    c.end();

    // Two runs of the handler (once at begin, once at newPage) give "HEAD 1" and "HEAD 2".
    EXPECT_EQ(headers, 2);
    ASSERT_EQ(c.pages.size(), 2u);
    EXPECT_EQ(c.pageTexts(0), QStringList({"HEAD 1", "a | b", "bold"}));
    EXPECT_EQ(c.pageTexts(1), QStringList({"HEAD 2", "second"}));
    const auto &boldLine = c.pages[0].lines[2];
    EXPECT_TRUE(boldLine.cells[0].font.bold);
    EXPECT_EQ(boldLine.cells[0].tab.leftIn, 0.5);
    ASSERT_EQ(boldLine.rules.size(), 1u);
    EXPECT_EQ(boldLine.rules[0], std::make_pair(0.5, 7.5));
    // The header line of page 2 keeps the 15 pt font the handler set before printing it.
    EXPECT_EQ(c.pages[1].lines[0].cells[0].font.pointSize, 15);
}

TEST(ReportCanvasTest, BreaksThePageBeforeRunningOffThePaper)
{
    // 10 pt lines are 1/6 in; 2 in of paper less margins holds a handful of them.
    RecordingReportCanvas c(2.0);
    // With 0.5 in off each end, 1 in of the 2 in paper is printable, which is room for six 1/6 in
    // lines. The test allows up to seven lines on each page.
    c.topMarginIn = 0.5;
    c.bottomMarginIn = 0.5;
    c.setPageHandler([](ReportCanvas &cv) {
        cv.clearTabs();
        cv.setTab(0.5, 3);
        cv.printTab("header");
    });
    c.begin();
    for (int i = 0; i < 12; ++i) {
        c.newLine();
        c.printTab(QString::number(i));
    }
    c.end();
    ASSERT_GE(c.pages.size(), 2u);
    // Header cells are skipped; exactly 12 other cells across all pages shows that each number
    // landed once, on one side of a break or the other.
    int printed = 0;
    for (size_t p = 0; p < c.pages.size(); ++p) {
        for (const auto &l : c.pages[p].lines)
            for (const auto &cell : l.cells)
                if (cell.text != "header")
                    ++printed;
        EXPECT_LE(c.pages[p].lines.size(), 7u) << "page " << p;
    }
    EXPECT_EQ(printed, 12) << "no line is lost at a break";
}

TEST(GridPaginatorTest, PagesOfAViewsVisibleRowsAndColumns)
{
    QStandardItemModel model(100, 3);
    model.setHorizontalHeaderLabels({"Par", "Name", "Hidden"});
    for (int r = 0; r < 100; ++r) {
        // Row numbers are zero-padded to three digits, for example 5 becomes "005".
        model.setItem(r, 0, new QStandardItem(QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0'))));
        model.setItem(r, 1, new QStandardItem(QStringLiteral("<b>row</b> %1").arg(r)));
        model.setItem(r, 2, new QStandardItem("secret"));
    }
    QTableView view;
    view.setModel(&model);
    view.setColumnHidden(2, true);
    for (int r = 0; r < 100; r += 2)
        view.setRowHidden(r, true);   // 50 visible rows: 1, 3, ... 99

    GridPaginator pg;
    pg.setFromView(view);
    pg.setTitle("Expert");
    const int per = pg.rowsPerPage();
    ASSERT_GT(per, 5);
    ASSERT_LT(per, 50);
    // The expected count is ceil(50 / per); for example, per = 20 gives 3 pages.
    EXPECT_EQ(pg.pageCount(), (50 + per - 1) / per);
    EXPECT_EQ(pg.rowsOfPage(1).first(), 1);
    // Page 2 starts at visible row per + 1, which is model row 2 * per + 1; for example, per = 20
    // gives row 41.
    EXPECT_EQ(pg.rowsOfPage(2).first(), 1 + 2 * per);
    // Asking for a page past the last one yields an empty list rather than an error.
    EXPECT_TRUE(pg.rowsOfPage(pg.pageCount() + 1).isEmpty());
    // The test expects the cell's "<b>row</b> 5" to come back with the markup removed.
    EXPECT_EQ(GridPaginator::cellText(model, 5, 1), "row 5");

    QTemporaryDir dir;
    const QString pdf = dir.filePath("grid.pdf");
    QString error;
    // The lambda adapts pg.print to the renderer signature and ignores the error pointer.
    ASSERT_EQ(VKPrint::printToPdf(pdf, [&](QPagedPaintDevice &d, QString *) { return pg.print(d); }, &error,
                                  VKPrint::defaultLayout(QPageLayout::Landscape)),
              VKPrint::Result::Done)
        << error.toStdString();
    int pages = 0;
    const auto text = pdfText(pdf, &pages);
    if (!text)
        GTEST_SKIP() << "pdftotext not installed: PDF content not checked";
    EXPECT_EQ(pages, pg.pageCount());
    EXPECT_TRUE(text->contains("row 99"));
    EXPECT_TRUE(text->contains("Page 2"));
    EXPECT_FALSE(text->contains("secret")) << "hidden columns are not printed";
    EXPECT_FALSE(text->contains("row 98")) << "hidden rows are not printed";
}

// The target already holds "old", which must survive a renderer that fails after drawing.
TEST(PrintOutputTest, PdfIsReplacedOnlyByAFinishedDocument)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QString error;
    auto failing = [](QPagedPaintDevice &d, QString *why) {
        QPainter p(&d);
        p.drawText(100, 100, "half");
        *why = "disk full";
        return false;
    };
    EXPECT_EQ(VKPrint::printToPdf(pdf, failing, &error), VKPrint::Result::Failed);
    EXPECT_TRUE(error.contains("disk full")) << error.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    f.close();

    // A folder that does not exist also yields Failed.
    EXPECT_EQ(VKPrint::printToPdf(dir.filePath("missing/folder/x.pdf"), failing, &error), VKPrint::Result::Failed);
}

TEST(PrintOutputTest, DialogResponderChoosesPdfOrCancels)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("dialog.pdf");
    auto render = [](QPagedPaintDevice &d, QString *) {
        QPainter p(&d);
        PainterReportCanvas c(p, d);
        // The page handler sets one tab and starts a fresh line before the body text is printed.
        c.setPageHandler([](ReportCanvas &cv) {
            cv.clearTabs();
            cv.setTab(0.5, 4);
            cv.newLine();
        });
        c.begin();
        c.printTab("Hello printer");
        c.end();
        // The renderer reports success only if the painter finishes the document.
        return p.end();
    };
    // The responder stands in for the print dialog; returning false is treated as the user
    // cancelling.
    VKPrint::setPrintDialogResponder([](QPrinter &) { return false; });
    EXPECT_EQ(VKPrint::printWithDialog(nullptr, "t", render, nullptr), VKPrint::Result::Cancelled);
    VKPrint::setPrintDialogResponder([&](QPrinter &printer) {
        // fullPage is expected to be set before the responder runs; the responder then redirects
        // output to a PDF file.
        EXPECT_TRUE(printer.fullPage());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    EXPECT_EQ(VKPrint::printWithDialog(nullptr, "t", render, nullptr), VKPrint::Result::Done);
    // The responder is cleared before any early skip below, so the lambda that captures pdf is not
    // left installed.
    VKPrint::setPrintDialogResponder(nullptr);
    const auto text = pdfText(pdf);
    if (!text)
        GTEST_SKIP() << "pdftotext not installed: PDF content not checked";
    EXPECT_TRUE(text->contains("Hello printer"));
}
