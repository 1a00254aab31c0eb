#include "TPollingTalixPC.h"

TPollingTalixPC *PollingTalixPC = nullptr;
TPollingTalixPC3PH *PollingTalixPC3PH = nullptr;
TPollingTalixPN2 *PollingTalixPN2 = nullptr;

TPollingTalixPCFamily::TPollingTalixPCFamily(const char *delayKey, std::span<const TPollBlock> steps,
                                             TPollBinding binding)
    : TPollingBase("PollingTalixPC", delayKey, std::move(binding)), m_steps(steps)
{
}

void TPollingTalixPCFamily::Pass()
{
    WriteReq w;
    if (TakeWrite(w)) {
        bool ok = false;
        if (!DoWrite(w, true, ok))
            return;
        Complete(TPollKind::Write, w.Seq, ok);
    } else {
        const int count = static_cast<int>(m_steps.size());
        const int s = wStep;
        TPollBlock b;
        if (s >= 0 && s < count) {
            wStep = s + 1;
            b = m_steps[s];
        } else {
            Wrap(0, false);
            b = m_steps[count - 1];
        }
        ReadBlock(b.P, b.N, true);
    }
    Sleep(fReadDelay + 10);
}

TPollingTalixPC::TPollingTalixPC(TPollBinding binding)
    : TPollingTalixPCFamily("PollDelayTALIXPC", Steps, std::move(binding))
{
    Start();
}
TPollingTalixPC::~TPollingTalixPC() { StopAndJoin(); }

TPollingTalixPC3PH::TPollingTalixPC3PH(TPollBinding binding)
    : TPollingTalixPCFamily("PollDelayTALIXPCRST", TPollingTalixPC::Steps, std::move(binding))
{
    Start();
}
TPollingTalixPC3PH::~TPollingTalixPC3PH() { StopAndJoin(); }

TPollingTalixPN2::TPollingTalixPN2(TPollBinding binding)
    : TPollingTalixPCFamily("PollDelayTALIXPC", Steps, std::move(binding))
{
    Start();
}
TPollingTalixPN2::~TPollingTalixPN2() { StopAndJoin(); }
