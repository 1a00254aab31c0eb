#pragma once
// The recipe file commands, transfers, printing and tool-window openers of the main window.
// VKMainCommands holds the behaviour and is driven headless by tests; VKInstallMainCommands puts
// the actions with their short-cuts into a main window's menu bar.
//
// The recipe commands act on the active model through the Simple pages' host (VKSimplePageHost.h),
// so the main window and the pages run the same open, save and close.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class TVKRecipes;

class VKMainCommands : public QObject
{
    Q_OBJECT
public:
    explicit VKMainCommands(QMainWindow *main = nullptr);
    ~VKMainCommands() override;

    // The recipe the commands act on: VK47/VK64 recipe for those keys, the active recipe for the
    // others, null while no model is active (HOME or nothing chosen).
    static TVKRecipes *ActiveRecipe();
    static bool IsVKFamily(const TVKRecipes *rec);
    // Titles of the file dialogs.
    static QString OpenTitle(const TVKRecipes &rec);
    static QString SaveAsTitle(const TVKRecipes &rec);

    void actOpenExecute();
    void actSaveExecute();
    void actSaveAsExecute();
    void actCloseExecute();
    void actPrintExecute();
    void actDownLoadExecute();
    void actUpLoadExecute();
    void actLangExecute();
    void actComSetExecute();
    void actOptionsExecute();
    void actGatrelExecute();
    void ActMessageLogExecute();
    void actMBTestExecute();
    void actCallFunctionExecute();
    void mnuHelpExecute();   // the about box, modal
    void actExitExecute();
    // Before the program ends: every recipe with unsaved edits (the active one first, each named
    // by model and file) is offered for saving with the question New asks, then every window that
    // holds unsaved edits (scale, language and help editors, fieldbus settings), named. Yes saves,
    // No drops the edits, Cancel (or a save that did not happen) keeps the program running:
    // returns false.
    static bool AskSaveUnsavedEdits();
    // How the exit question names a recipe: "<model> - <file name>", a new one "<model> (new)".
    static QString RecipeEditsName(const TVKRecipes &rec);

    QMainWindow *Main() const { return m_main; }
    QAction *Action(const QString &name) const;

    QAction *actOpen = nullptr, *actClose = nullptr, *actSave = nullptr, *actSaveAs = nullptr,
            *actPrint = nullptr, *actExit = nullptr, *actUpLoad = nullptr, *actDownLoad = nullptr,
            *actLang = nullptr, *actComSet = nullptr, *actGatrel = nullptr, *actOptions = nullptr,
            *ActMessageLog = nullptr, *actMBTest = nullptr, *actCallFunction = nullptr,
            *mnuHelp = nullptr;
    QMenu *mnuFile = nullptr, *mnuRecipe = nullptr, *mnuSettings = nullptr, *nmuHelp = nullptr;

private:
    friend VKMainCommands *VKInstallMainCommands(QMainWindow *main);
    void build();
    QPointer<QMainWindow> m_main;
};

// The commands of the running program (null before VKInstallMainCommands).
extern VKMainCommands *VKMainCmds;

// Creates the actions (children of main, so short-cuts work with their menu entry hidden) and the
// menus "&File", "Recipe" (hidden), "Settings" and "Help"; an existing "mnuFile" menu and
// "actExit" action of the window are reused. Returns the commands object, owned by main.
VKMainCommands *VKInstallMainCommands(QMainWindow *main);
