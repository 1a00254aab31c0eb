#pragma once
// TEST page of the TALIX HP, on line through PollingTalixHP: voltage, power, phase-current and
// reference gauges, alarm and status lights, enable / calibration-mode / input-selection commands
// and the reference presets and slider; the options tab PTOptions with its seven panels of
// controls bound by name (the HP scheme of VKNameBinder), the calibration buttons and the panels
// that follow the access level. What the words mean sits in VKTalixHPRegs; what the page does
// with them (model check, scales, tick, commands, access rules, binder host) in TVKTalixHPPage.
// The options tab slides in over the page's right edge from a handle there, so the page face
// keeps the whole width of a small screen.
#include "TVKAddressSpin.h"
#include "TVKTalixHPPage.h"
#include "TVKTestPageForm.h"
#include "VKNameBinder.h"

#include <array>
#include <map>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QCheckBox;
class QToolBox;
class QToolButton;
class QWidget;
class VKGauge;
class VKSignalLed;
class VKSlidePanels;

class TFormTALIXHPTest1 : public TVKTestPageForm
{
    Q_OBJECT
public:
    explicit TFormTALIXHPTest1(QWidget *parent = nullptr);
    // The parameter a bound control stands for, by its name ("ATxtParVal97" -> 97).
    static int ParNumberInName(const QString &name);
    ~TFormTALIXHPTest1() override;

    // Going off line frees PollingTalixHP and closes the port.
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

    // ---- options tab and access levels ----
    // Applies the access level to the panels (iRefresh: even when the level is the one seen last).
    void RefreshComponentAccessLevel(bool iRefresh);
    // Log-in from the level label, then the access rules.
    void lblSecurityClick();
    // A calibration button: asks "Start Calibration?", on Yes coil `coil` := 1.
    void TBSetBitxxSetClick(int coil);
    // The calibration-mode button of the page face.
    void GBCalClick() { GBCalModeClick(); }
    // A panel locked open stays in front of the page face.
    void TPPanelxxLock(bool locked);
    // Whether a panel of the options tab is shown now (by its name, e.g. "TPOther").
    bool PanelShown(const QString &name) const;
    QStringList ShownPanels() const;
    QToolButton *CalButton(int coil) const;
    VKNameBinder &Binder() { return m_binder; }
    TVKTalixHPPage &Logic() { return m_logic; }

    // ---- the sliding options tab ----
    // Whether the options tab is out, or sliding out, over the page.
    bool OptionsOpen() const;
    // The handle at the page's right edge: a click slides the tab in or out (a locked tab stays).
    QToolButton *PTOptionsHandle = nullptr;
    QWidget *SPOptions = nullptr;   // the sliding tab: handle and panels

    VKGauge *DMLineVoltage = nullptr, *DMLoadVoltageFF = nullptr, *DMLoadVoltageFN = nullptr, *DMMis = nullptr,
            *DMMisR = nullptr, *DMMisS = nullptr, *DMMisT = nullptr, *DMPw = nullptr;
    QLabel *LEDLineVoltage = nullptr, *LEDLoadVoltageFF = nullptr, *LEDLoadVoltageFN = nullptr, *LEDMis = nullptr,
           *LEDPower = nullptr, *lblRefAna = nullptr, *lblRefDig = nullptr;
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
    TVKAddressSpin *SEIndirizzo = nullptr;
    QPushButton *GBScope = nullptr, *GBSaveImg = nullptr;
    std::array<VKSignalLed *, 4> ldSts1b{};   // copies of the input and output lights (bits 3..6)
    QToolBox *PTOptions = nullptr;
    QToolButton *PTOptionsLock = nullptr;
    QWidget *pmlAlarmEnable = nullptr;
    QWidget *TPmeasures = nullptr, *TPMBSlave = nullptr, *TPUnitCalibration = nullptr, *TPInputCalibration = nullptr,
            *TPSetup = nullptr, *TPDiDo = nullptr, *TPOther = nullptr;
    QWidget *SPStrum = nullptr, *SPOnline = nullptr, *pnlTreminal1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    IVKTestPoller &Poller() override;
    void WentOnLine() override;
    void RefreshTick() override { VKRefreshTestValue(); }
    void SecurityLabelClicked() override { lblSecurityClick(); }
    bool ClosesPortOffLine() const override { return true; }
    TVKTestSession::Profile MakeProfile() override;

private:
    QString text(const char *key) const;
    QWidget *buildOptions();
    void setPanelShown(QWidget *panel, bool shown);
    // Read-outs wide enough for the widest value of their parameter and for what they show.
    void fitValueBoxes();
    VKSlidePanels *m_options = nullptr;
    TVKTalixHPPage m_logic;
    VKNameBinder m_binder;
    // Panels of the options tab in design order with their caption keys.
    std::vector<std::pair<QWidget *, const char *>> m_panels;
    std::map<int, QToolButton *> m_calButtons;
    // Captions the page fills itself (bound controls whose binding sets no caption).
    std::vector<std::pair<QWidget *, int>> m_parCaptions;
};
