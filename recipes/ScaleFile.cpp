#include "ScaleFile.h"
#include "VKFuncLang.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>

bool ScaleRecord::operator==(const ScaleRecord &o) const
{
    return Show == o.Show && Enabled == o.Enabled && ReadOnly == o.ReadOnly && Changed == o.Changed
        && NumPar == o.NumPar && Name == o.Name && BinVal == o.BinVal && Def == o.Def
        && Max == o.Max && Min == o.Min && UMMax == o.UMMax && UMMin == o.UMMin
        && UMDec == o.UMDec && UM == o.UM && Grp == o.Grp;
}

// ---- 80-bit extended -------------------------------------------------------------------------

void encodeExtended80(long double value, unsigned char out[10])
{
    std::memset(out, 0, 10);
    if (value == 0 || !std::isfinite(value))
        return;   // non-finite values never reach a file: they are stored as 0
    bool negative = std::signbit(value);
    long double mag = negative ? -value : value;
    int e = 0;
    long double m = std::frexp(mag, &e);   // mag = m * 2^e, 0.5 <= m < 1
    int biased = e - 1 + 16383;
    uint64_t significand = 0;
    if (biased <= 0) {
        // Too small for a normal number: store the denormal form (exponent field 0).
        long double scaled = std::ldexp(mag, 16382 + 63);
        significand = static_cast<uint64_t>(std::llround(scaled));
        biased = 0;
    } else if (biased >= 0x7FFF) {
        return;   // beyond the format's range; cannot come from a finite host value on x86
    } else {
        long double scaled = std::ldexp(m, 64);   // in [2^63, 2^64)
        if (scaled >= 18446744073709551615.0L)
            significand = UINT64_MAX;
        else
            significand = static_cast<uint64_t>(scaled);
    }
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(significand >> (8 * i));
    uint16_t se = static_cast<uint16_t>(biased) | (negative ? 0x8000 : 0);
    out[8] = static_cast<unsigned char>(se & 0xFF);
    out[9] = static_cast<unsigned char>(se >> 8);
}

bool decodeExtended80(const unsigned char in[10], long double *value)
{
    uint64_t significand = 0;
    for (int i = 0; i < 8; ++i)
        significand |= static_cast<uint64_t>(in[i]) << (8 * i);
    uint16_t se = static_cast<uint16_t>(in[8] | (in[9] << 8));
    bool negative = se & 0x8000;
    int exponent = se & 0x7FFF;
    *value = 0;
    if (exponent == 0x7FFF)
        return false;   // infinity or NaN
    if (exponent != 0 && !(significand >> 63))
        return false;   // unnormal: the x87 refuses it too
    if (exponent == 0 && significand == 0)
        return true;
    int shift = (exponent == 0 ? 1 : exponent) - 16383 - 63;
    long double v = std::ldexp(static_cast<long double>(significand), shift);
    *value = negative ? -v : v;
    return true;
}

// ---- Windows-1252 ----------------------------------------------------------------------------

namespace {
// 0x80..0x9F; the five positions the code page leaves free map to the C1 controls.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}
}

QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(cp1252Byte(c.unicode()));
    return out;
}

QString fromCp1252(const char *data, int size)
{
    QString out;
    out.reserve(size);
    for (int i = 0; i < size; ++i) {
        auto b = static_cast<unsigned char>(data[i]);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

QByteArray cp1252Field(const QString &text, int width)
{
    QByteArray b = toCp1252(text).left(width);
    if (b.size() < width)
        b.append(QByteArray(width - b.size(), ' '));
    return b;
}

// ---- records ---------------------------------------------------------------------------------

namespace {
void putU16(char *p, uint16_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

uint16_t getU16(const char *p)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(p[0])
                                 | (static_cast<unsigned char>(p[1]) << 8));
}

void putText(char *p, const QString &text, int width)
{
    QByteArray f = cp1252Field(text, width);
    std::memcpy(p, f.constData(), width);
}
}

QByteArray encodeScaleRecord(const ScaleRecord &r)
{
    QByteArray rec(scl::RecordSize, '\0');
    char *p = rec.data();
    p[scl::OffShow] = r.Show ? 1 : 0;
    p[scl::OffEnabled] = r.Enabled ? 1 : 0;
    p[scl::OffReadOnly] = r.ReadOnly ? 1 : 0;
    p[scl::OffChanged] = r.Changed ? 1 : 0;
    putText(p + scl::OffNumPar, r.NumPar, scl::NumParWidth);
    putText(p + scl::OffName, r.Name, scl::NameWidth);
    putU16(p + scl::OffBinVal, r.BinVal);
    putU16(p + scl::OffDef, r.Def);
    putU16(p + scl::OffMax, r.Max);
    putU16(p + scl::OffMin, r.Min);
    encodeExtended80(r.UMMax, reinterpret_cast<unsigned char *>(p + scl::OffUMMax));
    encodeExtended80(r.UMMin, reinterpret_cast<unsigned char *>(p + scl::OffUMMin));
    putU16(p + scl::OffUMDec, r.UMDec);
    putText(p + scl::OffUM, r.UM, scl::UMWidth);
    putU16(p + scl::OffGrp, r.Grp);
    return rec;
}

ScaleRecord decodeScaleRecord(const char *p, QString *problem)
{
    ScaleRecord r;
    r.Show = p[scl::OffShow] != 0;
    r.Enabled = p[scl::OffEnabled] != 0;
    r.ReadOnly = p[scl::OffReadOnly] != 0;
    r.Changed = p[scl::OffChanged] != 0;
    r.NumPar = fromCp1252(p + scl::OffNumPar, scl::NumParWidth).trimmed();
    r.Name = fromCp1252(p + scl::OffName, scl::NameWidth);
    r.BinVal = getU16(p + scl::OffBinVal);
    r.Def = getU16(p + scl::OffDef);
    r.Max = getU16(p + scl::OffMax);
    r.Min = getU16(p + scl::OffMin);
    QStringList bad;
    if (!decodeExtended80(reinterpret_cast<const unsigned char *>(p + scl::OffUMMax), &r.UMMax))
        bad << QStringLiteral("UMMax is not a number");
    if (!decodeExtended80(reinterpret_cast<const unsigned char *>(p + scl::OffUMMin), &r.UMMin))
        bad << QStringLiteral("UMMin is not a number");
    r.UMDec = getU16(p + scl::OffUMDec);
    r.UM = fromCp1252(p + scl::OffUM, scl::UMWidth).trimmed();
    r.Grp = getU16(p + scl::OffGrp);
    if (problem)
        *problem = bad.join(QStringLiteral(", "));
    return r;
}

QString scaleRecordFault(const ScaleRecord &r, int maxNumPar)
{
    QStringList bad;
    if (r.Min > r.Max)
        bad << LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("FaultMinAboveMax"), QStringLiteral("minimum %1 above maximum %2"))
                   .arg(r.Min)
                   .arg(r.Max);
    // A new recipe starts from the defaults: one outside the range would be a value the recipe's
    // own check refuses the moment it is saved or sent.
    else if (r.Def < r.Min || r.Def > r.Max)
        bad << LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("FaultDefOutside"), QStringLiteral("default %1 outside %2..%3"))
                   .arg(r.Def)
                   .arg(r.Min)
                   .arg(r.Max);
    // 0..2 are literal decimals; a larger rule is the index of the parameter giving them.
    if (r.UMDec > 2 && r.UMDec > maxNumPar)
        bad << LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("FaultDecimalsRule"), QStringLiteral("decimals rule %1 names no parameter"))
                   .arg(r.UMDec);
    if (!std::isfinite(r.UMMax) || !std::isfinite(r.UMMin))
        bad << LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("FaultLimitsNaN"), QStringLiteral("limits are not numbers"));
    return bad.join(QStringLiteral(", "));
}

// ---- files -----------------------------------------------------------------------------------

QString ScaleFile::notFoundText(const QString &path)
{
    return QStringLiteral("FIle %1 Not Found").arg(path);
}

QString ScaleFile::sizeFault(qint64 size, int needed)
{
    if (size == 0)
        return QStringLiteral("the file is empty");
    if (size < scl::RecordSize)
        return QStringLiteral("%1 bytes, shorter than one record of %2 bytes").arg(size).arg(scl::RecordSize);
    // Tables are read whole: one larger than any table can be is refused from its size alone.
    if (size > MaxRecords * scl::RecordSize)
        return QStringLiteral("%1 bytes, more than the %2 records of %3 bytes a table can hold")
            .arg(size)
            .arg(MaxRecords)
            .arg(scl::RecordSize);
    // Every table this program writes is whole records: a part of one at the end means the file
    // was cut, and what comes before it is no more trustworthy than what is missing.
    if (const qint64 tail = size % scl::RecordSize)
        return QStringLiteral("the file is cut: %1 whole records and %2 bytes of one more")
            .arg(size / scl::RecordSize)
            .arg(tail);
    if (needed > 0 && size / scl::RecordSize < needed)
        return QStringLiteral("%1 records for %2 parameters").arg(size / scl::RecordSize).arg(needed);
    return QString();
}

bool ScaleFile::check(const QString &path, int needed, QString *error)
{
    // Looked at as the reader opens it: only a file that is not there is "not found"; a folder, a
    // pipe or links that lead round in a circle are told as what they are.
    const WholeFileReader::Result opened = WholeFileReader::check(path, MaxRecords * scl::RecordSize);
    QString fault;
    if (opened.fault == WholeFileReader::Fault::Missing)
        fault = notFoundText(path);
    else if (opened.fault == WholeFileReader::Fault::NotAFile)
        fault = path + QStringLiteral(": ") + opened.reason;
    else if (!opened.ok() && opened.fault != WholeFileReader::Fault::TooLarge)
        fault = QStringLiteral("File %1 cannot be read: %2").arg(path, opened.reason);
    else if (const QString why = sizeFault(opened.size, needed); !why.isEmpty())
        fault = path + QStringLiteral(": ") + why;
    if (error)
        *error = fault;
    return fault.isEmpty();
}

bool ScaleFile::read(const QString &path, int needed, ScaleFileContent *out, QString *error, int maxNumPar)
{
    *out = ScaleFileContent();
    if (!check(path, needed, error))
        return false;
    // Bounded even when the file grew since the check: one byte over the limit is enough to refuse.
    QByteArray data;
    const WholeFileReader::Result read = WholeFileReader::read(path, MaxRecords * scl::RecordSize, &data);
    if (!read.ok() && read.fault != WholeFileReader::Fault::TooLarge) {
        if (error)
            *error = QStringLiteral("File %1 cannot be read: %2").arg(path, read.reason);
        return false;
    }
    // The file may have changed since the check: judge the bytes actually read.
    if (const QString why = sizeFault(read.ok() ? data.size() : read.size, needed); !why.isEmpty()) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    qsizetype whole = data.size() / scl::RecordSize;
    if (needed >= 0 && whole > needed)
        whole = needed;
    if (maxNumPar < 0)
        maxNumPar = int(data.size() / scl::RecordSize) - 1;
    QVector<ScaleRecord> records;
    records.reserve(whole);
    QStringList problems;
    for (qsizetype k = 0; k < whole; ++k) {
        QString problem;
        const ScaleRecord r = decodeScaleRecord(data.constData() + k * scl::RecordSize, &problem);
        const QString fault = scaleRecordFault(r, maxNumPar);
        if (!problem.isEmpty() || !fault.isEmpty()) {
            QStringList why;
            if (!problem.isEmpty())
                why << problem;
            if (!fault.isEmpty())
                why << fault;
            problems << QStringLiteral("record %1: %2").arg(k).arg(why.join(QStringLiteral(", ")));
        }
        records.append(r);
    }
    if (!problems.isEmpty()) {
        // A table with an impossible record is as untrustworthy as a cut one: nothing of it is used.
        constexpr int Shown = 10;
        QString list = problems.mid(0, Shown).join(QLatin1Char('\n'));
        if (problems.size() > Shown)
            list += QStringLiteral("\n... and %1 more").arg(problems.size() - Shown);
        if (error)
            *error = path + QStringLiteral(": ") + list;
        return false;
    }
    out->records = std::move(records);
    return true;
}

bool ScaleFile::write(const QString &path, const QVector<ScaleRecord> &records, QString *error)
{
    SafeSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("File %1 cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    for (const ScaleRecord &r : records) {
        if (f.write(encodeScaleRecord(r)) != scl::RecordSize)
            break;
    }
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("File %1 cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}
