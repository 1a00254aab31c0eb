/*
 * Turns the test window's requests into calls on the instrument in slot 8 of the port object, or
 * of PortaSeriale when no port was given. Open writes the port name, baud rate and parity into the
 * shared port settings before connecting, so it changes the port the rest of the program uses too.
 * Reads judge success by the instrument's InError flag right after the call. Writes go through
 * writeWith, which compares the instrument's answer and silence counters before and after the
 * write to tell a refusal, a silence and an unsent request apart.
 */
#include "VKMBTestComm.h"

#include "MbusMaster.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"

#include <QRegularExpression>

namespace {
// Looks the key up in the MBTEST section of the language tables and passes the English text along
// as the fallback.
QString text(const char *key, const char *english)
{
    return LNG_Text(QStringLiteral("MBTEST"), QString::fromLatin1(key), QString::fromLatin1(english));
}
} // namespace

TVKSerPortMBus *VKMBTestComm::Port() const
{
    return m_port ? m_port : PortaSeriale;
}

// Null when there is no port at all, or when VKStrum has no instrument in slot 8.
TVKStrumMBus *VKMBTestComm::Strum() const
{
    TVKSerPortMBus *p = Port();
    return p ? p->VKStrum(Slot) : nullptr;
}

QString VKMBTestComm::PortNameFor(const QString &text)
{
    const QString t = text.trimmed();
    // Only 1 to 4 digits become a COM name: " 7" trims to "7" and gives "COM7", and toInt drops
    // leading zeros, so "007" also gives "COM7"; "12345" or "ttyUSB0" pass through unchanged.
    static const QRegularExpression number(QStringLiteral("^\\d{1,4}$"));
    return number.match(t).hasMatch() ? QStringLiteral("COM") + QString::number(t.toInt()) : t;
}

QString VKMBTestComm::PortFieldText() const
{
    const TVKSerPortMBus *p = Port();
    const QString name = p ? p->VKComSetting.Ser_PortNumber.trimmed() : QString();
    // Keeps only the number so that Open rebuilds the same name, e.g. "COM12" gives "12"; a device
    // path such as "/dev/ttyS0" is returned as it is.
    static const QRegularExpression com(QStringLiteral("^COM(\\d{1,4})$"));
    if (const auto m = com.match(name); m.hasMatch())
        return m.captured(1);
    // A bare "COM" has no number, so it is treated like an empty name.
    if (name.isEmpty() || name == QLatin1String("COM"))
        return QStringLiteral("1");
    return name;
}

bool VKMBTestComm::Open(const QString &portText)
{
    TVKSerPortMBus *p = Port();
    const QString name = PortNameFor(portText);
    if (!p || name.isEmpty())
        return false;
    // These settings must be in place before Connect, which reads them; 19200 baud and parity 0
    // replace whatever the options dialog had set.
    p->VKComSetting.Ser_PortNumber = name;
    p->VKComSetting.Ser_Baudrate = 19200;
    p->VKComSetting.Ser_Parity = 0;
    p->Connect();
    // The status bar shows the port the program now talks on.
    emit p->statusText(p->StringStatuBar_Com());
    // Connected is read after Connect returns, so false means the open failed.
    return p->Connected;
}

void VKMBTestComm::Close()
{
    if (TVKSerPortMBus *p = Port())
        p->Disconnect();
}

bool VKMBTestComm::PortOpen() const
{
    TVKSerPortMBus *p = Port();
    // The master exists only after a connect, so a port that was never connected reads as closed.
    MbusMaster *m = p ? p->MBMaster() : nullptr;
    return m && m->isOpen();
}

QString VKMBTestComm::PortLabel() const
{
    TVKSerPortMBus *p = Port();
    return LNG_Text(QStringLiteral("MBTEST"), QStringLiteral("Serial Port:"), QStringLiteral("Serial Port:")) + QLatin1Char(' ')
        + (p ? p->VKComSetting.Ser_PortNumber : QString());
}

uint16_t VKMBTestComm::ReadSingle(int par)
{
    TVKStrumMBus *s = Strum();
    return s ? s->VKReadID(par) : 0;
}

VKMBTestComm::Block VKMBTestComm::ReadBlock(int par, int count)
{
    Block b;
    TVKStrumMBus *s = Strum();
    if (!s)
        return b;
    // The return value of the block read is kept as First, and InError, read straight afterwards,
    // tells whether this read failed.
    b.First = s->VKReadID(par, count);
    b.Ok = !s->InError;
    // Lines only for words that came from the unit: after a failed read the image holds old values.
    if (b.Ok)
        for (int r = 0; r < count; ++r)
            b.Lines << QStringLiteral("ID: ") + QString::number(s->ID) + QStringLiteral(" Par: ")
                           + QString::number(s->ParVal[par + r].load());
    return b;
}

template <class Op> VKMBTestComm::WriteResult VKMBTestComm::writeWith(Op &&op)
{
    TVKStrumMBus *s = Strum();
    if (!s)
        return WriteResult::NotSent;
    // Snapshots taken before the write, because InError alone says only that the write failed, not
    // how.
    const uint64_t answers = s->AnswerCount.load();
    const uint32_t silences = s->NoAnswerCount.load();
    op(*s);
    if (!s->InError)
        return WriteResult::Ok;
    // A new answer despite InError means the unit replied with an exception, so the write counts
    // as refused.
    if (s->AnswerCount.load() != answers)
        return WriteResult::Refused;
    // The count of silences in a row grew (or restarted after an answer): the unit never
    // answered, unless the port itself was not there to send on.
    if (s->NoAnswerCount.load() != silences && s->NoAnswerCount.load() != 0)
        return s->PortFailed.load() ? WriteResult::NotSent : WriteResult::NoAnswer;
    // Neither counter moved, or the silence count fell back to 0 with no new answer, so the
    // request is taken as never sent.
    return WriteResult::NotSent;
}

VKMBTestComm::WriteResult VKMBTestComm::Write(int par, uint16_t value)
{
    return writeWith([&](TVKStrumMBus &s) { s.VKWriteID(par, value); });
}

QString VKMBTestComm::ResultText(WriteResult r)
{
    switch (r) {
    case WriteResult::Ok: return text("WriteOk", "Write OK");
    case WriteResult::Refused: return text("WriteRefused", "Write failed: the unit refused it (exception reply)");
    case WriteResult::NoAnswer: return text("WriteNoAnswer", "Write failed: no answer from the unit");
    case WriteResult::NotSent: break;
    }
    // NotSent breaks out of the switch to reach this return, which any value outside the enum also
    // reaches.
    return text("WriteNotSent", "Write failed: not sent (port not open or address out of range)");
}

VKMBTestComm::Coils VKMBTestComm::ReadCoils(int coil, int count)
{
    Coils c;
    TVKStrumMBus *s = Strum();
    if (!s)
        return c;
    // VKReadBitID gets the coil number plus one, while the lines below read the image at indices
    // coil to coil + count - 1.
    s->VKReadBitID(coil + 1, count);
    c.Ok = !s->InError;
    if (c.Ok)
        for (int q = 0; q < count; ++q)
            c.Lines << QStringLiteral("ID: ") + QString::number(s->ID) + QStringLiteral(" Coil: ") + QString::number(coil + q)
                           + QStringLiteral(" Val: ") + (s->ParBit[coil + q].load() ? QStringLiteral("1") : QStringLiteral("0"));
    return c;
}

VKMBTestComm::WriteResult VKMBTestComm::WriteCoil(int coil, bool value)
{
    return writeWith([&](TVKStrumMBus &s) { s.VKWriteBitID(coil, value); });
}

bool VKMBTestComm::LastFailed() const
{
    // A missing slot 8 instrument counts as a failure, so callers need no separate null check.
    TVKStrumMBus *s = Strum();
    return !s || s->InError;
}
