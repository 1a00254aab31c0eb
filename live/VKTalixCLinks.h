#pragma once
// The Modbus TCP addresses of a TALIX C-family unit's fieldbus module (registers 71 to 82, one
// octet each) as the TEST page and the service pages show them: one line of markup per address,
// each a link to the module's IP address, and the address that a click opens.
#include <QString>
#include <QUrl>
#include <functional>

namespace VKTalixC {

constexpr int RegModbusTcpIp = 71;        // 71..74
constexpr int RegModbusTcpMask = 75;      // 75..78
constexpr int RegModbusTcpGateway = 79;   // 79..82

// Text of register n (the parameter's engineering text).
using RegText = std::function<QString(int n)>;

// The four registers from first joined by ".".
QString DottedTexts(const RegText &text, int first);
// One line of markup: caption, an indent to 50 pixels, ':', then a link to target whose text is a
// blank followed by shown. Texts from the unit are escaped.
QString AddressLine(const QString &caption, const QString &target, const QString &shown);

struct ModbusTcpLines {
    QString ip, mask, gateway;   // markup of the three labels
};
// The three lines with their captions ("IP", "S/N Mask", "Gateway"); every link targets the IP.
ModbusTcpLines ModbusTcpAddressLines(const RegText &text);
// "http://" + the IP address; empty when an octet is not a number 0..255, and then nothing opens.
QUrl ModbusTcpUrl(const RegText &text);

} // namespace VKTalixC
