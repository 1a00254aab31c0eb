/*
 * Implements the options dialog's port interface on a TVKSerPortMBus reference, forwarding
 * searches, instrument queries and status updates to it.
 */
#include "VKOptionsPortLink.h"

#include "MbusMaster.h"

bool TVKOptionsPortLink::MasterOpen() const
{
    MbusMaster *m = m_port.MBMaster();
    return m && m->isOpen();
}

bool TVKOptionsPortLink::Search(SearchKind kind)
{
    // Any kind other than VK47 and VK64 ends in the SV search.
    switch (kind) {
    case SearchKind::VK47:
        return m_port.VKSetSerialPort47();
    case SearchKind::VK64:
        return m_port.VKSetSerialPort64();
    case SearchKind::SV:
        break;
    }
    return m_port.VKSetSerialPortSV();
}

int TVKOptionsPortLink::StrumID(int slot) const
{
    // A slot with no instrument reports ID 0.
    const TVKStrumMBus *s = m_port.VKStrum(slot);
    return s ? int(s->ID) : 0;
}

bool TVKOptionsPortLink::StrumInError(int slot) const
{
    const TVKStrumMBus *s = m_port.VKStrum(slot);
    // A slot with no instrument counts as in error.
    return !s || s->InError;
}

void TVKOptionsPortLink::RefreshStatus()
{
    emit m_port.statusText(m_port.StringStatuBar_Com());
}
