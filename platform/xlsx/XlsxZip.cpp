/*
 * Implements the zip container behind the spreadsheet package. Reader::open copies the archive
 * bytes and parses only the central directory into Entry records, and Reader::read then unpacks
 * one entry on demand, checking size and checksum. Writer::add deflates each part straight into
 * the local data and appends its directory record to a second buffer. Writer::finish joins the two
 * buffers and adds the end record, so add must be called for every part before finish.
 */
#include "XlsxZip.h"

#include <QDateTime>
#include <QtEndian>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace Xlsx::Zip {

namespace {

constexpr quint32 SigLocal = 0x04034b50;
constexpr quint32 SigCentral = 0x02014b50;
constexpr quint32 SigEnd = 0x06054b50;
constexpr quint32 SigEnd64 = 0x06064b50;
constexpr quint32 SigEnd64Locator = 0x07064b50;
constexpr int LocalSize = 30, CentralSize = 46, EndSize = 22, End64LocatorSize = 20, End64Size = 56;
constexpr quint16 FlagEncrypted = 0x0001, FlagUtf8 = 0x0800;

// Little-endian fields of the byte array, each read only after its bounds were checked.
struct Bytes
{
    const QByteArray &b;
    // The second test is written as n <= size - at rather than at + n <= size, so a huge n cannot
    // overflow.
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= b.size() && n <= b.size() - at; }
    quint16 u16(qint64 at) const { return qFromLittleEndian<quint16>(b.constData() + at); }
    quint32 u32(qint64 at) const { return qFromLittleEndian<quint32>(b.constData() + at); }
    // The reader's rule is that a 64-bit value too large for qint64 becomes -1, which has() and
    // the negative-size checks in read then reject.
    qint64 u64(qint64 at) const
    {
        const quint64 v = qFromLittleEndian<quint64>(b.constData() + at);
        return v > quint64(std::numeric_limits<qint64>::max()) ? -1 : qint64(v);
    }
};

void put16(QByteArray &o, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    o.append(b, 2);
}
void put32(QByteArray &o, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    o.append(b, 4);
}

// crc32 takes a uInt length, so the data is fed in pieces of at most 2^30 bytes to stay within
// that type.
quint32 crcOf(const QByteArray &data)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const uInt n = uInt(std::min<qint64>(left, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(p), n);
        p += n;
        left -= n;
    }
    return quint32(crc);
}

} // namespace

bool Reader::open(const QByteArray &bytes)
{
    m_bytes = bytes;
    m_entries.clear();
    const Bytes b{m_bytes};
    // The end record sits at the end, after a comment of at most 64 KB.
    qint64 end = -1;
    // The scan goes backwards from the last place a 22-byte record fits, so the nearest signature
    // to the end wins; an archive shorter than 22 bytes never enters the loop.
    for (qint64 at = m_bytes.size() - EndSize; at >= 0 && at >= m_bytes.size() - EndSize - 0xFFFF; --at)
        if (b.u32(at) == SigEnd) {
            end = at;
            break;
        }
    if (end < 0)
        return false;
    qint64 count = b.u16(end + 10);
    qint64 dirSize = b.u32(end + 12);
    qint64 dirAt = b.u32(end + 16);
    // These are the disk numbers; any nonzero value means a multi-file archive.
    if (b.u16(end + 4) != 0 || b.u16(end + 6) != 0)
        return false;   // spans several files
    // A field at its all-ones maximum marks that the real value is in the 64-bit end record, which
    // the locator just before the end record points to.
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirAt == 0xFFFFFFFF) {
        const qint64 loc = end - End64LocatorSize;
        if (!b.has(loc, End64LocatorSize) || b.u32(loc) != SigEnd64Locator)
            return false;
        const qint64 rec = b.u64(loc + 8);
        if (!b.has(rec, End64Size) || b.u32(rec) != SigEnd64)
            return false;
        count = b.u64(rec + 32);
        dirSize = b.u64(rec + 40);
        dirAt = b.u64(rec + 48);
    }
    // Each directory record takes at least 46 bytes, so a count that cannot fit is refused before
    // the loop runs; for example, dirSize 460 allows at most 10 entries.
    if (!b.has(dirAt, dirSize) || count < 0 || count > dirSize / CentralSize)
        return false;
    qint64 at = dirAt;
    for (qint64 i = 0; i < count; ++i) {
        if (!b.has(at, CentralSize) || b.u32(at) != SigCentral)
            return false;
        Entry e;
        e.flags = b.u16(at + 8);
        e.method = b.u16(at + 10);
        e.crc = b.u32(at + 16);
        e.csize = b.u32(at + 20);
        e.usize = b.u32(at + 24);
        const int nameLen = b.u16(at + 28), extraLen = b.u16(at + 30), commentLen = b.u16(at + 32);
        e.offset = b.u32(at + 42);
        if (!b.has(at + CentralSize, qint64(nameLen) + extraLen + commentLen))
            return false;
        const char *name = m_bytes.constData() + at + CentralSize;
        e.name = (e.flags & FlagUtf8) ? QString::fromUtf8(name, nameLen) : QString::fromLatin1(name, nameLen);
        // The 64-bit sizes and offset follow in the extra field, each only where its field is full.
        for (qint64 x = at + CentralSize + nameLen, xEnd = x + extraLen; x + 4 <= xEnd;) {
            const quint16 id = b.u16(x), len = b.u16(x + 2);
            if (x + 4 + len > xEnd)
                break;
            if (id == 0x0001) {
                qint64 f = x + 4;
                // Only the fields that are full in the directory are present in the extra field,
                // in the order: unpacked size, packed size, offset.
                for (qint64 *field : {&e.usize, &e.csize, &e.offset})
                    if (*field == 0xFFFFFFFF && f + 8 <= x + 4 + len) {
                        *field = b.u64(f);
                        f += 8;
                    }
            }
            x += 4 + len;
        }
        m_entries.append(e);
        at += CentralSize + nameLen + extraLen + commentLen;
    }
    return true;
}

// This is a linear scan, so when two names differ only by case, the first in directory order is
// returned.
int Reader::find(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Reader::Fault Reader::read(int index, qint64 limit, QByteArray *out) const
{
    out->clear();
    const Entry &e = m_entries[index];
    const Bytes b{m_bytes};
    if ((e.flags & FlagEncrypted) || (e.method != 0 && e.method != 8) || e.csize < 0 || e.usize < 0
        || !b.has(e.offset, LocalSize) || b.u32(e.offset) != SigLocal)
        return Fault::Unreadable;
    // The data starts after the local header's own name and extra field, read at offsets 26 and
    // 28, whose lengths may differ from those in the directory.
    const qint64 dataAt = e.offset + LocalSize + b.u16(e.offset + 26) + b.u16(e.offset + 28);
    if (!b.has(dataAt, e.csize))
        return Fault::Damaged;
    const char *data = m_bytes.constData() + dataAt;
    if (e.method == 0) {
        if (e.csize > limit)
            return Fault::TooLarge;
        out->append(data, e.csize);
    } else {
        z_stream zs{};
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            return Fault::Unreadable;
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        zs.avail_in = uInt(std::min<qint64>(e.csize, std::numeric_limits<uInt>::max()));
        char chunk[65536];
        int rc = Z_OK;
        Fault fault = Fault::None;
        while (rc != Z_STREAM_END) {
            zs.next_out = reinterpret_cast<Bytef *>(chunk);
            zs.avail_out = sizeof chunk;
            rc = inflate(&zs, Z_NO_FLUSH);
            const qint64 n = qint64(sizeof chunk) - zs.avail_out;
            if (rc != Z_OK && rc != Z_STREAM_END) {
                fault = Fault::Damaged;   // bad data, or the data ends before the stream does
                break;
            }
            // The limit is checked before each append, so out never grows past limit even for a
            // stated size that understates the data.
            if (out->size() + n > limit) {
                fault = Fault::TooLarge;
                break;
            }
            out->append(chunk, n);
        }
        inflateEnd(&zs);
        if (fault != Fault::None) {
            out->clear();
            return fault;
        }
    }
    // The checksum is taken over the unpacked bytes, for stored and deflated parts alike.
    if (crcOf(*out) != e.crc) {
        out->clear();
        return Fault::Damaged;
    }
    return Fault::None;
}

bool Writer::add(const QString &name, const QByteArray &data)
{
    const QByteArray n = name.toUtf8();
    // The data-size check also guarantees that the uInt casts of data.size() below do not
    // truncate.
    if (data.size() >= 0xFFFFFFFF || m_count >= 0xFFFF || n.size() > 0xFFFF)
        return false;
    z_stream zs{};
    if (deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    QByteArray packed;
    // The buffer is sized by deflateBound, so the single Z_FINISH call is expected to end the
    // stream; any other result refuses the part.
    packed.resize(qsizetype(deflateBound(&zs, uLong(data.size()))));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(packed.data());
    zs.avail_out = uInt(packed.size());
    const int rc = deflate(&zs, Z_FINISH);
    packed.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    // The next local header's offset must fit the 32-bit offset field, since no 64-bit records are
    // written.
    if (rc != Z_STREAM_END || m_out.size() + packed.size() + n.size() + LocalSize >= 0xFFFFFFFF)
        return false;

    const QDateTime now = QDateTime::currentDateTime();
    // This is the two-second time field: 14:30:47 gives (14 << 11) | (30 << 5) | 23.
    const quint16 time = quint16((now.time().hour() << 11) | (now.time().minute() << 5) | (now.time().second() / 2));
    // Years before 1980 are clamped to 1980, because the field counts years from 1980.
    const quint16 date = quint16(((std::max(now.date().year(), 1980) - 1980) << 9) | (now.date().month() << 5) | now.date().day());
    // ASCII names encode identically in UTF-8 and Latin-1 and get no flag; a name such as "é"
    // gives two UTF-8 bytes against one Latin-1 byte and is flagged UTF-8.
    const quint16 flags = (n == name.toLatin1()) ? 0 : FlagUtf8;
    const quint32 crc = crcOf(data);
    const quint32 offset = quint32(m_out.size());
    // The local header and the directory record share these fields in the same order.
    auto common = [&](QByteArray &o) {
        put16(o, 20);   // version needed: deflate
        put16(o, flags);
        put16(o, 8);
        put16(o, time);
        put16(o, date);
        put32(o, crc);
        put32(o, quint32(packed.size()));
        put32(o, quint32(data.size()));
        put16(o, quint16(n.size()));
        put16(o, 0);   // extra
    };
    put32(m_out, SigLocal);
    common(m_out);
    m_out.append(n);
    m_out.append(packed);

    put32(m_directory, SigCentral);
    // The directory record has a "made by" field before the shared fields, which the local header
    // lacks.
    put16(m_directory, 20);   // made by
    common(m_directory);
    put16(m_directory, 0);   // comment
    put16(m_directory, 0);   // disk
    put16(m_directory, 0);   // internal attributes
    put32(m_directory, 0);   // external attributes
    put32(m_directory, offset);
    m_directory.append(n);
    ++m_count;
    return true;
}

QByteArray Writer::finish()
{
    // The end record is built on a copy, so m_out and m_directory are left unchanged by this call.
    QByteArray o = m_out;
    const quint32 dirAt = quint32(o.size());
    o.append(m_directory);
    put32(o, SigEnd);
    // Two zero disk numbers, then the entry count for this disk and in total, which are the same
    // because there is only one disk.
    put16(o, 0);
    put16(o, 0);
    put16(o, quint16(m_count));
    put16(o, quint16(m_count));
    put32(o, quint32(m_directory.size()));
    put32(o, dirAt);
    put16(o, 0);
    return o;
}

} // namespace Xlsx::Zip
