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
        // Sized by the toolkit before its texts were in: sized again, as at every showing.
        w->adjustSize();
        w->setAttribute(Qt::WA_Resized, false);
    }
    // A dialog nobody placed opens centred on its owner, at the size it opens with.
    if (isDialog(w) && !w->testAttribute(Qt::WA_Moved) && w->parentWidget()
        && w->parentWidget()->window()->isVisible()) {
        const QRect owner = w->parentWidget()->window()->frameGeometry();
        const QSize frame = w->frameGeometry().size();
        const QPoint at = owner.topLeft() + QPoint((owner.width() - frame.width()) / 2, (owner.height() - frame.height()) / 2);
        w->move(at);
        w->setAttribute(Qt::WA_Moved, false);
    }
    keepAboveStayOnTop(w);
    fitIntoScreen(w);
    return true;
}
