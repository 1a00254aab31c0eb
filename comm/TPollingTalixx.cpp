/*
 * The thread starts in the constructor, and the destructor stops and joins it.
 */
#include "TPollingTalixx.h"

TPollingTalixx *PollingTalixx = nullptr;

TPollingTalixx::TPollingTalixx(TPollBinding binding) : TPollingReadWriteTab(Family, std::move(binding))
{
    Start();
}

TPollingTalixx::~TPollingTalixx() { StopAndJoin(); }
