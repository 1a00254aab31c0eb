/*
 * Three thin thread classes share the family base. Each constructor passes its own Family row to
 * that base and starts the thread at once. Each destructor stops and joins it.
 */
#include "TPollingTalixPC.h"

// Global handles, each starting null.
TPollingTalixPC *PollingTalixPC = nullptr;
TPollingTalixPC3PH *PollingTalixPC3PH = nullptr;
TPollingTalixPN2 *PollingTalixPN2 = nullptr;

TPollingTalixPC::TPollingTalixPC(TPollBinding binding) : TPollingTalixPCFamily(Family, std::move(binding))
{
    Start();
}
TPollingTalixPC::~TPollingTalixPC() { StopAndJoin(); }

TPollingTalixPC3PH::TPollingTalixPC3PH(TPollBinding binding) : TPollingTalixPCFamily(Family, std::move(binding))
{
    Start();
}
TPollingTalixPC3PH::~TPollingTalixPC3PH() { StopAndJoin(); }

TPollingTalixPN2::TPollingTalixPN2(TPollBinding binding) : TPollingTalixPCFamily(Family, std::move(binding))
{
    Start();
}
TPollingTalixPN2::~TPollingTalixPN2() { StopAndJoin(); }
