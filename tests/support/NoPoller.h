#pragma once
// A polling thread that never exists: a page's logic is driven tick by tick by the test.
#include "VKTestSession.h"

#include <optional>

class NoPoller : public IVKTestPoller
{
public:
    bool Exists() const override { return false; }
    QString Model() const override { return {}; }
    void Create(const QString &) override {}
    void Free() override {}
    bool PollWrite(int, uint16_t) override { return false; }
    bool PollWriteAndDelay(int, uint16_t, uint16_t) override { return false; }
    bool PollWriteTab(const std::vector<VKTestTabEntry> &, uint16_t, bool) override { return false; }
    bool ForceWrite(int, uint16_t) override { return false; }
    std::optional<uint16_t> ForcedRead(int) override { return std::nullopt; }
    std::optional<uint64_t> CompletedCycles() const override { return std::nullopt; }
};
