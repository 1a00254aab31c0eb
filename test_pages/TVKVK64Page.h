#pragma once
// Behaviour of the TEST page of the VK64, without widgets: what one refresh shows (TVKVK64View,
// from registers 3, 4, 5, 7, 125 and 128 of the unit's image after each poll step), what the
// one-second averaging tick shows (TVKVK64Averages, from the sample buffers the thread fills),
// the spans the unit-size and voltage lists set, the unit search, and the commands on the
// current limit, the feedback, the soft start and the gains. What it shares with the VK47 page
// comes from TVKBytePage. The form (TFormVK64Test1) lays out the controls, applies the views and
// forwards the user's actions here.
#include "IPollCallbacks.h"
#include "TVKBytePage.h"

#include <QColor>
#include <QString>
#include <memory>
#include <optional>

class TVKValueBuff;

struct TVKVK64View {
    bool linkError = false;          // the scanner red
    TVKByteStatus status;
    QString inpSelText;              // GBInpSel's caption by the reference source
    bool limitFromSerial = false;    // register 4 bit 4: GBCurLimSel down, the limit slider usable
    QString curLimSelText;
    // Lights kept as they were while the unit calibrates (nothing then).
    std::optional<bool> ledFeedbackV;    // LedBlue4: register 125 bit 0
    std::optional<bool> ledCurrentLimit; // LedBlue2 (and the current gauge's split arc red)
    std::optional<bool> ledOverTemp;     // LedBlue3
    // Feedback: selectable while the unit has not changed it to V itself.
    bool feedbackSelectable = false;
    std::optional<QString> feedbackText; // nothing: an unknown code leaves the label
    std::optional<int> feedbackTab;      // the tab of the unit's feedback as last known
    // Soft start and gains.
    QString softStartText;           // txtFiringOpt
    int softStart = 0;               // SE_SoftS
    int prop = 0, integral = 0;      // txtProp, txtInt
    // Power reference, shown while enabled.
    QString powerText;               // _LEDPower
    std::optional<int> powerGauge;   // _DMPw
    std::optional<QColor> loadColour;    // shLoad; nothing: the page's button colour
    std::optional<int> reference;    // SBPw, while enabled with the serial reference
    // Current limit.
    QString limitText;               // _LEDCurrentLimit, in A
    std::optional<int> limitSlider;  // SBCurrentLimit, while the limit comes from the serial line
    int limitSpan = 25;              // _DMAmpLimit's full scale
    double limitGauge = 0;
    double currentSplit = 0;         // _DMAmp's split position
};

// What the averaging tick shows.
struct TVKVK64Averages {
    QString currentText;             // _LEDCurrent
    int currentSpan = 25;
    double currentGauge = 0;
    QString voltageText;             // _LEDVoltage
    double voltageGauge = 0;
    QString powerText;               // _LEDReadPower
    double powerGauge = 0;
};

class TVKVK64Page : public TVKBytePage
{
public:
    static constexpr int StrumSlot = 1;

    explicit TVKVK64Page(TVKTestSession &session);
    ~TVKVK64Page();

    // ---- refresh ----
    TVKVK64View BuildView();
    TVKVK64Averages BuildAverages() const;
    // The unit-size and voltage lists' positions.
    void UnitSizeChanged(int index);
    void VoltageChanged(int index);
    int CT_Span = 25;
    int V_Span = 265;
    double VK64CT_Adjust = 1.0;
    double VK64V_Adjust = 1.0;
    // The thirteen sample buffers the VK64 thread fills (created once, live as long as the page).
    TVK64Buffers Buffers() const;
    std::unique_ptr<TVKValueBuff> VKVal124, VKVal001L, VKVal005L, VKVal127L, VKVal006L, VKVal128L, VKVal125L,
        VKVal001H, VKVal005H, VKVal127H, VKVal006H, VKVal128H, VKVal125H;
    // The tab of the unit's feedback as last shown (-1: none yet).
    int FeedbackTab() const { return m_feedbackTab; }

    // ---- going on and off line ----
    // Gives the instrument the address of the page's box, then searches twice: the first answer
    // after the baud change may be a stale one.
    bool SearchUnit(int address);
    // The instrument's slave address (nothing without one).
    std::optional<int> Address() const;

    // ---- commands (nothing without the thread) ----
    void LimitMoved(int position);            // register 7
    // The source buttons. Taken back from the serial line, the slider shows the unit's word again.
    struct SourceClick {
        bool on = false;                      // the button down
        std::optional<int> slider;            // the slider's word to show
    };
    SourceClick InpSelClick();                // bit 1 (reference)
    SourceClick CurLimSelClick();             // bit 4 (current limit)
    // A click on a feedback tab: the guarded table with a read of 125, waited for. False when
    // nothing was written (the pager goes back to FeedbackTab()).
    bool FeedbackClick(int tab);
    // Enter or arrows in a spin; off line "ClickOnline" and nothing written.
    void SoftStartCommit(int value);          // 125 high byte
    void PropCommit(int value);               // 128 high byte
    void IntCommit(int value);                // 128 low byte
    // The trend scope was opened: register 2 is read once for it while on line.
    void ScopeOpened();

private:
    SourceClick sourceClick(uint16_t mask, int reg);
    int m_feedbackTab = -1;
};
