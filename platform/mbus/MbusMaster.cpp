/*
 * Holds the checks every master runs before any traffic, each refusing bad input with a BadRequest
 * MbusError carrying EINVAL, plus the frame-gap timing and the mapping from a port name to a
 * device path.
 */
#include "MbusMaster.h"

#include <QRegularExpression>
#include <cerrno>
#include <algorithm>
#include <string>

void MbusMaster::checkSlave(int slave)
{
    // 0 is broadcast (no reply ever comes back) and above 247 is reserved; libmodbus would also
    // abort the process on a context whose slave was never accepted.
    if (slave < 1 || slave > 247)
        throw MbusError(MbusError::BadRequest, "Invalid slave address " + std::to_string(slave), 0, EINVAL);
}

uint16_t MbusMaster::wireAddress(int ref, int count, int maxCount)
{
    if (count < 1 || count > maxCount)
        throw MbusError(MbusError::BadRequest, "Invalid count " + std::to_string(count), 0, EINVAL);
    // Reference is 1-based and the wire address 0-based, so the last item must not pass 65536: ref
    // 65536 with count 1 gives wire address 65535, while count 2 is refused.
    if (ref < 1 || ref - 1 + count > 65536)
        throw MbusError(MbusError::BadRequest, "Invalid reference " + std::to_string(ref), 0, EINVAL);
    return static_cast<uint16_t>(ref - 1);
}

bool MbusMaster::isSupportedBaud(int baudRate)
{
    static constexpr int rates[] = {110,    300,    600,    1200,   2400,   4800,   9600,
                                    19200,  38400,  57600,  115200, 230400, 460800, 500000,
                                    576000, 921600, 1000000};
    return std::find(std::begin(rates), std::end(rates), baudRate) != std::end(rates);
}

void MbusMaster::checkSerial(int baudRate, int dataBits, int stopBits, int parity)
{
    // libmodbus quietly falls back to 9600 for a rate it does not know: refuse it instead.
    if (!isSupportedBaud(baudRate))
        throw MbusError(MbusError::BadRequest, "Unsupported baud rate " + std::to_string(baudRate), 0, EINVAL);
    if (dataBits < 5 || dataBits > 8)
        throw MbusError(MbusError::BadRequest, "Invalid data bits " + std::to_string(dataBits), 0, EINVAL);
    if (stopBits < 1 || stopBits > 2)
        throw MbusError(MbusError::BadRequest, "Invalid stop bits " + std::to_string(stopBits), 0, EINVAL);
    if (parity < 0 || parity > 2)
        throw MbusError(MbusError::BadRequest, "Invalid parity " + std::to_string(parity), 0, EINVAL);
}

double MbusMaster::frameGapMs(int baudRate)
{
    if (baudRate <= 0)
        return 1.75;
    // Above 19200 baud the gap is fixed; a zero or negative rate gets the same fixed value rather
    // than dividing by it.
    if (baudRate > 19200)
        return 1.75;
    // 3.5 characters of 11 bits is 38.5 bit times, so at 9600 baud the gap is 38.5 × 1000 / 9600 ≈
    // 4.01 ms.
    return 38.5 * 1000.0 / baudRate;
}

QString MbusResolveDevice(const QString &port)
{
    const QString p = port.trimmed();
    static const QRegularExpression com(QStringLiteral("^(?:COM)?(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(p);
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        // Numbering starts at 1 here, so COM1 is ttyS0; the clamp makes COM0 and "0" name ttyS0
        // too instead of a negative index.
        return QStringLiteral("/dev/ttyS%1").arg(std::max(0, n - 1));
    }
    // Checked after the COM pattern, so a path made only of digits cannot reach here.
    if (p.contains(QLatin1Char('/')))
        return p;
    return QStringLiteral("/dev/") + p;
}
