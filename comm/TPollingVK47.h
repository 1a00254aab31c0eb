#pragma once
// Polling thread of the VK47 (VK58M) TEST page: registers 1-6 and 124-128 into the image only.
#include "TPollingBase.h"

class TPollingVK47 final : public TPollingBase
{
public:
    explicit TPollingVK47(TPollBinding binding = VKPollActiveBinding());
    ~TPollingVK47() override;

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

    // Steps 1 and 2; any other counter wraps to 1.
    static constexpr TPollBlock Steps[] = {{1, 6}, {124, 5}};

protected:
    void Pass() override;
};

extern TPollingVK47 *PollingVK47;
