#include "VKMarkedPager.h"
#include "VKSharedIcon.h"
#include "VKWheelPolicy.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// One drawing shared by every pager.
QIcon markIcon()
{
    return VKSharedIcon(QStringLiteral("pager/mark"), [] {
        QPixmap pm(12, 12);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 100, 0), 1));
        p.setBrush(QColor(0, 200, 0));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        return QIcon(pm);
    });
}

// Stands in for the mark on the other tabs, so that a tab keeps its size whether it is marked
// or not and the tabs and pages never shift when the unit changes mode.
QIcon blankIcon()
{
    return VKSharedIcon(QStringLiteral("pager/blank"), [] {
        QPixmap pm(12, 12);
        pm.fill(Qt::transparent);
        return QIcon(pm);
    });
}

constexpr const char *kCode = "vkModeCode";
constexpr const char *kMarked = "vkMarked";

} // namespace

VKMarkedPager::VKMarkedPager(QWidget *parent) : QTabWidget(parent), m_mark(markIcon()), m_blank(blankIcon())
{
    tabBar()->installEventFilter(this);
    // The tab bar's presses are taken below: what reports a click here is a step key.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        const int from = currentIndex();
        if (index != from && allowChange && !allowChange(from, index)) {
            m_keep = from;   // the step moves the tab bar next: it goes back
            emit tabClicked(index, code(index));
            return;
        }
        {
            QSignalBlocker b(this);
            setCurrentIndex(index);
        }
        emit tabClicked(index, code(index));
    });
    connect(tabBar(), &QTabBar::currentChanged, this, [this] {
        if (m_keep < 0)
            return;
        const int back = m_keep;
        m_keep = -1;
        QSignalBlocker b(this);
        setCurrentIndex(back);
    });
}

int VKMarkedPager::addModePage(QWidget *page, const QString &caption, int c)
{
    page->setProperty(kCode, c);
    page->setProperty(kMarked, false);
    return addTab(page, m_blank, caption);
}

int VKMarkedPager::code(int index) const
{
    const QWidget *w = widget(index);
    return w ? w->property(kCode).toInt() : -1;
}

void VKMarkedPager::setMarked(int index)
{
    for (int i = 0; i < count(); ++i) {
        const bool on = i == index;
        if (widget(i)->property(kMarked).toBool() == on)
            continue;
        widget(i)->setProperty(kMarked, on);
        setTabIcon(i, on ? m_mark : m_blank);
    }
}

void VKMarkedPager::clearMarks() { setMarked(-1); }

bool VKMarkedPager::isMarked(int index) const
{
    const QWidget *w = widget(index);
    return w && w->property(kMarked).toBool();
}

int VKMarkedPager::markedIndex() const
{
    for (int i = 0; i < count(); ++i)
        if (isMarked(i))
            return i;
    return -1;
}

void VKMarkedPager::showMode(int index)
{
    if (index < 0 || index >= count())
        return;
    // The unit's mode, shown unless the user is working the tabs (a key held on them); the pager's
    // own signal is held back, its pages follow.
    VKWheelPolicy::ShowUnitValue(tabBar(), index);
    setMarked(index);
}

bool VKMarkedPager::eventFilter(QObject *o, QEvent *e)
{
    if (o == tabBar() && e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() != Qt::LeftButton)
            return QTabWidget::eventFilter(o, e);
        const int index = tabBar()->tabAt(me->position().toPoint());
        if (index < 0)
            return QTabWidget::eventFilter(o, e);
        const int from = currentIndex();
        if (index != from && allowChange && !allowChange(from, index)) {
            emit tabClicked(index, code(index));
            return true;   // the pager stays where it is
        }
        {
            QSignalBlocker b(this);
            setCurrentIndex(index);
        }
        emit tabClicked(index, code(index));
        return true;
    }
    return QTabWidget::eventFilter(o, e);
}
