/*
 * Runs the TALIX C/TaleX/S polling thread and holds the capture and name buffers, which other
 * threads copy out under m_bufLock. While the viewer is armed, step 1 reads capture blocks 0-1,
 * step 2 reads block 2 and step 3 reads blocks 3-4. Once all of these succeed, step 3 publishes
 * them as one capture, clears re-arm bit 0 and queues viewer refreshes. Step 4 runs only when a
 * Profinet name request is pending and completes it. Steps 1-3 also queue a trend-scope refresh.
 */
#include "TPollingTalixZelx.h"

#include "TVKStrumMBus.h"

#include <algorithm>

TPollingTalixZelx *PollingTalixZelx = nullptr;

TPollingTalixZelx::TPollingTalixZelx(TPollBinding binding) : TPollingBase(Family, std::move(binding))
{
    Start();
}

TPollingTalixZelx::~TPollingTalixZelx() { StopAndJoin(); }

TPollWords TPollingTalixZelx::dataArr(int i) const
{
    std::lock_guard g(m_bufLock);
    // Indexes 1..6 map to m_arr[0..5]; any other index, such as 0 or 7, gives all zeros.
    return i >= 1 && i <= 6 ? m_arr[i - 1] : TPollWords{};
}

TPollCapture TPollingTalixZelx::LastCapture(uint64_t *seq) const
{
    std::lock_guard g(m_bufLock);
    if (seq)
        *seq = m_captureSeq;
    return m_capture;
}

void TPollingTalixZelx::PublishCapture()
{
    std::lock_guard g(m_bufLock);
    // Block b lands at word 120*b, so block 2 fills words 240-359. The sixth buffer is not copied.
    for (int b = 0; b < 5; ++b)
        std::copy(m_arr[b].begin(), m_arr[b].end(), m_capture.begin() + 120 * b);
    ++m_captureSeq;
}

TPollWords TPollingTalixZelx::dataProfName() const
{
    std::lock_guard g(m_bufLock);
    return m_name;
}

QString TPollingTalixZelx::ProfinetNameText() const
{
    const TPollWords w = dataProfName();
    QString out;
    for (uint16_t v : w) {
        // Word 0x4142 yields 'A' then 'B'. A zero byte in either half ends the text.
        for (const uint8_t c : {uint8_t(v >> 8), uint8_t(v & 0xFF)}) {
            if (c == 0)
                return out;
            out += QChar::fromLatin1(static_cast<char>(c));
        }
    }
    return out;
}

bool TPollingTalixZelx::Capture(int block)
{
    TPollWords w{};
    // The read goes into a local first, so a failed read leaves the stored block as it was, and
    // the lock is not held during the bus request.
    if (!ReadRaw(CaptureRefs[block], w.data(), static_cast<int>(w.size())))
        return false;
    std::lock_guard g(m_bufLock);
    m_arr[block] = w;
    return true;
}

uint16_t TPollingTalixZelx::LiveRaw(int P) const
{
    if (Recipe() && Recipe()->HasPar(P))
        return Recipe()->BinVal(P);
    // The recipe's binary value comes first. Without that parameter the image is used, and 0 is
    // returned when no instrument is bound.
    return Strum() ? Strum()->ParVal[P].load() : 0;
}

void TPollingTalixZelx::VKRefreshScope()
{
    // The lambda reads bit 3 of the parameter when it runs, not when it is queued.
    PostGui(
        [this] {
            if (IPollTrendScope *scope = VKPollTrendScope())
                scope->SetBtnLogEnabled((LiveRaw(LogBitPar) >> 3) & 1);
        },
        &m_scopeQueued);
}

void TPollingTalixZelx::VKRefreshRealScopeLed()
{
    PostGui([] {
        if (IPollWaveViewer *v = VKPollWaveViewer()) {
            if (v->ChartEnabled())
                v->ToggleLedLog();
            else
                v->LedLogOff();
        }
    });
}

void TPollingTalixZelx::VKRefreshRealScope()
{
    PostGui(
        [this] {
            if (IPollWaveViewer *v = VKPollWaveViewer()) {
                // A value below 1430, such as 1000, uses the plain refresh. A value of 1430 or
                // more refreshes the selection.
                if (LiveRaw(SelectPar) < SelectLimit)
                    v->VKRefresh();
                else
                    v->VKRefreshSelection();
            }
        },
        &m_viewQueued);
}

int TPollingTalixZelx::NextStep(int step) const
{
    // After step 3, the thread goes to step 4 only when a name request is pending; otherwise it
    // goes straight to 5. Every other step just advances by one.
    if (step == 3)
        return PendingProfinetName() ? 4 : 5;
    return step + 1;
}

bool TPollingTalixZelx::BeforeBlock(int step)
{
    switch (step) {
    case 1:
        VKRefreshScope();
        if (VKPollWaveViewerArmed()) {
            VKRefreshRealScopeLed();
            // Block 1 is read only if block 0 succeeded and no stop has been asked.
            if (Capture(0) && !Stopping())
                Capture(1);
        }
        break;
    case 2:
        VKRefreshScope();
        if (VKPollWaveViewerArmed()) {
            VKRefreshRealScopeLed();
            Capture(2);
        }
        break;
    case 3:
        VKRefreshScope();
        // The order matters: blocks 3 and 4 must both succeed, with no stop between them, before
        // anything is published, so LastCapture never mixes a partial capture.
        if (VKPollWaveViewerArmed() && Capture(3) && !Stopping() && Capture(4) && !Stopping() && Strum()) {
            PublishCapture();
            // Writes back the image value with bit 0 cleared; for example, 0x0005 becomes 0x0004.
            Strum()->VKWriteID(CaptureRearmPar, Strum()->ParVal[CaptureRearmPar] & ~uint16_t(1));
            VKRefreshRealScopeLed();
            VKRefreshRealScope();
        }
        break;
    case 4: {
        const uint64_t seq = PendingProfinetName();
        TPollWords name{};
        // A seq of 0 means no request. A failed read does not complete the request.
        if (seq && ReadRaw(ProfinetNameRef, name.data(), static_cast<int>(name.size()))) {
            {
                // The lock is released before Complete, so completion runs without m_bufLock held.
                std::lock_guard g(m_bufLock);
                m_name = name;
            }
            Complete(TPollKind::ProfinetName, seq, true);
        }
        break;
    }
    }
    // Returns false only when a stop has been asked.
    return !Stopping();
}
