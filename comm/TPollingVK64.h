#pragma once
// Polling thread of the VK64 TEST page: registers 1-7 and 124-128 into the image, samples into the
// page's averaging buffers and a refresh of the page after every pass and every single write.
#include "TPollingBase.h"

class TPollingVK64 final : public TPollingBase
{
public:
    explicit TPollingVK64(TPollBinding binding = VKPollActiveBinding());
    ~TPollingVK64() override;

    using TPollingBase::PollRead;
    using TPollingBase::PollWrite;
    using TPollingBase::PollWriteAndDelay;
    using TPollingBase::PollReadInTurn;
    using TPollingBase::PollWriteInTurn;
    TPollTicket PollWriteTab(const TTabToWiteRecord *SendTab, int NumItem, uint16_t Delay)
    {
        return TPollingBase::PollWriteTab(SendTab, NumItem, Delay);
    }
    TPollTicket PollWriteTab(const std::vector<TTabToWiteRecord> &SendTab, uint16_t Delay)
    {
        return TPollingBase::PollWriteTab(SendTab, Delay);
    }

    static constexpr TPollBlock Steps[] = {{1, 7}, {124, 5}};

protected:
    void Pass() override;

private:
    // Runs the page's VKRefreshTestValue on the GUI thread (queued, coalesced).
    void VKRefresh();
    void SampleStep1();
    void SampleStep2();

    TVK64Buffers m_buf;
    std::atomic<bool> m_refreshQueued{false};
};

extern TPollingVK64 *PollingVK64;
