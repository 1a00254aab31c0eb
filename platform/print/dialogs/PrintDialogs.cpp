// The printer and preview dialogs, in a module of their own that PrintOutput.cpp loads on the
// first of them: the toolkit's printing library they need would otherwise be loaded and
// relocated at every start of the program, for a report printed now and then.
#include "PrintDialogsModule.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {
void prepare(QPrinter &printer, const QString &title, QPageLayout::Orientation orientation)
{
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageOrientation(orientation);
}
} // namespace

extern "C" Q_DECL_EXPORT int AMPORA_PRINT_WITH_DIALOG(QWidget *parent, const QString *title, const VKPrint::RenderFn *render,
                                                      QString *error, int orientation,
                                                      const VKPrint::PrintDialogResponder *responder,
                                                      const VKPrint::Words *words)
{
    using VKPrint::Result;
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, *title, QPageLayout::Orientation(orientation));
    bool accepted;
    if (*responder) {
        accepted = (*responder)(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(*title);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return int(Result::Cancelled);
    // Printed to a file: written by the caller, as every file of the program is.
    if (!printer.outputFileName().isEmpty()) {
        if (error)
            *error = printer.outputFileName();
        return VKPrint::Module::ToFile;
    }
    if (!printer.isValid() && printer.outputFileName().isEmpty()) {
        if (error)
            *error = words->noPrinter;
        return int(Result::Failed);
    }
    QString why;
    if (!(*render)(printer, &why)) {
        if (error)
            *error = (printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()) +
                     QStringLiteral(": ") + (why.isEmpty() ? words->failed : why);
        return int(Result::Failed);
    }
    return int(Result::Done);
}

extern "C" Q_DECL_EXPORT void AMPORA_PREVIEW(QWidget *parent, const QString *title, const VKPrint::RenderFn *render,
                                             int orientation, const VKPrint::PreviewResponder *responder)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, *title, QPageLayout::Orientation(orientation));
    auto paint = [&printer, render] { (*render)(printer, nullptr); };
    if (*responder) {
        (*responder)(printer, paint);
        return;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(*title);
    // Maximised where a window manager does it; the size of the main window where none does.
    dialog.resize(parent ? parent->window()->size().expandedTo(QSize(900, 700)) : QSize(1000, 800));
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *) { paint(); });
    dialog.exec();
}
