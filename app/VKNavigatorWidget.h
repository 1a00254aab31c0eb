#pragma once
// The navigator list of the main window and the model pages it switches between: one page per
// model holding its "Simple", "TEST", "EXPERT" and "Scale" tabs, the home page and the Message
// page. It shows TVKNavigator's state and hands choices to TVKPageDock.
//
// Captions: every navigator entry is an action of the same name ("ITHome", "ESVK58Serie", ...) and
// every tab page a widget named after its tab ("TS47Simple", "OPScaleTalixPC", ...) whose window
// title is the tab's caption, so the main window's caption sink sets them by name.
#include "VKNavigator.h"
#include "VKPageDock.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QAction;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TVKNavigatorView : public QObject, public IVKPageDockHost
{
    Q_OBJECT
public:
    // navArea: the (empty) navigator area; pages: the page stack, whose first page is the home
    // page; owner: the main window (actions are looked up there, wizards belong to it).
    TVKNavigatorView(QWidget *owner, QWidget *navArea, QStackedWidget *pages,
                     TVKPageFactory &factory = TVKPageFactory::Instance());
    ~TVKNavigatorView() override;

    TVKNavigator &Navigator() { return m_nav; }
    TVKPageDock &Dock() { return *m_dock; }
    QTreeWidget *Tree() const { return m_tree; }
    QStackedWidget *Pages() const { return m_pages; }
    QWidget *MessagePage() const { return m_message; }
    // A model's page and its tab bar, which is built on first use (here at the latest).
    QWidget *ModelPage(int model);
    QTabWidget *ModelTabs(int model) { return ensureTabs(model); }

    // A navigator entry chosen as by the user: a section toggles, an item shows its page and
    // becomes active.
    void SelectItem(const QString &name);
    // A model's tab chosen as by the user (its page is shown first).
    void SelectTab(int model, TVKTab tab);
    // Tab of a model now chosen.
    TVKTab CurrentTab(int model) const;

    // Visibility from [PAGES] with the registry's model keys (the 22 known keys without one).
    void VKShowTabs();
    void AllMenuCollaps(bool flag = false);
    // Expert and Scale tabs at start-up: the VK47/VK64 Expert tabs always hidden; without [OPT]
    // Expert also their Scale tabs and the Expert and Scale tabs of every
    // registered model from the third on.
    void VKHideExpertTabs(bool expert);
    // Shows or hides the tab of that name (without regard to case); a missing one is skipped.
    void ShowHideOfficePage(const QString &name, bool visible);
    bool TabVisible(const QString &name) const;

    // ---- IVKPageDockHost ----
    QWidget *TabPage(int model, TVKTab tab) override;
    QWidget *Owner() const override { return m_owner; }
    void SetActionEnabled(const QString &name, bool enabled) override;

private:
    void build();
    void sync();
    void showPage(QWidget *page);
    void onTabChanged(int model, int index);
    void dockMessageLog();
    QTabWidget *ensureTabs(int model);
    int firstTab(int model) const;   // the first tab the model has, -1 when none
    bool findTab(const QString &tabName, int *model, int *tab) const;

    QWidget *m_owner;
    QWidget *m_navArea;
    QStackedWidget *m_pages;
    QWidget *m_home = nullptr;
    QWidget *m_message = nullptr;
    QTreeWidget *m_tree = nullptr;
    TVKNavigator m_nav;
    TVKPageDock *m_dock = nullptr;
    QWidget *m_modelPage[VKModelPagesCount] = {};
    QTabWidget *m_tabs[VKModelPagesCount] = {};
    QWidget *m_tabPage[VKModelPagesCount][TVKTabCount] = {};
    bool m_tabShown[VKModelPagesCount][TVKTabCount] = {};   // tab visibility, kept before the bar is built
    QHash<QString, QTreeWidgetItem *> m_items;   // by lower-case name
    QHash<QString, QAction *> m_actions;
    bool m_syncing = false;
    bool m_offlineDone = false;   // a model switch took the pages off line before its page change
};

// The main window's navigator (null before the main window exists).
extern TVKNavigatorView *VKMainNavigator;
// ShowHideOfficePage of the main window's navigator.
void ShowHideOfficePage(const QString &name, bool visible);
