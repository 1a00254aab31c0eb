#pragma once
// TEST page of the VK47 (VK58M): slave address with its DIP-switch picture, on line through the
// VK47 search and PollingVK47.
#include "TVKTestPageForm.h"

class DipSwitch8;
class QLabel;
class QSpinBox;

class TFormVK47Test1 : public TVKTestPageForm
{
    Q_OBJECT
public:
    explicit TFormVK47Test1(QWidget *parent = nullptr);
    ~TFormVK47Test1() override;

    // Frees PollingVK47, shows the VK47 instrument's slave address, clears the simulation and
    // on-line flags, releases the button and stops the scanner.
    void GoOffLine() override;
    // Enter (13) with an address below 256: it becomes the active instrument's slave address.
    void SEIndirizzoKeyPress(QObject *Sender, int Key);
    // Address switches drawn from the address in SEIndirizzo.
    void VKRefreshDip();

    static constexpr int StrumSlot = 0;
    bool Simulation = false;
    QSpinBox *SEIndirizzo = nullptr;
    DipSwitch8 *ImgDip = nullptr;   // the address on the unit's switches

protected:
    bool SearchUnit() override;
    bool AlwaysCheckModel() const override { return true; }
    IVKTestPoller &Poller() override;
};

