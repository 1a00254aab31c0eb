#pragma once
// Modbus RTU master: the operations the program needs of a bus master, independent of the
// library underneath. Register P of a page is reference P+1 here and data address P on the wire;
// coil image index i is reference i+1.
//
// Every operation either succeeds or throws MbusError. One object may be shared by the GUI thread
// and one polling thread: implementations serialise whole transactions.
#include "MbusUnitMap.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// Error numbers of this layer's own failures, beyond errno's and the library's.
constexpr int MbusErrLineNotQuiet = 0x7F000001;   // the line stayed busy after a time-out
constexpr int MbusErrLateReply = 0x7F000002;      // a reply came after its time-out

class MbusError : public std::runtime_error
{
public:
    enum Kind {
        Timeout,         // no (complete) reply in time
        ExceptionReply,  // the unit answered with an exception code
        BadFrame,        // CRC, length, slave or function of the reply wrong
        PortError,       // port cannot be opened, is closed, or an I/O call failed
        BadRequest       // refused before any traffic (slave address, count, reference)
    };
    // code: the library's error number (an errno value such as ETIMEDOUT, or one of its own
    // EMBX.../EMB... numbers); 0 when the failure has none. The program words a failure it shows
    // by this number in its own language; the text stays the library's, for the logs.
    MbusError(Kind kind, const std::string &text, int exceptionCode = 0, int code = 0)
        : std::runtime_error(text), m_kind(kind), m_exception(exceptionCode), m_code(code) {}
    Kind kind() const { return m_kind; }
    int exceptionCode() const { return m_exception; }
    int code() const { return m_code; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
    int m_exception;
    int m_code;
};

class MbusMaster
{
public:
    virtual ~MbusMaster() = default;

    // parity: 0 none, 1 odd, 2 even. Re-opening an open master closes it first.
    virtual void openProtocol(const QString &port, int baudRate, int dataBits, int stopBits, int parity) = 0;
    virtual void closeProtocol() = 0;
    virtual bool isOpen() const = 0;

    // Reply time-out in ms (0 or less keeps the default of 1000 ms); poll delay in ms is the least
    // gap between the end of one transaction and the start of the next.
    virtual void setTimeout(int ms) = 0;
    virtual int getTimeout() const = 0;
    virtual void setPollDelay(int ms) = 0;
    virtual int getPollDelay() const = 0;
    virtual int getRetryCnt() const = 0;
    // Silence the line must keep after a time-out before the next request goes out: whatever
    // arrives meanwhile is a late reply and is discarded. 0 or less follows the reply time-out.
    virtual void setGuardTime(int ms) = 0;
    virtual int getGuardTime() const = 0;   // the guard in force, in ms
    // The unit's map, where whoever owns the master knows the unit's model: the reads the master
    // widens to tell replies apart stay inside it. Null: learnt from the unit's answers.
    virtual void setUnitMap(std::shared_ptr<const MbusUnitMap> map) { (void)map; }
    // Requests sent, and valid replies that were not exceptions, over the object's life.
    virtual uint32_t getTotalCounter() const = 0;
    virtual uint32_t getSuccessCounter() const = 0;

    virtual void readMultipleRegisters(int slave, int startRef, uint16_t *values, int count) = 0;  // fc 3
    virtual void writeSingleRegister(int slave, int ref, uint16_t value) = 0;                     // fc 6
    virtual void writeMultipleRegisters(int slave, int startRef, const uint16_t *values, int count) = 0; // fc 16
    virtual void readCoils(int slave, int startRef, bool *bits, int count) = 0;                   // fc 1
    virtual void writeCoil(int slave, int ref, bool value) = 0;                                   // fc 5

    // Any function code: request data bytes follow the function code (the CRC is added). With
    // replyDataBytes 0 or more the reply is framed to that many data bytes after the function code
    // (an exception reply excepted): a shorter reply fails once the line stays silent, a longer one
    // fails on its CRC or on the bytes that follow. With replyDataBytes -1 the reply is taken whole
    // up to a line silence. Its CRC is checked either way. The data bytes after the function code
    // are copied to response (at most responseCapacity); the result is the whole frame length
    // (address, function, data, CRC), so result - 4 data bytes came back.
    virtual int customFunction(int slave, int function, const uint8_t *request, int requestLen,
                               uint8_t *response, int responseCapacity, int replyDataBytes = -1) = 0;

    // Serial settings of the last open (whether or not it succeeded); zeros before any open.
    struct LineSettings {
        int baudRate = 0;
        int dataBits = 0;
        int stopBits = 0;
        int parity = 0;
    };
    virtual LineSettings lineSettings() const = 0;

    // Port name of the last open as given, and the device it was resolved to.
    virtual QString portName() const = 0;
    virtual QString deviceName() const = 0;

    // Largest counts a single request may carry.
    static constexpr int MaxReadRegisters = 125;
    static constexpr int MaxWriteRegisters = 123;
    static constexpr int MaxReadCoils = 2000;
    static constexpr int DefaultTimeoutMs = 1000;

    // Checks shared by the implementations; each throws MbusError(BadRequest).
    static void checkSlave(int slave);
    static uint16_t wireAddress(int ref, int count, int maxCount);
    static void checkSerial(int baudRate, int dataBits, int stopBits, int parity);
    static bool isSupportedBaud(int baudRate);
    // The error a master reports for a kind of failure, with libmodbus's texts, so that every
    // implementation words the same failure the same way.
    static MbusError makeError(MbusError::Kind kind, int exceptionCode = 0);
    // Silence that ends a frame at this baud: 3.5 characters of 11 bits, 1.75 ms above 19200.
    static double frameGapMs(int baudRate);
};

// "COM3" and "3" name /dev/ttyS2; a name with a '/' is a path; any other name lives in /dev.
QString MbusResolveDevice(const QString &port);

// A serial port is one program's at a time (SerialPortLock): an open of a port that another
// program, or another master of this one, holds fails as a PortError with this code, before
// anything is sent, received or set on the line.
constexpr int MbusErrPortInUse = 0x7F000003;

// The production master, on libmodbus.
std::unique_ptr<MbusMaster> MbusCreateRtuMaster();
