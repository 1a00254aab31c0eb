#include "LineGuard.h"

#include <algorithm>

using namespace std::chrono;

LineGuard::Shape LineGuard::Request::replyShape() const
{
    switch (function) {
    case 1:
        return {slave, function, (count + 7) / 8, 0};
    case 3:
        return {slave, function, 2 * count, 0};
    case 5:
    case 6:
        return {slave, function, address, value};
    case 16:
        return {slave, function, address, count};
    default:
        return {slave, function, -1, -1};
    }
}

bool LineGuard::shapeOfReply(const uint8_t *f, int len, Shape *shape)
{
    if (len < 5)
        return false;
    const int slave = f[0];
    const int function = f[1];
    if (function & 0x80) {
        if (len != 5)
            return false;
        *shape = {slave, function, f[2], 0};
        return true;
    }
    switch (function) {
    case 1:
    case 3:
        if (len != f[2] + 5)
            return false;
        *shape = {slave, function, f[2], 0};
        return true;
    case 5:
    case 6:
    case 16:
        if (len != 8)
            return false;
        *shape = {slave, function, f[2] << 8 | f[3], f[4] << 8 | f[5]};
        return true;
    default:
        return false;
    }
}

int LineGuard::guardInForce() const
{
    return std::max(guardSetting(), m_lateMs);
}

void LineGuard::reset()
{
    clearGuard();
    m_owed.clear();
    m_ignored = false;
    m_backFromSilence = false;
    m_lateMs = 0;
    m_inStepSince = {};
    m_lastHeard = {};
    m_pending.clear();
    m_forgotten.clear();
    m_overflow = false;
    m_noWiden.clear();
}

void LineGuard::clearGuard()
{
    m_suspectUntil = {};
    m_heardLate = false;
    m_speculative = false;
}

milliseconds LineGuard::lateCap() const
{
    return milliseconds(2 * (m_timeoutMs + guardSetting()));
}

bool LineGuard::forgetIgnored(Time now)
{
    // A unit late within the longest lateness the guard ever waits out is heard within it after
    // the first request it owes. Requests owed for longer than that, with nothing heard from the
    // line since they went out, were ignored by a silent unit, not answered late: a lateness
    // measured against them would be the silence's length, and a guard grown to it would keep the
    // line shut long after the unit is back. They are forgotten; what went out since is still owed.
    const auto cap = lateCap();
    while (!m_owed.empty() && now - std::max(m_owed.front(), m_lastHeard) > cap) {
        m_owed.pop_front();
        m_ignored = true;
    }
    while (!m_pending.empty() && now - std::max(m_pending.front().sent, m_lastHeard) > cap) {
        if (std::find(m_forgotten.begin(), m_forgotten.end(), m_pending.front().shape) == m_forgotten.end())
            m_forgotten.push_back(m_pending.front().shape);
        m_pending.erase(m_pending.begin());
    }
    return m_ignored;
}

void LineGuard::owe()
{
    // A few are enough to tell a late unit; the oldest are the ones that tell its lateness.
    forgetIgnored(m_sentAt);
    if (m_owed.size() < MaxOwed)
        m_owed.push_back(m_sentAt);
    if (m_pending.size() < MaxOwed)
        m_pending.push_back({m_current.request.replyShape(), m_sentAt});
    else
        m_overflow = true;
}

void LineGuard::heardLate(Time at, bool inReplyWindow)
{
    // Bytes while the line should be quiet: taken as the reply to the oldest request still owed.
    // One later than time-out + guard makes the guard grow to its lateness, within a bound, so that
    // a unit this late is waited out from now on.
    m_heardLate = true;
    m_inStepSince = {};
    // The grown guard keeps a quarter in hand: a late unit answering its requests in turn sends
    // its replies about its lateness apart, and a busy unit or machine stretches that a little.
    // Waited out to the millisecond, the next reply would land in the next request's window.
    const auto grow = [&](Time sent) {
        const int late = static_cast<int>(duration_cast<milliseconds>(at - sent).count());
        if (late > m_timeoutMs + guardSetting())
            m_lateMs = std::max(m_lateMs, std::min(late + late / 4, static_cast<int>(lateCap().count())));
    };
    if (forgetIgnored(at)) {
        // The first bytes after a silence. Between requests nothing answers in time: the unit is
        // late, by as much as the oldest request owed tells. In a reply window they tell nothing:
        // they may be the unit back, answering the request in flight at once, or late, answering
        // any request it heard as it came back. Measured from the oldest request owed, a unit that
        // answers at once would seem late by most of the silence, and the grown guard would keep
        // the line shut long after; measured from the newest, a unit that answers in turn but
        // later than the polls come (its replies queue up) would seem in step, and its next reply
        // would land in the next request's window. So the guard does not grow, but nothing goes
        // out until every request owed, the one in flight last, is past the longest lateness the
        // guard waits out: a unit that late answers in the meantime, and is caught out of turn.
        // The next bytes out of turn, before a clean exchange, tell a unit later than any measure.
        m_ignored = false;
        m_backFromSilence = true;
        if (!m_owed.empty() && !inReplyWindow)
            grow(m_owed.front());
        m_owed.clear();
        if (inReplyWindow)
            m_suspectUntil = std::max(m_suspectUntil, m_sentAt + lateCap());
    } else {
        if (m_backFromSilence)
            m_lateMs = static_cast<int>(lateCap().count());
        if (!m_owed.empty()) {
            grow(m_owed.front());
            m_owed.pop_front();
        }
    }
    m_lastHeard = std::max(m_lastHeard, at);
    m_suspectUntil = std::max(m_suspectUntil, at + guard());
}

bool LineGuard::pendingShape(const Shape &s, bool withForgotten) const
{
    for (const Owed &o : m_pending)
        if (o.shape == s)
            return true;
    return withForgotten && std::find(m_forgotten.begin(), m_forgotten.end(), s) != m_forgotten.end();
}

bool LineGuard::widen(const Request &asked, int k, Choice *out) const
{
    out->request = asked;
    out->skipFront = 0;
    if (k == 0)
        return true;
    if (!asked.isRead() || std::find(m_noWiden.begin(), m_noWiden.end(), asked) != m_noWiden.end())
        return false;
    // Coils: eight more for each byte more in the reply.
    const int extra = asked.function == 1 ? 8 * k : k;
    const int most = asked.function == 1 ? 2000 : 125;
    const int count = asked.count + extra;
    if (count > most)
        return false;
    out->request.count = count;
    if (asked.address + count - 1 <= 0xFFFF)
        return true;   // the extra items after the ones asked for
    if (asked.address - extra < 0)
        return false;
    out->request.address = asked.address - extra;   // before them
    out->skipFront = extra;
    return true;
}

LineGuard::Choice LineGuard::choose(Time now, const Request &asked)
{
    Choice c;
    c.request = asked;
    c.asked = asked;
    m_speculative = false;
    forgetIgnored(now);
    if (m_suspectUntil != Time{} && now >= m_suspectUntil)
        clearGuard();
    if (m_pending.empty() && !m_overflow && m_suspectUntil == Time{})
        return c;   // in step
    if (asked.hasShape() && !m_overflow) {
        // The fewest extra items that make the reply differ from every one still owed (and from
        // the forgotten ones where that is possible).
        for (bool withForgotten : {true, false}) {
            // A unit heard out of turn since it came back from a silence may be later than the
            // guard's bound: the requests it ignored may still be answered.
            if (!withForgotten && m_backFromSilence)
                break;
            for (int k = 0; k <= MaxExtra; ++k) {
                Choice w;
                w.asked = asked;
                if (!widen(asked, k, &w))
                    break;
                if (pendingShape(w.request.replyShape(), withForgotten))
                    continue;
                w.mode = Mode::ByShape;
                return w;
            }
        }
    }
    if (m_suspectUntil == Time{})
        return c;   // the guard has run out: in step as far as timing can tell
    c.mode = Mode::ByTime;
    // A write is not sent on a guess (a unit may act on it twice); a read after a late byte would
    // only meet the next late reply.
    if (m_heardLate || !asked.isRead())
        c.waitQuiet = true;
    else
        m_speculative = true;
    return c;
}

LineGuard::Time LineGuard::quietLimit(Time now) const
{
    return std::max(m_suspectUntil, now) + QuietGuardPeriods * guard();
}

void LineGuard::sent(Time at, const Choice &choice)
{
    m_current = choice;
    if (choice.waitQuiet)
        m_current.mode = Mode::ByTime;   // after the quiet wait: taken as in step
    m_sentAt = at;
}

LineGuard::Verdict LineGuard::reply(Time start, Time end, const Shape &shape)
{
    const Shape own = m_current.request.replyShape();
    const bool exception = shape.slave == own.slave && shape.function == (own.function | 0x80);
    const bool ownShape = shape == own || exception;
    const auto refuse = [&] {
        // It began while a late reply could still come: it may be that reply. This request may
        // itself be answered late, so the guard covers it too.
        heardLate(start, true);
        owe();
        m_suspectUntil = std::max({m_suspectUntil, end + guard(), m_sentAt + milliseconds(m_timeoutMs) + guard()});
        m_speculative = false;
        return Verdict::Refuse;
    };
    switch (m_current.mode) {
    case Mode::InStep:
        break;
    case Mode::ByShape:
        if (exception) {
            // Exception replies have one shape whatever was asked.
            if (!(m_current.request == m_current.asked)) {
                // The widened read may reach past the unit's map, or this is the late answer of
                // an earlier request: the widened read may still be answered, and this read goes
                // as asked from now on.
                if (std::find(m_noWiden.begin(), m_noWiden.end(), m_current.asked) == m_noWiden.end()) {
                    if (m_noWiden.size() >= 32)
                        m_noWiden.erase(m_noWiden.begin());
                    m_noWiden.push_back(m_current.asked);
                }
                owe();
                return Verdict::RetryExact;
            }
            for (const Owed &o : m_pending)
                if (o.shape.slave == own.slave && o.shape.function == own.function)
                    return refuse();   // an earlier request of this code may have earned it
            break;
        }
        if (shape == own)
            return Verdict::Take;
        // Another shape: a late reply of an earlier request, or none of ours.
        {
            const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                         [&](const Owed &o) { return o.shape == shape; });
            if (it != m_pending.end())
                m_pending.erase(m_pending.begin(), it + 1);   // a unit answers in turn
        }
        heardLate(start);
        return Verdict::PassOver;
    case Mode::ByTime:
        if (m_speculative && ownShape) {
            // A reply that begins just after the guard is as likely the late one, a little later
            // than the guard, as this request's own: for as long again as this request was on the
            // line while the guard ran, it is refused. A unit that late would otherwise stay one
            // reply behind for good, each late reply landing just after the guard of the request
            // it is taken for.
            const auto trustFrom = m_suspectUntil + (m_suspectUntil - m_sentAt);
            if (start < trustFrom)
                return refuse();
            clearGuard();
        }
        break;
    }
    if (!ownShape)
        return Verdict::Mismatch;
    return exception ? Verdict::Exception : Verdict::Take;
}

void LineGuard::timedOut(Time now)
{
    // The reply may still come: the guard runs from now.
    m_inStepSince = {};
    owe();
    m_suspectUntil = std::max(m_suspectUntil, now + guard());
    m_speculative = false;
}

void LineGuard::failed(Time now, bool exceptionReply)
{
    // An exception reply is an answer in step; anything else breaks the run that lets a grown
    // guard come back down.
    if (!exceptionReply)
        m_inStepSince = {};
    if (m_speculative || (m_current.mode == Mode::ByShape && !exceptionReply)) {
        // Something answered while the guard ran, or while earlier requests were owed: this
        // request may still be answered late.
        heardLate(now, true);
        owe();
        m_suspectUntil = std::max(m_suspectUntil, m_sentAt + milliseconds(m_timeoutMs) + guard());
    }
    m_speculative = false;
}

void LineGuard::answered(Time now)
{
    // A unit answers in turn: nothing sent before this request is owed any more.
    clearGuard();
    m_owed.clear();
    m_pending.clear();
    m_forgotten.clear();
    m_overflow = false;
    m_ignored = false;
    m_backFromSilence = false;
    m_lastHeard = now;
    // The guard grew to wait out a reply that late. Once the line has stayed in step for longer
    // than that (clean exchanges only; a late byte meanwhile is heard before the next request and
    // breaks the run), no request from before the run can still be answered within the grown
    // guard, and every request in the run was answered: nothing it grew for is owed. If the unit
    // turns late again, the chained guard refuses that reply and grows it again.
    if (m_lateMs > 0) {
        if (m_inStepSince == Time{})
            m_inStepSince = m_sentAt;
        else if (now - m_inStepSince > milliseconds(m_lateMs)) {
            m_lateMs = 0;
            m_inStepSince = {};
        }
    }
}
