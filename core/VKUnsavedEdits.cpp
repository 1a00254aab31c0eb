#include "IUnsavedEdits.h"

#include "VKMsgBox.h"

namespace {
QList<IUnsavedEdits *> &registry()
{
    static QList<IUnsavedEdits *> r;
    return r;
}
} // namespace

void VKRegisterUnsavedEdits(IUnsavedEdits *w)
{
    if (w && !registry().contains(w))
        registry().append(w);
}

void VKUnregisterUnsavedEdits(IUnsavedEdits *w) { registry().removeAll(w); }

namespace {
bool g_settled = false;
}

void VKSetUnsavedEditsSettled(bool settled) { g_settled = settled; }

bool VKUnsavedEditsSettled() { return g_settled; }

QList<IUnsavedEdits *> VKUnsavedEditors()
{
    QList<IUnsavedEdits *> out;
    for (IUnsavedEdits *w : registry())
        if (w->HasUnsavedEdits())
            out.append(w);
    return out;
}

bool VKAskSaveUnsavedEdits(const QList<IUnsavedEdits *> &windows, const QString &question)
{
    for (IUnsavedEdits *w : windows) {
        // A window answered earlier in the same round may have gone (saved with another one).
        if (!w->HasUnsavedEdits())
            continue;
        const QString text = question + QStringLiteral("<BR><B>") + w->UnsavedEditsName().toHtmlEscaped() +
                             QStringLiteral("</B>");
        const int answer = VKShowMsg(text, VKclInfo, VKbtYesNoCancel);
        if (answer == VKResCancel)
            return false;
        if (answer != VKResYes)
            continue;
        if (!w->SaveUnsavedEdits() || w->HasUnsavedEdits())
            return false;   // not saved (no file chosen, or the write failed and was reported)
    }
    return true;
}
