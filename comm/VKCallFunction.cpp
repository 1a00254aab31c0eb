#include "VKCallFunction.h"
#include "VKFuncLang.h"

#include "MbusMaster.h"
#include "VKMbusErrorText.h"
#include "TVKSerPortMBus.h"
#include "VKMsgBox.h"
#include "VKWait.h"

#include <QRegularExpression>

#include <algorithm>

const QString VKCallFunction::ByteRangeMessage = QStringLiteral("Val >= 0 and <= 255");

namespace {

QString hex2(int v)
{
    return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

void showError(const QString &text)
{
    VKShowMsg(QStringLiteral("<B>") + text.toHtmlEscaped() + QStringLiteral("</B>"), VKclAlarm, VKbtOk);
}

} // namespace

VKCallFunction::VKCallFunction(TVKSerPortMBus *port) : m_port(port)
{
    D.fill(QStringLiteral("0"));
    Rebuild();
}

TVKSerPortMBus *VKCallFunction::Port() const
{
    return m_port ? m_port : PortaSeriale;
}

std::optional<int> VKCallFunction::ParseByte(const QString &text)
{
    static const QRegularExpression dec(QStringLiteral("^[0-9]{1,9}$"));
    static const QRegularExpression hex(QStringLiteral("^\\$([0-9A-Fa-f]{1,8})$"));
    const QString t = text.trimmed();
    if (dec.match(t).hasMatch())
        return t.toInt();
    if (const auto m = hex.match(t); m.hasMatch())
        return int(m.captured(1).toUInt(nullptr, 16) & 0x7FFFFFFF);
    return std::nullopt;
}

bool VKCallFunction::CheckByte(int i)
{
    if (i < 0 || i >= MaxTxBytes)
        return false;
    const std::optional<int> v = ParseByte(D[i]);
    if (v && *v >= 0 && *v <= 255) {
        Rebuild();
        return true;
    }
    D[i] = QStringLiteral("0");
    Rebuild();
    // "<= 255" is the text's own: shown as written, not read as the start of a tag.
    VKShowPlainMsg(LNG_Text(QStringLiteral("CALLFUNC"), QStringLiteral("ByteRange"), ByteRangeMessage), VKclAlarm, VKbtOk);
    return false;
}

QString VKCallFunction::Rebuild()
{
    NumTx = qBound(1, NumTx, MaxTxBytes);
    m_tx.assign(size_t(NumTx), 0);
    QString t = hex2(Id) + QLatin1Char(' ') + hex2(Func) + QLatin1Char(' ');
    for (int i = 0; i < NumTx; ++i) {
        const int v = ParseByte(D[i]).value_or(0);
        m_tx[size_t(i)] = uint8_t(v);
        t += QLatin1Char(' ') + hex2(v);
    }
    m_txt = t;
    return t;
}

void VKCallFunction::Macro(int function)
{
    Func = function;
    NumTx = 4;
    NumRx = function == 3 ? 3 : 4;
    Rebuild();
}

bool VKCallFunction::Connectd()
{
    TVKSerPortMBus *p = Port();
    VKWaitShow(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("Searching"), QStringLiteral("Searching...")));
    const bool found = p && p->VKSetSerialPortSV();
    VKShowMsg(found ? LNG_Text(QStringLiteral("LIVE"), QStringLiteral("Found"), QStringLiteral("Found"))
                    : LNG_Text(QStringLiteral("COMM"), QStringLiteral("NotFound"), QStringLiteral("Not Found")),
              VKclInfo, VKbtOk);
    VKWaitHide();
    return found;
}

int VKCallFunction::ReplyDataBytes() const
{
    // The standard codes carry their reply's length in the request: a valid reply is taken whole
    // whatever the response buffer was set to. Other codes are framed to the count the user gave.
    const auto word = [this](int i) { return int(m_tx[size_t(i)]) << 8 | m_tx[size_t(i) + 1]; };
    const int n = int(m_tx.size());
    // No reply carries more than 252 data bytes: a request asking for more is answered by an
    // exception, which is taken whatever the length.
    const auto capped = [](int bytes) { return std::min(bytes, 252); };
    switch (Func) {
    case 1:
    case 2:
        if (n == 4)
            return capped(1 + (word(2) + 7) / 8);
        break;
    case 3:
    case 4:
        if (n == 4)
            return capped(1 + 2 * word(2));
        break;
    case 5:
    case 6:
        if (n == 4)
            return 4;
        break;
    case 15:
    case 16:
        if (n >= 5)
            return 4;
        break;
    case 8:
        return n;
    default:
        break;
    }
    return qBound(1, NumRx, MaxRxBytes);
}

std::optional<QString> VKCallFunction::Send()
{
    Rebuild();
    try {
        TVKSerPortMBus *p = Port();
        MbusMaster *m = p ? p->MBMaster() : nullptr;
        if (!m)
            throw MbusMaster::makeError(MbusError::PortError);
        NumRx = qBound(1, NumRx, MaxRxBytes);
        const int expected = ReplyDataBytes();
        // A reply of another length fails with the library's text, and bytes after it never
        // reach the next exchange.
        m_rx.assign(size_t(std::max(NumRx, expected)), 0);
        const int len = m->customFunction(Id, Func, m_tx.data(), int(m_tx.size()), m_rx.data(), int(m_rx.size()),
                                          expected);
        m_numRxData = len;
        QString line;
        const int data = qMin(len - 4, int(m_rx.size()));
        for (int i = 0; i < data; ++i)
            line += QLatin1Char(' ') + hex2(m_rx[size_t(i)]);
        return line;
    } catch (const MbusError &e) {
        showError(VKMbusErrorText(e));
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(LNG_Text(QStringLiteral("MBUS"), QStringLiteral("ErrUnknown"), QStringLiteral("Unknown error")));
    }
    return std::nullopt;
}
