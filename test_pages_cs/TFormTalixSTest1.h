#pragma once
// TEST page of the TALIX S: the TALIX C family page in its TALIX S variant (no current-limit
// controls, BF firing and NO control only, the voltage gauge scaled on every tick), with a write
// unlock of the unit that follows the access level and its own service page.
#include "TFormTALIXZelTest1.h"

class TFormTalixSTest1 : public TFormTALIXZelTest1
{
    Q_OBJECT
public:
    explicit TFormTalixSTest1(QWidget *parent = nullptr, IVKTestPoller *poller = nullptr);
    ~TFormTalixSTest1() override;

    // Acts only when the access level changed since the last call: label, PI gains, Fast Tune,
    // and (while the page is on line) register 1 := the unlock word at levels 5 and 6, the low
    // word below.
    void RefreshComponentAccessLevel() override;
    // Off line: "BeOnLine"; otherwise the TALIX S service page, unlocked at the factory level.
    void TBFastTuneClick() override;
    // The unit check of going on line, which leaves the unit unlocked; the level held then counts
    // as acted on, so the first tick does not lock the unit again right away.
    bool CheckInitialValue() override;

    // The access level the page last acted on; 0 when created, kept through off and on line.
    uint32_t OldSecurityLevel = 0;
};

extern TFormTalixSTest1 *FormTALIXSTest1;
