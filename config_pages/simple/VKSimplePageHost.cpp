#include "VKSimplePageHost.h"
#include "VKTestSession.h"

#include "FormTalReport.h"
#include "IVKSimpleMainPage.h"
#include "TFormSV3PHList.h"
#include "TFormSimpleDownLoad.h"
#include "TFormSimpleUpLoad.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TFormDownUpload.h"
#include "TVKMemoEditor.h"
#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKPolling.h"
#include "VKRecipeClass.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>

namespace {

TVKSimplePageHost withDefaults(const TVKSimplePageHost &in)
{
    namespace D = VKSimplePageDefaults;
    TVKSimplePageHost h = in;
    if (!h.actOpen) h.actOpen = D::actOpen;
    if (!h.actClose) h.actClose = D::actClose;
    if (!h.actSave) h.actSave = D::actSave;
    if (!h.actSaveAs) h.actSaveAs = D::actSaveAs;
    if (!h.enableClose) h.enableClose = [](bool) {};
    if (!h.setAllOffline) h.setAllOffline = D::setAllOffline;
    if (!h.findComponent) h.findComponent = D::findComponent;
    if (!h.showWizard) h.showWizard = D::showWizard;
    if (!h.setTabVisible) h.setTabVisible = [](const QString &, bool) {};
    if (!h.runUploadDialog) h.runUploadDialog = D::runUploadDialog;
    if (!h.runDownloadDialog) h.runDownloadDialog = D::runDownloadDialog;
    if (!h.runSimpleUploadDialog) h.runSimpleUploadDialog = D::runSimpleUploadDialog;
    if (!h.runSimpleDownloadDialog) h.runSimpleDownloadDialog = D::runSimpleDownloadDialog;
    if (!h.printReport) h.printReport = D::printReport;
    if (!h.editNotes) h.editNotes = D::editNotes;
    if (!h.listForm) h.listForm = D::listForm;
    if (!h.listReadLabel) h.listReadLabel = D::listReadLabel;
    if (!h.listHideNotUse) h.listHideNotUse = D::listHideNotUse;
    if (!h.listClose) h.listClose = D::listClose;
    return h;
}

TVKSimplePageHost &hostSlot()
{
    static TVKSimplePageHost h = withDefaults({});
    return h;
}

// The table-driven recipe, whose parameter list form the file commands keep in step; null for
// the VK47 and VK64.
TVKRecipesSV3PH *tableDriven(TVKRecipes &rec)
{
    return VKRecipeClassOf(&rec) == VKRecipeClass::TableDriven ? static_cast<TVKRecipesSV3PH *>(&rec) : nullptr;
}

void hideList(TVKRecipes &rec)
{
    if (TVKRecipesSV3PH *sv = tableDriven(rec))
        if (QWidget *l = VKSimplePageHost().listForm(*sv))
            l->hide();
}

} // namespace

void VKSetSimplePageHost(const TVKSimplePageHost &host) { hostSlot() = withDefaults(host); }

QString VKRecipeEditsName(const TVKRecipes &rec)
{
    // A new recipe has no file yet: its file name is the blank placeholder of the defaults.
    const QString path = rec.FileName.trimmed();
    const QString file = path.isEmpty() ? rec.Name.trimmed() : QFileInfo(path).fileName();
    if (rec.IsNew() || file.isEmpty())
        return rec.ModelDisplay + QLatin1Char(' ') +
               LNG_GetString(QStringLiteral("MSG"), QStringLiteral("EDIT_Name_NewRecipe"));
    return rec.ModelDisplay + QStringLiteral(" - ") + file;
}

namespace {
// A question about rec, the recipe named under it as every recipe question names it.
QString aboutRecipe(const char *key, const TVKRecipes &rec)
{
    return LNG_GetString(QStringLiteral("MSG"), QLatin1String(key)) + QStringLiteral("<BR><B>") +
           VKRecipeEditsName(rec).toHtmlEscaped() + QStringLiteral("</B>");
}
} // namespace

bool VKSaveBeforeReplace(TVKRecipes &rec, const std::function<void()> &save)
{
    if (!rec.HasUnsavedEdits())
        return true;
    const int answer = VKShowMsg(aboutRecipe("REC_Ask_Save", rec), VKclInfo, VKbtYesNoCancel);
    if (answer == VKResCancel)
        return false;
    if (answer != VKResYes)
        return true;
    if (save)
        save();
    else
        VKSimplePageHost().actSave(rec);
    return !rec.Change;
}

const TVKSimplePageHost &VKSimplePageHost() { return hostSlot(); }

bool VKAskBeforeNew(TVKRecipes &rec)
{
    if (rec.HasUnsavedEdits())
        return VKSaveBeforeReplace(rec);
    return rec.MenuType != 2 || VKShowMsg(aboutRecipe("REC_Ask_OverWrite", rec), VKclAlarm, VKbtYesNo) == VKResYes;
}

QString VKRecipeOpenTitle(const TVKRecipes &rec)
{
    const QString what = VKIsVKFamily(&rec) ? LNG_GetString(rec.TabSimpleName, QStringLiteral("MenuTitle1"))
                                             : rec.ModelDisplay;
    return LNG_GetString(QStringLiteral("MENU"), QStringLiteral("FileOpen")) + QLatin1Char(' ') + what;
}

QString VKRecipeSaveAsTitle(const TVKRecipes &rec)
{
    const QString t = LNG_GetString(QStringLiteral("MENU"), QStringLiteral("FileSaveAs"));
    // Every model by the name the user knows it by (the VK47's is VK58M), a space before the text.
    return rec.ModelDisplay + QLatin1Char(' ') + t;
}

namespace VKSimplePageDefaults {

bool actOpen(TVKRecipes &rec)
{
    if (VKActiveRecipe.isEmpty())
        return false;
    // The file read replaces every value: edits not on disk are offered for saving first.
    if (!VKSaveBeforeReplace(rec))
        return false;
    const QString fileName = VKAskRecipeOpenFile(VKRecipeOpenTitle(rec), QApplication::activeWindow());
    if (fileName.isEmpty()) {
        hideList(rec);
        return false;
    }
    const bool vk = VKIsVKFamily(&rec);
    // An open transfer dialog would go on with the recipe that is being replaced.
    if (vk)
        VKFreeTransferDialogs();
    IVKSimpleMainPage *page = VKSimpleMainOf(&rec);
    const TVKSimplePageHost &h = VKSimplePageHost();
    // The page shows the recipe read before the box says it was loaded.
    const auto show = [&] {
        // A VK64 file names no sizes: they follow from its scales, so page and report show the file's.
        if (const VKRecipeClassOps *ops = VKRecipeOpsOf(rec); ops && ops->afterOpen)
            ops->afterOpen(rec);
        rec.VKChange(false);
        if (page) {
            page->VKSetNotes(rec.Notes);
            page->VKSetName(vk ? rec.Name : QFileInfo(fileName).fileName());
            page->VKInitTree();
            page->VKPrintSummary();
        }
        if (TVKRecipesSV3PH *sv = tableDriven(rec)) {
            if (QWidget *l = h.listForm(*sv)) {
                h.listReadLabel(l, 0);
                h.listClose(l);
            }
        }
    };
    // A refused file changes nothing, not even the changed mark.
    if (VKRecipeRead(rec, fileName, show) != 1) {
        if (vk && page)
            page->VKClearSummary();
        return false;
    }
    if (vk)
        h.enableClose(true);
    return true;
}

void actSave(TVKRecipes &rec)
{
    // Told before any file dialog: blanks in place of the parameters are no recipe to keep.
    if (VKRefusedWithoutScaleTable(&rec))
        return;
    // A recipe never saved under a name of its own gets one first.
    if (rec.Name == QLatin1String("DefaultRecipe")) {
        VKSimplePageHost().actSaveAs(rec);
        return;
    }
    if (!VKRecipeSave(rec))
        return;
    rec.VKChange(false);
    VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_Saved")), VKclInfo, VKbtOk);
}

void actSaveAs(TVKRecipes &rec)
{
    if (VKRefusedWithoutScaleTable(&rec))
        return;
    const QString fileName = VKAskRecipeSaveFile(rec, VKRecipeSaveAsTitle(rec), QApplication::activeWindow());
    if (fileName.isEmpty()) {
        hideList(rec);
        return;
    }
    if (!VKRecipeSave(rec, fileName))
        return;
    rec.VKChange(false);
    // Whoever asked for the save (the page, Ctrl+S, the menu), the page names the file now.
    if (IVKSimpleMainPage *page = VKSimpleMainOf(&rec)) {
        page->VKSetName(rec.Name);
        if (VKIsVKFamily(&rec))
            page->VKInitTree();
    }
}

void actClose(TVKRecipes &rec)
{
    const TVKSimplePageHost &h = VKSimplePageHost();
    const bool unsaved = rec.HasUnsavedEdits();
    // The user wanted the edits kept: a save that did not happen (or Cancel) closes nothing.
    if (!VKSaveBeforeReplace(rec))
        return;
    // Still changed after the question: the user declined to save. The closed recipe forgets
    // those edits, so that no later Save, Ctrl+S or exit writes what the user turned down: it
    // goes back to the untouched default every recipe starts as.
    if (unsaved && rec.Change)
        rec.VKLoadDefault();
    if (IVKSimpleMainPage *page = VKSimpleMainOf(&rec)) {
        page->VKInitEmpityTree();
        if (VKIsVKFamily(&rec))
            page->VKClearSummary();
    }
    // Off its page, whether or not a page exists to say so.
    rec.MenuType = 1;
    if (TVKRecipesSV3PH *sv = tableDriven(rec))
        if (QWidget *l = h.listForm(*sv))
            h.listClose(l);
    h.enableClose(false);
}

void setAllOffline()
{
    if (TVKSerPortMBus *port = VKActiveTestUnit().Port)
        port->VKSetSerialPortSVCancel();
    // The families of the models with a list page.
    VKFreePolling(PollingSV);
    VKFreePolling(PollingTalixx);
    VKFreePolling(PollingTalixHP);
}

QObject *findComponent(const QString &name)
{
    const auto top = QApplication::topLevelWidgets();
    for (QWidget *w : top)
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    for (QWidget *w : top) {
        const auto children = w->findChildren<QObject *>();
        for (QObject *o : children)
            if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return o;
    }
    return nullptr;
}

void showWizard(QObject *wizard)
{
    if (auto *d = qobject_cast<QDialog *>(wizard))
        d->exec();
    else if (auto *w = qobject_cast<QWidget *>(wizard))
        w->show();
}

bool runUploadDialog()
{
    const int r = VKFormSV3PHUpLoad()->exec();
    // The dialog closes with OK whatever the read did: only a read the recipe took is one.
    return r == QDialog::Accepted && FormDownUpload && FormDownUpload->UploadTaken();
}

void runDownloadDialog() { VKFormSV3PHDownLoad()->exec(); }

bool runSimpleUploadDialog() { return VKFormSimpleUpLoad()->exec() == QDialog::Accepted; }

void runSimpleDownloadDialog() { VKFormSimpleDownLoad()->exec(); }

void printReport(bool readOnly)
{
    if (!FormTalReport)
        FormTalReport = new TFormTalReport();
    FormTalReport->PrintReadOnly = readOnly;
    FormTalReport->Execute();
    FormTalReport->PrintReadOnly = false;
}

bool editNotes(QString &text) { return VKFormMemoEditor()->Edit(text); }

QWidget *listForm(TVKRecipesSV3PH &rec)
{
    if (PActiveRec == &rec)
        AssegnaRicetta();
    return GetSimpleList(&rec);
}

void listReadLabel(QWidget *list, int refType)
{
    if (auto *l = qobject_cast<TFormSV3PHList *>(list))
        l->VKReadLabel(static_cast<uint16_t>(refType));
}

void listHideNotUse(QWidget *list, int start, int end)
{
    if (auto *l = qobject_cast<TFormSV3PHList *>(list))
        l->VKHideNotUse(start, end);
}

void listClose(QWidget *list)
{
    if (list)
        list->close();
}

} // namespace VKSimplePageDefaults
