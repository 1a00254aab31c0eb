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

    // Step 0 runs on the first pass only; the cycle is steps 1-9, then a wrap pass.
    static constexpr TPollBlock Steps[] = {{121, 6}, {1, 15},  {16, 15}, {31, 15}, {46, 15},
                                           {61, 15}, {76, 15}, {91, 15}, {106, 15}, {121, 6}};
    // Its row of the polling-thread table (VKPolling.cpp).
    static const TPollFamily Family;

protected:
    void AfterBlock(int step) override;
};

extern TPollingSV *PollingSV;
