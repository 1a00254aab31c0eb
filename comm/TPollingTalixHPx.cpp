#include "TPollingTalixHPx.h"

#include "TVKStrumMBus.h"

TPollingTalixHPx *PollingTalixHP = nullptr;

TPollingTalixHPx::TPollingTalixHPx(TPollBinding binding)
    : TPollingBase("PollingTalixHP", "PollDelayHP", std::move(binding))
{
    Start();
}

TPollingTalixHPx::~TPollingTalixHPx() { StopAndJoin(); }

// The refresh and scope callbacks of this family have nothing to do, so none is queued.
void TPollingTalixHPx::Pass()
{
    if (!ServeTable() || !ServeDirectTable())
        return;
    WriteReq w;
    if (TakeWrite(w)) {
        bool ok = false;
        if (!DoWrite(w, false, ok))
            return;
        Complete(TPollKind::Write, w.Seq, ok);
        if (!Sleep(fReadDelay + 2))
            return;
    }
    BitReq b;
    if (TakeBit(b)) {
        bool ok = false;
        if (Strum()) {
            Strum()->VKWriteBitID(b.Bit, b.Val);
            ok = !Strum()->InError;
        }
        Complete(TPollKind::Bit, b.Seq, ok);
        if (!Sleep(fReadDelay + 2))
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
    if (s >= 1 && s <= 4) {
        wStep = s + 1;
        if (s == 4 && Strum())
            Strum()->VKReadBitID(1, CoilCount);
        ReadBlock(Steps[s - 1].P, Steps[s - 1].N, true);
        Sleep(fReadDelay);
    } else {
        Wrap(1, s == 0);
    }
}
