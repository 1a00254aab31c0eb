// The late-reply rules of the serial line in virtual time: a unit that answers in turn, late, cut
// short, after a silence, or under noise, polled as the polling threads poll it, with the rules of
// LineGuard deciding what goes out and what each reply is taken for. Every reply carries the number
// of the request it answers, so a reply taken for another request's is counted.
#include "LineGuard.h"
#include "MbusUnitMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Time = LineGuard::Time;
using ms = std::chrono::milliseconds;
using us = std::chrono::microseconds;

constexpr int kBaud = 19200;

us lineTime(int bytes)
{
    return us(static_cast<long long>(bytes * 11.0 * 1e6 / kBaud));
}
const us kGap = us(static_cast<long long>(38.5 * 1e6 / kBaud));

// What the unit does with its n-th reply (1 for its first).
struct UnitBehaviour {
    int lateEvery = 0;      // every lateEvery-th reply comes lateMs after the request
    int lateMs = 0;
    int cutEvery = 0;       // every cutEvery-th reply loses its last three bytes
    ms silentFrom{-1};      // requests heard in [silentFrom, silentTo) get no answer
    ms silentTo{-1};
    int noiseEveryMs = 0;   // one stray byte this often, from noiseFrom on
    ms noiseFrom{0};
    int mapEnd = 0x10000;   // registers from here on are past the unit's map
    bool exceptionPastMap = false;   // a read past it gets exception 2; else no answer at all
};

// The unit's map as the program knows it from the model: registers 0..end-1.
class KnownMap : public MbusUnitMap
{
public:
    explicit KnownMap(int end) : m_end(end) {}
    bool span(int, int function, int address, int *first, int *end) const override
    {
        if (function != 3 || address >= m_end) {
            *first = *end = address;
            return true;
        }
        *first = 0;
        *end = m_end;
        return true;
    }

private:
    int m_end;
};

struct Arrival {
    Time start;
    Time end;
    std::vector<uint8_t> bytes;   // a whole frame, or a cut one, or one noise byte
    bool whole = true;
};

// A Modbus unit that answers in turn: it hears a request once it is on the line, and its reply
// starts once it has answered everything before and its delay has run.
class VirtualUnit
{
public:
    explicit VirtualUnit(UnitBehaviour b, Time origin) : m_b(b), m_origin(origin) {}

    void hear(const LineGuard::Request &r, Time at, uint16_t id)
    {
        const auto since = at - m_origin;
        if (since >= m_b.silentFrom && since < m_b.silentTo)
            return;
        const bool pastMap = r.function == 3 && r.address + r.count > m_b.mapEnd;
        pastMapReads += pastMap;
        if (pastMap && !m_b.exceptionPastMap)
            return;
        ++m_replies;
        ++heard;
        const int delay = m_b.lateEvery > 0 && m_replies % m_b.lateEvery == 0 ? m_b.lateMs : 0;
        std::vector<uint8_t> f{static_cast<uint8_t>(r.slave), static_cast<uint8_t>(r.function)};
        if (pastMap) {
            f[1] |= 0x80;
            f.push_back(2);
        } else if (r.function == 3) {
            f.push_back(static_cast<uint8_t>(2 * r.count));
            for (int i = 0; i < r.count; ++i) {
                f.push_back(static_cast<uint8_t>(id >> 8));
                f.push_back(static_cast<uint8_t>(id));
            }
        } else {
            for (int w : {r.address, r.function == 16 ? r.count : r.value}) {
                f.push_back(static_cast<uint8_t>(w >> 8));
                f.push_back(static_cast<uint8_t>(w));
            }
        }
        f.push_back(0);   // the CRC: the rules never see it, the port checks it
        f.push_back(0);
        bool whole = true;
        if (m_b.cutEvery > 0 && m_replies % m_b.cutEvery == 0) {
            f.resize(f.size() - 3);
            whole = false;
        }
        const Time start = std::max(at, m_free) + ms(delay) + kGap;
        const Time end = start + lineTime(static_cast<int>(f.size()));
        m_free = end;
        m_line.push_back({start, end, f, whole});
    }

    // The next thing on the line that starts at or after from (noise included), if any before until.
    std::optional<Arrival> next(Time from, Time until)
    {
        std::optional<Arrival> best;
        for (const Arrival &a : m_line)
            if (a.start >= from && a.start < until && (!best || a.start < best->start))
                best = a;
        if (m_b.noiseEveryMs > 0) {
            const auto period = ms(m_b.noiseEveryMs);
            auto since = std::max(from - m_origin, std::chrono::duration_cast<Time::duration>(m_b.noiseFrom));
            const auto k = (since - std::chrono::duration_cast<Time::duration>(m_b.noiseFrom) + period
                            - Time::duration(1)) / period;
            const Time t = m_origin + m_b.noiseFrom + k * period;
            if (t < until && (!best || t < best->start))
                best = Arrival{t, t + lineTime(1), {0x5A}, false};
        }
        return best;
    }

    // Requests it answered (or will), whatever its answer; reads past its map it was sent.
    int heard = 0;
    int pastMapReads = 0;

private:
    UnitBehaviour m_b;
    Time m_origin;
    Time m_free{};
    int m_replies = 0;
    std::vector<Arrival> m_line;
};

// The port's part, on the virtual line: what LibModbusMaster does with the rules' answers.
class VirtualPort
{
public:
    VirtualPort(UnitBehaviour b, int timeoutMs, int guardMs = 0, int address = 100)
        : m_unit(b, Time{} + std::chrono::hours(1)), m_now(Time{} + std::chrono::hours(1)), m_origin(m_now),
          m_address(address)
    {
        m_guard.setTimeout(timeoutMs);
        m_guard.setGuardSetting(guardMs);
        m_timeout = ms(timeoutMs);
    }

    enum class Result { Good, Failed, NotQuiet };

    // One read of count registers (or a write when function is 6), as a poll makes it.
    Result transact(int count, int function = 3, int value = 0)
    {
        const LineGuard::Request asked{1, function, m_address, function == 3 ? count : 1, value};
        ++m_ids;
        // Whatever came since the last exchange is discarded (and the frame under way let through).
        if (auto a = m_unit.next(m_seen, m_now)) {
            while (a) {
                m_now = std::max(m_now, a->end + kGap);
                m_seen = a->start + us(1);
                a = m_unit.next(m_seen, m_now);
            }
            m_guard.heardBetween(m_now);
        }
        m_seen = m_now;
        for (;;) {
            const LineGuard::Choice choice = m_guard.choose(m_now, asked);
            if (choice.waitQuiet && !quietWait())
                return Result::NotQuiet;
            m_guard.sent(m_now, choice);
            widened += choice.request.count != asked.count;
            const Time sentEnd = m_now + lineTime(function == 3 ? 8 : 8);
            m_unit.hear(choice.request, sentEnd, m_ids);
            const Time deadline = m_now + m_timeout;
            for (bool retry = false; !retry;) {
                const auto a = m_unit.next(m_seen, deadline);
                if (!a || !a->whole) {
                    // Nothing in time, or a frame cut short (or noise): the byte time-out ends it.
                    m_now = a ? a->end + ms(std::clamp(static_cast<int>(m_timeout.count()) / 2, 10, 100)) : deadline;
                    m_seen = a ? a->start + us(1) : m_now;
                    m_guard.timedOut(m_now);
                    return fail();
                }
                m_now = a->end;
                m_seen = a->start + us(1);
                LineGuard::Shape shape;
                if (!LineGuard::shapeOfReply(a->bytes.data(), static_cast<int>(a->bytes.size()), &shape)) {
                    m_guard.failed(m_now, false);
                    return fail();
                }
                switch (m_guard.reply(a->start, a->end, shape)) {
                case LineGuard::Verdict::PassOver:
                    ++passedOver;
                    continue;
                case LineGuard::Verdict::Refuse:
                    ++refused;
                    return fail();
                case LineGuard::Verdict::Mismatch:
                    m_guard.failed(m_now, false);
                    return fail();
                case LineGuard::Verdict::Exception:
                    m_guard.failed(m_now, true);
                    return fail();
                case LineGuard::Verdict::RetryExact:
                    retry = true;
                    break;
                case LineGuard::Verdict::Take:
                    // The silence after the reply must hold.
                    if (m_unit.next(m_seen, a->end + kGap)) {
                        m_guard.failed(m_now, false);
                        return fail();
                    }
                    m_now = a->end + kGap;
                    if (function == 3) {
                        const int at = 3 + 2 * choice.skipFront;
                        const uint16_t id = static_cast<uint16_t>(a->bytes[at] << 8 | a->bytes[at + 1]);
                        if (id != m_ids)
                            ++misattributed;
                    }
                    m_guard.answered(m_now);
                    ++good;
                    return Result::Good;
                }
            }
        }
    }

    void pause(int msec) { m_now += ms(msec); }
    // A reopen at another baud rate on a link that ignores the rate: the unit hears on.
    void speedChange()
    {
        m_now += ms(10);
        m_guard.speedChanged();
    }
    int unitHeard() const { return m_unit.heard; }
    int pastMapReads() const { return m_unit.pastMapReads; }
    ms elapsed() const { return std::chrono::duration_cast<ms>(m_now - m_origin); }
    LineGuard &guard() { return m_guard; }

    int good = 0;
    int misattributed = 0;
    int passedOver = 0;
    int refused = 0;
    int widened = 0;

private:
    bool quietWait()
    {
        const Time limit = m_guard.quietLimit(m_now);
        for (;;) {
            const Time until = std::min(m_guard.quietUntil(), limit);
            if (const auto a = m_unit.next(m_seen, until)) {
                m_now = a->end;
                m_seen = a->start + us(1);
                m_guard.heardBetween(m_now);
                continue;
            }
            m_now = std::max(m_now, until);
            if (m_now >= m_guard.quietUntil())
                break;
            return false;
        }
        m_guard.quietReached();
        return true;
    }
    Result fail() { return Result::Failed; }

    VirtualUnit m_unit;
    LineGuard m_guard;
    Time m_now;
    Time m_origin;
    Time m_seen;   // arrivals that start before this were read or discarded
    ms m_timeout;
    int m_address;
    uint16_t m_ids = 0;
};

// Polls as a polling thread makes them: a failed read is followed by a short pause.
int poll(VirtualPort &port, int polls, int pauseAfterFailMs, int count = 1)
{
    int good = 0;
    for (int i = 0; i < polls; ++i) {
        if (port.transact(count) == VirtualPort::Result::Good)
            ++good;
        else
            port.pause(pauseAfterFailMs);
    }
    return good;
}

struct LateCase {
    std::string name;
    int timeoutMs;
    UnitBehaviour unit;
    int polls;
    int leastGood;   // good reads the case must reach
    int address = 100;
    int count = 1;
    bool mapKnown = false;   // the model's map is given to the rules
    int pauseAfterFailMs = 50;
};

void PrintTo(const LateCase &c, std::ostream *os) { *os << c.name; }

class LineGuardLate : public ::testing::TestWithParam<LateCase>
{
};

} // namespace

TEST_P(LineGuardLate, NoReplyIsTakenForAnotherAndPromptRepliesAreKept)
{
    const LateCase &c = GetParam();
    VirtualPort port(c.unit, c.timeoutMs, 0, c.address);
    const KnownMap map(c.unit.mapEnd);
    if (c.mapKnown)
        port.guard().setUnitMap(&map);
    poll(port, c.polls, c.pauseAfterFailMs, c.count);
    EXPECT_EQ(port.misattributed, 0);
    if (c.mapKnown)
        EXPECT_EQ(port.pastMapReads(), 0);   // widened inside the map only
    EXPECT_GE(port.good, c.leastGood) << "passed over " << port.passedOver << ", refused " << port.refused;
}

namespace {

UnitBehaviour lateEvery(int every, int lateMs)
{
    UnitBehaviour b;
    b.lateEvery = every;
    b.lateMs = lateMs;
    return b;
}

UnitBehaviour cutEvery(int every)
{
    UnitBehaviour b;
    b.cutEvery = every;
    return b;
}

std::vector<LateCase> lateCases()
{
    std::vector<LateCase> cases = {
        // A unit late by 700 ms on every second reply at a 500 ms time-out: every read between the
        // late ones is answered in turn, right behind the late reply.
        {"Late700Every2", 500, lateEvery(2, 700), 10, 5},
        // A reply cut short every third poll: only those polls fail.
        {"CutEvery3", 500, cutEvery(3), 10, 7},
        // Late on every reply: nothing is ever answered in time, nothing may be taken.
        {"Late700Every1", 500, lateEvery(1, 700), 12, 0},
    };
    // Later than time-out + guard by a little, by more, beyond two polls (the replies queue up
    // behind each other), every reply or every second.
    constexpr int t = 150;
    for (int late : {2 * t + 10, 2 * t + 40, 2 * t + 100, 2 * (t + 50) + 5, 3 * t + 100, 4 * t - 20})
        for (int every : {1, 2})
            cases.push_back({"Late" + std::to_string(late) + "Every" + std::to_string(every), t,
                             lateEvery(every, late), 16, 0});
    // Later than the longest lateness the guard waits out (twice time-out + guard), on every
    // reply: the requests it owes are forgotten between its replies as if it were silent, yet what
    // it sends out of turn keeps them from being asked in the same shape again.
    cases.push_back({"BeyondTheBoundEvery1", t, lateEvery(1, 4 * t + 50), 16, 0});
    // Up to ten time-outs late (and beyond), every reply or every second, at two time-outs: no
    // shape is used again while its reply is on its way, so nothing is ever taken for another's.
    for (int timeout : {150, 300})
        for (int factor : {3, 4, 5, 7, 10})
            for (int every : {1, 2})
                cases.push_back({"T" + std::to_string(timeout) + "Late" + std::to_string(factor * timeout) + "Every"
                                     + std::to_string(every),
                                 timeout, lateEvery(every, factor * timeout), 40, 0});
    cases.push_back({"T150Late650Every1", 150, lateEvery(1, 650), 60, 0});
    cases.push_back({"T300Late1500Every1Long", 300, lateEvery(1, 1500), 60, 0});
    cases.push_back({"T150Late3000Every1", 150, lateEvery(1, 3000), 60, 0});
    cases.push_back({"T150Late3000Every2", 150, lateEvery(2, 3000), 60, 0});
    cases.push_back({"T1000Late3000Every2", 1000, lateEvery(2, 3000), 30, 0});
    // The shapes run out: polled without a pause by a unit later than there are shapes for, and a
    // read of 125 registers that cannot be widened at all. Timing decides, on a quiet line.
    {
        LateCase c{"ShapesExhaustedNoPause", 150, lateEvery(1, 1500), 60, 0};
        c.pauseAfterFailMs = 0;
        cases.push_back(c);
        cases.push_back({"Count125Late700Every2", 500, lateEvery(2, 700), 20, 0, 0, 125});
        for (int late : {310, 450, 580})
            for (int every : {1, 2})
                cases.push_back({"Count125Late" + std::to_string(late) + "Every" + std::to_string(every), 150,
                                 lateEvery(every, late), 40, 0, 0, 125});
    }
    // At the end of the unit's map (four registers up to it), silent past it or answering
    // exception 2, with the model's map known or learnt from the unit: as mid-map, late every
    // second reply gives at least 5 good reads in 10 and a reply cut short every third 7 in 10,
    // and lateness up to ten time-outs takes nothing for another's.
    for (bool exception : {false, true})
        for (bool known : {true, false}) {
            const std::string end = std::string(exception ? "Exception" : "Silent") + (known ? "KnownMap" : "LearntMap");
            const auto atEnd = [&](UnitBehaviour b) {
                b.mapEnd = 210;
                b.exceptionPastMap = exception;
                return b;
            };
            cases.push_back({end + "Late700Every2", 500, atEnd(lateEvery(2, 700)), 10, 5, 206, 4, known});
            // A silent end the unit has not shown yet costs one reply, once: the first read widened
            // past it. From then on it is as mid-map.
            if (exception || known)
                cases.push_back({end + "CutEvery3", 500, atEnd(cutEvery(3)), 10, 7, 206, 4, known});
            else
                cases.push_back({end + "CutEvery3", 500, atEnd(cutEvery(3)), 20, 14 - 1, 206, 4, known});
            cases.push_back({end + "Late5000Every1", 500, atEnd(lateEvery(1, 5000)), 30, 0, 206, 4, known});
            cases.push_back({end + "Late1500Every2", 150, atEnd(lateEvery(2, 1500)), 40, 0, 206, 4, known});
        }
    return cases;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Cases, LineGuardLate, ::testing::ValuesIn(lateCases()),
                         [](const auto &info) { return info.param.name; });

TEST(LineGuard, AUnitBackFromASilenceLongerThanTheGuardsCapIsReadAtOnce)
{
    // Silent for 10 s at a 1 s time-out (the longest lateness the guard waits out is 4 s), then
    // answering at once: its first reply is the answer to a request unlike every one still owed.
    for (int silentSeconds : {10, 3}) {
        SCOPED_TRACE(silentSeconds);
        UnitBehaviour b;
        b.silentFrom = ms(0);
        b.silentTo = ms(1000 * silentSeconds);
        VirtualPort port(b, 1000);
        while (port.elapsed() < b.silentTo)
            ASSERT_NE(port.transact(1), VirtualPort::Result::Good);
        const ms back = b.silentTo;
        while (port.transact(1) != VirtualPort::Result::Good)
            ASSERT_LT(port.elapsed(), back + ms(20000)) << "never read again";
        EXPECT_LE((port.elapsed() - back).count(), 1000 + 1050);   // the time-out and one poll
        EXPECT_EQ(port.misattributed, 0);
        // Back in step: reads go out as asked.
        const int widened = port.widened;
        EXPECT_EQ(poll(port, 5, 50), 5);
        EXPECT_EQ(port.widened, widened);
    }
}

TEST(LineGuard, ALateUnitAfterASilenceIsNeverTakenForTheNextRequest)
{
    // Silent beyond the guard's cap, then late on every reply (or every second one), by a little
    // more than time-out + guard and by more than two polls.
    constexpr int t = 150;
    for (int late : {2 * t + 10, 2 * t + 100, 2 * (t + 50) + 5})
        for (int every : {1, 2}) {
            SCOPED_TRACE(std::to_string(late) + " every " + std::to_string(every));
            UnitBehaviour b = lateEvery(every, late);
            b.silentFrom = ms(0);
            b.silentTo = ms(2 * 2 * 2 * t);
            VirtualPort port(b, t);
            poll(port, 30, 50);
            EXPECT_EQ(port.misattributed, 0);
        }
}

TEST(LineGuard, ReadsOfAnotherShapeAreAnsweredBehindAQueueOfLateReplies)
{
    // Every reply later than two polls: the unit's replies queue up, each later than the one
    // before. A read is never answered by another's reply, and each late reply is passed over by
    // shape rather than failing the read it lands in.
    VirtualPort port(lateEvery(1, 2 * (150 + 50) + 5), 150);
    poll(port, 20, 50);
    EXPECT_EQ(port.misattributed, 0);
    EXPECT_EQ(port.good, 0);
    EXPECT_GT(port.passedOver, 0);
}

TEST(LineGuard, WritesAreJudgedByTheirEcho)
{
    // A write echoes its address and value: after a time-out, a write of another value goes out
    // at once and its echo is taken; the same write again waits for the quiet line first.
    UnitBehaviour b = lateEvery(1, 200);
    VirtualPort port(b, 150);
    EXPECT_EQ(port.transact(1, 6, 0x1234), VirtualPort::Result::Failed);   // late: timed out
    const ms before = port.elapsed();
    EXPECT_EQ(port.transact(1, 6, 0x4321), VirtualPort::Result::Failed);   // late again, passed over
    EXPECT_GT(port.passedOver, 0);
    EXPECT_LT((port.elapsed() - before).count(), 150 + 20);   // no quiet wait before it
    // The same echo as the one still owed: timing decides, after a quiet line.
    const ms from = port.elapsed();
    port.transact(1, 6, 0x4321);
    EXPECT_GE((port.elapsed() - from).count(), 150);
    EXPECT_EQ(port.misattributed, 0);
}

TEST(LineGuard, NoiseKeepsARequestWithoutAShapeOffTheLineWithinItsBound)
{
    // A stray byte every 100 ms after a time-out, guard 400 ms: a write of the value still owed
    // cannot differ from it, waits for the quiet line, and fails after a few guard periods beyond
    // the time a reply to the first write would be later than the guard waits out (twice time-out
    // + guard after it went out).
    UnitBehaviour b;
    b.silentFrom = ms(0);
    b.silentTo = ms(1000000);
    b.noiseEveryMs = 100;
    b.noiseFrom = ms(200);
    VirtualPort port(b, 150, 400);
    EXPECT_EQ(port.transact(1, 6, 7), VirtualPort::Result::Failed);
    EXPECT_EQ(port.transact(1, 6, 7), VirtualPort::Result::NotQuiet);
    EXPECT_LE(port.elapsed().count(), 2 * (150 + 400) + (LineGuard::QuietGuardPeriods + 1) * 400 + 100);
    EXPECT_GE(port.elapsed().count(), 2 * (150 + 400) + LineGuard::QuietGuardPeriods * 400);
}

TEST(LineGuard, AReadWidenedPastTheMapFallsBackToTheAskedShapeAndIsToldApartBeforeIt)
{
    // The widened read meets an exception (past the unit's map): the read is sent again as asked
    // at once, and from then on is widened before the registers asked, never after them again.
    LineGuard g;
    g.setTimeout(150);
    const Time t0 = Time{} + std::chrono::hours(1);
    const LineGuard::Request asked{1, 3, 10, 4, 0};
    auto c = g.choose(t0, asked);
    ASSERT_EQ(c.mode, LineGuard::Mode::InStep);
    g.sent(t0, c);
    g.timedOut(t0 + ms(150));
    c = g.choose(t0 + ms(200), asked);
    ASSERT_EQ(c.mode, LineGuard::Mode::ByShape);
    EXPECT_EQ(c.request.count, 5);   // one register more than asked
    EXPECT_EQ(c.skipFront, 0);
    g.sent(t0 + ms(200), c);
    const LineGuard::Shape exception{1, 0x83, 2, 0};
    EXPECT_EQ(g.reply(t0 + ms(210), t0 + ms(213), exception), LineGuard::Verdict::RetryExact);
    EXPECT_TRUE(g.widenBlocked(asked, false));
    EXPECT_FALSE(g.widenBlocked(asked, true));
    // Both the read as asked and its widened form are owed: the next read is told apart before.
    c = g.choose(t0 + ms(213), asked);
    EXPECT_EQ(c.mode, LineGuard::Mode::ByShape);
    EXPECT_EQ(c.request.address, 8);
    EXPECT_EQ(c.request.count, 6);
    EXPECT_EQ(c.skipFront, 2);
    g.sent(t0 + ms(213), c);
    g.answered(t0 + ms(230));
    // In step again; after the next time-out the read is widened before it, by one.
    g.sent(t0 + ms(240), g.choose(t0 + ms(240), asked));
    g.timedOut(t0 + ms(390));
    c = g.choose(t0 + ms(400), asked);
    EXPECT_EQ(c.request.address, 9);
    EXPECT_EQ(c.request.count, 5);
    EXPECT_EQ(c.skipFront, 1);
}

TEST(LineGuard, AReadAtTheTopOfTheAddressSpaceNeverAsksForTheRegisterBeforeIt)
{
    // No room after it and no map end shown: the read goes as asked, once a reply to the one owed
    // would be later than twice time-out + guard.
    LineGuard g;
    g.setTimeout(150);
    const Time t0 = Time{} + std::chrono::hours(1);
    const LineGuard::Request asked{1, 3, 0xFFFE, 2, 0};
    g.sent(t0, g.choose(t0, asked));
    g.timedOut(t0 + ms(150));
    const auto c = g.choose(t0 + ms(160), asked);
    EXPECT_EQ(c.mode, LineGuard::Mode::ByTime);
    EXPECT_EQ(c.request, asked);
    EXPECT_EQ(c.skipFront, 0);
    EXPECT_TRUE(c.waitQuiet);
    EXPECT_EQ(g.quietUntil(), t0 + ms(600));
}

TEST(LineGuard, OtherLineSettingsForgetWhatIsOwed)
{
    // A reopen at another baud rate: the old rate's replies are noise, nothing is owed.
    LineGuard g;
    g.setTimeout(150);
    const Time t0 = Time{} + std::chrono::hours(1);
    const LineGuard::Request asked{1, 3, 10, 1, 0};
    g.sent(t0, g.choose(t0, asked));
    g.timedOut(t0 + ms(150));
    EXPECT_EQ(g.owedCount(), 1);
    g.reset();
    EXPECT_EQ(g.owedCount(), 0);
    const auto c = g.choose(t0 + ms(151), asked);
    EXPECT_EQ(c.mode, LineGuard::Mode::InStep);
    EXPECT_EQ(c.request, asked);
}

TEST(LineGuard, AGrownGuardComesBackDownOnceTheLineIsInStep)
{
    // A reply later than time-out + guard grows the guard to its lateness and a quarter (within
    // twice time-out + guard); once the line has stayed in step for longer than that, it is back.
    LineGuard g;
    g.setTimeout(150);
    const Time t0 = Time{} + std::chrono::hours(1);
    const LineGuard::Request write{1, 6, 50, 1, 7};
    g.sent(t0, g.choose(t0, write));
    g.timedOut(t0 + ms(150));
    EXPECT_EQ(g.guardInForce(), 150);
    g.heardBetween(t0 + ms(400));   // its reply, 400 ms after it went out
    EXPECT_EQ(g.guardInForce(), 500);
    // The same write again cannot differ from the one owed: it waits out the grown guard.
    const auto c = g.choose(t0 + ms(410), write);
    EXPECT_TRUE(c.waitQuiet);
    EXPECT_EQ(g.quietUntil(), t0 + ms(900));
    g.quietReached();
    Time t = t0 + ms(900);
    for (; t < t0 + ms(900 + 560); t += ms(40)) {
        g.sent(t, g.choose(t, write));
        g.answered(t + ms(10));
        EXPECT_EQ(g.guardInForce(), t + ms(10) - (t0 + ms(900)) > ms(500) ? 150 : 500);
    }
    EXPECT_EQ(g.guardInForce(), 150);
}

TEST(LineGuard, AUnitHeardLateAfterASilenceGrowsTheGuardByItsLateness)
{
    // Time-out and guard 150 ms: requests owed with nothing heard for over 600 ms were ignored by
    // a silent unit. Bytes between requests after that are the unit back and late, by as much as
    // the oldest request still owed tells: more than time-out + guard grows the guard to that and
    // a quarter, within twice time-out + guard; no more leaves it. Bytes inside a reply window tell
    // nothing and grow nothing.
    struct Case {
        int heardAfterMs;   // after the last request went out
        bool inReplyWindow;
        int guard;
    };
    for (const Case &c : {Case{400, false, 500}, Case{300, false, 150}, Case{301, false, 376}, Case{550, false, 600},
                          Case{400, true, 150}}) {
        SCOPED_TRACE(std::to_string(c.heardAfterMs) + (c.inReplyWindow ? " in a reply window" : " between requests"));
        LineGuard g;
        g.setTimeout(150);
        const Time t0 = Time{} + std::chrono::hours(1);
        const LineGuard::Request write{1, 6, 50, 1, 7};
        for (int at : {0, 700}) {   // the second goes out when the first is owed for longer than 600 ms
            g.sent(t0 + ms(at), g.choose(t0 + ms(at), write));
            g.timedOut(t0 + ms(at + 150));
        }
        EXPECT_EQ(g.guardInForce(), 150);
        const Time heard = t0 + ms(700 + c.heardAfterMs);
        if (c.inReplyWindow) {
            // A read unlike the write owed goes out at once and meets a frame that is none of ours.
            const LineGuard::Request read{1, 3, 10, 1, 0};
            g.sent(heard - ms(5), g.choose(heard - ms(5), read));
            g.failed(heard, false);
        } else {
            g.heardBetween(heard);
        }
        EXPECT_EQ(g.guardInForce(), c.guard);
    }
}

TEST(LineGuard, AReadThatCannotBeWidenedWaitsForAQuietLineAndAGarbledReplyExtendsIt)
{
    // A read of 125 registers cannot be widened: after its time-out the same read waits until a
    // reply to it would be later than twice time-out + guard. A garbled frame in the next read's
    // window is a late byte: the read after that waits as long again after the garbled read, and
    // for the grown guard after its window.
    LineGuard g;
    g.setTimeout(150);
    const Time t0 = Time{} + std::chrono::hours(1);
    const LineGuard::Request read{1, 3, 0, 125, 0};
    g.sent(t0, g.choose(t0, read));
    g.timedOut(t0 + ms(150));
    auto c = g.choose(t0 + ms(160), read);
    ASSERT_EQ(c.mode, LineGuard::Mode::ByTime);
    EXPECT_TRUE(c.waitQuiet);
    EXPECT_EQ(g.quietUntil(), t0 + ms(600));
    g.quietReached();
    g.sent(t0 + ms(600), c);
    g.failed(t0 + ms(640), false);
    EXPECT_EQ(g.guardInForce(), 150);   // 640 ms after the first: not measured against it
    c = g.choose(t0 + ms(650), read);
    EXPECT_TRUE(c.waitQuiet);
    EXPECT_EQ(g.quietUntil(), t0 + ms(600 + 600));
}

TEST(LineGuard, AfterOtherLineSettingsAUnitALittleLateIsNotTakenForOneBackFromASilence)
{
    // A unit silent at the old settings, then reopened at new ones and answering a little late
    // (within time-out + guard) twice: the guard stays as set. Were the silence remembered, the
    // second late reply would count as a unit out of turn after a silence and grow the guard to
    // its bound.
    LineGuard g;
    g.setTimeout(150);
    const Time t0 = Time{} + std::chrono::hours(1);
    const LineGuard::Request write{1, 6, 50, 1, 7};
    for (int at : {0, 700}) {
        g.sent(t0 + ms(at), g.choose(t0 + ms(at), write));
        g.timedOut(t0 + ms(at + 150));
    }
    g.reset();
    for (int at : {1000, 1300}) {
        g.sent(t0 + ms(at), g.choose(t0 + ms(at), write));
        g.timedOut(t0 + ms(at + 150));
        g.heardBetween(t0 + ms(at + 200));
        EXPECT_EQ(g.guardInForce(), 150) << at;
    }
}

TEST(LineGuard, AnAnsweredRequestEndsAnOverflowOfOwedRequests)
{
    // More requests owed than are remembered: no shape is known to be free, and timing alone
    // decides. Once the unit answers in turn, nothing is owed, and the read after the next
    // time-out is again made unlike the one it owes.
    LineGuard g;
    g.setTimeout(150);
    g.setGuardSetting(1000);   // nothing owed is forgotten within these polls
    const Time t0 = Time{} + std::chrono::hours(1);
    const LineGuard::Request read{1, 3, 10, 1, 0};
    Time t = t0;
    for (int i = 0; i <= LineGuard::MaxOwed; ++i, t += ms(160)) {
        g.sent(t, g.choose(t, read));
        g.timedOut(t + ms(150));
    }
    t += ms(1200);   // the guard has run out
    g.sent(t, g.choose(t, read));
    g.answered(t + ms(10));
    t += ms(20);
    g.sent(t, g.choose(t, read));
    g.timedOut(t + ms(150));
    const auto c = g.choose(t + ms(160), read);
    EXPECT_EQ(c.mode, LineGuard::Mode::ByShape);
    EXPECT_EQ(c.request.count, 2);
}

TEST(LineGuard, AtASpeedChangeTheShapesOwedStayOwed)
{
    // A search walks six rates, two probes each, on a link that delivers replies whatever the rate.
    // A unit that answers only late is never read at any rate; one that answers from the second
    // rate on is read at its first probe there, though the first rate's probes are still owed.
    for (int late : {700, 1200, 2500, 5000}) {
        SCOPED_TRACE(late);
        VirtualPort port(lateEvery(1, late), 500);
        for (int rate = 0; rate < 6; ++rate) {
            for (int probe = 0; probe < 2; ++probe)
                EXPECT_NE(port.transact(1), VirtualPort::Result::Good) << "rate " << rate;
            port.speedChange();
        }
        EXPECT_EQ(port.misattributed, 0);
        EXPECT_EQ(port.unitHeard(), 12);
    }
    UnitBehaviour b;
    b.silentFrom = ms(0);
    b.silentTo = ms(1000);
    VirtualPort port(b, 500);
    EXPECT_NE(port.transact(1), VirtualPort::Result::Good);
    EXPECT_NE(port.transact(1), VirtualPort::Result::Good);
    port.speedChange();
    EXPECT_EQ(port.guard().owedCount(), 2);
    EXPECT_EQ(port.transact(1), VirtualPort::Result::Good);
}

TEST(LineGuard, AWidenedReadUnansweredWhileTheReadAsAskedIsAnsweredMarksTheMapEnd)
{
    // Registers 206-209 at a map end the unit keeps silent past, the map not known: the read
    // widened past it goes unanswered while the unit answers; the read as asked, answered in step
    // later, shows the end. A unit silent for everything shows nothing.
    const Time t0 = Time{} + std::chrono::hours(1);
    const LineGuard::Request asked{1, 3, 206, 4, 0};
    for (bool unitLate : {false, true}) {
        SCOPED_TRACE(unitLate ? "a late unit" : "a map end");
        LineGuard g;
        g.setTimeout(150);
        Time t = t0;
        // Answered in step, then a reply cut short.
        g.sent(t, g.choose(t, asked));
        g.answered(t += ms(20));
        g.sent(t, g.choose(t, asked));
        g.timedOut(t += ms(150));
        auto c = g.choose(t += ms(50), asked);
        ASSERT_EQ(c.request.count, 5);
        ASSERT_EQ(c.skipFront, 0);
        g.sent(t, c);
        g.timedOut(t += ms(150));
        // Told apart before the registers asked from now on, while the end is not shown.
        c = g.choose(t += ms(50), asked);
        EXPECT_EQ(c.mode, LineGuard::Mode::ByShape);
        EXPECT_GT(c.skipFront, 0);
        EXPECT_EQ(c.request.address + c.request.count, 210);
        if (unitLate) {
            // A read as asked goes unanswered too: the silence told nothing of the map.
            LineGuard::Choice exact;
            exact.asked = exact.request = asked;
            exact.mode = LineGuard::Mode::ByTime;
            g.sent(t, exact);
            g.timedOut(t += ms(150));
            c = g.choose(t += ms(1000), asked);
        }
        g.sent(t, c);
        g.answered(t += ms(20));
        c = g.choose(t += ms(10), asked);
        ASSERT_EQ(c.mode, LineGuard::Mode::InStep);
        g.sent(t, c);
        g.answered(t += ms(20));
        EXPECT_EQ(g.widenBlocked(asked, false), !unitLate);
        EXPECT_FALSE(g.widenBlocked(asked, true));
    }
}

TEST(LineGuard, AKnownMapKeepsWidenedReadsInsideItsSpan)
{
    // Registers 0..209 known: a read up to the end is widened before it; one wholly past the map
    // is not widened at all; coils, whose map is not given here, are widened after them.
    const KnownMap map(210);
    LineGuard g;
    g.setTimeout(150);
    g.setUnitMap(&map);
    const Time t0 = Time{} + std::chrono::hours(1);
    struct Case {
        LineGuard::Request asked;
        int address;
        int count;
    };
    for (const Case &c : {Case{{1, 3, 206, 4, 0}, 205, 5}, Case{{1, 3, 100, 4, 0}, 100, 5},
                          Case{{1, 3, 0, 210, 0}, 0, 210}, Case{{1, 3, 300, 10, 0}, 300, 10}}) {
        if (c.asked.count > 125)
            continue;
        SCOPED_TRACE(c.asked.address);
        g.reset();
        g.sent(t0, g.choose(t0, c.asked));
        g.timedOut(t0 + ms(150));
        const auto w = g.choose(t0 + ms(160), c.asked);
        EXPECT_EQ(w.request.address, c.address);
        EXPECT_EQ(w.request.count, c.count);
        EXPECT_EQ(w.skipFront, c.asked.address - c.address);
    }
    // A read of the whole map has room on neither side: it goes as asked, never below the map.
    const KnownMap small(100);
    g.setUnitMap(&small);
    g.reset();
    const LineGuard::Request whole{1, 3, 0, 100, 0};
    g.sent(t0, g.choose(t0, whole));
    g.timedOut(t0 + ms(150));
    const auto w = g.choose(t0 + ms(160), whole);
    EXPECT_EQ(w.request.address, 0);
    EXPECT_EQ(w.request.count, 100);
    EXPECT_EQ(w.skipFront, 0);
}

TEST(LineGuard, AShapeOwedIsUsedAgainOnlyOnceItsRequestsAreGivenUpAndAfterAQuietLine)
{
    // Every shape owed: a read goes by timing alone while any of them may still be answered within
    // the guard's bound (twice time-out + guard); once the oldest were given up (nothing heard for
    // longer than that since they went out), its shape is used again after a quiet line, and
    // shapes still tell the rest apart.
    for (bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "still owed");
        LineGuard g;
        g.setTimeout(150);
        const Time t0 = Time{} + std::chrono::hours(1);
        const LineGuard::Request read{1, 3, 10, 1, 0};
        const auto spacing = givenUp ? ms(160) : ms(20);
        Time t = t0;
        for (int i = 0; i <= LineGuard::MaxExtra; ++i, t += spacing) {
            const auto c = g.choose(t, read);
            ASSERT_EQ(c.request.count, 1 + i);
            g.sent(t, c);
            g.timedOut(t + ms(150));
        }
        const auto c = g.choose(t, read);
        if (givenUp) {
            EXPECT_EQ(c.mode, LineGuard::Mode::ByShape);
            EXPECT_EQ(c.request.count, 1);   // the first read's, given up
            EXPECT_TRUE(c.waitQuiet);
        } else {
            EXPECT_EQ(c.mode, LineGuard::Mode::ByTime);
            EXPECT_EQ(c.request, read);
            EXPECT_TRUE(c.waitQuiet);
            EXPECT_GE(g.quietUntil(), t - spacing + ms(2 * (150 + 150)));
        }
    }
}
