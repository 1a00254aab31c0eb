#pragma once
// TEST page of the TALIX HP, on line through PollingTalixHP: voltage, power, phase-current and
// reference gauges, alarm and status lights, enable / calibration-mode / input-selection commands
// and the reference presets and slider. What the words mean sits in VKTalixHPRegs.
#include "TVKTestPageForm.h"

#include <array>

class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QCheckBox;
class QWidget;
class VKGauge;
class VKSignalLed;

class TFormTALIXHPTest1 : public TVKTestPageForm
{
    Q_OBJECT
public:
    explicit TFormTALIXHPTest1(QWidget *parent = nullptr);
    ~TFormTALIXHPTest1() override;

    void GoOnLine() override;
    // Frees PollingTalixHP, closes the port, clears the on-line state, stops the scanner and timer.
    void GoOffLine() override;
    void VKLanguage() override;

    // Gauge full scales from registers 65, 66 and 67 (forced reads; a failed read keeps the cached word).
    void RefreshDynLabel();
    // One refresh tick.
    void VKRefreshTestValue();

    // ---- commands (each skipped off line) ----
    void GBEnableClick();
    void GBCalModeClick();
    void GBInpSelClick();
    void GBPWClick(int perMille);   // 0, 500, 1000
    void SBPwChange(int position);
    void CBBumplessClick(bool checked);
    void SEIndirizzoChange(int address);

    VKGauge *DMLineVoltage = nullptr, *DMLoadVoltageFF = nullptr, *DMLoadVoltageFN = nullptr, *DMMis = nullptr,
            *DMMisR = nullptr, *DMMisS = nullptr, *DMMisT = nullptr, *DMPw = nullptr;
    QLabel *LEDLineVoltage = nullptr, *LEDLoadVoltageFF = nullptr, *LEDLoadVoltageFN = nullptr, *LEDMis = nullptr,
           *LEDPower = nullptr, *lblRefAna = nullptr, *lblRefDig = nullptr, *lblSerch = nullptr;
    QLabel *lblMisVLoadFN = nullptr, *lblMisVLoadFF = nullptr, *lblMis = nullptr, *lblMisLinea = nullptr,
           *lblMisR = nullptr, *lblMisS = nullptr, *lblMisT = nullptr, *lblInput = nullptr,
           *lblCommsAddress = nullptr, *lblDigDo = nullptr, *lblDigDI = nullptr, *lblAlm = nullptr;
    std::array<QLabel *, 3> ingScr{}, ingScrLine{};
    QLabel *lblSts1_3 = nullptr, *lblSts1_4 = nullptr, *lblSts1_5 = nullptr, *lblSts1_6 = nullptr;
    std::array<VKSignalLed *, 16> ldSts0{};   // alarm word, only the bits that have a light
    std::array<VKSignalLed *, 10> ldSts1{};   // status word
    QPushButton *GBEnable = nullptr, *GBCal = nullptr, *GBInpSel = nullptr, *GBPW0 = nullptr, *GBPW50 = nullptr,
                *GBPW100 = nullptr;
    QWidget *SPReference = nullptr;
    QSlider *SBPw = nullptr;
    QCheckBox *CBBumpless = nullptr;
    QSpinBox *SEIndirizzo = nullptr;

protected:
    IVKTestPoller &Poller() override;
    bool ClosesPortOffLine() const override { return true; }
    TVKTestSession::Profile MakeProfile() override;

private:
    bool checkModel();
    QString text(const char *key) const;
    bool m_sliderFocused = false;
};
