#include "TPollingTalixx.h"

TPollingTalixx *PollingTalixx = nullptr;

TPollingTalixx::TPollingTalixx(TPollBinding binding)
    : TPollingBase("PollingVK47", "PollDelayTalixx", std::move(binding))
{
    Start();
}

TPollingTalixx::~TPollingTalixx() { StopAndJoin(); }

// The page refresh callbacks of this family have nothing to do, so none is queued.
void TPollingTalixx::Pass()
{
    if (!ServeTable())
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
    ReadReq r;
    if (TakeRead(r)) {
        bool ok = false;
        DoRead(r, ok);
        Complete(TPollKind::Read, r.Seq, ok);
        if (!Sleep(fReadDelay + 10))
            return;
    }
    constexpr int count = sizeof(Steps) / sizeof(Steps[0]);
    const int s = wStep;
    if (s >= 1 && s <= count) {
        wStep = s + 1;
        ReadBlock(Steps[s - 1].P, Steps[s - 1].N, true);
        Sleep(fReadDelay);
    } else {
        Wrap(1, s == 0);
    }
}
