#pragma once
// TEST page shared by the SOLVARA 1PH, 2PH, 3PH and VK58E 2PH, 3PH models (one instance per
// model), on line through PollingSV. The form lays out the controls, applies what TVKSolvaraPage
// computes and forwards the user's actions to it.
#include "TVKAddressSpin.h"
#include "TVKSolvaraPage.h"
#include "TVKTestPageForm.h"

#include <QTimer>
#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;
class VKBoundSpinEdit;
class VKGauge;
class VKScanner;
class VKSignalLed;

// The load connection as a small drawing: star, star with neutral, delta, open delta or a single
// phase load.
class VKSvLoadPicture : public QWidget
{
public:
    enum Kind { Star, StarN, Delta, DeltaOpen, Single };
    VKSvLoadPicture(Kind k, QWidget *parent) : QWidget(parent), m_kind(k) { setFixedSize(90, 80); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Kind m_kind;
};

class TFormSV3PHTest1 : public TVKTestPageForm
{
    Q_OBJECT
public:
    explicit TFormSV3PHTest1(QWidget *parent = nullptr);
    ~TFormSV3PHTest1() override;

    // Going off line also stops the page's own scanner and unbolds the on-line button.
    // Captions from the active recipe's TabTestName section.
    void VKLanguage() override;

    // Parameters whose live values are averaged over 10 samples for the SOLVARA and VK58E models.
    static constexpr int AveragedParams[6] = {31, 32, 33, 34, 35, 8};

    TVKSolvaraPage &Logic() { return *m_logic; }

    // The refresh tick and its parts (tests call them too).
    void tmrPollingTimer();
    void VKRefreshTestValue();
    void RefreshDynLabel();
    // Slider ranges from the recipe (done when the page is shown).
    void FormShow();
    // A special button (tag = register).
    void tntSpecClick(int tag);

    VKScanner *Scanner = nullptr;
    QLabel *lblCommsAddress = nullptr;
    TVKAddressSpin *SEIndirizzo = nullptr;
    QGroupBox *SPStrum = nullptr;
    VKGauge *_DMMisLine = nullptr, *_DMMisVoltage = nullptr, *_DMMis = nullptr;
    QLineEdit *_LEDMisLine = nullptr, *_LEDMisVoltage = nullptr, *_LEDMis = nullptr;
    QGroupBox *GBAmpR = nullptr, *GBAmpS = nullptr, *GBAmpT = nullptr;
    VKGauge *_DMMisR = nullptr, *_DMMisS = nullptr, *_DMMisT = nullptr;
    QLineEdit *_LEDMisR = nullptr, *_LEDMisS = nullptr, *_LEDMisT = nullptr;
    QGroupBox *GBInput = nullptr;
    VKGauge *_DMPw = nullptr;
    QLineEdit *_LEDPower = nullptr;
    QSlider *SBPw = nullptr;
    QPushButton *GBPW0 = nullptr, *GBPW50 = nullptr, *GBPW100 = nullptr;
    QPushButton *GBInpSel = nullptr;
    QGroupBox *GBCurLimit = nullptr;
    VKGauge *_DMAmpLimit = nullptr;
    QLineEdit *_LEDCurrentLimit = nullptr;
    QSlider *SBCurrentLimit = nullptr;
    VKBoundSpinEdit *SECurrentLimit = nullptr;
    QLabel *lblCurrentLimit = nullptr, *lbldisplaiCurrentLimit = nullptr;
    QPushButton *GBCurLimSel = nullptr;
    VKSignalLed *ldCurLim = nullptr;
    QGroupBox *GBAlmCrit = nullptr, *GBAlm = nullptr, *GBDigInp = nullptr, *GBDigOut = nullptr;
    VKSignalLed *ldAL1_01 = nullptr, *ldAL1_10 = nullptr, *ldAL1_20 = nullptr;
    VKSignalLed *ldAL2_01 = nullptr, *ldAL2_02 = nullptr, *ldAL2_04 = nullptr;
    VKSignalLed *ldDIn[6] = {};    // ldDIn_x1, _x2, _x4, _1x, _2x, _4x
    VKSignalLed *ldDOut[4] = {};   // ldDOut_x1, _x2, _x4, _1x
    QGroupBox *GBLoad = nullptr;
    VKSvLoadPicture *pnlStar = nullptr, *pnlStarN = nullptr, *pnlDelta = nullptr, *pnlDeltaOpen = nullptr,
                    *pnl1PH = nullptr;
    QPushButton *ofRemote = nullptr;
    QWidget *pnlRemote = nullptr;
    QPushButton *VrAniButton5 = nullptr;   // RESET
    QPushButton *btnStartStop = nullptr;
    QPushButton *GBScope = nullptr, *GBSaveImg = nullptr;
    QGroupBox *pnlSpecial = nullptr;
    QPushButton *tntSpec[4] = {};          // tags 70, 69, 5, 6

    // Number of phases of the load picture.
    int NFasi = 3;

protected:
    IVKTestPoller &Poller() override;
    TVKTestSession::Profile MakeProfile() override;
    void OnLineChanged(bool on) override;
    void BeforeOffLine() override;
    void RefreshTick() override { tmrPollingTimer(); }
    void LinkStateChanged(bool live) override;
    void showEvent(QShowEvent *e) override;

private:
    void FormCreate();
    void buildControls();
    void connectControls();
    void applyModelLayout();
    void showLoadPicture(int index);
    void setLimitLook(bool active);

    std::unique_ptr<TVKSolvaraPage> m_logic;
    QTimer m_blink;
    bool m_blinkOn = false;
    int m_limitLook = -1;   // last look applied: 0 normal, 1 in current limit
};
