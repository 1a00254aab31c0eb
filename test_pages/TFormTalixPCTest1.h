#pragma once
// TEST pages of the zone family: TALIX PC (this class, PollingTalixPC), PC 2/3PH, PN (sharing
// PollingTalixPC) and PN2 (the subclasses). The zones are shown in a grid refreshed one zone per
// 15 ms tick, around it the unit's status and six slide-in option panels. The pages keep their
// design captions (VKLanguage does nothing). The form lays out the controls, applies what
// TVKTalixPCPage computes and forwards the user's actions; the skeleton's session carries it on
// and off line.
#include "TVKAddressSpin.h"
#include "TVKTalixPCPage.h"
#include "TVKTestPageForm.h"
#include "VKSlidePanels.h"

#include <QLabel>
#include <QStyledItemDelegate>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class VKBoundSpinEdit;
class VKGauge;
class VKScanner;
class VKSignalLed;
class QSpinBox;

// Draws a zone-grid cell: its colour, the progress bar of the output column, the number, the
// alarm or error marker (rounded, silver pen) and the thick borders between groups.
class TVKZoneGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The model's name as the zone page shows it, from its key ("TALIXPN2": "TALIX PN2").
QString ZoneModelName(const QString &modelKey);

// The picture of the unit with its hover areas; each area shows its hint.
class TVKHotSpotImage : public QLabel
{
    Q_OBJECT
public:
    explicit TVKHotSpotImage(QWidget *parent = nullptr);
    // The drawing of the unit, labelled with the model's name.
    void ShowModel(const QString &name);
    struct HotSpot { QRect area; QString hint; };
    QVector<HotSpot> HotSpots;
    // Hint of the area under a point of the picture ("" outside every area).
    QString HintAt(const QPoint &pos) const;
    // Loads a picture in place of the built-in one; false (nothing changed) when it does not load.
    bool LoadPicture(const QString &file);

protected:
    bool event(QEvent *e) override;
};

class TFormTalixPCTest1 : public TVKTestPageForm
{
    Q_OBJECT
public:
    explicit TFormTalixPCTest1(QWidget *parent = nullptr);
    ~TFormTalixPCTest1() override;

    // ---- ITestPage ----
    // Going off line with a thread also disables the setup buttons.
    void VKLanguage() override {}
    void CheckModel(int) override {}
    // On line exactly while the family's polling thread exists (the PC and PN pages share it).
    // On line while the thread runs, or while the port is being opened again after it failed.
    bool IsOnLine() const override
    {
        return OnLine && (Session().ThreadExists() || Session().Link() == TVKLinkState::PortLost);
    }

    // ---- life cycle ----
    void FormShow();
    void RefreshComponentAccessLevel(bool iRefresh);
    void lblSecurityClick();
    void TPxxxLock();
    void PTOptionsTabSlideIn(int index);
    void tmrRefreshTimer();
    // One tick as if the thread were there (or not) and had read every block once (or not); the
    // timer's tick is this with the page's thread.
    void Refresh(bool threadExists, bool firstPollDone);

    TVKTalixPCPage &Logic() { return m_logic; }

    // ---- controls (design names; the Tag property holds the register) ----
    QWidget *pnlTop = nullptr;
    QComboBox *CBSpSource = nullptr;
    TVKAddressSpin *SEIndirizzo = nullptr;   // the unit's slave address for the search and the thread
    QLabel *lblInfo = nullptr, *lblModel = nullptr, *lblVersion = nullptr;
    QLabel *lblModOut1 = nullptr, *lblModOut2 = nullptr, *lblModOut3 = nullptr;
    VKSignalLed *ldSSSts_1 = nullptr, *ldSSSts_2 = nullptr, *ldSSSts_3 = nullptr;
    VKSignalLed *ldStsDI1 = nullptr, *ldStsDI2 = nullptr, *ldStsDI3 = nullptr, *ldStsDI4 = nullptr;
    QLabel *lblDI1 = nullptr, *lblDI2 = nullptr, *lblDI3 = nullptr, *lblDI4 = nullptr;
    VKSignalLed *ldStsSpOnTheFly_KB = nullptr, *ldStsSpOnTheFly_USB = nullptr, *ldStsSpOnTheFly_SLV = nullptr,
                *ldStsSpOnTheFly_SRV = nullptr;
    QLabel *lblTalixPN = nullptr;          // the PN pages' static text
    QTableView *SGTabel = nullptr;
    QTableView *SGTabelAlm = nullptr;      // 2/3PH
    QWidget *SPPowerLimit = nullptr;
    VKBoundSpinEdit *SEPowerLimit = nullptr;
    QLabel *lblUMPowerLimit = nullptr;
    VKGauge *AGTotPower = nullptr;
    QLineEdit *txtMisVoltage = nullptr;
    QWidget *pnlLoadVoltage = nullptr;
    VKBoundSpinEdit *SELoadVoltage = nullptr;
    QCheckBox *CBSetup = nullptr;
    TVKHotSpotImage *HotSpotImage = nullptr;
    VKSlidePanels *PTOptions = nullptr;   // slide in over the page from its right edge
    QWidget *TPSetup = nullptr, *TPMBSlave = nullptr, *TPModbusMastar = nullptr, *TPExpert = nullptr,
            *TPCalibration = nullptr, *TPDemo = nullptr;
    QFrame *SP_SPMan = nullptr;
    QPushButton *MBtnUSB = nullptr, *MBtnRemote = nullptr, *MBtnSPManClose = nullptr;
    QFrame *SPSetupMode = nullptr;
    QPushButton *btnSetupModeYes = nullptr;
    // SETUP
    QToolButton *TBSetupEdit = nullptr, *TBSetupDone = nullptr;
    QComboBox *CBDI1 = nullptr, *CBDI2 = nullptr, *CBDI3 = nullptr, *CBDI4 = nullptr;
    VKBoundSpinEdit *SEFixPower1 = nullptr, *SEFixPower2 = nullptr, *SEFixPower3 = nullptr;
    QComboBox *CBSpSouce = nullptr;
    VKBoundSpinEdit *SENumOfZone = nullptr;
    VKSignalLed *VrUserLed1 = nullptr;
    QComboBox *CBDO1 = nullptr;
    // MODBUS Slave
    QToolButton *TBMBSlaveEdit = nullptr, *TBMBSlaveDone = nullptr;
    VKBoundSpinEdit *SEMbSlaveAdd = nullptr;
    QComboBox *SEMbSlaveBaud = nullptr, *SEMbSlaveParity = nullptr, *SEMbSlaveTable = nullptr;
    QToolButton *TBConfFielbus = nullptr;
    // MODBUS Master
    QToolButton *TBMBMasterEdit = nullptr, *TBMBMasterDone = nullptr;
    QTableView *SGMBMaster = nullptr;
    QComboBox *SEMbMasterBaud = nullptr, *SEMbMasterParity = nullptr;
    VKBoundSpinEdit *SEMbMasteSpConst = nullptr;
    QLabel *lblMasteSpConst = nullptr;
    // Expert
    QToolButton *TBExpertEdit = nullptr, *TBExpertDone = nullptr;
    QCheckBox *SEMbSlaveEnab = nullptr, *SEMbMasterEnab = nullptr;
    QComboBox *CBCompType = nullptr;
    VKBoundSpinEdit *SECtrlKComp = nullptr, *SECtrlFilterI = nullptr, *SECtrlKLim = nullptr, *SECtrlCty1 = nullptr;
    QComboBox *CBCtrlType = nullptr, *CBCtrlSyncMode = nullptr, *CBCOmpDistr = nullptr;
    QComboBox *CBCtrlPhase = nullptr, *CBLoadConn = nullptr;   // 2/3PH
    QWidget *pnlMode = nullptr;
    QPushButton *btnOptr = nullptr, *btnConfig = nullptr, *btnCalib = nullptr;
    QLineEdit *AEDpGrp1 = nullptr, *AEDpGrp2 = nullptr, *AEDpGrp3 = nullptr;
    QPushButton *btnDefRT = nullptr, *btnDefConf = nullptr, *btnDefCalib = nullptr;
    // Calibration
    QToolButton *TBCalibEdit = nullptr, *TBCalibDone = nullptr;
    QLineEdit *txtCalVoltLive = nullptr, *txtCalVoltStored = nullptr;
    QLabel *lblCalVoltLiveHex = nullptr;
    VKBoundSpinEdit *SECalRealValue = nullptr;
    QPushButton *SendVCal = nullptr;
    QComboBox *CBChSelection = nullptr;
    QRadioButton *RBCalGrp1_8 = nullptr, *AdvOfficeRadioButton1 = nullptr, *AdvOfficeRadioButton2 = nullptr;
    QGroupBox *pnlCh1_8 = nullptr, *pnlCh9_16 = nullptr, *pnlCh17_24 = nullptr;
    QLineEdit *txtRowLow_1_8 = nullptr, *txtRowHigh_1_8 = nullptr, *txtRowLow_9_16 = nullptr,
              *txtRowHigh_9_16 = nullptr, *txtRowLow_17_24 = nullptr, *txtRowHigh_17_24 = nullptr;
    QPushButton *btnCalLow1_8 = nullptr, *btnCalHigh1_8 = nullptr, *btnCalLow9_16 = nullptr,
                *btnCalHigh9_16 = nullptr, *btnCalLow17_24 = nullptr, *btnCalHigh17_24 = nullptr;
    VKBoundSpinEdit *SECalActA_1_8 = nullptr, *SECalActA_9_16 = nullptr, *SECalActA_17_24 = nullptr;
    // DEMO
    QComboBox *CBDemoCompType = nullptr, *CBDemoType = nullptr;
    VKBoundSpinEdit *SEDemoKComp = nullptr, *SEDemoFilterI = nullptr, *SEDemoKLim = nullptr, *SEDemoCty1 = nullptr;
    QCheckBox *CBDEMOEnabComp = nullptr;   // 2/3PH

    // Pop-up of the grids (popMacro).
    QAction *actCopyAll = nullptr, *actCopy1_8 = nullptr, *actCopy9_16 = nullptr, *actCopy17_24 = nullptr,
            *actAll0 = nullptr, *actAll100 = nullptr, *actShowSPMan = nullptr;
    QAction *actCopy1_4 = nullptr, *actCopy4_8 = nullptr;   // 2/3PH

    // The set-up and calibration controls the mode enables (the tick calls them with the mode the
    // unit reports; the mode buttons at once).
    void SetupSts(bool bSts);
    void CalibSts(bool bSts);

    // ---- commands and edits (the logic class decides, these take the controls' state) ----
    void SEFixPowerKeyPress(VKBoundSpinEdit *e);      // Enter
    void SEFixPowerDownUpClick(VKBoundSpinEdit *e);   // an arrow step, written only while focused
    void SEFixPowerExit(VKBoundSpinEdit *e);          // left for another control after an edit
    bool spinWrite(VKBoundSpinEdit *e);               // the edit's value to its register
    void CBDIChange(QComboBox *c, int index);         // an entry chosen by the user
    void SESendBoolClick(QCheckBox *c);               // 2/3PH check boxes
    void actCopyExecute(int tag);
    void actShowSPManExecute();
    void ldStsSpSelectClick();
    void SGTabelFixedCellClick(int column);
    void CBSpSourceChange(int index);
    void MBtnUSBClick();
    void MBtnRemoteClick();
    void MBtnSPManCloseClick();
    void TBSetupEditClick();
    void TBSetupDoneClick();
    void TBCalibEditClick();
    void TBCalibDoneClick();
    void btnOptrClick();
    void btnConfigClick();
    void btnCalibClick();
    void btnDefRTClick();
    void btnDefConfClick();
    void btnDefCalibClick();
    void RBCalGrpClick(int tag);
    void btnCalCurrentClick(QPushButton *b);
    void TBConfFielbusClick();
    void CBSetupClick();
    // The grid a copy works on: the one that had the focus last (the pop-up takes it meanwhile).
    void SetFocusedGrid(VKTalixPC::CopyGrid g) { m_focusedGrid = g; }

protected:
    // A zone page of another model: its configuration, its family's thread and how to tell that
    // the thread has read every block once.
    TFormTalixPCTest1(QWidget *parent, const TVKZonePageConfig &config, IVKTestPoller &poller,
                      std::function<bool()> firstPollDone);
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    IVKTestPoller &Poller() override { return m_poller; }
    TVKTestSession::Profile MakeProfile() override;
    void OnLineChanged(bool on) override;
    void PrepareOnLine() override;
    void BeforeOffLine() override;
    void AfterOffLine() override;
    void RefreshTick() override { tmrRefreshTimer(); }
    // The search shows in the model and version labels.
    void SearchStarted() override;
    void SearchFinished(bool found) override;
    void SearchChecking() override;
    void UnitRejected() override;
    void SecurityLabelClicked() override { lblSecurityClick(); }

private:
    void buildForm();
    void formCreate();
    void applyView(const TVKTalixPCView &v);
    bool checkModel();
    int currentRow(QTableView *grid) const;
    void connectCommands();
    void modeClick(TVKTalixPCPage::ModeButton b);
    void updateCopyActions(QTableView *grid);

    VKTalixPC::CopyGrid m_focusedGrid = VKTalixPC::CopyGrid::None;

    TVKZonePageConfig m_config;
    IVKTestPoller &m_poller;
    TVKTalixPCPage m_logic;
    bool m_hadThread = false;
    bool m_shownOnLine = false;
    std::function<bool()> m_firstPollDone;
};

extern TFormTalixPCTest1 *FormTalixPCTest1;
