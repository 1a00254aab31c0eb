// Every window a user can reach, found from the program itself: the main menu's actions, and for
// every model each of its tabs with the controls there, every window those open and the controls
// of that window in turn. The program runs whole, in German and in Italian, against a simulated
// unit of the model. Each window, as it comes up, is held to three rules:
//  - no text a user reads there is English where the language has its own words;
//  - it opens centred on the window it was opened from, inside the screen;
//  - no control of it moves or is squeezed while it is used, while its values come in and while
//    the link to the unit comes and goes.
// A window that waits for an answer is answered No or Cancel (closed unanswered); a control that
// would write to the unit writes to the simulated one.
#include "window_sweep.h"
#include "english_of_tables.h"

#include "DataLoggerPeer.h"
#include "ITestPage.h"
#include "SimUnit.h"
#include "TFormMain.h"
#include "TLNGCsv.h"
#include "TVKTestPageForm.h"
#include "UnitClasses.h"
#include "UnitTalixC.h"
#include "VKLinkView.h"
#include "VKMsgBox.h"
#include "VKNavigator.h"
#include "VKNavigatorWidget.h"
#include "VKSlidePanels.h"
#include "VKWait.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKIni.h"
#include "test_startup_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QToolButton>
#include <QListView>
#include <QTreeView>
#include <QPushButton>
#include <QThread>
#include <QFileDialog>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include "WaitUntil.h"

namespace {

// ---- the sweep --------------------------------------------------------------------------------------

QElapsedTimer &traceClock()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}

bool isToolkitDialog(const QWidget *w)
{
    return QByteArray(w->metaObject()->className()).startsWith('Q');
}

bool isSlideHandle(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (auto *panels = qobject_cast<const VKSlidePanels *>(p)) {
            for (int i = 0; i < panels->count(); ++i)
                if (panels->handle(i) == w)
                    return true;
            return false;
        }
    return false;
}

bool isMessageBox(const QWidget *w) { return qobject_cast<const TVKMsg *>(w) != nullptr; }
bool isWaitBox(const QWidget *w) { return qobject_cast<const TFormWait2 *>(w) != nullptr; }

bool isWindowOfItsOwn(const QWidget *w)
{
    if (!w->isWindow() || !w->isVisible())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::SubWindow:
    case Qt::ForeignWindow: return false;
    default: return true;
    }
}

QString windowName(const QWidget *w)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
}

// Every opening of a window, in order: a window shown again (the program's one message box) is
// a new opening. `opened` hears of each opening as it happens, whatever loop runs it.
class ShowSpy : public QObject
{
public:
    ShowSpy() { qApp->installEventFilter(this); }
    ~ShowSpy() override { qApp->removeEventFilter(this); }
    int count() const { return int(m_shown.size()); }
    QWidget *at(int i) const { return m_shown.at(i); }
    // The opening w is up in now, or -1 when it is not up.
    int openingOf(QWidget *w) const { return m_up.value(w, -1); }
    std::function<void(int)> opened;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() != QEvent::Show && e->type() != QEvent::Hide) || !o->isWidgetType() || e->spontaneous()
            || !static_cast<QWidget *>(o)->isWindow())
            return false;
        auto *w = static_cast<QWidget *>(o);
        // The placement of windows hands a window its show event once more: one opening.
        if (e->type() == QEvent::Hide)
            m_up.remove(w);
        else if (!m_up.contains(w)) {
            m_up.insert(w, int(m_shown.size()));
            m_shown << w;
            if (opened)
                opened(int(m_shown.size()) - 1);
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> m_shown;
    QHash<QWidget *, int> m_up;
};

class Sweep
{
public:
    Sweep(TFormMain *main, const EnglishOfTables &english, QSet<QString> names)
        : m_main(main), m_english(english), m_names(std::move(names))
    {
        // A box that comes up by itself (the end of a send the unit answered meanwhile), whenever
        // it comes: while a layout is measured, while the unit's answers are awaited, inside
        // another box. Each opening gets a timer of its own, which runs in whatever event loop is
        // running then; a gesture being watched takes its own windows first.
        m_spy.opened = [this](int opening) { QTimer::singleShot(20, &m_spy, [this, opening] { answerLateBox(opening, 0); }); };
    }

    QStringList failures;
    QStringList seen;   // every window looked at, by name
    // Waits until what a gesture set going has come back (the unit's next answers): set while
    // a page polls a unit.
    std::function<void()> settle;
    // Windows of a class met before are looked at, not used again (the main menu once more at
    // the end of a model's walk).
    bool lookOnlyAtKnownWindows = false;
    int acts = 0;

    // Looks at the texts of w now.
    void checkTexts(QWidget *w, const QString &where)
    {
        const QStringList english = m_english.englishIn(sweep::visibleTexts(w), m_names, isToolkitDialog(w->window()));
        // Each text told once for its window, wherever it was met again.
        const QString window = QString::fromLatin1(w->window()->metaObject()->className());
        for (const QString &e : english)
            if (!m_told.contains(window + e)) {
                m_told.insert(window + e);
                failures << QStringLiteral("%1: English %2").arg(where, e);
            }
    }

    // Controls of `window` that moved or shrank since `before`.
    void compare(const sweep::Layout &before, QWidget *window, const QString &where)
    {
        for (const QString &m : sweep::movedOrSqueezed(before, sweep::layoutOf(window)))
            failures << QStringLiteral("%1: moved %2").arg(where, m);
        checkSqueezed(window, where);
    }

    void checkSqueezed(QWidget *window, const QString &where)
    {
        for (const QString &m : sweep::squeezed(window))
            if (!m_squeezed.contains(m)) {
                m_squeezed.insert(m);
                failures << QStringLiteral("%1: squeezed %2").arg(where, m);
            }
    }

    // A gesture by the user in window `owner`; every window it opens is looked at and used in turn.
    // `control`: what the user worked (a window may open right at it, as a pop-up does).
    void act(QWidget *owner, const QString &what, const std::function<void()> &gesture, int depth,
             QWidget *control = nullptr, int repeat = 0)
    {
        QPointer<QWidget> at(control);
        ++acts;
        if (qEnvironmentVariableIsSet("SWEEP_TRACE"))
            std::cerr << traceClock().elapsed() << std::string(size_t(depth) * 2, ' ') << " act " << what.toStdString() << std::endl;
        const int from = m_spy.count();
        int next = from;   // the next opening to look at
        QList<QPointer<QWidget>> leftOpen;
        QList<QPointer<QAction>> menuActions;
        bool unfinished = false;
        const auto lookAtNew = [&](bool closeWaiting) {
            for (; next < m_spy.count(); ++next) {
                QPointer<QWidget> w = m_spy.at(next);
                if (!w || !isWindowOfItsOwn(w) || m_claimed.contains(next))
                    continue;
                m_claimed.insert(next);
                if (qEnvironmentVariableIsSet("SWEEP_TRACE"))
                    std::cerr << std::string(size_t(depth) * 2, ' ') << " window " << windowName(w).toStdString()
                              << (w->isModal() ? " modal" : "") << std::endl;
                lookAt(w, owner, at, what);
                // A window that waits for its answer is used and closed now: the gesture returns
                // only then.
                if (closeWaiting && w && (w->isModal() || w == QApplication::activeModalWidget())) {
                    if (!useAndClose(w, what, depth + 1))
                        unfinished = true;
                } else
                    leftOpen << w;
            }
            closeStrayPopups(&menuActions);
        };
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] { lookAtNew(true); });
        watch.start();
        ++m_watching;
        gesture();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        watch.stop();
        --m_watching;
        lookAtNew(false);
        // Windows the gesture left open (tool windows, notices), used and closed now.
        for (const QPointer<QWidget> &w : leftOpen) {
            if (!w || !w->isVisible() || isWaitBox(w))
                continue;   // gone, or going by itself
            if (!useAndClose(w, what, depth + 1))
                unfinished = true;
        }
        // A window one of whose controls closed it is opened again the same way, for the others.
        if (unfinished && repeat < 6) {
            act(owner, what, gesture, depth, at, repeat + 1);
            return;
        }
        // The entries of a pop-up menu it opened, each chosen in turn.
        for (const QPointer<QAction> &a : std::as_const(menuActions))
            if (a && a->isEnabled() && a->isVisible())
                act(owner, QStringLiteral("%1 > %2").arg(what, a->text()), [a] {
                    if (a)
                        a->trigger();
                }, depth + 1);
    }

    // Every control of `root` (a window or a page in one) used once, in turn.
    // One use of a control: a click on a button, a tab or an entry of a list, a step of a list
    // box by key.
    struct Use {
        QPointer<QWidget> widget;
        QString key, caption;
        std::function<void()> gesture;
    };

    // The uses the controls of root offer now, in the order of the controls.
    QList<Use> usesOf(QWidget *root, const QSet<QWidget *> &skip)
    {
        QList<Use> out;
        for (QWidget *c : root->findChildren<QWidget *>()) {
            if (skip.contains(c) || !c->isVisible() || !c->isEnabled() || c->window() != root->window()
                || sweep::partOfControl(c, root))
                continue;
            const QString path = sweep::pathOf(c, root);
            QPointer<QWidget> w(c);
            if (auto *b = qobject_cast<QAbstractButton *>(c)) {
                out << Use{w, path, b->text(), [w] {
                               if (auto *b = qobject_cast<QAbstractButton *>(w.data()))
                                   QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                           }};
            } else if (auto *x = qobject_cast<QComboBox *>(c); x && x->count() > 1) {
                // Each entry chosen in the open list (the first dozen: the long lists of values
                // are all alike).
                for (int i = 0; i < x->count() && i < 12; ++i)
                    out << Use{w, QStringLiteral("%1#item%2").arg(path).arg(i), x->itemText(i), [w, i] {
                                   auto *x = qobject_cast<QComboBox *>(w.data());
                                   if (!x || i >= x->count())
                                       return;
                                   x->showPopup();
                                   QAbstractItemView *v = x->view();
                                   v->scrollTo(v->model()->index(i, x->modelColumn(), x->rootModelIndex()));
                                   const QRect r = v->visualRect(v->model()->index(i, x->modelColumn(), x->rootModelIndex()));
                                   QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
                                   if (x->view()->isVisible())
                                       x->hidePopup();
                               }};
            } else if (auto *t = qobject_cast<QTabBar *>(c)) {
                for (int i = 0; i < t->count(); ++i)
                    if (t->isTabVisible(i) && t->isTabEnabled(i))
                        out << Use{w, QStringLiteral("%1#tab%2").arg(path).arg(i), t->tabText(i), [w, i] {
                                       if (auto *t = qobject_cast<QTabBar *>(w.data()); t && i < t->count())
                                           QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(i).center());
                                   }};
            } else if (auto *v = qobject_cast<QAbstractItemView *>(c);
                       v && v->model() && (qobject_cast<QTreeView *>(v) || qobject_cast<QListView *>(v))) {
                // A list or tree that works as a menu: each of its entries shown, clicked (up to a
                // screenful: the long lists of parameters are all alike).
                QAbstractItemModel *m = v->model();
                QList<QModelIndex> entries;
                std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
                    for (int r = 0; r < m->rowCount(parent) && entries.size() < 40; ++r) {
                        const QModelIndex i = m->index(r, 0, parent);
                        const auto *lv = qobject_cast<QListView *>(v);
                        const auto *tv = qobject_cast<QTreeView *>(v);
                        if ((lv && lv->isRowHidden(r)) || (tv && tv->isRowHidden(r, parent)))
                            continue;
                        entries << i;
                        if (auto *tv = qobject_cast<QTreeView *>(v); tv && tv->isExpanded(i))
                            walk(i);
                    }
                };
                walk(QModelIndex());
                // From the last: a menu's later entries (the recipe's topics) show what its first
                // ones (New, Open, Close) replace.
                for (auto e = entries.crbegin(); e != entries.crend(); ++e) {
                    const QModelIndex &i = *e;
                    const QPersistentModelIndex at(i);
                    const QString text = m->data(i).toString();
                    out << Use{w, QStringLiteral("%1#entry:%2").arg(path, text.isEmpty() ? QString::number(i.row()) : text), text,
                               [w, at] {
                                   auto *v = qobject_cast<QAbstractItemView *>(w.data());
                                   if (!v || !at.isValid())
                                       return;
                                   v->scrollTo(at);
                                   QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(at).center());
                               }};
                }
            }
        }
        return out;
    }

    // Every control of `root` (a window or a page in one) used once, in turn: what a use brings
    // up (a topic's choices, a tab's page) is used next, before the rest. `used` is what was used
    // in root before (a window opened again after one of its buttons closed it). Returns whether
    // every use was made.
    bool useControls(QWidget *root, const QString &where, int depth, const QSet<QWidget *> &skip,
                     QSet<QString> &used)
    {
        QPointer<QWidget> alive(root);
        QStringList queue;
        QSet<QString> listed;
        for (int n = 0; n < 300; ++n) {
            if (!alive || !root->isVisible())
                return false;
            QHash<QString, Use> now;
            QStringList fresh;
            for (const Use &u : usesOf(root, skip)) {
                now.insert(u.key, u);
                if (!listed.contains(u.key)) {
                    listed.insert(u.key);
                    fresh << u.key;
                }
            }
            queue = fresh + queue;
            if (qEnvironmentVariableIsSet("SWEEP_TRACE") && !fresh.isEmpty())
                std::cerr << "   fresh: " << fresh.join(QStringLiteral(" | ")).toStdString().substr(0, 600) << std::endl;
            std::optional<Use> next;
            for (const QString &k : std::as_const(queue))
                if (!used.contains(k) && now.contains(k)) {
                    next = now.value(k);
                    break;
                }
            if (!next)
                return true;
            used.insert(next->key);
            if (settle)
                settle();
            const sweep::Layout layoutBefore = sweep::layoutOf(root->window());
            const QString what = QStringLiteral("%1 > %2 \"%3\"").arg(where, sweep::shortPath(next->key), next->caption);
            act(root->window(), what, next->gesture, depth, next->widget);
            if (!alive || !root->isVisible())
                return false;
            // What the gesture sent has come back from the unit, and the page has shown it.
            if (settle)
                settle();
            // A tab bar or a slide panel's handle shows another page: the controls it brings and
            // takes away are not moved by it.
            if (!qobject_cast<QTabBar *>(next->widget.data()) && !isSlideHandle(next->widget))
                compare(layoutBefore, root->window(), what);
        }
        ADD_FAILURE() << where.toStdString() << ": more uses than the sweep makes";
        return true;
    }

    bool useControls(QWidget *root, const QString &where, int depth, const QSet<QWidget *> &skip = {})
    {
        QSet<QString> used;
        return useControls(root, where, depth, skip, used);
    }

private:
    // A pop-up menu a gesture opened: its actions are kept for their own gestures, it is closed.
    static void closeStrayPopups(QList<QPointer<QAction>> *menuActions)
    {
        while (QWidget *p = QApplication::activePopupWidget()) {
            if (auto *m = qobject_cast<QMenu *>(p))
                for (QAction *a : m->actions())
                    if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !a->menu())
                        *menuActions << a;
            p->close();
        }
    }

    // The window as it opens: where it stands, what it says, its controls' places.
    void lookAt(QWidget *w, QWidget *owner, QWidget *control, const QString &what)
    {
        const QString where = QStringLiteral("%1 (from %2)").arg(windowName(w), what);
        seen << windowName(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect frame = w->frameGeometry();
        const QRect avail = w->screen() ? w->screen()->availableGeometry() : QRect();
        // A hint that takes no focus (a balloon) points at what it tells of: it is read, not placed.
        const bool hint = w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
        if (!avail.contains(frame))
            failures << QStringLiteral("%1: stands out of the screen at %2").arg(where, sweep::rectText(frame));
        // Centred on its owner, moved in where the owner leaves it too little room; or centred on
        // the screen (a box over every window); or right at the control that opened it (a pop-up).
        QWidget *ownerWindow = owner ? owner->window() : m_main;
        const auto centredOn = [&](const QRect &over) {
            QRect r(QPoint(0, 0), frame.size());
            r.moveCenter(over.center());
            if (r.right() > avail.right())
                r.moveRight(avail.right());
            if (r.bottom() > avail.bottom())
                r.moveBottom(avail.bottom());
            if (r.left() < avail.left())
                r.moveLeft(avail.left());
            if (r.top() < avail.top())
                r.moveTop(avail.top());
            return (r.topLeft() - frame.topLeft()).manhattanLength() <= 2;
        };
        const QRect over = ownerWindow->frameGeometry();
        bool atControl = false;
        if (control && control->isVisible()) {
            const QRect c(control->mapToGlobal(QPoint(0, 0)), control->size());
            atControl = frame.intersects(c.adjusted(-8, -8, 8, 8));
        }
        if (!hint && !centredOn(over) && !centredOn(avail) && !atControl) {
            QRect expect(QPoint(0, 0), frame.size());
            expect.moveCenter(ownerWindow->frameGeometry().center());
            failures << QStringLiteral("%1: opens at %2, neither centred on %3 (%4) nor on the screen nor at its control")
                            .arg(where, sweep::rectText(frame), windowName(ownerWindow), sweep::rectText(expect));
        }
        if (qEnvironmentVariableIsSet("SWEEP_TRACE"))
            std::cerr << "   at " << sweep::rectText(w->frameGeometry()).toStdString() << " moved " << w->testAttribute(Qt::WA_Moved) << " active " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none") << std::endl;
        if (qEnvironmentVariableIsSet("SWEEP_TABS"))
            for (QTabBar *t : w->findChildren<QTabBar *>()) {
                std::cerr << "  tabbar " << sweep::pathOf(t, w).toStdString() << " " << t->width() << " vis " << t->isVisible();
                for (int i = 0; i < t->count(); ++i)
                    std::cerr << " [" << t->tabText(i).toStdString() << " " << t->isTabVisible(i) << " " << t->tabRect(i).width() << " icon " << !t->tabIcon(i).isNull() << "]";
                std::cerr << std::endl;
            }
        checkTexts(w, where);
        checkSqueezed(w, where);
        m_firstLayout[w] = sweep::layoutOf(w);
    }

    // A window's name that stays the same at every opening.
    static QString windowKey(const QWidget *w)
    {
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName()
               + QLatin1Char('/') + w->windowTitle();
    }

    // Uses the window's controls, then closes it unanswered. Returns false when one of its
    // controls closed it before every control was used (it is opened again for the rest).
    bool useAndClose(QWidget *w, const QString &what, int depth)
    {
        QPointer<QWidget> alive(w);
        const QString where = QStringLiteral("%1 (from %2)").arg(windowName(w), what);
        bool whole = true;
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        const bool known = m_classesUsed.contains(cls);
        m_classesUsed.insert(cls);
        if (depth <= 3 && !isMessageBox(w) && !isWaitBox(w) && !isToolkitDialog(w) && !(lookOnlyAtKnownWindows && known)) {
            whole = useControls(w, where, depth, {}, m_usedIn[windowKey(w)]);
            if (alive && w->isVisible()) {
                checkTexts(w, where);
                compare(m_firstLayout.value(w), w, where + QStringLiteral(", since it opened"));
            }
        }
        if (!alive || !w->isVisible())
            return whole;
        // The program's question answered No where it offers No (a No goes on where a Cancel
        // would stop: "Save the changes?" before a read), else closed unanswered.
        if (auto *box = qobject_cast<TVKMsg *>(w); box && box->BtnNo->isVisible())
            QTest::mouseClick(box->BtnNo, Qt::LeftButton);
        else if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
        QCoreApplication::processEvents();
        return whole;
    }

    // Opening `opening`, if it is still up, waits for an answer and nobody has taken it: looked at
    // and answered. While a gesture is watched its watcher may take it first; a watcher that is
    // itself busy in a nested loop cannot, so after a while the box is answered here.
    void answerLateBox(int opening, int tries)
    {
        QPointer<QWidget> w = m_spy.at(opening);
        if (!w || m_spy.openingOf(w) != opening || !w->isVisible() || m_claimed.contains(opening))
            return;
        if (!w->isModal() && w != QApplication::activeModalWidget())
            return;   // a window that waits for nothing stops nothing
        if (m_watching > 0 && tries < 15) {
            QTimer::singleShot(20, &m_spy, [this, opening, tries] { answerLateBox(opening, tries + 1); });
            return;
        }
        m_claimed.insert(opening);
        if (qEnvironmentVariableIsSet("SWEEP_TRACE"))
            std::cerr << " later " << windowName(w).toStdString() << std::endl;
        QWidget *owner = w->parentWidget() ? w->parentWidget()->window() : m_main;
        lookAt(w, owner, nullptr, QStringLiteral("later"));
        if (!w || !w->isVisible())
            return;
        if (auto *box = qobject_cast<TVKMsg *>(w.data()); box && box->BtnNo->isVisible())
            QTest::mouseClick(box->BtnNo, Qt::LeftButton);
        else if (auto *box = qobject_cast<TVKMsg *>(w.data()))
            QTest::mouseClick(box->btnOk, Qt::LeftButton);
        else if (auto *d = qobject_cast<QDialog *>(w.data()))
            d->reject();
        else
            w->close();
    }

    TFormMain *m_main;
    int m_watching = 0;
    ShowSpy m_spy;
    QSet<int> m_claimed;   // openings someone looks at and answers
    const EnglishOfTables &m_english;
    QSet<QString> m_names;
    QHash<QWidget *, sweep::Layout> m_firstLayout;
    QSet<QString> m_squeezed;   // told once
    QSet<QString> m_told;
    QHash<QString, QSet<QString>> m_usedIn;   // by window, what was used in it
    QSet<QString> m_classesUsed;
};

// ---- the program against a simulated unit -------------------------------------------------------

// A model's tabs are swept in parts that need nothing of each other, side by side.
enum class SweepPart { Simple, ExpertAndScale, Test };

struct SweepCase {
    int lang;    // 1 Italian, 3 German
    int model;   // index of the model; -1: the main window's menus
    SweepPart part = SweepPart::Simple;
};

void PrintTo(const SweepCase &c, std::ostream *os) { *os << c.lang << "/" << c.model << "/" << int(c.part); }

// The tabs of a model's page that a part sweeps.
QList<TVKTab> tabsOf(SweepPart part)
{
    switch (part) {
    case SweepPart::Simple: return {TVKTab::Simple};
    case SweepPart::ExpertAndScale: return {TVKTab::Expert, TVKTab::Scale};
    case SweepPart::Test: return {TVKTab::Test};
    }
    return {};
}

class WindowSweep : public StartupFolderTest, public ::testing::WithParamInterface<SweepCase>
{
protected:
    void SetUp() override
    {
        StartupFolderTest::SetUp();
        copyShippedSettings();
        // The sweep saves what the editors offer to save: the tables it may write are copies in
        // its own folder, never the shipped ones.
        for (const char *sub : {"doc", "scl"}) {
            const QString own = dir.filePath(QString::fromLatin1(sub));
            QFile::remove(own);
            ASSERT_TRUE(QDir().mkpath(own));
            const QDir shipped(QStringLiteral(AMPORA_BUILD_DIR "/") + QString::fromLatin1(sub));
            for (const QString &f : shipped.entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(shipped.filePath(f), own + QLatin1Char('/') + f)) << f.toStdString();
        }
        const SweepCase &c = GetParam();
        const std::string key = c.model < 0 ? "TALIXC" : VKModelPagesAt(c.model).Key;
        sim = std::make_unique<SimUnit>(key);
        unit = SimMakeUnit(sim->model, key);
        ASSERT_TRUE(unit) << key;
        unit->run();
        if (unit->defaultBaud() > 0)
            sim->model.baud = unit->defaultBaud();
        ASSERT_TRUE(sim->startPty()) << sim->error();
        unitHasLogger = TalixCUnit::Serves(key);
        if (unitHasLogger) {
            logger.loadDemo();
            sim->pty()->setDataLogger(&logger);
        }
        link = dir.filePath(QStringLiteral("unit"));
        ASSERT_TRUE(sim->pty()->makeLink(link.toStdString()));

        setSetting("LNG", "Lang", QString::number(c.lang));
        setSetting("DEV1", "NUX_BaudRate", QString::number(sim->model.baud.load()));
        setSetting("DEV1", "TimeOut", QStringLiteral("300"));
        for (const char *k : {"WaitAfterCall", "PollDelay", "PollDelayVK64", "PollDelaySOLVARA", "PollDelayTalixx", "PollDelayHP",
                              "PollDelayTALIXPC", "PollDelayTALIXPCRST"})
            setSetting("DEV1", k, QStringLiteral("1"));

        // The program's own boxes, shown: the sweep reads and closes them as a user would.
        TVKMsg::setResponder({});
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        o.device = link;
        main = VKStartApplication(o);
        ASSERT_NE(main, nullptr);
        // Away from the screen's middle, so that a window centred on the screen is told from one
        // centred on the main window.
        main->setGeometry(20, 30, 1180, 720);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    void setSetting(const char *section, const char *key, const QString &value)
    {
        QFile f(dir.filePath("NUXAPP.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        const QString head = QStringLiteral("[%1]").arg(QString::fromLatin1(section));
        const qsizetype s = text.indexOf(head);
        ASSERT_GE(s, 0) << section;
        const QRegularExpression line(QStringLiteral("\\n%1=[^\\n]*").arg(QString::fromLatin1(key)));
        const QRegularExpressionMatch m = line.match(text, s);
        const qsizetype nextSection = text.indexOf(QStringLiteral("\n["), s + 1);
        if (m.hasMatch() && (nextSection < 0 || m.capturedStart() < nextSection))
            text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("\n%1=%2").arg(QString::fromLatin1(key), value));
        else
            text.insert(s + head.size(), QStringLiteral("\n%1=%2").arg(QString::fromLatin1(key), value));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    void TearDown() override
    {
        if (main)
            main->hide();
        StartupFolderTest::TearDown();
        unit.reset();
        sim.reset();
    }

    // Names a text may hold in any language: the models' names, the program's own name and the
    // texts its owner gave it in its settings (the About box's lines), and the names of things
    // that have no other (a short list).
    QSet<QString> names() const
    {
        // Units, symbols and the abbreviations a unit's plate and its firmware use in every
        // language; the name the program gives a recipe it makes; the unit's lights as marked on it.
        QSet<QString> out{QStringLiteral("WiFi"), QStringLiteral("msec"), QStringLiteral("Ver"), QStringLiteral("Rev"),
                          QStringLiteral("Rel"), QStringLiteral("V"), QStringLiteral("V2"), QStringLiteral("VxI"),
                          QStringLiteral("P (VxI)"), QStringLiteral("Ext"), QStringLiteral("Auto"),
                          QStringLiteral("DefaultRecipe"), QStringLiteral("RUN")};
        const auto add = [&](const QString &text) {
            out << english::normalised(text);
            for (const QString &w : english::wordsOf(text))
                out << w;
        };
        add(main->windowTitle());
        for (int i = 0; i < VKModelPagesCount; ++i) {
            add(QString::fromLatin1(VKModelPagesAt(i).Key));
            if (TVKRecipes *r = VKConfigurator ? VKConfigurator->RecipeByKey(QString::fromLatin1(VKModelPagesAt(i).Key)) : nullptr)
                add(r->ModelDisplay);
        }
        for (const char *k : {"ApplicationName", "AboutName", "AboutLine1", "AboutLine2", "AboutLine3", "AboutLine4",
                              "AboutLine5", "AboutLine6"})
            add(VKGetIniValue("CUSTOMER", k));
        return out;
    }

    // Every action of the main window's menus, chosen in turn.
    void walkMenus(Sweep &s, const QString &prefix)
    {
        for (QAction *m : main->menuBar()->actions()) {
            if (!m->isVisible() || !m->menu())
                continue;
            for (QAction *a : m->menu()->actions()) {
                if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || a->menu())
                    continue;
                const QString what = QStringLiteral("%1menu %2 > %3").arg(prefix, m->text(), a->text());
                QPointer<QAction> action(a);
                s.act(main, what, [&] {
                    if (action)
                        action->trigger();
                }, 0);
            }
        }
    }

    // The unit answered `n` more polls.
    bool polled(int n, int ms = 10000)
    {
        const size_t mark = sim->requests();
        return ampora_test::waitUntil(
            [&] {
                const std::vector<SimRequest> t = sim->trace().entries();
                int answered = 0;
                for (size_t i = mark; i < t.size(); ++i)
                    answered += t[i].answered ? 1 : 0;
                return answered >= n;
            },
            ms);
    }

    // The link as a user meets it: the unit stops answering and answers again, the device goes
    // away and comes back. Nothing of the main window moves for it.
    void linkChanges(Sweep &s, TVKTestPageForm *test, const QString &where)
    {
        const sweep::Layout live = sweep::layoutOf(main);
        sim->model.silent = true;
        EXPECT_TRUE(ampora_test::waitUntil([&] { return test->IsStale(); }, 10000)) << where.toStdString();
        QApplication::processEvents();
        s.compare(live, main, where + QStringLiteral(": the unit stopped answering"));
        s.checkTexts(main, where + QStringLiteral(" with a silent unit"));
        sim->model.silent = false;
        EXPECT_TRUE(ampora_test::waitUntil([&] { return !test->IsStale(); }, 10000)) << where.toStdString();
        EXPECT_TRUE(polled(3));
        s.compare(live, main, where + QStringLiteral(": the unit answers again"));

        sim->pty()->stop();
        EXPECT_TRUE(ampora_test::waitUntil([&] { return test->Session().Link() == TVKLinkState::PortLost; }, 10000))
            << where.toStdString();
        QApplication::processEvents();
        s.compare(live, main, where + QStringLiteral(": the device went away"));
        s.checkTexts(main, where + QStringLiteral(" without its device"));
        ASSERT_TRUE(sim->startPty()) << sim->error();
        ASSERT_TRUE(sim->pty()->makeLink(link.toStdString()));
        if (unitHasLogger)
            sim->pty()->setDataLogger(&logger);
        EXPECT_TRUE(ampora_test::waitUntil([&] { return !test->IsStale(); }, 15000)) << where.toStdString();
        EXPECT_TRUE(polled(3));
        s.compare(live, main, where + QStringLiteral(": the device is back"));
    }

    TFormMain *main = nullptr;
    bool unitHasLogger = false;
    std::unique_ptr<SimUnit> sim;
    std::unique_ptr<SimFamilyUnit> unit;
    DataLoggerPeer logger;
    QString link;
};

} // namespace

TEST_P(WindowSweep, EveryWindow)
{
    const SweepCase &c = GetParam();
    const EnglishOfTables english(c.lang);
    Sweep s(main, english, names());
    if (c.model < 0) {
        s.checkTexts(main, QStringLiteral("main window"));
        walkMenus(s, QString());
        s.checkTexts(main, QStringLiteral("main window"));
    } else {
        const TVKModelPages &pages = VKModelPagesAt(c.model);
        main->Navigator->SelectItem(main->Navigator->Navigator().ItemOfModel(c.model));
        QApplication::processEvents();
        QTabWidget *tabs = main->Navigator->ModelTabs(c.model);
        ASSERT_NE(tabs, nullptr);
        QStringList ours;   // the tab pages this part sweeps, by name
        for (TVKTab tab : tabsOf(c.part))
            if (!VKTabName(pages, tab).isEmpty())
                ours << VKTabName(pages, tab).toLower();
        int swept = 0;
        for (int t = 0; t < tabs->count(); ++t) {
            if (!tabs->isTabVisible(t) || !ours.contains(tabs->widget(t)->objectName().toLower()))
                continue;
            ++swept;
            const QString where = QStringLiteral("%1 tab %2").arg(QString::fromLatin1(pages.Key), tabs->tabText(t));
            s.act(main, where, [&] { QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(t).center()); }, 0);
            QWidget *page = tabs->widget(t);
            QApplication::processEvents();
            s.checkTexts(main, where);
            s.checkSqueezed(main, where);
            auto *test = qobject_cast<TVKTestPageForm *>(page);
            if (!test)
                test = page->findChild<TVKTestPageForm *>();
            QSet<QWidget *> skip;
            if (test) {
                // On line first, so that the page's controls are used on a live unit; its values
                // coming in moves nothing.
                skip << test->GBOnLine;
                const sweep::Layout offLine = sweep::layoutOf(main);
                s.act(main, where + QStringLiteral(" > on line"), [&] { QTest::mouseClick(test->GBOnLine, Qt::LeftButton); }, 0);
                ASSERT_TRUE(test->IsOnLine()) << where.toStdString();
                ASSERT_TRUE(ampora_test::waitUntil([&] { return !test->IsStale(); }, 10000)) << where.toStdString();
                ASSERT_TRUE(polled(20));
                s.compare(offLine, main, where + QStringLiteral(": on line and its values in"));
                s.checkTexts(main, where + QStringLiteral(" on line"));
            }
            if (test && test->IsOnLine())
                s.settle = [this, test] {
                    if (test->IsOnLine() && !sim->model.silent)
                        polled(2, 1000);
                };
            s.useControls(page, where, 0, skip);
            s.settle = nullptr;
            if (test && test->IsOnLine()) {
                linkChanges(s, test, where);
                const sweep::Layout onLine = sweep::layoutOf(main);
                s.act(main, where + QStringLiteral(" > off line"), [&] { QTest::mouseClick(test->GBOnLine, Qt::LeftButton); }, 0);
                s.compare(onLine, main, where + QStringLiteral(": off line"));
            }
            s.checkTexts(main, where);
        }
        EXPECT_GT(swept, 0) << "no tab of this part is shown";
        // The main menu with this model active: its windows show what the model's pages did (the
        // message log holds the traffic of its tools), and windows only this model enables.
        if (c.part == SweepPart::Test) {
            s.lookOnlyAtKnownWindows = true;
            walkMenus(s, QString::fromLatin1(pages.Key) + QLatin1Char(' '));
        }
    }
    if (qEnvironmentVariableIsSet("SWEEP_TRACE")) {
        std::cerr << "windows: " << s.seen.size() << " acts: " << s.acts << "\n";
        for (const QString &w : s.seen)
            std::cerr << "  " << w.toStdString() << "\n";
    }
    EXPECT_TRUE(s.failures.isEmpty()) << s.failures.join(QLatin1Char('\n')).toStdString();
}

namespace {

// The main menu's windows in both languages. Of the models, the first of each TEST page the
// program has (models sharing a page share its windows and those of their other tabs), in the two
// languages by turns, each in its parts: the sweep stays short enough to run every time.
std::vector<SweepCase> sweepCases()
{
    std::vector<SweepCase> out{{3, -1}, {1, -1}};
    QSet<QByteArray> pages;
    for (int m = 0; m < VKModelPagesCount; ++m)
        if (!pages.contains(VKModelPagesAt(m).TestClass)) {
            pages.insert(VKModelPagesAt(m).TestClass);
            for (SweepPart part : {SweepPart::Simple, SweepPart::ExpertAndScale, SweepPart::Test}) {
                bool has = false;
                for (TVKTab tab : tabsOf(part))
                    has = has || !VKTabName(VKModelPagesAt(m), tab).isEmpty();
                if (has)
                    out.push_back({pages.size() % 2 ? 3 : 1, m, part});
            }
        }
    return out;
}

std::string sweepCaseName(const ::testing::TestParamInfo<SweepCase> &i)
{
    const std::string lang = i.param.lang == 3 ? "German" : "Italian";
    if (i.param.model < 0)
        return lang + "Menus";
    static const char *const parts[] = {"Simple", "ExpertScale", "Test"};
    return lang + VKModelPagesAt(i.param.model).Key + "_" + parts[int(i.param.part)];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Program, WindowSweep, ::testing::ValuesIn(sweepCases()), sweepCaseName);
