#pragma once
// Behaviour of the TALIX HP TEST page, without widgets: the model check made before the thread
// starts, the gauge scales read on going on line, what one refresh tick shows (TVKTalixHPView),
// the commands of the page face, the calibration points, the access rules of the options panels,
// and the binder host through which the bound controls read and write. The form
// (TFormTALIXHPTest1) lays out the controls, applies what this class computes and forwards the
// user's actions here.
#include "VKNameBinder.h"
#include "VKTalixHPRegs.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class TVKTestSession;
class TVKValue;

// Everything one tick shows. Optional members leave their control as it was.
struct TVKTalixHPView {
    std::optional<bool> bumpless;              // coil 57 of the coil image
    std::array<bool, 16> alarmLit{};           // register 114, by bit
    std::array<bool, VKTalixHP::StatusBitCount> statusLit{};   // register 115, by bit
    bool referenceSerial = false;              // register 84 = 1: reference from the serial line
    QString inpSelKey;                         // caption key of the input-selection button
    bool enableOn = false, calOn = false;
    QString refAnaText, refDigText;            // "25.0%"
    // Reference read-out (register 84 = 0 or 1 only)
    std::optional<QString> powerText;          // "25.0 %"
    std::optional<int> powerGauge;             // 0..1000
    QString powerHint, powerGaugeHint;
    std::optional<int> slider;                 // SBPw, serial line only
    // The tick ended here: a wait inside it took the page off line.
    bool ended = false;
    // Load voltages by the neutral register
    bool fnVisible = false;
    std::optional<int> ffGauge, fnGauge;
    std::optional<QString> ffText, fnText;     // "400 V"
    // Power and phase currents
    int powerPos = 0;
    QString powerKwText;                       // "120.0 kW"
    std::array<int, 3> phaseCurrent{};
    // Function texts of the inputs and outputs
    QString di1, di2, do1, do2;
    double lineVoltage = 0;
    QString lineVoltageText;                   // "400 V"
    // SCR pictures, only when register 42 changed
    std::optional<std::array<bool, 3>> scrLines;
};

// What the access rules leave on the options tab.
struct TVKTalixHPAccess {
    unsigned panels = 0;        // VKTalixHP::Panel bits
    bool alarmEnable = false;   // the alarm-enable sub-panel
    QString levelText;          // text of the level label
};

class TVKTalixHPPage : public IVKBinderHost
{
public:
    explicit TVKTalixHPPage(TVKTestSession &session);

    TVKTestSession &Session() { return m_session; }
    // A text of the page's language section ("TEST_TALIXHP").
    QString Text(const char *key) const;

    // Texts of the two ends of a parameter's range as its read-outs show them (without unit):
    // a read-out as wide as the wider of them shows every value the unit can send.
    static QStringList RangeTexts(const TVKValue &p);

    // ---- going on line ----
    // The model-code register read again against the recipe (mask 255); on failure the model
    // message is shown and false returned. Switched off by OptTALIXUnChkModel.
    bool CheckModel();
    // The model message for the model word that was read.
    static QString ModelMessage(const QString &lead, const QString &modelDisplay, uint16_t word,
                                const QString &activeRev);
    // Forced reads of 65, 66, 67 and 11, then the scales; nothing when the page went off line
    // during a read.
    std::optional<VKTalixHP::Scales> ReadScales();
    // The start set point lies outside the polled blocks: read it once (a write reads it back).
    void ReadStartSetPoint();

    // ---- refresh ----
    // One tick (forced read of the neutral register included).
    TVKTalixHPView BuildView();

    // ---- commands of the page face (each skipped off line, with the not-on-line message; the
    // calibration-mode button silently) ----
    void GBEnableClick();
    void GBCalModeClick();
    // Toggles the reference source; returns whether the serial line is selected afterwards.
    bool GBInpSelClick();
    void GBPWClick(int perMille);   // 0, 500, 1000
    void SBPwChange(int position);
    void CBBumplessClick(bool checked);
    // Slave address 1..247 (another value is refused with "TST_AddressRange"); the refresh
    // timer is held while the address changes.
    bool SEIndirizzoChange(int address);
    // A calibration button: only on line, asks "Start Calibration?", on Yes coil := 1. True
    // when the coil was posted.
    bool CalibrationClick(int coil);

    // ---- access levels ----
    // The access rules applied to the panels shown (iRefresh: even when the level is the one
    // seen last). Nothing when nothing is to change.
    std::optional<TVKTalixHPAccess> AccessLevel(bool iRefresh, unsigned shown);
    int OldSecurityLevel = -1;

    // ---- IVKBinderHost ----
    TVKValue *BinderParam(int n) const override;
    uint16_t BinderImageWord(int n) const override;
    QString BinderTabName() const override;
    // Unlike the other pages the thread's model is not compared: the thread is this page's.
    bool CheckOnline(int opt1) override;
    bool ThreadExists() const override;
    void PollWrite(int par, uint16_t value) override;
    void PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs) override;
    void ForceWrite(int par, uint16_t value) override;
    bool ChekWriteFromFieldBus() override { return false; }
    bool TestLevel(uint16_t need) override;

private:
    TVKTestSession &m_session;
};
