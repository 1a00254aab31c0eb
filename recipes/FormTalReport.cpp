/*
 * Builds the active recipe's report rows and sends them to an output the user picks. Execute
 * chooses printer, preview or PDF file, and each path hands VKPrint a callback that runs render.
 * render opens a QPainter on the device VKPrint supplies, wraps it in a PainterReportCanvas and
 * calls PrintOn. PrintOn rebuilds the rows with VKRefresh before VKReportPrint lays them out, so
 * every output shows the recipe active at that moment. A failure comes back as a VKPrint::Result
 * plus a reason, which reportFailure turns into an alarm message.
 */
#include "FormTalReport.h"
#include "PainterReportCanvas.h"
#include "TVKRecipes.h"
#include "VKFileDialog.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKUtils.h"
#include "VKReport.h"
#include <QPagedPaintDevice>
#include <QFileInfo>
#include <QPainter>
#include "VKFuncLang.h"

TFormTalReport *FormTalReport = nullptr;

TFormTalReport::TFormTalReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTalReport"));
    setWindowTitle(LNG_Text(QStringLiteral("WINDOWS"), QStringLiteral("ReportPreview"), QStringLiteral("Report Preview")));
}

TFormTalReport::~TFormTalReport()
{
    // Only the instance the global names clears it, so destroying any other instance leaves the
    // global pointer intact.
    if (FormTalReport == this)
        FormTalReport = nullptr;
}

void TFormTalReport::VKRefresh()
{
    VKPrintTab.Clear();
    // SerialNumber is emptied along with the table, so with no active recipe both stay empty and
    // VKHTMLSummary returns an empty string.
    VKPrintTab.SerialNumber.clear();
    if (PActiveRec)
        VKReportBuild(*PActiveRec, VKReportCurrentOptions(PrintReadOnly), VKPrintTab);
}

QString TFormTalReport::VKHTMLSummary()
{
    VKRefresh();
    QString html;
    for (const auto &row : VKPrintTab.Tab)
        html += row->GetHTMLRow();
    return html;
}

void TFormTalReport::PrintOn(ReportCanvas &canvas)
{
    VKRefresh();
    // With no active recipe nothing is drawn, yet render still ends the painter normally, so the
    // output is empty rather than a failure.
    if (!PActiveRec)
        return;
    VKReportPrint(VKPrintTab, *PActiveRec, canvas, Now());
}

bool TFormTalReport::render(QPagedPaintDevice &device, QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = VKPrintText("NotOpened", "the printer could not be opened");
        return false;
    }
    PainterReportCanvas canvas(painter, device);
    PrintOn(canvas);
    // Success needs both a finished painter and a canvas that reports no drawing failure; a reason
    // already in *error is kept, and only an empty one gets the generic "stopped" text.
    const bool ok = painter.end() && !canvas.failed();
    if (!ok && error && error->isEmpty())
        *error = VKPrintText("Stopped", "the printer stopped");
    return ok;
}

VKPrint::Result TFormTalReport::reportFailure(VKPrint::Result r, const QString &error)
{
    // Only Failed shows a message; Done and Cancelled pass through silently. The reason is
    // HTML-escaped before it is joined into the message text.
    if (r == VKPrint::Result::Failed)
        VKShowMsg(LNG_Text(QStringLiteral("PREVIEW"), QStringLiteral("Print"), QStringLiteral("Print")) + QStringLiteral(": ")
                      + VKFileReasonText(error).toHtmlEscaped(),
                  VKclAlarm, VKbtOk);
    return r;
}

VKPrint::Result TFormTalReport::ExecuteToPrinter()
{
    QString error;
    const auto r = VKPrint::printWithDialog(
        parentWidget(), VKPrintText("RecipeReport", "Recipe Report"),
        [this](QPagedPaintDevice &d, QString *e) { return render(d, e); }, &error, QPageLayout::Portrait,
        VKPrintWords());
    return reportFailure(r, error);
}

VKPrint::Result TFormTalReport::ExecuteToPdf(const QString &fileName)
{
    QString error;
    const auto r = VKPrint::printToPdf(fileName, [this](QPagedPaintDevice &d, QString *e) { return render(d, e); },
                                       &error, VKPrint::defaultLayout(), VKPrintWords());
    return reportFailure(r, error);
}

VKPrint::Result TFormTalReport::ExecuteToPdfAsk()
{
    VKFileRequest req;
    req.mode = VKFileRequest::Save;
    req.parent = parentWidget();
    req.caption = VKPrintText("PdfFile", "PDF file");
    req.dir = OptRecDir;
    req.filter = QStringLiteral("PDF (*.pdf)");
    req.defaultSuffix = QStringLiteral("pdf");
    const VKFileAnswer a = VKAskFile(req);
    // An empty name from the dialog means the user cancelled, and nothing is written.
    if (a.fileName.isEmpty())
        return VKPrint::Result::Cancelled;
    return ExecuteToPdf(a.fileName);
}

void TFormTalReport::ExecutePreview()
{
    // Looked up when shown: the window is made once and the tables may come after it.
    const QString title = LNG_Text(QStringLiteral("WINDOWS"), QStringLiteral("ReportPreview"), QStringLiteral("Report Preview"));
    VKPrint::preview(parentWidget(), title, [this](QPagedPaintDevice &d, QString *e) { return render(d, e); },
                     QPageLayout::Portrait, VKPrintWords());
}

VKPrint::Result TFormTalReport::Execute()
{
    switch (VKPrint::askOutput(parentWidget(), VKPrintText("OutputTitle", "Output Options"), VKPrintWords())) {
    case VKPrint::Output::Printer: return ExecuteToPrinter();
    // Preview reports no failure of its own, so it counts as Done whatever happens inside the
    // preview.
    case VKPrint::Output::Preview: ExecutePreview(); return VKPrint::Result::Done;
    case VKPrint::Output::PdfFile: return ExecuteToPdfAsk();
    case VKPrint::Output::None: break;
    }
    // None ends here as Cancelled.
    return VKPrint::Result::Cancelled;
}
