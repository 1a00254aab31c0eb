#pragma once
// Serves a UnitModel on a pseudo-terminal: the program opens slavePath() as its serial device.
// The server keeps its own handle on the slave side, so the program may close and reopen the port
// at will; it reads the baud the program set on each request, so a request at another baud than
// the unit's gets no answer, as on a real line.
#include "UnitModel.h"

class DataLoggerPeer;

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class PtyUnit
{
public:
    explicit PtyUnit(UnitModel &model);
    ~PtyUnit();
    PtyUnit(const PtyUnit &) = delete;
    PtyUnit &operator=(const PtyUnit &) = delete;

    // Opens the pseudo-terminal and starts serving; false (and the reason) on failure.
    bool start(std::string *error = nullptr);
    void stop();
    bool running() const { return m_thread.joinable(); }

    const std::string &slavePath() const { return m_path; }
    // Baud rate last set on the line by whoever opened the slave side (0 when unknown).
    int lineBaud() const;
    // A stable name for the device (a symbolic link), removed by stop().
    bool makeLink(const std::string &linkPath);

    UnitModel &model() { return m_model; }

    // The unit's data logger: with one set, a Modbus write that sets bit 1 of register 141 puts the
    // line into file mode once its reply is out. In file mode only requests at the logger's baud
    // (256000) are heard, answered by the peer; "m" or the peer's silence time-out returns the line
    // to Modbus (bit 1 of register 141 cleared).
    void setDataLogger(DataLoggerPeer *peer) { m_logger = peer; }
    bool fileMode() const { return m_fileMode; }
    // Number of times the line entered file mode.
    int fileModeEntries() const { return m_fileModeEntries; }
    // Noise bytes put on the line by the model's babble knob.
    long babbled() const { return m_babbled; }
    // Bytes of an unframed stream dropped beyond the largest RTU frame (no silence to end it).
    long droppedBytes() const { return m_dropped; }
    static constexpr size_t MaxFrame = 256;

private:
    using Clock = std::chrono::steady_clock;
    void run();
    void serve(const uint8_t *frame, size_t len, Clock::time_point firstByte);
    bool waitUntil(Clock::time_point t);     // false when stopping
    void writeBytes(const uint8_t *p, size_t n);
    void serveFileMode(const uint8_t *p, size_t n);
    void leaveFileMode();
    static bool setsFileMode(const uint8_t *frame, size_t len);

    UnitModel &m_model;
    int m_master = -1;
    int m_slave = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::string m_path;
    std::string m_link;
    Clock::time_point m_lineFree{};
    std::atomic<DataLoggerPeer *> m_logger{nullptr};
    std::atomic<bool> m_fileMode{false};
    std::atomic<int> m_fileModeEntries{0};
    Clock::time_point m_lastCommand{};
    Clock::time_point m_nextBabble{};
    std::atomic<long> m_babbled{0};
    std::atomic<long> m_dropped{0};   // line-timing emulation: when the line is quiet again
};
