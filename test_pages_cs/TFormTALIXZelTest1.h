#pragma once
// TEST page of the TALIX C, C 2PH, C 3PH, TaleX and TaleX 3PH units: one instance per model,
// always working on the active recipe and the active instrument. The form lays out the controls
// (TFormTALIXZelTest1Layout.cpp), applies what TVKTalixZelPage computes and forwards the user's
// actions; it reads nothing of the unit itself. The skeleton's session carries the page on and off
// line (relocking the unit's configuration, closing the port), the binder (VKNameBinder) the
// controls named after parameters.
#include "TVKAddressSpin.h"
#include "TVKTalixZelPage.h"
#include "TVKTalixZelVariant.h"
#include "TVKTestPageForm.h"
#include "VKNameBinder.h"
#include "VKTalixCLinks.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLine>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QScrollArea;
class BusyIndicator;
class VKGauge;
class VKSignalLed;
class VKScanner;
class VKBoundCombo;
class VKBoundSpinEdit;
class VKLazyPanel;
namespace VKChart {
class Axis;
class Chart;
class Series;
} // namespace VKChart

// A stay-on-top pop-up panel of the page with its "Close" button.
class TVKTestPopup : public QDialog
{
    Q_OBJECT
public:
    TVKTestPopup(const QString &name, QWidget *page);
    QWidget *Body() const { return m_body; }
    QPushButton *CloseButton() const { return m_close; }

private:
    QWidget *m_body;
    QPushButton *m_close;
};

// The panel of the input selectors: it paints the signal routing behind its buttons.
class VKRoutingPanel : public QWidget
{
public:
    using QWidget::QWidget;
    void SetLines(const QVector<QLine> &lines);
    const QVector<QLine> &Lines() const { return m_lines; }
    std::function<void()> OnResized;   // the buttons have moved: the lines follow

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QVector<QLine> m_lines;
};

class TFormTALIXZelTest1 : public TVKTestPageForm, public IVKBinderHost
{
    Q_OBJECT
public:
    explicit TFormTALIXZelTest1(QWidget *parent = nullptr, IVKTestPoller *poller = nullptr);
    ~TFormTALIXZelTest1() override;
    // What the page of this model lacks or does otherwise (the TALIX C family: nothing).
    const TVKTalixZelVariant &Variant() const { return m_variant; }

    // ---- ITestPage ----
    void VKLanguage() override;
    void CheckModel(int ForzaRefresh) override;

    // ---- life cycle ----
    // The unit check, before the thread and before any write: a unit that fails it is told so
    // and gets nothing.
    bool CheckUnitFirst();
    // On line after the check passed: the unlock word, the layout for the unit type read.
    bool CheckInitialValue() override;
    bool CheckOnline(int opt1 = 1) override;
    // One refresh tick (also run by the timer).
    void _tmrPollingTimer();
    void SEIndirizzoCommit();

    // ---- refresh steps ----
    void RefreshComponentAccessLevel() override;
    void VKOptionVisualization();
    virtual void VKRefreshTestValue();
    void VKRefreshEnergy();
    void VKBlinking();
    void RefreshInput2();
    void WriteAI();   // the routing behind the input selectors

    // ---- communication pop-up ----
    // The COM2 tab (index 1) builds its address links from registers 71..82.
    void OPCommTabClick(int index);
    // Opens the module's web page (registers 71..74) when the address is four octets 0..255.
    void txtModbusTCPClick();
    void txtHostNameKeyPress();
    void txtHostNameClickBtn();
    // Sends a host name to registers 83..90 (cut or padded to 16 characters).
    void SendHostName(const QString &text);
    static constexpr int HostNameFieldLength = 15;

    // ---- tool buttons ----
    virtual void TBFastTuneClick();
    void TBFastTune2Click();

    TVKTalixZelPage &Logic() { return m_logic; }
    VKNameBinder &Binder() { return m_binder; }
    TVKTalixZelView LastView() const { return m_view; }

    // ---- IVKBinderHost ----
    TVKValue *BinderParam(int n) const override;
    uint16_t BinderImageWord(int n) const override;
    QString BinderTabName() const override;
    bool ThreadExists() const override;
    void PollWrite(int par, uint16_t value) override;
    void PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs) override;
    void ForceWrite(int par, uint16_t value) override;
    bool ChekWriteFromFieldBus() override;
    bool TestLevel(uint16_t need) override;
    void OverrideSpin(const QString &name, VKBoundSpinEdit *spin) override;
    bool ComboShownText(int n, QString *text) override;

    // ---- state ----
    bool VKA_OpenMode = false;
    bool bBlinksts = false;

    // ---- controls (names as the page's own) ----
    QScrollArea *SBTalixZEL = nullptr;
    TVKAddressSpin *SEIndirizzo = nullptr;
    QLabel *lblCommsAddress = nullptr;
    QGroupBox *SPStrum = nullptr;
    QWidget *SPTitle = nullptr;
    QLabel *ImgTalixTest1 = nullptr;
    VKGauge *_DMVoltage = nullptr, *_DMCurrent = nullptr, *_DMReadPower = nullptr;
    QLabel *lblMonVoltage = nullptr, *lblMonCurrentR = nullptr, *lblMonPower = nullptr;
    QLineEdit *LEDCurrent1 = nullptr;
    QLabel *lblSE16 = nullptr;
    QSpinBox *txtLoadVoltage = nullptr;
    VKBoundSpinEdit *txtLoadCurrent = nullptr;
    QLabel *lblLoadVoltage = nullptr, *lblLoadCurrent = nullptr, *lblTuneLoad = nullptr;
    QWidget *pnlZEL3phAmp = nullptr;
    QWidget *pnlCurrentLinitRef = nullptr;
    QLabel *_LEDCurrenttLimitReal = nullptr;
    QToolButton *TBBakeout = nullptr, *TBFastTune = nullptr;
    QCheckBox *CBLoadNeutralConnected = nullptr;
    QCheckBox *SS_WriteEnabled = nullptr;
    // status
    QGroupBox *AdvSmoothPanel1 = nullptr;
    VKSignalLed *LedRUN = nullptr, *LedSC = nullptr, *LedON = nullptr, *LedHB = nullptr, *LedTH = nullptr,
          *LedTH_Mem = nullptr, *LedILim = nullptr, *LedFUSE_HP = nullptr, *LedANEM_HP = nullptr,
          *LEDDi1 = nullptr, *LEDDi2 = nullptr, *LedBakeout = nullptr;
    QLabel *lblHB = nullptr, *lblIlim = nullptr, *lblIlimRef = nullptr, *lblLedFuse = nullptr, *lblLedAnem = nullptr;
    QToolButton *TBEnable = nullptr;
    QLabel *lblMonSize = nullptr, *lblMaxVolt = nullptr, *lblMonAux = nullptr, *lblMonVLine = nullptr,
           *lblMonInput1 = nullptr, *lblMonInput2 = nullptr, *lblMonFiring_ = nullptr, *lblMonFeedback = nullptr,
           *lblDtaLog = nullptr, *lblSN = nullptr, *lblInputRequest = nullptr;
    QGroupBox *PanDI1 = nullptr, *PanDI2 = nullptr;
    // inputs
    QGroupBox *PanInput1 = nullptr, *PanInput2 = nullptr;
    QCheckBox *CBClEnable = nullptr;
    VKRoutingPanel *imgAI = nullptr;
    QToolButton *GBInpSelVK64N = nullptr, *GBInp1_2_Selection = nullptr, *GBCurLimSel = nullptr, *GBDI1 = nullptr,
                *GBDI2 = nullptr;
    QLabel *lblcurrentLimitSel = nullptr, *lblExtInput = nullptr, *lblInputSelection = nullptr;
    // outputs
    QGroupBox *PanRetransmission = nullptr, *PanDo1 = nullptr;
    QWidget *pmlDo1HBPar = nullptr, *pmlDo1DWPar = nullptr;
    // reference and current limit
    QGroupBox *SPReference = nullptr;
    QSlider *SBPw = nullptr;
    QPushButton *GBPW0 = nullptr, *GBPW50 = nullptr, *GBPW100 = nullptr, *btnRefComp = nullptr;
    QLabel *lblInpRef = nullptr;
    QGroupBox *SBCurrentLinit = nullptr;
    QSlider *TBCurrentLimit = nullptr;
    QLabel *lblCurrenttLimit = nullptr, *lblCLRef = nullptr, *lblCurrentLimit = nullptr;
    QWidget *SBCurrentLinitPnl = nullptr;
    // totaliser
    QGroupBox *SPTotalizer = nullptr;
    QLabel *lblEnergy1_1 = nullptr, *lblEnergy1_2 = nullptr, *lblEnergy2_1 = nullptr, *lblEnergy3_1 = nullptr;
    VKChart::Chart *EnergyChart = nullptr;   // null until the chart is first needed
    QPushButton *AdvToolButton6 = nullptr;
    // tool buttons
    QToolButton *TBLoadAnalyze = nullptr, *TBSaveImg = nullptr, *TBFiring = nullptr, *TBFeedBack = nullptr,
                *TBSerialCom = nullptr, *TBFastTune2 = nullptr;
    // pop-ups
    TVKTestPopup *SPFiring = nullptr, *SPFeedBack = nullptr, *SPBakeOut = nullptr, *SPSerialCom = nullptr;
    QTabWidget *OPFiring = nullptr, *OPFeedback = nullptr, *OPComm = nullptr;
    QWidget *pnlPI = nullptr;
    QSpinBox *txtNumBurst_BF = nullptr, *txtNumBurst_BFS = nullptr, *txtNumBurst_BFDT = nullptr, *txtZC_TC = nullptr,
             *txtBurstDT = nullptr;
    QCheckBox *cbFirDT_SR = nullptr, *cbFirHC_SR = nullptr;
    QCheckBox *CBCom2Enable = nullptr;
    QWidget *pnlCom2MODBUS = nullptr, *pnlCom2Profibus = nullptr, *pnlCom2ProfNet = nullptr, *pnlCom2ModbusTCP = nullptr;
    QLineEdit *txtPrifinetName = nullptr, *txtHostName = nullptr, *AEWiFiAddress = nullptr;
    QToolButton *txtHostNameBtn = nullptr;
    QLabel *txtModbusTCP_IP = nullptr, *txtModbusTCP_SM = nullptr, *txtModbusTCP_GTW = nullptr, *HTMLabel1 = nullptr,
           *HTMLabel2 = nullptr, *HTMLabel3 = nullptr;

    // Pages of the firing / control-mode pagers, in their order.
    static const char *const FiringPageNames[8];
    // Interval of the energy chart's points (ms); the chart shows the last minute.
    int EnergyChartIntervalMs = 1000;
    int EnergyChartMaxPoints = 61;
    static const char *const FeedbackPageNames[7];

protected:
    // A page of another model built on this one (TALIX S, TaleX 1x3).
    TFormTALIXZelTest1(QWidget *parent, IVKTestPoller *poller, const TVKTalixZelVariant &variant);
    // The variant's own part of a refresh tick, after the shared one.
    virtual void applyVariantView(const TVKTalixZelView &) {}
    // Marks a control the page never shows: the refresh keeps it hidden.
    static void HideForGood(QWidget *w);
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    IVKTestPoller &Poller() override { return m_poller; }
    TVKTestSession::Profile MakeProfile() override;
    void PrepareOnLine() override;
    void OnLineChanged(bool on) override;
    void RefreshTick() override { _tmrPollingTimer(); }
    void SecurityLabelClicked() override;

private:
    void buildForm();
    QWidget *buildMonitor();
    QWidget *buildStatus();
    QWidget *buildInputs();
    QWidget *buildOutputs();
    QWidget *buildReference();
    QWidget *buildTotaliser();
    QWidget *buildEnergyChart();
    void buildPopups();
    void connectCommands();
    void connectPopupCommands();
    void applyView(const TVKTalixZelView &v);
    void openPopup(TVKTestPopup *p, QWidget *below, bool checkOnline);
    void markTab(QTabWidget *pager, int page);
    // The tabs of the control modes the model offers, and the one the unit is in.
    void showFeedbackTabs(int current);
    // Clears the marker of every page but keep.
    void clearTabMarks(QTabWidget *pager, int keep);
    void setButtonState(QToolButton *b, int val, bool reverse);
    static int buttonImage(const QToolButton *b);
    void reloadCombo116();
    void addEnergyPoint(double value);

    void applyVariantControls();
    // A light and its caption for an option the unit has (present) or lacks.
    void showLight(QWidget *led, QWidget *caption, bool present);

    const TVKTalixZelVariant &m_variant;
    IVKTestPoller &m_poller;
    TVKTalixZelPage m_logic;
    VKNameBinder m_binder;
    TVKTalixZelView m_view;
    QElapsedTimer T1;
    int m_baseCLHeight = 0;
    bool m_refCompact = false;
    QWidget *m_onlineGroup = nullptr;
    int m_shownLevel = -1;
    QString m_shownLevelModel;
    // energy chart (built on first show of its panel)
    VKLazyPanel *m_energyPanel = nullptr;
    VKChart::Series *m_series = nullptr;
    VKChart::Axis *m_axisY = nullptr;
    VKChart::Axis *m_axisX = nullptr;
    QElapsedTimer m_energyChartTimer;
    double m_energySum = 0;
    int m_energyCount = 0;
};

// The five instances, created lazily by TVKTalixZelTestPage.
extern TFormTALIXZelTest1 *FormTALIXZelTest1;   // TALIXC
extern TFormTALIXZelTest1 *FormTalixC2PHTest1;
extern TFormTALIXZelTest1 *FormTalixC3PHTest1;
extern TFormTALIXZelTest1 *FormTaleXTest1;
extern TFormTALIXZelTest1 *FormTaleX3PHTest1;
// The instance of a model key (created on first use with parent); null for keys of other pages.
TFormTALIXZelTest1 *TVKTalixZelTestPage(const QString &modelKey, QWidget *parent = nullptr);
