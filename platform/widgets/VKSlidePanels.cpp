/*
 * Overlays the host's right edge with a frame that holds a column of handle buttons beside a
 * stacked widget, one page per panel (a lock button above a scroll area around the contents). A
 * property animation moves the frame's geometry between place(false), where only the handle column
 * is inside the host, and place(true), where the current panel's width is added. Event filters on
 * the host, the anchor and fit-to-contents panels call reposition whenever those change. Removed
 * panels keep their page, handle and lock in m_removed, so inserting the same contents again
 * reuses them.
 */
#include "VKSlidePanels.h"
#include "VKWheelPolicy.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Duration of one slide, in milliseconds.
constexpr int kSlideMs = 180;

// A handle: an arrow pointing where a click moves the panel, and the caption written upwards.
class VKSlideHandle : public QToolButton
{
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override
    {
        // Tall enough for the upward caption plus room for the arrow above it; the width is the
        // column's.
        return {VKSlidePanels::HandleWidth, fontMetrics().horizontalAdvance(text()) + 40};
    }
    void setOpen(bool open)
    {
        m_open = open;
        update();
    }
    bool isOpen() const { return m_open; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        // Text and arrow are cleared so the style draws only the button face; both are painted by
        // hand below.
        opt.text.clear();
        opt.arrowType = Qt::NoArrow;
        opt.features &= ~QStyleOptionToolButton::Arrow;
        if (m_open)
            opt.state |= QStyle::State_On;
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
        const QRect r = rect();
        const int w = fontMetrics().horizontalAdvance(text());
        QStyleOption arrow;
        arrow.initFrom(this);
        // The arrow box ends 10 pixels above the upper end of the rotated caption, which reaches
        // w/2 above the centre.
        arrow.rect = QRect(r.left() + 4, r.center().y() - 8 - w / 2 - 14, r.width() - 8, 12);
        p.drawPrimitive(m_open ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft, arrow);
        p.save();
        p.translate(r.center());
        // After the -90 degree turn the text runs bottom to top; the rect is centred on the
        // origin, so the caption stays centred on the handle.
        p.rotate(-90);
        p.drawText(QRect(-w / 2 - 2, -r.width() / 2, w + 4, r.width()), Qt::AlignCenter, text());
        p.restore();
    }

private:
    bool m_open = false;
};

} // namespace

VKSlidePanels::VKSlidePanels(QWidget *host) : QFrame(host), m_host(host)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_handles = new QWidget(this);
    m_handles->setObjectName(QStringLiteral("handles"));
    m_handles->setFixedWidth(HandleWidth);
    m_handleColumn = new QVBoxLayout(m_handles);
    m_handleColumn->setContentsMargins(0, 0, 0, 0);
    m_handleColumn->setSpacing(1);
    h->addWidget(m_handles);
    m_stack = new QStackedWidget(this);
    h->addWidget(m_stack, 1);
    // Animates the frame's own geometry between its closed and open places.
    m_slide = new QPropertyAnimation(this, "geometry", this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // The page may have changed size while the panel moved.
    connect(m_slide, &QPropertyAnimation::finished, this, [this] { setGeometry(place(m_open)); });
    // The host's resizes, moves and shows reach eventFilter, which re-places the frame.
    host->installEventFilter(this);
    setGeometry(place(false));
    // Starts closed and on top of the host's other children.
    raise();
}

VKSlidePanels::~VKSlidePanels() = default;

int VKSlidePanels::addItem(QWidget *content, const QString &caption) { return insertItem(count(), content, caption); }

int VKSlidePanels::insertItem(int index, QWidget *content, const QString &caption)
{
    // Null or already present contents are not added again; the result is the existing index, or
    // -1 for null.
    if (!content || indexOf(content) >= 0)
        return indexOf(content);
    // Out-of-range positions are clamped: -3 inserts first, 99 appends.
    index = std::clamp(index, 0, count());
    Item item;
    // Contents removed earlier get their old page, handle and lock back, keeping lock state and
    // widths.
    const auto was = std::find_if(m_removed.begin(), m_removed.end(), [&](const Item &i) { return i.content == content; });
    if (was != m_removed.end()) {
        item = *was;
        m_removed.erase(was);
        // Someone may have moved the contents elsewhere meanwhile.
        if (content->parentWidget() != item.scroll->viewport()) {
            // Releases whatever the scroll area now holds so the contents can be put back in it.
            item.scroll->takeWidget();
            item.scroll->setWidget(content);
        }
    } else {
        item.content = content;
        item.page = new QWidget(m_stack);
        auto *v = new QVBoxLayout(item.page);
        v->setContentsMargins(2, 2, 2, 2);
        item.lock = new QToolButton(item.page);
        item.lock->setObjectName(content->objectName() + QStringLiteral("Lock"));
        item.lock->setCheckable(true);
        item.lock->setText(m_lockText);
        v->addWidget(item.lock, 0, Qt::AlignRight);
        // Contents taller than the page scroll inside the panel.
        auto *scroll = new QScrollArea(item.page);
        item.scroll = scroll;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        v->addWidget(scroll, 1);
        item.handle = new VKSlideHandle(m_handles);
        item.handle->setObjectName(content->objectName() + QStringLiteral("Handle"));
        item.handle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        item.handle->setFixedWidth(HandleWidth);
        // The lambdas capture the button, not an index, because inserts and removals shift
        // indexes; indexOfHandle finds the current one.
        connect(item.handle, &QToolButton::clicked, this, [this, b = item.handle] { handleClicked(b); });
        connect(item.lock, &QToolButton::toggled, this, [this, b = item.lock](bool on) { lockToggled(b, on); });
    }
    item.handle->setText(caption);
    m_items.insert(m_items.begin() + index, item);
    m_handleColumn->insertWidget(index, item.handle);
    item.handle->show();
    // The stack's order need not match m_items, because pages are always chosen by pointer.
    m_stack->addWidget(item.page);
    content->show();
    // The first panel becomes current. An insert at or before the current one shifts it so the
    // same panel stays shown: with current 2, an insert at 1 makes current 3.
    if (m_current < 0)
        setCurrentIndex(0);
    else if (index <= m_current)
        ++m_current;
    updateHandles();
    return index;
}

void VKSlidePanels::removeItem(int index)
{
    if (index < 0 || index >= count())
        return;
    // Copied before the erase, because the item moves on to m_removed.
    const Item item = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    // The handle and page are only detached and hidden, not deleted, so a later insert can restore
    // them.
    m_handleColumn->removeWidget(item.handle);
    item.handle->hide();
    m_stack->removeWidget(item.page);
    item.page->hide();
    m_removed.push_back(item);
    if (m_items.empty()) {
        m_current = -1;
        if (m_open)
            slide(false);
    } else if (index < m_current || m_current >= count()) {
        setCurrentIndex(std::max(0, m_current - 1));
    } else if (index == m_current) {
        // Removing the current panel from the middle shows the panel that moved into its index.
        setCurrentIndex(m_current);
    }
    updateHandles();
}

int VKSlidePanels::indexOf(const QWidget *content) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].content == content)
            return static_cast<int>(i);
    return -1;
}

QWidget *VKSlidePanels::widget(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)].content : nullptr;
}

QString VKSlidePanels::itemText(int index) const
{
    const QToolButton *h = handle(index);
    return h ? h->text() : QString();
}

void VKSlidePanels::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    m_current = index;
    m_stack->setCurrentWidget(m_items[static_cast<size_t>(index)].page);
    updateHandles();
    // Panels differ in width.
    if (m_slide->state() != QAbstractAnimation::Running)
        setGeometry(place(m_open));
}

QToolButton *VKSlidePanels::handle(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)].handle : nullptr;
}

QToolButton *VKSlidePanels::lockButton(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)].lock : nullptr;
}

bool VKSlidePanels::isLocked(int index) const
{
    const QToolButton *l = lockButton(index);
    return l && l->isChecked();
}

void VKSlidePanels::setLockText(const QString &text)
{
    m_lockText = text;
    // Removed panels are updated too, so a restored panel shows the present text.
    for (auto *list : {&m_items, &m_removed})
        for (Item &i : *list)
            i.lock->setText(text);
}

void VKSlidePanels::setTopAnchor(QWidget *anchor)
{
    // The filter moves from the old anchor to the new one; a deleted anchor reads as null through
    // the QPointer.
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = anchor;
    if (m_anchor)
        m_anchor->installEventFilter(this);
    reposition();
}

void VKSlidePanels::setOpenWidth(int width)
{
    m_openWidth = width;
    reposition();
}

void VKSlidePanels::setItemOpenWidth(const QWidget *content, int width)
{
    for (auto *list : {&m_items, &m_removed})
        for (Item &i : *list)
            if (i.content == content)
                i.openWidth = width;
    reposition();
}

void VKSlidePanels::setItemFitsContents(QWidget *content, int margin)
{
    for (auto *list : {&m_items, &m_removed})
        for (Item &i : *list)
            if (i.content == content)
                i.fitMargin = std::max(0, margin);
    // The contents' LayoutRequest events now reach eventFilter, which re-places the frame while
    // this panel is current.
    content->installEventFilter(this);
    reposition();
}

int VKSlidePanels::openWidth() const
{
    // With no current panel, the common width applies.
    if (m_current < 0 || m_current >= count())
        return m_openWidth;
    const Item &i = m_items[static_cast<size_t>(m_current)];
    // Fitting the contents takes precedence over a fixed item width.
    if (i.fitMargin >= 0)
        return i.content->sizeHint().width() + i.fitMargin;
    return i.openWidth > 0 ? i.openWidth : m_openWidth;
}

QRect VKSlidePanels::place(bool open) const
{
    // Below the anchor, so that what it holds (the on-line button, the scanner) stays in sight.
    int top = 0;
    // A hidden anchor is ignored, and the panels then start at the host's top.
    if (m_anchor && m_anchor->isVisibleTo(m_host))
        top = std::max(0, m_anchor->mapTo(m_host, QPoint(0, m_anchor->height())).y() + 4);
    // The panel plus the handles, never wider than the host nor narrower than the handles: a host
    // 300 wide with open width 440 gives 300.
    const int w = std::min(openWidth() + HandleWidth, std::max(HandleWidth, m_host->width()));
    const int h = std::max(0, m_host->height() - top);
    // When closed, the frame is pushed right so that only the handle column stays inside the host.
    const int x = open ? m_host->width() - w : m_host->width() - HandleWidth;
    return QRect(x, top, w, h);
}

void VKSlidePanels::reposition()
{
    // While a slide runs, the animation owns the geometry; the finished handler places the frame
    // afterwards.
    if (m_slide->state() != QAbstractAnimation::Running)
        setGeometry(place(m_open));
    raise();
}

void VKSlidePanels::slide(bool open)
{
    // With no panels there is nothing to open.
    if (open && m_items.empty())
        return;
    // A panel closed drops what was typed in it and not committed.
    if (!open && m_open && VKWheelPolicy::LiveArea(this))
        if (QWidget *c = widget(m_current))
            VKWheelPolicy::EndEdits(c);
    // Set at the start, so isOpen is already true while sliding in and false while sliding out.
    m_open = open;
    updateHandles();
    raise();
    // Stopping any running slide lets the new one start from wherever the frame now stands.
    m_slide->stop();
    const QRect to = place(open);
    // A hidden host is not animated; the frame jumps straight to its place.
    if (!m_host->isVisible()) {
        setGeometry(to);
        return;
    }
    m_slide->setStartValue(geometry());
    m_slide->setEndValue(to);
    m_slide->start();
}

void VKSlidePanels::slideIn(int index)
{
    if (index < 0 || index >= count())
        return;
    setCurrentIndex(index);
    if (!m_open)
        slide(true);
    else
        raise();
}

// Lock buttons map to their panel too, so lockToggled uses the same lookup.
int VKSlidePanels::indexOfHandle(const QObject *o) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].handle == o || m_items[i].lock == o)
            return static_cast<int>(i);
    return -1;
}

void VKSlidePanels::handleClicked(QToolButton *h)
{
    const int index = indexOfHandle(h);
    if (index < 0)
        return;
    // A click on the open panel's handle closes it; a click on any other handle switches to that
    // panel.
    if (m_open && index == m_current) {
        // A locked panel stays out.
        if (!isLocked(index))
            slide(false);
        return;
    }
    slideIn(index);
    emit slidIn(index);
}

void VKSlidePanels::lockToggled(QToolButton *l, bool locked)
{
    const int index = indexOfHandle(l);
    if (index < 0)
        return;
    // Locking brings the panel out; unlocking leaves it where it is.
    if (locked)
        slideIn(index);
    emit lockChanged(index, locked);
    // Whatever the page sent back on the lock, the panel ends in front of it.
    if (locked)
        raise();
}

void VKSlidePanels::updateHandles()
{
    // Only the shown panel's handle is marked open, and only while the frame is out.
    for (size_t i = 0; i < m_items.size(); ++i)
        static_cast<VKSlideHandle *>(m_items[i].handle)->setOpen(m_open && static_cast<int>(i) == m_current);
}

bool VKSlidePanels::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
        // Moves, resizes and shows of the host or anchor re-place the frame.
        if (o == m_host || o == m_anchor)
            reposition();
        break;
    case QEvent::LayoutRequest:
        // The shown panel's contents asked for another size: an open panel follows them.
        if (m_current >= 0 && m_current < count() && o == m_items[static_cast<size_t>(m_current)].content
            && m_items[static_cast<size_t>(m_current)].fitMargin >= 0)
            reposition();
        break;
    default:
        break;
    }
    // Events are passed on, never swallowed, so the watched widgets still handle them.
    return QFrame::eventFilter(o, e);
}
