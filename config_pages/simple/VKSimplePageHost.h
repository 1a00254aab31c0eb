#pragma once
// What the Simple pages need of the rest of the program, and the recipe file commands they share
// with the main window: open, save, save as and close of a recipe file, the navigator's "all TEST
// pages off line", the model's wizard and tabs, the transfer dialogs, the report printer, the
// notes editor and the recipe's parameter list form.
//
// The main window installs what it owns (the Close command's state) with VKSetSimplePageHost;
// every member left empty falls back to the built-in behaviour described beside it. Tests replace
// single members.
#include <QString>
#include <functional>

class QObject;
class QWidget;
class TVKRecipes;
class TVKRecipesSV3PH;

struct TVKSimplePageHost
{
    // The recipe file commands, the one copy the main window's File commands and every Simple
    // page (list and guided) run on their recipe. Fallback: the file dialog in OptRecDir, the
    // recipe file's read and save of the recipe's class, the page refreshed after a successful
    // open, the save question on close; a save of a recipe without its parameter table is
    // refused with the reason. What differs by class (dialog titles, the list form of a
    // table-driven model, the VK pages' summary) is told apart inside. Open answers whether the
    // recipe now holds a file: a cancelled or refused open left everything as it was.
    std::function<bool(TVKRecipes &)> actOpen;
    std::function<void(TVKRecipes &)> actClose;
    std::function<void(TVKRecipes &)> actSave;
    std::function<void(TVKRecipes &)> actSaveAs;
    // Enables or disables the main window's Close command. Fallback: nothing.
    std::function<void(bool)> enableClose;

    // Takes every TEST page off line before a transfer. Fallback: frees the polling threads of the
    // families that own a list page (their TEST pages find the thread gone).
    std::function<void()> setAllOffline;

    // An application window by object name, compared without case ("FormWitz_SOLVARA3PH").
    // Fallback: every top-level widget and its children.
    std::function<QObject *(const QString &name)> findComponent;
    // Shows a found wizard modally. Fallback: QDialog::exec, a plain widget is only shown.
    std::function<void(QObject *wizard)> showWizard;
    // Shows or hides a tab of the main window by object name ("OPExpertSOLVARA3PH"); a missing
    // tab is left alone. Fallback: nothing (the tabs are the main window's navigator's, which
    // installs its own before any page exists).
    std::function<void(const QString &tabName, bool visible)> setTabVisible;

    // Transfer dialogs of the table-driven recipes: true when the upload dialog was closed with
    // OK and the recipe took the unit's values (a read the unit cut is no read). Fallback: the
    // modal address dialogs.
    std::function<bool()> runUploadDialog;
    std::function<void()> runDownloadDialog;
    // Read and send dialogs of the VK47 and VK64 recipes, shown modally: true when the read
    // dialog was closed with OK (the recipe then holds the unit's values). The read dialog is left
    // in memory; the caller frees it or keeps it. Fallback: FormSimpleUpLoad / FormSimpleDownLoad.
    std::function<bool()> runSimpleUploadDialog;
    std::function<void()> runSimpleDownloadDialog;
    // Prints the recipe report (read-only parameters too when readOnly). Fallback: the report
    // window's print dialog.
    std::function<void(bool readOnly)> printReport;
    // Edits the notes in a modal multi-line editor; true (with the new text) on OK. Fallback: the
    // "Memo Editor" dialog.
    std::function<bool(QString &text)> editNotes;

    // The recipe's parameter list form and its operations. Fallback: the form recorded in the
    // recipe (PSimpleList, made by AssegnaRicetta) and its own methods.
    std::function<QWidget *(TVKRecipesSV3PH &)> listForm;
    std::function<void(QWidget *list, int refType)> listReadLabel;
    std::function<void(QWidget *list, int start, int end)> listHideNotUse;
    std::function<void(QWidget *list)> listClose;
};

// Installs the hooks (members left empty keep their fallback) / the hooks in force.
void VKSetSimplePageHost(const TVKSimplePageHost &host);
const TVKSimplePageHost &VKSimplePageHost();

// How the questions about a recipe name it: the model and its file, or the model and "(new)" for
// a recipe never saved under a name of its own.
QString VKRecipeEditsName(const TVKRecipes &rec);

// Before a command replaces rec in memory (New, Open, Upload) or takes it off its page (Close):
// when it holds unsaved edits (saved before or never), asks "REC_Ask_Save", naming the recipe as
// the exit does, with Yes, No and Cancel. Yes runs save (the host's Save when none is given).
// True when the command may go on: nothing to save, No, or Yes and the edits are now on disk.
// False on Cancel and when the edits were to be kept and are still not saved (no file chosen, a
// failed write, already told): the command stops there and drops nothing.
bool VKSaveBeforeReplace(TVKRecipes &rec, const std::function<void()> &save = {});

// New over the recipe on its page, one question: a recipe with unsaved edits is asked about as
// VKSaveBeforeReplace does (that question covers the replacing); an unchanged one loaded on the
// page asks "REC_Ask_OverWrite" (red, Yes/No), naming the recipe. True when New may go on.
bool VKAskBeforeNew(TVKRecipes &rec);

// Titles of the recipe file dialogs: "<FileOpen> <what>", where what is the Simple page's menu
// title for the VK47 and VK64 and the display name for the other models; Save As puts the
// display name (VK58M for the VK47), a blank and "FileSaveAs".
QString VKRecipeOpenTitle(const TVKRecipes &rec);
QString VKRecipeSaveAsTitle(const TVKRecipes &rec);

// The fallbacks, callable on their own.
namespace VKSimplePageDefaults {
bool actOpen(TVKRecipes &rec);
void actClose(TVKRecipes &rec);
void actSave(TVKRecipes &rec);
void actSaveAs(TVKRecipes &rec);
void setAllOffline();
QObject *findComponent(const QString &name);
void showWizard(QObject *wizard);
bool runUploadDialog();
void runDownloadDialog();
bool runSimpleUploadDialog();
void runSimpleDownloadDialog();
void printReport(bool readOnly);
bool editNotes(QString &text);
QWidget *listForm(TVKRecipesSV3PH &rec);
void listReadLabel(QWidget *list, int refType);
void listHideNotUse(QWidget *list, int start, int end);
void listClose(QWidget *list);
} // namespace VKSimplePageDefaults
