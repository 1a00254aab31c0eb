#include "VKCallFunction.h"

#include "MbusMaster.h"
#include "TVKSerPortMBus.h"
#include "VKMsgBox.h"
#include "VKWait.h"

#include <QRegularExpression>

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
    VKShowMsg(ByteRangeMessage, VKclAlarm, VKbtOk);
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
    VKWaitShow(QStringLiteral("Searching..."));
    const bool found = p && p->VKSetSerialPortSV();
    VKShowMsg(found ? QStringLiteral("Found") : QStringLiteral("Not Found"), VKclInfo, VKbtOk);
    VKWaitHide();
    return found;
}

std::optional<QString> VKCallFunction::Send()
{
    Rebuild();
    try {
        TVKSerPortMBus *p = Port();
        MbusMaster *m = p ? p->MBMaster() : nullptr;
        if (!m)
            throw MbusMaster::makeError(MbusError::PortError);
        // The reply is framed to the response-byte count: one that is shorter or longer fails
        // with the library's text, and bytes after it never reach the next exchange.
        NumRx = qBound(1, NumRx, MaxRxBytes);
        m_rx.assign(size_t(NumRx), 0);
        const int len = m->customFunction(Id, Func, m_tx.data(), int(m_tx.size()), m_rx.data(), NumRx, NumRx);
        m_numRxData = len;
        QString line;
        const int data = qMin(len - 4, NumRx);
        for (int i = 0; i < data; ++i)
            line += QLatin1Char(' ') + hex2(m_rx[size_t(i)]);
        return line;
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    return std::nullopt;
}
