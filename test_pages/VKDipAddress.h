#pragma once
// The address of a VK47 or VK64 unit, shown on the eight DIP switches and the address editor, and
// set from either: kept to 1..247 (a broadcast or reserved address would lose the unit).
class DipSwitch8;
class QSpinBox;

// Shows the address of the instrument in slot on both controls (1 without a port).
void VKShowDipAddress(int slot, DipSwitch8 *dip, QSpinBox *edit);
// Sets the instrument's address when it is valid, otherwise says so; both controls then show the
// address in force. False when refused.
bool VKSetDipAddress(int slot, int address, DipSwitch8 *dip, QSpinBox *edit);
