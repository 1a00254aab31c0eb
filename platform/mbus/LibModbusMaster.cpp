#include "LibModbusMaster.h"

#include <modbus/modbus.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// A byte at a time from a table: the bitwise loop was a fair part of every exchange's CPU.
constexpr std::array<uint16_t, 256> crcTable = [] {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int b = 0; b < 8; ++b)
            c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
        t[static_cast<size_t>(i)] = c;
    }
    return t;
}();

uint16_t crc16(const uint8_t *p, int n)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < n; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ crcTable[(crc ^ p[i]) & 0xFF]);
    return crc;
}

MbusError errorFromErrno(int err)
{
    const std::string text = modbus_strerror(err);
    if (err == ETIMEDOUT)
        return MbusError(MbusError::Timeout, text, 0, err);
    if (err > MODBUS_ENOBASE && err <= EMBXGTAR)
        return MbusError(MbusError::ExceptionReply, text, err - MODBUS_ENOBASE, err);
    if (err >= EMBBADCRC && err <= EMBBADSLAVE)
        return MbusError(MbusError::BadFrame, text, 0, err);
    return MbusError(MbusError::PortError, text, 0, err);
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
        return MbusError(kind, "Port not open", 0, EBADF);
    case MbusError::BadRequest:
        break;
    }
    return MbusError(kind, "Invalid request", 0, EINVAL);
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
        // The exclusive mode stays with the terminal while anyone else keeps it open (a
        // simulator's own handle): given back first, or our own next open would be refused.
        SerialPortLock::setExclusive(modbus_get_socket(m_ctx), false);
        modbus_close(m_ctx);
        modbus_free(m_ctx);
        m_ctx = nullptr;
    }
    m_portLock.release();
    m_open = false;
}

void LibModbusMaster::openProtocol(const QString &port, int baudRate, int dataBits, int stopBits, int parity)
{
    checkSerial(baudRate, dataBits, stopBits, parity);
    std::lock_guard g(m_lock);
    releaseLocked();
    const QString device = MbusResolveDevice(port);
    // A unit may still answer the request that timed out just before a close: reopened with the
    // same settings, the guard runs on. At another baud rate (a search walking its rates) a late
    // reply is noise on a wire: what has come is flushed below, the guard's timing goes. A link
    // that ignores the rate (a pseudo-terminal, a network gateway) still delivers such a reply
    // whole, so on the same device what is owed stays owed and the next request differs from it.
    const LineSettings settings{baudRate, dataBits, stopBits, parity};
    if (device != m_device)
        m_guard.reset();
    else if (settings.baudRate != m_settings.baudRate || settings.dataBits != m_settings.dataBits
             || settings.stopBits != m_settings.stopBits || settings.parity != m_settings.parity)
        m_guard.speedChanged();
    m_port = port;
    m_device = device;
    m_baud = baudRate;
    m_settings = settings;
    static constexpr char parities[] = {'N', 'O', 'E'};
    const QByteArray dev = m_device.toLocal8Bit();
    // The port is taken before libmodbus opens it: its open sets the line's speed, which would
    // break the line of a program that holds the port.
    int lockError = 0;
    switch (m_portLock.take(m_device, &lockError)) {
    case SerialPortLock::Result::Taken:
        break;
    case SerialPortLock::Result::InUse:
        throw MbusError(MbusError::PortError, std::string(dev.constData()) + ": in use by another program", 0,
                        MbusErrPortInUse);
    case SerialPortLock::Result::Failed:
        throw MbusError(MbusError::PortError, std::string(dev.constData()) + ": " + modbus_strerror(lockError), 0,
                        lockError);
    }
    m_ctx = modbus_new_rtu(dev.constData(), baudRate, parities[parity], dataBits, stopBits);
    if (!m_ctx) {
        const int err = errno;
        releaseLocked();
        throw MbusError(MbusError::PortError, std::string(dev.constData()) + ": " + modbus_strerror(err), 0, err);
    }
    applyTimeoutsLocked();
    if (modbus_connect(m_ctx) == -1) {
        const int err = errno;
        modbus_free(m_ctx);
        m_ctx = nullptr;
        releaseLocked();
        throw MbusError(MbusError::PortError, std::string(dev.constData()) + ": " + modbus_strerror(err), 0, err);
    }
    // Another program that opens the port now is refused by the terminal (a program run as root
    // is not, but the lock stops it when it asks for one). A program this one starts does not
    // inherit the descriptor, so nothing keeps the port once we close it.
    if (const int fd = modbus_get_socket(m_ctx); fd >= 0) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        SerialPortLock::setExclusive(fd, true);
    }
    // Bytes left in the line by a previous user of the port are not ours; with the guard running
    // they are the late reply it waits for, and the line must be quiet before the next request.
    if (discardLocked() > 0 && m_guard.guarding())
        m_guard.heardBetween(Clock::now());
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

void LibModbusMaster::setUnitMap(std::shared_ptr<const MbusUnitMap> map)
{
    std::lock_guard g(m_lock);
    m_map = std::move(map);
    m_guard.setUnitMap(m_map.get());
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
    // Nothing came: nothing to flush, and a clean exchange pays no more system calls than it must.
    if (total > 0)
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
    // The clock is read again only when the wait is taken up again (a signal, a close): most
    // waits are one call, and this runs for every few bytes of a reply.
    steady_clock::time_point until{};
    const int fd = modbus_get_socket(m_ctx);
    for (bool first = true;; first = false) {
        if (interruptible && m_closing > 0)
            throw MbusError(MbusError::PortError, "Port closed", 0, EBADF);
        nanoseconds left = wait;
        if (first)
            until = steady_clock::now() + wait;
        else
            left = std::max(nanoseconds::zero(), duration_cast<nanoseconds>(until - steady_clock::now()));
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

void LibModbusMaster::sleepUntilLocked(Clock::time_point until)
{
    // steady_clock is CLOCK_MONOTONIC: an absolute wake-up needs no arithmetic on a clock read.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch()).count();
    const timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void LibModbusMaster::waitOrCloseLocked(std::chrono::steady_clock::time_point until)
{
    using namespace std::chrono;
    for (;;) {
        if (m_closing > 0)
            throw MbusError(MbusError::PortError, "Port closed", 0, EBADF);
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
    const auto limit = m_guard.quietLimit(Clock::now());
    for (;;) {
        if (discardLocked() > 0)
            m_guard.heardBetween(Clock::now());
        const auto now = Clock::now();
        if (now >= m_guard.quietUntil())
            break;
        if (now >= limit) {
            m_lastEnd = now;
            throw MbusError(MbusError::BadFrame, "Line not quiet", 0, MbusErrLineNotQuiet);
        }
        pollInputLocked(std::min(m_guard.quietUntil(), limit) - now, true);
    }
    m_guard.quietReached();
}

void LibModbusMaster::beginLocked()
{
    if (!m_ctx || !m_open)
        throw makeError(MbusError::PortError);
    const int delay = m_pollDelayMs;
    if (delay > 0 && m_lastEnd.time_since_epoch().count() != 0) {
        const auto due = m_lastEnd + std::chrono::milliseconds(delay);
        if (due > Clock::now())
            waitOrCloseLocked(due);
    }
    m_guard.setTimeout(m_timeoutMs);
    m_guard.setGuardSetting(m_guardMs);
    // Whatever is buffered arrived before this request: it cannot be its answer. On a line that
    // should have been idle it means a reply came later than any guard: the line is not in step.
    // The rest of that frame is let through first, so that the request's reply is not framed from
    // the middle of it.
    if (discardLocked() > 0) {
        drainToSilenceLocked(gapLocked());
        m_guard.heardBetween(Clock::now());
    }
}

LineGuard::Choice LibModbusMaster::prepareLocked(const LineGuard::Request &asked)
{
    LineGuard::Choice choice = m_guard.choose(Clock::now(), asked);
    if (choice.waitQuiet)
        quietWaitLocked();
    return choice;
}

void LibModbusMaster::sendLocked(const LineGuard::Choice &choice, const uint16_t *values)
{
    const LineGuard::Request &r = choice.request;
    uint8_t raw[MaxRtuFrame];
    int n = 0;
    raw[n++] = static_cast<uint8_t>(r.slave);
    raw[n++] = static_cast<uint8_t>(r.function);
    raw[n++] = static_cast<uint8_t>(r.address >> 8);
    raw[n++] = static_cast<uint8_t>(r.address);
    const int word = r.function == 5 || r.function == 6 ? r.value : r.count;
    raw[n++] = static_cast<uint8_t>(word >> 8);
    raw[n++] = static_cast<uint8_t>(word);
    if (r.function == 16) {
        raw[n++] = static_cast<uint8_t>(2 * r.count);
        for (int i = 0; i < r.count; ++i) {
            raw[n++] = static_cast<uint8_t>(values[i] >> 8);
            raw[n++] = static_cast<uint8_t>(values[i]);
        }
    }
    modbus_set_slave(m_ctx, r.slave);
    ++m_total;
    m_guard.sent(Clock::now(), choice);
    if (modbus_send_raw_request(m_ctx, raw, n) == -1)
        failLocked(errno);
}

LibModbusMaster::Clock::time_point LibModbusMaster::replyStart(int frameBytes) const
{
    return Clock::now() - std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(frameBytes * 11.0 / m_baud));
}

int LibModbusMaster::receiveFrameLocked(uint8_t *frame, Clock::time_point deadline)
{
    // Framed by what its first bytes say (function, byte count), as a unit sends it, and read no
    // further: a frame queued behind it stays on the line for the next call. No reply is shorter
    // than five bytes, so its first five never reach into the next frame. Each read takes all
    // that has come of the frame, and the line is polled only when nothing more is there: bytes
    // that came together cost one call, not one wake-up each.
    using namespace std::chrono;
    const int fd = modbus_get_socket(m_ctx);
    const auto byteWait = duration_cast<Clock::duration>(milliseconds(byteTimeoutMs(m_timeoutMs.load())));
    const auto charTime = duration_cast<Clock::duration>(duration<double>(11.0 / m_baud));
    Clock::time_point lastByte{};
    int n = 0;
    int need = 5;
    bool sized = false;      // need is the frame's length
    bool readable = false;   // the line said it has bytes: a read that finds none means it is gone
    for (;;) {
        const int want = need - n;
        const ssize_t got = ::read(fd, frame + n, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno != EAGAIN)
            failLocked(errno);
        if (got <= 0 && readable)
            failLocked(got < 0 ? errno : EIO);
        readable = false;
        if (got > 0) {
            n += static_cast<int>(got);
            lastByte = Clock::now();
            if (!sized && n >= 2) {
                const int function = frame[1];
                if (function & 0x80) {
                    sized = true;   // five bytes
                } else if (function == 5 || function == 6 || function == 15 || function == 16) {
                    need = 8;
                    sized = true;
                } else if (function < 1 || function > 4) {
                    failLocked(EMBBADDATA);   // no reply of a code we send
                } else if (n >= 3) {
                    need = 5 + frame[2];
                    sized = true;
                    if (need > MaxRtuFrame)
                        failLocked(EMBBADDATA);   // no RTU frame is this long
                }
            }
            if (sized && n == need)
                break;
            if (got == want)
                continue;   // the frame's length just became known: the rest may be there already
        }
        const auto now = Clock::now();
        if (n == 0) {
            // Nothing yet: the first byte wakes the thread.
            if (!pollInputLocked(duration_cast<nanoseconds>(std::max(Clock::duration::zero(), deadline - now)), false))
                failLocked(ETIMEDOUT);
            readable = true;
            continue;
        }
        const auto stall = lastByte + byteWait;
        if (now >= stall)
            failLocked(ETIMEDOUT);   // a reply cut short
        // A frame comes no faster than its baud rate: with bytes still to come, the thread sleeps
        // until all but the last few can have come instead of waking for each byte (a 100-register
        // reply at 19200 is over 200 wake-ups, most of a polling thread's CPU); the last ones wake
        // it as they come, so the reply is taken as soon as it is whole.
        const int missing = need - n;
        if (missing >= PacedBytes) {
            const auto due = std::min(stall, lastByte + charTime * (missing - PacedMargin));
            if (due > now) {
                sleepUntilLocked(due);
                continue;
            }
        }
        if (!pollInputLocked(duration_cast<nanoseconds>(stall - now), false))
            failLocked(ETIMEDOUT);   // a reply cut short
        readable = true;
    }
    if (crc16(frame, n - 2) != (frame[n - 2] | frame[n - 1] << 8))
        failLocked(EMBBADCRC);
    return n;
}

void LibModbusMaster::failLocked(int err)
{
    failLocked(errorFromErrno(err));
}

void LibModbusMaster::failLocked(const MbusError &error)
{
    if (error.kind() == MbusError::Timeout) {
        m_guard.timedOut(Clock::now());
        if (discardLocked() > 0)
            m_guard.heardBetween(Clock::now());
    } else {
        if (m_ctx) {
            // The rest of a bad frame, or what followed a reply, must not become the next reply.
            drainToSilenceLocked(gapLocked());
        }
        m_guard.failed(Clock::now(), error.kind() == MbusError::ExceptionReply);
    }
    m_lastEnd = Clock::now();
    throw error;
}

void LibModbusMaster::refusedLocked()
{
    if (m_ctx)
        drainToSilenceLocked(gapLocked());
    m_lastEnd = Clock::now();
    throw MbusError(MbusError::BadFrame, "Late reply on the line", 0, MbusErrLateReply);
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
    ++m_success;
    m_lastEnd = Clock::now();
    m_guard.answered(m_lastEnd);
}

template <class Take>
void LibModbusMaster::exchange(const LineGuard::Request &asked, const uint16_t *values, Take &&take)
{
    checkSlave(asked.slave);
    std::lock_guard g(m_lock);
    beginLocked();
    uint8_t frame[MaxRtuFrame];
    for (;;) {
        const LineGuard::Choice choice = prepareLocked(asked);
        sendLocked(choice, values);
        const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs.load());
        for (bool retry = false; !retry;) {
            const int n = receiveFrameLocked(frame, deadline);
            const auto end = Clock::now();
            LineGuard::Shape shape;
            if (!LineGuard::shapeOfReply(frame, n, &shape))
                failLocked(EMBBADDATA);
            switch (m_guard.reply(replyStart(n), end, shape)) {
            case LineGuard::Verdict::PassOver:
                continue;   // a late reply of an earlier request: ours may follow
            case LineGuard::Verdict::Refuse:
                refusedLocked();
            case LineGuard::Verdict::Mismatch:
                failLocked(EMBBADDATA);
            case LineGuard::Verdict::RetryExact:
                retry = true;
                break;
            case LineGuard::Verdict::Exception:
                checkQuietLocked();
                failLocked(makeError(MbusError::ExceptionReply, frame[2]));
            case LineGuard::Verdict::Take:
                checkQuietLocked();
                take(frame, choice.skipFront);
                endLocked();
                return;
            }
        }
    }
}

void LibModbusMaster::readMultipleRegisters(int slave, int startRef, uint16_t *values, int count)
{
    const int addr = wireAddress(startRef, count, MaxReadRegisters);
    exchange({slave, 3, addr, count, 0}, nullptr, [&](const uint8_t *frame, int skip) {
        for (int i = 0; i < count; ++i)
            values[i] = static_cast<uint16_t>(frame[3 + 2 * (skip + i)] << 8 | frame[4 + 2 * (skip + i)]);
    });
}

void LibModbusMaster::writeSingleRegister(int slave, int ref, uint16_t value)
{
    const int addr = wireAddress(ref, 1, 1);
    exchange({slave, 6, addr, 1, value}, nullptr, [](const uint8_t *, int) {});
}

void LibModbusMaster::writeMultipleRegisters(int slave, int startRef, const uint16_t *values, int count)
{
    const int addr = wireAddress(startRef, count, MaxWriteRegisters);
    exchange({slave, 16, addr, count, 0}, values, [](const uint8_t *, int) {});
}

void LibModbusMaster::readCoils(int slave, int startRef, bool *bits, int count)
{
    const int addr = wireAddress(startRef, count, MaxReadCoils);
    exchange({slave, 1, addr, count, 0}, nullptr, [&](const uint8_t *frame, int skip) {
        for (int i = 0; i < count; ++i) {
            const int bit = skip + i;
            bits[i] = (frame[3 + bit / 8] >> (bit % 8)) & 1;
        }
    });
}

void LibModbusMaster::writeCoil(int slave, int ref, bool value)
{
    const int addr = wireAddress(ref, 1, 1);
    exchange({slave, 5, addr, 1, value ? 0xFF00 : 0}, nullptr, [](const uint8_t *, int) {});
}

int LibModbusMaster::customFunction(int slave, int function, const uint8_t *request, int requestLen,
                                    uint8_t *response, int responseCapacity, int replyDataBytes)
{
    checkSlave(slave);
    if (function < 1 || function > 127)
        throw MbusError(MbusError::BadRequest, "Invalid function code " + std::to_string(function), 0, EINVAL);
    if (requestLen < 0 || requestLen > 252)
        throw MbusError(MbusError::BadRequest, "Invalid request length " + std::to_string(requestLen), 0, EINVAL);
    if (replyDataBytes > 252)
        throw MbusError(MbusError::BadRequest, "Invalid response length " + std::to_string(replyDataBytes), 0, EINVAL);

    std::lock_guard g(m_lock);
    beginLocked();
    // A code of its own has no shape to tell its reply apart: timing alone keeps it in step.
    const LineGuard::Choice choice = prepareLocked({slave, function, 0, 0, 0});
    modbus_set_slave(m_ctx, slave);
    ++m_total;
    m_guard.sent(Clock::now(), choice);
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
    LineGuard::Shape own = choice.request.replyShape();
    if (m_guard.reply(replyStart(n), Clock::now(), own) == LineGuard::Verdict::Refuse)
        refusedLocked();
    endLocked();
    return n;
}
