/*
 * Runs the VK64 polling thread. The page's averaging buffers are fetched in the constructor before
 * Start, so the thread sees them from its first block. After each block the image is sampled into
 * them: step 1 takes one set of words and any other step takes the second set. Page refreshes are
 * posted to the GUI thread.
 */
#include "TPollingVK64.h"

#include "TVKStrumMBus.h"
#include "TVKValueBuff.h"

TPollingVK64 *PollingVK64 = nullptr;

namespace {
// Buffers the page did not supply are null and are skipped.
void add(TVKValueBuff *b, uint16_t v)
{
    if (b)
        b->Add(v);
}
// For 0x1234, lo gives 0x34 and hi gives 0x12.
uint16_t lo(uint16_t w) { return w & 0xFF; }
uint16_t hi(uint16_t w) { return w >> 8; }
} // namespace

TPollingVK64::TPollingVK64(TPollBinding binding) : TPollingReadWriteTab(Family, std::move(binding))
{
    if (m_binding.VK64Page)
        m_buf = m_binding.VK64Page->VK64Buffers();
    Start();
}

TPollingVK64::~TPollingVK64() { StopAndJoin(); }

void TPollingVK64::VKRefresh()
{
    IPollVK64Page *page = m_binding.VK64Page;
    if (!page)
        return;
    PostGui(
        [page] {
            // If the active page changed before the call ran, the old page is not refreshed.
            if (VKPollVK64Page() == page)
                page->VKRefreshTestValue();
        },
        &m_refreshQueued);
}

void TPollingVK64::SampleStep1()
{
    // Requires Strum() to be non-null, which AfterBlock checks.
    const TVKStrumMBus &s = *Strum();
    add(m_buf.VKVal001L, lo(s.ParVal[1]));
    add(m_buf.VKVal001H, hi(s.ParVal[1]));
    add(m_buf.VKVal005H, hi(s.ParVal[5]));
    add(m_buf.VKVal006L, lo(s.ParVal[6]));
    add(m_buf.VKVal006H, hi(s.ParVal[6]));
}

void TPollingVK64::SampleStep2()
{
    const TVKStrumMBus &s = *Strum();
    add(m_buf.VKVal124, s.ParVal[124]);
    add(m_buf.VKVal125L, lo(s.ParVal[125]));
    add(m_buf.VKVal127L, lo(s.ParVal[127]));
    add(m_buf.VKVal127H, hi(s.ParVal[127]));
    add(m_buf.VKVal128L, lo(s.ParVal[128]));
}

void TPollingVK64::AfterBlock(int step)
{
    // Any step other than 1 takes the second sample set.
    if (Strum())
        step == 1 ? SampleStep1() : SampleStep2();
}
