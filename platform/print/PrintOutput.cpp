/*
 * Sends a printout to a PDF file, a print dialog or a preview window. The dialogs live in a module
 * loaded once from the program's folder; the PDF writing stays here, and the dialog's
 * print-to-file choice comes back here too, so every PDF goes through SafeSaveFile. Each dialog
 * can be replaced by a responder held in a function-local static: the setters overwrite it, and
 * the entry points pass it to the module or, in askOutput, call it directly.
 */
#include "PrintOutput.h"
#include "PrintDialogsModule.h"
#include "SafeSaveFile.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLibrary>
#include <QMessageBox>
#include <QPdfWriter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace VKPrint {
namespace {
PrintDialogResponder &printResponder()
{
    // An empty responder lets the real dialog show; one set before printing is seen by every later
    // call.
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

// The dialogs module, loaded once, from the program's own folder only; error says why when it is
// not there.
struct Dialogs
{
    Module::PrintFn print = nullptr;
    Module::PreviewFn preview = nullptr;
    QString error;
};

const Dialogs &dialogs()
{
    // The lambda runs once per process, so a missing module is not looked for again.
    static const Dialogs d = [] {
        Dialogs m;
        QLibrary lib(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(Module::FileName));
        // Destroying the QLibrary object at the end of the lambda does not unload the library, so
        // the resolved function pointers stay valid.
        if (lib.load()) {
            m.print = reinterpret_cast<Module::PrintFn>(lib.resolve(Module::PrintName));
            m.preview = reinterpret_cast<Module::PreviewFn>(lib.resolve(Module::PreviewName));
        }
        // Both entry points are needed: if either is missing neither is kept, and callers check
        // only their own pointer before reporting error.
        if (!m.print || !m.preview) {
            m.print = nullptr;
            m.preview = nullptr;
            m.error = lib.errorString();
        }
        return m;
    }();
    return d;
}
} // namespace

QPageLayout defaultLayout(QPageLayout::Orientation orientation)
{
    // Zero margins keep positions measured from the paper's edge, as PainterReportCanvas expects.
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0));
}

Result printToPdf(const QString &path, const RenderFn &render, QString *error, const QPageLayout &layout,
                  const Words &words)
{
    SafeSaveFile file(path);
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
        // render begins its own QPainter on the writer, and why collects its reason for failing.
        ok = render(writer, &why);
    }
    if (!ok) {
        // The unfinished document is dropped, so an existing file at path stays as it was.
        file.cancelWriting();
        if (error)
            *error = path + QStringLiteral(": ") + (why.isEmpty() ? words.failed : why);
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
                       QPageLayout::Orientation orientation, const Words &words)
{
    const Dialogs &d = dialogs();
    if (!d.print) {
        if (error)
            *error = words.notAvailable + QStringLiteral(": ") + d.error;
        return Result::Failed;
    }
    QString said;
    // said receives an error text or, with ToFile, the file name the user picked.
    const int r = d.print(parent, &title, &render, &said, int(orientation), &printResponder(), &words);
    if (r == Module::ToFile)
        return printToPdf(said, render, error, defaultLayout(orientation), words);
    if (error && !said.isEmpty())
        *error = said;
    // Apart from ToFile the module returns Result values, so the int maps straight back: 0 Done, 1
    // Cancelled, 2 Failed.
    return Result(r);
}

void preview(QWidget *parent, const QString &title, const RenderFn &render, QPageLayout::Orientation orientation,
             const Words &words)
{
    const Dialogs &d = dialogs();
    if (!d.preview) {
        // preview has no error out-parameter, so the reason is shown in a warning box.
        QMessageBox::warning(parent, title, words.notAvailable + QStringLiteral(": ") + d.error);
        return;
    }
    d.preview(parent, &title, &render, int(orientation), &previewResponder());
}

int widthForTitle(const QString &title)
{
    const QFontMetrics fm(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // The window system's icon and its three buttons, each about a square of two text lines.
    return fm.horizontalAdvance(title) + 8 * fm.height();
}

Output askOutput(QWidget *parent, const QString &title, const Words &words)
{
    if (outputResponder())
        return outputResponder()(title);
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(widthForTitle(title));
    auto *layout = new QVBoxLayout(&dialog);
    auto *group = new QButtonGroup(&dialog);
    const std::pair<const QString *, Output> choices[] = {
        {&words.printer, Output::Printer}, {&words.preview, Output::Preview}, {&words.pdfFile, Output::PdfFile}};
    for (const auto &c : choices) {
        auto *rb = new QRadioButton(*c.first, &dialog);
        // Button ids are the Output values, so checkedId() converts straight back to an Output.
        group->addButton(rb, int(c.second));
        layout->addWidget(rb);
    }
    // Preview is preselected, and an exclusive group keeps one button checked, so an accepted
    // dialog never gives None.
    group->button(int(Output::Preview))->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel or closing the window gives None.
    if (dialog.exec() != QDialog::Accepted)
        return Output::None;
    return Output(group->checkedId());
}

} // namespace VKPrint
