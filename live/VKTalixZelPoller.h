#pragma once
// The TALIX C-family thread (global PollingTalixZelx) as the TEST pages of the TALIX C, TaleX and
// TALIX S units see it, and the link that lets a thread keep a recipe's live values current.
#include "IPollRecipe.h"
#include "VKTestSession.h"

#include <QString>

class TVKRecipes;

// IPollRecipe over a recipe's parameters (live value, changed flag, running average).
class VKTestRecipeLink : public IPollRecipe
{
public:
    explicit VKTestRecipeLink(TVKRecipes *recipe) : m_recipe(recipe) {}
    bool HasPar(int n) const override;
    void SetBinVal(int n, uint16_t v) override;
    uint16_t BinVal(int n) const override;
    void SetChanged(int n, bool c) override;
    bool IsChanged(int n) const override;
    TVKValueBuff *AvgVal(int n) const override;

private:
    TVKRecipes *m_recipe;
};

// PollingTalixZelx behind IVKTestPoller. Created threads are bound to the active instrument and
// to the active recipe (through the installed provider, else through a VKTestRecipeLink).
class VKTalixZelPoller : public IVKTestPoller
{
public:
    bool Exists() const override;
    QString Model() const override;
    void Create(const QString &model) override;
    void Free() override;
    bool PollWrite(int par, uint16_t value) override;
    bool PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs) override;
    bool PollWriteTab(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, bool direct) override;
    bool PollRead(int par) override;
    bool ForceWrite(int par, uint16_t value) override;
    bool ForceWriteThenPause(int par, uint16_t value, uint16_t pauseMs) override;
    bool PollWriteTabThenPause(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, uint16_t pauseMs) override;
    std::optional<uint16_t> ForcedRead(int par) override;
    TPollTicket LastPosted() const override { return m_last; }
    std::optional<uint64_t> CompletedCycles() const override;
    // Asks the thread for the Profinet station name and waits (bounded) for it; the text, or
    // nothing when there is no thread or the read did not complete.
    std::optional<QString> ReadProfinetName();

private:
    bool posted(const TPollTicket &t)
    {
        m_last = t;
        return t.Valid();
    }
    TPollTicket m_last;
};

// The one shared instance (the pages of the family share one thread).
VKTalixZelPoller &VKTalixZelPollerInstance();
