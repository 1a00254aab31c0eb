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
// Timing decides only where shapes cannot differ. A shape is never used again while a reply of it
// could still come: a request stays owed until the unit answers it or anything sent after it (a
// unit answers in turn), however long that takes. Where every shape is owed, or the request has no
// shape of its own (a custom code, a write of the same echo, a read that cannot be widened), it goes
// out only once the line has been silent for the guard time after the last time-out or late byte
// (what comes meanwhile is discarded) and a reply to the newest request owed would be later than
// the longest lateness the guard waits out; its reply is then taken. A late reply heard makes the
// guard grow to its lateness, so the next one is waited out, until the line has been in step for
// longer than that: measured from the request a reply's shape names where it names one, else from
// the oldest one owed, within twice time-out + guard. Owed requests with nothing heard for longer
// than that were ignored by a silent unit: they tell no lateness any more, but their shapes stay
// owed. The quiet wait is bounded: the port fails a request after a few guard periods of noise.
//
// Where a read may be widened: inside the span of the unit's map that holds it, where the model is
// known (MbusUnitMap), past its end if there is room, else before its start. Where the map is not
// known, past its end only, until the unit shows that the map ends there (an exception to the
// widened read, or a widened read that goes unanswered while the read as asked is answered; one
// left unanswered is a hint that makes the read try before its start first): then before its
// start, which must be shown the same way. Never before the register asked where the unit has
// shown no map end after it, so never near the top of the address space.
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

class MbusUnitMap;

class LineGuard
{
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    // Guard periods of noise after which a request that waits for the quiet line fails.
    static constexpr int QuietGuardPeriods = 3;
    // At most this many items more than asked for (in units of a reply byte for coils): as many
    // shapes as a unit twenty time-outs late on every reply owes, polled without a pause.
    static constexpr int MaxExtra = 20;
    // Requests remembered as owed; beyond this only timing decides until the line is in step.
    static constexpr int MaxOwed = 32;
    // The longest lateness, measured on a reply that names its request, that the guard grows to.
    static constexpr int MaxLateMs = 10000;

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
        RetryExact   // the widened read got an exception: choose again (not widened that way)
    };

    void setTimeout(int ms) { m_timeoutMs = ms; }
    // The unit's map where the model is known (null: learnt from the unit). Not owned.
    void setUnitMap(const MbusUnitMap *map) { m_map = map; }
    void setGuardSetting(int ms) { m_guardSettingMs = ms > 0 ? ms : 0; }
    int guardSetting() const { return m_guardSettingMs > 0 ? m_guardSettingMs : m_timeoutMs; }
    int guardInForce() const;
    // Other line settings (or a fresh line): nothing sent before is owed.
    void reset();
    // Another baud rate on the same device: the old rate's replies are noise on a wire, yet a link
    // that ignores the rate (a pseudo-terminal, a network gateway) delivers them whole. The guard's
    // timing and lateness go (they were measured at the old rate); the shapes owed stay owed.
    void speedChanged();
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
    // Reads the unit has shown to lie at an end of its map, in that direction: not widened there.
    bool widenBlocked(const Request &asked, bool before) const;

private:
    struct Owed {
        Shape shape;
        Time sent;
        Request asked;        // what the caller asked for
        int widened = 0;      // 1: items after the ones asked, -1: before them, 0: as asked
        bool mapKnown = false;
    };
    // What a read has shown of the map's ends, per read as asked.
    enum WidenFlag : uint8_t {
        NoAfter = 1,          // shown: nothing after it (exception, or silence while the exact read was answered)
        NoBefore = 2,
        AfterUnanswered = 4,  // a read widened after it went unanswered: it goes as asked until told
        BeforeUnanswered = 8
    };
    struct WidenNote {
        Request asked;
        uint8_t flags = 0;
    };
    uint8_t widenFlags(const Request &asked) const;
    void setWidenFlags(const Request &asked, uint8_t set, uint8_t clear = 0);
    void growExact(Time heard, Time sent);
    void clearGuard();
    void owe();
    bool forgetIgnored(Time now);
    std::chrono::milliseconds lateCap() const;
    void heardLate(Time at, bool inReplyWindow = false);
    std::chrono::milliseconds guard() const { return std::chrono::milliseconds(guardInForce()); }
    bool pendingShape(const Shape &s) const;
    bool givenUpOnly(Time now, const Shape &s) const;
    bool widen(const Request &asked, int k, Choice *out) const;

    int m_timeoutMs = 1000;
    int m_guardSettingMs = 0;
    // After a time-out: replies heard before m_suspectUntil may be late ones (zero: none pending).
    // m_heardLate: bytes came while it ran, so the next request waits for the quiet line first.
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
    std::deque<Time> m_owed;
    Time m_lastHeard{};
    bool m_ignored = false;
    bool m_backFromSilence = false;
    int m_lateMs = 0;
    Time m_inStepSince{};
    // When the newest request still owed went out: a request timing decides waits until a reply
    // to it would be later than the longest lateness the guard waits out.
    Time m_lastOwedAt{};
    // The shapes of the requests sent since the line was last in step and not answered, oldest
    // first, until the unit answers them or a later one; m_overflow: more were sent than are
    // remembered, so no shape is known to be free.
    std::vector<Owed> m_pending;
    bool m_overflow = false;
    std::vector<WidenNote> m_widen;
    const MbusUnitMap *m_map = nullptr;
    Choice m_current;
    Time m_sentAt{};
};
