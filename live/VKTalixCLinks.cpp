/*
 * Builds the fieldbus module's Modbus TCP address markup and link from a register-text reader.
 * DottedTexts joins four consecutive register texts, and AddressLine wraps a caption and a text in
 * link markup. ModbusTcpAddressLines combines the two for the IP, mask and gateway, and
 * ModbusTcpUrl passes the four IP octet texts to the URL builder.
 */
#include "VKTalixCLinks.h"

#include "VKOpenUrl.h"
#include "VKRichText.h"

#include <QStringList>

namespace VKTalixC {

QString DottedTexts(const RegText &text, int first)
{
    QStringList parts;
    // A missing reader gives four empty parts, so only the separators remain.
    for (int k = 0; k < 4; ++k)
        parts << (text ? text(first + k) : QString());
    return parts.join(u'.');
}

QString AddressLine(const QString &caption, const QString &target, const QString &shown)
{
    // The caption is not escaped and goes into the markup as given.
    return caption + QStringLiteral("<IND x=\"50\">:<A href=\"") + VKRichText::escape(target) + QStringLiteral("\"> ")
        + VKRichText::escape(shown) + QStringLiteral("</A>");
}

ModbusTcpLines ModbusTcpAddressLines(const RegText &text)
{
    const QString ip = DottedTexts(text, RegModbusTcpIp);
    return {AddressLine(QStringLiteral("IP"), ip, ip),
            AddressLine(QStringLiteral("S/N Mask"), ip, DottedTexts(text, RegModbusTcpMask)),
            AddressLine(QStringLiteral("Gateway"), ip, DottedTexts(text, RegModbusTcpGateway))};
}

QUrl ModbusTcpUrl(const RegText &text)
{
    if (!text)
        return QUrl();
    return VKHttpUrlForOctets(text(RegModbusTcpIp), text(RegModbusTcpIp + 1), text(RegModbusTcpIp + 2),
                              text(RegModbusTcpIp + 3));
}

} // namespace VKTalixC
