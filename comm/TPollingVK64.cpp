#include "TPollingVK64.h"

#include "TVKStrumMBus.h"
#include "TVKValueBuff.h"

TPollingVK64 *PollingVK64 = nullptr;

namespace {
void add(TVKValueBuff *b, uint16_t v)
{
    if (b)
        b->Add(v);
}
uint16_t lo(uint16_t w) { return w & 0xFF; }
uint16_t hi(uint16_t w) { return w >> 8; }
} // namespace

TPollingVK64::TPollingVK64(TPollBinding binding) : TPollingBase("PollingVK47", "PollDelayVK64", std::move(binding))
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
            if (VKPollVK64Page() == page)
                page->VKRefreshTestValue();
        },
        &m_refreshQueued);
}

void TPollingVK64::SampleStep1()
{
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

void TPollingVK64::Pass()
{
    if (!ServeTable())
        return;
    WriteReq w;
    if (TakeWrite(w)) {
        bool ok = false;
        if (!DoWrite(w, false, ok))
            return;
        Complete(TPollKind::Write, w.Seq, ok);
        VKRefresh();
        if (!Sleep(fReadDelay + 2))
            return;
    }
    ReadReq r;
    if (TakeRead(r)) {
        bool ok = false;
        DoRead(r, ok);
        Complete(TPollKind::Read, r.Seq, ok);
        if (!Sleep(fReadDelay + 10))
            return;
    }
    const int s = wStep;
    if (s >= 1 && s <= 2) {
        wStep = s + 1;
        ReadBlock(Steps[s - 1].P, Steps[s - 1].N, false);
        if (!Sleep(fReadDelay))
            return;
        if (Strum())
            s == 1 ? SampleStep1() : SampleStep2();
    } else {
        Wrap(1, s == 0);
    }
    VKRefresh();
}
