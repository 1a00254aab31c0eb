#pragma once
// The scope's view of the unit: the register image of PortaSeriale (slot 1 for the VK64, the
// active slot otherwise), the parameters of PActiveRec and the VK64 page's buffers and spans.
#include "VKScopeCatalogue.h"

class TVKScopeLiveSource : public IScopeSource
{
public:
    uint16_t Word(int n) const override;
    uint16_t Raw(int n) const override;
    double Eng(int n) const override;
    int Dec(int n) const override;
    double UMMax(int n) const override;
    double Max(int n) const override;
    double Avg(int n) const override;
    QString Text(int n) const override;
    QString Label(int n, const QString &tail) const override;
    QString KeyText(const QString &key) const override;
    double VK64Avg(int which) const override;
    double VSpan() const override;
    double CTSpan() const override;
    // The live views' link gate.
    bool Current() const override;
    // The instrument's reading numbers.
    uint64_t ReadingOf(int n) const override;
    uint64_t LatestReading() const override;
};

// "Filter": averaging on or off for the sources of the active family.
void VKScopeSetFilter(bool on);
