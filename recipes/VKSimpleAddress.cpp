/*
 * Keeps the eight address switches in step with the active instrument's slave address. A switch, a
 * committed number or box text each lead to SetAddress on the instrument fetched anew from
 * m_strum. The switches are then redrawn from the instrument, except after a switch change, whose
 * bits already show the new address.
 */
#include "VKSimpleAddress.h"
#include "TVKStrumMBus.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

void TVKSimpleAddress::VKRefreshDip1()
{
    int a = Address();
    for (int k = 1; k <= 8; ++k) {
        // Switch k holds bit k-1: address 5 gives Dip1[1] and Dip1[3] true and Dip1[2] false; bits
        // above the eighth are dropped.
        Dip1[k] = a % 2 != 0;
        a /= 2;
    }
}

int TVKSimpleAddress::DipAddress() const
{
    int a = 0;
    for (int k = 1; k <= 8; ++k)
        if (Dip1[k])
            a += 1 << (k - 1);
    return a;
}

int TVKSimpleAddress::Address() const
{
    const TVKStrumMBus *s = m_strum ? m_strum() : nullptr;
    return s ? s->ID.load() : 0;
}

bool TVKSimpleAddress::SwitchChanged(int k, bool bit)
{
    if (k < 1 || k > 8)
        return false;
    Dip1[k] = bit;
    const int a = DipAddress();
    TVKStrumMBus *s = m_strum ? m_strum() : nullptr;
    if (!Valid(a) || !s) {
        if (!Valid(a))
            VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_AddressRange")), VKclAlarm, VKbtOk);
        // Either refusal undoes the switch by redrawing from the instrument; with no instrument
        // every bit becomes false.
        VKRefreshDip1();
        return false;
    }
    s->SetAddress(static_cast<uint16_t>(a));
    return true;
}

bool TVKSimpleAddress::AddressCommitted(int v)
{
    TVKStrumMBus *s = m_strum ? m_strum() : nullptr;
    if (!s || !Valid(v))
        return false;
    s->SetAddress(static_cast<uint16_t>(v));
    VKRefreshDip1();
    return true;
}

std::optional<int> TVKSimpleAddress::Parse(const QString &text) { return VKSlaveAddress::Parse(text); }

void TVKSimpleAddress::Refuse(const QString &text) { VKSlaveAddress::Refuse(text); }

bool TVKSimpleAddress::Take(TVKStrumMBus *s, const QString &text)
{
    const std::optional<int> v = Parse(text);
    if (!v) {
        Refuse(text);
        return false;
    }
    // Text is judged first, so bad text is refused with its message even without an instrument.
    if (!s)
        return false;
    s->SetAddress(static_cast<uint16_t>(*v));
    return true;
}

bool TVKSimpleAddress::CommitText(const QString &text)
{
    if (!Take(m_strum ? m_strum() : nullptr, text))
        return false;
    VKRefreshDip1();
    return true;
}
