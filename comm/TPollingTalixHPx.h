#pragma once
// Polling thread of the TALIX HP TEST page: registers 1-147 and coils 1-60 into the image and the
// recipe; takes every kind of request, forced ones included.
#include "TPollingBase.h"

class TPollingTalixHPx final : public TPollingBase
{
public:
    explicit TPollingTalixHPx(TPollBinding binding = VKPollActiveBinding());
    ~TPollingTalixHPx() override;

    using TPollingBase::ForceWrite;
    using TPollingBase::ForcerRead;
    using TPollingBase::PollRead;
    using TPollingBase::PollWrite;
    using TPollingBase::PollWriteAndDelay;
    using TPollingBase::PollReadInTurn;
    using TPollingBase::PollWriteInTurn;
    using TPollingBase::PollWriteBit;
    using TPollingBase::PollWriteTab;

    // Step 4 reads CoilCount coils from reference 1 before its block.
    static constexpr int CoilCount = 60;
    // Its row of the polling-thread table (VKPolling.cpp).
    static const TPollFamily Family;

protected:
    bool BeforeBlock(int step) override;
};

extern TPollingTalixHPx *PollingTalixHP;
