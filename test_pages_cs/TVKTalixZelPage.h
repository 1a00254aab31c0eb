#pragma once
// Behaviour of the TEST page of the TALIX C, C 2PH, C 3PH, TaleX and TaleX 3PH units, without
// widgets: what one refresh tick shows (TVKTalixZelView, built from the unit's registers and the
// recipe's parameters), the unit check made when going on line, and the commands. The form
// (TFormTALIXZelTest1) lays out the controls, applies the view and forwards user actions here.
#include "TVKTalixZelVariant.h"
#include "VKTalixCRegs.h"

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class TVKTestSession;
class IVKPageData;
class TVKValue;
class VKPageTexts;

// $BBGGRR colour value as a QColor ($0000FF is red).
QColor VKBgr(uint32_t bgr);

// Everything one tick shows, in the order of the refresh.
struct TVKTalixZelView {
    // write-enable slider
    bool writeEnableVisible = false, writeEnableOn = false;
    // communication panels
    bool com2Checked = false, com2BaudEnabled = false, com2TabVisible = false, wifiTabVisible = false;
    bool profibusPanel = false, profinetPanel = false, modbusTcpPanel = false, modbusRtuPanel = false;
    QString wifiAddress, hostName;
    // firing and load editors
    int burst = 0, zcCycle = 0, delayTrigger = 0, loadVoltage = 0;
    double loadCurrent = 0, loadCurrentStep = 1.0;
    int loadCurrentDecimals = 0;
    // gauges
    int voltage = 0, voltageMax = 1;
    QString voltageMaxText;
    QString currentText;                 // LEDCurrent1
    double current = 0, current2 = 0, current3 = 0;   // current3 NaN: no third phase measured
    bool threePhaseCurrent = false;
    double currentMax = 1, currentSplit = 0;
    QString currentMaxText;
    int output = 0;
    int setPoint = 0;                    // SBPw
    bool rescaleWarning = false;         // lblSE16 shown, SE16 red
    // current limit
    QString currentLimitRealText, currentLimitText;
    int currentLimitPercent = 0;         // TBCurrentLimit
    // command buttons
    bool di1 = false, di2 = false, enabled = false, referenceFromPage = false, currentLimitFromPage = false;
    bool input2Selected = false;         // register 61 bit 0
    QString enableCaption;
    VKTalixC::Input2Layout input2{};
    bool repaint = false;                // words 116 or 44 changed
    // firing monitor; nullopt leaves the label or page as they are
    std::optional<QString> firingLabel;
    std::optional<int> firingPage;
    bool firingWordChanged = false;      // markers of every firing page cleared
    bool firingForced = false;           // a digital input forces phase angle: the rest is skipped
    std::optional<bool> dtSafetyRamp, hcSafetyRamp;
    bool neutral = false;
    std::optional<QString> controlLabel;
    std::optional<int> controlPage;
    std::optional<QString> requestText;
    // labels
    QString di1Caption, di2Caption;
    QString monSize, monInput1, monInput2, monAux, monMaxVolt, monDataLog, monVLine;
    // lights
    VKTalixC::Lights lights{};
    bool bakeoutLed = false;
    bool currentLimitActive = false;     // split arc red / orange, slider red / green
    bool reloadInput2List = false;       // CBPar116 takes the list of its parameter again
    // identity
    QString serialNumber;
    // energy
    QString energyPower, energyPower2, energyCosPhi, energyTotal;
    double powerValue = 0;
    // pages of other models
    bool voltageScaled = false;               // the voltage-gauge maximum comes with every tick
    std::optional<uint32_t> thermalColour;    // lit colour of LedTH ($BBGGRR), else as designed
    QString commandBits;                      // register 14 bit by bit (Label20)
    std::array<bool, 3> channelOn{};          // enable bits of the three channels
    std::array<int, 3> channelSetPoint{};     // raw set points of the three channels
};

class TVKTalixZelPage
{
public:
    explicit TVKTalixZelPage(TVKTestSession &session);

    TVKTestSession &Session() { return m_session; }
    // Model key of the active recipe ("TALIXC" ...; empty when none).
    QString ModelKey() const;
    QString TabName() const;
    QString TabTestName() const;
    // Text of the page's language section ("-" when missing).
    QString Text(const QString &key) const;

    // ---- refresh ----
    // Texts come through the page's cache (texts), in the recipe's sections.
    TVKTalixZelView BuildView(bool blinkPhase, VKPageTexts &texts,
                              const TVKTalixZelVariant &variant = TVKTalixZelVariant::ForC()) const;
    static TVKTalixZelView BuildView(const IVKPageData &d, const QString &modelKey, const QString &tabName,
                                     const QString &tabTestName, bool blinkPhase, VKPageTexts &texts,
                                     const TVKTalixZelVariant &variant = TVKTalixZelVariant::ForC());

    // ---- unit check (before the thread and before any write) ----
    struct UnitCheck {
        bool readsOk = false;     // the reads of 101, 36 and 121 all succeeded
        bool passed = false;
        uint16_t r121 = 0, r36 = 0;
        QString message;          // the unit-type message when refused; for a silent unit the
                                  // not-found message, or none when the search has shown it
    };
    // Reads 101, 36 and 121 directly and decides; writes nothing. A failed read refuses the unit.
    // The page of another model decides by its own rule (check).
    UnitCheck CheckUnit(TVKTalixZelVariant::UnitCheck check = TVKTalixZelVariant::UnitCheck::TypeTable);
    // On line with a unit that passed the check: writes the write-unlock word (forced), then
    // reads 101, 36 and 121 through the thread. False when the page went off line during a wait.
    bool UnlockUnit();
    // Decision on image values (no traffic): the model check with mask $FFFF and the type table;
    // skipped when OptTALIXUnChkModel; a model outside the page's five always passes.
    static bool UnitPasses(const QString &modelKey, bool skipCheck, bool model121Ok, uint16_t r36);

    // ---- guards ----
    // True (after "WriteFromBus", navy) when set points come from the fieldbus.
    bool ChekWriteFromFieldBus();
    // A digital input with the phase-angle / voltage-control function is active.
    bool PhaseAngleForced() const;
    bool VoltageControlForced() const;

    // ---- commands; each checks on line itself ----
    // Writes the firing code of tab index (then pauses 100 ms); activePage is the pager's page.
    void OPFiringTabClick(int index, bool dtSafetyRamp, bool hcSafetyRamp, int activePage);
    void cbFirDT_SRClick(bool checked);
    void cbFirHC_SRClick(bool checked);
    void OPFeedbackTabClick(int index);
    void TBEnableClick(bool down);
    // Reference source: image 0 means the button shows "external": a click takes it from the page.
    void GBInpSelClick(int imageIndex);
    void GBCurLimSelClick(int imageIndex);
    void GBInp1_2_SelectionClick(int imageIndex);
    void SBPwChange(int position);
    void GBPWClick(int percent);   // 0, 50 or 100
    void TBCurrentLimitChange(int position);
    void txtNumBurstChange(int value);
    void txtZC_TCChange(int value);
    void txtBurstDTChange(int value);
    void txtLoadVoltageCommit(int value);
    // Engineering value of the load current (empty text: the parameter's own value is sent).
    void txtLoadCurrentCommit(std::optional<double> value);
    void CBLoadNeutralConnectedClick(bool checked);
    // Asks "msgResetEnergyTot" (Yes/No); Yes resets the totaliser.
    void ResetEnergyClick();
    void SS_WriteEnabledChanged(bool on);
    void CBClEnableClick(bool checked);
    // The three channels of the TaleX 1x3: enable bit of register 14, set point from the track
    // bar (no condition on register 14), percentage buttons of a set-point register.
    void ChannelEnableClick(int bit, bool down);
    void ChannelSetPointChange(int reg, int position);
    void ChannelPercentClick(int reg, int percent);
    // Pause after the pager writes (ms); tests may shorten it.
    int PagerPauseMs = 100;

private:
    void pause(int ms);
    TVKTestSession &m_session;
};
