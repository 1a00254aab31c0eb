#pragma once
// INI text file with the rules our settings, help, recipe and module files need:
//  - section and key names compare without regard to ASCII case; the first occurrence wins
//    (a repeated section or key further down is kept in the file but never read or written);
//  - ';' lines, blank lines, unknown lines and their order are kept;
//  - a write edits the one line in place; a missing key goes after the last entry of its section,
//    a missing section is appended at the end;
//  - values are trimmed, and one matching pair of surrounding quotes is removed on reading;
//  - the file keeps the line ending it was found with (CRLF or LF; new files use CRLF), and every
//    save ends the last line with it (a file whose last line has none reads as cut); and its
//    encoding (UTF-8, or Latin-1 when the bytes are not valid UTF-8), decided by the first read
//    of the file in this process and kept by every later read and write of any object on it
//    (whatever path leads there): a value a Latin-1 file cannot hold is refused, never a reason
//    to re-encode the file;
//  - a file larger than its kind's limit (given with its name; MaxFileSize when none is) is not
//    read: it reads as empty, lastError says why, and nothing is written into it (a save would
//    lose what was never read), nor is it saved larger than that;
//  - every save replaces the file atomically (temporary file + rename), so a crash or a full disk
//    never leaves a half-written file;
//  - reads notice when another program or copy replaced the file and reload it;
//  - every method may be called from any thread.
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

class IniFile
{
public:
    explicit IniFile(const QString &fileName, qint64 maxFileSize = MaxFileSize);
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString fileName() const { return m_fileName; }

    // The largest INI file of any kind; each kind gives its own, smaller limit where it knows one.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
    qint64 maxFileSize() const { return m_maxFileSize; }

    // Reading never fails: a missing file, section or key (or, for numbers, a non-number) gives def.
    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    // Decimal integer ("-12"); "$1F" and "0x1F" are read as hexadecimal.
    int readInteger(const QString &section, const QString &key, int def) const;
    // True for a non-zero integer, false for zero, def otherwise.
    bool readBool(const QString &section, const QString &key, bool def) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;                          // spelled as in the file
    QStringList keys(const QString &section) const;        // spelled as in the file
    // Parses an integer the way readInteger does.
    static bool parseInteger(const QString &text, int *value);

    // Writing: with auto-save on (the default) each write reaches the disk at once. A write that
    // changes nothing does not touch the disk. Returns false (see lastError) when the file could not
    // be saved: with auto-save the file is then read again, so memory holds what the disk holds;
    // in a batch the change stays in memory until save() or reload().
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);   // "1" / "0"
    bool deleteKey(const QString &section, const QString &key);

    // A file written whole, nothing of the one it replaces kept: text (every line ended) goes to
    // the disk as UTF-8 in one atomic save, and every later read in this process, of any object
    // on the file, takes it as UTF-8. Refused over maxFileSize, the limit its readers read it
    // with. False with *error (file and reason) when not written.
    static bool writeWholeFile(const QString &fileName, const QString &text, QString *error,
                               qint64 maxFileSize = MaxFileSize);

    // Batch writing (recipe files with thousands of keys): turn auto-save off, write, then save().
    void setAutoSave(bool on);
    bool save();
    // Drops unsaved changes and reads the file again.
    void reload();

    QString lastError() const;
    // Why the file as it is now on the disk was not read (larger than its limit, or something
    // else than a file stands there), with its name; empty when it was read or is missing.
    QString readFault() const;

    // Files this program writes itself end their last line with a line end and hold every key
    // their save always writes: one that does not was cut (a crash, a full disk, a copy pulled
    // out early) and would show values it does not hold. WholeFault says what is wrong (callers
    // name the file); empty when the file as read is whole. A missing or unread file is a fault.
    struct Key {
        QString section, key;
    };
    QString wholeFault(const QVector<Key> &required) const;
    // The same first test on bytes read by another reader: the reason when the last line of
    // non-empty bytes has no line end, else empty.
    static QString lastLineFault(const QByteArray &bytes);
    static QString lastLineFault(const QString &text);

private:
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        QString raw;        // the line as found or written (no line end)
        QString name;       // section or key name, trimmed
        int eq = -1;        // position of '=' in raw (entries)
    };
    struct SectionIndex {
        int header = -1;            // line of "[name]"
        int end = -1;               // one past the last line of the block
        QHash<QString, int> keys;   // lower-cased key -> line (first occurrence)
        QStringList order;          // keys in file order, first occurrences only
    };

    void loadLocked() const;
    void checkFreshLocked() const;
    void reindexLocked() const;
    bool saveLocked();
    bool changedLocked();
    static QString valueOf(const Line &l);
    static Line parseLine(const QString &raw);
    static QString fold(const QString &s);

    QString m_fileName;
    qint64 m_maxFileSize = MaxFileSize;
    mutable QMutex m_mutex;
    mutable QVector<Line> m_lines;
    mutable QHash<QString, SectionIndex> m_index;   // lower-cased section -> first block
    mutable QStringList m_sectionOrder;
    mutable QString m_eol = QStringLiteral("\r\n");
    mutable bool m_finalEol = true;
    mutable bool m_latin1 = false;
    mutable bool m_bom = false;
    mutable bool m_loaded = false;
    mutable bool m_dirty = false;
    mutable bool m_tooLarge = false;   // the file on disk was over its limit and not read
    mutable qint64 m_tooLargeSize = 0;
    mutable QString m_unreadable;   // why the file on disk could not be read at all (not missing)
    mutable QByteArray m_stamp;   // identity of the file as last read or written
    bool m_autoSave = true;
    mutable QString m_error;
};
