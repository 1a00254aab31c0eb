#include "PrintOutput.h"
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace VKPrint {
namespace {
PrintDialogResponder &printResponder()
{
    static PrintDialogResponder r;
    return r;
}
PreviewResponder &previewResponder()
{
    static PreviewResponder r;
    return r;
}
OutputResponder &outputResponder()
{
    static OutputResponder r;
    return r;
}

void prepare(QPrinter &printer, const QString &title, QPageLayout::Orientation orientation)
{
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageOrientation(orientation);
}
} // namespace

QPageLayout defaultLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0));
}

Result printToPdf(const QString &path, const RenderFn &render, QString *error, const QPageLayout &layout)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return Result::Failed;
    }
    bool ok = false;
    QString why;
    {
        // The writer must be gone (document closed) before the file is committed.
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("Ampora"));
        ok = render(writer, &why);
    }
    if (!ok) {
        file.cancelWriting();
        if (error)
            *error = path + QStringLiteral(": ") + (why.isEmpty() ? QStringLiteral("printing failed") : why);
        return Result::Failed;
    }
    if (!file.commit()) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return Result::Failed;
    }
    return Result::Done;
}

void setPrintDialogResponder(PrintDialogResponder responder) { printResponder() = std::move(responder); }
void setPreviewResponder(PreviewResponder responder) { previewResponder() = std::move(responder); }
void setOutputResponder(OutputResponder responder) { outputResponder() = std::move(responder); }

Result printWithDialog(QWidget *parent, const QString &title, const RenderFn &render, QString *error,
                       QPageLayout::Orientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, title, orientation);
    bool accepted;
    if (printResponder()) {
        accepted = printResponder()(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(title);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return Result::Cancelled;
    if (!printer.isValid() && printer.outputFileName().isEmpty()) {
        if (error)
            *error = QStringLiteral("no printer available");
        return Result::Failed;
    }
    QString why;
    if (!render(printer, &why)) {
        if (error)
            *error = (printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()) +
                     QStringLiteral(": ") + (why.isEmpty() ? QStringLiteral("printing failed") : why);
        return Result::Failed;
    }
    return Result::Done;
}

void preview(QWidget *parent, const QString &title, const RenderFn &render, QPageLayout::Orientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, title, orientation);
    auto paint = [&printer, &render] { render(printer, nullptr); };
    if (previewResponder()) {
        previewResponder()(printer, paint);
        return;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // Maximised where a window manager does it; the size of the main window where none does.
    dialog.resize(parent ? parent->window()->size().expandedTo(QSize(900, 700)) : QSize(1000, 800));
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *) { paint(); });
    dialog.exec();
}

Output askOutput(QWidget *parent, const QString &title)
{
    if (outputResponder())
        return outputResponder()(title);
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *group = new QButtonGroup(&dialog);
    const std::pair<const char *, Output> choices[] = {
        {"Printer", Output::Printer}, {"Preview", Output::Preview}, {"PDF file", Output::PdfFile}};
    for (const auto &c : choices) {
        auto *rb = new QRadioButton(QString::fromLatin1(c.first), &dialog);
        group->addButton(rb, int(c.second));
        layout->addWidget(rb);
    }
    group->button(int(Output::Preview))->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return Output::None;
    return Output(group->checkedId());
}

} // namespace VKPrint
