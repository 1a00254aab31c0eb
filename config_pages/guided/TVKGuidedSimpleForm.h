#pragma once
// Form of the guided Simple pages (VK47, VK64): the menu column (file commands, topic items, name,
// note and version) beside the recipe's summary, over which one topic page is docked at a time.
// The behaviour is TVKGuidedSimplePage's; a model's form adds the creation of its topic pages.
#include "IVKSimpleMainPage.h"
#include "TVKGuidedSimplePage.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QSplitter;
class QTextBrowser;
class TVKRecipes;

class TVKGuidedSimpleForm : public QWidget, public IVKSimpleMainPage
{
    Q_OBJECT
public:
    // Records itself in the recipe (PSimpleMAin) and hooks the transfers to it.
    TVKGuidedSimpleForm(TVKRecipes &rec, const TVKGuidedModel &model, QWidget *parent = nullptr);
    ~TVKGuidedSimpleForm() override;

    TVKGuidedSimplePage Page;

    // IVKSimpleMainPage
    int16_t MenuLevel() const override { return Page.VKMenuLevel; }
    void VKInitEmpityTree() override { Page.VKInitEmpityTree(); }
    void VKInitTree() override { Page.VKInitTree(); }
    void VKPrintSummary() override { Page.VKPrintSummary(); }
    void VKClearSummary() override { Page.VKClearSummary(); }
    void VKSetNotes(const QString &notes) override { Page.VKSetNotes(notes); }
    void VKSetName(const QString &name) override { Page.VKSetName(name); }
    void FormShow() { Page.FormShow(); }
    void NascondiPannelli() { Page.NascondiPannelli(); }

    QListWidgetItem *MenuItem(TVKGuidedSimplePage::Item i) const { return m_items[i]; }
    // A click on an item, as the user's (hidden items do nothing).
    void ClickItem(TVKGuidedSimplePage::Item i);
    // The docked topic page, or null.
    QWidget *DockedTopic() const { return m_topic; }

    QWidget *PanSimpleSx = nullptr;
    QLabel *lblTitle = nullptr;
    QListWidget *PLMenu = nullptr;
    QLabel *VKName = nullptr;
    QLabel *lblNoteRec = nullptr;
    QPlainTextEdit *VKNote = nullptr;
    QLabel *lblVersion = nullptr;
    QSplitter *Splitter = nullptr;
    QWidget *PanSimpleDxBack = nullptr;
    QTextBrowser *PanSimpleDx = nullptr;

protected:
    // Creates topic page n of the model (the form records it in its global).
    virtual QWidget *CreateTopic(int topic) = 0;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showState();
    void dockTopic(int topic);
    void freeTopic();
    void itemClicked(QListWidgetItem *item);
    void noteEdited();

    QWidget *m_self = nullptr;   // what the recipe's PSimpleMAin points at
    TVKRecipes *m_rec;
    QListWidgetItem *m_items[TVKGuidedSimplePage::ItemCount] = {};
    QPointer<QWidget> m_topic;
    QString m_noteShown;
};
