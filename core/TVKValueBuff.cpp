/*
 * Fills the window front to back, then shifts it one slot left for each sample, so slot 0 stays
 * the oldest. Every method holds the lock for its whole body.
 */
#include "TVKValueBuff.h"
#include <algorithm>

TVKValueBuff::TVKValueBuff(uint16_t maxVal) : fValList(maxVal, 0), fMaxVal(maxVal) {}

void TVKValueBuff::Add(uint16_t v)
{
    std::lock_guard<std::mutex> g(fLock);
    // A window of size zero drops every sample, and Average then answers 0.
    if (fMaxVal == 0)
        return;
    if (fCount < fMaxVal) {
        fValList[fCount++] = v;
        return;
    }
    // Full window: with 3 slots [a,b,c], adding d gives [b,c,d].
    std::copy(fValList.begin() + 1, fValList.end(), fValList.begin());
    fValList[fMaxVal - 1] = v;
}

uint16_t TVKValueBuff::Average() const
{
    std::lock_guard<std::mutex> g(fLock);
    if (fCount == 0)
        return 0;
    if (!FiltEnab.load())
        return fValList[fCount - 1];
    // At most 65535 samples of 65535: the 32-bit sum cannot wrap.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < fCount; ++i)
        sum += fValList[i];
    return static_cast<uint16_t>(sum / fCount);
}

uint32_t TVKValueBuff::Count() const
{
    std::lock_guard<std::mutex> g(fLock);
    return fCount;
}

std::vector<uint16_t> TVKValueBuff::ValList() const
{
    std::lock_guard<std::mutex> g(fLock);
    return fValList;
}
