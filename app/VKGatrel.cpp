#include "VKGatrel.h"

#include "IniFile.h"
#include "SafeSaveFile.h"
#include "VKFuncLang.h"
#include "VKUtils.h"
#include "WholeFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

const QString VKGatrelUnknown = QStringLiteral("Unkow");

namespace {
QString T(const char *key) { return LNG_GetString(QStringLiteral("GATREL"), QString::fromLatin1(key)); }
} // namespace

VKGatrelConf::VKGatrelConf() = default;
VKGatrelConf::~VKGatrelConf() = default;

QString VKGatrelConf::FileName() const { return m_ini ? m_ini->fileName() : QString(); }

void VKGatrelConf::Close()
{
    m_ini.reset();
    m_values = VKGatrelValues();
}

bool VKGatrelConf::ParseNumber(const QString &raw, int *value)
{
    QString s = raw;
    const int hash = s.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        s.truncate(hash);
    return IniFile::parseInteger(s.trimmed(), value);
}

bool VKGatrelConf::IsAddress(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (p.toInt() > 255)
            return false;
    }
    return true;
}

QString VKGatrelConf::ContentFault(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return T("ErrEmpty");
    if (bytes.size() > MaxFileSize)
        return T("ErrTooLarge").arg(bytes.size()).arg(MaxFileSize);
    // The module writes plain text: a control byte other than a line end or a tab means the file
    // is something else (or the disk returned garbage).
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F)
            return T("ErrBinary").arg(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper()).arg(i);
    }
    // A file cut while the module wrote it ends in a broken line ("FBAD" of "FBADDR=3", "[PROFIB"):
    // the key it held would read as missing, show its default, and a save would write that default
    // beside the broken line. Every line is a section, a key=value pair, a comment or blank.
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        const bool section = line.startsWith('[') && line.indexOf(']') > 1;
        const int eq = line.indexOf('=');
        const bool entry = !line.startsWith('[') && eq > 0 && !line.left(eq).trimmed().isEmpty();
        if (!section && !entry)
            return T("ErrBadLine").arg(i + 1).arg(QString::fromLatin1(line));
    }
    // Without any of the module's sections every field would show its default and a save would
    // append sections to a file that is no module's settings.
    static const char *const sections[] = {"INFO", "ETH", "PROFIBUS", "FIELDB"};
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith('[') || !line.contains(']'))
            continue;
        const QByteArray name = line.mid(1, line.indexOf(']') - 1).trimmed().toUpper();
        for (const char *s : sections)
            if (name == s)
                return QString();
    }
    return T("ErrNoSection");
}

bool VKGatrelConf::CheckFile(const QString &fileName, QString *error)
{
    // Checked before reading: a large file is no module's settings and is not loaded whole.
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(fileName, MaxFileSize, &bytes);
    if (!read.ok() && read.fault != WholeFileReader::Fault::TooLarge) {
        // Why, as the system or the file layer says it (a folder, a pipe, links in a circle).
        if (error)
            *error = T("ErrOpen").arg(fileName) + QStringLiteral(": ") + VKFileReasonText(read.reason);
        return false;
    }
    const QString why = read.ok() ? ContentFault(bytes) : T("ErrTooLarge").arg(read.size).arg(MaxFileSize);
    if (!why.isEmpty()) {
        if (error)
            *error = fileName + QStringLiteral(": ") + why;
        return false;
    }
    // A file cut while it was written (by the module or by our own save) ends inside its last
    // line or before the last keys: the page would show a value cut short ("192.168.1.1" of
    // ".10", station 1 of 13) or a default as if the file held it, and a save would write it back.
    // Every file holds the station address (our save always writes it) and the bus type (the
    // module always writes it, last); the other keys may be missing and show "Unkow".
    const QString whole = IniFile(fileName, MaxFileSize).wholeFault({{QStringLiteral("PROFIBUS"), QStringLiteral("FBADDR")},
                                                        {QStringLiteral("FIELDB"), QStringLiteral("TYPE")}});
    if (!whole.isEmpty()) {
        if (error)
            *error = fileName + QStringLiteral(": ") + whole;
        return false;
    }
    return true;
}

bool VKGatrelConf::Open(const QString &fileName, QString *error)
{
    // A save of this file killed before its rename (the disk pulled out) left its copy beside it.
    SafeSaveFile::RemoveLeftoversOf(fileName);
    // The whole file is checked before anything is shown: an empty, binary or foreign file is
    // refused and the file open before stays the open one.
    if (!CheckFile(fileName, error))
        return false;
    auto ini = std::make_unique<IniFile>(fileName, MaxFileSize);
    VKGatrelValues v;
    v.Desc = ini->readString(QStringLiteral("INFO"), QStringLiteral("Desc"), VKGatrelUnknown);
    v.Ver = ini->readString(QStringLiteral("INFO"), QStringLiteral("Ver"), VKGatrelUnknown);
    auto address = [&](const char *key, QString *text, bool *missing) {
        *missing = !ini->valueExists(QStringLiteral("ETH"), QString::fromLatin1(key));
        *text = ini->readString(QStringLiteral("ETH"), QString::fromLatin1(key), VKGatrelUnknown);
    };
    address("IP_ADDR", &v.IpAddr, &v.IpMissing);
    address("NETMASK", &v.NetMask, &v.MaskMissing);
    address("GATEWAY", &v.Gateway, &v.GatewayMissing);
    auto number = [&](const char *section, const char *key, const char *def, int *out) {
        const QString raw = ini->readString(QString::fromLatin1(section), QString::fromLatin1(key),
                                            QString::fromLatin1(def));
        if (ParseNumber(raw, out))
            return true;
        if (error)
            *error = T("ErrNotInteger").arg(fileName, QString::fromLatin1(section), QString::fromLatin1(key), raw);
        return false;
    };
    if (!number("PROFIBUS", "FBADDR", "1", &v.FbAddr) || !number("FIELDB", "TYPE", "99", &v.Type))
        return false;
    // Shown as it is or not at all: a clamped value would be saved back as if the file held it.
    if (v.FbAddr < FbAddrMin || v.FbAddr > FbAddrMax) {
        if (error)
            *error = QStringLiteral("%1: [PROFIBUS] FBADDR = %2 - ").arg(fileName).arg(v.FbAddr) + FbAddrRangeText();
        return false;
    }
    m_ini = std::move(ini);
    m_values = v;
    return true;
}

bool VKGatrelConf::Differs(const QString &ip, const QString &mask, const QString &gateway, int fbAddr) const
{
    // Compared as Save writes them: trimmed.
    return m_ini && (ip.trimmed() != m_values.IpAddr || mask.trimmed() != m_values.NetMask
                     || gateway.trimmed() != m_values.Gateway || fbAddr != m_values.FbAddr);
}

QString VKGatrelConf::FbAddrRangeText()
{
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_ValueRange")) +
           QStringLiteral(" %1 .. %2").arg(FbAddrMin).arg(FbAddrMax);
}

QString VKGatrelConf::DescriptionHtml() const
{
    return LNG_Text(QStringLiteral("GATREL"), QStringLiteral("Description"), QStringLiteral("Description"))
           + QStringLiteral(": ") + m_values.Desc.toHtmlEscaped() + QStringLiteral("<BR>")
           + QStringLiteral("Ver: ") + m_values.Ver.toHtmlEscaped();
}

VKGatrelEntries VKGatrelConf::EntriesFor(int type, VKGatrelEntries before)
{
    switch (type) {
    case _BUS_NONE:
        return {false, false, true};
    case _BUS_PROFIBUS:
        return {false, true, true};
    case _BUS_PROFINET:
        return {true, false, true};
    default:
        return before;
    }
}

bool VKGatrelConf::Save(const QString &ip, const QString &mask, const QString &gateway, int fbAddr, QString *error)
{
    if (!m_ini)
        return true;
    struct Field {
        const char *key, *label;
        QString text;
        bool missing;
    };
    const Field fields[] = {{"IP_ADDR", "IPAddress", ip.trimmed(), m_values.IpMissing},
                            {"NETMASK", "SNMask", mask.trimmed(), m_values.MaskMissing},
                            {"GATEWAY", "Gateway", gateway.trimmed(), m_values.GatewayMissing}};
    for (const Field &f : fields) {
        if (f.missing && f.text == VKGatrelUnknown)
            continue;
        if (!IsAddress(f.text)) {
            if (error)
                *error = T("ErrAddress").arg(T(f.label), f.text);
            return false;
        }
    }
    if (fbAddr < FbAddrMin || fbAddr > FbAddrMax) {
        if (error)
            *error = FbAddrRangeText();
        return false;
    }
    const QString path = m_ini->fileName();
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = T("ErrSave").arg(path);
        return false;
    }
    // The disk may have changed under the page (the module rewrote or lost the file): a file the
    // open would refuse is not written into.
    if (QString why; !CheckFile(path, &why)) {
        if (error)
            *error = T("ErrSave").arg(path) + QStringLiteral(" - ") + why;
        return false;
    }
    m_ini->setAutoSave(false);
    for (const Field &f : fields)
        if (!(f.missing && f.text == VKGatrelUnknown))
            m_ini->writeString(QStringLiteral("ETH"), QString::fromLatin1(f.key), f.text);
    m_ini->writeInteger(QStringLiteral("PROFIBUS"), QStringLiteral("FBADDR"), fbAddr);
    const bool ok = m_ini->save();
    if (!ok) {
        // Why, in the user's words: a read-only file, a full disk.
        const QString why = VKFileReasonText(m_ini->lastError());
        m_ini->reload();
        m_ini->setAutoSave(true);
        if (error)
            *error = T("ErrSave").arg(path) + (why.isEmpty() ? QString() : QStringLiteral(" - ") + why);
        return false;
    }
    m_ini->setAutoSave(true);
    for (const Field &f : fields)
        if (!(f.missing && f.text == VKGatrelUnknown)) {
            if (f.key[0] == 'I') { m_values.IpAddr = f.text; m_values.IpMissing = false; }
            else if (f.key[0] == 'N') { m_values.NetMask = f.text; m_values.MaskMissing = false; }
            else { m_values.Gateway = f.text; m_values.GatewayMissing = false; }
        }
    m_values.FbAddr = fbAddr;
    return true;
}
