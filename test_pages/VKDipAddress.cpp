/*
 * Keeps the DIP-switch picture and the address spin box in step with the instrument's slave
 * address. Every path ends in VKShowDipAddress, which redraws both controls from the instrument,
 * so a refused value is undone on screen.
 */
#include "VKDipAddress.h"

#include "DipSwitch8.h"
#include "TVKStrumMBus.h"
#include "VKByteRegs.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include <QSignalBlocker>
#include <QSpinBox>

void VKShowDipAddress(const TVKStrumMBus *s, DipSwitch8 *dip, QSpinBox *edit)
{
    // With no instrument both controls show 1.
    const int a = s ? int(s->ID.load()) : 1;
    dip->setValue(a);
    // The blocker keeps setValue from firing the spin's change signals back into the address
    // handlers.
    const QSignalBlocker b(edit);
    edit->setValue(a);
}

bool VKSetDipAddress(TVKStrumMBus *s, int address, DipSwitch8 *dip, QSpinBox *edit)
{
    const bool ok = VKByteRegs::AddressValid(address);
    if (!ok)
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_AddressRange")), VKclAlarm, VKbtOk);
    else if (s)
        s->SetAddress(uint16_t(address));
    VKShowDipAddress(s, dip, edit);
    return ok;
}

void VKDipAddressControls::VKRefreshDip1() { VKShowDipAddress(m_strum(), ImgDip, SEIndirizzo); }

bool VKDipAddressControls::SetAddressChecked(int a) { return VKSetDipAddress(m_strum(), a, ImgDip, SEIndirizzo); }

void VKDipAddressControls::SEIndirizzoKeyPress(QObject *, int Key)
{
    // Key 13 is Enter; an empty box is skipped rather than taking a value from it.
    if (Key != 13 || SEIndirizzo->text().isEmpty())
        return;
    SetAddressChecked(SEIndirizzo->value());
}

void VKDipAddressControls::SEIndirizzoArrowClick() { SetAddressChecked(SEIndirizzo->value()); }

// Which switch moved is ignored: the address is read from the whole switch picture.
void VKDipAddressControls::ASDip1(int, bool) { SetAddressChecked(ImgDip->value()); }
