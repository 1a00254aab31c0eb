#include "VKDipAddress.h"

#include "DipSwitch8.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKByteRegs.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include <QSignalBlocker>
#include <QSpinBox>

namespace {
TVKStrumMBus *strum(int slot) { return PortaSeriale ? PortaSeriale->fGetVKStrum(slot) : nullptr; }
} // namespace

void VKShowDipAddress(int slot, DipSwitch8 *dip, QSpinBox *edit)
{
    TVKStrumMBus *s = strum(slot);
    const int a = s ? int(s->ID.load()) : 1;
    dip->setValue(a);
    const QSignalBlocker b(edit);
    edit->setValue(a);
}

bool VKSetDipAddress(int slot, int address, DipSwitch8 *dip, QSpinBox *edit)
{
    const bool ok = VKByteRegs::AddressValid(address);
    if (!ok)
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_AddressRange")), VKclAlarm, VKbtOk);
    else if (TVKStrumMBus *s = strum(slot))
        s->SetAddress(uint16_t(address));
    VKShowDipAddress(slot, dip, edit);
    return ok;
}

void VKDipAddressControls::VKRefreshDip1() { VKShowDipAddress(m_slot, ImgDip, SEIndirizzo); }

bool VKDipAddressControls::SetAddressChecked(int a) { return VKSetDipAddress(m_slot, a, ImgDip, SEIndirizzo); }

void VKDipAddressControls::SEIndirizzoKeyPress(QObject *, int Key)
{
    if (Key != 13 || SEIndirizzo->text().isEmpty())
        return;
    SetAddressChecked(SEIndirizzo->value());
}

void VKDipAddressControls::SEIndirizzoArrowClick() { SetAddressChecked(SEIndirizzo->value()); }

void VKDipAddressControls::ASDip1(int, bool) { SetAddressChecked(ImgDip->value()); }
