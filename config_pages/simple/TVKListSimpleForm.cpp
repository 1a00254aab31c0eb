#include "TVKListSimpleForm.h"

#include "TFormSV3PHList.h"
#include "TVKRecipes.h"
#include "VKRichText.h"
#include "VKSharedIcon.h"
#include "VKSimpleLook.h"
#include "VKUtils.h"

#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
constexpr int kItemRole = Qt::UserRole + 1;

// Picture of a group item: the registered one, or a dot (amber still to see, green seen). Shared
// by every item and page that shows it.
QIcon itemIcon(int image)
{
    const QString path = VKRichText::imagePath(image);
    if (!path.isEmpty())
        return VKSharedFileIcon(path);
    return VKSharedDotIcon(image == TVKListSimplePage::ImageSeen ? QColor(0x2E, 0xA0, 0x43) : QColor(0xE0, 0x9A, 0x1E),
                           true);
}
} // namespace

TVKListSimpleForm::TVKListSimpleForm(TVKRecipesSV3PH &rec, const TVKListSimplePage::Layout &layout,
                                     const QString &name, QWidget *parent)
    : QWidget(parent), Page(rec, layout), m_rec(&rec)
{
    setObjectName(name);
    m_self = this;
    rec.PSimpleMAin = &m_self;

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Horizontal, this);
    root->addWidget(Splitter);

    PanSimpleSx = new QWidget(Splitter);
    PanSimpleSx->setObjectName(QStringLiteral("PanSimpleSx"));
    auto *left = new QVBoxLayout(PanSimpleSx);
    left->setContentsMargins(2, 2, 2, 2);
    lblTitle = new QLabel(PanSimpleSx);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont tf(QStringLiteral("Arial"));
    tf.setPixelSize(21);
    lblTitle->setFont(tf);
    VKSetSimpleTitleColour(lblTitle);
    // Room around the title: a long model name wraps instead of running into the list's frame.
    lblTitle->setWordWrap(true);
    lblTitle->setContentsMargins(4, 4, 4, 4);
    lblTitle->installEventFilter(this);
    left->addWidget(lblTitle);
    left->addSpacing(4);

    PLMenu = new QListWidget(PanSimpleSx);
    VKSetSimpleMenuLook(PLMenu);
    PLMenu->setObjectName(QStringLiteral("PLMenu"));
    for (int i = 0; i < Page.Count(); ++i) {
        const auto &def = Page.DefAt(i);
        auto *item = new QListWidgetItem(QString::fromLatin1(def.design), PLMenu);
        item->setData(kItemRole, i);
        if (def.header()) {
            item->setFlags(Qt::ItemIsEnabled);
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setBackground(QColor(0x61, 0xA8, 0xAD));
            item->setForeground(Qt::white);
        }
        m_items.push_back(item);
    }
    left->addWidget(PLMenu, 1);

    VKName = new QLabel(PanSimpleSx);
    VKName->setObjectName(QStringLiteral("VKName"));
    VKName->setTextFormat(Qt::PlainText);
    left->addWidget(VKName);
    VKNote = new QPlainTextEdit(PanSimpleSx);
    VKNote->setObjectName(QStringLiteral("VKNote"));
    VKNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont nf(QStringLiteral("Arial"));
    nf.setPixelSize(15);
    VKNote->setFont(nf);
    VKNote->setMaximumHeight(90);
    VKNote->viewport()->installEventFilter(this);
    left->addWidget(VKNote);
    PanSimpleSx->setMinimumWidth(225);

    PanSimpleDxBack = new QWidget(Splitter);
    PanSimpleDxBack->setObjectName(QStringLiteral("PanSimpleDxBack"));
    auto *right = new QVBoxLayout(PanSimpleDxBack);
    right->setContentsMargins(0, 0, 0, 0);
    PanSimpleDx = new QTextBrowser(PanSimpleDxBack);
    PanSimpleDx->setObjectName(QStringLiteral("PanSimpleDx"));
    VKSetSimplePanelColour(PanSimpleDx);
    right->addWidget(PanSimpleDx);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({225, 800});

    connect(PLMenu, &QListWidget::itemClicked, this, &TVKListSimpleForm::itemClicked);
    connect(PLMenu, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *cur, QListWidgetItem *) { currentItemChanged(cur); });
    connect(VKNote, &QPlainTextEdit::textChanged, this, &TVKListSimpleForm::noteEdited);

    Page.OnChanged = [this] { showState(); };
    Page.OnDockList = [this](QWidget *list) { dockList(list); };
    showState();
}

TVKListSimpleForm::~TVKListSimpleForm()
{
    if (m_rec->PSimpleMAin == &m_self)
        m_rec->PSimpleMAin = nullptr;
    // The list form belongs to the recipe: it outlives this page.
    if (m_list && m_list->parentWidget() == PanSimpleDxBack) {
        m_list->removeEventFilter(this);
        m_list->hide();
        m_list->setParent(nullptr);
    }
}

void TVKListSimpleForm::showEvent(QShowEvent *e)
{
    Page.FormShow();
    QWidget::showEvent(e);
}

// Fills the controls from the page state; filling is not a user action, so no handler runs.
void TVKListSimpleForm::showState()
{
    const QSignalBlocker blockMenu(PLMenu);
    lblTitle->setText(Page.Title());
    for (int i = 0; i < Page.Count(); ++i) {
        QListWidgetItem *item = m_items[size_t(i)];
        item->setText(Page.ItemCaption(i));
        item->setHidden(!Page.ItemVisible(i));
        const int image = Page.ItemImage(i);
        item->setData(Qt::UserRole + 2, image);
        item->setIcon(image >= 0 ? itemIcon(image) : QIcon());
    }
    VKName->setText(Page.NameText());
    // Typed text reaches the page at once, so this never undoes what the user is typing.
    if (VKNote->toPlainText() != Page.NoteText()) {
        const QSignalBlocker blockNote(VKNote);
        VKNote->setPlainText(Page.NoteText());
    }
    m_noteShown = VKNote->toPlainText();
    const QString summary = Page.Summary();
    PanSimpleDx->setHtml(summary.isEmpty() ? QString() : VKRichText::toQtHtml(summary));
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
    if (MenuItem(i) && !m_items[size_t(i)]->isHidden())
        Page.ItemClick(i);
}

void TVKListSimpleForm::itemClicked(QListWidgetItem *item)
{
    if (!item || Page.SelectAll())
        return;
    const int id = item->data(kItemRole).toInt();
    // Group items react to their selection (currentItemChanged), file items to the click.
    if (!Page.DefAt(id).header() && !Page.IsGroupAt(id))
        Page.ItemClick(id);
}

void TVKListSimpleForm::currentItemChanged(QListWidgetItem *current)
{
    if (!current)
        return;
    const int id = current->data(kItemRole).toInt();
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
            if (!self->m_items[size_t(id)]->isHidden())
                self->Page.ItemClick(id);
        },
        Qt::QueuedConnection);
}

void TVKListSimpleForm::noteEdited()
{
    // The box takes at most 200 typed characters; a longer text that came from the notes editor
    // or a file stays as it is.
    QString text = VKNote->toPlainText();
    if (text.size() > TVKListSimplePage::NoteMaxTyped && text.size() > m_noteShown.size()) {
        const QSignalBlocker block(VKNote);
        VKNote->setPlainText(m_noteShown);
        VKNote->moveCursor(QTextCursor::End);
        return;
    }
    m_noteShown = text;
    Page.NoteChanged(text);
}

bool TVKListSimpleForm::eventFilter(QObject *o, QEvent *e)
{
    if (o == lblTitle && e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        Page.TitleMouseDown(me->button(), me->modifiers());
        return false;
    }
    if (VKNote && o == VKNote->viewport() && e->type() == QEvent::MouseButtonPress) {
        Page.NoteClick();
        return true;
    }
    if (o == m_list && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
        // The summary shows whenever the list is not docked over it.
        PanSimpleDx->setVisible(e->type() == QEvent::Hide);
        PanSimpleDxBack->layout()->activate();
    }
    return QWidget::eventFilter(o, e);
}
