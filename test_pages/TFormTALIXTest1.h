#pragma once
// TEST page of the TALIX M, M 3PH and CL units (one instance per model, always working on the
// active recipe and instrument). The form lays out the controls, applies what TVKTalixMPage
// computes each tick and forwards the user's actions; the session carries the page on and off
// line through PollingTalixx (the skeleton's session). Its layout follows the unit type in parameter 36: the firing pages
// the unit offers and, for the TALIX CL, the current-limit panels.
#include "TVKAddressSpin.h"
#include "ITalixTestPage.h"
#include "TVKTalixMPage.h"
#include "TVKTestPageForm.h"
#include "VKNameBinder.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class BusyIndicator;
class VKBoundSpinEdit;
class VKGauge;
class VKMarkedPager;
class VKScanner;
class VKSignalLed;

class TFormTALIXTest1 : public TVKTestPageForm, public ITalixTestPage
{
    Q_OBJECT
public:
    explicit TFormTALIXTest1(QWidget *parent = nullptr, IVKTestPoller *poller = nullptr);
    ~TFormTALIXTest1() override;

    // ---- ITestPage ----
    // Going off line frees PollingTalixx; no register write, the port stays open.
    void VKLanguage() override;
    // The navigator's layout check runs CheckCLorM.
    void CheckModel(int ForzaRefresh) override { CheckCLorM(ForzaRefresh); }

    // ---- ITalixTestPage ----
    uint16_t PolNumber() const override { return IDPolNumber; }
    bool RunDirect(const std::function<bool()> &op) override { return Session().runDirect(op); }

    // When register 36 of the active instrument changed, or ForzaRefresh is not 0: raw 3 shows
    // every firing page and hides the current-limit panels; 4 and 5 only ZC and BF, panels hidden;
    // 6 (TALIX CL) only BF+DT, PA and PA+S, panels shown; any other value changes nothing.
    void CheckCLorM(int ForzaRefresh);

    // Firing pages in pager order.
    enum Firing { ZC, SC, BF, BFS, BFDT, PA, PAS, FiringCount };
    static const char *const FiringNames[FiringCount];
    // Firing page i is offered right now.
    bool FiringVisible(int i) const;

    // ---- refresh ----
    // One refresh tick (also run by the timer).
    void VrRefreshTimer();
    void VKRefreshTestValue();

    TVKTalixMPage &Logic() { return m_logic; }

    // Read by the TALIX Expert page as the maximum of its progress; stays 0.
    uint16_t IDPolNumber = 0;

    // ---- controls (the page's own names) ----
    QScrollArea *AdvScrollBox1 = nullptr;
    QGroupBox *SPStrum = nullptr;
    QLabel *ImgTalixTest1 = nullptr;
    QLabel *lblCommsAddress = nullptr;
    TVKAddressSpin *SEIndirizzo = nullptr;
    QPushButton *GBScope = nullptr, *GBSaveImg = nullptr;
    // measurements
    QLabel *lblMonVoltage = nullptr, *lblMonCurrentR = nullptr, *lblMonPower = nullptr;
    VKGauge *_DMVoltage = nullptr, *_DMCurrent = nullptr, *_DMReadPower = nullptr;
    QLabel *LEDVoltage = nullptr, *_LEDCurrent = nullptr, *_LEDReadPower = nullptr;
    // reference
    QLabel *_LEDPower = nullptr, *lblInputRequest = nullptr;
    QGroupBox *SPReference = nullptr;
    QLabel *lblInpRef = nullptr;
    QSlider *SBPw = nullptr;
    QPushButton *GBPW0 = nullptr, *GBPW50 = nullptr, *GBPW100 = nullptr, *btnRefComp = nullptr;
    // commands
    QLabel *lblEnable = nullptr, *lblInput = nullptr, *lblExtInput = nullptr;
    QToolButton *GBEnable = nullptr, *GBInpSel = nullptr;
    // current limit (TALIX CL)
    QGroupBox *pnlCurrentLinitCmd = nullptr;
    QLabel *lblcurrentLimitSel = nullptr;
    QToolButton *GBCurLimSel = nullptr;
    QGroupBox *SBCurrentLinit = nullptr;
    QLabel *lblCLRef = nullptr, *lblCurrentLimit = nullptr;
    QSlider *TBCurrentLimit = nullptr;
    VKBoundSpinEdit *txtPACurrentLimit = nullptr;
    QPushButton *btnClExp = nullptr, *btmClComp = nullptr;
    QGroupBox *pnlCurrentLinitRef = nullptr;
    QLabel *lblExtCurrentLimit = nullptr, *_LEDCurrenttLimit = nullptr, *_LEDCurrenttLimitReal = nullptr;
    // tuning
    QLabel *lblRescaling = nullptr, *lblTuneLoad = nullptr, *lblLoadVoltage = nullptr, *lblLoadCurrent = nullptr;
    VKBoundSpinEdit *SERescaling = nullptr, *txtLoadVoltage = nullptr, *txtLoadCurrent = nullptr;
    // status
    VKSignalLed *LedON = nullptr, *LedSC = nullptr, *LedHB = nullptr, *LedTH = nullptr;
    VKSignalLed *LEDDi1 = nullptr, *LEDDi2 = nullptr;
    QLabel *lblMonFiring = nullptr, *lblMonFeedback = nullptr;
    // pagers
    QGroupBox *pnlfiring = nullptr, *pnlFeed = nullptr;
    VKMarkedPager *OPFiring = nullptr, *OPFeedback = nullptr;
    QLabel *lblFirZC = nullptr, *lblFirSC = nullptr, *lblFirBF = nullptr, *lblFirBF_S = nullptr,
           *lblFirBF_DT = nullptr, *lblFirPA = nullptr, *lblFirPA_S = nullptr;
    VKBoundSpinEdit *txtZC_TC = nullptr, *txtNumBurst_BF = nullptr, *txtNumBurst_BFS = nullptr,
                    *txtNumBurst_BFr = nullptr, *txtNumBurst_BFDT = nullptr, *txtBurstDT = nullptr,
                    *txtPASoftStart = nullptr;
    QLabel *lblFeedV2 = nullptr, *lblFeedV = nullptr, *lblFeedI = nullptr, *lblFeedP = nullptr, *lblFeedNO = nullptr;
    QGroupBox *pnlFeedBack = nullptr;
    VKBoundSpinEdit *txtProp = nullptr, *txtInt = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    IVKTestPoller &Poller() override { return m_poller; }
    TVKTestSession::Profile MakeProfile() override;
    void PrepareOnLine() override;
    void OnLineChanged(bool on) override;
    void RefreshTick() override { VrRefreshTimer(); }
    void LinkStateChanged(bool live) override;

private:
    void buildPage();
    void connectCommands();
    bool checkBeforeThread();
    void applyView(const TVKTalixMView &v);
    // A field edit commits on Enter, an arrow step, or leaving the field after typing.
    void onCommit(VKBoundSpinEdit *e, std::function<void(std::optional<double>)> commit);
    void resizeReference();
    void resizeCurrentLimit(bool expand);
    bool m_refCompact = false;      // the reference panel made compact by its "<"
    bool m_limitExpanded = false;   // the current-limit slider widened by its ">"

    IVKTestPoller &m_poller;
    TVKTalixMPage m_logic;
    VKPageTexts m_texts;
};
