#pragma once
// TEST page of the TALIX S: on and off line through the C-family session (PollingTalixZelx,
// register 1 locked again and the port closed when it goes off line), the model check, and the
// layout check that offers the BF firing tab only. The page's own controls come with its issue.
#include "ITestPage.h"

#include <QWidget>
#include <memory>

class BusyIndicator;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TVKTestSession;
class IVKTestPoller;

class TFormTalixSTest1 : public QWidget, public ITestPage
{
    Q_OBJECT
public:
    explicit TFormTalixSTest1(QWidget *parent = nullptr, IVKTestPoller *poller = nullptr);
    ~TFormTalixSTest1() override;

    // ---- ITestPage ----
    void GoOnLine() override;
    void GoOffLine() override;
    void VKLanguage() override;
    // Forced (non-zero) or after register 36 changed: the unit type from parameter 36 and only
    // the BF firing tab.
    void CheckModel(int ForzaRefresh) override;
    void FocusOnLine() override;
    QWidget *PageWidget() override { return this; }
    bool IsOnLine() const override;

    void GBOnLineClick(bool down);
    // The model check run right after the thread started; false takes the page off line.
    bool CheckInitialValue();
    TVKTestSession &Session() { return *m_session; }

    // Unit type last laid out (raw parameter 36), 0 before the first check.
    uint16_t UnitType = 0;
    QScrollArea *SBTalixS = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblSecurity = nullptr;
    QPushButton *GBOnLine = nullptr;
    BusyIndicator *scanner = nullptr;
    QTabWidget *OPFiring = nullptr;

private:
    void setOnlineState(bool on);
    std::unique_ptr<TVKTestSession> m_session;
};
