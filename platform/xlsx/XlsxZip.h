#pragma once
// The zip container of a spreadsheet package, on the compression library the toolkit already
// loads: reading what other programs write (stored or deflated parts, data descriptors, the
// 64-bit records) and writing deflated parts. Kept to what a package needs: no encryption, no
// archives spanning several files.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace Xlsx::Zip {

class Reader
{
public:
    // False when the bytes hold no readable archive (no end record, a directory out of bounds).
    bool open(const QByteArray &bytes);
    // Index of the part of that name, compared without regard to case; -1 when none.
    int find(const QString &name) const;
    // The unpacked size the directory states (not trusted by read).
    qint64 statedSize(int index) const { return m_entries[index].usize; }

    enum class Fault { None, Unreadable, TooLarge, Damaged };
    // Unpacks a part, never more than limit bytes; Damaged when its data or checksum is wrong.
    Fault read(int index, qint64 limit, QByteArray *out) const;

private:
    struct Entry
    {
        QString name;
        quint16 flags = 0, method = 0;
        quint32 crc = 0;
        qint64 csize = 0, usize = 0, offset = 0;
    };
    QByteArray m_bytes;
    QVector<Entry> m_entries;
};

class Writer
{
public:
    // Adds a deflated part; false when the archive cannot take it (the 32-bit limits).
    bool add(const QString &name, const QByteArray &data);
    // The whole archive: the parts, their directory and the end record.
    QByteArray finish();

private:
    QByteArray m_out;
    QByteArray m_directory;
    int m_count = 0;
};

} // namespace Xlsx::Zip
