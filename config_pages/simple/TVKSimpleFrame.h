#pragma once
// The frame every Simple page shows, list or guided: a menu column (title, the page's items, name
// and note) beside the recipe's HTML summary, over which the page docks its parameter list or a
// topic page. The frame fills its controls from the page's state and hands the title gesture and
// the note's edits and clicks to it; a page's form adds its own controls and item handling.
#include "IVKSimplePageState.h"

#include <QWidget>
#include <vector>

class QIcon;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QSplitter;
class QTextBrowser;
class QVBoxLayout;
class TVKRecipes;

class TVKSimpleFrame : public QWidget, public IVKSimpleMainPage
{
    Q_OBJECT
public:
    ~TVKSimpleFrame() override;

    // IVKSimpleMainPage: the page's own.
    int16_t MenuLevel() const override { return m_state.MenuLevel(); }
    void VKInitEmpityTree() override { m_state.VKInitEmpityTree(); }
    void VKInitTree() override { m_state.VKInitTree(); }
    void VKPrintSummary() override { m_state.VKPrintSummary(); }
    void VKClearSummary() override { m_state.VKClearSummary(); }
    void VKSetNotes(const QString &notes) override { m_state.VKSetNotes(notes); }
    void VKSetName(const QString &name) override { m_state.VKSetName(name); }

    QWidget *PanSimpleSx = nullptr;
    QLabel *lblTitle = nullptr;
    QListWidget *PLMenu = nullptr;
    QLabel *VKName = nullptr;
    QPlainTextEdit *VKNote = nullptr;
    QSplitter *Splitter = nullptr;
    QWidget *PanSimpleDxBack = nullptr;
    QTextBrowser *PanSimpleDx = nullptr;

protected:
    // Records itself in the recipe (PSimpleMAin) and builds the controls; the menu column is
    // leftWidth wide at first. state may be a member of the derived form not yet made: it is
    // first used by BuildMenu, which the form calls once its page exists.
    TVKSimpleFrame(TVKRecipes &rec, IVKSimplePageState &state, int leftWidth, QWidget *parent);

    // One list item per page item (kept in that order, headers in the header look).
    void BuildMenu();
    QListWidgetItem *ItemAt(int i) const;
    int ItemCount() const { return int(m_items.size()); }
    // The page item a list item stands for.
    static int ItemIdOf(const QListWidgetItem *item);
    QVBoxLayout *LeftLayout() const { return m_left; }
    // Pictures without a registered file: seen green, to do amber, any other a plain sign; with
    // this set, any other looks like to do.
    bool OtherImagesAsToDo = false;

    // Fills the controls from the page state; filling is not a user action, so no handler runs.
    void showState();
    // What a form shows beyond the frame, at the end of showState.
    virtual void showMore() {}
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QIcon itemIcon(int image) const;
    void noteEdited();

    QWidget *m_self = nullptr;   // what the recipe's PSimpleMAin points at
    TVKRecipes *m_rec;
    IVKSimplePageState &m_state;
    QVBoxLayout *m_left = nullptr;
    std::vector<QListWidgetItem *> m_items;
    QString m_noteShown;
};
