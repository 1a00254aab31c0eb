/*
 * Adapts each polling thread class to IVKTestPoller through the VKFamilyPoller<T> template. Each
 * adapter holds a reference to its family's global thread pointer. Create builds a T bound to the
 * active instrument and recipe, and every request is forwarded to that thread. Posting requests go
 * through posted, so LastPosted reflects the latest attempt. Concepts detect at compile time which
 * requests a class has, static_asserts pin that row per class, and a function-local static per
 * family gives every page of a family the same adapter.
 */
#include "VKTestPollers.h"

#include "TPollingSV.h"
#include "TPollingTalixHPx.h"
#include "TPollingTalixPC.h"
#include "TPollingTalixx.h"
#include "TPollingVK47.h"
#include "TPollingVK64.h"
#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "VKTalixZelPoller.h"

// What a thread class takes is what it makes public: the adapters ask the class, so a request a
// thread does not take cannot be offered by mistake.
namespace {
// Each concept only tests whether the call expression compiles, so if a thread class loses or
// gains a method, the matching adapter branch switches on its own.
template <class T> concept TakesRead = requires(T &t) { t.PollRead(0); };
template <class T> concept TakesTable = requires(T &t, std::vector<TTabToWiteRecord> v) { t.PollWriteTab(v, 0); };
template <class T> concept TakesDirectTable =
    requires(T &t, std::vector<TTabToWiteRecord> v) { t.PollWriteTab(v, 0, true); };
template <class T> concept TakesBit = requires(T &t) { t.PollWriteBit(0, true); };
template <class T> concept TakesForced = requires(T &t) { t.ForcerRead(0); t.ForceWrite(0, 0); };
} // namespace

template <class T> void VKFamilyPoller<T>::Create(const QString &model)
{
    // An existing thread is kept even for another model, and m_model is left as it was:
    // TVKTestSession::createThread frees a thread made for another model before calling this.
    if (m_global)
        return;
    TPollBinding b = VKPollActiveBinding();
    // No provider supplied a recipe link, so one is built over the recipe active at this moment.
    if (!b.Recipe)
        b.Recipe = std::make_shared<VKTestRecipeLink>(PActiveRec);
    // m_global aliases the global pointer, so the new thread is also the one the rest of the
    // program sees through that global.
    m_global = new T(std::move(b));
    m_model = model;
}

template <class T> void VKFamilyPoller<T>::Free()
{
    VKFreePolling(m_global);
    m_model.clear();
}

// An invalid ticket is stored as well, so after a failed post LastPosted never hands back the
// ticket of an earlier request.
template <class T> bool VKFamilyPoller<T>::posted(const TPollTicket &t)
{
    m_last = t;
    return t.Valid();
}

template <class T> bool VKFamilyPoller<T>::PollWrite(int par, uint16_t value)
{
    // Without a thread, m_last is left untouched and the answer is false.
    return m_global && posted(m_global->PollWrite(par, value));
}

template <class T> bool VKFamilyPoller<T>::PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs)
{
    return m_global && posted(m_global->PollWriteAndDelay(par, value, delayMs));
}

template <class T>
bool VKFamilyPoller<T>::PollWriteTab(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, bool direct)
{
    // An empty table or a missing thread returns false before anything is recorded.
    if (!m_global || entries.empty())
        return false;
    std::vector<TTabToWiteRecord> tab;
    tab.reserve(entries.size());
    for (const VKTestTabEntry &e : entries)
        tab.push_back({e.write ? VKPollActWrite : VKPollActRead, static_cast<uint16_t>(e.par), e.value});
    if (direct) {
        // A direct table the class cannot take gives false instead of falling back to an ordinary
        // table.
        if constexpr (TakesDirectTable<T>)
            return posted(m_global->PollWriteTab(tab, delayMs, true));
        return false;
    }
    if constexpr (TakesTable<T>)
        return posted(m_global->PollWriteTab(tab, delayMs));
    return false;
}

template <class T> bool VKFamilyPoller<T>::PollRead(int par)
{
    if constexpr (TakesRead<T>)
        return m_global && m_global->PollRead(par).Valid();
    return false;
}

template <class T> bool VKFamilyPoller<T>::PollWriteBit(int bit, bool value)
{
    if constexpr (TakesBit<T>)
        return m_global && posted(m_global->PollWriteBit(bit, value));
    return false;
}

template <class T> bool VKFamilyPoller<T>::ForceWrite(int par, uint16_t value)
{
    if (!m_global)
        return false;
    // The wait processes events: the thread may be freed meanwhile, so only the ticket is kept.
    // In turn: a refresh posting its own write meanwhile must not replace this one.
    const uint16_t delay = TakesForced<T> ? static_cast<uint16_t>(TPollingBase::ForceWriteDelayMs) : 0;
    const TPollTicket t = m_global->PollWriteInTurn(par, value, delay);
    // Only Done counts as success; a timeout or a ticket dropped when the thread was freed gives
    // false.
    return VKPollWait(t, TPollingBase::ForceWriteLimitMs) == TPollWaitResult::Done;
}

template <class T> std::optional<uint16_t> VKFamilyPoller<T>::ForcedRead(int par)
{
    if constexpr (TakesRead<T>) {
        if (!m_global)
            return std::nullopt;
        // The instrument pointer is taken before the wait, because events processed during the
        // wait may free the thread.
        TVKStrumMBus *strum = m_global->Strum();   // the instrument outlives the thread
        const int limit = m_global->ReadWaitLimitMs();
        // In turn: the read a refresh posts while this one waits queues behind it.
        const TPollTicket t = m_global->PollReadInTurn(par);
        // Done only when this very read succeeded.
        if (VKPollWait(t, limit) != TPollWaitResult::Done || !strum)
            return std::nullopt;
        return strum->Par[par].AsWord();
    }
    return std::nullopt;
}

template <class T> std::optional<uint64_t> VKFamilyPoller<T>::CompletedCycles() const
{
    // With no thread this returns an engaged 0, never nullopt, so TVKTestSession::firstReadDone
    // still waits for a family thread.
    return m_global ? m_global->Cycles() : 0;
}

template <class T> int VKFamilyPoller<T>::Step() const
{
    return m_global ? m_global->wStep.load() : 0;
}

// These explicit instantiations match the extern declarations in the header, so other translation
// units do not instantiate the members themselves.
template class VKFamilyPoller<TPollingVK47>;
template class VKFamilyPoller<TPollingVK64>;
template class VKFamilyPoller<TPollingSV>;
template class VKFamilyPoller<TPollingTalixx>;
template class VKFamilyPoller<TPollingTalixHPx>;
template class VKFamilyPoller<TPollingTalixPC>;
template class VKFamilyPoller<TPollingTalixPC3PH>;
template class VKFamilyPoller<TPollingTalixPN2>;

// The row of each class, as the family's request table has it.
static_assert(TakesTable<TPollingVK47> && !TakesDirectTable<TPollingVK47> && TakesRead<TPollingVK47> &&
              !TakesBit<TPollingVK47> && !TakesForced<TPollingVK47>);
static_assert(TakesTable<TPollingVK64> && !TakesDirectTable<TPollingVK64> && TakesRead<TPollingVK64> &&
              !TakesBit<TPollingVK64> && !TakesForced<TPollingVK64>);
// If a thread class's methods change, the build fails here. For example, giving TPollingSV a
// PollWriteTab would break this line.
static_assert(!TakesTable<TPollingSV> && TakesRead<TPollingSV> && !TakesBit<TPollingSV> && !TakesForced<TPollingSV>);
static_assert(TakesTable<TPollingTalixx> && !TakesDirectTable<TPollingTalixx> && TakesRead<TPollingTalixx> &&
              !TakesBit<TPollingTalixx> && !TakesForced<TPollingTalixx>);
static_assert(TakesTable<TPollingTalixHPx> && TakesDirectTable<TPollingTalixHPx> && TakesRead<TPollingTalixHPx> &&
              TakesBit<TPollingTalixHPx> && TakesForced<TPollingTalixHPx>);
static_assert(!TakesTable<TPollingTalixPC> && !TakesRead<TPollingTalixPC> && !TakesBit<TPollingTalixPC> &&
              !TakesForced<TPollingTalixPC>);
static_assert(!TakesTable<TPollingTalixPN2> && !TakesRead<TPollingTalixPN2> && !TakesForced<TPollingTalixPN2>);

// Each instance is built on first call and bound to its family's global pointer; the TALIX HP
// adapter binds PollingTalixHP.
TPollingVK47Poller &VKVK47PollerInstance() { static TPollingVK47Poller p(PollingVK47); return p; }
TPollingVK64Poller &VKVK64PollerInstance() { static TPollingVK64Poller p(PollingVK64); return p; }
TPollingSVPoller &VKSVPollerInstance() { static TPollingSVPoller p(PollingSV); return p; }
TPollingTalixxPoller &VKTalixxPollerInstance() { static TPollingTalixxPoller p(PollingTalixx); return p; }
TPollingTalixHPxPoller &VKTalixHPPollerInstance() { static TPollingTalixHPxPoller p(PollingTalixHP); return p; }
TPollingTalixPCPoller &VKTalixPCPollerInstance() { static TPollingTalixPCPoller p(PollingTalixPC); return p; }
TPollingTalixPC3PHPoller &VKTalixPC3PHPollerInstance() { static TPollingTalixPC3PHPoller p(PollingTalixPC3PH); return p; }
TPollingTalixPN2Poller &VKTalixPN2PollerInstance() { static TPollingTalixPN2Poller p(PollingTalixPN2); return p; }
