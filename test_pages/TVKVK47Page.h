#pragma once
// Behaviour of the TEST page of the VK47 (VK58M), without widgets: what one refresh tick shows
// (TVKVK47View, by the polling thread's step counter: the measures and status when registers 1 to
// 6 were just read, the firing settings when registers 124 to 128 were), the unit search, the
// firing-type change with its input interlock, and the guarded writes of the firing settings.
// What it shares with the VK64 page comes from TVKBytePage. The form (TFormVK47Test1) lays out
// the controls, applies the view and forwards the user's actions here.
#include "TVKBytePage.h"

#include <QString>
#include <optional>

struct TVKVK47View {
    bool linkError = false;          // the scanner red
    // ---- registers 1 to 6 just read ----
    bool measures = false;           // the fields below up to the firing ones are filled
    long current = 0;                // LEDCurrent and the gauge, in A
    long currentSpan = 25;           // the gauge's full scale
    TVKByteStatus status;
    QString inpSelText;              // GBInpSel's caption by the reference source
    int reference = 0;               // SBPw: register 5
    int referencePercent = 0;        // LEDPower and its gauge
    // ---- registers 124 to 128 just read ----
    bool firing = false;             // the fields below are filled
    std::optional<int> firingTab;    // the tab and its text follow the unit (not while the mouse is on the tabs)
    QString firingText;
    bool delayTrigger = false;       // lbl_DT and SE_DT shown
    bool softStart = false;          // the box ticked, SE_SoftS and lblSSt shown
    bool softStartBox = false;       // lbl_SS and CBSoftStart shown
    int bursts = 0;                  // txtNumBurst
    double delayTriggerMs = 0;       // SE_DT
    QString cycleText;               // lblCt: the cycle time on the recipe's scale
    QString softStartText;           // lblSSt
    int softStartTime = 0;           // SE_SoftS
};

class TVKVK47Page : public TVKBytePage
{
public:
    static constexpr int StrumSlot = 0;

    explicit TVKVK47Page(TVKTestSession &session);

    // ---- refresh ----
    // One tick; nothing without the thread.
    std::optional<TVKVK47View> BuildView();
    // The unit-size list's position: the current's full scale (the VK64 grouping).
    void UnitSizeChanged(int index);
    double CT_Span = 25.0;
    double CT_Adjust = 1.0;
    // The mouse is on the firing tabs: the refresh leaves the tab and its text alone.
    bool FirInEdit = false;
    // The tab of the unit's firing type as last shown (-1: none yet).
    int FiringTab() const { return m_firingTab; }

    // ---- going on line ----
    bool SearchUnit();

    // ---- commands (nothing without the thread) ----
    // A click on firing tab `tab` (0 ZC, 1 SC, 2 BF, 3 PA): the type and its default cycle time
    // in one guarded table, unless it is the unit's type already or a digital input chooses the
    // type. False when nothing was written (the pager goes back to FiringTab()).
    bool FiringClick(int tab);
    // False without the thread: the box goes back.
    bool SoftStartClick(bool ticked);
    void SoftStartTimeCommit(int value);      // 125 high byte
    void DelayTriggerCommit(double ms);       // 124 low byte, in 0.1 ms steps
    void BurstsCommit(int value);             // 126 low byte

private:
    int m_firingTab = -1;
};
