#pragma once
// Polling thread of the SOLVARA and VK58E TEST page: registers 121-126 once, then 1-120 in blocks
// of 15 and 121-126 again, into the image and the recipe; samples parameters 31-35 into their
// running averages.
#include "TPollingBase.h"

class TPollingSV final : public TPollingBase
{
public:
    explicit TPollingSV(TPollBinding binding = VKPollActiveBinding());
    ~TPollingSV() override;

    using TPollingBase::PollRead;
    using TPollingBase::PollWrite;
    using TPollingBase::PollWriteAndDelay;
    using TPollingBase::PollReadInTurn;
    using TPollingBase::PollWriteInTurn;

    // Its row of the polling-thread table (VKPolling.cpp).
    static const TPollFamily Family;

protected:
    void AfterBlock(int step) override;
};

extern TPollingSV *PollingSV;
