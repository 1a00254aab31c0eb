#pragma once
// TEST page of the VK64: averaged voltage, current and power read back, the byte-packed settings
// (reference, enable, sources, rescaling, current limit, feedback, soft start, gains), the
// calibrate and reset pulses, and the slave address on eight DIP switches. Refreshed by the VK64
// polling thread after each poll step (queued to the GUI thread), averaged on a one-second tick.
// What it shows and writes is decided by TVKVK64Page.
#include "IPollCallbacks.h"
#include "TVKByteTestForm.h"
#include "TVKVK64Page.h"

#include <QTimer>

class QComboBox;
class VKMarkedPager;

class TFormVK64Test1 : public TVKByteTestForm, public IPollVK64Page
{
    Q_OBJECT
public:
    explicit TFormVK64Test1(QWidget *parent = nullptr);
    ~TFormVK64Test1() override;

    void VKLanguage() override;

    TVKVK64Page &Page() { return m_page; }

    // ---- IPollVK64Page ----
    void VKRefreshTestValue() override;
    TVK64Buffers VK64Buffers() const override { return m_page.Buffers(); }
    double ScopeVSpan() const override { return m_page.V_Span; }
    double ScopeCTSpan() const override { return m_page.CT_Span; }
    // Averaging tick.
    void tmrMedieTimer();

    // ---- commands ----
    void SBCurrentLimitChange(int pos);
    void GBInpSelClick();
    void GBCurLimSelClick();
    void OPFeedbackClick(int tab);
    void SE_SoftSEnter();
    void txtPropEnter();
    void txtIntEnter();

    static constexpr int StrumSlot = TVKVK64Page::StrumSlot;

    QComboBox *ComboBox2 = nullptr, *AdvComboBox2 = nullptr;
    QLabel *_LEDVoltage = nullptr, *_LEDCurrent = nullptr, *_LEDReadPower = nullptr, *_LEDPower = nullptr,
           *_LEDCurrentLimit = nullptr;
    VKGauge *_DMVoltage = nullptr, *_DMAmp = nullptr, *_DMReadPower = nullptr, *_DMPw = nullptr,
            *_DMAmpLimit = nullptr;
    QSlider *SBCurrentLimit = nullptr;
    QPushButton *GBCurLimSel = nullptr;
    VKSignalLed *LedBlue2 = nullptr, *LedBlue3 = nullptr, *LedBlue4 = nullptr;
    VKMarkedPager *OPFeedback = nullptr;
    QLabel *lblFeedBack = nullptr;
    QSpinBox *SE_SoftS = nullptr, *txtProp = nullptr, *txtInt = nullptr;
    QLabel *txtFiringOpt = nullptr;
    QPushButton *AdvGlassButton1 = nullptr;
    QLabel *lblSoftS = nullptr, *lblProp = nullptr, *lblInt = nullptr, *lblVoltage = nullptr, *lblCurLim = nullptr;
    QTimer tmrMedie;

protected:
    TVKBytePage &BytePage() override { return m_page; }
    // The scope's full scales come from register 2, read once for it.
    void ScopeOpened() override { m_page.ScopeOpened(); }
    QString CalibrationRecipe() const override { return ModelKey; }
    bool SearchUnit() override;
    void WentOnLine() override { tmrMedie.start(); }
    void BeforeOffLine() override;
    void AfterOffLine() override;
    IVKTestPoller &Poller() override;

private:
    void BuildBody();
    void applyView(const TVKVK64View &v);
    TVKVK64Page m_page;
};
