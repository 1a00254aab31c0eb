#pragma once
// The address of a VK47 or VK64 unit, shown on the eight DIP switches and the address editor, and
// set from either: kept to 1..247 (a broadcast or reserved address would lose the unit).
#include <functional>

class DipSwitch8;
class QObject;
class QSpinBox;
class TVKStrumMBus;

// Shows the address of the instrument on both controls (1 without one).
void VKShowDipAddress(const TVKStrumMBus *strum, DipSwitch8 *dip, QSpinBox *edit);
// Sets the instrument's address when it is valid, otherwise says so; both controls then show the
// address in force. False when refused.
bool VKSetDipAddress(TVKStrumMBus *strum, int address, DipSwitch8 *dip, QSpinBox *edit);

// The address controls of a VK47 or VK64 TEST page and their handlers; the page creates both
// controls and connects them.
class VKDipAddressControls
{
public:
    // strum: the page's instrument (null while there is none).
    explicit VKDipAddressControls(std::function<TVKStrumMBus *()> strum) : m_strum(std::move(strum)) {}

    // Enter (13) in the address box: 1..247 sets the instrument's address, other values are
    // refused with a message; the switches are redrawn from the instrument either way.
    void SEIndirizzoKeyPress(QObject *Sender, int Key);
    void SEIndirizzoArrowClick();
    // A switch the user moved.
    void ASDip1(int k, bool on);
    // The switches from the instrument's address.
    void VKRefreshDip1();
    // Sets the instrument's address when valid (else the refusal); true when taken.
    bool SetAddressChecked(int a);

    QSpinBox *SEIndirizzo = nullptr;
    DipSwitch8 *ImgDip = nullptr;   // the address on the unit's switches

private:
    std::function<TVKStrumMBus *()> m_strum;
};
