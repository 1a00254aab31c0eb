#pragma once
// TEST pages of the zone family: TALIX PC (PollingTalixPC), PC 2/3PH (PollingTalixPC3PH), PN
// (PollingTalixPC) and PN2 (PollingTalixPN2). They keep their design captions (VKLanguage does
// nothing). The PN pages carry the tool-panel tab whose Expert and Demo panels the main window
// puts in or takes out by the Simple page's menu level.
#include "TVKTestPageForm.h"

class QToolBox;
class QToolButton;

class TFormTalixPCTest1 : public TVKTestPageForm
{
    Q_OBJECT
public:
    explicit TFormTalixPCTest1(QWidget *parent = nullptr);
    ~TFormTalixPCTest1() override;

    // When the family's thread exists: frees it (global cleared first), stops the scanner and
    // disables the setup buttons; otherwise nothing.
    void GoOffLine() override;
    void VKLanguage() override {}

    QToolButton *TBSetupEdit = nullptr;
    QToolButton *TBSetupDone = nullptr;

protected:
    IVKTestPoller &Poller() override;
};
