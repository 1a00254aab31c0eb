#pragma once
// "Simple" page of the SOLVARA, VK58E, TALIX M, CL and HP models: a menu column (file commands,
// parameter groups, name and notes) beside the recipe's HTML summary, over which the recipe's
// parameter list is docked when a group is chosen. One page per model; the behaviour is
// TVKListSimplePage's, this form shows it.
#include "IVKSimpleMainPage.h"
#include "TVKListSimplePage.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QSplitter;
class QTextBrowser;
class TVKRecipes;
class TVKRecipesSV3PH;

class TFormSV3PHSimpleMain : public QWidget, public IVKSimpleMainPage
{
    Q_OBJECT
public:
    // Records itself in the recipe (PSimpleMAin) and makes the transfers and the report ask it
    // for its menu level.
    explicit TFormSV3PHSimpleMain(TVKRecipesSV3PH &rec, QWidget *parent = nullptr);
    ~TFormSV3PHSimpleMain() override;

    TVKListSimplePage Page;

    // IVKSimpleMainPage
    int16_t MenuLevel() const override { return Page.VKMenus.VKMenuLevel; }
    void VKInitEmpityTree() override { Page.VKInitEmpityTree(); }
    void VKInitTree() override { Page.VKInitTree(); }
    void VKPrintSummary() override { Page.VKPrintSummary(); }
    void VKClearSummary() override { Page.VKClearSummary(); }
    void VKSetNotes(const QString &notes) override { Page.VKSetNotes(notes); }
    void VKSetName(const QString &name) override { Page.VKSetName(name); }
    void VKFRLoadFrame(int chapter, int item) { Page.VKFRLoadFrame(chapter, item); }

    // The menu item of an entry, and a click on it (as the user's).
    QListWidgetItem *MenuItem(TVKListSimplePage::Item i) const { return m_items[i]; }
    void ClickItem(TVKListSimplePage::Item i);

    QWidget *PanSimpleSx = nullptr;
    QLabel *lblTitle = nullptr;
    QListWidget *PLMenu = nullptr;
    QLabel *VKName = nullptr;
    QPlainTextEdit *VKNote = nullptr;
    QSplitter *Splitter = nullptr;
    QWidget *PanSimpleDxBack = nullptr;
    QTextBrowser *PanSimpleDx = nullptr;

    // The list form docked over the summary, while it is.
    QWidget *DockedList() const { return m_list; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showState();
    void dockList(QWidget *list);
    void itemClicked(QListWidgetItem *item);
    void currentItemChanged(QListWidgetItem *current);
    void noteEdited();

    QWidget *m_self = nullptr;   // what the recipe's PSimpleMAin points at
    TVKRecipesSV3PH *m_rec;
    QListWidgetItem *m_items[TVKListSimplePage::ItemCount] = {};
    QPointer<QWidget> m_list;
    QString m_noteShown;
};

// The Simple page of a recipe (through its PSimpleMAin), or null.
TFormSV3PHSimpleMain *GetSimpleMain(TVKRecipes *rec);
