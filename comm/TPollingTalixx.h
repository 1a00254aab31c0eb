#pragma once
// Polling thread of the TALIX M, M 3PH and CL TEST page: registers 10-66 in five blocks into the
// image and the recipe.
#include "TPollingBase.h"

class TPollingTalixx final : public TPollingBase
{
public:
    explicit TPollingTalixx(TPollBinding binding = VKPollActiveBinding());
    ~TPollingTalixx() override;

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

    // Steps 1-5.
    static constexpr TPollBlock Steps[] = {{10, 10}, {20, 10}, {30, 13}, {43, 13}, {56, 11}};

protected:
    void Pass() override;
};

extern TPollingTalixx *PollingTalixx;
