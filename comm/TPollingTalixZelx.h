#pragma once
// Polling thread of the TALIX C family, TaleX and TALIX S: registers 1-160 into the image and the
// recipe; while the waveform viewer is armed it also reads the unit's current capture (five
// blocks of 120 words) and re-arms the capture; on request it reads the Profinet station name.
// It keeps the trend scope's "Data Log" button and the viewer in step through queued calls.
#include "TPollingBase.h"

#include <QString>

#include <array>
#include <mutex>

using TPollWords = std::array<uint16_t, 120>;
// The 600 words of one whole capture, blocks 1..5 in order.
using TPollCapture = std::array<uint16_t, 600>;

class TPollingTalixZelx final : public TPollingBase
{
public:
    explicit TPollingTalixZelx(TPollBinding binding = VKPollActiveBinding());
    ~TPollingTalixZelx() override;

    using TPollingBase::ForceWrite;
    using TPollingBase::ForcerRead;
    using TPollingBase::PollRead;
    using TPollingBase::PollWrite;
    using TPollingBase::PollWriteAndDelay;
    using TPollingBase::PollReadInTurn;
    using TPollingBase::PollWriteInTurn;
    using TPollingBase::PollWriteTab;
    using TPollingBase::PollWriteTabThenPause;
    using TPollingBase::ReadProfinetName;

    // Active model key, set by the creating page (GUI thread only).
    QString Model;

    // Copies of the capture blocks (1..6; the sixth is never read and stays 0) and of the name
    // block, each taken whole: never a block half filled by the thread.
    TPollWords dataArr(int i) const;
    TPollWords dataArr6() const { return dataArr(6); }
    TPollWords dataProfName() const;
    // The last complete capture: all five blocks as they stood when the step that reads blocks 4
    // and 5 ended, published in one piece, so a reader never mixes two captures (the blocks above
    // may already hold the first part of the next one). seq counts publications (0: none yet).
    TPollCapture LastCapture(uint64_t *seq = nullptr) const;
    // The name block as text: two characters per word, high byte first, up to the first NUL.
    QString ProfinetNameText() const;

    // Library references of the capture blocks (slave = the instrument's address) and of the name.
    static constexpr int CaptureRefs[5] = {1002, 1122, 1242, 1362, 1482};
    static constexpr int ProfinetNameRef = 301;
    static constexpr int CaptureRearmPar = 141;   // bit 0 cleared after a capture
    static constexpr int SelectPar = 48;          // below 1430: standard decoding in the viewer
    static constexpr uint16_t SelectLimit = 1430;
    static constexpr int LogBitPar = 6;           // bit 3 enables the trend scope's Data Log

    // Its row of the polling-thread table (VKPolling.cpp).
    static const TPollFamily Family;

protected:
    int NextStep(int step) const override;
    // The capture and name reads of a step; a failed one skips the rest of that extra work,
    // never the step's block.
    bool BeforeBlock(int step) override;

private:
    bool Capture(int block);   // reads capture block 0..4 into dataArr(block+1)
    void PublishCapture();     // the five blocks become LastCapture()
    uint16_t LiveRaw(int P) const;
    void VKRefreshScope();
    void VKRefreshRealScopeLed();
    void VKRefreshRealScope();

    mutable std::mutex m_bufLock;
    std::array<TPollWords, 6> m_arr{};
    TPollWords m_name{};
    TPollCapture m_capture{};
    uint64_t m_captureSeq = 0;
    std::atomic<bool> m_scopeQueued{false};
    std::atomic<bool> m_viewQueued{false};
};

extern TPollingTalixZelx *PollingTalixZelx;
