/*
 * Builds the Simple frame around its TVKGuidedSimplePage and wires the two together. The page's
 * callbacks run back into the form: OnChanged redraws through showState, and OnDockTopic and
 * OnFreeTopic make the form create a topic page through the subclass's CreateTopic or delete it.
 * While a topic page is docked, the right-hand summary panel is hidden. List clicks and ClickItem
 * both end in Page.ItemClick. The note editor is filtered so that Enter adds no line when the
 * model keeps only the note's first line.
 */
#include "TVKGuidedSimpleForm.h"
#include "VKFuncLang.h"

#include "TVKRecipes.h"
#include "TVKTopicPage.h"
#include "VKUtils.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

using G = TVKGuidedSimplePage;

TVKGuidedSimpleForm::TVKGuidedSimpleForm(TVKRecipes &rec, const TVKGuidedModel &model, QWidget *parent)
    : TVKSimpleFrame(rec, Page, 241, parent), Page(rec, model), VKMenuLevel(Page.VKMenuLevel)
{
    BuildMenu();
    // Indexed in Item order (ItemCount entries), so each list item carries its own name in role
    // UserRole + 3.
    static const char *const names[G::ItemCount] = {"PLMain1", "PLNew", "PLOpen", "PLClose", "PLSave", "PLSaveAs",
                                                    "PLUpload", "PLDownload", "PLPRint", "PLMain2", "PLItem1",
                                                    "PLItem2", "PLItem3", "PLItem4", "PLItem5", "PLItem6",
                                                    "PLItem7", "PLItem8"};
    for (int i = 0; i < G::ItemCount; ++i)
        ItemAt(i)->setData(Qt::UserRole + 3, QString::fromLatin1(names[i]));

    lblNoteRec = new QLabel(LNG_Text(QStringLiteral("SIMPLE"), QStringLiteral("Note"), QStringLiteral("Note")), PanSimpleSx);
    lblNoteRec->setObjectName(QStringLiteral("lblNoteRec"));
    // The caption takes the note's current index, which pushes the note one place down, so the
    // caption sits directly above it.
    LeftLayout()->insertWidget(LeftLayout()->indexOf(VKNote), lblNoteRec);
    // VK47 (noteFirstLine true) gets an editable note; VK64 gets a read-only one.
    VKNote->setReadOnly(!model.noteFirstLine);
    VKNote->installEventFilter(this);
    lblVersion = new QLabel(PanSimpleSx);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // The note's index is read again here, so the version label lands directly below the note.
    LeftLayout()->insertWidget(LeftLayout()->indexOf(VKNote) + 1, lblVersion);

    connect(PLMenu, &QListWidget::itemClicked, this, &TVKGuidedSimpleForm::itemClicked);

    // These hooks capture this, so the page must not call them once the form is gone.
    Page.OnChanged = [this] { showState(); };
    Page.OnDockTopic = [this](int topic) { dockTopic(topic); };
    Page.OnFreeTopic = [this] { freeTopic(); };
    // A page made for a recipe not yet loaded starts with only New, Open and Upload.
    if (rec.MenuType != 2)
        Page.VKInitEmpityTree();
    showState();
}

TVKGuidedSimpleForm::~TVKGuidedSimpleForm()
{
    // Page is a member and outlives this body; cleared hooks keep its teardown from calling into
    // the half-destroyed form.
    Page.OnChanged = nullptr;
    Page.OnFreeTopic = nullptr;
}

void TVKGuidedSimpleForm::showMore()
{
    lblVersion->setText(Page.VersionText());
    // m_topic is a QPointer, so it turns null if the topic widget is deleted elsewhere, and the
    // summary then shows again.
    PanSimpleDx->setVisible(!m_topic);
}

void TVKGuidedSimpleForm::dockTopic(int topic)
{
    // CreateTopic may return null for a number that has no page; nothing is docked then.
    QWidget *page = CreateTopic(topic);
    if (!page)
        return;
    m_topic = page;
    if (auto *t = qobject_cast<TVKTopicPage *>(page)) {
        // Closing the topic page makes the guided page rebuild its summary.
        t->OnCloseQuery = [this] { Page.VKPrintSummary(); };
        t->RefreshData();
    }
    PanSimpleDx->hide();
    VKLoadForm(page, PanSimpleDxBack);
    // Activating the layout now gives the new page its geometry at once, not on a later layout
    // pass.
    PanSimpleDxBack->layout()->activate();
}

void TVKGuidedSimpleForm::freeTopic()
{
    // Freed, not closed: the page's close handler does not run.
    QWidget *page = m_topic;
    // Cleared before the delete, so nothing that runs during destruction sees a dying docked
    // topic.
    m_topic = nullptr;
    delete page;
    PanSimpleDx->show();
}

void TVKGuidedSimpleForm::ClickItem(G::Item i)
{
    // Header items are not filtered here; Page.ItemClick ignores them, since they are neither
    // commands nor topics.
    if (!MenuItem(i)->isHidden())
        Page.ItemClick(i);
}

void TVKGuidedSimpleForm::itemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    const auto id = static_cast<G::Item>(ItemIdOf(item));
    // The two header rows (PLMain1, PLMain2) are only titles.
    if (!G::IsHeader(id))
        Page.ItemClick(id);
}

bool TVKGuidedSimpleForm::eventFilter(QObject *o, QEvent *e)
{
    // Enter makes no new line in a note that keeps its first line only.
    if (o == VKNote && e->type() == QEvent::KeyPress && Page.Model().noteFirstLine) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return TVKSimpleFrame::eventFilter(o, e);
}
