#include "VKFileDialog.h"

#include <QFileDialog>

namespace {
VKFileResponder &theResponder()
{
    static VKFileResponder r;
    return r;
}
}

void VKSetFileResponder(VKFileResponder r) { theResponder() = std::move(r); }

VKFileAnswer VKAskFile(const VKFileRequest &req)
{
    if (const auto &r = theResponder())
        return r(req);
    QFileDialog dlg(req.parent, req.caption, req.dir, req.filter);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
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
