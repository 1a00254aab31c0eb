/*
 * Carries out the main window's commands. File commands and printing go to the Simple pages' host
 * for the recipe that ActiveRecipe picks from VKActiveRecipe. Transfers first take every polling
 * thread offline, then run the VK47/VK64 routines or the table-driven dialogs. Tool commands
 * create their shared window on first use and show it. VKInstallMainCommands parents the object to
 * the main window, runs build (which makes the actions, files them into menus and gives the host a
 * closure that switches actClose) and stores it in VKMainCmds. AskSaveUnsavedEdits asks about the
 * recipes with edits before the other unsaved editors.
 */
#include "VKMainCommands.h"

#include "FormCallFunction.h"
#include "FormMSG.h"
#include "FormOption.h"
#include "IUnsavedEdits.h"
#include "IVKSimpleMainPage.h"
#include "NUXFormAbout.h"
#include "TFormSimpleDownLoad.h"
#include "TFormMain.h"
#include "TFormSimpleUpLoad.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKRecipeClass.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKSimplePageHost.h"
#include "VKStartup.h"
#include "VKToolOpeners.h"
#include "frmMBTestCom.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <vector>

VKMainCommands *VKMainCmds = nullptr;

namespace {

// A language text, or the design caption when the tables have none.
QString text(const char *section, const char *key, const char *design)
{
    // A "-" counts as missing, the same as an empty text. For example, text("MENU", "Fieldbus",
    // "Fieldbus") shows "Fieldbus" when the tables hold "-" for that key.
    const QString t = LNG_GetString(QString::fromLatin1(section), QString::fromLatin1(key));
    return (t.isEmpty() || t == QLatin1String("-")) ? QString::fromUtf8(design) : t;
}

TVKRecipesSV3PH *tableDriven(TVKRecipes *rec)
{
    // The downcast happens only after VKRecipeClassOf has confirmed the table-driven class; any
    // other recipe, including a VK one, gives null.
    return VKRecipeClassOf(rec) == VKRecipeClass::TableDriven ? static_cast<TVKRecipesSV3PH *>(rec) : nullptr;
}

} // namespace

VKMainCommands::VKMainCommands(QMainWindow *main) : QObject(main), m_main(main)
{
    setObjectName(QStringLiteral("VKMainCommands"));
}

VKMainCommands::~VKMainCommands()
{
    // The global is cleared only when it points at this object, so destroying a second,
    // unregistered instance leaves the installed one in place.
    if (VKMainCmds == this)
        VKMainCmds = nullptr;
}

TVKRecipes *VKMainCommands::ActiveRecipe()
{
    // "HOME" and no choice both mean no model. The two VK keys map to their fixed recipe objects;
    // every other key returns PActiveRec.
    if (VKActiveRecipe.isEmpty() || VKActiveRecipe == QLatin1String("HOME"))
        return nullptr;
    if (VKActiveRecipe == QLatin1String("VK47"))
        return VKRecipeVK47;
    if (VKActiveRecipe == QLatin1String("VK64"))
        return VKRecipeVK64;
    return PActiveRec;
}

bool VKMainCommands::IsVKFamily(const TVKRecipes *rec) { return VKIsVKFamily(rec); }

QString VKMainCommands::OpenTitle(const TVKRecipes &rec) { return VKRecipeOpenTitle(rec); }

QString VKMainCommands::SaveAsTitle(const TVKRecipes &rec) { return VKRecipeSaveAsTitle(rec); }

QAction *VKMainCommands::Action(const QString &name) const
{
    if (!m_main)
        return nullptr;
    // The match ignores case and takes the first QAction found anywhere below the main window, not
    // only the ones build made.
    for (QAction *a : m_main->findChildren<QAction *>())
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// ---- recipe files ---------------------------------------------------------------------------------

// The pages run the same commands on their own recipe: the one copy sits with them.
void VKMainCommands::actOpenExecute()
{
    // With no active recipe, this and the other file commands do nothing.
    if (TVKRecipes *rec = ActiveRecipe())
        VKSimplePageHost().actOpen(*rec);
}

void VKMainCommands::actSaveExecute()
{
    if (TVKRecipes *rec = ActiveRecipe())
        VKSimplePageHost().actSave(*rec);
}

void VKMainCommands::actSaveAsExecute()
{
    if (TVKRecipes *rec = ActiveRecipe())
        VKSimplePageHost().actSaveAs(*rec);
}

void VKMainCommands::actCloseExecute()
{
    // The close disables actClose through the host's enableClose.
    if (TVKRecipes *rec = ActiveRecipe())
        VKSimplePageHost().actClose(*rec);
}

void VKMainCommands::actPrintExecute()
{
    if (ActiveRecipe())
        VKSimplePageHost().printReport(false);
}

// ---- transfers ------------------------------------------------------------------------------------

void VKMainCommands::actDownLoadExecute()
{
    TVKRecipes *rec = ActiveRecipe();
    // The VK branch returns at once; only recipes that are not VK go on to the table-driven check.
    if (IsVKFamily(rec)) {
        // No VK polling thread may share the unit with the send.
        VKSimplePageHost().setAllOffline();
        // Any VK-family recipe other than VKRecipeVK47 takes the VK64 routine.
        if (rec == VKRecipeVK47)
            TFormSimpleDownLoad::VK47ScriviConf(true);
        else
            TFormSimpleDownLoad::VK64ScriviConf(true);
        return;
    }
    // A recipe that is neither VK nor table-driven (or none at all) leaves the polling threads as
    // they are.
    if (!tableDriven(rec))
        return;
    const TVKSimplePageHost &h = VKSimplePageHost();
    // No polling thread may talk to the unit while the transfer runs.
    h.setAllOffline();
    h.runDownloadDialog();
}

void VKMainCommands::actUpLoadExecute()
{
    TVKRecipes *rec = ActiveRecipe();
    // The unit's values replace the recipe's: edits not on disk are offered for saving first.
    if ((IsVKFamily(rec) || tableDriven(rec)) && !VKSaveBeforeReplace(*rec))
        return;
    if (IsVKFamily(rec)) {
        VKSimplePageHost().setAllOffline();
        // The page's tree and summary follow through the read's hook.
        if (rec == VKRecipeVK47)
            TFormSimpleUpLoad::VK47UpLoad(FormSimpleUpLoad);
        else
            TFormSimpleUpLoad::VK64UpLoad(FormSimpleUpLoad);
        return;
    }
    TVKRecipesSV3PH *sv = tableDriven(rec);
    if (!sv)
        return;
    const TVKSimplePageHost &h = VKSimplePageHost();
    h.setAllOffline();
    // A dialog that reports failure or cancel leaves the page's tree, summary and list form
    // untouched.
    if (!h.runUploadDialog())
        return;
    // After a successful read, the page rebuilds its tree and summary from the recipe's new
    // values.
    if (IVKSimpleMainPage *page = VKSimpleMainOf(sv)) {
        page->VKInitTree();
        page->VKPrintSummary();
    }
    // A list form of this recipe, if one is open, gets its label 0 refreshed and is then closed.
    if (QWidget *l = h.listForm(*sv)) {
        h.listReadLabel(l, 0);
        h.listClose(l);
    }
}

// ---- windows --------------------------------------------------------------------------------------

namespace {
void showOption(QWidget *TFormOption::*page, QWidget *parent)
{
    // FormOption is one shared window. It is parented to the first caller's window, and only that
    // first creation wires it to the main window.
    if (!FormOption) {
        FormOption = new TFormOption(parent);
        // Built on first use: it acts on the running program from its first showing.
        VKWireOptions(qobject_cast<TFormMain *>(parent));
    }
    // The member pointer chooses which of the window's pages is brought up, so the three commands
    // share one window.
    FormOption->VKShowPage(FormOption->*page);
}
} // namespace

void VKMainCommands::actLangExecute() { showOption(&TFormOption::OPLanguage, m_main); }
void VKMainCommands::actComSetExecute() { showOption(&TFormOption::OPSerialPort, m_main); }
void VKMainCommands::actOptionsExecute() { showOption(&TFormOption::OPOptions, m_main); }

void VKMainCommands::actGatrelExecute()
{
    VKOpenTool(TVKTool::Gatrel);
}

void VKMainCommands::ActMessageLogExecute()
{
    // The log window is created without a parent, so it is not destroyed together with the main
    // window.
    if (!FormMSG)
        FormMSG = new TFormMSG();
    // An empty size is passed when the main window is gone or was never given.
    FormMSG->VKUndock(m_main ? m_main->size() : QSize());
}

void VKMainCommands::actMBTestExecute()
{
    // The window is created once, with the main window as parent; later calls only show it again
    // and raise it.
    if (!frmMBTestComm)
        frmMBTestComm = new TfrmMBTestComm(m_main);
    frmMBTestComm->show();
    frmMBTestComm->raise();
}

void VKMainCommands::actCallFunctionExecute()
{
    if (!FormCallFunction)
        FormCallFunction = new TFormCallFunction(m_main);
    FormCallFunction->show();
    FormCallFunction->raise();
}

void VKMainCommands::mnuHelpExecute() { VKShowAbout(m_main); }

void VKMainCommands::actExitExecute()
{
    if (m_main)
        m_main->close();
}

namespace {
// A recipe with unsaved edits as the exit question sees it.
class RecipeEdits : public IUnsavedEdits
{
public:
    explicit RecipeEdits(TVKRecipes *rec) : m_rec(rec) {}
    bool HasUnsavedEdits() const override { return m_rec->HasUnsavedEdits(); }
    QString UnsavedEditsName() const override { return VKMainCommands::RecipeEditsName(*m_rec); }
    bool SaveUnsavedEdits() override
    {
        // As the Save command: a recipe without a name of its own asks for one.
        VKSimplePageHost().actSave(*m_rec);
        // Success is judged by the Change flag after the save. A Save As dialog that is cancelled
        // leaves it set, so the exit question treats that as Cancel.
        return !m_rec->Change;
    }

private:
    TVKRecipes *m_rec;
};
} // namespace

QString VKMainCommands::RecipeEditsName(const TVKRecipes &rec)
{
    // The name every question about a recipe gives it.
    return VKRecipeEditsName(rec);
}

bool VKMainCommands::AskSaveUnsavedEdits()
{
    const auto unsaved = [](const TVKRecipes *r) { return r && r->HasUnsavedEdits(); };
    // The order in which recipes are asked about is: the active recipe, then the configurator's
    // recipes, then VK47 and VK64. The contains checks keep a recipe that is in more than one of
    // these from being asked about twice.
    QList<TVKRecipes *> changed;
    if (TVKRecipes *active = ActiveRecipe(); unsaved(active))
        changed << active;
    if (VKConfigurator)
        for (TVKRecipes *r : VKConfigurator->PRecipes)
            if (unsaved(r) && !changed.contains(r))
                changed << r;
    for (TVKRecipes *r : {static_cast<TVKRecipes *>(VKRecipeVK47), static_cast<TVKRecipes *>(VKRecipeVK64)})
        if (unsaved(r) && !changed.contains(r))
            changed << r;
    // The wrappers are owned here and must outlive the question, because the list passed on holds
    // only raw pointers to them.
    std::vector<std::unique_ptr<RecipeEdits>> recipes;
    QList<IUnsavedEdits *> asked;
    for (TVKRecipes *rec : changed) {
        recipes.push_back(std::make_unique<RecipeEdits>(rec));
        asked << recipes.back().get();
    }
    // When the recipe question returns false, the editors are never asked about.
    if (!VKAskSaveUnsavedEdits(asked, LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_Ask_Save"))))
        return false;
    return VKAskSaveUnsavedEdits(VKUnsavedEditors(), LNG_GetString(QStringLiteral("MSG"), QStringLiteral("EDIT_Ask_Save")));
}

// ---- actions and menus ----------------------------------------------------------------------------

void VKMainCommands::build()
{
    QMainWindow *w = m_main;
    auto make = [this, w](QAction *&slot, const char *name, const QString &caption, const QKeySequence &key,
                          bool enabled, void (VKMainCommands::*handler)()) {
        // An action that already exists is reused: it keeps its caption and parent and gets the
        // name, short-cut, enabled state and handler again.
        if (!slot)
            slot = new QAction(caption, w);
        // The object name is what Action() and the findChild lookups below search by.
        slot->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            slot->setShortcut(key);
        slot->setEnabled(enabled);
        // Added to the window itself: the short-cut works while the menu entry is hidden.
        w->addAction(slot);
        connect(slot, &QAction::triggered, this, handler);
        return slot;
    };

    // Open, Close, UpLoad, DownLoad and Fieldbus start disabled; all the others start enabled.
    make(actOpen, "actOpen", QStringLiteral("Open"), QKeySequence(Qt::CTRL | Qt::Key_O), false,
         &VKMainCommands::actOpenExecute);
    make(actClose, "actClose", QStringLiteral("Close"), {}, false, &VKMainCommands::actCloseExecute);
    make(actSave, "actSave", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), true,
         &VKMainCommands::actSaveExecute);
    make(actSaveAs, "actSaveAs", QStringLiteral("SaveAs"), {}, true, &VKMainCommands::actSaveAsExecute);
    make(actPrint, "actPrint", QStringLiteral("Print"), {}, true, &VKMainCommands::actPrintExecute);
    make(actUpLoad, "actUpLoad", QStringLiteral("UpLoad"), QKeySequence(Qt::CTRL | Qt::Key_U), false,
         &VKMainCommands::actUpLoadExecute);
    make(actDownLoad, "actDownLoad", QStringLiteral("Download"), QKeySequence(Qt::CTRL | Qt::Key_D), false,
         &VKMainCommands::actDownLoadExecute);
    make(actLang, "actLang", QStringLiteral("Lingua"), {}, true, &VKMainCommands::actLangExecute);
    make(actComSet, "actComSet", QStringLiteral("Serial Port"), {}, true, &VKMainCommands::actComSetExecute);
    make(actGatrel, "actGatrel", text("MENU", "Fieldbus", "Fieldbus"), {}, false, &VKMainCommands::actGatrelExecute);
    make(actOptions, "actOptions", QStringLiteral("Options"), {}, true, &VKMainCommands::actOptionsExecute);
    make(ActMessageLog, "ActMessageLog", text("MENU", "MessageLog", "Message Log"), {}, true,
         &VKMainCommands::ActMessageLogExecute);
    make(actMBTest, "actMBTest", text("MENU", "ToolMBTest", "Modbus Test"), {}, true,
         &VKMainCommands::actMBTestExecute);
    make(actCallFunction, "actCallFunction", text("MENU", "ToolCallFunction", "Call Function"), {}, true,
         &VKMainCommands::actCallFunctionExecute);
    make(mnuHelp, "mnuHelp", text("MENU", "About", "About"), {}, true, &VKMainCommands::mnuHelpExecute);

    QMenuBar *bar = w->menuBar();
    // A File menu the window already has is reused, so its entries stay; otherwise a new one is
    // added.
    mnuFile = bar->findChild<QMenu *>(QStringLiteral("mnuFile"));
    if (!mnuFile) {
        mnuFile = bar->addMenu(QStringLiteral("&File"));
        mnuFile->setObjectName(QStringLiteral("mnuFile"));
    }
    // The file commands are reached by short-cut and from the Simple pages; the menu shows Exit.
    actExit = w->findChild<QAction *>(QStringLiteral("actExit"));
    if (!actExit) {
        make(actExit, "actExit", QStringLiteral("Exit"), {}, true, &VKMainCommands::actExitExecute);
        mnuFile->addAction(actExit);
    }

    // The Recipe menu is hidden, but its two actions still fire through their short-cuts because
    // they were added to the window.
    mnuRecipe = bar->addMenu(QStringLiteral("Recipe"));
    mnuRecipe->setObjectName(QStringLiteral("mnuRecipe"));
    mnuRecipe->addAction(actUpLoad);
    mnuRecipe->addAction(actDownLoad);
    mnuRecipe->menuAction()->setVisible(false);

    mnuSettings = bar->addMenu(QStringLiteral("Settings"));
    mnuSettings->setObjectName(QStringLiteral("mnuSettings"));
    mnuSettings->addAction(actLang);
    mnuSettings->addAction(actComSet);
    mnuSettings->addAction(actGatrel);
    // actSpecial is optional and, when the window has it, sits between Fieldbus and Options.
    if (QAction *special = w->findChild<QAction *>(QStringLiteral("actSpecial")))
        mnuSettings->addAction(special);
    mnuSettings->addAction(actOptions);

    nmuHelp = bar->addMenu(QStringLiteral("Help"));
    nmuHelp->setObjectName(QStringLiteral("nmuHelp"));
    nmuHelp->addAction(ActMessageLog);
    nmuHelp->addAction(actMBTest);
    nmuHelp->addAction(actCallFunction);
    nmuHelp->addSeparator();
    nmuHelp->addAction(mnuHelp);

    // The list Simple pages switch the Close command through the host.
    TVKSimplePageHost host = VKSimplePageHost();
    // The closure holds a QPointer, so it becomes a no-op once actClose has been destroyed.
    QPointer<QAction> close = actClose;
    host.enableClose = [close](bool on) {
        if (close)
            close->setEnabled(on);
    };
    // The current host is copied and only enableClose is replaced, so its other hooks stay as they
    // were installed.
    VKSetSimplePageHost(host);
}

VKMainCommands *VKInstallMainCommands(QMainWindow *main)
{
    // The object is parented to main, so the window owns it. The global is set only after build
    // has run.
    auto *c = new VKMainCommands(main);
    c->build();
    VKMainCmds = c;
    return c;
}
