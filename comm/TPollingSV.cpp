/*
 * Creates the SV polling thread, started in the constructor and stopped and joined in the
 * destructor. Only step 2, with both recipe and instrument bound, feeds the averages.
 */
#include "TPollingSV.h"

#include "TVKStrumMBus.h"
#include "TVKValueBuff.h"

TPollingSV *PollingSV = nullptr;

TPollingSV::TPollingSV(TPollBinding binding) : TPollingBase(Family, std::move(binding))
{
    Start();
}

TPollingSV::~TPollingSV() { StopAndJoin(); }

// The step that reads 16/15 feeds the running averages of parameters 31-35.
void TPollingSV::AfterBlock(int step)
{
    if (step != 2 || !Recipe() || !Strum())
        return;
    // Parameters the recipe lacks are skipped, as are those without an average buffer.
    for (int p = 31; p <= 35; ++p) {
        if (!Recipe()->HasPar(p))
            continue;
        if (TVKValueBuff *avg = Recipe()->AvgVal(p))
            avg->Add(Strum()->ParVal[p]);
    }
}
