#pragma once
// The service ("Fast Tune") pages: TFormTalixZelTune for the TALIX C family and TFormTalixSTune for
// the TALIX S, one layout. Controls named after parameters (SE<n>, CBPar<n>, ATxtPar<n>[b]) are
// bound by VKNameBinder; the rest of the behaviour is TVKTalixZelTune's. A page is non-modal, at
// most one of each class exists (globals FormTalixZelTune, FormTalixSTune), and it is released
// when closed.
#include "TVKTalixZelTune.h"
#include "VKNameBinder.h"
#include "VKTestSession.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QTabWidget;
class VKSignalLed;

class TFormTalixZelTune : public QWidget, public IVKBinderHost
{
    Q_OBJECT
public:
    explicit TFormTalixZelTune(QWidget *parent = nullptr);
    ~TFormTalixZelTune() override;

    TVKTalixZelTune &Logic() { return *m_logic; }
    VKNameBinder &Binder() { return m_binder; }
    TVKTestSession &Session() { return *m_session; }
    TVKTalixZelTuneView LastView() const { return m_view; }

    // One refresh tick (also run by the timer).
    void tmrRefreshTimer();
    void FormShow();
    // Text last put into each address label.
    QString sBufModbusTCP_IP, sBufModbusTCP_SM, sBufModbusTCP_GTW;

    // ---- IVKBinderHost ----
    TVKValue *BinderParam(int n) const override;
    uint16_t BinderImageWord(int n) const override;
    QString BinderTabName() const override;
    bool CheckOnline(int opt1) override;
    bool ThreadExists() const override;
    void PollWrite(int par, uint16_t value) override;
    void PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs) override;
    void ForceWrite(int par, uint16_t value) override;
    bool ChekWriteFromFieldBus() override { return false; }
    bool TestLevel(uint16_t need) override;
    void OverrideSpin(const QString &name, VKBoundSpinEdit *spin) override;

    // ---- controls (names as the page's own) ----
    QLabel *lblTitle = nullptr;
    QTabWidget *OPOptions = nullptr;
    std::array<QWidget *, TunePageCount> pages{};
    VKSignalLed *LedTH = nullptr;
    QLabel *lblResInp1 = nullptr, *lblResInp2 = nullptr;
    QPushButton *btnCal0Inp1 = nullptr, *btnCalSpanInp1 = nullptr, *btnCal0Inp2 = nullptr, *btnCalSpanInp2 = nullptr;
    QRadioButton *rbLogNone = nullptr, *rbLogOn = nullptr;
    QWidget *pnlLog = nullptr;
    QCheckBox *CBCom2Enable = nullptr;
    QRadioButton *rbPortNone = nullptr, *rbPortFieldBus = nullptr, *rbPortRS485 = nullptr;
    QGroupBox *pnlProfibus = nullptr, *pnlModbusTCP = nullptr, *pnlProfinet = nullptr, *pnlModbusRTU = nullptr;
    QLabel *txtModbusTCP_IP = nullptr, *txtModbusTCP_SM = nullptr, *txtModbusTCP_GTW = nullptr;
    QLineEdit *txtProfinetName = nullptr;
    QRadioButton *rbWiFiNone = nullptr, *rbWiFiOn = nullptr;
    QWidget *pnlWiFi = nullptr;
    QLineEdit *AEWiFiAddress = nullptr;
    QPushButton *btnSave = nullptr, *btnRestore = nullptr, *btnFactory = nullptr;
    QGroupBox *pnlFactory = nullptr;
    std::array<QLineEdit *, 4> mebPass{};
    std::array<QPushButton *, 4> btnPass{};
    std::array<QLabel *, 4> lblPass{};
    QLabel *lblPassLogIn = nullptr;   // says how to reach the fields while none is shown
    QPushButton *btnOK = nullptr;

protected:
    TFormTalixZelTune(QWidget *parent, TVKTuneKind kind);
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildForm();
    void connectCommands();
    void bindCaptions();
    // Parameter n is one the unit's table describes.
    bool described(int n) const;
    void VKLanguage();
    void applyView(const TVKTalixZelTuneView &v);
    void radio(TVKTalixZelTune::Radio r);
    void refreshProfinetName();

    TVKTuneKind m_kind;
    std::unique_ptr<TVKTestSession> m_session;
    std::unique_ptr<TVKTalixZelTune> m_logic;
    VKNameBinder m_binder;
    TVKTalixZelTuneView m_view;
    QTimer tmrRefresh;
    bool m_inTick = false;
};

class TFormTalixSTune : public TFormTalixZelTune
{
    Q_OBJECT
public:
    explicit TFormTalixSTune(QWidget *parent = nullptr);
    ~TFormTalixSTune() override;
};

extern TFormTalixZelTune *FormTalixZelTune;
extern TFormTalixSTune *FormTalixSTune;

// Openers the shell installs for TVKTool::Tune and TVKTool::STune: create the page when it does not
// exist, then show it non-modally and bring it to the front.
void VKOpenTalixZelTune();
void VKOpenTalixSTune();
