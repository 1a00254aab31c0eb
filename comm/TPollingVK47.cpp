#include "TPollingVK47.h"

#include "TVKStrumMBus.h"

TPollingVK47 *PollingVK47 = nullptr;

TPollingVK47::TPollingVK47(TPollBinding binding) : TPollingBase("PollingVK47", "PollDelayVK64", std::move(binding))
{
    Start();
}

TPollingVK47::~TPollingVK47() { StopAndJoin(); }

void TPollingVK47::Pass()
{
    if (!ServeTable())
        return;
    WriteReq w;
    if (TakeWrite(w)) {
        bool ok = false;
        if (!DoWrite(w, false, ok))
            return;
        Complete(TPollKind::Write, w.Seq, ok);
        if (!Sleep(PollDelay() + 2))
            return;
    }
    ReadReq r;
    if (TakeRead(r)) {
        bool ok = false;
        DoRead(r, ok);
        Complete(TPollKind::Read, r.Seq, ok);
        if (!Sleep(fReadDelay + 10))
            return;
    }
    const int s = wStep;
    if (s >= 1 && s <= 2) {
        wStep = s + 1;
        ReadBlock(Steps[s - 1].P, Steps[s - 1].N, false);
        Sleep(fReadDelay);
    } else {
        Wrap(1, s == 0);
    }
}
