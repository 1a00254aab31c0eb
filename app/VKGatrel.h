#pragma once
// The fieldbus module's settings file (CONFIG.INI on the module's USB disk): what the page shows of
// it and what it writes back. No widgets, so tests drive it directly.
#include <QByteArray>
#include <QString>
#include <memory>

class IniFile;

// Bus types the module reports in [FIELDB] TYPE.
constexpr int _BUS_NONE = 0;
constexpr int _BUS_PROFIBUS = 19;
constexpr int _BUS_PROFINET = 21;

// The text a missing key shows in its field (the module's own spelling).
extern const QString VKGatrelUnknown;

struct VKGatrelValues
{
    QString Desc, Ver;              // [INFO]
    QString IpAddr, NetMask, Gateway;   // [ETH]
    bool IpMissing = true, MaskMissing = true, GatewayMissing = true;
    int FbAddr = 1;                 // [PROFIBUS] FBADDR, 0..1000 (a file with another is refused)
    int Type = 99;                  // [FIELDB] TYPE
};

// Which fieldbus entries of the list are visible.
struct VKGatrelEntries
{
    bool Profinet = false;
    bool Profibus = false;
    bool ModbusTcp = false;
    bool operator==(const VKGatrelEntries &) const = default;
};

class VKGatrelConf
{
public:
    VKGatrelConf();
    ~VKGatrelConf();

    // A module settings file is a few lines of text.
    static constexpr qint64 MaxFileSize = 64 * 1024;
    // Why these bytes are no module settings file: empty, larger than MaxFileSize, a control byte
    // (binary), a line that is no section, key=value pair or comment (a cut file), or none of the
    // sections [INFO], [ETH], [PROFIBUS], [FIELDB]. Empty when fine.
    static QString ContentFault(const QByteArray &bytes);
    // ContentFault of the file on disk; *error names the file and the fault.
    static bool CheckFile(const QString &fileName, QString *error);

    // Checks and reads the whole file first; on an error nothing changes (the file open before
    // stays the open one) and *error says which file and what is wrong (section and key for a
    // bad number). Copies a save of the file left when it was killed are removed first.
    bool Open(const QString &fileName, QString *error);
    bool IsOpen() const { return m_ini != nullptr; }
    QString FileName() const;
    const VKGatrelValues &Values() const { return m_values; }
    // Releases the file.
    void Close();

    // Writes the three addresses and the Profibus address into the open file, leaving every other
    // line as it is. An address field still showing the placeholder of a missing key is left out.
    // Any other text that is not four numbers 0..255 refuses the whole save with the field named,
    // and so does a Profibus address outside FbAddrMin..FbAddrMax (the range message).
    // A file that has gone, or that CheckFile now refuses, is not written. False with *error set
    // when refused or when the file could not be written. No file: true, nothing done.
    bool Save(const QString &ip, const QString &mask, const QString &gateway, int fbAddr, QString *error);

    // Whether fields showing these values differ from what the open file holds (as opened or last
    // saved); false with no file open.
    bool Differs(const QString &ip, const QString &mask, const QString &gateway, int fbAddr) const;

    // The text of pnlDescription for the open file (description and version escaped).
    QString DescriptionHtml() const;

    // Entries after a file of this bus type was read over the entries shown before.
    static VKGatrelEntries EntriesFor(int type, VKGatrelEntries before);
    // A numeric value as the module writes it: "#" starts a comment, the rest is trimmed.
    static bool ParseNumber(const QString &raw, int *value);
    // The Profibus station addresses a module takes, and the range message for any other.
    static constexpr int FbAddrMin = 0;
    static constexpr int FbAddrMax = 1000;
    static QString FbAddrRangeText();
    static bool IsAddress(const QString &text);

private:
    std::unique_ptr<IniFile> m_ini;
    VKGatrelValues m_values;
};
