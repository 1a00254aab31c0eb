#include "TVKListSimpleForm.h"

#include "TFormSV3PHList.h"
#include "TVKRecipes.h"
#include "VKUtils.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QVBoxLayout>

TVKListSimpleForm::TVKListSimpleForm(TVKRecipesSV3PH &rec, const TVKListSimplePage::Layout &layout,
                                     const QString &name, QWidget *parent)
    : TVKSimpleFrame(rec, Page, 225, parent), Page(rec, layout), m_rec(&rec)
{
    setObjectName(name);
    OtherImagesAsToDo = true;
    // Room around the title: a long model name wraps instead of running into the list's frame.
    lblTitle->setWordWrap(true);
    lblTitle->setContentsMargins(4, 4, 4, 4);
    LeftLayout()->insertSpacing(LeftLayout()->indexOf(lblTitle) + 1, 4);
    BuildMenu();

    connect(PLMenu, &QListWidget::itemClicked, this, &TVKListSimpleForm::itemClicked);
    connect(PLMenu, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *cur, QListWidgetItem *) { currentItemChanged(cur); });

    Page.OnChanged = [this] { showState(); };
    Page.OnDockList = [this](QWidget *list) { dockList(list); };
    showState();
}

TVKListSimpleForm::~TVKListSimpleForm()
{
    Page.OnChanged = nullptr;
    Page.OnDockList = nullptr;
    // The list form belongs to the recipe: it outlives this page.
    if (m_list && m_list->parentWidget() == PanSimpleDxBack) {
        m_list->removeEventFilter(this);
        m_list->hide();
        m_list->setParent(nullptr);
    }
}

void TVKListSimpleForm::dockList(QWidget *list)
{
    if (m_list != list) {
        if (m_list)
            m_list->removeEventFilter(this);
        m_list = list;
        list->installEventFilter(this);
        if (auto *grid = qobject_cast<TFormSV3PHList *>(list))
            connect(grid, &TFormSV3PHList::summaryRefreshRequested, this, [this] { Page.VKPrintSummary(); });
    }
    VKLoadForm(list, PanSimpleDxBack);
    PanSimpleDx->setVisible(!list->isVisible());
    PanSimpleDxBack->layout()->activate();
}

void TVKListSimpleForm::ClickItem(int i)
{
    if (MenuItem(i) && !MenuItem(i)->isHidden())
        Page.ItemClick(i);
}

void TVKListSimpleForm::itemClicked(QListWidgetItem *item)
{
    if (!item || Page.SelectAll())
        return;
    const int id = ItemIdOf(item);
    // Group items react to their selection (currentItemChanged), file items to the click.
    if (!Page.DefAt(id).header() && !Page.IsGroupAt(id))
        Page.ItemClick(id);
}

void TVKListSimpleForm::currentItemChanged(QListWidgetItem *current)
{
    if (!current)
        return;
    const int id = ItemIdOf(current);
    if (Page.IsGroupAt(id)) {
        Page.SelectGroup(id);
        return;
    }
    if (!Page.SelectAll() || Page.DefAt(id).header())
        return;
    // A command reacts to its selection. It runs once the click that selected it is over (a modal
    // dialog must not hold the list mid-click) and leaves nothing selected, so choosing it again
    // runs it again.
    QPointer<TVKListSimpleForm> self = this;
    QMetaObject::invokeMethod(
        this,
        [self, id] {
            if (!self)
                return;
            {
                const QSignalBlocker block(self->PLMenu);
                self->PLMenu->setCurrentItem(nullptr);
                self->PLMenu->clearSelection();
            }
            if (!self->MenuItem(id)->isHidden())
                self->Page.ItemClick(id);
        },
        Qt::QueuedConnection);
}

bool TVKListSimpleForm::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_list && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
        // The summary shows whenever the list is not docked over it.
        PanSimpleDx->setVisible(e->type() == QEvent::Hide);
        PanSimpleDxBack->layout()->activate();
    }
    return TVKSimpleFrame::eventFilter(o, e);
}
