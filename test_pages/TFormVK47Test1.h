#pragma once
// TEST page of the VK47 (VK58M): load current, status, power reference and rescaling; the firing
// type with its soft start, delay trigger, bursts and cycle time; the calibrate and reset pulses;
// the slave address on eight DIP switches. The skeleton's tick refreshes it every 20 ms, by the
// polling thread's step counter; every command goes through the thread's mailbox. What it shows
// and writes is decided by TVKVK47Page.
#include "TVKByteTestForm.h"
#include "TVKVK47Page.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class VKMarkedPager;

class TFormVK47Test1 : public TVKByteTestForm
{
    Q_OBJECT
public:
    explicit TFormVK47Test1(QWidget *parent = nullptr);
    ~TFormVK47Test1() override;

    void VKLanguage() override;

    TVKVK47Page &Page() { return m_page; }

    // ---- refresh ----
    // One tick: nothing without the thread.
    void VKRefreshTestValue();

    // ---- commands ----
    void GBInpSelClick();
    // The user clicked firing tab `tab` (0 ZC, 1 SC, 2 BF, 3 PA).
    void OPFiringClick(int tab);
    void CBSoftStartClick(bool ticked);
    void SE_SoftSEnter();
    void SE_DTEnter();
    void txtNumBurstEnter();
    // A key in SE_SoftS, SE_DT or txtNumBurst: off line "ClickOnline" (true: the key is taken),
    // Enter on line runs the spin's handler.
    bool SpinKeyPress(QObject *Sender, int Key);

    static constexpr int StrumSlot = TVKVK47Page::StrumSlot;
    // The refresh period the page keeps, through the skeleton's tick.
    static constexpr int RefreshMs = 20;

    QComboBox *AdvComboBox1 = nullptr;
    QLabel *LEDCurrent = nullptr, *LEDPower = nullptr;
    VKGauge *_DMAmp = nullptr, *_DMPw = nullptr;
    VKMarkedPager *OPFiring = nullptr;
    QWidget *pnlfiring = nullptr;
    QLabel *lblFirngType = nullptr, *lblCt = nullptr, *lblSSt = nullptr;
    QSpinBox *txtNumBurst = nullptr, *SE_SoftS = nullptr;
    QCheckBox *CBSoftStart = nullptr;
    QDoubleSpinBox *SE_DT = nullptr;
    QLabel *lbl_SS = nullptr, *lbl_DT = nullptr, *lblBurst = nullptr;
    QLabel *lblInput = nullptr, *lblFiring = nullptr;

protected:
    TVKBytePage &BytePage() override { return m_page; }
    QString CalibrationRecipe() const override { return QStringLiteral("VK47"); }
    bool SearchUnit() override { return m_page.SearchUnit(); }
    void PrepareOnLine() override { VKRefreshDip1(); }
    void BeforeOffLine() override { VKRefreshDip1(); }
    void AfterOffLine() override;
    IVKTestPoller &Poller() override;
    TVKTestSession::Profile MakeProfile() override;
    void RefreshTick() override { VKRefreshTestValue(); }
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void BuildBody();
    void applyView(const TVKVK47View &v);
    TVKVK47Page m_page;
};
