#include "VKWindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
// Set on a dialog that was given the stay-on-top rank only for as long as it is shown.
const char *const BorrowedOnTop = "vkBorrowedStayOnTop";
// The place a dialog asked for (VKWindowPlacement::Place).
const char *const AskedPlace = "vkPlace";

bool isDialog(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return qobject_cast<const QDialog *>(w) || type == Qt::Dialog || type == Qt::Sheet
           || w->windowModality() != Qt::NonModal;
}

bool staysOnTop(const QWidget *w)
{
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The windows the user worked in, the last one first.
QList<QPointer<QWidget>> &activeHistory()
{
    static QList<QPointer<QWidget>> h;
    return h;
}

void noteActive(QWidget *w)
{
    QList<QPointer<QWidget>> &h = activeHistory();
    // Windows closed meanwhile go first: a run of dialogs must not push out the window they were
    // opened from, which stays open under them.
    h.removeIf([w](const QPointer<QWidget> &p) { return !p || p == w || !p->isVisible(); });
    h.prepend(w);
    if (h.size() > 8)
        h.removeLast();
}

// A window the user works in and opens dialogs from. A frameless box (a message, the wait box)
// shows over such a window and is not where anything is opened from.
bool worksIn(const QWidget *w)
{
    if (!w || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::ForeignWindow:
    case Qt::SubWindow: return false;
    default: return true;
    }
}
} // namespace

VKWindowPlacement::VKWindowPlacement(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("VKWindowPlacement"));
}

void VKWindowPlacement::Install()
{
    if (!qApp || qApp->findChild<VKWindowPlacement *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new VKWindowPlacement(qApp));
}

QRect VKWindowPlacement::FitFrame(const QRect &frame, const QRect &avail, bool placed, const QPoint &centre)
{
    const QSize size = frame.size().boundedTo(avail.size());
    // A window the desktop still places by itself is left to it while it fits: it keeps it in.
    if (!placed && size == frame.size())
        return frame;
    QRect r(frame.topLeft(), size);
    if (!placed)
        r.moveCenter(centre);
    if (r.right() > avail.right())
        r.moveRight(avail.right());
    if (r.bottom() > avail.bottom())
        r.moveBottom(avail.bottom());
    if (r.left() < avail.left())
        r.moveLeft(avail.left());
    if (r.top() < avail.top())
        r.moveTop(avail.top());
    return r;
}

void VKWindowPlacement::SetPlace(QWidget *dialog, Place place)
{
    dialog->setProperty(AskedPlace, int(place));
}

QPoint VKWindowPlacement::PlaceFrame(const QSize &frame, Place place, const QRect &owner)
{
    // Both places centre the frame: on the owner, or on the screen's area handed in as the owner.
    Q_UNUSED(place);
    return {owner.x() + (owner.width() - frame.width()) / 2, owner.y() + (owner.height() - frame.height()) / 2};
}

const QWidget *VKWindowPlacement::ownerOf(const QWidget *w)
{
    if (const QWidget *p = w->parentWidget())
        return p->window()->isVisible() ? p->window() : nullptr;
    // Made without a parent: the window the user opened it from, the active one; while none is
    // (a dialog just closed, the desktop not yet done), the last one active that is still open.
    if (const QWidget *active = QApplication::activeWindow(); worksIn(active) && active != w)
        return active;
    for (const QPointer<QWidget> &p : std::as_const(activeHistory()))
        if (worksIn(p) && p != w)
            return p;
    return nullptr;
}

void VKWindowPlacement::placeDialog(QWidget *w)
{
    const QVariant asked = w->property(AskedPlace);
    // A dialog that moved itself and asked for no place stays where it put itself.
    if (!asked.isValid() && w->testAttribute(Qt::WA_Moved))
        return;
    const Place place = asked.isValid() ? Place(asked.toInt()) : Place::OnOwner;
    const QWidget *owner = place == Place::OnScreen ? nullptr : ownerOf(w);
    QScreen *screen = owner ? owner->screen() : w->screen();
    if (!screen)
        return;
    const QRect over = owner ? owner->frameGeometry() : screen->availableGeometry();
    // The frame as it will be: the desktop's own once known, else that of the other windows.
    const QMargins margins = frameOf(w);
    const QSize size = w->size().grownBy(margins);
    // Moved into the screen by as little as it takes where the owner stands near its edge.
    const QRect frame = FitFrame(QRect(PlaceFrame(size, place, over), size), screen->availableGeometry(), true, {});
    // Placed by its inner rectangle: a move places the frame only once the desktop has told its
    // size, which it has not before the first opening.
    const bool resized = w->testAttribute(Qt::WA_Resized);
    w->setGeometry(frame.marginsRemoved(margins));
    w->setAttribute(Qt::WA_Resized, resized);
    // Placed by the rule, not by its own code: the next opening is placed by the rule again.
    w->setAttribute(Qt::WA_Moved, false);
}

void VKWindowPlacement::PlaceNow(QWidget *window)
{
    placeDialog(window);
    fitIntoScreen(window);
}

QSize VKWindowPlacement::RoomOnScreen(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins margins = frameOf(window);
    return screen->availableGeometry().size().shrunkBy(margins);
}

void VKWindowPlacement::KeepInScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QMargins margins = frameOf(window);
    const QRect frame = window->geometry().marginsAdded(margins);
    // Where it stands now is its place: it moves only as far as the screen's edge asks.
    const QRect fit = FitFrame(frame, screen->availableGeometry(), true, {});
    if (fit != frame)
        window->setGeometry(fit.marginsRemoved(margins));
}

bool VKWindowPlacement::placesItself(const QWidget *w)
{
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::ForeignWindow:
    case Qt::SubWindow:
        return true;
    default:
        return false;
    }
}

QMargins VKWindowPlacement::frameOf(const QWidget *w)
{
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (const QWindow *h = w->windowHandle(); h && !h->frameMargins().isNull())
        return h->frameMargins();
    // A window not yet on the screen has no frame the desktop has told of; the frame of one that
    // is (the main window) is the best guess, since the desktop draws them alike.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (const QWidget *t : tops) {
        if (t == w || !t->isVisible() || t->windowFlags().testFlag(Qt::FramelessWindowHint) || placesItself(t))
            continue;
        if (const QWindow *h = t->windowHandle(); h && !h->frameMargins().isNull())
            return h->frameMargins();
    }
    return {};
}

void VKWindowPlacement::fitIntoScreen(QWidget *w)
{
    const QWidget *owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    QScreen *screen = owner && owner->isVisible() ? owner->screen() : w->screen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QMargins margins = frameOf(w);
    const QRect frame = w->geometry().marginsAdded(margins);
    const bool placed = w->testAttribute(Qt::WA_Moved);
    const QPoint centre = owner && owner->isVisible() ? owner->frameGeometry().center() : avail.center();
    const QRect fit = FitFrame(frame, avail, placed, centre);
    if (fit != frame)
        w->setGeometry(fit.marginsRemoved(margins));
}

void VKWindowPlacement::keepAboveStayOnTop(QWidget *w)
{
    if (!isDialog(w) || staysOnTop(w))
        return;
    bool below = false;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (const QWidget *t : tops)
        below = below || (t != w && t->isVisible() && staysOnTop(t) && !placesItself(t));
    if (!below)
        return;
    // Given in place: setting the flags the ordinary way would hide the window being shown.
    w->setProperty(BorrowedOnTop, true);
    w->overrideWindowFlags(w->windowFlags() | Qt::WindowStaysOnTopHint);
    if (QWindow *h = w->windowHandle())
        h->setFlags(w->windowFlags());
}

void VKWindowPlacement::dropBorrowedStayOnTop(QWidget *w)
{
    if (!w->property(BorrowedOnTop).toBool())
        return;
    w->setProperty(BorrowedOnTop, QVariant());
    w->overrideWindowFlags(w->windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow *h = w->windowHandle())
        h->setFlags(w->windowFlags());
}

bool VKWindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // Told to the active window and to every window it holds: only the active one counts.
        if (w == QApplication::activeWindow() && worksIn(w))
            noteActive(w);
        return false;
    }
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType() || event->spontaneous())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!w->isWindow() || placesItself(w) || w == m_showing)
        return false;
    if (type == QEvent::Hide) {
        dropBorrowedStayOnTop(w);
        return false;
    }
    // Many windows fill in their texts when they are shown, and grow with them. The window takes
    // its show first, so that it is placed at the size it opens with, before it reaches the screen.
    const QPointer<QWidget> alive(w);
    QWidget *outer = m_showing;
    m_showing = w;
    QCoreApplication::sendEvent(w, event);
    m_showing = outer;
    if (!alive)
        return true;   // closed for good by its own show
    // Layouts hear of changed texts and hidden parts through posted requests: heard now, so that
    // the size below is the one the window opens with.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!w->testAttribute(Qt::WA_Resized)) {
        // Sized by the toolkit before its texts were in: sized again, as at every showing. Texts
        // that wrap know their width only once laid out at the new size, and then ask for less
        // height: sized until the size holds, so the first opening is not taller than the next.
        for (int pass = 0; pass < 4; ++pass) {
            const QSize before = w->size();
            if (pass == 0) {
                w->adjustSize();
            } else {
                // A window that tells no size of its own keeps the one the toolkit gave it.
                const QSize hint = w->sizeHint();
                if (!hint.isValid())
                    break;
                w->resize(hint.expandedTo(w->minimumSize()));
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (pass > 0 && w->size() == before)
                break;
        }
        w->setAttribute(Qt::WA_Resized, false);
    }
    // A dialog opens where the rule puts it, at the size it opens with. So does a tool window
    // opened from another one (the fieldbus page, the data logger, the message log): left to the
    // desktop, it may open in a corner, over the window it was opened from.
    if (isDialog(w) || (!w->testAttribute(Qt::WA_Moved) && ownerOf(w)))
        placeDialog(w);
    keepAboveStayOnTop(w);
    fitIntoScreen(w);
    return true;
}
