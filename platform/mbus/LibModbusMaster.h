#pragma once
// MbusMaster on libmodbus. libmodbus is used with care for its known traps:
// - one mutex held for each whole transaction, so GUI and polling thread never interleave frames;
// - RTU frames carry no transaction number, so the line is made quiet here: the input is flushed
//   before every request; after a time-out nothing is sent until the line has been silent for the
//   guard time (whatever arrives meanwhile is a late reply and is discarded, and the guard holds
//   across a reopen at the same settings); bytes that follow a complete reply within the 3.5-
//   character silence that ends it fail that exchange and are flushed. A late reply is therefore
//   never taken as the answer to a later request, unless it comes later than time-out + guard;
// - a byte time-out well below the reply time-out;
// - a new context on every open (the baud rate is fixed when a context is created);
// - the slave address checked before use (libmodbus aborts on an unset slave);
// - replies of custom function codes framed here (libmodbus only frames the codes it knows).
#include "MbusMaster.h"

#include <atomic>
#include <chrono>
#include <mutex>

struct _modbus;

class LibModbusMaster : public MbusMaster
{
public:
    LibModbusMaster();
    ~LibModbusMaster() override;

    void openProtocol(const QString &port, int baudRate, int dataBits, int stopBits, int parity) override;
    void closeProtocol() override;
    bool isOpen() const override { return m_open; }

    void setTimeout(int ms) override;
    int getTimeout() const override { return m_timeoutMs; }
    void setPollDelay(int ms) override { m_pollDelayMs = ms < 0 ? 0 : ms; }
    int getPollDelay() const override { return m_pollDelayMs; }
    int getRetryCnt() const override { return 0; }
    void setGuardTime(int ms) override { m_guardMs = ms > 0 ? ms : 0; }
    int getGuardTime() const override;
    LineSettings lineSettings() const override;
    uint32_t getTotalCounter() const override { return m_total; }
    uint32_t getSuccessCounter() const override { return m_success; }

    void readMultipleRegisters(int slave, int startRef, uint16_t *values, int count) override;
    void writeSingleRegister(int slave, int ref, uint16_t value) override;
    void writeMultipleRegisters(int slave, int startRef, const uint16_t *values, int count) override;
    void readCoils(int slave, int startRef, bool *bits, int count) override;
    void writeCoil(int slave, int ref, bool value) override;
    int customFunction(int slave, int function, const uint8_t *request, int requestLen,
                       uint8_t *response, int responseCapacity, int replyDataBytes = -1) override;

    QString portName() const override;
    QString deviceName() const override;

private:
    template <class Op> void transact(int slave, Op &&op);
    void beginLocked(int slave);
    [[noreturn]] void failLocked(int err);
    [[noreturn]] void failLocked(const MbusError &error);
    void checkQuietLocked();
    void endLocked();
    void settleLocked();
    int discardLocked();
    void drainToSilenceLocked(int silenceMs);
    int gapMsLocked() const;
    void applyTimeoutsLocked();
    void releaseLocked();

    mutable std::mutex m_lock;
    _modbus *m_ctx = nullptr;
    std::atomic<bool> m_open{false};
    std::atomic<int> m_timeoutMs{DefaultTimeoutMs};
    std::atomic<int> m_pollDelayMs{0};
    std::atomic<int> m_guardMs{0};
    std::atomic<uint32_t> m_total{0};
    std::atomic<uint32_t> m_success{0};
    int m_baud = 19200;
    LineSettings m_settings;
    // After a time-out: the next request waits for guard-time silence counted from m_quietSince.
    bool m_guardPending = false;
    std::chrono::steady_clock::time_point m_quietSince{};
    std::chrono::steady_clock::time_point m_lastEnd{};
    QString m_port;
    QString m_device;
};
