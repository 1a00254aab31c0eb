/*
 * Keeps one register word's previous and current values packed in a single 32-bit atomic (previous
 * in the high half) and moves it through the owning instrument's read and write calls. SetVal and
 * Shift use compare-exchange loops, so a concurrent update of the other half is never lost. Set
 * replaces both halves in one store.
 */
#include "TVKStrumVarMBus.h"

#include "TVKStrumMBus.h"

void TVKStrumVarMBus::Create(uint16_t N, TVKStrumMBus *strum)
{
    Num = N;
    Strum = strum;
}

void TVKStrumVarMBus::SetVal(uint16_t v)
{
    // On failure compare_exchange_weak reloads w, so the retry keeps whatever high half another
    // thread stored meanwhile.
    uint32_t w = m_word.load();
    while (!m_word.compare_exchange_weak(w, (w & 0xFFFF0000u) | v)) {}
}

void TVKStrumVarMBus::Set(uint16_t oldVal, uint16_t v)
{
    m_word = (uint32_t(oldVal) << 16) | v;
}

void TVKStrumVarMBus::Shift(uint16_t v)
{
    uint32_t w = m_word.load();
    while (!m_word.compare_exchange_weak(w, ((w & 0xFFFFu) << 16) | v)) {}
}

QString TVKStrumVarMBus::AsHex() const
{
    return QStringLiteral("%1").arg(fVal(), 4, 16, QLatin1Char('0')).toUpper();
}

QString TVKStrumVarMBus::AsString() const
{
    return QString::number(fVal());
}

QString TVKStrumVarMBus::AsChars() const
{
    const uint16_t v = fVal();
    QString s;
    s += QChar::fromLatin1(static_cast<char>(v >> 8));
    s += QChar::fromLatin1(static_cast<char>(v & 0xFF));
    return s;
}

bool TVKStrumVarMBus::Changed() const
{
    const uint32_t w = m_word.load();
    return static_cast<int16_t>(w & 0xFFFF) != static_cast<int16_t>(w >> 16);
}

bool TVKStrumVarMBus::ReadVal()
{
    // After this Shift, fOldVal() holds the value from before this call, so a failed read can put
    // it back as current.
    Shift(fVal());   // previous := current
    // With no instrument the call counts as failed. When the instrument is not ready, no read is
    // made and the result is whatever InError already holds.
    if (!Strum)
        return true;
    if (Strum->Ready) {
        const uint16_t old = static_cast<uint16_t>(fOldVal());
        Strum->VKReadID(Num);
        if (Strum->InError)
            SetVal(old);
    }
    return Strum->InError;
}

uint16_t TVKStrumVarMBus::WriteVal(uint16_t V)
{
    Shift(fVal());
    // With no instrument the stored value becomes 0, and ToWrite is set either way.
    const uint16_t result = Strum ? Strum->VKWriteID(Num, V) : 0;
    SetVal(result);
    ToWrite = true;
    return result;
}

void TVKStrumVarMBus::WriteDirectVal(uint16_t V)
{
    Shift(fVal());
    if (Strum && Strum->Ready)
        SetVal(Strum->fVKWriteID(Num, V));
}
