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
#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VK64SimpleTopics.h"
#include "VKSimplePageHost.h"
#include "VKStartup.h"
#include "VKToolOpeners.h"
#include "frmMBTestCom.h"

#include <QAction>
#include <QFileInfo>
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
    const QString t = LNG_GetString(QString::fromLatin1(section), QString::fromLatin1(key));
    return (t.isEmpty() || t == QLatin1String("-")) ? QString::fromUtf8(design) : t;
}

TVKRecipesSV3PH *tableDriven(TVKRecipes *rec)
{
    return VKMainCommands::IsVKFamily(rec) ? nullptr : dynamic_cast<TVKRecipesSV3PH *>(rec);
}

} // namespace

VKMainCommands::VKMainCommands(QMainWindow *main) : QObject(main), m_main(main)
{
    setObjectName(QStringLiteral("VKMainCommands"));
}

VKMainCommands::~VKMainCommands()
{
    if (VKMainCmds == this)
        VKMainCmds = nullptr;
}

TVKRecipes *VKMainCommands::ActiveRecipe()
{
    if (VKActiveRecipe.isEmpty() || VKActiveRecipe == QLatin1String("HOME"))
        return nullptr;
    if (VKActiveRecipe == QLatin1String("VK47"))
        return VKRecipeVK47;
    if (VKActiveRecipe == QLatin1String("VK64"))
        return VKRecipeVK64;
    return PActiveRec;
}

bool VKMainCommands::IsVKFamily(const TVKRecipes *rec)
{
    return rec && (dynamic_cast<const TVKRecipesVK47 *>(rec) || dynamic_cast<const TVKRecipesVK64 *>(rec));
}

QString VKMainCommands::OpenTitle(const TVKRecipes &rec)
{
    const QString what = IsVKFamily(&rec) ? LNG_GetString(rec.TabSimpleName, QStringLiteral("MenuTitle1"))
                                          : rec.ModelDisplay;
    return LNG_GetString(QStringLiteral("MENU"), QStringLiteral("FileOpen")) + QLatin1Char(' ') + what;
}

QString VKMainCommands::SaveAsTitle(const TVKRecipes &rec)
{
    const QString t = LNG_GetString(QStringLiteral("MENU"), QStringLiteral("FileSaveAs"));
    // The VK47 and VK64 titles run the key and the text together.
    return IsVKFamily(&rec) ? rec.Model + t : rec.ModelDisplay + QLatin1Char(' ') + t;
}

QAction *VKMainCommands::Action(const QString &name) const
{
    if (!m_main)
        return nullptr;
    for (QAction *a : m_main->findChildren<QAction *>())
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// ---- recipe files ---------------------------------------------------------------------------------

void VKMainCommands::actOpenExecute()
{
    TVKRecipes *rec = ActiveRecipe();
    if (!rec)
        return;
    if (TVKRecipesSV3PH *sv = tableDriven(rec)) {
        VKSimplePageHost().actOpen(*sv);
        return;
    }
    if (!IsVKFamily(rec))
        return;
    const QString fileName = VKAskRecipeOpenFile(OpenTitle(*rec), m_main);
    if (fileName.isEmpty())
        return;
    VKFreeTransferDialogs();
    IVKSimpleMainPage *page = VKSimpleMainOf(rec);
    // A refused file leaves the recipe and its changed mark as they were.
    if (VKRecipeRead(*rec, fileName) != 1) {
        if (page)
            page->VKClearSummary();
        return;
    }
    // The file names no sizes: they follow from its scales, so page and report show the file's.
    if (auto *vk64 = dynamic_cast<TVKRecipesVK64 *>(rec))
        VK64Topics::SizesFromScale(*vk64);
    rec->VKChange(false);
    if (page) {
        page->VKSetNotes(rec->Notes);
        page->VKSetName(rec->Name);
        page->VKInitTree();
        page->VKPrintSummary();
    }
    if (actClose)
        actClose->setEnabled(true);
}

void VKMainCommands::actSaveExecute()
{
    TVKRecipes *rec = ActiveRecipe();
    if (!rec)
        return;
    if (TVKRecipesSV3PH *sv = tableDriven(rec)) {
        VKSimplePageHost().actSave(*sv);
        return;
    }
    if (rec->Name == QLatin1String("DefaultRecipe")) {
        actSaveAsExecute();
        return;
    }
    if (!VKRecipeSave(*rec))
        return;
    rec->VKChange(false);
    VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_Saved")), VKclInfo, VKbtOk);
}

void VKMainCommands::actSaveAsExecute()
{
    TVKRecipes *rec = ActiveRecipe();
    if (!rec)
        return;
    if (TVKRecipesSV3PH *sv = tableDriven(rec)) {
        VKSimplePageHost().actSaveAs(*sv);
        return;
    }
    const QString fileName = VKAskRecipeSaveFile(*rec, SaveAsTitle(*rec), m_main);
    if (fileName.isEmpty())
        return;
    if (!VKRecipeSave(*rec, fileName))
        return;
    rec->VKChange(false);
    if (IVKSimpleMainPage *page = VKSimpleMainOf(rec)) {
        page->VKSetName(rec->Name);
        page->VKInitTree();
    }
}

void VKMainCommands::actCloseExecute()
{
    TVKRecipes *rec = ActiveRecipe();
    if (!rec)
        return;
    if (TVKRecipesSV3PH *sv = tableDriven(rec)) {
        // The host's close disables actClose through enableClose.
        VKSimplePageHost().actClose(*sv);
        return;
    }
    if (rec->Change &&
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_Ask_Save")), VKclInfo, VKbtYesNo) ==
            VKResYes) {
        actSaveExecute();
        // The user wanted the edits kept: a save that did not happen closes nothing.
        if (rec->Change)
            return;
    }
    if (IVKSimpleMainPage *page = VKSimpleMainOf(rec)) {
        page->VKInitEmpityTree();
        page->VKClearSummary();
    }
    if (actClose)
        actClose->setEnabled(false);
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
    if (IsVKFamily(rec)) {
        // No VK polling thread may share the unit with the send.
        VKSimplePageHost().setAllOffline();
        if (rec == VKRecipeVK47)
            TFormSimpleDownLoad::VK47ScriviConf(true);
        else
            TFormSimpleDownLoad::VK64ScriviConf(true);
        return;
    }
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
    if (!h.runUploadDialog())
        return;
    if (IVKSimpleMainPage *page = VKSimpleMainOf(sv)) {
        page->VKInitTree();
        page->VKPrintSummary();
    }
    if (QWidget *l = h.listForm(*sv)) {
        h.listReadLabel(l, 0);
        h.listClose(l);
    }
}

// ---- windows --------------------------------------------------------------------------------------

namespace {
void showOption(QWidget *TFormOption::*page, QWidget *parent)
{
    if (!FormOption) {
        FormOption = new TFormOption(parent);
        // Built on first use: it acts on the running program from its first showing.
        VKWireOptions(qobject_cast<TFormMain *>(parent));
    }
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
    if (!FormMSG)
        FormMSG = new TFormMSG();
    FormMSG->VKUndock(m_main ? m_main->size() : QSize());
}

void VKMainCommands::actMBTestExecute()
{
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
// Saves one recipe as the Save command does: a recipe without a name of its own asks for one.
void saveRecipe(TVKRecipes &rec)
{
    if (TVKRecipesSV3PH *sv = tableDriven(&rec)) {
        VKSimplePageHost().actSave(*sv);
        return;
    }
    if (rec.Name == QLatin1String("DefaultRecipe")) {
        const QString fileName = VKAskRecipeSaveFile(rec, VKMainCommands::SaveAsTitle(rec), nullptr);
        if (fileName.isEmpty() || !VKRecipeSave(rec, fileName))
            return;
    } else if (!VKRecipeSave(rec)) {
        return;
    }
    rec.VKChange(false);
}
} // namespace

namespace {
// A recipe with unsaved edits as the exit question sees it.
class RecipeEdits : public IUnsavedEdits
{
public:
    explicit RecipeEdits(TVKRecipes *rec) : m_rec(rec) {}
    bool HasUnsavedEdits() const override { return m_rec->Change; }
    QString UnsavedEditsName() const override { return VKMainCommands::RecipeEditsName(*m_rec); }
    bool SaveUnsavedEdits() override
    {
        saveRecipe(*m_rec);
        return !m_rec->Change;
    }

private:
    TVKRecipes *m_rec;
};
} // namespace

QString VKMainCommands::RecipeEditsName(const TVKRecipes &rec)
{
    // A new recipe has no file yet: its file name is the blank placeholder of the defaults.
    const QString path = rec.FileName.trimmed();
    const QString file = path.isEmpty() ? rec.Name.trimmed() : QFileInfo(path).fileName();
    if (rec.IsNew() || file.isEmpty())
        return rec.ModelDisplay + QLatin1Char(' ') +
               LNG_GetString(QStringLiteral("MSG"), QStringLiteral("EDIT_Name_NewRecipe"));
    return rec.ModelDisplay + QStringLiteral(" - ") + file;
}

bool VKMainCommands::AskSaveUnsavedEdits()
{
    const auto unsaved = [](const TVKRecipes *r) { return r && r->HasUnsavedEdits(); };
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
    std::vector<std::unique_ptr<RecipeEdits>> recipes;
    QList<IUnsavedEdits *> asked;
    for (TVKRecipes *rec : changed) {
        recipes.push_back(std::make_unique<RecipeEdits>(rec));
        asked << recipes.back().get();
    }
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
        if (!slot)
            slot = new QAction(caption, w);
        slot->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            slot->setShortcut(key);
        slot->setEnabled(enabled);
        // Added to the window itself: the short-cut works while the menu entry is hidden.
        w->addAction(slot);
        connect(slot, &QAction::triggered, this, handler);
        return slot;
    };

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
    make(actGatrel, "actGatrel", QStringLiteral("Fieldbus"), {}, false, &VKMainCommands::actGatrelExecute);
    make(actOptions, "actOptions", QStringLiteral("Options"), {}, true, &VKMainCommands::actOptionsExecute);
    make(ActMessageLog, "ActMessageLog", text("MENU", "MessageLog", "Message Log"), {}, true,
         &VKMainCommands::ActMessageLogExecute);
    make(actMBTest, "actMBTest", text("MENU", "ToolMBTest", "Modbus Test"), {}, true,
         &VKMainCommands::actMBTestExecute);
    make(actCallFunction, "actCallFunction", text("MENU", "ToolCallFunction", "Call Function"), {}, true,
         &VKMainCommands::actCallFunctionExecute);
    make(mnuHelp, "mnuHelp", text("MENU", "About", "About"), {}, true, &VKMainCommands::mnuHelpExecute);

    QMenuBar *bar = w->menuBar();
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
    QPointer<QAction> close = actClose;
    host.enableClose = [close](bool on) {
        if (close)
            close->setEnabled(on);
    };
    // The guided VK pages reach the VK branches of the file commands on their own recipe.
    auto onVK = [this](void (VKMainCommands::*cmd)()) {
        return [this, cmd](TVKRecipes &rec) {
            if (ActiveRecipe() == &rec)
                (this->*cmd)();
        };
    };
    host.vkOpen = onVK(&VKMainCommands::actOpenExecute);
    host.vkClose = onVK(&VKMainCommands::actCloseExecute);
    host.vkSave = onVK(&VKMainCommands::actSaveExecute);
    host.vkSaveAs = onVK(&VKMainCommands::actSaveAsExecute);
    VKSetSimplePageHost(host);
}

VKMainCommands *VKInstallMainCommands(QMainWindow *main)
{
    auto *c = new VKMainCommands(main);
    c->build();
    VKMainCmds = c;
    return c;
}
