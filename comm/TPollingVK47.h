#pragma once
// Polling thread of the VK47 (VK58M) TEST page: registers 1-6 and 124-128 into the image only.
#include "TPollingBase.h"

class TPollingVK47 final : public TPollingReadWriteTab
{
public:
    explicit TPollingVK47(TPollBinding binding = VKPollActiveBinding());
    ~TPollingVK47() override;

    // Its row of the polling-thread table (VKPolling.cpp).
    static const TPollFamily Family;
};

extern TPollingVK47 *PollingVK47;
