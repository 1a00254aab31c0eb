/*
 * Each Modbus operation builds a request frame, passes it to transact, then checks the reply's
 * shape and unpacks it. transact holds m_lock for the whole exchange, so calls from several
 * threads are served one at a time. It appends the CRC and hands the frame to the UnitModel. It
 * turns silence, short frames, bad CRC, a foreign slave and exception replies into MbusError.
 * m_total counts every request handed to the unit; m_success counts only operations whose reply
 * passed every check.
 */
#include "LoopbackMaster.h"

#include "RtuCodec.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

LoopbackMaster::LoopbackMaster(UnitModel &model) : m_model(model) {}

void LoopbackMaster::openProtocol(const QString &port, int baudRate, int dataBits, int stopBits, int parity)
{
    checkSerial(baudRate, dataBits, stopBits, parity);
    std::lock_guard g(m_lock);
    // Cleared first, so an open that throws leaves the port closed, with the port and settings
    // still recorded.
    m_open = false;
    m_port = port;
    m_settings = LineSettings{baudRate, dataBits, stopBits, parity};
    if (openFails)
        throw MbusError(MbusError::PortError, MbusResolveDevice(port).toStdString() + ": No such file or directory", 0, ENOENT);
    // m_baud is what transact passes to handleFrame with each request; a failed open leaves the
    // previous value.
    m_baud = baudRate;
    m_open = true;
}

void LoopbackMaster::closeProtocol()
{
    std::lock_guard g(m_lock);
    m_open = false;
}

MbusMaster::LineSettings LoopbackMaster::lineSettings() const
{
    std::lock_guard g(m_lock);
    return m_settings;
}

QString LoopbackMaster::portName() const
{
    std::lock_guard g(m_lock);
    return m_port;
}

QString LoopbackMaster::deviceName() const
{
    std::lock_guard g(m_lock);
    return MbusResolveDevice(m_port);
}

std::vector<uint8_t> LoopbackMaster::transact(std::vector<uint8_t> request)
{
    std::lock_guard g(m_lock);
    if (!m_open)
        throw makeError(MbusError::PortError);
    if (realTime && m_pollDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_pollDelayMs));
    // Read before the CRC is appended; the reply's slave and function are matched against them.
    const int slave = request[0];
    const int fc = request[1];
    rtu::appendCrc(request);
    ++m_total;
    UnitModel::Reply reply = m_model.handleFrame(request.data(), request.size(), m_baud);
    // A reply slower than the time-out counts as none: delayMs 1000 with a 1000 ms time-out fails
    // with Timeout.
    if (!reply.answer || reply.delayMs >= m_timeoutMs) {
        if (realTime)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_timeoutMs));
        throw makeError(MbusError::Timeout);
    }
    if (realTime && reply.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    // Marked only for replies that reached the master.
    m_model.trace().markReplySent(reply.seq);
    const std::vector<uint8_t> &r = reply.bytes;
    if (r.size() < 4)
        throw makeError(MbusError::Timeout);   // a truncated frame never completes on a line
    if (!rtu::crcOk(r.data(), r.size()))
        throw makeError(MbusError::BadFrame);
    if (r[0] != slave)
        throw MbusError(MbusError::BadFrame, "Response not from requested slave");
    // An exception reply is slave, function with the high bit, the code and two CRC bytes, hence
    // exactly 5 bytes. The code in r[2] goes into the error.
    if (r[1] == (fc | 0x80)) {
        if (r.size() != 5)
            throw makeError(MbusError::BadFrame);
        throw makeError(MbusError::ExceptionReply, r[2]);
    }
    if (r[1] != fc)
        throw MbusError(MbusError::BadFrame, "Invalid data");
    // Strips the two CRC bytes, so callers see slave, function and data.
    return std::vector<uint8_t>(r.begin(), r.end() - 2);
}

void LoopbackMaster::readMultipleRegisters(int slave, int startRef, uint16_t *values, int count)
{
    checkSlave(slave);
    const uint16_t addr = wireAddress(startRef, count, MaxReadRegisters);
    std::vector<uint8_t> req{static_cast<uint8_t>(slave), 3};
    rtu::putBe16(req, addr);
    rtu::putBe16(req, static_cast<uint16_t>(count));
    const auto r = transact(std::move(req));
    // Slave, function, byte count and two bytes per register: count 2 needs 7 bytes with r[2]
    // equal to 4.
    if (r.size() != size_t(3 + 2 * count) || r[2] != 2 * count)
        throw MbusError(MbusError::BadFrame, "Invalid data");
    for (int i = 0; i < count; ++i)
        values[i] = rtu::be16(r.data() + 3 + 2 * i);
    ++m_success;
}

void LoopbackMaster::writeSingleRegister(int slave, int ref, uint16_t value)
{
    checkSlave(slave);
    const uint16_t addr = wireAddress(ref, 1, 1);
    std::vector<uint8_t> req{static_cast<uint8_t>(slave), 6};
    rtu::putBe16(req, addr);
    rtu::putBe16(req, value);
    // Passed by copy, so req stays without CRC and can be compared with the echo, which transact
    // also returns without CRC.
    const auto r = transact(req);
    if (r != req)
        throw MbusError(MbusError::BadFrame, "Invalid data");
    ++m_success;
}

void LoopbackMaster::writeMultipleRegisters(int slave, int startRef, const uint16_t *values, int count)
{
    checkSlave(slave);
    const uint16_t addr = wireAddress(startRef, count, MaxWriteRegisters);
    std::vector<uint8_t> req{static_cast<uint8_t>(slave), 16};
    rtu::putBe16(req, addr);
    rtu::putBe16(req, static_cast<uint16_t>(count));
    req.push_back(static_cast<uint8_t>(2 * count));
    for (int i = 0; i < count; ++i)
        rtu::putBe16(req, values[i]);
    const auto r = transact(req);
    // The reply must echo slave, function, address and count, the first 6 bytes of the request.
    if (r.size() != 6 || !std::equal(r.begin(), r.end(), req.begin()))
        throw MbusError(MbusError::BadFrame, "Invalid data");
    ++m_success;
}

void LoopbackMaster::readCoils(int slave, int startRef, bool *bits, int count)
{
    checkSlave(slave);
    const uint16_t addr = wireAddress(startRef, count, MaxReadCoils);
    std::vector<uint8_t> req{static_cast<uint8_t>(slave), 1};
    rtu::putBe16(req, addr);
    rtu::putBe16(req, static_cast<uint16_t>(count));
    const auto r = transact(std::move(req));
    // Coils come packed eight to a byte, lowest bit first: count 10 needs 2 bytes, and coil 9 is
    // bit 1 of r[4].
    const int bytes = (count + 7) / 8;
    if (r.size() != size_t(3 + bytes) || r[2] != bytes)
        throw MbusError(MbusError::BadFrame, "Invalid data");
    for (int i = 0; i < count; ++i)
        bits[i] = (r[3 + i / 8] >> (i % 8)) & 1;
    ++m_success;
}

void LoopbackMaster::writeCoil(int slave, int ref, bool value)
{
    checkSlave(slave);
    const uint16_t addr = wireAddress(ref, 1, 1);
    std::vector<uint8_t> req{static_cast<uint8_t>(slave), 5};
    rtu::putBe16(req, addr);
    // Standard Modbus coil values: 0xFF00 switches on, 0x0000 off.
    rtu::putBe16(req, value ? 0xFF00 : 0x0000);
    const auto r = transact(req);
    if (r != req)
        throw MbusError(MbusError::BadFrame, "Invalid data");
    ++m_success;
}

int LoopbackMaster::customFunction(int slave, int function, const uint8_t *request, int requestLen,
                                   uint8_t *response, int responseCapacity, int replyDataBytes)
{
    checkSlave(slave);
    if (function < 1 || function > 127)
        throw MbusError(MbusError::BadRequest, "Invalid function code " + std::to_string(function));
    // 252 keeps slave, function and CRC within the 256-byte RTU frame.
    if (requestLen < 0 || requestLen > 252)
        throw MbusError(MbusError::BadRequest, "Invalid request length " + std::to_string(requestLen));
    std::vector<uint8_t> req{static_cast<uint8_t>(slave), static_cast<uint8_t>(function)};
    req.insert(req.end(), request, request + requestLen);
    const auto r = transact(std::move(req));
    // Bytes after slave and function.
    const int data = static_cast<int>(r.size()) - 2;
    if (replyDataBytes >= 0 && data != replyDataBytes)
        throw MbusError(MbusError::BadFrame, "Invalid data");   // a line framed to that length fails
    // Copies at most responseCapacity bytes; a longer reply is cut without error.
    if (response && responseCapacity > 0 && data > 0)
        std::memcpy(response, r.data() + 2, std::min(data, responseCapacity));
    ++m_success;
    // The frame's length on the line, CRC included: data bytes plus four.
    return static_cast<int>(r.size()) + 2;
}
