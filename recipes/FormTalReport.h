#pragma once
// The recipe report window: created hidden at start-up, never shown. It keeps the report rows of
// the active recipe (VKRefresh) for the Simple pages' summaries and prints them: to a printer, to
// a PDF file or into a preview.
#include "PrintOutput.h"
#include "TVKPrintTab.h"
#include <QDateTime>
#include <QDialog>
#include <functional>

class ReportCanvas;

class TFormTalReport : public QDialog
{
    Q_OBJECT
public:
    explicit TFormTalReport(QWidget *parent = nullptr);
    ~TFormTalReport() override;

    TVKPrintTab VKPrintTab;
    // Whether read-only parameters are listed (the Simple pages: false to print, true for the
    // report print).
    bool PrintReadOnly = true;
    QString Col1 = QStringLiteral("Par");
    QString Col2 = QStringLiteral("Display Name");
    QString Col3 = QStringLiteral("Desc");
    QString Col4 = QStringLiteral("Val");

    // Rebuilds the rows for the active recipe (nothing when no recipe is active).
    void VKRefresh();
    // The rows as the HTML the Simple pages show (VKRefresh first).
    QString VKHTMLSummary();

    // Asks where the report goes ("Output Options": printer, preview or PDF file) and prints it
    // there. A failure is reported in the red message box with the reason.
    VKPrint::Result Execute();
    VKPrint::Result ExecuteToPrinter();
    VKPrint::Result ExecuteToPdf(const QString &fileName);
    // Asks for a PDF file name (starting in the recipe folder) and prints there.
    VKPrint::Result ExecuteToPdfAsk();
    void ExecutePreview();

    // Lays the report out on a canvas (refreshing the rows first), as every output does.
    void PrintOn(ReportCanvas &canvas);
    // Clock of the page header; tests fix it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

private:
    bool render(QPagedPaintDevice &device, QString *error);
    VKPrint::Result reportFailure(VKPrint::Result r, const QString &error);
};

extern TFormTalReport *FormTalReport;
