#include "LineGuard.h"

#include "MbusUnitMap.h"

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
    speedChanged();
    m_pending.clear();
    m_overflow = false;
    m_widen.clear();
}

void LineGuard::speedChanged()
{
    clearGuard();
    m_owed.clear();
    m_ignored = false;
    m_backFromSilence = false;
    m_lateMs = 0;
    m_inStepSince = {};
    m_lastHeard = {};
    m_lastOwedAt = {};
}

void LineGuard::clearGuard()
{
    m_suspectUntil = {};
    m_heardLate = false;
}

milliseconds LineGuard::lateCap() const
{
    return milliseconds(std::max(2 * (m_timeoutMs + guardSetting()), m_lateMs));
}

bool LineGuard::forgetIgnored(Time now)
{
    // A unit late within the longest lateness the guard waits out is heard within it after the
    // first request it owes. Requests owed for longer than that, with nothing heard from the line
    // since they went out, were ignored by a silent unit or are later than any measure: a lateness
    // measured against them would be the silence's length, and a guard grown to it would keep the
    // line shut long after the unit is back. They tell no lateness any more; their shapes stay owed.
    const auto cap = lateCap();
    while (!m_owed.empty() && now - std::max(m_owed.front(), m_lastHeard) > cap) {
        m_owed.pop_front();
        m_ignored = true;
    }
    return m_ignored;
}

void LineGuard::owe()
{
    // A few are enough to tell a late unit; the oldest are the ones that tell its lateness.
    forgetIgnored(m_sentAt);
    m_lastOwedAt = std::max(m_lastOwedAt, m_sentAt);
    if (m_owed.size() < MaxOwed)
        m_owed.push_back(m_sentAt);
    if (m_pending.size() < MaxOwed) {
        Owed o;
        o.shape = m_current.request.replyShape();
        o.sent = m_sentAt;
        o.asked = m_current.asked;
        o.widened = m_current.request == m_current.asked ? 0 : (m_current.skipFront > 0 ? -1 : 1);
        int first = 0, end = 0;
        o.mapKnown = m_map && m_map->span(o.asked.slave, o.asked.function, o.asked.address, &first, &end);
        m_pending.push_back(o);
    } else {
        m_overflow = true;
    }
}

void LineGuard::growExact(Time heard, Time sent)
{
    // The reply's shape names its request: its lateness is known, not guessed from the oldest owed,
    // so the guard may grow beyond the bound that holds for guesses.
    const int late = static_cast<int>(duration_cast<milliseconds>(heard - sent).count());
    if (late > m_timeoutMs + guardSetting())
        m_lateMs = std::max(m_lateMs, std::min(late + late / 4, MaxLateMs));
    m_inStepSince = {};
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
    const int bound = 2 * (m_timeoutMs + guardSetting());
    const auto grow = [&](Time sent) {
        const int late = static_cast<int>(duration_cast<milliseconds>(at - sent).count());
        if (late > m_timeoutMs + guardSetting())
            m_lateMs = std::max(m_lateMs, std::min(late + late / 4, bound));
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
        // out by timing until every request owed, the one in flight last, is past the longest
        // lateness the guard waits out. The next bytes out of turn, before a clean exchange, tell a
        // unit later than any measure.
        m_ignored = false;
        m_backFromSilence = true;
        if (!m_owed.empty() && !inReplyWindow)
            grow(m_owed.front());
        m_owed.clear();
        if (inReplyWindow)
            m_suspectUntil = std::max(m_suspectUntil, m_sentAt + lateCap());
    } else {
        if (m_backFromSilence)
            m_lateMs = std::max(m_lateMs, bound);
        if (!m_owed.empty()) {
            grow(m_owed.front());
            m_owed.pop_front();
        }
    }
    m_lastHeard = std::max(m_lastHeard, at);
    m_suspectUntil = std::max(m_suspectUntil, at + guard());
}

bool LineGuard::pendingShape(const Shape &s) const
{
    for (const Owed &o : m_pending)
        if (o.shape == s)
            return true;
    return false;
}

bool LineGuard::givenUpOnly(Time now, const Shape &s) const
{
    const auto cap = lateCap();
    for (const Owed &o : m_pending)
        if (o.shape == s && now - std::max(o.sent, m_lastHeard) <= cap)
            return false;
    return true;
}

uint8_t LineGuard::widenFlags(const Request &asked) const
{
    for (const WidenNote &n : m_widen)
        if (n.asked == asked)
            return n.flags;
    return 0;
}

void LineGuard::setWidenFlags(const Request &asked, uint8_t set, uint8_t clear)
{
    for (WidenNote &n : m_widen)
        if (n.asked == asked) {
            n.flags = static_cast<uint8_t>((n.flags & ~clear) | set);
            return;
        }
    if (!set)
        return;
    if (m_widen.size() >= 64)
        m_widen.erase(m_widen.begin());
    m_widen.push_back({asked, set});
}

bool LineGuard::widenBlocked(const Request &asked, bool before) const
{
    return widenFlags(asked) & (before ? NoBefore : NoAfter);
}

bool LineGuard::widen(const Request &asked, int k, Choice *out) const
{
    out->request = asked;
    out->skipFront = 0;
    if (k == 0)
        return true;
    if (!asked.isRead())
        return false;
    // Coils: eight more for each byte more in the reply.
    const int extra = asked.function == 1 ? 8 * k : k;
    const int most = asked.function == 1 ? 2000 : 125;
    const int count = asked.count + extra;
    if (count > most)
        return false;
    const uint8_t flags = widenFlags(asked);
    int first = 0, end = 0x10000;
    const bool known = m_map && m_map->span(asked.slave, asked.function, asked.address, &first, &end);
    bool after, before;
    if (known) {
        // Inside the span that holds the read, and only there.
        if (asked.address < first || asked.address + asked.count > end)
            return false;
        after = !(flags & NoAfter) && asked.address + count <= end;
        before = !(flags & NoBefore) && asked.address - extra >= first;
    } else {
        // Past the read while the unit has not shown the map to end there; before it only once it
        // has shown or hinted that (a read widened past it went unanswered), never past what the
        // unit has shown. A hint is no proof (a late unit leaves widened reads unanswered too):
        // it makes the read try the other side first, and keeps no shape from being used.
        const bool afterRoom = !(flags & NoAfter) && asked.address + count - 1 <= 0xFFFF;
        const bool beforeRoom = (flags & (NoAfter | AfterUnanswered)) && !(flags & NoBefore) && asked.address - extra >= 0;
        const bool preferBefore = (flags & AfterUnanswered) && !(flags & BeforeUnanswered);
        after = afterRoom && !(preferBefore && beforeRoom);
        before = beforeRoom;
    }
    out->request.count = count;
    if (after)
        return true;
    if (!before)
        return false;
    out->request.address = asked.address - extra;
    out->skipFront = extra;
    return true;
}

LineGuard::Choice LineGuard::choose(Time now, const Request &asked)
{
    Choice c;
    c.request = asked;
    c.asked = asked;
    forgetIgnored(now);
    if (m_suspectUntil != Time{} && now >= m_suspectUntil)
        clearGuard();
    if (m_pending.empty() && !m_overflow && m_suspectUntil == Time{})
        return c;   // in step
    if (asked.hasShape() && !m_overflow) {
        // The fewest extra items that make the reply differ from every one still owed.
        for (int k = 0; k <= MaxExtra; ++k) {
            Choice w;
            w.asked = asked;
            if (!widen(asked, k, &w))
                break;
            if (pendingShape(w.request.replyShape()))
                continue;
            w.mode = Mode::ByShape;
            return w;
        }
        // Every shape owed. One owed only by requests given up (nothing heard for longer than the
        // longest lateness the guard waits out since they went out) is used again once the line
        // is quiet for the guard: timing decides against those, shapes against the rest.
        for (int k = 0; k <= MaxExtra; ++k) {
            Choice w;
            w.asked = asked;
            if (!widen(asked, k, &w))
                break;
            if (!givenUpOnly(now, w.request.replyShape()))
                continue;
            w.mode = Mode::ByShape;
            w.waitQuiet = true;
            return w;
        }
    }
    // Shapes cannot differ: nothing goes out until the line has been quiet for the guard and a
    // reply to the newest request owed would be later than the longest lateness the guard waits
    // out; the reply is then taken. Sent sooner, it would meet the late reply as often as its own.
    if (m_lastOwedAt != Time{} && m_lastOwedAt + lateCap() > now)
        m_suspectUntil = std::max(m_suspectUntil, m_lastOwedAt + lateCap());
    c.mode = Mode::ByTime;
    c.waitQuiet = true;
    return c;
}

LineGuard::Time LineGuard::quietLimit(Time now) const
{
    return std::max(m_suspectUntil, now) + QuietGuardPeriods * guard();
}

void LineGuard::sent(Time at, const Choice &choice)
{
    m_current = choice;
    m_sentAt = at;
}

LineGuard::Verdict LineGuard::reply(Time start, Time end, const Shape &shape)
{
    const Shape own = m_current.request.replyShape();
    const bool exception = shape.slave == own.slave && shape.function == (own.function | 0x80);
    if (shape == own)
        return Verdict::Take;
    if (exception) {
        if (m_current.mode != Mode::ByShape)
            return Verdict::Exception;
        // Exception replies have one shape whatever was asked.
        if (!(m_current.request == m_current.asked)) {
            // The widened read may reach past an end of the unit's map, or this is the late answer
            // of an earlier request: the widened read may still be answered, and this read is not
            // widened that way any more.
            setWidenFlags(m_current.asked, m_current.skipFront > 0 ? NoBefore : NoAfter);
            owe();
            return Verdict::RetryExact;
        }
        for (const Owed &o : m_pending)
            if (o.shape.slave == own.slave && o.shape.function == own.function) {
                // An earlier request of this code may have earned it. This request may itself be
                // answered late, so the guard covers it too.
                heardLate(start, true);
                owe();
                m_suspectUntil = std::max({m_suspectUntil, end + guard(), m_sentAt + milliseconds(m_timeoutMs) + guard()});
                return Verdict::Refuse;
            }
        return Verdict::Exception;
    }
    // Another shape: a late reply of an earlier request (the unit answers in turn: nothing sent
    // before it is owed any more), or none of ours.
    const auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Owed &o) { return o.shape == shape; });
    if (it != m_pending.end()) {
        const Owed named = *it;
        m_pending.erase(m_pending.begin(), it + 1);
        heardLate(start);
        growExact(start, named.sent);
        // A widened read answered, however late: the map holds what it asked for.
        if (named.widened != 0)
            setWidenFlags(named.asked, 0, named.widened > 0 ? AfterUnanswered : BeforeUnanswered);
        return Verdict::PassOver;
    }
    if (m_current.mode == Mode::ByShape && m_overflow) {
        // More were owed than are remembered: it may be the reply of one of those.
        heardLate(start);
        return Verdict::PassOver;
    }
    // No reply to anything owed (another slave, a frame of no request sent): the request fails at
    // once, as it would in step, rather than waiting out its time-out behind it.
    return Verdict::Mismatch;
}

void LineGuard::timedOut(Time now)
{
    // The reply may still come: the guard runs from now.
    m_inStepSince = {};
    owe();
    m_suspectUntil = std::max(m_suspectUntil, now + guard());
    // A read widened past a map the unit has not told: it may reach past its end. It is told apart
    // before its registers instead until the unit tells which (the read as asked answered: the map
    // ends there; the widened one answered late: it does not).
    // A read as asked that goes unanswered too tells a unit late or silent, not a map's end: what
    // widened reads left unanswered before it hints at nothing.
    if (m_current.request == m_current.asked) {
        for (WidenNote &n : m_widen)
            n.flags &= static_cast<uint8_t>(~(AfterUnanswered | BeforeUnanswered));
    } else if (!m_pending.empty() && !m_pending.back().mapKnown && m_pending.back().sent == m_sentAt
               && m_lastHeard != Time{} && m_sentAt - m_lastHeard <= lateCap()) {
        // Only while the unit was heard of late: a silent one leaves every read unanswered.
        setWidenFlags(m_current.asked, m_current.skipFront > 0 ? BeforeUnanswered : AfterUnanswered);
    }
}

void LineGuard::failed(Time now, bool exceptionReply)
{
    // An exception reply is an answer in step; anything else breaks the run that lets a grown
    // guard come back down.
    if (!exceptionReply)
        m_inStepSince = {};
    if (m_current.mode != Mode::InStep && !exceptionReply) {
        // Something answered while earlier requests were owed or the guard ran: this request may
        // still be answered late.
        heardLate(now, true);
        owe();
        m_suspectUntil = std::max(m_suspectUntil, m_sentAt + milliseconds(m_timeoutMs) + guard());
    }
}

void LineGuard::answered(Time now)
{
    // The read as asked is answered where its widened form went unanswered: the map ends there.
    if (m_current.request == m_current.asked && m_current.asked.isRead()) {
        const uint8_t f = widenFlags(m_current.asked);
        if (f & (AfterUnanswered | BeforeUnanswered))
            setWidenFlags(m_current.asked, ((f & AfterUnanswered) ? NoAfter : 0) | ((f & BeforeUnanswered) ? NoBefore : 0),
                          AfterUnanswered | BeforeUnanswered);
    } else if (m_current.asked.isRead()) {
        setWidenFlags(m_current.asked, 0, m_current.skipFront > 0 ? BeforeUnanswered : AfterUnanswered);
    }
    // A unit answers in turn: nothing sent before this request is owed any more.
    clearGuard();
    m_owed.clear();
    m_pending.clear();
    m_overflow = false;
    m_ignored = false;
    m_backFromSilence = false;
    m_lastHeard = now;
    m_lastOwedAt = {};
    // The guard grew to wait out a reply that late. Once the line has stayed in step for longer
    // than that (clean exchanges only; a late byte meanwhile is heard before the next request and
    // breaks the run), no request from before the run can still be answered within the grown
    // guard, and every request in the run was answered: nothing it grew for is owed. If the unit
    // turns late again, its late reply is heard and grows it again.
    if (m_lateMs > 0) {
        if (m_inStepSince == Time{})
            m_inStepSince = m_sentAt;
        else if (now - m_inStepSince > milliseconds(m_lateMs)) {
            m_lateMs = 0;
            m_inStepSince = {};
        }
    }
}
