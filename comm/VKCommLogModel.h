#pragma once
// Behaviour of the communication log window without its widgets: the log flags its check boxes
// drive, the saved log file, the status text of the Modbus master, the memory figures of the PC,
// the hints of data and error anchors, and the hex/decimal converter.
#include <QString>
#include <QStringList>
#include <cstdint>

class TVKSerPortMBus;
class TVKCommLog;

// A log line as plain text: tags removed, entities turned back into their characters.
QString VKStripLogMarkup(const QString &line);

// The saved log: a header, then the port, read and write lines under their titles, CRLF between
// lines, markup removed.
QString VKCommLogSaveText(const QStringList &port, const QStringList &read, const QStringList &write);
// Writes the saved log as UTF-16LE without byte-order mark, replacing the file atomically. A
// failure is shown in the red message box (file and reason) and returns false.
bool VKCommLogSave(const QString &fileName, const TVKCommLog &log);
// The file the save dialog proposes: "Logs.txt" in the program folder.
QString VKCommLogDefaultFile();

// Status lines of the Modbus master (GetRSPortStatus); empty while the port has no master yet.
QStringList VKPortStatusLines(const TVKSerPortMBus &port);

// Memory of the PC in bytes (Linux: sysinfo, /proc/meminfo, /proc/self/status).
struct VKMemStatus {
    int Load = 0;              // memory in use, percent
    quint64 TotalPhys = 0, AvailPhys = 0;
    quint64 TotalPage = 0, AvailPage = 0;       // swap
    quint64 TotalVirtual = 0, AvailVirtual = 0; // this process's address space
};
VKMemStatus VKReadMemStatus();
// bytes / 1000 with thousands separators, no decimals, right-aligned in 20 characters.
QString VKFormatKByte(quint64 bytes);
// The memory page's text; files lists the settings file, the main language table and the
// language tables of the registry's recipes (the first two labelled "Options FIle", the rest
// "Language File").
QString VKMemoryText(const VKMemStatus &m, const QString &settingsFile, const QString &mainLanguageFile,
                     const QStringList &languageFiles);

// Hint of an anchor of the log lists: "D_hhhh" explains a data word, "M_hh" a Modbus error code;
// an empty text for anything else.
QString VKAnchorHint(const QString &anchor);

// Converter strip: the value of "$" + text (0 when it is no hexadecimal number), and "$" + the
// 4-digit hexadecimal form of a value.
int VKHexTextToDec(const QString &text);
QString VKDecToHexText(int value);

// The check boxes of the window and the port object's log flags. Three boxes ("En Log", "En Polling
// Log" of the Log Msg page, "Show Data") drive the same read-log flag.
class VKCommLogFlags
{
public:
    explicit VKCommLogFlags(TVKSerPortMBus *port = nullptr) : m_port(port) {}
    void SetPort(TVKSerPortMBus *port) { m_port = port; }
    TVKSerPortMBus *Port() const;   // the given port, else PortaSeriale

    void SetLogEnabled(bool on);        // En Log, En Polling Log (Log Msg), Show Data
    void SetOnlyError(bool on);         // Only Error
    void SetDetail(bool on);            // En Detail
    void SetWriteLogEnabled(bool on);   // En Polling Log (WRITE)

private:
    TVKSerPortMBus *m_port;
};
