#pragma once
// TEST page of the VK47 (VK58M): load current, status, power reference and rescaling; the firing
// type with its soft start, delay trigger, bursts and cycle time; the calibrate and reset pulses;
// the slave address on eight DIP switches. A 20 ms timer refreshes it by the polling thread's
// step counter; every command goes through the thread's mailbox.
#include "TVKBytePage.h"
#include "TVKTestPageForm.h"
#include "VKDipAddress.h"

#include <QTimer>

class DipSwitch8;
class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class VKGauge;
class VKMarkedPager;
class VKSignalLed;

// The address box and switches with their handlers come from VKDipAddressControls.
class TFormVK47Test1 : public TVKTestPageForm, public VKDipAddressControls
{
    Q_OBJECT
public:
    explicit TFormVK47Test1(QWidget *parent = nullptr);
    ~TFormVK47Test1() override;

    // Going on and off line redraws the switches; off line also clears the simulation flag.
    void VKLanguage() override;

    // What the page shares with the VK64 page.
    TVKBytePage &Page() { return m_page; }

    // ---- refresh ----
    // The 20 ms tick: nothing without the thread; by its step counter the registers 1-6 (2) or
    // 124-128 (3) just read.
    void VKRefreshTestValue();

    // ---- commands ----
    void PresetClick(int value);
    void SBPwChange(int pos);
    void GBEnableClick();
    void GBInpSelClick();
    void SERescalingEnter();
    // The user clicked firing tab `tab` (0 ZC, 1 SC, 2 BF, 3 PA).
    void OPFiringClick(int tab);
    void CBSoftStartClick(bool ticked);
    void SE_SoftSEnter();
    void SE_DTEnter();
    void txtNumBurstEnter();
    // A key in SE_SoftS, SE_DT or txtNumBurst: off line "ClickOnline" (true: the key is taken),
    // Enter on line runs the spin's handler.
    bool SpinKeyPress(QObject *Sender, int Key);
    void GBCalibClick();
    void GBResetClick();
    void AdvComboBox1Change(int index);

    static constexpr int StrumSlot = 0;
    bool Simulation = false;
    bool FirInEdit = false;
    double CT_Span = 25.0;
    double CT_Adjust = 1.0;

    QComboBox *AdvComboBox1 = nullptr;
    QLabel *LEDCurrent = nullptr, *LEDPower = nullptr;
    VKGauge *_DMAmp = nullptr, *_DMPw = nullptr;
    QSlider *SBPw = nullptr;
    QPushButton *GBPW0 = nullptr, *GBPW50 = nullptr, *GBPW100 = nullptr;
    QSpinBox *SERescaling = nullptr;
    QPushButton *GBEnable = nullptr, *GBInpSel = nullptr, *GBCalib = nullptr, *GBReset = nullptr;
    VKSignalLed *LedGreen = nullptr, *LedYellow = nullptr, *LedRed = nullptr;
    QLabel *shLoad = nullptr;
    VKMarkedPager *OPFiring = nullptr;
    QWidget *pnlfiring = nullptr;
    QLabel *lblFirngType = nullptr, *lblCt = nullptr, *lblSSt = nullptr;
    QSpinBox *txtNumBurst = nullptr, *SE_SoftS = nullptr;
    QCheckBox *CBSoftStart = nullptr;
    QDoubleSpinBox *SE_DT = nullptr;
    QLabel *lbl_SS = nullptr, *lbl_DT = nullptr, *lblBurst = nullptr;
    QPushButton *AdvGlassButton2 = nullptr;
    QLabel *lblRescaling = nullptr, *lblAddress = nullptr, *lblUnitSize = nullptr, *lblInput = nullptr,
           *lblFiring = nullptr;
    QTimer tmrrefresh;

protected:
    bool SearchUnit() override;
    void PrepareOnLine() override { VKRefreshDip1(); }
    void BeforeOffLine() override { VKRefreshDip1(); }
    void AfterOffLine() override;
    bool AlwaysCheckModel() const override { return true; }
    IVKTestPoller &Poller() override;
    TVKTestSession::Profile MakeProfile() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void BuildBody();
    uint16_t Reg(int n) const { return m_page.Reg(n); }
    void RefreshStep2();
    void RefreshStep3();
    TVKBytePage m_page;
    int m_firingTab = -1;     // the tab of the unit's firing type, as last shown
};
