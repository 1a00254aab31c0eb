#pragma once
// MbusMaster on libmodbus. libmodbus is used with care for its known traps:
// - one mutex held for each whole transaction, so GUI and polling thread never interleave frames;
// - RTU frames carry no transaction number, so the line is kept in step here: the input is flushed
//   before every request. After a time-out the guard time runs. A read may go out at once, so a
//   missing unit costs only its time-outs, but a reply heard before the guard has run out may be
//   the late one: it fails that read. Once a late byte was heard, and for writes, nothing is sent
//   until the line has been silent for the guard time (what comes meanwhile is discarded). A silent
//   time-out chains the guard on, so while requests follow each other a late reply is never taken
//   however late, and a search never finds a unit that only answers late. A late reply heard makes
//   the guard grow to its lateness, so the next one is waited out, until the line has been in step
//   for longer than that. Requests owed while nothing is heard for longer than the longest lateness
//   the guard waits out were ignored (a silent unit): the unit's first reply after such a silence
//   tells no lateness unless more follow out of turn; heard in a reply window, it keeps the line
//   shut until the requests it may belong to are past that longest lateness. The quiet wait is
//   bounded ("Line not quiet" after a few guard periods of noise) and a close from another thread
//   ends it at once. The guard holds across a reopen at the same settings, not across a reopen at
//   another baud rate (the old rate's bytes are noise at the new one and are flushed). Bytes that
//   follow a complete reply within the 3.5-character silence that ends it fail that exchange;
// - a byte time-out well below the reply time-out;
// - a new context on every open (the baud rate is fixed when a context is created);
// - the slave address checked before use (libmodbus aborts on an unset slave);
// - replies of custom function codes framed here (libmodbus only frames the codes it knows).
#include "MbusMaster.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

struct _modbus;

class LibModbusMaster : public MbusMaster
{
public:
    LibModbusMaster();
    ~LibModbusMaster() override;

    // Guard periods of noise after which a request that waits for the quiet line fails.
    static constexpr int QuietGuardPeriods = 3;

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
    template <class Op> void transact(int slave, bool read, int replyBytes, Op &&op);
    void beginLocked(int slave, bool read);
    [[noreturn]] void failLocked(int err);
    [[noreturn]] void failLocked(const MbusError &error);
    void checkQuietLocked();
    void endLocked();
    void settleLocked(bool read);
    void quietWaitLocked();
    void acceptLocked(int replyBytes);
    void waitOrCloseLocked(std::chrono::steady_clock::time_point until);
    int discardLocked();
    void drainToSilenceLocked(std::chrono::nanoseconds silence);
    bool pollInputLocked(std::chrono::nanoseconds wait, bool interruptible);
    void clearGuardLocked();
    void oweLocked();
    bool forgetIgnoredLocked(std::chrono::steady_clock::time_point now);
    std::chrono::milliseconds lateCapLocked() const;
    void heardLateLocked(std::chrono::steady_clock::time_point at, bool inReplyWindow = false);
    std::chrono::milliseconds guardLocked() const;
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
    std::chrono::steady_clock::time_point m_suspectUntil{};
    bool m_heardLate = false;
    bool m_speculative = false;
    std::deque<std::chrono::steady_clock::time_point> m_owed;
    std::chrono::steady_clock::time_point m_lastHeard{};
    bool m_ignored = false;
    bool m_backFromSilence = false;
    int m_lateMs = 0;
    std::chrono::steady_clock::time_point m_inStepSince{};
    std::chrono::steady_clock::time_point m_sentAt{};
    std::chrono::steady_clock::time_point m_lastEnd{};
    // A close from another thread: counted before it takes the lock, and a byte in the pipe wakes
    // a wait that holds the lock.
    std::atomic<int> m_closing{0};
    int m_wake[2] = {-1, -1};
    QString m_port;
    QString m_device;
};
