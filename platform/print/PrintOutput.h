#pragma once
// Where a printout goes: a printer chosen in the print dialog (the dialog also offers printing to
// a PDF file), a PDF file named by the caller, or a preview window. Every dialog can be replaced
// by a responder, so tests never open one.
#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace VKPrint {

// Draws the whole document on the device (QPainter begun by the callee); false with *error set
// when it failed.
using RenderFn = std::function<bool(QPagedPaintDevice &device, QString *error)>;

enum class Result { Done, Cancelled, Failed };

// The words the printing windows show and their failures give, in the program's language: the
// callers take them from the language tables (this layer knows none). English by default.
struct Words
{
    QString printer = QStringLiteral("Printer");
    QString preview = QStringLiteral("Preview");
    QString pdfFile = QStringLiteral("PDF file");
    QString noPrinter = QStringLiteral("no printer available");
    QString failed = QStringLiteral("printing failed");
    QString notAvailable = QStringLiteral("printing is not available");
};

// The default page: A4 portrait, no margins (positions are measured from the paper's edge).
QPageLayout defaultLayout(QPageLayout::Orientation orientation = QPageLayout::Portrait);

// Renders into a PDF file, written under a temporary name and renamed when complete, so an
// existing file is replaced only by a finished document.
Result printToPdf(const QString &path, const RenderFn &render, QString *error,
                  const QPageLayout &layout = defaultLayout(), const Words &words = {});

// Print dialog. The responder gets the prepared printer and answers true to print (it may set
// an output file name to print to PDF instead).
using PrintDialogResponder = std::function<bool(QPrinter &printer)>;
void setPrintDialogResponder(PrintDialogResponder responder);
Result printWithDialog(QWidget *parent, const QString &title, const RenderFn &render, QString *error,
                       QPageLayout::Orientation orientation = QPageLayout::Portrait, const Words &words = {});

// Preview window. The responder gets the printer and a function that paints the preview into it
// (what the window would call); it stands in for showing the window.
using PreviewResponder = std::function<void(QPrinter &printer, const std::function<void()> &paint)>;
void setPreviewResponder(PreviewResponder responder);
void preview(QWidget *parent, const QString &title, const RenderFn &render,
             QPageLayout::Orientation orientation = QPageLayout::Portrait, const Words &words = {});

// "Output Options": printer, preview or PDF file. The box is wide enough for its whole title.
enum class Output { None, Printer, Preview, PdfFile };
using OutputResponder = std::function<Output(const QString &title)>;
void setOutputResponder(OutputResponder responder);
Output askOutput(QWidget *parent, const QString &title, const Words &words = {});
// The width a window needs for its whole title in the title bar: the text in the title face and
// the room the window system takes beside it (icon, buttons).
int widthForTitle(const QString &title);

} // namespace VKPrint
