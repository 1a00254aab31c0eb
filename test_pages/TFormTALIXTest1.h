#pragma once
// TEST page of the TALIX M, M 3PH and CL (one instance per model), on line through PollingTalixx.
// Its layout follows the unit type in parameter 36: the firing tabs the unit offers and, for the
// TALIX CL, the current-limit panels.
#include "TVKTestPageForm.h"

#include <cstdint>

class QTabWidget;

class TFormTALIXTest1 : public TVKTestPageForm
{
    Q_OBJECT
public:
    explicit TFormTALIXTest1(QWidget *parent = nullptr);
    ~TFormTALIXTest1() override;

    // Frees PollingTalixx (global cleared first), clears the on-line flag, stops the scanner and
    // releases the button.
    void GoOffLine() override;
    // The navigator's layout check runs CheckCLorM.
    void CheckModel(int ForzaRefresh) override { CheckCLorM(ForzaRefresh); }
    // When register 36 of the active instrument changed, or ForzaRefresh is not 0: raw 3 shows
    // every firing tab and hides the current-limit panels; 4 and 5 only ZC and BF, panels hidden;
    // 6 (TALIX CL) only BF+DT, PA+S and PA, panels shown; any other value changes nothing.
    void CheckCLorM(int ForzaRefresh);

    enum Firing { ZC, SC, BF, BFS, BFDT, PAS, PA, FiringCount };
    static const char *const FiringNames[FiringCount];
    // Firing tab i is offered right now.
    bool FiringVisible(int i) const;

    // Polling steps of the page; the TALIX Expert page shows its progress against it.
    uint16_t IDPolNumber = 0;
    QTabWidget *OPFiring = nullptr;
    QWidget *pnlCurrentLimit = nullptr;

protected:
    IVKTestPoller &Poller() override;
};
