/*
 * Keeps an ordered, locked log of the requests the simulated unit saw, numbered from 1 for the
 * trace's life (clear() does not restart the numbers). Each add, reply mark or clear wakes every
 * waiter through one condition variable. Waiters re-test their predicate on the whole entry list
 * under the lock until it holds or the time runs out.
 */
#include "SimTrace.h"

uint64_t SimTrace::add(SimRequest r)
{
    std::function<void(const SimRequest &)> listener;
    {
        std::lock_guard g(m_lock);
        r.seq = m_next++;
        m_entries.push_back(r);
        // The listener is copied under the lock and called after the lock is released, so it may
        // call entries() or size() without blocking on the lock it would otherwise still hold.
        listener = m_listener;
    }
    m_changed.notify_all();
    if (listener)
        listener(r);
    return r.seq;
}

void SimTrace::markReplySent(uint64_t seq)
{
    {
        std::lock_guard g(m_lock);
        // Searches from the newest entry back. A seq that is not found, e.g. after clear(), marks
        // nothing but still wakes waiters.
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->seq == seq) {
                it->replySent = true;
                it->replyTime = std::chrono::steady_clock::now();
                break;
            }
        }
    }
    m_changed.notify_all();
}

std::vector<SimRequest> SimTrace::entries() const
{
    std::lock_guard g(m_lock);
    return m_entries;
}

size_t SimTrace::size() const
{
    std::lock_guard g(m_lock);
    return m_entries.size();
}

void SimTrace::clear()
{
    {
        std::lock_guard g(m_lock);
        m_entries.clear();
    }
    m_changed.notify_all();
}

bool SimTrace::waitFor(const std::function<bool(const std::vector<SimRequest> &)> &pred, int timeoutMs) const
{
    std::unique_lock g(m_lock);
    return m_changed.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return pred(m_entries); });
}

bool SimTrace::waitForCount(size_t n, int timeoutMs) const
{
    return waitFor([n](const std::vector<SimRequest> &e) { return e.size() >= n; }, timeoutMs);
}

bool SimTrace::waitReplySent(uint64_t seq, int timeoutMs) const
{
    return waitFor(
        [seq](const std::vector<SimRequest> &e) {
            for (const auto &r : e)
                if (r.seq == seq)
                    return r.replySent;
            return false;
        },
        timeoutMs);
}

void SimTrace::setListener(std::function<void(const SimRequest &)> listener)
{
    std::lock_guard g(m_lock);
    m_listener = std::move(listener);
}
