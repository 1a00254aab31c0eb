#include "TVKGuidedSimpleForm.h"
#include "VKFuncLang.h"

#include "TVKRecipes.h"
#include "TVKTopicPage.h"
#include "VKRichText.h"
#include "VKSharedIcon.h"
#include "VKSimpleLook.h"
#include "VKUtils.h"

#include <QEvent>
#include <QKeyEvent>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

using G = TVKGuidedSimplePage;

namespace {
constexpr int kItemRole = Qt::UserRole + 1;

// Picture of an item: the registered one, or a drawn sign (topics: amber to do, green seen).
// Shared by every item and page that shows it.
QIcon itemIcon(int image)
{
    const QString path = VKRichText::imagePath(image);
    if (!path.isEmpty())
        return VKSharedFileIcon(path);
    if (image == G::ImageSeen)
        return VKSharedDotIcon(QColor(0x2E, 0xA0, 0x43), true);
    if (image == G::ImageToDo)
        return VKSharedDotIcon(QColor(0xE0, 0x9A, 0x1E), true);
    return VKSharedDotIcon(QColor(0x61, 0xA8, 0xAD), false);
}
} // namespace

TVKGuidedSimpleForm::TVKGuidedSimpleForm(TVKRecipes &rec, const TVKGuidedModel &model, QWidget *parent)
    : QWidget(parent), Page(rec, model), m_rec(&rec)
{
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
    lblTitle->installEventFilter(this);
    left->addWidget(lblTitle);

    PLMenu = new QListWidget(PanSimpleSx);
    VKSetSimpleMenuLook(PLMenu);
    PLMenu->setObjectName(QStringLiteral("PLMenu"));
    static const char *const names[G::ItemCount] = {"PLMain1", "PLNew", "PLOpen", "PLClose", "PLSave", "PLSaveAs",
                                                    "PLUpload", "PLDownload", "PLPRint", "PLMain2", "PLItem1",
                                                    "PLItem2", "PLItem3", "PLItem4", "PLItem5", "PLItem6",
                                                    "PLItem7", "PLItem8"};
    for (int i = 0; i < G::ItemCount; ++i) {
        const auto id = static_cast<G::Item>(i);
        auto *item = new QListWidgetItem(PLMenu);
        item->setData(kItemRole, i);
        item->setData(Qt::UserRole + 3, QString::fromLatin1(names[i]));
        if (G::IsHeader(id)) {
            item->setFlags(Qt::ItemIsEnabled);
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setBackground(QColor(0x61, 0xA8, 0xAD));
            item->setForeground(Qt::white);
        }
        m_items[i] = item;
    }
    left->addWidget(PLMenu, 1);

    VKName = new QLabel(PanSimpleSx);
    VKName->setObjectName(QStringLiteral("VKName"));
    VKName->setTextFormat(Qt::PlainText);
    left->addWidget(VKName);
    lblNoteRec = new QLabel(LNG_Text(QStringLiteral("SIMPLE"), QStringLiteral("Note"), QStringLiteral("Note")), PanSimpleSx);
    lblNoteRec->setObjectName(QStringLiteral("lblNoteRec"));
    left->addWidget(lblNoteRec);
    VKNote = new QPlainTextEdit(PanSimpleSx);
    VKNote->setObjectName(QStringLiteral("VKNote"));
    VKNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    VKNote->setReadOnly(!model.noteFirstLine);
    QFont nf(QStringLiteral("Arial"));
    nf.setPixelSize(15);
    VKNote->setFont(nf);
    VKNote->setMaximumHeight(90);
    VKNote->viewport()->installEventFilter(this);
    VKNote->installEventFilter(this);
    left->addWidget(VKNote);
    lblVersion = new QLabel(PanSimpleSx);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    left->addWidget(lblVersion);
    PanSimpleSx->setMinimumWidth(241);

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
    Splitter->setSizes({241, 800});

    connect(PLMenu, &QListWidget::itemClicked, this, &TVKGuidedSimpleForm::itemClicked);
    connect(VKNote, &QPlainTextEdit::textChanged, this, &TVKGuidedSimpleForm::noteEdited);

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
    Page.OnChanged = nullptr;
    Page.OnFreeTopic = nullptr;
    if (m_rec->PSimpleMAin == &m_self)
        m_rec->PSimpleMAin = nullptr;
}

void TVKGuidedSimpleForm::showEvent(QShowEvent *e)
{
    Page.FormShow();
    QWidget::showEvent(e);
}

// Fills the controls from the page state; filling is not a user action, so no handler runs.
void TVKGuidedSimpleForm::showState()
{
    const QSignalBlocker blockMenu(PLMenu);
    lblTitle->setText(Page.Title());
    for (int i = 0; i < G::ItemCount; ++i) {
        const auto id = static_cast<G::Item>(i);
        QListWidgetItem *item = m_items[i];
        item->setText(Page.ItemCaption(id));
        item->setHidden(!Page.ItemVisible(id));
        const int image = Page.ItemImage(id);
        item->setData(Qt::UserRole + 2, image);
        item->setIcon(image >= 0 ? itemIcon(image) : QIcon());
    }
    VKName->setText(Page.NameText());
    if (VKNote->toPlainText() != Page.NoteText()) {
        const QSignalBlocker blockNote(VKNote);
        VKNote->setPlainText(Page.NoteText());
    }
    m_noteShown = VKNote->toPlainText();
    const QString version = Page.VersionText();
    lblVersion->setText(version);
    const QString summary = Page.Summary();
    PanSimpleDx->setHtml(summary.isEmpty() ? QString() : VKRichText::toQtHtml(summary));
    PanSimpleDx->setVisible(!m_topic);
}

void TVKGuidedSimpleForm::dockTopic(int topic)
{
    QWidget *page = CreateTopic(topic);
    if (!page)
        return;
    m_topic = page;
    if (auto *t = qobject_cast<TVKTopicPage *>(page)) {
        t->OnCloseQuery = [this] { Page.VKPrintSummary(); };
        t->RefreshData();
    }
    PanSimpleDx->hide();
    VKLoadForm(page, PanSimpleDxBack);
    PanSimpleDxBack->layout()->activate();
}

void TVKGuidedSimpleForm::freeTopic()
{
    // Freed, not closed: the page's close handler does not run.
    QWidget *page = m_topic;
    m_topic = nullptr;
    delete page;
    PanSimpleDx->show();
}

void TVKGuidedSimpleForm::ClickItem(G::Item i)
{
    if (!m_items[i]->isHidden())
        Page.ItemClick(i);
}

void TVKGuidedSimpleForm::itemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    const auto id = static_cast<G::Item>(item->data(kItemRole).toInt());
    if (!G::IsHeader(id))
        Page.ItemClick(id);
}

void TVKGuidedSimpleForm::noteEdited()
{
    // The box takes at most 200 typed characters; a longer text from the memo editor or a file
    // stays as it is.
    const QString text = VKNote->toPlainText();
    if (text.size() > G::NoteMaxTyped && text.size() > m_noteShown.size()) {
        const QSignalBlocker block(VKNote);
        VKNote->setPlainText(m_noteShown);
        VKNote->moveCursor(QTextCursor::End);
        return;
    }
    m_noteShown = text;
    Page.NoteChanged(text);
}

bool TVKGuidedSimpleForm::eventFilter(QObject *o, QEvent *e)
{
    if (o == lblTitle && e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        Page.TitleMouseDown(me->button(), me->modifiers());
        return false;
    }
    if (o == VKNote->viewport() && e->type() == QEvent::MouseButtonPress) {
        Page.NoteClick();
        return true;
    }
    // Enter makes no new line in a note that keeps its first line only.
    if (o == VKNote && e->type() == QEvent::KeyPress && Page.Model().noteFirstLine) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(o, e);
}
