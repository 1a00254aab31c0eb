#pragma once
// Polling threads of the TALIX PC/PN zone pages: a fixed block table into the image and the
// recipe; a pending single write takes the place of a step. After the last step the wrap pass
// reads the last block again. Their rows of the polling-thread table: VKPolling.cpp.
#include "TPollingBase.h"

class TPollingTalixPCFamily : public TPollingBase
{
public:
    using TPollingBase::PollWrite;
    using TPollingBase::PollWriteAndDelay;
    using TPollingBase::PollWriteInTurn;

protected:
    using TPollingBase::TPollingBase;
};

// TALIX PC and TALIX PN.
class TPollingTalixPC final : public TPollingTalixPCFamily
{
public:
    explicit TPollingTalixPC(TPollBinding binding = VKPollActiveBinding());
    ~TPollingTalixPC() override;
    static const TPollFamily Family;
};

// TALIX PC 2/3PH: the same table, its own delay key.
class TPollingTalixPC3PH final : public TPollingTalixPCFamily
{
public:
    explicit TPollingTalixPC3PH(TPollBinding binding = VKPollActiveBinding());
    ~TPollingTalixPC3PH() override;
    static const TPollFamily Family;
};

// TALIX PN2.
class TPollingTalixPN2 final : public TPollingTalixPCFamily
{
public:
    explicit TPollingTalixPN2(TPollBinding binding = VKPollActiveBinding());
    ~TPollingTalixPN2() override;
    static const TPollFamily Family;
};

extern TPollingTalixPC *PollingTalixPC;
extern TPollingTalixPC3PH *PollingTalixPC3PH;
extern TPollingTalixPN2 *PollingTalixPN2;
