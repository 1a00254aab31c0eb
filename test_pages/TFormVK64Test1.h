#pragma once
// TEST page of the VK64: averaged voltage, current and power read back, the byte-packed settings
// (reference, enable, sources, rescaling, current limit, feedback, soft start, gains), the
// calibrate and reset pulses, and the slave address on eight DIP switches. Refreshed by the VK64
// polling thread after each poll step (queued to the GUI thread), averaged on a one-second tick.
#include "IPollCallbacks.h"
#include "TVKBytePage.h"
#include "TVKTestPageForm.h"
#include "VKDipAddress.h"

#include <memory>

class DipSwitch8;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class TVKValueBuff;
class VKGauge;
class VKMarkedPager;
class VKSignalLed;

// The address box and switches with their handlers come from VKDipAddressControls.
class TFormVK64Test1 : public TVKTestPageForm, public IPollVK64Page, public VKDipAddressControls
{
    Q_OBJECT
public:
    explicit TFormVK64Test1(QWidget *parent = nullptr);
    ~TFormVK64Test1() override;

    // Off line: the calibration wait closed, the instrument's address shown, the averages stopped.
    void VKLanguage() override;

    // What the page shares with the VK47 page.
    TVKBytePage &Page() { return m_page; }

    // ---- IPollVK64Page ----
    void VKRefreshTestValue() override;
    TVK64Buffers VK64Buffers() const override;
    double ScopeVSpan() const override { return V_Span; }
    double ScopeCTSpan() const override { return CT_Span; }
    // Averaging tick.
    void tmrMedieTimer();

    // ---- commands ----
    void PresetClick(int value);
    void SBPwChange(int pos);
    void SBCurrentLimitChange(int pos);
    void GBEnableClick();
    void GBInpSelClick();
    void GBCurLimSelClick();
    void SERescalingEnter();
    void OPFeedbackClick(int tab);
    void SE_SoftSEnter();
    void txtPropEnter();
    void txtIntEnter();
    void GBCalibClick();
    void GBResetClick();
    void ComboBox2Change(int index);
    void AdvComboBox2Change(int index);

    static constexpr int StrumSlot = 1;
    bool Simulation = false;
    int CT_Span = 25;
    int V_Span = 265;
    double VK64CT_Adjust = 1.0;
    double VK64V_Adjust = 1.0;

    QComboBox *ComboBox2 = nullptr, *AdvComboBox2 = nullptr;
    QLabel *_LEDVoltage = nullptr, *_LEDCurrent = nullptr, *_LEDReadPower = nullptr, *_LEDPower = nullptr,
           *_LEDCurrentLimit = nullptr;
    VKGauge *_DMVoltage = nullptr, *_DMAmp = nullptr, *_DMReadPower = nullptr, *_DMPw = nullptr,
            *_DMAmpLimit = nullptr;
    QSlider *SBPw = nullptr, *SBCurrentLimit = nullptr;
    QPushButton *GBPW0 = nullptr, *GBPW50 = nullptr, *GBPW100 = nullptr;
    QSpinBox *SERescaling = nullptr;
    QPushButton *GBEnable = nullptr, *GBInpSel = nullptr, *GBCurLimSel = nullptr, *GBCalib = nullptr,
                *GBReset = nullptr;
    VKSignalLed *LedGreen = nullptr, *LedYellow = nullptr, *LedRed = nullptr, *LedBlue2 = nullptr,
                *LedBlue3 = nullptr, *LedBlue4 = nullptr;
    QLabel *shLoad = nullptr;
    VKMarkedPager *OPFeedback = nullptr;
    QLabel *lblFeedBack = nullptr;
    QSpinBox *SE_SoftS = nullptr, *txtProp = nullptr, *txtInt = nullptr;
    QLabel *txtFiringOpt = nullptr;
    QPushButton *AdvGlassButton1 = nullptr, *AdvGlassButton2 = nullptr;
    QLabel *lblRescaling = nullptr, *lblAddress = nullptr, *lblSoftS = nullptr, *lblProp = nullptr,
           *lblInt = nullptr, *lblUnitSize = nullptr, *lblVoltage = nullptr, *lblCurLim = nullptr;
    QTimer tmrMedie;

    std::unique_ptr<TVKValueBuff> VKVal124, VKVal001L, VKVal005L, VKVal127L, VKVal006L, VKVal128L, VKVal125L,
        VKVal001H, VKVal005H, VKVal127H, VKVal006H, VKVal128H, VKVal125H;

protected:
    bool SearchUnit() override;
    void WentOnLine() override { tmrMedie.start(); }
    void BeforeOffLine() override;
    void AfterOffLine() override;
    bool AlwaysCheckModel() const override { return true; }
    IVKTestPoller &Poller() override;
    TVKTestSession::Profile MakeProfile() override;

private:
    void FormCreate();
    void BuildBody();
    uint16_t Reg(int n) const { return m_page.Reg(n); }
    TVKBytePage m_page;
    int m_feedbackTab = -1;
};
