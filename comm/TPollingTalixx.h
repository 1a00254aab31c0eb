#pragma once
// Polling thread of the TALIX M, M 3PH and CL TEST page: registers 10-66 in five blocks into the
// image and the recipe.
#include "TPollingBase.h"

class TPollingTalixx final : public TPollingReadWriteTab
{
public:
    explicit TPollingTalixx(TPollBinding binding = VKPollActiveBinding());
    ~TPollingTalixx() override;

    // Its row of the polling-thread table (VKPolling.cpp).
    static const TPollFamily Family;
};

extern TPollingTalixx *PollingTalixx;
