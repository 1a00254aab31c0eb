/*
 * The thread starts in the constructor, and the destructor stops and joins it. BeforeBlock reads
 * coils only at step 4 with an instrument bound, and it always returns true.
 */
#include "TPollingTalixHPx.h"

#include "TVKStrumMBus.h"

TPollingTalixHPx *PollingTalixHP = nullptr;

TPollingTalixHPx::TPollingTalixHPx(TPollBinding binding) : TPollingBase(Family, std::move(binding))
{
    Start();
}

TPollingTalixHPx::~TPollingTalixHPx() { StopAndJoin(); }

bool TPollingTalixHPx::BeforeBlock(int step)
{
    if (step == 4 && Strum())
        Strum()->VKReadBitID(1, CoilCount);
    return true;
}
