#pragma once
// The rules that keep an RTU line in step, apart from the port. RTU frames carry no transaction
// number: a reply that comes after its request timed out could be taken for the next request's.
// The port tells this class what it sends and hears, and when; the class tells the port what to
// send, whether to wait for a quiet line first, and what a reply is taken for. It reads no clock
// of its own, so every rule can be tried in virtual time.
//
// Shapes first. A reply carries its slave address, its function, and for reads its byte count,
// for writes the address and value (or count) it echoes. A request that goes out while earlier
// ones may still be answered is made to differ in shape from every one of them where it can (a
// read asks for a few items more, which the port drops before the caller sees them); then a reply
// of its shape is its own and is taken at once, and a reply of another shape is a late one and is
// passed over. A Modbus unit answers in turn, so once a request is answered in step, nothing sent
// before it is owed any more.
//
// Timing decides only where shapes cannot differ. After a time-out the guard time runs. A read may
// go out at once, so a missing unit costs only its time-outs, but a reply heard before the guard
// has run out may be the late one: it fails that read. Once a late byte was heard, and for writes,
// nothing is sent until the line has been silent for the guard time (what comes meanwhile is
// discarded). A silent time-out chains the guard on, so while requests follow each other a late
// reply is never taken however late. A late reply heard makes the guard grow to its lateness, so
// the next one is waited out, until the line has been in step for longer than that. Requests owed
// while nothing is heard for longer than the longest lateness the guard waits out (twice time-out
// + guard) were ignored by a silent unit and are forgotten: a unit later than that is beyond the
// rules, though a request is made to differ from forgotten ones too where it can. The quiet wait
// is bounded: the port fails a request after a few guard periods of noise.
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

class LineGuard
{
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    // Guard periods of noise after which a request that waits for the quiet line fails.
    static constexpr int QuietGuardPeriods = 3;
    // At most this many items more than asked for (in units of a reply byte for coils).
    static constexpr int MaxExtra = 5;
    // Requests remembered as owed; beyond this only timing decides until the line is in step.
    static constexpr int MaxOwed = 8;

    // What tells a reply apart before its data.
    struct Shape {
        int slave = 0;
        int function = 0;
        int first = 0;    // reads: byte count; writes: echoed address; an exception: its code
        int second = 0;   // writes: echoed value or count
        bool operator==(const Shape &) const = default;
    };
    // Of a whole reply frame (CRC not included or ignored); false when it is no known reply.
    static bool shapeOfReply(const uint8_t *frame, int len, Shape *shape);

    struct Request {
        int slave = 1;
        int function = 3;   // 1, 3, 5, 6, 16; any other code has no shape of its own
        int address = 0;    // data address on the wire
        int count = 1;      // registers or coils read, registers written by code 16
        int value = 0;      // codes 5 and 6: the word written (0xFF00/0 for a coil)
        bool operator==(const Request &) const = default;
        bool isRead() const { return function == 1 || function == 3; }
        bool hasShape() const { return isRead() || function == 5 || function == 6 || function == 16; }
        Shape replyShape() const;
    };

    enum class Mode {
        InStep,    // nothing owed: the reply is taken as it is
        ByShape,   // the request differs in shape from everything owed
        ByTime     // shapes cannot differ: the guard's timing decides
    };
    struct Choice {
        Request asked;            // what the caller asked for
        Request request;          // what goes out
        int skipFront = 0;        // items in the reply before the ones asked for
        Mode mode = Mode::InStep;
        bool waitQuiet = false;   // the line must be silent until quietUntil() first
    };

    enum class Verdict {
        Take,        // the request's own reply
        Exception,   // the request's own exception reply
        PassOver,    // a late reply of an earlier request: discard it, keep waiting
        Refuse,      // may be a late reply: the request fails, the line is not in step
        Mismatch,    // no reply to anything sent: the request fails
        RetryExact   // the widened read got an exception: send the request as asked
    };

    void setTimeout(int ms) { m_timeoutMs = ms; }
    void setGuardSetting(int ms) { m_guardSettingMs = ms > 0 ? ms : 0; }
    int guardSetting() const { return m_guardSettingMs > 0 ? m_guardSettingMs : m_timeoutMs; }
    int guardInForce() const;
    // Other line settings (or a fresh line): nothing sent before is owed.
    void reset();
    bool guarding() const { return m_suspectUntil != Time{}; }

    // Bytes heard between requests (the port discards them).
    void heardBetween(Time at) { heardLate(at); }
    // Before a request: what to send and how its reply is judged.
    Choice choose(Time now, const Request &asked);
    // The quiet wait: the line must stay silent until quietUntil(); it fails at quietLimit().
    Time quietUntil() const { return m_suspectUntil; }
    Time quietLimit(Time now) const;
    void quietReached() { clearGuard(); }

    void sent(Time at, const Choice &choice);
    // A whole, well-formed frame that began at start and ended at end.
    Verdict reply(Time start, Time end, const Shape &shape);
    // The request got no whole reply in time.
    void timedOut(Time now);
    // The exchange failed otherwise (bad frame, bytes after the reply, an exception reply).
    void failed(Time now, bool exceptionReply);
    // The reply was taken and the line stayed quiet after it.
    void answered(Time now);

    // Requests still owed a reply, whose shapes a new request is made to differ from.
    int owedCount() const { return static_cast<int>(m_pending.size()); }

private:
    struct Owed {
        Shape shape;
        Time sent;
    };
    void clearGuard();
    void owe();
    bool forgetIgnored(Time now);
    std::chrono::milliseconds lateCap() const;
    void heardLate(Time at, bool inReplyWindow = false);
    std::chrono::milliseconds guard() const { return std::chrono::milliseconds(guardInForce()); }
    bool pendingShape(const Shape &s, bool withForgotten) const;
    bool widen(const Request &asked, int k, Choice *out) const;

    int m_timeoutMs = 1000;
    int m_guardSettingMs = 0;
    // After a time-out: replies heard before m_suspectUntil may be late ones (zero: none pending).
    // m_heardLate: bytes came while it ran, so the next request waits for the quiet line first.
    // m_speculative: the request in flight went out while the guard ran.
    // m_owed: when the requests still without their reply went out, oldest first (empty: in step).
    // m_lastHeard: when the line last carried a reply or a late byte.
    // m_ignored: nothing was heard for the longest lateness the guard waits out while a request was
    // owed: the unit was silent, and requests owed from before were forgotten, until the line is
    // heard again.
    // m_backFromSilence: the line was heard after such a silence; more bytes out of turn before a
    // clean exchange mean a unit later than any measure, and the guard grows to its bound.
    // m_lateMs: the largest lateness of a reply seen since these settings were opened, until the
    // line has been in step (clean exchanges since m_inStepSince) for longer than it.
    Time m_suspectUntil{};
    bool m_heardLate = false;
    bool m_speculative = false;
    std::deque<Time> m_owed;
    Time m_lastHeard{};
    bool m_ignored = false;
    bool m_backFromSilence = false;
    int m_lateMs = 0;
    Time m_inStepSince{};
    // The shapes of the requests sent since the line was last in step and not answered, oldest
    // first; m_forgotten those dropped as ignored by a silent unit; m_overflow: more were sent
    // than are remembered, so no shape is known to be free.
    std::vector<Owed> m_pending;
    std::vector<Shape> m_forgotten;
    bool m_overflow = false;
    // Reads whose widened form got an exception: sent as asked from then on.
    std::vector<Request> m_noWiden;
    Choice m_current;
    Time m_sentAt{};
};
