/*
 * Greys the area and any added parts by disabling their direct children, going into the containers
 * that hold a kept widget and into a scroll box's viewport instead of disabling them. Each widget
 * it disables is recorded in m_disabled, so Restore enables only those. m_greyed gates Grey,
 * Restore and Regrey, and AddArea greys a new part at once when the greyer is already greyed.
 */
#include "VKAreaGreyer.h"

#include <QScrollArea>

#include <algorithm>

void VKAreaGreyer::SetArea(QWidget *area)
{
    // Slot 0 is the area: setting it again replaces that slot and leaves the added parts in place.
    if (m_areas.empty())
        m_areas.emplace_back(area);
    else
        m_areas.front() = area;
}

void VKAreaGreyer::AddArea(QWidget *area)
{
    // A null slot 0 is held for a later SetArea; the loops skip null entries.
    if (m_areas.empty())
        m_areas.emplace_back(nullptr);
    m_areas.emplace_back(area);
    if (m_greyed && area)
        greyOut(area);
}

void VKAreaGreyer::Keep(QWidget *w)
{
    if (w)
        m_keep.emplace_back(w);
}

void VKAreaGreyer::Grey()
{
    if (m_greyed)
        return;
    m_greyed = true;
    for (const QPointer<QWidget> &a : m_areas)
        if (a)
            greyOut(a);
}

void VKAreaGreyer::Restore()
{
    if (!m_greyed)
        return;
    m_greyed = false;
    for (const QPointer<QWidget> &w : m_disabled)
        if (w)
            w->setEnabled(true);
    m_disabled.clear();
}

void VKAreaGreyer::Regrey()
{
    if (!m_greyed)
        return;
    for (const QPointer<QWidget> &a : m_areas)
        if (a)
            greyOut(a);
}

bool VKAreaGreyer::keeps(QWidget *w) const
{
    return std::any_of(m_keep.begin(), m_keep.end(), [w](const QPointer<QWidget> &k) { return k == w; });
}

void VKAreaGreyer::greyOut(QWidget *w)
{
    for (QWidget *c : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Top-level windows among the children are skipped: such a window is greyed only when it
        // was added as an area of its own.
        if (c->isWindow() || keeps(c))
            continue;
        // A scroll box greys its contents and keeps its bars: a greyed page can still be scrolled
        // to its on-line button.
        if (auto *box = qobject_cast<QScrollArea *>(c)) {
            greyOut(box->viewport());
            continue;
        }
        // Disabling a container that holds a kept control would disable that control too, so such
        // a container is entered instead.
        const bool holdsKept = std::any_of(m_keep.begin(), m_keep.end(),
                                           [c](const QPointer<QWidget> &k) { return k && c->isAncestorOf(k); });
        if (holdsKept) {
            greyOut(c);
        } else if (!c->testAttribute(Qt::WA_ForceDisabled)) {
            c->setEnabled(false);
            m_disabled.emplace_back(c);
        }
    }
}
