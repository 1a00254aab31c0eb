#pragma once
// MbusMaster on libmodbus. libmodbus is used with care for its known traps:
// - one mutex held for each whole transaction, so GUI and polling thread never interleave frames;
// - RTU frames carry no transaction number, so the line is kept in step here: LineGuard holds the
//   rules (which reply belongs to which request, by its shape where shapes can differ, by the
//   guard's timing where they cannot); this class feeds it what goes out and comes back. Replies of
//   the standard codes are framed here, by their byte count, so that a late reply of another shape
//   can be passed over and the request's own reply, queued behind it, still taken. The quiet wait
//   is bounded ("Line not quiet" after a few guard periods of noise) and a close from another
//   thread ends it at once. The guard holds across a reopen at the same settings, not across a
//   reopen at another baud rate (the old rate's bytes are noise at the new one and are flushed);
//   the requests owed stay owed there, since a link that ignores the rate delivers their replies.
//   Bytes that follow a complete reply within the 3.5-character silence that ends it fail that
//   exchange;
// - a byte time-out well below the reply time-out;
// - a new context on every open (the baud rate is fixed when a context is created);
// - the port taken exclusively before libmodbus opens it (libmodbus sets the line's speed at its
//   open, which would upset another program on it): an exclusive lock on the device and the
//   terminal's exclusive mode, both given back at the close so the port can be opened again;
// - the slave address checked before use (libmodbus aborts on an unset slave);
// - replies of custom function codes framed here (libmodbus only frames the codes it knows).
#include "LineGuard.h"
#include "MbusMaster.h"
#include "SerialPortLock.h"

#include <atomic>
#include <memory>
#include <chrono>
#include <mutex>
#include <vector>

struct _modbus;

class LibModbusMaster : public MbusMaster
{
public:
    LibModbusMaster();
    ~LibModbusMaster() override;

    // Guard periods of noise after which a request that waits for the quiet line fails.
    static constexpr int QuietGuardPeriods = LineGuard::QuietGuardPeriods;
    // Bytes of a reply still to come from which the thread sleeps until they can have come
    // rather than waking for each. A timed wake-up costs more CPU than one for a byte, but a
    // pseudo-terminal or a fast adapter hands a reply over a byte or two per wake-up: already a
    // ten-register reply (25 bytes) costs less asleep. Shorter rests wake for each byte.
    static constexpr int PacedBytes = 6;
    // Character times before the last byte is due at which that sleep ends: the last bytes wake
    // the thread as they come, so a late timer (a busy machine) does not delay the reply.
    static constexpr int PacedMargin = 3;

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
    void setUnitMap(std::shared_ptr<const MbusUnitMap> map) override;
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
    using Clock = std::chrono::steady_clock;
    // A request of a standard code: its reply is framed here and judged by the guard; take copies
    // the data of a taken reply (whole frame, items to skip at its front).
    template <class Take>
    void exchange(const LineGuard::Request &asked, const uint16_t *values, Take &&take);
    void beginLocked();
    LineGuard::Choice prepareLocked(const LineGuard::Request &asked);
    void sendLocked(const LineGuard::Choice &choice, const uint16_t *values);
    int receiveFrameLocked(uint8_t *frame, Clock::time_point deadline);
    [[noreturn]] void failLocked(int err);
    [[noreturn]] void failLocked(const MbusError &error);
    [[noreturn]] void refusedLocked();
    void checkQuietLocked();
    void endLocked();
    void quietWaitLocked();
    Clock::time_point replyStart(int frameBytes) const;
    void waitOrCloseLocked(Clock::time_point until);
    int discardLocked();
    void drainToSilenceLocked(std::chrono::nanoseconds silence);
    bool pollInputLocked(std::chrono::nanoseconds wait, bool interruptible);
    void sleepUntilLocked(Clock::time_point until);
    std::chrono::nanoseconds gapLocked() const;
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
    LineGuard m_guard;
    std::shared_ptr<const MbusUnitMap> m_map;
    Clock::time_point m_lastEnd{};
    // A close from another thread: counted before it takes the lock, and a byte in the pipe wakes
    // a wait that holds the lock.
    std::atomic<int> m_closing{0};
    int m_wake[2] = {-1, -1};
    QString m_port;
    QString m_device;
    // The device's exclusive lock, held for as long as the port is open.
    SerialPortLock m_portLock;
};
