#pragma once
// TEST page of the TaleX 1x3: on and off line through the C-family session (PollingTalixZelx,
// register 1 locked again and the port closed when it goes off line), the model check, and the
// layout check by unit type (phase panels, the "Neutral connected" box). The page's own controls
// come with its issue.
#include "ITestPage.h"

#include <QWidget>
#include <memory>

class BusyIndicator;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TVKTestSession;
class IVKTestPoller;

class TFormTALEX1x3Test1 : public QWidget, public ITestPage
{
    Q_OBJECT
public:
    explicit TFormTALEX1x3Test1(QWidget *parent = nullptr, IVKTestPoller *poller = nullptr);
    ~TFormTALEX1x3Test1() override;

    // ---- ITestPage ----
    void GoOnLine() override;
    void GoOffLine() override;
    void VKLanguage() override;
    // Forced (non-zero) or after register 36 changed: raw 7 one phase, 8 and 9 two, 10 three;
    // 9 and 10 show "Neutral connected". Other values change nothing.
    void CheckModel(int ForzaRefresh) override;
    void FocusOnLine() override;
    QWidget *PageWidget() override { return this; }
    bool IsOnLine() const override;

    void GBOnLineClick(bool down);
    bool CheckInitialValue();
    TVKTestSession &Session() { return *m_session; }

    // Phase panels shown by the last layout check.
    int Phases = 1;
    QScrollArea *SBTalex1x3 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblSecurity = nullptr;
    QPushButton *GBOnLine = nullptr;
    BusyIndicator *scanner = nullptr;
    QWidget *pnlPhase[3] = {};
    QCheckBox *CBLoadNeutralConnected = nullptr;

private:
    void setOnlineState(bool on);
    std::unique_ptr<TVKTestSession> m_session;
};
