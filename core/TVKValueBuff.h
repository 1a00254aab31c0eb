#pragma once
// Sliding window of the last N samples of a live 16-bit value with an integer mean. Polling
// threads add samples while the GUI thread reads the mean, so every access takes the lock.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class TVKValueBuff
{
public:
    explicit TVKValueBuff(uint16_t maxVal);

    TVKValueBuff(const TVKValueBuff &) = delete;
    TVKValueBuff &operator=(const TVKValueBuff &) = delete;

    // Stores v as the newest sample; once full, the oldest falls out.
    void Add(uint16_t v);
    // Mean of the samples held (truncated) when filtering is on, the newest sample when it is
    // off, 0 when nothing is held yet.
    uint16_t Average() const;

    uint32_t Count() const;
    uint32_t MaxVal() const { return fMaxVal; }
    // Copy of the window, slot 0 the oldest; unused slots are 0.
    std::vector<uint16_t> ValList() const;

    // Read by Average on the GUI thread, switched by the owner and by the trend scope.
    std::atomic<bool> FiltEnab{true};

private:
    mutable std::mutex fLock;
    std::vector<uint16_t> fValList;
    uint32_t fCount = 0;
    const uint32_t fMaxVal;
};
