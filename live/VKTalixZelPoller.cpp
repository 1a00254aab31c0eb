/*
 * Gives the TEST pages one access point to the polling thread held in PollingTalixZelx.
 * VKTestRecipeLink lets the thread read and write the active recipe's parameters, answering zero,
 * false or null when the recipe or parameter is missing. VKTalixZelPoller creates the thread once
 * and posts writes and reads to it. For forced operations it waits on the returned ticket and
 * reports failure when there is no thread or the wait ends with anything but Done. Callers reach
 * it through the single instance.
 */
#include "VKTalixZelPoller.h"

#include "TPollingTalixZelx.h"
#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"

bool VKTestRecipeLink::HasPar(int n) const { return m_recipe && m_recipe->Par(n); }

void VKTestRecipeLink::SetBinVal(int n, uint16_t v)
{
    if (TVKValue *p = m_recipe ? m_recipe->Par(n) : nullptr)
        p->SetBinVal(v);
}

uint16_t VKTestRecipeLink::BinVal(int n) const
{
    const TVKValue *p = m_recipe ? m_recipe->Par(n) : nullptr;
    return p ? p->BinVal() : 0;
}

void VKTestRecipeLink::SetChanged(int n, bool c)
{
    if (TVKValue *p = m_recipe ? m_recipe->Par(n) : nullptr)
        p->SetChanged(c);
}

bool VKTestRecipeLink::IsChanged(int n) const
{
    const TVKValue *p = m_recipe ? m_recipe->Par(n) : nullptr;
    return p && p->IsChanged();
}

TVKValueBuff *VKTestRecipeLink::AvgVal(int n) const
{
    const TVKValue *p = m_recipe ? m_recipe->Par(n) : nullptr;
    return p ? p->GetAvgVal() : nullptr;
}

namespace {
std::vector<TTabToWiteRecord> toTable(const std::vector<VKTestTabEntry> &entries)
{
    std::vector<TTabToWiteRecord> tab;
    tab.reserve(entries.size());
    for (const VKTestTabEntry &e : entries)
        tab.push_back({e.write ? VKPollActWrite : VKPollActRead, static_cast<uint16_t>(e.par), e.value});
    return tab;
}
} // namespace

bool VKTalixZelPoller::Exists() const { return PollingTalixZelx != nullptr; }

QString VKTalixZelPoller::Model() const { return PollingTalixZelx ? PollingTalixZelx->Model : QString(); }

void VKTalixZelPoller::Create(const QString &model)
{
    // A second call keeps the existing thread and ignores the new model.
    if (PollingTalixZelx)
        return;
    TPollBinding b = VKPollActiveBinding();
    // When the active binding has no recipe, the thread works on PActiveRec through a
    // VKTestRecipeLink.
    if (!b.Recipe)
        b.Recipe = std::make_shared<VKTestRecipeLink>(PActiveRec);
    PollingTalixZelx = new TPollingTalixZelx(std::move(b));
    PollingTalixZelx->Model = model;
}

void VKTalixZelPoller::Free() { VKFreePolling(PollingTalixZelx); }

std::optional<uint64_t> VKTalixZelPoller::CompletedCycles() const
{
    return PollingTalixZelx ? PollingTalixZelx->Cycles() : 0;
}

bool VKTalixZelPoller::PollWrite(int par, uint16_t value)
{
    if (!PollingTalixZelx)
        return false;
    return posted(PollingTalixZelx->PollWrite(par, value));
}

bool VKTalixZelPoller::PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs)
{
    if (!PollingTalixZelx)
        return false;
    return posted(PollingTalixZelx->PollWriteAndDelay(par, value, delayMs));
}

bool VKTalixZelPoller::PollWriteTab(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, bool direct)
{
    // An empty table posts nothing and reports false.
    if (!PollingTalixZelx || entries.empty())
        return false;
    return posted(PollingTalixZelx->PollWriteTab(toTable(entries), delayMs, direct));
}

bool VKTalixZelPoller::PollWriteTabThenPause(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs,
                                             uint16_t pauseMs)
{
    if (!PollingTalixZelx || entries.empty())
        return false;
    return posted(PollingTalixZelx->PollWriteTabThenPause(toTable(entries), delayMs, pauseMs));
}

bool VKTalixZelPoller::PollRead(int par)
{
    // True when the thread exists and hands back a valid ticket; nothing waits for the read.
    return PollingTalixZelx && PollingTalixZelx->PollRead(par).Valid();
}

bool VKTalixZelPoller::ForceWrite(int par, uint16_t value)
{
    if (!PollingTalixZelx)
        return false;
    // The wait processes events: the thread may be freed meanwhile, so only the ticket is kept.
    const TPollTicket t =
        PollingTalixZelx->PollWriteInTurn(par, value, static_cast<uint16_t>(TPollingBase::ForceWriteDelayMs));
    // Any result but Done, including a wait that outlasts ForceWriteLimitMs, reports false.
    return VKPollWait(t, TPollingBase::ForceWriteLimitMs) == TPollWaitResult::Done;
}

bool VKTalixZelPoller::ForceWriteThenPause(int par, uint16_t value, uint16_t pauseMs)
{
    if (!PollingTalixZelx)
        return false;
    // The page waits for the write only; the pause is the thread's, after it.
    const TPollTicket t = PollingTalixZelx->PollWriteInTurn(
        par, value, static_cast<uint16_t>(TPollingBase::ForceWriteDelayMs), pauseMs);
    return VKPollWait(t, TPollingBase::ForceWriteLimitMs) == TPollWaitResult::Done;
}

std::optional<uint16_t> VKTalixZelPoller::ForcedRead(int par)
{
    if (!PollingTalixZelx)
        return std::nullopt;
    TVKStrumMBus *strum = PollingTalixZelx->Strum();   // the instrument outlives the thread
    const int limit = PollingTalixZelx->ReadWaitLimitMs();
    const TPollTicket t = PollingTalixZelx->PollReadInTurn(par);
    // The value is taken from the instrument's parameter image only after the read is done; a
    // failed wait or a missing instrument gives nullopt.
    if (VKPollWait(t, limit) != TPollWaitResult::Done || !strum)
        return std::nullopt;
    return strum->Par[par].AsWord();
}

std::optional<QString> VKTalixZelPoller::ReadProfinetName()
{
    if (!PollingTalixZelx)
        return std::nullopt;
    // Two cycles of the thread at most: the name is read in the step after the next wrap.
    const int limit = 2 * PollingTalixZelx->ReadWaitLimitMs();
    const TPollTicket t = PollingTalixZelx->ReadProfinetName();
    // The thread pointer is checked again because the wait processes events, and the thread may
    // have been freed during it.
    if (VKPollWait(t, limit) != TPollWaitResult::Done || !PollingTalixZelx)
        return std::nullopt;
    return PollingTalixZelx->ProfinetNameText();
}

VKTalixZelPoller &VKTalixZelPollerInstance()
{
    // Created on first use and kept for the rest of the program. Every caller shares this wrapper,
    // while the thread itself lives in PollingTalixZelx.
    static VKTalixZelPoller p;
    return p;
}
