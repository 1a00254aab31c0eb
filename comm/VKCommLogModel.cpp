/*
 * Turns the communication log and the machine's state into text. Log lines lose their markup and
 * entities before they are saved in three sections to a file. The port status lines come from the
 * master's last line settings and counters. Memory figures are read from /proc, with sysinfo and
 * the address-space limit as fallbacks, and are rendered as a rich-text page. Link anchors become
 * hints, and small helpers convert between hex text and numbers. The flag setters write to the
 * given port, or else to PortaSeriale, and do nothing when neither exists.
 */
#include "VKCommLogModel.h"

#include "MbusMaster.h"
#include "TVKCommLog.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKUtils.h"
#include "WholeFileReader.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <sys/resource.h>
#include <sys/sysinfo.h>

// Drops everything from "<" to the next ">", then decodes entities one by one. For example,
// "<B>A&amp;B</B>" becomes "A&B". Text with no "&" is returned as soon as the tags are gone.
QString VKStripLogMarkup(const QString &line)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString t = line;
    t.remove(tag);
    if (!t.contains(QLatin1Char('&')))
        return t;
    // Entities of escaped texts (port names, unit texts) back to characters; the fragment keeps
    // blanks as they are only once tags are gone, so it is given text with no markup left.
    static const QRegularExpression entity(QStringLiteral("&(#\\d+|#x[0-9A-Fa-f]+|[A-Za-z]+);"));
    // Copies the text between matches verbatim and replaces only each matched entity with its
    // plain text, so blanks around entities are never touched.
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(t);
    while (it.hasNext()) {
        const auto m = it.next();
        out += t.mid(last, m.capturedStart() - last);
        out += QTextDocumentFragment::fromHtml(m.captured(0)).toPlainText();
        last = m.capturedEnd();
    }
    out += t.mid(last);
    return out;
}

// The result is a header line and then three sections. Each section is its title followed by one
// CRLF-prefixed stripped line per log line, so an empty log leaves only its title.
QString VKCommLogSaveText(const QStringList &port, const QStringList &read, const QStringList &write)
{
    QString s = QStringLiteral("Log File test:\r\n");
    auto section = [&s](const char *title, const QStringList &lines) {
        s += QLatin1String(title);
        for (const QString &l : lines)
            s += QStringLiteral("\r\n") + VKStripLogMarkup(l);
    };
    section("\r\n---- Com Status", port);
    section("\r\n---- Read Data", read);
    section("\r\n---- Write Data", write);
    return s;
}

bool VKCommLogSave(const QString &fileName, const TVKCommLog &log)
{
    // The port, read and write memos go to the status, read and write sections in that order. The
    // result is VKSaveString's.
    return VKSaveString(fileName,
                        VKCommLogSaveText(log.MemoMsgDev.Lines(), log.MemoMsgLog.Lines(), log.MemoMsgWriteLog.Lines()));
}

QString VKCommLogDefaultFile()
{
    return VKApplicationPath + QStringLiteral("Logs.txt");
}

namespace {

// A label of the message log's status and memory pages in the user's language.
QString LogLabel(const char *key, const char *builtIn)
{
    return LNG_Text(QStringLiteral("MSGLOG"), QString::fromLatin1(key), QString::fromLatin1(builtIn));
}

} // namespace

QStringList VKPortStatusLines(const TVKSerPortMBus &port)
{
    // With no master there is nothing to report, and the list is empty.
    const MbusMaster *m = port.MBMaster();
    if (!m)
        return {};
    // What the master was last opened with: after a failed search the settings hold the baud
    // restored for the next try, not the one the line ran at.
    const MbusMaster::LineSettings line = m->lineSettings();
    // If the master has no port name, the configured port name is shown instead.
    const QString name = m->portName().isEmpty() ? port.VKComSetting.Ser_PortNumber : m->portName();
    const auto line1 = [](const char *key, const char *builtIn, qint64 v) { return LogLabel(key, builtIn).arg(v); };
    return {
        LogLabel("StatusPort", "Port     : %1 is %2")
            .arg(name, m->isOpen() ? LogLabel("StatusOpen", "Open") : LogLabel("StatusClosed", "Closed")),
        line1("StatusBaud", "Baudrate : %1", line.baudRate),
        line1("StatusDataBits", "Data Bits: %1", line.dataBits),
        line1("StatusStopBits", "Stop Bit : %1", line.stopBits),
        line1("StatusParity", "Parity   : %1", line.parity),
        line1("StatusTimeout", "Timeout  : %1", m->getTimeout()),
        line1("StatusPollDelay", "Delay Polling  : %1", m->getPollDelay()),
        line1("StatusRetry", "Retry    : %1", m->getRetryCnt()),
        line1("StatusSent", "Num msg send: %1", m->getTotalCounter()),
        line1("StatusSentOk", "Num msg send with succes: %1", m->getSuccessCounter()),
    };
}

namespace {

// "Key:   123 kB" of /proc/meminfo in bytes; 0 when absent.
quint64 meminfo(const QByteArray &text, const char *key)
{
    // MultilineOption anchors "^" at each line, so only a line that starts with the key matches.
    // For example, "MemTotal:  8000 kB" gives 8,192,000 bytes.
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+)\\s*kB").arg(QLatin1String(key)),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toULongLong() * 1024 : 0;
}

QByteArray readProc(const char *path)
{
    // /proc files report a size of 0: read until the end, a few lines of the system's.
    QByteArray bytes;
    // Reading stops at 1 MiB.
    WholeFileReader::read(QString::fromLatin1(path), 1 << 20, &bytes);
    return bytes;
}

} // namespace

VKMemStatus VKReadMemStatus()
{
    VKMemStatus s;
    const QByteArray mi = readProc("/proc/meminfo");
    struct sysinfo si {};
    const bool haveSysinfo = sysinfo(&si) == 0;
    // The figures come from /proc/meminfo. sysinfo is used only when MemTotal is missing, and its
    // free RAM then stands in for available memory.
    s.TotalPhys = meminfo(mi, "MemTotal");
    s.AvailPhys = meminfo(mi, "MemAvailable");
    if (s.TotalPhys == 0 && haveSysinfo) {
        s.TotalPhys = quint64(si.totalram) * si.mem_unit;
        s.AvailPhys = quint64(si.freeram) * si.mem_unit;
    }
    // Swap figures come only from sysinfo; when sysinfo fails they are not set here.
    if (haveSysinfo) {
        s.TotalPage = quint64(si.totalswap) * si.mem_unit;
        s.AvailPage = quint64(si.freeswap) * si.mem_unit;
    }
    // Load is the percentage of memory in use. Available is clamped to total so the subtraction
    // cannot wrap. For example, total 8000 and available 2000 give 75.
    if (s.TotalPhys > 0)
        s.Load = int((s.TotalPhys - qMin(s.AvailPhys, s.TotalPhys)) * 100 / s.TotalPhys);

    // Address space of the process: its limit (or the usual 47-bit user space) less what it maps.
    struct rlimit rl {};
    // 2^47 is used when getrlimit fails or reports no limit. Available space is the total less
    // VmSize, floored at 0.
    quint64 total = quint64(1) << 47;
    if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        total = rl.rlim_cur;
    const quint64 used = meminfo(readProc("/proc/self/status"), "VmSize");
    s.TotalVirtual = total;
    s.AvailVirtual = total > used ? total - used : 0;
    return s;
}

QString VKFormatKByte(quint64 bytes)
{
    QLocale loc = QLocale::system();
    loc.setNumberOptions(loc.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Rounds to the nearest thousand bytes, so 1,499 gives 1 and 1,500 gives 2. Clearing
    // OmitGroupSeparator forces thousands separators, and the text is padded on the left to 20
    // characters.
    const qulonglong kb = (bytes + 500) / 1000;
    return loc.toString(kb).rightJustified(20, QLatin1Char(' '));
}

QString VKMemoryText(const VKMemStatus &m, const QString &settingsFile, const QString &mainLanguageFile,
                     const QStringList &languageFiles)
{
    const QString I = QStringLiteral("<IND x=\"100\">");
    auto kb = [](quint64 b) { return VKFormatKByte(b); };
    // The words are the tables' texts, escaped: the page is rich text.
    auto L = [](const char *key, const char *builtIn) { return LogLabel(key, builtIn).toHtmlEscaped(); };
    // Each item is a bullet, an escaped label, an indent tag and the value, followed by the given
    // unit tail.
    auto item = [&](const char *key, const char *builtIn, const QString &value, const char *tail) {
        return QStringLiteral("<LI> ") + L(key, builtIn) + QLatin1Char(' ') + I + value + QLatin1String(tail);
    };
    QString t = QStringLiteral("<BR>");
    t += QStringLiteral("<A href=\"mem\" class=\"TOGGLE\" props=\"En|Dis\">") + L("Refresh", "Refresh") + QStringLiteral("</A>");
    t += QStringLiteral("<BR><BR>") + QStringLiteral("<UL>");
    t += QStringLiteral("<LI> ") + L("MemUsedShare", "Memory used:") + QLatin1Char(' ') + QString::number(m.Load)
       + QStringLiteral("%<BR>");
    t += QStringLiteral("<BR>");

    t += QStringLiteral("<B>") + L("MemPhysical", "Physical memory") + QStringLiteral("   </B><BR>");
    t += item("MemTotal", "Total:", kb(m.TotalPhys), " KByte <BR>");
    t += item("MemFree", "Free:", kb(m.AvailPhys), " KByte<BR>");
    // The "Used" figures clamp free to total, so they never go below 0.
    t += item("MemUsed", "Used:", kb(m.TotalPhys - qMin(m.AvailPhys, m.TotalPhys)), " KByte<BR>");
    t += QStringLiteral("<BR>");

    t += QStringLiteral("<B>") + L("MemPaging", "Paging file") + QStringLiteral("  </B><BR>");
    t += item("MemPagingTotal", "Total :", kb(m.TotalPage), " KByte<BR>");
    t += item("MemPagingFree", "Free :", kb(m.AvailPage), " KByte<BR>");
    t += item("MemUsed", "Used:", kb(m.TotalPage - qMin(m.AvailPage, m.TotalPage)), " KByte<BR>");
    t += QStringLiteral("<BR>");

    t += QStringLiteral("<B>") + L("MemVirtual", "Memoria virtuale") + QStringLiteral("   </B><BR>");
    t += item("MemTotal", "Total:", kb(m.TotalVirtual), " KByte<BR>");
    t += item("MemFree", "Free:", kb(m.AvailVirtual), " KByte<BR>");
    t += QStringLiteral("</UL>") + QStringLiteral("<BR>");

    t += QStringLiteral("<B>") + L("MemFolders", "Directory") + QStringLiteral("   </B><BR>");
    // File paths are escaped because the page is rich text. Each language file gets its own item.
    t += QStringLiteral("<LI> ") + L("MemSettingsFile", "Options FIle:") + QStringLiteral("  ")
       + settingsFile.toHtmlEscaped() + QStringLiteral(" <BR>");
    t += QStringLiteral("<LI> ") + L("MemMainLanguageFile", "Options FIle:") + QStringLiteral("  ")
       + mainLanguageFile.toHtmlEscaped() + QStringLiteral(" <BR>");
    for (const QString &f : languageFiles)
        t += QStringLiteral("<LI> ") + L("MemLanguageFile", "Language File:") + QStringLiteral("  ") + f.toHtmlEscaped()
           + QStringLiteral(" <BR>");
    return t;
}

// "D_XXXX" shows the word in decimal and its high and low bytes in hex and decimal. For example,
// D_1A2B gives 6699, with H 1A = 26 and L 2B = 43.
QString VKAnchorHint(const QString &anchor)
{
    static const QRegularExpression data(QStringLiteral("^D_([0-9A-Fa-f]{4})$"));
    static const QRegularExpression error(QStringLiteral("^M_([0-9A-Fa-f]{2})$"));
    auto hex2 = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    if (const auto m = data.match(anchor); m.hasMatch()) {
        const int v = m.captured(1).toInt(nullptr, 16);
        const int hi = v >> 8, lo = v & 0xFF;
        return QStringLiteral("<B>") + LogLabel("HintData", "DATA").toHtmlEscaped() + QStringLiteral("=<BR></B>") + m.captured(1).toUpper() + QStringLiteral("<IND x=\"35\"> = ")
             + QString::number(v) + QStringLiteral("<BR>H --> <IND x=\"35\">") + hex2(hi) + QStringLiteral("Hex = ")
             + QString::number(hi) + QStringLiteral("Dec") + QStringLiteral("<BR>L --> <IND x=\"35\">") + hex2(lo)
             + QStringLiteral("Hex = ") + QString::number(lo) + QStringLiteral("Dec");
    }
    // "M_XX" uses only the low nibble, so M_83 names code 3. Codes other than 1 to 3 get only the
    // heading, and any other anchor gives empty text.
    if (const auto m = error.match(anchor); m.hasMatch()) {
        QString t = QStringLiteral("<B>") + LogLabel("HintModbusError", "MODBUS ERROR").toHtmlEscaped() + QStringLiteral("<BR></B>");
        const auto code = [](const char *key, const char *builtIn) {
            return LNG_Text(QStringLiteral("MBUS"), QString::fromLatin1(key), QString::fromLatin1(builtIn)).toUpper().toHtmlEscaped();
        };
        switch (m.captured(1).toInt(nullptr, 16) & 0x0F) {
        case 1:
            t += QStringLiteral("1 = ") + code("ErrIllegalFunction", "Illegal function");
            break;
        case 2:
            t += QStringLiteral("2 = ") + code("ErrIllegalAddress", "Illegal data address");
            break;
        case 3:
            t += QStringLiteral("3 = ") + code("ErrIllegalValue", "Illegal data value");
            break;
        default:
            break;
        }
        return t;
    }
    return {};
}

int VKHexTextToDec(const QString &text)
{
    bool ok = false;
    const QString t = text.trimmed();
    // Returns 0 for text that is not hex, that has a sign, or that exceeds 0x7FFFFFFF. For
    // example, "FF" gives 255.
    const qlonglong v = t.toLongLong(&ok, 16);
    // "$" + text as a number: no sign, at most 32 bits.
    if (!ok || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) || v > 0x7FFFFFFFLL)
        return 0;
    return int(v);
}

QString VKDecToHexText(int value)
{
    // Keeps only the low 16 bits as four upper-case digits, so 300 gives "$012C" and -1 gives
    // "$FFFF".
    return QStringLiteral("$") + QStringLiteral("%1").arg(uint(value) & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper();
}

TVKSerPortMBus *VKCommLogFlags::Port() const
{
    return m_port ? m_port : PortaSeriale;
}

void VKCommLogFlags::SetLogEnabled(bool on)
{
    // Does nothing when there is neither a given port nor PortaSeriale. The other three setters
    // behave the same way.
    if (TVKSerPortMBus *p = Port())
        p->VKMemoLogEnabled = on;
}

void VKCommLogFlags::SetOnlyError(bool on)
{
    if (TVKSerPortMBus *p = Port())
        p->VKMemoLogOnlyError = on;
}

void VKCommLogFlags::SetDetail(bool on)
{
    if (TVKSerPortMBus *p = Port())
        p->VKMemoLogEnabledDeatil = on;
}

void VKCommLogFlags::SetWriteLogEnabled(bool on)
{
    if (TVKSerPortMBus *p = Port())
        p->VKMemoWriteLogEnabled = on;
}
