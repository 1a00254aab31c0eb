/*
 * The thread starts on construction and is stopped and joined on destruction.
 */
#include "TPollingVK47.h"

TPollingVK47 *PollingVK47 = nullptr;

TPollingVK47::TPollingVK47(TPollBinding binding) : TPollingReadWriteTab(Family, std::move(binding))
{
    Start();
}

TPollingVK47::~TPollingVK47() { StopAndJoin(); }
