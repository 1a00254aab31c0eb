#pragma once
// Form of the list-based Simple pages: a menu column (file commands, parameter groups, name and
// notes) beside the recipe's HTML summary, over which the recipe's parameter list is docked when a
// group is chosen. The behaviour and the item set are TVKListSimplePage's; this form shows them.
#include "IVKSimpleMainPage.h"
#include "TVKListSimplePage.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QSplitter;
class QTextBrowser;
class TVKRecipes;
class TVKRecipesSV3PH;

class TVKListSimpleForm : public QWidget, public IVKSimpleMainPage
{
    Q_OBJECT
public:
    // Records itself in the recipe (PSimpleMAin) and makes the transfers and the report ask it
    // for its menu level.
    TVKListSimpleForm(TVKRecipesSV3PH &rec, const TVKListSimplePage::Layout &layout, const QString &name,
                      QWidget *parent = nullptr);
    ~TVKListSimpleForm() override;

    TVKListSimplePage Page;

    // IVKSimpleMainPage
    int16_t MenuLevel() const override { return Page.VKMenus.VKMenuLevel; }
    void VKInitEmpityTree() override { Page.VKInitEmpityTree(); }
    void VKInitTree() override { Page.VKInitTree(); }
    void VKPrintSummary() override { Page.VKPrintSummary(); }
    void VKClearSummary() override { Page.VKClearSummary(); }
    void VKSetNotes(const QString &notes) override { Page.VKSetNotes(notes); }
    void VKSetName(const QString &name) override { Page.VKSetName(name); }

    // The menu item of an entry, and a click on it (as the user's).
    QListWidgetItem *MenuItem(int i) const { return i >= 0 && i < int(m_items.size()) ? m_items[size_t(i)] : nullptr; }
    void ClickItem(int i);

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
    std::vector<QListWidgetItem *> m_items;
    QPointer<QWidget> m_list;
    QString m_noteShown;
};
