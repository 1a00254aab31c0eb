#include "LibModbusMaster.h"

#include <modbus/modbus.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <poll.h>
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

LibModbusMaster::LibModbusMaster() = default;

LibModbusMaster::~LibModbusMaster()
{
    std::lock_guard g(m_lock);
    releaseLocked();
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

void LibModbusMaster::openProtocol(const QString &port, int baudRate, int dataBits, int stopBits, int parity)
{
    checkSerial(baudRate, dataBits, stopBits, parity);
    std::lock_guard g(m_lock);
    releaseLocked();
    const QString device = MbusResolveDevice(port);
    // A unit may still answer the request that timed out just before a close, whatever settings
    // the line is opened with next (a baud search reopens at once): on the same device the guard
    // holds across the reopen.
    if (device != m_device)
        m_guardPending = false;
    m_port = port;
    m_device = device;
    m_baud = baudRate;
    m_settings = LineSettings{baudRate, dataBits, stopBits, parity};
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
    // Bytes left in the line by a previous user of the port are not ours.
    discardLocked();
    m_lastEnd = {};
    m_open = true;
}

void LibModbusMaster::closeProtocol()
{
    std::lock_guard g(m_lock);
    releaseLocked();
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

int LibModbusMaster::gapMsLocked() const
{
    return std::max(2, static_cast<int>(std::ceil(frameGapMs(m_baud))));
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

void LibModbusMaster::drainToSilenceLocked(int silenceMs)
{
    const int fd = modbus_get_socket(m_ctx);
    for (int rounds = 0; rounds < 1000; ++rounds) {
        discardLocked();
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, silenceMs);
        if (rc == 0 || (rc < 0 && errno != EINTR) || (rc > 0 && !(p.revents & POLLIN)))
            return;
    }
}

void LibModbusMaster::settleLocked()
{
    // Nothing that arrived before this request can be its answer.
    if (m_guardPending) {
        using namespace std::chrono;
        const int fd = modbus_get_socket(m_ctx);
        const auto guard = milliseconds(getGuardTime());
        for (;;) {
            // What is buffered arrived at some moment up to now: the silence starts again now.
            if (discardLocked() > 0)
                m_quietSince = steady_clock::now();
            const auto left = m_quietSince + guard - steady_clock::now();
            if (left <= steady_clock::duration::zero())
                break;
            pollfd p{fd, POLLIN, 0};
            const int ms = static_cast<int>(duration_cast<milliseconds>(left).count()) + 1;
            const int rc = ::poll(&p, 1, ms);
            if (rc < 0 && errno != EINTR)
                break;
            if (rc > 0 && !(p.revents & POLLIN))
                break;   // the line is gone; the request will tell
        }
        m_guardPending = false;
    }
    discardLocked();
}

void LibModbusMaster::beginLocked(int slave)
{
    if (!m_ctx || !m_open)
        throw makeError(MbusError::PortError);
    const int delay = m_pollDelayMs;
    if (delay > 0 && m_lastEnd.time_since_epoch().count() != 0) {
        const auto due = m_lastEnd + std::chrono::milliseconds(delay);
        if (due > std::chrono::steady_clock::now())
            std::this_thread::sleep_until(due);
    }
    settleLocked();
    modbus_set_slave(m_ctx, slave);
    ++m_total;
}

void LibModbusMaster::failLocked(int err)
{
    failLocked(errorFromErrno(err));
}

void LibModbusMaster::failLocked(const MbusError &error)
{
    if (error.kind() == MbusError::Timeout) {
        // The reply may still come: the next request waits for the guard silence first.
        discardLocked();
        m_guardPending = true;
        m_quietSince = std::chrono::steady_clock::now();
    } else if (m_ctx) {
        // The rest of a bad frame, or what followed a reply, must not become the next reply.
        drainToSilenceLocked(gapMsLocked());
    }
    m_lastEnd = std::chrono::steady_clock::now();
    throw error;
}

void LibModbusMaster::checkQuietLocked()
{
    // The reply is complete; anything within the silence that must follow it means the line
    // carries more than this exchange, so this answer cannot be trusted either.
    const int fd = modbus_get_socket(m_ctx);
    pollfd p{fd, POLLIN, 0};
    int rc;
    do
        rc = ::poll(&p, 1, gapMsLocked());
    while (rc < 0 && errno == EINTR);
    if (rc > 0 && (p.revents & POLLIN))
        failLocked(errorFromErrno(EMBBADDATA));
}

void LibModbusMaster::endLocked()
{
    ++m_success;
    m_lastEnd = std::chrono::steady_clock::now();
}

template <class Op> void LibModbusMaster::transact(int slave, Op &&op)
{
    checkSlave(slave);
    std::lock_guard g(m_lock);
    beginLocked(slave);
    if (op() == -1)
        failLocked(errno);
    checkQuietLocked();
    endLocked();
}

void LibModbusMaster::readMultipleRegisters(int slave, int startRef, uint16_t *values, int count)
{
    const int addr = wireAddress(startRef, count, MaxReadRegisters);
    transact(slave, [&] { return modbus_read_registers(m_ctx, addr, count, values); });
}

void LibModbusMaster::writeSingleRegister(int slave, int ref, uint16_t value)
{
    const int addr = wireAddress(ref, 1, 1);
    transact(slave, [&] { return modbus_write_register(m_ctx, addr, value); });
}

void LibModbusMaster::writeMultipleRegisters(int slave, int startRef, const uint16_t *values, int count)
{
    const int addr = wireAddress(startRef, count, MaxWriteRegisters);
    transact(slave, [&] { return modbus_write_registers(m_ctx, addr, count, values); });
}

void LibModbusMaster::readCoils(int slave, int startRef, bool *bits, int count)
{
    const int addr = wireAddress(startRef, count, MaxReadCoils);
    std::vector<uint8_t> raw(count);
    transact(slave, [&] { return modbus_read_bits(m_ctx, addr, count, raw.data()); });
    for (int i = 0; i < count; ++i)
        bits[i] = raw[i] != 0;
}

void LibModbusMaster::writeCoil(int slave, int ref, bool value)
{
    const int addr = wireAddress(ref, 1, 1);
    transact(slave, [&] { return modbus_write_bit(m_ctx, addr, value ? 1 : 0); });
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
    beginLocked(slave);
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
    uint8_t frame[260];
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
        if (n >= 256)
            break;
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
    endLocked();
    return n;
}
