#pragma once
// The polling threads of the families other than TALIX C behind IVKTestPoller, one adapter per
// thread class. Each offers the requests its thread takes and answers false (or nothing) for the
// rest; no thread gains a request here.
//
// Where a thread has no forced write, ForceWrite is a confirmed write: a single write whose
// completion is awaited (bounded, ended at once when the thread goes away). ForcedRead is the
// thread's forced read where it has one (TALIX HP), else a single read whose completion is awaited
// the same way; it gives nothing when the read failed.
//
// An adapter records the model it made its thread for: one thread class serves several models
// (SOLVARA 1PH and 3PH share PollingSV), and a page replaces a thread made for another model.
//
// A new page takes its family's shared instance, e.g.
//     m_session = std::make_unique<TVKTestSession>(VKTalixxPollerInstance(), profile, this);
#include "VKTestSession.h"

class TPollingVK47;
class TPollingVK64;
class TPollingSV;
class TPollingTalixx;
class TPollingTalixHPx;
class TPollingTalixPC;
class TPollingTalixPC3PH;
class TPollingTalixPN2;

template <class T> class VKFamilyPoller : public IVKTestPoller
{
public:
    explicit VKFamilyPoller(T *&global) : m_global(global) {}

    bool Exists() const override { return m_global != nullptr; }
    QString Model() const override { return m_global ? m_model : QString(); }
    void Create(const QString &model) override;
    void Free() override;

    bool PollWrite(int par, uint16_t value) override;
    bool PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs) override;
    bool PollWriteTab(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, bool direct) override;
    bool PollRead(int par) override;
    bool PollWriteBit(int bit, bool value) override;
    bool ForceWrite(int par, uint16_t value) override;
    std::optional<uint16_t> ForcedRead(int par) override;
    TPollTicket LastPosted() const override { return m_last; }
    std::optional<uint64_t> CompletedCycles() const override;

    // The running thread's step counter (0 when there is none): a page refreshed by its own timer
    // tells by it which block was read last.
    int Step() const;

private:
    // Keeps the ticket as the last one posted; true when something was posted.
    bool posted(const TPollTicket &t);

    T *&m_global;
    QString m_model;
    TPollTicket m_last;
};

using TPollingVK47Poller = VKFamilyPoller<TPollingVK47>;
using TPollingVK64Poller = VKFamilyPoller<TPollingVK64>;
using TPollingSVPoller = VKFamilyPoller<TPollingSV>;
using TPollingTalixxPoller = VKFamilyPoller<TPollingTalixx>;
using TPollingTalixHPxPoller = VKFamilyPoller<TPollingTalixHPx>;
using TPollingTalixPCPoller = VKFamilyPoller<TPollingTalixPC>;
using TPollingTalixPC3PHPoller = VKFamilyPoller<TPollingTalixPC3PH>;
using TPollingTalixPN2Poller = VKFamilyPoller<TPollingTalixPN2>;

// The shared instance of each family (the pages of a family share one thread).
TPollingVK47Poller &VKVK47PollerInstance();
TPollingVK64Poller &VKVK64PollerInstance();
TPollingSVPoller &VKSVPollerInstance();
TPollingTalixxPoller &VKTalixxPollerInstance();
TPollingTalixHPxPoller &VKTalixHPPollerInstance();
TPollingTalixPCPoller &VKTalixPCPollerInstance();
TPollingTalixPC3PHPoller &VKTalixPC3PHPollerInstance();
TPollingTalixPN2Poller &VKTalixPN2PollerInstance();

extern template class VKFamilyPoller<TPollingVK47>;
extern template class VKFamilyPoller<TPollingVK64>;
extern template class VKFamilyPoller<TPollingSV>;
extern template class VKFamilyPoller<TPollingTalixx>;
extern template class VKFamilyPoller<TPollingTalixHPx>;
extern template class VKFamilyPoller<TPollingTalixPC>;
extern template class VKFamilyPoller<TPollingTalixPC3PH>;
extern template class VKFamilyPoller<TPollingTalixPN2>;
