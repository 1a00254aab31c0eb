#include "VKNavigatorWidget.h"

#include "FormMSG.h"
#include "TVKConfigurator.h"
#include "VKIni.h"
#include "VKSimplePageHost.h"

#include <QAction>
#include <QPointer>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TVKNavigatorView *VKMainNavigator = nullptr;

void ShowHideOfficePage(const QString &name, bool visible)
{
    if (VKMainNavigator)
        VKMainNavigator->ShowHideOfficePage(name, visible);
}

TVKNavigatorView::TVKNavigatorView(QWidget *owner, QWidget *navArea, QStackedWidget *pages, TVKPageFactory &factory)
    : QObject(owner), m_owner(owner), m_navArea(navArea), m_pages(pages)
{
    setObjectName(QStringLiteral("APPNavigatorView"));
    m_dock = new TVKPageDock(*this, factory, this);
    build();
    sync();
    // The list Simple pages take the TEST pages off line before a transfer and switch their
    // model's Expert and Scale tabs through the main window's navigator.
    TVKSimplePageHost host = VKSimplePageHost();
    host.setAllOffline = [] { SetAllOffline(); };
    host.setTabVisible = [](const QString &tabName, bool visible) { ::ShowHideOfficePage(tabName, visible); };
    // A model's wizard is made when its Simple page first looks it up (New).
    host.findComponent = [dock = QPointer<TVKPageDock>(m_dock)](const QString &name) -> QObject * {
        if (dock)
            if (QObject *wizard = dock->Wizard(name))
                return wizard;
        return VKSimplePageDefaults::findComponent(name);
    };
    VKSetSimplePageHost(host);
}

TVKNavigatorView::~TVKNavigatorView()
{
    if (VKMainNavigator == this)
        VKMainNavigator = nullptr;
}

void TVKNavigatorView::build()
{
    auto *lay = qobject_cast<QVBoxLayout *>(m_navArea->layout());
    if (!lay) {
        lay = new QVBoxLayout(m_navArea);
        lay->setContentsMargins(0, 0, 0, 0);
    }
    m_tree = new QTreeWidget(m_navArea);
    m_tree->setObjectName(QStringLiteral("APPNavigator"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setRootIsDecorated(true);
    lay->addWidget(m_tree);

    QTreeWidgetItem *section = nullptr;
    for (const TVKNavItem &e : m_nav.Items()) {
        QTreeWidgetItem *it = nullptr;
        if (e.ListLevel == 0) {
            it = new QTreeWidgetItem(m_tree);
            if (e.Kind == TVKNavKind::Section) {
                section = it;
                QFont f = it->font(0);
                f.setBold(true);
                it->setFont(0, f);
            }
        } else {
            it = new QTreeWidgetItem(section);
        }
        it->setText(0, e.DesignCaption);
        it->setData(0, Qt::UserRole, e.Name);
        m_items.insert(e.Name.toLower(), it);
        // The caption sink of the main window reaches the entry through an action of its name.
        auto *a = new QAction(e.DesignCaption, this);
        a->setObjectName(e.Name);
        connect(a, &QAction::changed, this, [it, a] {
            it->setText(0, a->text());
            it->setToolTip(0, a->toolTip() == a->text() ? QString() : a->toolTip());
        });
        m_actions.insert(e.Name.toLower(), a);
    }
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *it) { SelectItem(it->data(0, Qt::UserRole).toString()); });
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *it) {
        // Enter on an item; a section toggles on its click already.
        if (it->childCount() == 0)
            SelectItem(it->data(0, Qt::UserRole).toString());
    });
    auto expandChanged = [this](QTreeWidgetItem *it, bool expanded) {
        if (m_syncing)
            return;
        m_nav.DoItemExpand2(it->data(0, Qt::UserRole).toString(), expanded);
        sync();
    };
    connect(m_tree, &QTreeWidget::itemExpanded, this, [=](QTreeWidgetItem *it) { expandChanged(it, true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [=](QTreeWidgetItem *it) { expandChanged(it, false); });

    // Pages: home (already there), one per model, then the Message page. A model page gets its
    // tab bar when it is first used (ensureTabs): most runs look at a few models only. Its tab
    // pages exist from the start, hidden, so that captions reach them by name at any time.
    m_home = m_pages->widget(0);
    for (int i = 0; i < VKModelPagesCount; ++i) {
        const TVKModelPages &m = VKModelPagesAt(i);
        auto *page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("APP") + QString::fromLatin1(m.Key));
        for (int t = 0; t < TVKTabCount; ++t) {
            const TVKTab tab = TVKTab(t);
            const QString name = VKTabName(m, tab);
            if (name.isEmpty())
                continue;
            auto *tp = new QWidget(page);
            tp->hide();
            tp->setObjectName(name);
            tp->setWindowTitle(VKTabDesignCaption(m, tab));
            m_tabPage[i][t] = tp;
            m_tabShown[i][t] = true;
        }
        m_pages->addWidget(page);
        m_modelPage[i] = page;
    }
    m_message = new QWidget(m_pages);
    m_message->setObjectName(QStringLiteral("APPMainMessage"));
    m_pages->addWidget(m_message);
    connect(m_pages, &QStackedWidget::currentChanged, this, [this](int index) {
        for (int i = 0; i < VKModelPagesCount; ++i)
            if (m_pages->widget(index) == m_modelPage[i])
                ensureTabs(i);
        if (!m_offlineDone)
            m_dock->PagerChanged(m_pages->widget(index) == m_message);
    });
}

QTabWidget *TVKNavigatorView::ensureTabs(int model)
{
    if (m_tabs[model])
        return m_tabs[model];
    QWidget *page = m_modelPage[model];
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("OP") + QString::fromLatin1(VKModelPagesAt(model).Key) + QStringLiteral("Pager"));
    v->addWidget(tabs);
    m_tabs[model] = tabs;
    for (int t = 0; t < TVKTabCount; ++t) {
        QWidget *tp = m_tabPage[model][t];
        if (!tp)
            continue;
        tabs->addTab(tp, tp->windowTitle());
        connect(tp, &QWidget::windowTitleChanged, tabs,
                [tabs, tp](const QString &title) { tabs->setTabText(tabs->indexOf(tp), title); });
    }
    for (int t = 0; t < TVKTabCount; ++t)
        if (QWidget *tp = m_tabPage[model][t]; tp && !m_tabShown[model][t])
            tabs->setTabVisible(tabs->indexOf(tp), false);
    connect(tabs, &QTabWidget::currentChanged, this, [this, model](int index) { onTabChanged(model, index); });
    return tabs;
}

int TVKNavigatorView::firstTab(int model) const
{
    for (int t = 0; t < TVKTabCount; ++t)
        if (m_tabPage[model][t])
            return t;
    return -1;
}

void TVKNavigatorView::sync()
{
    m_syncing = true;
    for (const TVKNavItem &e : m_nav.Items()) {
        QTreeWidgetItem *it = m_items.value(e.Name.toLower());
        if (!it)
            continue;
        bool hidden = !e.Visible;
        // The models a closed section would show stay in the tree, folded away under it: were
        // they hidden, the tree would draw the section without its arrow, and nothing would tell
        // the user that it opens.
        if (hidden && e.ListLevel == 1 && e.Level == 1) {
            const TVKNavItem *s = m_nav.Find(e.Section);
            hidden = !s || s->Kind != TVKNavKind::Section || s->Expanded || !s->Visible;
        }
        it->setHidden(hidden);
        if (e.Kind == TVKNavKind::Section)
            it->setExpanded(e.Expanded);
    }
    m_syncing = false;
}

void TVKNavigatorView::showPage(QWidget *page)
{
    if (page && m_pages->currentWidget() != page)
        m_pages->setCurrentWidget(page);
}

void TVKNavigatorView::SelectItem(const QString &name)
{
    const TVKNavItem *e = m_nav.Find(name);
    if (!e)
        return;
    if (QTreeWidgetItem *it = m_items.value(e->Name.toLower()))
        m_tree->setCurrentItem(it);
    if (e->Kind == TVKNavKind::Section) {
        m_nav.DoItemExpand2(e->Name, !e->Expanded);
        sync();
        return;
    }
    if (e->Name == u"ITHome") {
        showPage(m_home);
        m_dock->SelectHome();
    } else if (e->Name == u"ITSystemMessage") {
        showPage(m_message);
        m_dock->SelectMessage();
        dockMessageLog();
    } else if (e->Model >= 0) {
        // The pages read their captions and layout from the active recipe and language table when
        // they show: the model becomes active before its page is shown. The pages of the model
        // left go off line first, while the instrument they talk to is still the active one.
        ensureTabs(e->Model);
        QWidget *page = m_modelPage[e->Model];
        const bool change = m_pages->currentWidget() != page;
        if (change)
            m_dock->SetAllOffline();
        m_dock->SelectModel(e->Model);
        m_offlineDone = change;
        showPage(page);
        m_offlineDone = false;
    }
}

void TVKNavigatorView::dockMessageLog()
{
    if (!FormMSG)
        FormMSG = new TFormMSG();
    if (FormMSG->parentWidget() == m_message)
        return;
    auto *lay = qobject_cast<QVBoxLayout *>(m_message->layout());
    if (!lay) {
        lay = new QVBoxLayout(m_message);
        lay->setContentsMargins(1, 1, 0, 0);
    }
    FormMSG->setParent(m_message);
    lay->addWidget(FormMSG);
    FormMSG->show();
}

void TVKNavigatorView::SelectTab(int model, TVKTab tab)
{
    if (model < 0 || model >= VKModelPagesCount)
        return;
    if (QWidget *tp = m_tabPage[model][int(tab)])
        ensureTabs(model)->setCurrentWidget(tp);
}

QWidget *TVKNavigatorView::ModelPage(int model)
{
    ensureTabs(model);
    return m_modelPage[model];
}

TVKTab TVKNavigatorView::CurrentTab(int model) const
{
    // A tab bar not built yet is on its first tab: hiding that one builds it (ShowHideOfficePage).
    if (!m_tabs[model])
        return TVKTab(std::max(0, firstTab(model)));
    QWidget *w = m_tabs[model]->currentWidget();
    for (int t = 0; t < TVKTabCount; ++t)
        if (m_tabPage[model][t] == w)
            return TVKTab(t);
    return TVKTab::Simple;
}

void TVKNavigatorView::onTabChanged(int model, int index)
{
    QWidget *w = m_tabs[model]->widget(index);
    for (int t = 0; t < TVKTabCount; ++t)
        if (w && m_tabPage[model][t] == w) {
            m_dock->TabChanged(model, TVKTab(t));
            return;
        }
}

void TVKNavigatorView::VKShowTabs()
{
    QStringList keys;
    if (VKConfigurator && !VKConfigurator->PRecipes.empty()) {
        for (const TVKRecipes *r : VKConfigurator->PRecipes)
            keys << (r ? r->Model : QString());
    } else {
        keys = VKModelKeys();
    }
    m_nav.VKShowTabs(keys);
    sync();
}

void TVKNavigatorView::AllMenuCollaps(bool flag)
{
    m_nav.AllMenuCollaps(flag);
    sync();
}

bool TVKNavigatorView::findTab(const QString &tabName, int *model, int *tab) const
{
    for (int i = 0; i < VKModelPagesCount; ++i)
        for (int t = 0; t < TVKTabCount; ++t) {
            QWidget *tp = m_tabPage[i][t];
            if (tp && tp->objectName().compare(tabName, Qt::CaseInsensitive) == 0) {
                *model = i;
                *tab = t;
                return true;
            }
        }
    return false;
}

void TVKNavigatorView::ShowHideOfficePage(const QString &name, bool visible)
{
    int i = -1, t = -1;
    if (!findTab(name, &i, &t))
        return;
    m_tabShown[i][t] = visible;
    // Hiding the tab a bar not built yet would show first moves its choice: that needs the bar.
    if (!m_tabs[i] && !visible && t == firstTab(i))
        ensureTabs(i);
    if (QTabWidget *tabs = m_tabs[i])
        tabs->setTabVisible(tabs->indexOf(m_tabPage[i][t]), visible);
}

bool TVKNavigatorView::TabVisible(const QString &name) const
{
    int i = -1, t = -1;
    if (!findTab(name, &i, &t))
        return false;
    if (QTabWidget *tabs = m_tabs[i])
        return tabs->isTabVisible(tabs->indexOf(m_tabPage[i][t]));
    return m_tabShown[i][t];
}

void TVKNavigatorView::VKHideExpertTabs(bool expert)
{
    ShowHideOfficePage(QStringLiteral("OPExpertVK47"), false);
    ShowHideOfficePage(QStringLiteral("OPExpertVK64"), false);
    if (expert)
        return;
    for (const char *t : {"OPScaleVK47", "OPScaleVK64"})
        ShowHideOfficePage(QString::fromLatin1(t), false);
    QStringList keys;
    if (VKConfigurator && !VKConfigurator->PRecipes.empty()) {
        for (const TVKRecipes *r : VKConfigurator->PRecipes)
            keys << (r ? r->Model : QString());
    } else {
        keys = VKModelKeys();
    }
    for (int i = 2; i < keys.size(); ++i) {
        ShowHideOfficePage(QStringLiteral("OPExpert") + keys[i], false);
        ShowHideOfficePage(QStringLiteral("OPScale") + keys[i], false);
    }
}

QWidget *TVKNavigatorView::TabPage(int model, TVKTab tab)
{
    if (model < 0 || model >= VKModelPagesCount)
        return nullptr;
    // A page is put into its tab: the tab bar is there from now on.
    ensureTabs(model);
    return m_tabPage[model][int(tab)];
}

void TVKNavigatorView::SetActionEnabled(const QString &name, bool enabled)
{
    for (QAction *a : m_owner->findChildren<QAction *>())
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            a->setEnabled(enabled);
            return;
        }
}
