#pragma once
// Every request the simulated unit saw, in order, for tests to wait on and check.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct SimRequest {
    uint64_t seq = 0;                               // 1, 2, ... over the trace's life
    std::chrono::steady_clock::time_point time;     // when the frame was complete
    int lineBaud = 0;                               // line baud the master had set
    int slave = -1;
    int function = -1;
    int address = -1;                               // data address on the wire (register P)
    int count = 0;
    std::vector<uint16_t> values;                   // written values (coils as 0/1)
    std::vector<uint8_t> raw;                       // the frame as received
    bool answered = false;                          // the unit produced a reply
    int exception = 0;                              // exception code of the reply, 0 none
    std::string note;                               // why not answered, or what was odd
    bool replySent = false;                         // reply bytes are on the line
    std::chrono::steady_clock::time_point replyTime;
};

class SimTrace
{
public:
    uint64_t add(SimRequest r);
    void markReplySent(uint64_t seq);
    std::vector<SimRequest> entries() const;
    size_t size() const;
    void clear();
    // Waits until pred holds on the entries (re-checked on every change) or timeoutMs passes.
    bool waitFor(const std::function<bool(const std::vector<SimRequest> &)> &pred, int timeoutMs) const;
    bool waitForCount(size_t n, int timeoutMs) const;
    // Waits until the entry with this sequence number has its reply on the line.
    bool waitReplySent(uint64_t seq, int timeoutMs) const;
    // Mirror each new entry to a callback (the command-line program prints them).
    void setListener(std::function<void(const SimRequest &)> listener);

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<SimRequest> m_entries;
    uint64_t m_next = 1;
    std::function<void(const SimRequest &)> m_listener;
};
