#include "VKFileDialog.h"

#include "SafeSaveFile.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKToolkitTranslation.h"
#include "VKUtils.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
VKFileResponder &theResponder()
{
    static VKFileResponder r;
    return r;
}

VKFileAnswer choose(const VKFileRequest &req)
{
    if (const auto &r = theResponder())
        return r(req);
    QFileDialog dlg(req.parent, req.caption, req.dir, req.filter);
    // The replace question is ours (below), in the program's box and words, for every caller.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    // The toolkit's own dialog, which the program places above its windows that stay on top: a
    // desktop's dialog would open under them and hold every click unseen.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // Its size, type and date columns in the program's language, as its captions are.
    dlg.setProxyModel(new VKFileColumnTexts(VKToolkitLanguage(), &dlg));
    switch (req.mode) {
    case VKFileRequest::Open:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        break;
    case VKFileRequest::Save:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        break;
    case VKFileRequest::Directory:
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!req.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(req.defaultSuffix);
    if (!req.selectedFilter.isEmpty())
        dlg.selectNameFilter(req.selectedFilter);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return {dlg.selectedFiles().constFirst(), dlg.selectedNameFilter()};
}

bool replaceAgreed(const VKFileRequest &req, const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    QString text = LNG_GetString(QStringLiteral("MSG"), req.overwriteKey) + QStringLiteral("<br><b>") +
                   fileName.toHtmlEscaped() + QStringLiteral("</b>");
    if (req.describeExisting) {
        const QString holds = req.describeExisting(fileName);
        if (!holds.isEmpty())
            text += QStringLiteral("<br>") + holds;
    }
    return VKShowMsg(text, req.overwriteAlarm ? VKclAlarm : VKclInfo, VKbtYesNo) == VKResYes;
}
} // namespace

void VKSetFileResponder(VKFileResponder r) { theResponder() = std::move(r); }

// The extension of a filter entry's first pattern: "jpg" of "Jpeg (*.jpg *.jpeg)".
static QString filterSuffix(const QString &filter)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.([A-Za-z0-9]+)")).match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

VKFileAnswer VKAskFile(const VKFileRequest &req)
{
    VKFileAnswer a = choose(req);
    if (req.mode == VKFileRequest::Save && !a.fileName.isEmpty() && !req.kindSuffixes.isEmpty()
        && !req.kindSuffixes.contains(QFileInfo(a.fileName).suffix(), Qt::CaseInsensitive)) {
        const QString chosen = filterSuffix(a.selectedFilter.isEmpty() ? req.selectedFilter : a.selectedFilter);
        if (!chosen.isEmpty())
            a.fileName += QLatin1Char('.') + chosen;
    }
    if (req.mode == VKFileRequest::Save && !a.fileName.isEmpty()) {
        // A file its user made read-only is not offered for replacing: said at once, in the one
        // box this choice raises, and nothing is saved.
        if (const QString why = SafeSaveFile::WriteFault(a.fileName); !why.isEmpty()) {
            VKReportFileError(a.fileName, why);
            return {};
        }
        if (!replaceAgreed(req, a.fileName))
            return {};
    }
    return a;
}
