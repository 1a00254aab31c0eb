#pragma once
// A walk over every window of the program as a user meets it: each window that a control opens is
// found as it comes up (a modal one while it waits for its answer), looked at, its own controls
// used in turn, and closed again unanswered. What is looked at:
//  - the texts a user reads there, against the English of the language tables;
//  - where it opens: on its owner, inside the screen;
//  - that no control moves or is squeezed while the window is used, fills and its link changes.
//
// Header only: the sweep test is its one user.
#include "VKSignalLed.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include "WaitUntil.h"

namespace sweep {

// ---- what a user reads ----------------------------------------------------------------------------

// Rich text as it is drawn: the characters, not the markup.
inline QString shownText(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

// The texts of window w a user can read now: its title, the captions of what is visible, list,
// tree and table entries and headers, log lines, menus and the actions of pop-up menus.
inline QStringList visibleTexts(QWidget *w)
{
    QStringList out;
    out << w->windowTitle();
    QList<QWidget *> all = w->findChildren<QWidget *>();
    all.prepend(w);
    for (QWidget *c : all) {
        if (!c->isVisible())
            continue;
        if (auto *l = qobject_cast<QLabel *>(c))
            out << shownText(l->text(), l->textFormat()).split(QLatin1Char('\n'));
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            out << b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(c))
            out << g->title();
        else if (auto *t = qobject_cast<QTabBar *>(c)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    out << t->tabText(i);
        } else if (auto *x = qobject_cast<QComboBox *>(c)) {
            for (int i = 0; i < x->count(); ++i)
                out << x->itemText(i);
        } else if (auto *le = qobject_cast<QLineEdit *>(c)) {
            // What the user types is his; a field the program fills is read.
            if (le->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(le->parentWidget())
                && !qobject_cast<QComboBox *>(le->parentWidget()))
                out << le->text();
            out << le->placeholderText();
        } else if (auto *h = qobject_cast<QHeaderView *>(c)) {
            if (QAbstractItemModel *m = h->model())
                for (int s = 0; s < h->count(); ++s)
                    if (!h->isSectionHidden(s))
                        out << m->headerData(s, h->orientation()).toString();
        } else if (auto *v = qobject_cast<QAbstractItemView *>(c)) {
            QAbstractItemModel *m = v->model();
            if (!m)
                continue;
            // Every entry of the first level and one below it (a tree's groups and items).
            std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
                for (int r = 0; r < m->rowCount(parent) && r < 2000; ++r)
                    for (int col = 0; col < m->columnCount(parent); ++col) {
                        const QModelIndex i = m->index(r, col, parent);
                        out << shownText(m->data(i, Qt::DisplayRole).toString());
                        if (col == 0 && depth < 2 && m->hasChildren(i))
                            walk(i, depth + 1);
                    }
            };
            walk(QModelIndex(), 0);
        } else if (auto *led = qobject_cast<VKSignalLed *>(c))
            out << led->caption();
        else if (auto *pe = qobject_cast<QPlainTextEdit *>(c)) {
            if (pe->isReadOnly())   // a log; an editor shows the file it edits as it is
                out << pe->toPlainText().split(QLatin1Char('\n'));
        } else if (auto *te = qobject_cast<QTextEdit *>(c)) {
            if (te->isReadOnly())
                out << te->toPlainText().split(QLatin1Char('\n'));
        }
        if (c->contextMenuPolicy() == Qt::ActionsContextMenu)
            for (QAction *a : c->actions())
                if (a->isVisible())
                    out << a->text();
    }
    if (auto *mw = qobject_cast<QMainWindow *>(w))
        for (QAction *a : mw->menuBar()->actions())
            if (a->isVisible()) {
                out << a->text();
                if (QMenu *m = a->menu())
                    for (QAction *s : m->actions())
                        if (s->isVisible())
                            out << s->text();
            }
    return out;
}

// ---- where controls stand -------------------------------------------------------------------------

struct Place {
    QRect rect;        // in the window's coordinates
    QSize hint;        // the size it asks for
    bool fills = false;   // a list, table or text pane: it takes the room it is given
    QString kind;      // class name
    QList<int> tabs;   // a tab bar: the width of each visible tab
    QStringList tabTexts;
};
using Layout = QMap<QString, Place>;

// A name for w inside root that stays the same while root lives: object names up the chain, a
// nameless widget by its class and its place among its siblings of that class.
inline QString pathOf(const QWidget *w, const QWidget *root)
{
    QStringList parts;
    for (const QWidget *p = w; p && p != root; p = p->parentWidget()) {
        QString name = p->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
            int n = 0;
            if (const QObject *parent = p->parent())
                for (const QObject *s : parent->children()) {
                    if (s == p)
                        break;
                    if (s->metaObject() == p->metaObject())
                        ++n;
                }
            name = QStringLiteral("%1#%2%3").arg(QString::fromLatin1(p->metaObject()->className())).arg(n).arg(name);
        }
        parts.prepend(name);
    }
    return parts.join(QLatin1Char('/'));
}

// A part of a compound control (the text field of a spin box, the bars of a scroll area) moves
// with its control.
inline bool partOfControl(const QWidget *w, const QWidget *root)
{
    for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p))
            return true;
        if (p->objectName() == QLatin1String("qt_scrollarea_hcontainer")
            || p->objectName() == QLatin1String("qt_scrollarea_vcontainer"))
            return true;
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    }
    return false;
}

inline bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w)
           || (qobject_cast<const QAbstractSlider *>(w) && !qobject_cast<const QScrollBar *>(w))
           || qobject_cast<const QTabBar *>(w) || qobject_cast<const QProgressBar *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

// A panel that slides or fades is looked at where it comes to rest.
inline void waitForAnimations(QWidget *root)
{
    const auto running = [root] {
        for (QAbstractAnimation *a : root->findChildren<QAbstractAnimation *>())
            if (a->state() == QAbstractAnimation::Running)
                return true;
        return false;
    };
    if (running() && !ampora_test::waitUntil([&] { return !running(); }, 3000))
        ADD_FAILURE() << root->metaObject()->className() << ": a panel still moves after 3 s";
}

// The visible controls of root and where they stand.
inline Layout layoutOf(QWidget *root)
{
    waitForAnimations(root->window());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    Layout out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool why = qEnvironmentVariableIsSet("SWEEP_WHY") && !w->objectName().isEmpty();
        if (!w->isVisible() || (!isControl(w) && !why) || partOfControl(w, root) || w->window() != root->window())
            continue;
        // The page headers of a tool box move as its pages open: that is what it is for.
        if (w->objectName() == QLatin1String("qt_toolbox_toolboxbutton"))
            continue;
        // So do the heads of a column of help panels that open and close.
        if (qobject_cast<QToolButton *>(w) && w->parentWidget()
            && w->parentWidget()->inherits("TVKHelpPanel"))
            continue;
        Place p;
        p.rect = QRect(w->mapTo(root, QPoint(0, 0)), w->size());
        p.kind = QString::fromLatin1(w->metaObject()->className());
        p.hint = w->sizeHint();
        p.fills = qobject_cast<QAbstractScrollArea *>(w) != nullptr;
        if (auto *t = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) {
                    p.tabs << t->tabRect(i).width();
                    p.tabTexts << t->tabText(i);
                }
        out.insert(pathOf(w, root), p);
    }
    return out;
}

// The last parts of a path, enough to find the control.
inline QString shortPath(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    return parts.mid(std::max<qsizetype>(0, parts.size() - 3)).join(QLatin1Char('/'));
}

inline QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Controls of `after` that stand elsewhere or smaller than in `before`, as "path: from -> to".
inline QStringList movedOrSqueezed(const Layout &before, const Layout &after)
{
    QStringList out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto at = before.constFind(it.key());
        if (at == before.cend())
            continue;
        const QRect a = at->rect, b = it->rect;
        // Squeezed: smaller than it was, and than it asks to be (a list or text pane takes the
        // room it is given; only where it stands counts).
        const bool smaller = (b.width() < a.width() && b.width() < it->hint.width())
                             || (b.height() < a.height() && b.height() < it->hint.height());
        if (qEnvironmentVariableIsSet("SWEEP_WHY") && at->hint != it->hint)
            out << QStringLiteral("HINT %1: %2x%3 -> %4x%5").arg(shortPath(it.key())).arg(at->hint.width()).arg(at->hint.height()).arg(it->hint.width()).arg(it->hint.height());
        if (a.topLeft() != b.topLeft() || (smaller && !it->fills) || (qEnvironmentVariableIsSet("SWEEP_WHY") && a.size() != b.size()))
            out << QStringLiteral("%1: %2 -> %3").arg(shortPath(it.key()), rectText(a), rectText(b));
    }
    return out;
}

// Controls too small for their own caption: a tab narrower than its text, a button narrower
// than its caption.
inline QStringList squeezed(QWidget *root)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != root->window())
            continue;
        if (auto *t = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                // A hidden tab takes no room, unless it is the one whose page is shown.
                if (!t->isTabVisible(i) && i != t->currentIndex())
                    continue;
                const QString text = QString(t->tabText(i)).remove(QLatin1Char('&'));
                // Its caption and its picture (the mark of the unit's mode) side by side.
                const int need = t->fontMetrics().horizontalAdvance(text)
                                 + (t->tabIcon(i).isNull() ? 0 : t->iconSize().width());
                const bool vertical = t->shape() == QTabBar::RoundedWest || t->shape() == QTabBar::RoundedEast
                                      || t->shape() == QTabBar::TriangularWest || t->shape() == QTabBar::TriangularEast;
                const int have = !t->isTabVisible(i) ? 0 : vertical ? t->tabRect(i).height() : t->tabRect(i).width();
                if (have < need)
                    out << QStringLiteral("%1 tab \"%2\": %3 px for %4").arg(shortPath(pathOf(t, root)), text).arg(have).arg(need);
            }
        } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty()) {
            const QString text = QString(b->text()).remove(QLatin1Char('&'));
            int need = 0;
            for (const QString &line : text.split(QLatin1Char('\n')))
                need = std::max(need, b->fontMetrics().horizontalAdvance(line));
            // A button that asks for no more width than it has draws its caption its own way
            // (across, on a slide panel's handle).
            if (b->width() < need && b->width() < b->sizeHint().width())
                out << QStringLiteral("%1 \"%2\": %3 px for %4").arg(shortPath(pathOf(b, root)), text).arg(b->width()).arg(need);
        }
    }
    return out;
}

} // namespace sweep
