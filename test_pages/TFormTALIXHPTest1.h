#pragma once
// TEST page of the TALIX HP, on line through PollingTalixHP.
#include "TVKTestPageForm.h"

class TFormTALIXHPTest1 : public TVKTestPageForm
{
    Q_OBJECT
public:
    explicit TFormTALIXHPTest1(QWidget *parent = nullptr);
    ~TFormTALIXHPTest1() override;

    // Frees PollingTalixHP, closes the port when it is open, clears the on-line state, stops the
    // scanner and the polling timer and releases the button. Only when the page was on line or a
    // thread existed: a page merely told to go off line leaves the port alone.
    void GoOffLine() override;

protected:
    IVKTestPoller &Poller() override;
    bool ClosesPortOffLine() const override { return true; }
};
