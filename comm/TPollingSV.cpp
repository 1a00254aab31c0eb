#include "TPollingSV.h"

#include "TVKStrumMBus.h"
#include "TVKValueBuff.h"

TPollingSV *PollingSV = nullptr;

TPollingSV::TPollingSV(TPollBinding binding) : TPollingBase("PollingSV", "PollDelaySOLVARA", std::move(binding))
{
    Start();
}

TPollingSV::~TPollingSV() { StopAndJoin(); }

void TPollingSV::Pass()
{
    WriteReq w;
    if (TakeWrite(w)) {
        bool ok = false;
        if (!DoWrite(w, false, ok))
            return;
        Complete(TPollKind::Write, w.Seq, ok);
        if (!Sleep(PollDelay() + 10))
            return;
    }
    ReadReq r;
    if (TakeRead(r)) {
        bool ok = false;
        DoRead(r, ok);
        Complete(TPollKind::Read, r.Seq, ok);
        if (!Sleep(PollDelay() + 10))
            return;
    }
    constexpr int count = sizeof(Steps) / sizeof(Steps[0]);
    const int s = wStep;
    if (s < 0 || s >= count) {
        Wrap(1, false);
        return;
    }
    wStep = s + 1;
    const TPollBlock b = Steps[s];
    ReadBlock(b.P, b.N, true);
    if (!Sleep(fReadDelay + 1))
        return;
    if (b.P == 16 && Recipe() && Strum()) {
        for (int p = 31; p <= 35; ++p) {
            if (!Recipe()->HasPar(p))
                continue;
            if (TVKValueBuff *avg = Recipe()->AvgVal(p))
                avg->Add(Strum()->ParVal[p]);
        }
    }
}
