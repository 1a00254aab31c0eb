#pragma once
// Polling thread of the TALIX M, M 3PH and CL TEST page: registers 10-66 in five blocks into the
// image and the recipe.
#include "TPollingBase.h"

class TPollingTalixx final : public TPollingReadWriteTab
{
public:
    explicit TPollingTalixx(TPollBinding binding = VKPollActiveBinding());
    ~TPollingTalixx() override;

    // Steps 1-5.
    static constexpr TPollBlock Steps[] = {{10, 10}, {20, 10}, {30, 13}, {43, 13}, {56, 11}};
    // Its row of the polling-thread table (VKPolling.cpp).
    static const TPollFamily Family;
};

extern TPollingTalixx *PollingTalixx;
