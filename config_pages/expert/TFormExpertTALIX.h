#pragma once
// Expert page of the TALIX M, M 3PH and CL (one instance per model): the full parameter table
// following PollingTalixx, the factory load/save commands, and the communication state that the
// model's TEST page reports in lblStsCom. The hidden "Refresh data" button takes the TEST page
// (the recipe's PTest) on and off line.
#include "IExpertComStatus.h"
#include "TVKExpertPage.h"

class QMenu;
class QProgressBar;
class QPushButton;
class ITalixTestPage;
class ITestPage;

class TFormExpertTALIX : public TVKExpertPage, public IExpertComStatus
{
    Q_OBJECT
public:
    explicit TFormExpertTALIX(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormExpertTALIX() override;

    // Starts the refresh and names the unit from its cached model code (register 121).
    void GoOnLine();
    void VKLanguage() override;
    // IExpertComStatus: "OK" in green or "ERROR" in red.
    void SetComStatus(bool ok) override;

    // "Factory" menu: the question, then the sequence inside the TEST page's direct operation.
    bool actFactoryLoadExecute();
    bool actFactorySaveExecute();
    // The hidden "Refresh data" button: toggles the TEST page's on-line state.
    void btnOnlineClick();

    QToolButton *TBFactory = nullptr;
    QMenu *PMFactory = nullptr;
    QAction *actFactoryLoad = nullptr;
    QAction *actFactorySave = nullptr;
    QPushButton *btnOnline = nullptr;
    QProgressBar *ProgressBar = nullptr;   // the status bar's progress

protected:
    bool tickAllowed() const override;

private:
    ITestPage *testPage() const;
    ITalixTestPage *talixTestPage() const;
};
