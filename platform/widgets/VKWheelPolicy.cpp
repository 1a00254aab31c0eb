#include "VKWheelPolicy.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Dynamic properties the policy keeps on widgets.
const char *const kLive = "vkLiveArea";         // a live area
const char *const kEndsEdits = "vkEndsEdits";   // a click on it drops the area's typed text
const char *const kTyped = "vkTyped";           // a spin box holds typed text not committed
const char *const kTypedHook = "vkTypedHook";   // its text field is watched
const char *const kUnit = "vkUnitValue";        // the unit's value refresh code gave it
const char *const kEnded = "vkEditEnded";       // focused, but its edit was ended
const char *const kLeaving = "vkLeaving";       // being left with its typed text committed
const char *const kTextFree = "vkTextFree";     // typed text is the box's own business

// How long a key's release waits for a press that came with it (a repeat the window system sent
// as a release and a press without marking them).
constexpr int kReleaseSettleMs = 50;

bool stepKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The user's input to a control: what must reach it in the order it came.
bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

// The controls that repeat a step on their own while the mouse is held on them.
bool repeatsUnderMouse(const QWidget *w)
{
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractSlider *>(w);
}

bool movesFocus(int reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

QVariant valueOf(const QWidget *w)
{
    if (auto *s = qobject_cast<const QAbstractSlider *>(w))
        return s->value();
    if (auto *s = qobject_cast<const QSpinBox *>(w))
        return s->value();
    if (auto *s = qobject_cast<const QDoubleSpinBox *>(w))
        return s->value();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentIndex();
    if (auto *t = qobject_cast<const QTabBar *>(w))
        return t->currentIndex();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable())
        return b->isChecked();
    return {};
}

// Sets the value as code does (the control's own change signals go out).
void setValue(QWidget *w, const QVariant &v)
{
    if (!v.isValid())
        return;
    if (auto *s = qobject_cast<QAbstractSlider *>(w))
        s->setValue(v.toInt());
    else if (auto *s = qobject_cast<QSpinBox *>(w))
        s->setValue(v.toInt());
    else if (auto *s = qobject_cast<QDoubleSpinBox *>(w))
        s->setValue(v.toDouble());   // also puts its text back when the value stays
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setCurrentIndex(v.toInt());
    else if (auto *t = qobject_cast<QTabBar *>(w))
        t->setCurrentIndex(v.toInt());
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(v.toString());
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setChecked(v.toBool());
}

// What is held silent while a control changes unasked: the control, or for the tab bar of a tab
// widget the tab widget (whose pages must follow the tab bar all the same).
QObject *quietOf(QWidget *w)
{
    if (qobject_cast<QTabBar *>(w))
        if (auto *pager = qobject_cast<QTabWidget *>(w->parentWidget()))
            return pager;
    return w;
}

void setQuietly(QWidget *w, const QVariant &v)
{
    const QSignalBlocker block(quietOf(w));
    setValue(w, v);
}

bool differs(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() != b.toString();
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return std::fabs(a.toDouble() - b.toDouble()) > 1e-9 * std::max(1.0, std::fabs(b.toDouble()));
    return a != b;
}

// Back to a value the control held, quietly. A spin box rounds a value it is given to the
// decimals it shows, but not the values its own steps reach: a box that steps finer than it shows
// (a field whose decimals the unit has not given yet) may hold a value it cannot be given. It is
// stepped the rest of the way, else a gesture reported as steps from there would land elsewhere
// than where the box stood.
void setBackQuietly(QWidget *w, const QVariant &v)
{
    setQuietly(w, v);
    auto *box = qobject_cast<QDoubleSpinBox *>(w);
    if (!box || !(box->singleStep() > 0) || !differs(valueOf(w), v))
        return;
    const int steps = int(std::lround((v.toDouble() - box->value()) / box->singleStep()));
    const QSignalBlocker block(box);
    // The toolkit's own step: a subclass's additions to a user's step have no business here.
    box->QAbstractSpinBox::stepBy(steps);
}

QLineEdit *textFieldOf(QAbstractSpinBox *box)
{
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// The tab a step key moves a tab bar to, as the tab bar itself moves (the next tab shown and
// usable that way), or -1.
int tabStep(const QTabBar *t, int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return -1;
    const int step = (key == Qt::Key_Right) != t->isRightToLeft() ? 1 : -1;
    for (int i = t->currentIndex() + step; i >= 0 && i < t->count(); i += step)
        if (t->isTabEnabled(i) && t->isTabVisible(i))
            return i;
    return -1;
}

// The open cell editor of an item view that w is or lies in, and that view. (A persistent editor
// counts too; closing one leaves it open.)
QWidget *cellEditorOf(QWidget *w, QAbstractItemView **view)
{
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget()) {
        QWidget *port = p->parentWidget();
        auto *v = port ? qobject_cast<QAbstractItemView *>(port->parentWidget()) : nullptr;
        if (!v || v->viewport() != port)
            continue;
        const QModelIndex i = v->indexAt(p->geometry().center());
        if (!i.isValid() || v->indexWidget(i) != p)
            return nullptr;
        *view = v;
        return p;
    }
    return nullptr;
}

// Closes a cell editor without a commit: the cell shows what it showed before.
void closeCell(QAbstractItemView *view, QWidget *editor)
{
    const QModelIndex i = view->indexAt(editor->geometry().center());
    if (QAbstractItemDelegate *d = i.isValid() ? view->itemDelegateForIndex(i) : nullptr)
        emit d->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// A text field of its own (not the field of a spin box or a list, nor a cell's editor).
bool textField(const QWidget *w)
{
    auto *e = qobject_cast<const QLineEdit *>(w);
    if (!e || e->isReadOnly() || VKWheelPolicy::Governs(w->parentWidget()))
        return false;
    const QWidget *port = w->parentWidget();
    return !(port && qobject_cast<const QAbstractItemView *>(port->parentWidget()));
}

} // namespace

VKWheelPolicy::VKWheelPolicy(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("VKWheelPolicy"));
}

VKWheelPolicy *VKWheelPolicy::instance()
{
    return qApp ? qApp->findChild<VKWheelPolicy *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void VKWheelPolicy::Install()
{
    if (!qApp || instance())
        return;
    qApp->installEventFilter(new VKWheelPolicy(qApp));
    // Widgets made before the policy came into force have had their polish already.
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget *w : all)
        fit(w);
}

bool VKWheelPolicy::Governs(const QWidget *w)
{
    if (!w)
        return false;
    if (qobject_cast<const QAbstractSlider *>(w))
        return !qobject_cast<const QScrollBar *>(w);
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QTabBar *>(w);
}

void VKWheelPolicy::MarkLive(QWidget *area)
{
    if (area)
        area->setProperty(kLive, true);
}

QWidget *VKWheelPolicy::LiveArea(const QWidget *w)
{
    // A window's parent is the widget that owns it: a page's panels and pop-ups belong to it.
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p->property(kLive).toBool())
            return const_cast<QWidget *>(p);
    return nullptr;
}

void VKWheelPolicy::MarkEndsEdits(QWidget *control, bool ends)
{
    if (control)
        control->setProperty(kEndsEdits, ends);
}

void VKWheelPolicy::MarkTextFree(QWidget *box)
{
    if (box)
        box->setProperty(kTextFree, true);
}

bool VKWheelPolicy::TypedTextRuled(const QWidget *w)
{
    return w && !w->property(kTextFree).toBool() && LiveArea(w);
}

bool VKWheelPolicy::LeavingCommits(const QWidget *w, int reason)
{
    if (!w || !movesFocus(reason))
        return false;
    // Being hidden (a panel closed, the page left) or greyed: the user did not move on from it.
    if (!w->isVisible() || !w->isEnabled())
        return false;
    const QWidget *to = QApplication::focusWidget();
    if (!to || to == w || w->isAncestorOf(to))
        return false;
    const QWidget *area = LiveArea(w);
    if (!area || LiveArea(to) != area)
        return false;
    return !(reason == Qt::MouseFocusReason && to->property(kEndsEdits).toBool());
}

bool VKWheelPolicy::TypedPending(const QWidget *w)
{
    return w && (qobject_cast<const QAbstractSpinBox *>(w) || textField(w)) && w->property(kTyped).toBool()
           && !w->property(kTextFree).toBool();
}

bool VKWheelPolicy::Held(const QWidget *w)
{
    VKWheelPolicy *self = instance();
    return self && w && self->m_holds.contains(const_cast<QWidget *>(w));
}

bool VKWheelPolicy::UserChange(const QWidget *w)
{
    return w && (w->hasFocus() || w->property(kLeaving).toBool());
}

bool VKWheelPolicy::Editing(const QWidget *w)
{
    if (!w)
        return false;
    if (TypedPending(w))
        return true;
    if (VKWheelPolicy *self = instance(); self && self->m_holds.contains(const_cast<QWidget *>(w)))
        return true;
    if (auto *s = qobject_cast<const QAbstractSlider *>(w); s && s->isSliderDown())
        return true;
    // A tab is chosen by one click or step, reported at once: once done, the tabs show the unit's
    // choice again (a mode the unit refused included), focused or not.
    if (qobject_cast<const QTabBar *>(w))
        return false;
    return w->hasFocus() && !w->property(kEnded).toBool();
}

void VKWheelPolicy::ShowUnitValue(QWidget *control, const QVariant &value)
{
    if (!control || !value.isValid())
        return;
    control->setProperty(kUnit, value);
    if (!Editing(control) && differs(valueOf(control), value))
        setQuietly(control, value);
}

void VKWheelPolicy::KeepUnitValue(QWidget *control, const QVariant &value)
{
    if (control && value.isValid())
        control->setProperty(kUnit, value);
}

void VKWheelPolicy::EndEdits(QWidget *area)
{
    if (!area)
        return;
    VKWheelPolicy *self = instance();
    QList<QWidget *> all = area->findChildren<QWidget *>();
    all.prepend(area);
    for (QWidget *w : all) {
        // A cell being edited closes, its cell as it was.
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            for (QWidget *c : view->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                QAbstractItemView *v = nullptr;
                if (cellEditorOf(c, &v) == c)
                    closeCell(v, c);
            }
            continue;
        }
        if (!Governs(w) && !textField(w))
            continue;
        if (!self)
            continue;
        self->letGo(w);
        // The unit's address is the user's to keep: it chooses the unit and writes nothing.
        if (!w->property(kTextFree).toBool())
            self->discard(w);
    }
}

void VKWheelPolicy::fit(QWidget *w)
{
    // The text field inside a spin box or an editable list is part of it and must not take the
    // focus from the wheel on its behalf.
    if (w->focusPolicy() == Qt::WheelFocus && (Governs(w) || Governs(w->parentWidget())))
        w->setFocusPolicy(Qt::StrongFocus);
    // A drag is one act: its value counts where the mouse lets go.
    if (auto *slider = qobject_cast<QAbstractSlider *>(w); slider && Governs(slider))
        slider->setTracking(false);
    if (auto *box = qobject_cast<QAbstractSpinBox *>(w)) {
        // A live value is never written per keystroke: typing 250 must not send 2 and 25.
        if (TypedTextRuled(box))
            box->setKeyboardTracking(false);
        QLineEdit *field = textFieldOf(box);
        if (field && !box->property(kTypedHook).toBool()) {
            box->setProperty(kTypedHook, true);
            QObject::connect(field, &QLineEdit::textEdited, box, [box] { box->setProperty(kTyped, true); });
        }
    } else if (auto *field = qobject_cast<QLineEdit *>(w); field && textField(field) && !field->property(kTypedHook).toBool()) {
        field->setProperty(kTypedHook, true);
        QObject::connect(field, &QLineEdit::textEdited, field, [field] { field->setProperty(kTyped, true); });
    }
}

VKWheelPolicy::Hold *VKWheelPolicy::holdOf(QWidget *w)
{
    auto it = m_holds.find(w);
    return it == m_holds.end() ? nullptr : &*it;
}

VKWheelPolicy::Hold &VKWheelPolicy::holdFor(QWidget *w)
{
    auto it = m_holds.find(w);
    if (it != m_holds.end())
        return *it;
    Hold &h = m_holds[w];
    h.gone = QObject::connect(w, &QObject::destroyed, this, [this, w] { m_holds.remove(w); });
    return h;
}

bool VKWheelPolicy::deliver(QWidget *w, QEvent *event, bool quiet)
{
    QEvent *const before = m_passing;
    m_passing = event;
    {
        std::optional<QSignalBlocker> block;
        if (quiet)
            block.emplace(quietOf(w));
        QCoreApplication::sendEvent(w, event);
    }
    m_passing = before;
    return true;
}

void VKWheelPolicy::letGo(QWidget *w)
{
    // A key let go already (its release waiting for a repeat that did not come) has ended its
    // gesture: that is reported; one still held is cut short.
    const Hold *h = holdOf(w);
    endHold(w, h && h->releasePending && !h->mouse);
}

void VKWheelPolicy::endHold(QWidget *w, bool report)
{
    auto it = m_holds.find(w);
    if (it == m_holds.end())
        return;
    const Hold h = *it;
    m_holds.erase(it);
    QObject::disconnect(h.gone);
    if (!h.quiet)
        return;
    const QVariant now = valueOf(w);
    if (!differs(now, h.reported))
        return;
    // Back to what was last reported, quietly; then the whole gesture as one step from there.
    setBackQuietly(w, h.reported);
    if (!report)
        return;
    if (auto *box = qobject_cast<QAbstractSpinBox *>(w)) {
        const double step = qobject_cast<QDoubleSpinBox *>(w) ? static_cast<QDoubleSpinBox *>(w)->singleStep()
                                                              : double(static_cast<QSpinBox *>(w)->singleStep());
        const int steps = step > 0 ? int(std::lround((now.toDouble() - h.reported.toDouble()) / step)) : 0;
        if (steps != 0) {
            box->stepBy(steps);
            return;
        }
        setValue(w, now);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        const int i = now.toInt();
        c->setCurrentIndex(i);
        emit c->activated(i);
        emit c->textActivated(c->itemText(i));
    } else if (auto *t = qobject_cast<QTabBar *>(w)) {
        // As a click on the tab: reported, then moved to.
        const int i = now.toInt();
        emit t->tabBarClicked(i);
        t->setCurrentIndex(i);
    } else {
        setValue(w, now);
    }
}

void VKWheelPolicy::discard(QWidget *w)
{
    if (m_parked == w)
        m_parked = nullptr;
    QAbstractItemView *view = nullptr;
    if (cellEditorOf(w, &view) == w) {
        closeCell(view, w);
        return;
    }
    const bool focused = w->hasFocus();
    if (auto *box = qobject_cast<QAbstractSpinBox *>(w)) {
        w->setProperty(kTyped, false);
        // A box that keeps a pending mark of its own drops it too.
        if (box->metaObject()->indexOfMethod("discardEdit()") >= 0)
            QMetaObject::invokeMethod(box, "discardEdit", Qt::DirectConnection);
    }
    w->setProperty(kTyped, false);
    const QVariant unit = w->property(kUnit);
    // Without a value from refresh code the box shows its own value again (its text put back).
    setQuietly(w, unit.isValid() ? unit : valueOf(w));
    if (focused)
        w->setProperty(kEnded, true);
}

bool VKWheelPolicy::takesClickFocus(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (p->isEnabled() && (p->focusPolicy() & Qt::ClickFocus))
            return !(p->property(kEndsEdits).toBool());
        if (p->isWindow())
            break;
    }
    return false;
}

void VKWheelPolicy::commitTyped(QWidget *box)
{
    // Left as by a move to another control: the box commits what was typed.
    box->setProperty(kTyped, false);
    box->setProperty(kLeaving, true);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    deliver(box, &out, false);
    box->setProperty(kLeaving, QVariant());
}

bool VKWheelPolicy::Leaving(const QWidget *w)
{
    return w && w->property(kLeaving).toBool();
}

void VKWheelPolicy::commitParked(QWidget *to, int reason)
{
    QWidget *p = m_parked;
    if (!p)
        return;
    if (to == p || p->isAncestorOf(to)) {
        m_parked = nullptr;   // back to it: the user goes on typing
        return;
    }
    if (!movesFocus(reason))
        return;   // the window came back, the text waits for where the user goes
    // The move it waited for: the box is left as by that move (committed within its area,
    // dropped elsewhere).
    m_parked = nullptr;
    QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
    QCoreApplication::sendEvent(p, &out);
}

bool VKWheelPolicy::input(QWidget *w, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress || t == QEvent::KeyRelease)
        return keyEvent(w, event);
    if (t == QEvent::MouseMove)
        return false;
    return mouseEvent(w, event);
}

bool VKWheelPolicy::inTurn(QWidget *w, QEvent *event)
{
    // A waiting event handed over in its turn: the control is taking its input already.
    if (m_waiting.contains(w))
        return input(w, event);
    m_waiting.insert(w, {});
    const QPointer<QWidget> guard(w);
    if (!input(w, event)) {
        deliver(w, event, false);
        event->accept();   // passed on to its parents already, if it wanted
    }
    // What came meanwhile, in order (and what comes while that is handled, after it).
    while (guard) {
        auto it = m_waiting.find(w);
        if (it == m_waiting.end() || it->isEmpty())
            break;
        std::unique_ptr<QEvent> next(it->takeFirst());
        QEvent *const before = m_turn;
        m_turn = next.get();
        QCoreApplication::sendEvent(w, next.get());
        m_turn = before;
    }
    qDeleteAll(m_waiting.take(w));
    return true;
}

bool VKWheelPolicy::keyEvent(QWidget *w, QEvent *event)
{
    auto *ke = static_cast<QKeyEvent *>(event);
    const bool box = qobject_cast<QAbstractSpinBox *>(w) != nullptr;
    if (event->type() == QEvent::KeyPress) {
        w->setProperty(kEnded, QVariant());
        if (box && (isEnterKey(ke->key()) || stepKey(ke->key())))
            w->setProperty(kTyped, false);   // Enter commits the text, a step starts from it
        if (!stepKey(ke->key()))
            return false;
        // The window system does not mark every repeat: a press of the key that is down already
        // (no release between) repeats it, and so does a press that came with the release before
        // it (the same time stamp).
        bool repeat = ke->isAutoRepeat();
        const Hold *down = holdOf(w);
        if (down && down->key == ke->key()) {
            repeat = repeat || !down->releasePending || (ke->timestamp() != 0 && ke->timestamp() == down->releasedAt);
        } else if (repeat
                   || (m_strayAt == w && m_strayKey == ke->key() && ke->timestamp() != 0
                       && ke->timestamp() == m_strayStamp)) {
            // The key went down on another control and the focus came here under it (that one
            // was greyed or hidden): its repeats would step, and at the release write, a value
            // the user never aimed at.
            event->accept();
            return true;
        }
        if (!repeat) {
            // A deliberate step: it reports at once. Its key may be held next.
            endHold(w, true);
            holdFor(w).key = ke->key();
            // A step on a tab bar is a click on the tab it moves to: reported, then moved to.
            if (auto *t = qobject_cast<QTabBar *>(w)) {
                if (const int to = tabStep(t, ke->key()); to >= 0) {
                    emit t->tabBarClicked(to);
                    t->setCurrentIndex(to);
                    event->accept();
                    return true;
                }
            }
            return false;
        }
        Hold &h = holdFor(w);
        h.key = ke->key();
        h.releasePending = false;
        if (!h.quiet) {
            h.quiet = true;
            h.reported = valueOf(w);
        }
        deliver(w, event, true);
        event->accept();
        return true;
    }
    // Key release: the auto-repeat sends releases of its own, marked as such.
    if (ke->isAutoRepeat())
        return false;
    Hold *h = holdOf(w);
    if (!h || h->key != ke->key()) {
        if (stepKey(ke->key())) {
            m_strayAt = w;
            m_strayKey = ke->key();
            m_strayStamp = ke->timestamp();
        }
        return false;
    }
    if (h->mouse) {
        h->key = 0;
        return false;
    }
    // A release not marked as a repeat may still have its repeat's press behind it: the gesture
    // ends once none has come.
    h->releasePending = true;
    h->releasedAt = ke->timestamp();
    const quint64 stamp = h->releasedAt;
    deliver(w, event, false);
    event->accept();
    QTimer::singleShot(kReleaseSettleMs, this, [this, guard = QPointer<QWidget>(w), stamp] {
        if (!guard)
            return;
        const Hold *held = holdOf(guard);
        if (held && held->releasePending && held->releasedAt == stamp)
            endHold(guard, true);
    });
    return true;
}

bool VKWheelPolicy::mouseEvent(QWidget *w, QEvent *event)
{
    auto *me = static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonRelease) {
        Hold *h = holdOf(w);
        if (!h || !h->mouse || me->button() != Qt::LeftButton)
            return false;
        h->mouse = false;
        if (h->key)
            return false;
        deliver(w, event, false);
        endHold(w, true);
        return true;
    }
    w->setProperty(kEnded, QVariant());
    if (me->button() != Qt::LeftButton || !repeatsUnderMouse(w))
        return false;
    // A press on a spin box itself (not its text) is on its arrows: it steps from the text.
    if (qobject_cast<QAbstractSpinBox *>(w))
        w->setProperty(kTyped, false);
    endHold(w, true);
    holdFor(w).mouse = true;
    return false;
}

bool VKWheelPolicy::focusOut(QWidget *w, QEvent *event)
{
    const int reason = static_cast<QFocusEvent *>(event)->reason();
    letGo(w);
    w->setProperty(kEnded, QVariant());
    if (!TypedPending(w))
        return false;
    if (LeavingCommits(w, reason)) {
        // The box commits it as it loses the focus; its writers take that change as the user's.
        w->setProperty(kTyped, false);
        w->setProperty(kLeaving, true);
        deliver(w, event, false);
        w->setProperty(kLeaving, QVariant());
        return true;
    }
    if (reason == Qt::ActiveWindowFocusReason && w->isVisible() && w->isEnabled()) {
        // Its window was left: the text waits, neither committed nor dropped.
        if (m_parked && m_parked != w)
            discard(m_parked);
        m_parked = w;
        if (auto *box = qobject_cast<QAbstractSpinBox *>(w)) {
            if (QLineEdit *field = textFieldOf(box))
                QCoreApplication::sendEvent(field, event);
            return true;
        }
        return false;
    }
    discard(w);
    return false;
}

void VKWheelPolicy::focusIn(QWidget *w, QEvent *event)
{
    // Focus the user did not give (a window activated, a tab switched, code) is no sign of an
    // edit: the refresh goes on showing the unit's value until the user acts on the control.
    const int reason = static_cast<QFocusEvent *>(event)->reason();
    w->setProperty(kEnded, movesFocus(reason) ? QVariant() : QVariant(true));
    if (m_parked)
        commitParked(w, reason);
}

bool VKWheelPolicy::eventFilter(QObject *watched, QEvent *event)
{
    if (event == m_passing || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (event != m_turn && isInput(event->type())) {
        if (auto it = m_waiting.find(w); it != m_waiting.end()) {
            // The control is still handling earlier input: this waits its turn.
            it->append(event->clone());
            event->accept();
            return true;
        }
    }
    switch (event->type()) {
    case QEvent::Polish:
        fit(w);
        return false;
    case QEvent::Wheel:
        if (!Governs(w))
            return false;
        // Not taken: the application offers the turn to the parents, up to the scrolling area.
        event->ignore();
        return true;
    case QEvent::FocusIn:
        if (m_parked || Governs(w) || textField(w))
            focusIn(w, event);
        return false;
    case QEvent::MouseButtonPress: {
        QWidget *f = QApplication::focusWidget();
        // A click on the control that has the focus of its window already moves no focus: it is
        // a move to that control all the same (the focus was given before the press arrives).
        if (m_parked && f && f != m_parked && (f == w || f->isAncestorOf(w)))
            commitParked(f, Qt::MouseFocusReason);
        // A click on a control of the area in another of its windows, where the window system
        // hands that window no focus (no window manager): a move to it all the same.
        else if (f && w->window() != f->window() && TypedPending(f) && TypedTextRuled(f) && LiveArea(w) == LiveArea(f)
                 && takesClickFocus(w))
            commitTyped(f);
        break;
    }
    default:
        break;
    }
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
        QAbstractItemView *view = nullptr;
        if (QWidget *editor = cellEditorOf(w, &view); editor && LiveArea(view))
            return cellLeft(editor, view, event);
    }
    if (textField(w) && LiveArea(w)) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (isEnterKey(static_cast<QKeyEvent *>(event)->key()))
                w->setProperty(kTyped, false);   // the field's own commit
            w->setProperty(kEnded, QVariant());
            return false;
        case QEvent::FocusOut:
            return focusOut(w, event);
        case QEvent::Hide:
            if (TypedPending(w))
                discard(w);
            return false;
        default:
            return false;
        }
    }
    // The user acts on the control: from now on it is the user's (whoever gave it the focus).
    if (Governs(w)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick))
        w->setProperty(kEnded, QVariant());
    if (!Governs(w) || !LiveArea(w))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return inTurn(w, event);
    case QEvent::Timer:
        // The control's own repeat while a key or the mouse is held on it.
        if (Hold *h = holdOf(w); h && (h->key || h->mouse)) {
            if (!h->quiet) {
                h->quiet = true;
                h->reported = valueOf(w);
            }
            return deliver(w, event, true);
        }
        return false;
    case QEvent::FocusOut:
        return focusOut(w, event);
    case QEvent::Hide:
        letGo(w);
        if (TypedPending(w))
            discard(w);
        return false;
    case QEvent::EnabledChange:
        if (!w->isEnabled()) {
            letGo(w);
            if (TypedPending(w) && m_parked == w)
                discard(w);
        }
        return false;
    case QEvent::ActivationChange:
        // A spin box commits its text when its window is left: here the text waits.
        return TypedPending(w) && !w->isActiveWindow();
    default:
        return false;
    }
}

bool VKWheelPolicy::cellLeft(QWidget *editor, QAbstractItemView *view, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        if (m_parked == editor)
            m_parked = nullptr;
        closeCell(view, editor);
        return false;
    }
    const int reason = static_cast<QFocusEvent *>(event)->reason();
    // To a part of the editor, or its own pop-up list: the edit goes on.
    for (const QWidget *p = QApplication::focusWidget(); p; p = p->parentWidget())
        if (p == editor)
            return false;
    // A move to another cell or control of the area: the grid commits the edit as it is left.
    if (LeavingCommits(editor, reason))
        return false;
    if (reason == Qt::ActiveWindowFocusReason && editor->isVisible() && editor->isEnabled()) {
        // Its window was left: the edit waits, neither committed nor dropped. The editor takes
        // the focus change itself; the grid, which would commit it, does not see it.
        if (m_parked && m_parked != editor)
            discard(m_parked);
        m_parked = editor;
        static_cast<QObject *>(editor)->event(event);
        return true;
    }
    closeCell(view, editor);
    return false;
}

bool VKWheelPolicy::IsStepKey(int key) { return stepKey(key); }
