/*
 * Builds the two-pane Simple page frame and keeps it in step with an IVKSimplePageState. BuildMenu
 * makes the list items once, in page order. showState then refills title, captions, visibility,
 * icons, name, note and summary with signals blocked. User input flows the other way: note edits
 * go through noteEdited, and title or note clicks go through eventFilter to the state. The
 * recipe's PSimpleMAin is pointed at this frame for as long as it lives.
 */
#include "TVKSimpleFrame.h"

#include "TVKRecipes.h"
#include "VKRichText.h"
#include "VKSharedIcon.h"
#include "VKSimpleLook.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Holds the item's page index, set in BuildMenu and read by ItemIdOf; the picture number sits one
// role higher, at UserRole + 2.
constexpr int kItemRole = Qt::UserRole + 1;
// The page classes share their picture numbers for items still to see and seen.
constexpr int kImageToDo = 8;
constexpr int kImageSeen = 1;
} // namespace

TVKSimpleFrame::TVKSimpleFrame(TVKRecipes &rec, IVKSimplePageState &state, int leftWidth, QWidget *parent)
    : QWidget(parent), m_rec(&rec), m_state(state)
{
    m_self = this;
    // The recipe points at m_self rather than at the frame, so the destructor can tell whether the
    // registration is still its own.
    rec.PSimpleMAin = &m_self;

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Horizontal, this);
    root->addWidget(Splitter);

    PanSimpleSx = new QWidget(Splitter);
    PanSimpleSx->setObjectName(QStringLiteral("PanSimpleSx"));
    m_left = new QVBoxLayout(PanSimpleSx);
    m_left->setContentsMargins(2, 2, 2, 2);
    lblTitle = new QLabel(PanSimpleSx);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont tf(QStringLiteral("Arial"));
    tf.setPixelSize(21);
    lblTitle->setFont(tf);
    VKSetSimpleTitleColour(lblTitle);
    // Title presses reach the page through eventFilter.
    lblTitle->installEventFilter(this);
    m_left->addWidget(lblTitle);

    PLMenu = new QListWidget(PanSimpleSx);
    VKSetSimpleMenuLook(PLMenu);
    PLMenu->setObjectName(QStringLiteral("PLMenu"));
    m_left->addWidget(PLMenu, 1);

    VKName = new QLabel(PanSimpleSx);
    VKName->setObjectName(QStringLiteral("VKName"));
    VKName->setTextFormat(Qt::PlainText);
    m_left->addWidget(VKName);
    VKNote = new QPlainTextEdit(PanSimpleSx);
    VKNote->setObjectName(QStringLiteral("VKNote"));
    VKNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont nf(QStringLiteral("Arial"));
    nf.setPixelSize(15);
    VKNote->setFont(nf);
    VKNote->setMaximumHeight(90);
    // A plain text edit receives mouse presses on its viewport, so the filter watches the viewport
    // rather than the box itself.
    VKNote->viewport()->installEventFilter(this);
    m_left->addWidget(VKNote);
    PanSimpleSx->setMinimumWidth(leftWidth);

    PanSimpleDxBack = new QWidget(Splitter);
    PanSimpleDxBack->setObjectName(QStringLiteral("PanSimpleDxBack"));
    auto *right = new QVBoxLayout(PanSimpleDxBack);
    right->setContentsMargins(0, 0, 0, 0);
    PanSimpleDx = new QTextBrowser(PanSimpleDxBack);
    PanSimpleDx->setObjectName(QStringLiteral("PanSimpleDx"));
    VKSetSimplePanelColour(PanSimpleDx);
    right->addWidget(PanSimpleDx);
    // Only the right pane takes extra width when the window grows; the menu column keeps its size.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({leftWidth, 800});

    connect(VKNote, &QPlainTextEdit::textChanged, this, &TVKSimpleFrame::noteEdited);
}

TVKSimpleFrame::~TVKSimpleFrame()
{
    // Clears the recipe's pointer only if it still points at this frame, so a frame registered
    // later on the same recipe stays hooked.
    if (m_rec->PSimpleMAin == &m_self)
        m_rec->PSimpleMAin = nullptr;
}

void TVKSimpleFrame::BuildMenu()
{
    // Adding items emits no list signals, so no form handler runs while the menu is being built.
    const QSignalBlocker block(PLMenu);
    for (int i = 0; i < m_state.MenuItemCount(); ++i) {
        auto *item = new QListWidgetItem(PLMenu);
        item->setData(kItemRole, i);
        if (m_state.MenuItemIsHeader(i)) {
            // Headers are enabled but not selectable, so a click cannot make them the chosen item.
            item->setFlags(Qt::ItemIsEnabled);
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setBackground(QColor(0x61, 0xA8, 0xAD));
            item->setForeground(Qt::white);
        }
        m_items.push_back(item);
    }
}

QListWidgetItem *TVKSimpleFrame::ItemAt(int i) const
{
    // Out of range gives null, e.g. ItemAt(-1) or ItemAt(ItemCount()).
    return i >= 0 && i < ItemCount() ? m_items[size_t(i)] : nullptr;
}

int TVKSimpleFrame::ItemIdOf(const QListWidgetItem *item) { return item->data(kItemRole).toInt(); }

// Picture of an item: the registered one, or a drawn sign. Shared by every item and page that
// shows it.
QIcon TVKSimpleFrame::itemIcon(int image) const
{
    // Order: registered file, then seen, then to do. For example, image 8 with no file is amber,
    // while image 3 with OtherImagesAsToDo false falls through to teal with false.
    const QString path = VKRichText::imagePath(image);
    if (!path.isEmpty())
        return VKSharedFileIcon(path);
    if (image == kImageSeen)
        return VKSharedDotIcon(QColor(0x2E, 0xA0, 0x43), true);
    if (image == kImageToDo || OtherImagesAsToDo)
        return VKSharedDotIcon(QColor(0xE0, 0x9A, 0x1E), true);
    return VKSharedDotIcon(QColor(0x61, 0xA8, 0xAD), false);
}

void TVKSimpleFrame::showEvent(QShowEvent *e)
{
    // The page refreshes from the recipe before the frame appears, so the first paint shows
    // current values.
    m_state.FormShow();
    QWidget::showEvent(e);
}

void TVKSimpleFrame::showState()
{
    const QSignalBlocker blockMenu(PLMenu);
    lblTitle->setText(m_state.Title());
    for (int i = 0; i < ItemCount(); ++i) {
        QListWidgetItem *item = m_items[size_t(i)];
        item->setText(m_state.MenuItemCaption(i));
        item->setHidden(!m_state.MenuItemVisible(i));
        const int image = m_state.MenuItemImage(i);
        item->setData(Qt::UserRole + 2, image);
        // A negative picture number clears the icon.
        item->setIcon(image >= 0 ? itemIcon(image) : QIcon());
    }
    VKName->setText(m_state.NameText());
    // Typed text reaches the page at once, so this never undoes what the user is typing.
    if (VKNote->toPlainText() != m_state.NoteText()) {
        // Without the blocker the refill would run noteEdited and write the text back into the
        // recipe as an edit.
        const QSignalBlocker blockNote(VKNote);
        VKNote->setPlainText(m_state.NoteText());
    }
    // Baseline that noteEdited reverts to and measures growth against.
    m_noteShown = VKNote->toPlainText();
    const QString summary = m_state.Summary();
    // An empty summary clears the panel instead of being converted.
    PanSimpleDx->setHtml(summary.isEmpty() ? QString() : VKRichText::toQtHtml(summary));
    showMore();
}

void TVKSimpleFrame::noteEdited()
{
    // The box takes at most NoteMaxTyped typed characters; a longer text that came from the notes
    // editor or a file stays as it is.
    const QString text = VKNote->toPlainText();
    // A text already over the limit can still be shortened, because such an edit is not longer
    // than m_noteShown. Any edit that lengthens it past the limit is undone.
    if (text.size() > IVKSimplePageState::NoteMaxTyped && text.size() > m_noteShown.size()) {
        const QSignalBlocker block(VKNote);
        VKNote->setPlainText(m_noteShown);
        // Restoring the text moves the cursor; it is put at the end.
        VKNote->moveCursor(QTextCursor::End);
        return;
    }
    m_noteShown = text;
    m_state.NoteChanged(text);
}

bool TVKSimpleFrame::eventFilter(QObject *o, QEvent *e)
{
    if (o == lblTitle && e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        m_state.TitleMouseDown(me->button(), me->modifiers());
        // Returns false so the label still receives the press.
        return false;
    }
    // The title's filter is installed before VKNote exists, so this guard keeps early events from
    // touching a null box.
    if (VKNote && o == VKNote->viewport() && e->type() == QEvent::MouseButtonPress) {
        m_state.NoteClick();
        // The press is consumed, so the box never places a cursor from a click; the page decides
        // what the click does.
        return true;
    }
    return QWidget::eventFilter(o, e);
}
