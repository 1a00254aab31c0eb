#pragma once
// Polling thread of the VK64 TEST page: registers 1-7 and 124-128 into the image, samples into the
// page's averaging buffers and a refresh of the page after every pass and every single write.
#include "TPollingBase.h"

class TPollingVK64 final : public TPollingReadWriteTab
{
public:
    explicit TPollingVK64(TPollBinding binding = VKPollActiveBinding());
    ~TPollingVK64() override;

    // Its row of the polling-thread table (VKPolling.cpp).
    static const TPollFamily Family;

protected:
    // The page is refreshed after every single write and every pass.
    void OnWritten() override { VKRefresh(); }
    void AfterBlock(int step) override;
    void OnPassEnd() override { VKRefresh(); }

private:
    // Runs the page's VKRefreshTestValue on the GUI thread (queued, coalesced).
    void VKRefresh();
    void SampleStep1();
    void SampleStep2();

    TVK64Buffers m_buf;
    std::atomic<bool> m_refreshQueued{false};
};

extern TPollingVK64 *PollingVK64;
