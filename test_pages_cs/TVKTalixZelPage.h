#pragma once
// Behaviour of the TEST page of the TALIX C, C 2PH, C 3PH, TaleX and TaleX 3PH units, without
// widgets: what one refresh tick shows (TVKTalixZelView, built from the unit's registers and the
// recipe's parameters), the unit check made when going on line, and the commands. The form
// (TFormTALIXZelTest1) lays out the controls, applies the view and forwards user actions here.
#include "TVKTalixZelVariant.h"
#include "VKTalixCRegs.h"

#include "VKTalixCLinks.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>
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
    bool currentLimitEnabled = false;    // the current-limit option's enable (bit 0)
    bool reloadInput2List = false;       // CBPar116 takes the list of its parameter again
    // identity
    QString serialNumber;
    bool extendedUnit = false;           // parameter 62 says extended: ChkBPar34d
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

// The panels the unit's option bits show (VKOptionVisualization).
struct TVKTalixZelOptions {
    bool hb = false;                 // HB light and the DO1 HB boxes
    bool currentLimitAlarm = false;  // ChkBPar34b
    bool totaliser = false, retransmission = false;
    bool fieldbusTabs = true;        // COM2 and WiFi tabs may show (never on a TaleX)
    bool do1Watchdog = false, do1HeatBreak = false;
    QString serialNumber;
};

// What the access level shows (RefreshComponentAccessLevel).
struct TVKTalixZelAccess {
    int level = 0;
    bool piPanel = false, fastTune = false, currentLimitPanel = false;
};

// What the page sets once it is on line with a unit that passed (CheckInitialValue): the
// safety-ramp boxes from the firing word (before the unlock), the voltage-gauge scale and the
// extended DO1 choices (after it).
struct TVKTalixZelOnLine {
    std::optional<bool> hcSafetyRamp, dtSafetyRamp;
    std::optional<int> voltageMax;
    std::optional<bool> extendedBoxes;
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
    // The check as the page makes it before the thread: a unit that fails is left alone on the
    // line for RefusedUnitPauseMs (the page keeps handling events), then goOffLine runs and the
    // check's message is shown. True when the unit passed.
    bool CheckUnitFirst(const TVKTalixZelVariant &variant, const std::function<void()> &goOffLine);
    static constexpr int RefusedUnitPauseMs = 300;
    // The safety-ramp boxes from the firing word, as the unit has it (image only).
    TVKTalixZelOnLine SafetyRampPreset(const TVKTalixZelVariant &variant) const;
    // The scales and choices set after the unlock and the layout.
    TVKTalixZelOnLine OnLineScales(const TVKTalixZelVariant &variant) const;
    // Decision on image values (no traffic): the model check with mask $FFFF and the type table;
    // skipped when OptTALIXUnChkModel; a model outside the page's five always passes.
    static bool UnitPasses(const QString &modelKey, bool skipCheck, bool model121Ok, uint16_t r36);

    // ---- layout and panels ----
    // The layout is due: asked for (ForzaRefresh not 0), or register 36 changed at its last reading.
    bool LayoutDue(int ForzaRefresh) const;
    // Parameter 36 changed since the page last looked (the refresh lays the page out again).
    bool UnitTypeChanged() const;
    // The layout follows the identity of the last unit that passed the check (its type and
    // current-limit option as the check read them, then as read while its link is live), never
    // words read before or without the check: the polling thread reads its blocks, the type among
    // them, before a unit that answers again is checked. Until a unit has passed, the recipe's.
    VKTalixC::Layout UnitLayout(const TVKTalixZelVariant &variant, bool openMode) const;
    VKTalixC::Input2Layout Input2() const;
    // The refresh of a checked unit with a live link: its identity as now read.
    void FollowIdentity();
    uint16_t Input2Function() const;   // parameter 116
    // The shown text of CBPar116 (n = 116 only; false for other combos).
    bool Input2ComboText(int n, QString *text) const;
    // The items of CBPar116 again, after the current-limit option changed.
    QStringList Input2Items() const;
    TVKTalixZelOptions Options(const TVKTalixZelVariant &variant) const;
    static TVKTalixZelOptions Options(const IVKPageData &d, const QString &modelKey, const TVKTalixZelVariant &variant);
    TVKTalixZelAccess Access(const TVKTalixZelVariant &variant) const;
    // Temperature and its set point, for the thermal light's hint (empty without them).
    QString ThermalHint() const;
    // The Modbus TCP address lines of the COM2 tab, and the module's web page (empty when the
    // address is not four octets 0..255).
    VKTalixC::ModbusTcpLines ModbusTcpLines() const;
    QUrl ModbusTcpUrl() const;

    // ---- address ----
    // The unit's slave address (0 without an instrument).
    int UnitAddress() const;
    // A slave address typed by the user: 1..247, else the range message; false when refused. The
    // refresh pauses while the address changes.
    bool AddressCommit(double value);

    // ---- guards ----
    // True (after "WriteFromBus", navy) when set points come from the fieldbus.
    bool ChekWriteFromFieldBus();
    // A digital input with the phase-angle / voltage-control function is active.
    bool PhaseAngleForced() const;
    bool VoltageControlForced() const;

    // ---- commands; each checks on line itself ----
    // Writes the firing code of tab index; the thread then leaves the line quiet for the pager's
    // pause. activePage is the pager's page.
    void OPFiringTabClick(int index, bool dtSafetyRamp, bool hcSafetyRamp, int activePage);
    void cbFirDT_SRClick(bool checked);
    void cbFirHC_SRClick(bool checked);
    void OPFeedbackTabClick(int index);
    void TBEnableClick(bool down);
    // Reference source: image 0 means the button shows "external": a click takes it from the page.
    // Returns register 14 bit 1 as the unit has it afterwards.
    bool GBInpSelClick(int imageIndex);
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
    // The state the box shows afterwards: the box's own on line, the unit's bit 0 of register 101
    // otherwise.
    bool CBClEnableClick(bool checked);
    // COM2 on or off (register 119 from the options in register 6); false when the page is off
    // line and the box goes back.
    bool CBCom2EnableClick(bool checked);
    // Sends a host name to registers 83..90 (cut or padded to 16 characters); a name with
    // characters the unit cannot hold is refused with a message. True when it was sent.
    bool SendHostName(const QString &text);
    // Opens the communication pop-up: on line (asks), the Profinet station name read first (nothing
    // when it could not be read); false when the page is off line.
    bool SerialComClick(std::optional<QString> *profinetName);
    // Before the service page opens: at the factory level its protected settings are unlocked
    // (true when the unlock word was sent).
    bool ServiceUnlock();
    // The word the TALIX S writes to register 1 when the access level changes (only on line).
    void LevelLockWrite(int level);
    // The three channels of the TaleX 1x3: enable bit of register 14, set point from the track
    // bar (no condition on register 14), percentage buttons of a set-point register.
    void ChannelEnableClick(int bit, bool down);
    void ChannelSetPointChange(int reg, int position);
    void ChannelPercentClick(int reg, int percent);
    // Quiet time of the line after the pager writes (ms).
    static constexpr int PagerPauseMs = 100;

private:
    uint16_t LayoutType() const;
    uint16_t LayoutCurrentLimitOption() const;

    TVKTestSession &m_session;
    struct Identity {
        uint16_t type = 0;            // register 36
        uint16_t currentLimit = 0;    // register 101
    };
    std::optional<Identity> m_identity;
};
