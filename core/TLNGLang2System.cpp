#include "TLNGLang2System.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"
#include "TLNGText.h"
#include "VKFuncLang.h"
#include "VKUtils.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace lngtext;

namespace {

constexpr int OffSection = 0, OffKey = 100, OffTpy = 200, OffValue = 300, OffLn1 = 302;

TLNGLang2System::RecipeValueSource &recipeValueSource()
{
    static TLNGLang2System::RecipeValueSource source;
    return source;
}

// Compares a stored field with an already normalized asked value, without allocating: the
// lookups run inside page timers over tables of thousands of rows.
bool matches(const QString &field, const QString &asked)
{
    QStringView t = trimmed(field);
    if (t.size() != asked.size())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (asciiLower(t[i].unicode()) != asked[i].unicode())
            return false;
    return true;
}

// The parameter number of a "txt_NNN" row: up to three characters after "txt_", 0 when they
// are not a number.
int variantParameter(QStringView tpy)
{
    QStringView digits = trimmed(tpy).mid(4, 3);
    if (digits.isEmpty())
        return 0;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return 0;
    return digits.toInt();
}

void putField(QByteArray &out, int offset, const QString &text, int width)
{
    auto *p = reinterpret_cast<uchar *>(out.data()) + offset;
    for (int i = 0; i < width; ++i) {
        char16_t u = u' ';
        if (i < text.size()) {
            u = text[i].unicode();
            // Cutting between the halves of a surrogate pair would store half a character.
            if (i == width - 1 && QChar::isHighSurrogate(u))
                u = u' ';
        }
        qToLittleEndian<quint16>(u, p + 2 * i);
    }
}

QString getField(const char *data, int offset, int width)
{
    QString s(width, Qt::Uninitialized);
    qFromLittleEndian<quint16>(data + offset, width, s.data());
    return s;
}

QString padded(const QString &s, int width)
{
    return s.size() >= width ? s : s + QString(width - s.size(), QChar(u' '));
}

QString programFolder(const QString &own)
{
    QString folder = own;
    if (folder.isEmpty())
        folder = VKApplicationPath;
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Table names end up in file names (a model key, '_' and a revision from the settings file):
// only a plain name may address a file, never a path out of the program's doc folder.
bool isPlainTableName(const QString &name)
{
    if (name.isEmpty() || name.contains(QStringLiteral("..")))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-' && c != u'.')
            return false;
    return true;
}

} // namespace

bool TLNGRecord::operator==(const TLNGRecord &o) const
{
    if (Section != o.Section || Key != o.Key || Tpy != o.Tpy || Value != o.Value)
        return false;
    for (int i = 0; i < LNG_LANGUAGES; ++i)
        if (Ln[i] != o.Ln[i])
            return false;
    return true;
}

void TLNGLang2System::SetRecipeValueSource(RecipeValueSource source)
{
    recipeValueSource() = std::move(source);
}

TLNGLang2System::TLNGLang2System(const QString &tabName)
    : FileName(QStringLiteral("LNG_") + tabName), TabName(tabName)
{
}

TLNGLang2System::~TLNGLang2System()
{
    if (LNG_MainTable() == this)
        LNG_SetMainTable(nullptr);
    if (LNG_ModelTable() == this)
        LNG_SetModelTable(nullptr, 0);
}

QString TLNGLang2System::filePath() const
{
    return programFolder(ProgramFolder) + PathLang + FileName + QStringLiteral(".lng");
}

// ---------------------------------------------------------------- files

QByteArray TLNGLang2System::EncodeRecord(const TLNGRecord &r)
{
    QByteArray out(LNG_RECORD_SIZE, '\0');
    putField(out, OffSection, r.Section, LNG_MAXCHAR_Section);
    putField(out, OffKey, r.Key, LNG_MAXCHAR_Key);
    putField(out, OffTpy, r.Tpy, LNG_MAXCHAR_Tpy);
    qToLittleEndian<quint16>(r.Value, reinterpret_cast<uchar *>(out.data()) + OffValue);
    for (int l = 0; l < LNG_LANGUAGES; ++l)
        putField(out, OffLn1 + l * 2 * LNG_MAXCHAR_Ln1, r.Ln[l], LNG_MAXCHAR_Ln1);
    return out;
}

TLNGRecord TLNGLang2System::DecodeRecord(const char *data)
{
    TLNGRecord r;
    r.Section = getField(data, OffSection, LNG_MAXCHAR_Section);
    r.Key = getField(data, OffKey, LNG_MAXCHAR_Key);
    r.Tpy = getField(data, OffTpy, LNG_MAXCHAR_Tpy);
    r.Value = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(data) + OffValue);
    for (int l = 0; l < LNG_LANGUAGES; ++l)
        r.Ln[l] = getField(data, OffLn1 + l * 2 * LNG_MAXCHAR_Ln1, LNG_MAXCHAR_Ln1);
    return r;
}

QString TLNGLang2System::SizeFault(qint64 size)
{
    if (size == 0)
        return QStringLiteral("the file is empty");
    if (size < LNG_RECORD_SIZE)
        return QStringLiteral("%1 bytes, shorter than one record of %2 bytes").arg(size).arg(LNG_RECORD_SIZE);
    // Larger than any table: said so, with the limit, whatever its last record looks like.
    if (size / LNG_RECORD_SIZE > LNG_MAX_ROWS)
        return QStringLiteral("%1 rows, a table holds at most %2").arg(size / LNG_RECORD_SIZE).arg(LNG_MAX_ROWS);
    // Tables are written as whole records only: a part of one at the end means the file was cut.
    if (const qint64 tail = size % LNG_RECORD_SIZE)
        return QStringLiteral("the file is cut: %1 whole records and %2 bytes of one more")
            .arg(size / LNG_RECORD_SIZE)
            .arg(tail);
    return QString();
}

bool TLNGLang2System::CheckFile(const QString &path, QString *error)
{
    // Looked at as the reader opens it: only a file that is not there is "not found"; a folder, a
    // pipe or links that lead round in a circle are told as what they are.
    const WholeFileReader::Result opened = WholeFileReader::check(path, qint64(LNG_MAX_ROWS) * LNG_RECORD_SIZE);
    QString fault;
    if (opened.fault == WholeFileReader::Fault::Missing)
        fault = QStringLiteral("FIle %1 Not Found").arg(path);
    else if (opened.fault == WholeFileReader::Fault::NotAFile)
        fault = path + QStringLiteral(": ") + opened.reason;
    else if (!opened.ok() && opened.fault != WholeFileReader::Fault::TooLarge)
        fault = QStringLiteral("File %1 cannot be read: %2").arg(path, opened.reason);
    else if (const QString why = SizeFault(opened.size); !why.isEmpty())
        fault = path + QStringLiteral(": ") + why;
    if (error)
        *error = fault;
    return fault.isEmpty();
}

namespace {

// The largest file a table can be; SizeFault refuses anything larger by its rows.
constexpr qint64 LargestTable = qint64(LNG_MAX_ROWS) * LNG_RECORD_SIZE;

// The file's records as bytes, or false with *error naming the file and the fault: the table is
// taken whole or not at all.
bool readRecords(const QString &path, QByteArray *data, QString *error)
{
    if (!TLNGLang2System::CheckFile(path, error))
        return false;
    // Bounded even when the file grew since the check: one byte over the largest table refuses it.
    if (!WholeFileReader::read(path, LargestTable, data, error))
        return false;
    // The file may have changed since the check: judge the bytes actually read.
    if (const QString why = TLNGLang2System::SizeFault(data->size()); !why.isEmpty()) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

// The packed form of a table's records: each record's value, a mask of its one-byte fields, then
// each text field cut after its last unit that is not the U+0020 padding, with its length. A field
// whose units all fit in a byte (nearly all of them) keeps one byte per unit. Padding and the
// empty high bytes are most of a file, so this leaves the compressor a fraction of the bytes;
// unpacking pads again and gives the file's bytes.
constexpr int PackedFields = 3 + LNG_LANGUAGES;
constexpr int FieldOffset[PackedFields] = {OffSection, OffKey, OffTpy, OffLn1, OffLn1 + 256, OffLn1 + 512,
                                           OffLn1 + 768, OffLn1 + 1024, OffLn1 + 1280};
constexpr int FieldUnits[PackedFields] = {LNG_MAXCHAR_Section, LNG_MAXCHAR_Key, LNG_MAXCHAR_Tpy, LNG_MAXCHAR_Ln1,
                                          LNG_MAXCHAR_Ln1, LNG_MAXCHAR_Ln1, LNG_MAXCHAR_Ln1, LNG_MAXCHAR_Ln1,
                                          LNG_MAXCHAR_Ln1};

void packRecord(const char *rec, QByteArray *out)
{
    char buffer[4 + PackedFields * (1 + 2 * LNG_MAXCHAR_Ln1)];
    char *o = buffer + 4;
    quint16 narrow = 0;
    for (int f = 0; f < PackedFields; ++f) {
        const char *field = rec + FieldOffset[f];
        int units = FieldUnits[f];
        while (units > 0 && field[2 * units - 2] == ' ' && field[2 * units - 1] == 0)
            --units;
        bool oneByte = true;
        for (int i = 0; i < units && oneByte; ++i)
            oneByte = field[2 * i + 1] == 0;
        *o++ = char(units);
        if (oneByte) {
            narrow |= quint16(1u << f);
            for (int i = 0; i < units; ++i)
                *o++ = field[2 * i];
        } else {
            o = std::copy(field, field + 2 * units, o);
        }
    }
    std::copy(rec + OffValue, rec + OffValue + 2, buffer);
    qToLittleEndian(narrow, buffer + 2);
    out->append(buffer, o - buffer);
}

QByteArray unpack(const QByteArray &stored, bool compressed)
{
    const QByteArray packed = compressed ? qUncompress(stored) : stored;
    QByteArray records;
    const char *p = packed.constData();
    const char *end = p + packed.size();
    while (end - p >= 4) {
        QByteArray rec(LNG_RECORD_SIZE, '\0');
        for (int i = 0; i < LNG_RECORD_SIZE; i += 2)
            rec[i] = ' ';
        std::copy(p, p + 2, rec.data() + OffValue);
        const quint16 narrow = qFromLittleEndian<quint16>(p + 2);
        p += 4;
        for (int f = 0; f < PackedFields; ++f) {
            const int units = end > p ? quint8(*p) : 0;
            const bool oneByte = narrow & (1u << f);
            const int bytes = oneByte ? units : 2 * units;
            if (end - p < 1 + bytes || units > FieldUnits[f])
                return records;   // never happens to what pack made
            char *to = rec.data() + FieldOffset[f];
            if (oneByte) {
                for (int i = 0; i < units; ++i) {
                    to[2 * i] = p[1 + i];
                    to[2 * i + 1] = 0;
                }
            } else {
                std::copy(p + 1, p + 1 + bytes, to);
            }
            p += 1 + bytes;
        }
        records.append(rec);
    }
    return records;
}

QVector<TLNGRecord> decodeAll(const QByteArray &data)
{
    const qsizetype n = data.size() / LNG_RECORD_SIZE;
    QVector<TLNGRecord> rows;
    rows.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        rows.append(TLNGLang2System::DecodeRecord(data.constData() + i * LNG_RECORD_SIZE));
    return rows;
}

// The fault in the user's language: the file layer words it in English.
void showRed(const QString &text) { VKShowMsg(VKFileReasonText(text).toHtmlEscaped(), VKclAlarm, VKbtOk); }

void refuseTableName(const QString &name)
{
    VKShowMsg(LNG_Text(QStringLiteral("MSG"), QStringLiteral("LNG_Bad_TableName"),
                       QStringLiteral("Language table name \"%1\" is not a plain file name"))
                  .arg(name.toHtmlEscaped()),
              VKclAlarm, VKbtOk);
}

} // namespace

bool TLNGLang2System::LoadFile(const QString &path, QString *error)
{
    QByteArray data;
    if (!readRecords(path, &data, error))
        return false;
    SetRows(decodeAll(data));
    return true;
}

bool TLNGLang2System::loadCompact(const QString &path, QString *error)
{
    auto failWith = [&](const QString &why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    };
    if (!CheckFile(path, error))
        return false;
    // A block of records at a time: the index and the packed records grow as the file is read,
    // without the whole file in memory. The table changes only once the file was read whole.
    const qint64 size = QFileInfo(path).size();
    QVector<CompactRow> index;
    QString pool;
    QByteArray packed;
    index.reserve(qMin<qint64>(size / LNG_RECORD_SIZE, LNG_MAX_ROWS));
    packed.reserve(qMin(size, LargestTable) / 12);   // about what padding and empty high bytes leave of the records
    qint64 total = 0;
    const WholeFileReader::Result read =
        WholeFileReader::readBlocks(path, LargestTable, 64 * LNG_RECORD_SIZE, [&](const char *block, qint64 filled) {
            total += filled;
            for (qint64 at = 0; at + LNG_RECORD_SIZE <= filled; at += LNG_RECORD_SIZE) {
                indexRecord(block + at, index, pool);
                packRecord(block + at, &packed);
            }
            return true;
        });
    // Grown past the largest table since the check: the message counts the file's rows.
    if (read.fault == WholeFileReader::Fault::TooLarge)
        total = read.size;
    else if (!read.ok())
        return failWith(read.reason);
    // The file may have changed since the check: judge the bytes actually read.
    if (const QString why = SizeFault(total); !why.isEmpty())
        return failWith(why);
    Rows.clear();
    m_index = std::move(index);
    m_index.squeeze();
    m_pool = std::move(pool);
    m_pool.squeeze();
    m_indexLang = ActiveLang;
    m_packedCompressed = m_compressPacked;
    m_packed = m_packedCompressed ? qCompress(packed, 1) : std::move(packed);
    m_packed.squeeze();   // both reserved room for more
    m_compact = true;
    Count = uint16_t(m_index.size());
    return true;
}

void TLNGLang2System::indexRecord(const char *rec, QVector<CompactRow> &index, QString &pool) const
{
    char16_t field[LNG_MAXCHAR_Ln1];
    auto unitsOf = [&](int offset, int width) {
        qFromLittleEndian<quint16>(rec + offset, width, field);
        return QStringView(field, width);
    };
    auto store = [&](QStringView text, quint32 *offset, quint16 *length) {
        *offset = quint32(pool.size());
        *length = quint16(text.size());
        pool.append(text);
    };
    CompactRow r;
    // Rows of one section follow each other: their section is stored once.
    const QString section = normalized(unitsOf(OffSection, LNG_MAXCHAR_Section));
    if (!index.isEmpty() && QStringView(pool).mid(index.last().section, index.last().sectionLen) == section) {
        r.section = index.last().section;
        r.sectionLen = index.last().sectionLen;
    } else {
        store(section, &r.section, &r.sectionLen);
    }
    store(normalized(unitsOf(OffKey, LNG_MAXCHAR_Key)), &r.key, &r.keyLen);
    const QStringView tpy = unitsOf(OffTpy, LNG_MAXCHAR_Tpy);
    r.type = quint8(rowType(tpy));
    r.variantPar = quint16(variantParameter(tpy));
    r.value = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(rec) + OffValue);
    if (ActiveLang >= 1 && ActiveLang <= LNG_LANGUAGES) {
        QStringView text = unitsOf(OffLn1 + (ActiveLang - 1) * 2 * LNG_MAXCHAR_Ln1, LNG_MAXCHAR_Ln1);
        qsizetype e = text.size();
        while (e > 0 && isBlank(text[e - 1]))
            --e;
        store(text.left(e), &r.text, &r.textLen);
    }
    index.append(r);
}

void TLNGLang2System::buildIndex(const QByteArray &data)
{
    const qsizetype n = data.size() / LNG_RECORD_SIZE;
    m_index.clear();
    m_index.reserve(n);
    m_pool.clear();
    m_indexLang = ActiveLang;
    for (qsizetype i = 0; i < n; ++i)
        indexRecord(data.constData() + i * LNG_RECORD_SIZE, m_index, m_pool);
    m_pool.squeeze();
    m_index.squeeze();
}

void TLNGLang2System::dropCompact()
{
    m_compact = false;
    m_pending = false;
    m_packed.clear();
    m_index.clear();
    m_pool.clear();
}

QString TLNGLang2System::SaveCopyName(const QString &path) { return path + QStringLiteral(".saving"); }

bool TLNGLang2System::SaveFile(const QString &path, QString *error) const
{
    // The whole table goes to a copy of a name of our own, which is then renamed over the table:
    // the table is always whole, and a copy that a kill left behind is known by its name. A
    // table the user made read-only is not replaced, and a replaced one keeps its permissions.
    QByteArray bytes;
    const QVector<TLNGRecord> rows = AllRows();
    bytes.reserve(rows.size() * LNG_RECORD_SIZE);
    for (const TLNGRecord &r : rows)
        bytes += EncodeRecord(r);
    return SafeSaveFile::writeWhole(path, bytes, error);
}

QStringList TLNGLang2System::RemoveSaveLeftovers(const QString &folder)
{
    QStringList removed;
    const QDir dir(folder);
    const QStringList copies = dir.entryList({SaveCopyName(QStringLiteral("LNG_*.lng"))}, QDir::Files | QDir::System);
    for (const QString &name : copies)
        if (QFile::remove(dir.filePath(name)))
            removed << name;
    return removed + SafeSaveFile::RemoveLeftovers(folder, {QStringLiteral("lng")});
}

int TLNGLang2System::Read()
{
    m_pending = false;
    return readNow();
}

int TLNGLang2System::readNow()
{
    const QString path = filePath();
    FullFileName = path;
    if (!isPlainTableName(TabName)) {
        refuseTableName(TabName);
        return 0;
    }
    QString error;
    if (!(m_compactReads ? loadCompact(path, &error) : LoadFile(path, &error))) {
        showRed(error);
        return 0;
    }
    return Count;
}

bool TLNGLang2System::CheckForFirstUse()
{
    const QString path = filePath();
    FullFileName = path;
    if (!isPlainTableName(TabName)) {
        refuseTableName(TabName);
        return false;
    }
    // The same check the read makes, so a table is refused at start-up for what its read would
    // refuse it for.
    QString error;
    if (!CheckFile(path, &error)) {
        showRed(error);
        return false;
    }
    Rows.clear();
    dropCompact();
    m_pending = true;
    Count = uint16_t(QFileInfo(path).size() / LNG_RECORD_SIZE);
    return true;
}

void TLNGLang2System::ensureRead() const
{
    if (!m_pending)
        return;
    // Reading on first use changes no answer the table gives, only when the file is read.
    auto *self = const_cast<TLNGLang2System *>(this);
    self->m_pending = false;
    self->Count = 0;
    self->readNow();
}

void TLNGLang2System::ChangeLang(int language)
{
    ActiveLang = uint16_t(language);
    // The index already holds this language's texts when the table was read in it.
    if (m_compact && !m_pending && m_indexLang != ActiveLang)
        buildIndex(unpack(m_packed, m_packedCompressed));
}

int TLNGLang2System::rowCount() const
{
    ensureRead();
    return m_compact ? int(m_index.size()) : qMin<int>(Count, Rows.size());
}

QVector<TLNGRecord> TLNGLang2System::AllRows() const
{
    ensureRead();
    if (m_compact)
        return decodeAll(unpack(m_packed, m_packedCompressed));
    return Rows.mid(0, rowCount());
}

bool TLNGLang2System::SetRows(const QVector<TLNGRecord> &rows)
{
    if (rows.size() > LNG_MAX_ROWS)
        return false;
    dropCompact();
    Rows = rows;
    Count = uint16_t(rows.size());
    return true;
}

bool TLNGLang2System::Save()
{
    QString error;
    if (!isPlainTableName(TabName)) {
        refuseTableName(TabName);
        return false;
    }
    if (!SaveFile(filePath(), &error)) {
        VKShowMsg(VKFileReasonText(error).toHtmlEscaped(), VKclAlarm, VKbtOk);
        return false;
    }
    return true;
}

void TLNGLang2System::CopyTableToMemory(const QAbstractItemModel &grid)
{
    const int n = qMin(grid.rowCount(), LNG_MAX_ROWS);
    QVector<TLNGRecord> rows;
    rows.reserve(n);
    auto cell = [&](int r, int c) { return grid.data(grid.index(r, c)).toString(); };
    for (int r = 0; r < n; ++r) {
        TLNGRecord rec;
        rec.Section = padded(cell(r, 0), LNG_MAXCHAR_Section);
        rec.Key = padded(cell(r, 1), LNG_MAXCHAR_Key);
        rec.Tpy = padded(cell(r, 2), LNG_MAXCHAR_Tpy);
        bool ok = false;
        const int v = cell(r, 3).trimmed().toInt(&ok);   // empty or "-" reads as 0
        rec.Value = (ok && v >= 0 && v <= 0xFFFF) ? uint16_t(v) : 0;
        for (int l = 0; l < LNG_LANGUAGES; ++l)
            rec.Ln[l] = padded(cell(r, 4 + l), LNG_MAXCHAR_Ln1);
        rows.append(rec);
    }
    SetRows(rows);
}

// ---------------------------------------------------------------- lookups

// The two forms of the rows seen alike by the lookups.
struct TLNGLang2System::FullView
{
    const TLNGLang2System &t;
    int n;
    int size() const { return n; }
    RowType type(int i) const { return rowType(t.Rows[i].Tpy); }
    int variantPar(int i) const { return variantParameter(t.Rows[i].Tpy); }
    uint16_t value(int i) const { return t.Rows[i].Value; }
    bool matches(int i, const QString &s, const QString &k) const
    {
        return ::matches(t.Rows[i].Section, s) && ::matches(t.Rows[i].Key, k);
    }
    QString text(int i) const
    {
        if (t.ActiveLang < 1 || t.ActiveLang > LNG_LANGUAGES)
            return QString();
        return rightTrimmed(t.Rows[i].Ln[t.ActiveLang - 1]);
    }
};

struct TLNGLang2System::CompactView
{
    const TLNGLang2System &t;
    int size() const { return int(t.m_index.size()); }
    RowType type(int i) const { return RowType(t.m_index[i].type); }
    int variantPar(int i) const { return t.m_index[i].variantPar; }
    uint16_t value(int i) const { return t.m_index[i].value; }
    bool matches(int i, const QString &s, const QString &k) const
    {
        const CompactRow &r = t.m_index[i];
        const QStringView pool(t.m_pool);
        return pool.mid(r.key, r.keyLen) == k && pool.mid(r.section, r.sectionLen) == s;
    }
    QString text(int i) const
    {
        const CompactRow &r = t.m_index[i];
        return QStringView(t.m_pool).mid(r.text, r.textLen).toString();
    }
};

template <class F> auto TLNGLang2System::withRows(F &&f) const
{
    ensureRead();
    if (m_compact)
        return f(CompactView{*this});
    return f(FullView{*this, rowCount()});
}

QString TLNGLang2System::iGetRightString(int row) const
{
    return withRows([&](const auto &v) {
        if (ActiveLang < 1 || ActiveLang > LNG_LANGUAGES || row < 0 || row >= v.size())
            return QString();
        return v.text(row);
    });
}

QString TLNGLang2System::GetString(const QString &section, const QString &key) const
{
    return withRows([&](const auto &v) {
        const int n = v.size();
        if (n == 0)
            return QString();
        const QString s = normalized(section), k = normalized(key);
        for (int i = 0; i < n; ++i) {
            const RowType t = v.type(i);
            if (t != RowType::Txt && t != RowType::Variant)
                continue;
            if (!v.matches(i, s, k))
                continue;
            if (t == RowType::Txt)
                return v.text(i);
            // The first variant row decides which parameter chooses the text.
            const auto &source = recipeValueSource();
            const std::optional<uint16_t> value = source ? source(v.variantPar(i)) : std::nullopt;
            if (!value)
                return QStringLiteral("-");
            return GetStringVariant(section, key, *value);
        }
        return QStringLiteral("-");
    });
}

namespace {
// The text of the first row of that type, section and key whose value is `value`.
template <class View>
QString textWithValue(const View &v, RowType type, const QString &section, const QString &key, int value)
{
    const int n = v.size();
    if (n == 0)
        return QString();
    const QString s = normalized(section), k = normalized(key);
    for (int i = 0; i < n; ++i)
        if (v.value(i) == value && v.type(i) == type && v.matches(i, s, k))
            return v.text(i);
    return QStringLiteral("-");
}
} // namespace

QString TLNGLang2System::GetStringVariant(const QString &section, const QString &key, int value) const
{
    return withRows([&](const auto &v) { return textWithValue(v, RowType::Variant, section, key, value); });
}

QString TLNGLang2System::GetStringItem(const QString &section, const QString &key, int value) const
{
    return withRows([&](const auto &v) { return textWithValue(v, RowType::Item, section, key, value); });
}

int TLNGLang2System::GetIndexItem(const QString &section, const QString &key, int value) const
{
    return withRows([&](const auto &v) {
        const int n = v.size();
        if (n == 0)
            return 0;
        const QString s = normalized(section), k = normalized(key);
        int position = 0;
        for (int i = 0; i < n; ++i) {
            if (v.type(i) != RowType::Item || !v.matches(i, s, k))
                continue;
            if (v.value(i) == value)
                return position;
            ++position;
        }
        return -1;
    });
}

int TLNGLang2System::GetValueItemIndex(const QString &section, const QString &key, int index) const
{
    return withRows([&](const auto &v) {
        const int n = v.size();
        const QString s = normalized(section), k = normalized(key);
        int position = 0;
        for (int i = 0; i < n; ++i) {
            if (v.type(i) != RowType::Item || !v.matches(i, s, k))
                continue;
            if (position == index)
                return int(v.value(i));
            ++position;
        }
        return 0;
    });
}

QStringList TLNGLang2System::GetStringItems(const QString &section, const QString &key) const
{
    return withRows([&](const auto &v) {
        QStringList list;
        const int n = v.size();
        const QString s = normalized(section), k = normalized(key);
        for (int i = 0; i < n; ++i) {
            if (v.type(i) != RowType::Item || !v.matches(i, s, k))
                continue;
            list << v.text(i);
            if (i + 1 >= n || v.type(i + 1) != RowType::Item)
                break;
        }
        return list;
    });
}
