#include "LibModbusMaster.h"

#include <modbus/modbus.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

uint16_t crc16(const uint8_t *p, int n)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

MbusError errorFromErrno(int err)
{
    const std::string text = modbus_strerror(err);
    if (err == ETIMEDOUT)
        return MbusError(MbusError::Timeout, text);
    if (err > MODBUS_ENOBASE && err <= EMBXGTAR)
        return MbusError(MbusError::ExceptionReply, text, err - MODBUS_ENOBASE);
    if (err >= EMBBADCRC && err <= EMBBADSLAVE)
        return MbusError(MbusError::BadFrame, text);
    return MbusError(MbusError::PortError, text);
}

// The largest RTU frame: address, function, 252 data bytes, CRC.
constexpr int MaxRtuFrame = 256;

// A reply that has started must not stall for long between bytes: well below the reply time-out.
int byteTimeoutMs(int responseMs)
{
    return std::clamp(responseMs / 2, 10, 100);
}

} // namespace

MbusError MbusMaster::makeError(MbusError::Kind kind, int exceptionCode)
{
    switch (kind) {
    case MbusError::Timeout:
        return errorFromErrno(ETIMEDOUT);
    case MbusError::ExceptionReply:
        if (exceptionCode >= 1 && exceptionCode <= MODBUS_EXCEPTION_GATEWAY_TARGET)
            return errorFromErrno(MODBUS_ENOBASE + exceptionCode);
        return MbusError(kind, "Exception code " + std::to_string(exceptionCode), exceptionCode);
    case MbusError::BadFrame:
        return errorFromErrno(EMBBADCRC);
    case MbusError::PortError:
        return MbusError(kind, "Port not open");
    case MbusError::BadRequest:
        break;
    }
    return MbusError(kind, "Invalid request");
}

std::unique_ptr<MbusMaster> MbusCreateRtuMaster()
{
    return std::make_unique<LibModbusMaster>();
}

LibModbusMaster::LibModbusMaster()
{
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

LibModbusMaster::~LibModbusMaster()
{
    {
        std::lock_guard g(m_lock);
        releaseLocked();
    }
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

void LibModbusMaster::releaseLocked()
{
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
        m_ctx = nullptr;
    }
    m_open = false;
}

void LibModbusMaster::clearGuardLocked()
{
    m_suspectUntil = {};
    m_heardLate = false;
    m_speculative = false;
}

std::chrono::milliseconds LibModbusMaster::lateCapLocked() const
{
    return std::chrono::milliseconds(2 * (m_timeoutMs.load() + getGuardTime()));
}

bool LibModbusMaster::forgetIgnoredLocked(std::chrono::steady_clock::time_point now)
{
    // A unit late within the longest lateness the guard ever waits out is heard within it after
    // the first request it owes. Requests owed for longer than that, with nothing heard from the
    // line since they went out, were ignored by a silent unit, not answered late: a lateness
    // measured against them would be the silence's length, and a guard grown to it would keep the
    // line shut long after the unit is back. They are forgotten; what went out since is still owed.
    const auto cap = lateCapLocked();
    while (!m_owed.empty() && now - std::max(m_owed.front(), m_lastHeard) > cap) {
        m_owed.pop_front();
        m_ignored = true;
    }
    return m_ignored;
}

void LibModbusMaster::oweLocked()
{
    // A few are enough to tell a late unit; the oldest are the ones that tell its lateness.
    forgetIgnoredLocked(std::chrono::steady_clock::now());
    if (m_owed.size() < 8)
        m_owed.push_back(m_sentAt);
}

std::chrono::milliseconds LibModbusMaster::guardLocked() const
{
    return std::chrono::milliseconds(std::max(getGuardTime(), m_lateMs));
}

void LibModbusMaster::heardLateLocked(std::chrono::steady_clock::time_point at, bool inReplyWindow)
{
    // Bytes while the line should be quiet: taken as the reply to the oldest request still owed.
    // One later than time-out + guard makes the guard grow to its lateness, within a bound, so that
    // a unit this late is waited out from now on.
    using namespace std::chrono;
    m_heardLate = true;
    m_inStepSince = {};
    // The grown guard keeps a quarter in hand: a late unit answering its requests in turn sends
    // its replies about its lateness apart, and a busy unit or machine stretches that a little.
    // Waited out to the millisecond, the next reply would land in the next request's window.
    const auto grow = [&](std::chrono::steady_clock::time_point sent) {
        const int late = static_cast<int>(duration_cast<milliseconds>(at - sent).count());
        if (late > m_timeoutMs.load() + getGuardTime())
            m_lateMs = std::max(m_lateMs, std::min(late + late / 4, static_cast<int>(lateCapLocked().count())));
    };
    if (forgetIgnoredLocked(at)) {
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
            m_suspectUntil = std::max(m_suspectUntil, m_sentAt + lateCapLocked());
    } else {
        if (m_backFromSilence)
            m_lateMs = static_cast<int>(lateCapLocked().count());
        if (!m_owed.empty()) {
            grow(m_owed.front());
            m_owed.pop_front();
        }
    }
    m_lastHeard = std::max(m_lastHeard, at);
    m_suspectUntil = std::max(m_suspectUntil, at + guardLocked());
}

void LibModbusMaster::openProtocol(const QString &port, int baudRate, int dataBits, int stopBits, int parity)
{
    checkSerial(baudRate, dataBits, stopBits, parity);
    std::lock_guard g(m_lock);
    releaseLocked();
    const QString device = MbusResolveDevice(port);
    // A unit may still answer the request that timed out just before a close: reopened with the
    // same settings, the guard runs on. At another baud rate (a search walking its rates) a late
    // reply is noise to this line: what has come is flushed below, the rest fails its frame.
    const LineSettings settings{baudRate, dataBits, stopBits, parity};
    if (device != m_device || settings.baudRate != m_settings.baudRate || settings.dataBits != m_settings.dataBits
        || settings.stopBits != m_settings.stopBits || settings.parity != m_settings.parity) {
        clearGuardLocked();
        m_owed.clear();
        m_ignored = false;
        m_backFromSilence = false;
        m_lateMs = 0;
        m_inStepSince = {};
        m_lastHeard = {};
    }
    m_port = port;
    m_device = device;
    m_baud = baudRate;
    m_settings = settings;
    static constexpr char parities[] = {'N', 'O', 'E'};
    const QByteArray dev = m_device.toLocal8Bit();
    m_ctx = modbus_new_rtu(dev.constData(), baudRate, parities[parity], dataBits, stopBits);
    if (!m_ctx)
        throw MbusError(MbusError::PortError, std::string(dev.constData()) + ": " + modbus_strerror(errno));
    applyTimeoutsLocked();
    if (modbus_connect(m_ctx) == -1) {
        const int err = errno;
        modbus_free(m_ctx);
        m_ctx = nullptr;
        throw MbusError(MbusError::PortError, std::string(dev.constData()) + ": " + modbus_strerror(err));
    }
    // Bytes left in the line by a previous user of the port are not ours; with the guard running
    // they are the late reply it waits for, and the line must be quiet before the next request.
    if (discardLocked() > 0 && m_suspectUntil != std::chrono::steady_clock::time_point{})
        heardLateLocked(std::chrono::steady_clock::now());
    m_lastEnd = {};
    m_open = true;
}

void LibModbusMaster::closeProtocol()
{
    // A transaction waiting for a quiet line holds the lock: it sees the count or the pipe's byte
    // and gives the lock up at once.
    ++m_closing;
    if (m_wake[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] auto w = ::write(m_wake[1], &c, 1);
    }
    {
        std::lock_guard g(m_lock);
        releaseLocked();
        char scratch[16];
        while (m_wake[0] >= 0 && ::read(m_wake[0], scratch, sizeof scratch) > 0) {
        }
    }
    --m_closing;
}

void LibModbusMaster::applyTimeoutsLocked()
{
    if (!m_ctx)
        return;
    const int ms = m_timeoutMs;
    modbus_set_response_timeout(m_ctx, ms / 1000, (ms % 1000) * 1000);
    // A broken frame fails early and is flushed.
    const int byteMs = byteTimeoutMs(ms);
    modbus_set_byte_timeout(m_ctx, byteMs / 1000, (byteMs % 1000) * 1000);
}

void LibModbusMaster::setTimeout(int ms)
{
    std::lock_guard g(m_lock);
    m_timeoutMs = ms > 0 ? ms : DefaultTimeoutMs;
    applyTimeoutsLocked();
}

int LibModbusMaster::getGuardTime() const
{
    const int guard = m_guardMs;
    return guard > 0 ? guard : m_timeoutMs.load();
}

MbusMaster::LineSettings LibModbusMaster::lineSettings() const
{
    std::lock_guard g(m_lock);
    return m_settings;
}

QString LibModbusMaster::portName() const
{
    std::lock_guard g(m_lock);
    return m_port;
}

QString LibModbusMaster::deviceName() const
{
    std::lock_guard g(m_lock);
    return m_device;
}

std::chrono::nanoseconds LibModbusMaster::gapLocked() const
{
    return std::chrono::nanoseconds(static_cast<long long>(frameGapMs(m_baud) * 1e6));
}

int LibModbusMaster::discardLocked()
{
    if (!m_ctx)
        return 0;
    const int fd = modbus_get_socket(m_ctx);
    int total = 0;
    uint8_t scratch[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, 0);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0 || !(p.revents & POLLIN))
            break;
        const ssize_t got = ::read(fd, scratch, sizeof scratch);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<int>(got);
    }
    modbus_flush(m_ctx);
    return total;
}

bool LibModbusMaster::pollInputLocked(std::chrono::nanoseconds wait, bool interruptible)
{
    using namespace std::chrono;
    // The default 50 us timer slack is a fair part of a 1.75 ms silence at high rates, paid on
    // every exchange: the threads that talk on the line wake on time.
    static thread_local const bool precise = prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
    (void)precise;
    const auto until = steady_clock::now() + wait;
    const int fd = modbus_get_socket(m_ctx);
    for (;;) {
        if (interruptible && m_closing > 0)
            throw MbusError(MbusError::PortError, "Port closed");
        const auto left = std::max(nanoseconds::zero(), duration_cast<nanoseconds>(until - steady_clock::now()));
        // To the microsecond: a 3.5-character silence is well below a millisecond at high rates.
        timespec ts{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
        pollfd p[2] = {{fd, POLLIN, 0}, {interruptible ? m_wake[0] : -1, POLLIN, 0}};
        const int rc = ::ppoll(p, 2, &ts, nullptr);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return false;
        if (interruptible && (p[1].revents & POLLIN))
            continue;   // a close: reported at the top
        return rc > 0 && (p[0].revents & POLLIN);
    }
}

void LibModbusMaster::waitOrCloseLocked(std::chrono::steady_clock::time_point until)
{
    using namespace std::chrono;
    for (;;) {
        if (m_closing > 0)
            throw MbusError(MbusError::PortError, "Port closed");
        const auto left = until - steady_clock::now();
        if (left <= steady_clock::duration::zero())
            return;
        const auto ns = duration_cast<nanoseconds>(left).count();
        timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd p{m_wake[0], POLLIN, 0};
        ::ppoll(&p, 1, &ts, nullptr);
    }
}

void LibModbusMaster::drainToSilenceLocked(std::chrono::nanoseconds silence)
{
    for (int rounds = 0; rounds < 1000; ++rounds) {
        discardLocked();
        if (!pollInputLocked(silence, false))
            return;
    }
}

void LibModbusMaster::quietWaitLocked()
{
    // Nothing goes out until the line has been silent for the guard time; bytes meanwhile are late
    // replies and are discarded. Noise that never stops fails the request after a few guard
    // periods, and the lock is given up with it.
    using namespace std::chrono;
    const auto limit = std::max(m_suspectUntil, steady_clock::now()) + QuietGuardPeriods * guardLocked();
    for (;;) {
        if (discardLocked() > 0)
            heardLateLocked(steady_clock::now());
        const auto now = steady_clock::now();
        if (now >= m_suspectUntil)
            break;
        if (now >= limit) {
            m_lastEnd = now;
            throw MbusError(MbusError::BadFrame, "Line not quiet");
        }
        pollInputLocked(std::min(m_suspectUntil, limit) - now, true);
    }
    clearGuardLocked();
}

void LibModbusMaster::settleLocked(bool read)
{
    using namespace std::chrono;
    m_speculative = false;
    // Whatever is buffered arrived before this request: it cannot be its answer. On a line that
    // should have been idle it means a reply came later than any guard: the line is not in step.
    if (discardLocked() > 0)
        heardLateLocked(steady_clock::now());
    if (m_suspectUntil == steady_clock::time_point{})
        return;
    if (steady_clock::now() >= m_suspectUntil) {
        clearGuardLocked();
        return;
    }
    // A write is not sent on a guess (a unit may act on it twice); a read after a late byte would
    // only meet the next late reply.
    if (m_heardLate || !read) {
        quietWaitLocked();
        return;
    }
    m_speculative = true;
}

void LibModbusMaster::acceptLocked(int replyBytes)
{
    if (!m_speculative)
        return;
    using namespace std::chrono;
    const auto now = steady_clock::now();
    const auto onLine = duration_cast<steady_clock::duration>(duration<double>(replyBytes * 11.0 / m_baud));
    // A reply that begins just after the guard is as likely the late one, a little later than the
    // guard, as this request's own: for as long again as this request was on the line while the
    // guard ran, it is refused. A unit that late would otherwise stay one reply behind for good,
    // each late reply landing just after the guard of the request it is taken for.
    const auto trustFrom = m_suspectUntil + (m_suspectUntil - m_sentAt);
    if (now - onLine >= trustFrom) {
        clearGuardLocked();
        return;
    }
    // It began while a late reply could still come: it may be that reply. This request may itself
    // be answered late, so the guard covers it too.
    heardLateLocked(now - onLine, true);
    oweLocked();
    m_suspectUntil = std::max({m_suspectUntil, now + guardLocked(),
                               m_sentAt + milliseconds(m_timeoutMs.load()) + guardLocked()});
    m_speculative = false;
    m_lastEnd = now;
    throw MbusError(MbusError::BadFrame, "Late reply on the line");
}

void LibModbusMaster::beginLocked(int slave, bool read)
{
    if (!m_ctx || !m_open)
        throw makeError(MbusError::PortError);
    const int delay = m_pollDelayMs;
    if (delay > 0 && m_lastEnd.time_since_epoch().count() != 0) {
        const auto due = m_lastEnd + std::chrono::milliseconds(delay);
        if (due > std::chrono::steady_clock::now())
            waitOrCloseLocked(due);
    }
    settleLocked(read);
    modbus_set_slave(m_ctx, slave);
    ++m_total;
    m_sentAt = std::chrono::steady_clock::now();
}

void LibModbusMaster::failLocked(int err)
{
    failLocked(errorFromErrno(err));
}

void LibModbusMaster::failLocked(const MbusError &error)
{
    using namespace std::chrono;
    // An exception reply is an answer in step; anything else breaks the run that lets a grown
    // guard come back down.
    if (error.kind() != MbusError::ExceptionReply)
        m_inStepSince = {};
    if (error.kind() == MbusError::Timeout) {
        // The reply may still come: the guard runs from now.
        oweLocked();
        if (discardLocked() > 0)
            heardLateLocked(steady_clock::now());
        m_suspectUntil = std::max(m_suspectUntil, steady_clock::now() + guardLocked());
    } else {
        if (m_ctx) {
            // The rest of a bad frame, or what followed a reply, must not become the next reply.
            drainToSilenceLocked(gapLocked());
        }
        if (m_speculative) {
            // Something answered while the guard ran; this request may still be answered late.
            heardLateLocked(steady_clock::now(), true);
            oweLocked();
            m_suspectUntil = std::max(m_suspectUntil, m_sentAt + milliseconds(m_timeoutMs.load()) + guardLocked());
        }
    }
    m_speculative = false;
    m_lastEnd = steady_clock::now();
    throw error;
}

void LibModbusMaster::checkQuietLocked()
{
    // The reply is complete; anything within the silence that must follow it means the line
    // carries more than this exchange, so this answer cannot be trusted either.
    if (pollInputLocked(gapLocked(), false))
        failLocked(errorFromErrno(EMBBADDATA));
}

void LibModbusMaster::endLocked()
{
    using namespace std::chrono;
    m_owed.clear();
    m_ignored = false;
    m_backFromSilence = false;
    ++m_success;
    const auto now = steady_clock::now();
    m_lastEnd = now;
    m_lastHeard = now;
    // The guard grew to wait out a reply that late. Once the line has stayed in step for longer
    // than that (clean exchanges only; a late byte meanwhile is heard before the next request and
    // breaks the run), no request from before the run can still be answered within the grown
    // guard, and every request in the run was answered: nothing it grew for is owed. If the unit
    // turns late again, the chained guard refuses that reply and grows it again.
    if (m_lateMs > 0) {
        if (m_inStepSince == steady_clock::time_point{})
            m_inStepSince = m_sentAt;
        else if (now - m_inStepSince > milliseconds(m_lateMs)) {
            m_lateMs = 0;
            m_inStepSince = {};
        }
    }
}

template <class Op> void LibModbusMaster::transact(int slave, bool read, int replyBytes, Op &&op)
{
    checkSlave(slave);
    std::lock_guard g(m_lock);
    beginLocked(slave, read);
    if (op() == -1)
        failLocked(errno);
    checkQuietLocked();
    acceptLocked(replyBytes);
    endLocked();
}

void LibModbusMaster::readMultipleRegisters(int slave, int startRef, uint16_t *values, int count)
{
    const int addr = wireAddress(startRef, count, MaxReadRegisters);
    transact(slave, true, 5 + 2 * count, [&] { return modbus_read_registers(m_ctx, addr, count, values); });
}

void LibModbusMaster::writeSingleRegister(int slave, int ref, uint16_t value)
{
    const int addr = wireAddress(ref, 1, 1);
    transact(slave, false, 8, [&] { return modbus_write_register(m_ctx, addr, value); });
}

void LibModbusMaster::writeMultipleRegisters(int slave, int startRef, const uint16_t *values, int count)
{
    const int addr = wireAddress(startRef, count, MaxWriteRegisters);
    transact(slave, false, 8, [&] { return modbus_write_registers(m_ctx, addr, count, values); });
}

void LibModbusMaster::readCoils(int slave, int startRef, bool *bits, int count)
{
    const int addr = wireAddress(startRef, count, MaxReadCoils);
    std::vector<uint8_t> raw(count);
    transact(slave, true, 5 + (count + 7) / 8, [&] { return modbus_read_bits(m_ctx, addr, count, raw.data()); });
    for (int i = 0; i < count; ++i)
        bits[i] = raw[i] != 0;
}

void LibModbusMaster::writeCoil(int slave, int ref, bool value)
{
    const int addr = wireAddress(ref, 1, 1);
    transact(slave, false, 8, [&] { return modbus_write_bit(m_ctx, addr, value ? 1 : 0); });
}

int LibModbusMaster::customFunction(int slave, int function, const uint8_t *request, int requestLen,
                                    uint8_t *response, int responseCapacity, int replyDataBytes)
{
    checkSlave(slave);
    if (function < 1 || function > 127)
        throw MbusError(MbusError::BadRequest, "Invalid function code " + std::to_string(function));
    if (requestLen < 0 || requestLen > 252)
        throw MbusError(MbusError::BadRequest, "Invalid request length " + std::to_string(requestLen));
    if (replyDataBytes > 252)
        throw MbusError(MbusError::BadRequest, "Invalid response length " + std::to_string(replyDataBytes));

    std::lock_guard g(m_lock);
    beginLocked(slave, false);
    std::vector<uint8_t> raw(requestLen + 2);
    raw[0] = static_cast<uint8_t>(slave);
    raw[1] = static_cast<uint8_t>(function);
    if (requestLen > 0)
        std::memcpy(raw.data() + 2, request, requestLen);
    if (modbus_send_raw_request(m_ctx, raw.data(), static_cast<int>(raw.size())) == -1)
        failLocked(errno);

    // libmodbus cannot receive replies of codes it does not know: read the frame here, either to
    // the length the caller expects or up to a line silence. The silence is 3.5 characters but
    // never below 5 ms, since a pseudo-terminal or USB adapter hands bytes over in bursts with a
    // few ms of scheduling jitter.
    const int fd = modbus_get_socket(m_ctx);
    const int gapMs = std::max(5, static_cast<int>(frameGapMs(m_baud) + 0.999));
    const int byteMs = byteTimeoutMs(m_timeoutMs.load());
    const int expected = replyDataBytes >= 0 ? replyDataBytes + 4 : -1;
    // Room for more than the largest RTU frame, so that a longer reply is seen and refused.
    uint8_t frame[MaxRtuFrame + 64];
    int n = 0;
    bool stretched = false;
    bool endedBySilence = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs.load());
    for (;;) {
        int waitMs = expected >= 0 ? byteMs : gapMs;
        if (n == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            waitMs = std::max<int>(0, static_cast<int>(left.count()));
        }
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, waitMs);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            failLocked(errno);
        if (rc == 0) {
            if (n == 0)
                failLocked(ETIMEDOUT);
            if (expected >= 0)
                failLocked(EMBBADDATA);   // shorter than the length asked for
            // A silence that leaves a frame with a bad CRC may be an adapter or a busy machine
            // pausing mid-reply: give the rest of the frame up to the byte time-out before failing.
            if (!stretched && n >= 4 && crc16(frame, n - 2) != (frame[n - 2] | frame[n - 1] << 8)) {
                stretched = true;
                pollfd q{fd, POLLIN, 0};
                const int more = ::poll(&q, 1, std::max(0, byteMs - gapMs));
                if (more > 0)
                    continue;
            }
            endedBySilence = true;
            break;
        }
        const ssize_t got = ::read(fd, frame + n, sizeof frame - n);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            failLocked(got < 0 ? errno : EIO);
        n += static_cast<int>(got);
        if (n > MaxRtuFrame)
            failLocked(EMBBADDATA);   // no RTU frame is this long
        if (n >= 5 && (frame[1] & 0x80) && crc16(frame, 3) == (frame[3] | frame[4] << 8)) {
            if (n > 5)
                failLocked(EMBBADDATA);   // more than an exception reply
            break;   // a complete exception reply: no need to wait for the silence
        }
        if (expected >= 0 && n >= expected)
            break;
    }
    if (expected >= 0 && n > expected)
        failLocked(EMBBADDATA);
    if (n < 4)
        failLocked(EMBBADDATA);
    if (crc16(frame, n - 2) != (frame[n - 2] | frame[n - 1] << 8))
        failLocked(EMBBADCRC);
    if (frame[0] != slave)
        failLocked(EMBBADSLAVE);
    if (frame[1] == (function | 0x80) && n == 5) {
        const int code = frame[2];
        if (!endedBySilence)
            checkQuietLocked();
        failLocked(makeError(MbusError::ExceptionReply, code));
    }
    if (frame[1] != function)
        failLocked(EMBBADDATA);
    const int data = n - 4;
    if (response && responseCapacity > 0)
        std::memcpy(response, frame + 2, std::min(data, responseCapacity));
    if (!endedBySilence)
        checkQuietLocked();
    acceptLocked(n);
    endLocked();
    return n;
}
