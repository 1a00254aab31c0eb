/*
 * Writes a list of sheets of plain values (numbers and texts) as an .xlsx workbook, and reads a
 * sheet's values or the sheet names back from one. Writing builds every XML part in memory, packs
 * them into a zip archive and only then saves the file, so a refused sheet name or a failed
 * archive leaves the file alone. Reading loads the whole file under the caller's Limits and
 * follows the package's relationships from the root to the workbook, its sheets and its shared
 * texts. Each sheet is then parsed cell by cell into a Sheet. Every failure returns false with the
 * file's path and the reason in the error text.
 */
#include "XlsxBook.h"

#include "XlsxZip.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace Xlsx {

namespace {

const QString NsMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Serves twice: as the namespace of the workbook's r:id attributes, and as the stem of the
// relationship type URIs that write() puts in the .rels parts.
const QString NsRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString NsPkgRel = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString NsTypes = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");

// Returns false so that a caller can return its result directly; error may be null, in which case
// only the false is left.
bool fail(QString *error, const QString &path, const QString &reason)
{
    if (error)
        *error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
    return false;
}

// Characters XML 1.0 cannot carry travel as _xHHHH_; a literal "_x" that would read as such an
// escape has its underscore escaped, so every text reads back as written.
bool xmlForbidden(QChar c)
{
    const ushort u = c.unicode();
    return (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF;
}

const QRegularExpression &escapeLike()
{
    static const QRegularExpression re(QStringLiteral("_x[0-9A-Fa-f]{4}_"));
    return re;
}

QString encodeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A carriage return is legal XML, but an XML parser turns it into a line feed when
        // reading, so it is escaped to survive the round trip.
        if (xmlForbidden(c) || c == QLatin1Char('\r')) {
            // The code unit in four upper-case hex digits: 0x1B gives "1b", then "1B", then
            // "001B", written as "_x001B_".
            out += QStringLiteral("_x%1_").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        } else if (c == QLatin1Char('_') && escapeLike().match(text, i, QRegularExpression::NormalMatch,
                                                              QRegularExpression::AnchorAtOffsetMatchOption).hasMatch()) {
            // Example: the literal text "_x0041_" is written as "_x005F_x0041_"; decodeText turns
            // "_x005F_" back into "_" and copies "x0041_" as it stands.
            out += QStringLiteral("_x005F_");
        } else {
            out += c;
        }
    }
    return out;
}

QString decodeText(const QString &text)
{
    // Text without "_x" holds no escape and is returned as it came, with no copy made.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('_') && escapeLike().match(text, i, QRegularExpression::NormalMatch,
                                                               QRegularExpression::AnchorAtOffsetMatchOption).hasMatch()) {
            // The regex match guarantees four hex digits at i + 2, so the conversion cannot fail;
            // i then skips the seven characters of the escape.
            out += QChar(text.mid(i + 2, 4).toUShort(nullptr, 16));
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

QString numberText(double v)
{
    // Seventeen significant digits are enough for any double to read back as the same value: 0.1
    // is written as "0.10000000000000001".
    return QString::number(v, 'g', 17);
}

bool validSheetName(const QString &n)
{
    // A name is refused when empty, longer than 31 characters, holding any of [ ] : * ? / \, or
    // starting or ending with an apostrophe.
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    return !n.isEmpty() && n.size() <= 31 && !n.contains(bad) && !n.startsWith(QLatin1Char('\''))
           && !n.endsWith(QLatin1Char('\''));
}

QByteArray contentTypes(int sheetCount)
{
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Types"));
    w.writeDefaultNamespace(NsTypes);
    w.writeEmptyElement(QStringLiteral("Default"));
    w.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
    w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    w.writeEmptyElement(QStringLiteral("Default"));
    w.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
    w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
    w.writeEmptyElement(QStringLiteral("Override"));
    w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/workbook.xml"));
    w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
    // One override per sheet, named sheet1.xml to sheetN.xml: these must match the part names
    // write() stores the sheets under.
    for (int i = 1; i <= sheetCount; ++i) {
        w.writeEmptyElement(QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i));
        w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    }
    w.writeEndElement();
    w.writeEndDocument();
    return b;
}

QByteArray relationships(const QVector<QPair<QString, QString>> &typeAndTarget)
{
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Relationships"));
    w.writeDefaultNamespace(NsPkgRel);
    for (int i = 0; i < typeAndTarget.size(); ++i) {
        w.writeEmptyElement(QStringLiteral("Relationship"));
        // Ids are numbered rId1, rId2, ... by position, which workbook() relies on to link its
        // sheets to their parts.
        w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(i + 1));
        w.writeAttribute(QStringLiteral("Type"), typeAndTarget[i].first);
        w.writeAttribute(QStringLiteral("Target"), typeAndTarget[i].second);
    }
    w.writeEndElement();
    w.writeEndDocument();
    return b;
}

QByteArray workbook(const QVector<Sheet> &sheets)
{
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("workbook"));
    w.writeDefaultNamespace(NsMain);
    w.writeNamespace(NsRel, QStringLiteral("r"));
    w.writeStartElement(QStringLiteral("sheets"));
    for (int i = 0; i < sheets.size(); ++i) {
        w.writeEmptyElement(QStringLiteral("sheet"));
        w.writeAttribute(QStringLiteral("name"), sheets[i].name);
        w.writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
        // The r:id of the i-th sheet names the i-th relationship of workbook.xml.rels, which
        // write() points at worksheets/sheet(i+1).xml.
        w.writeAttribute(NsRel, QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 1));
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return b;
}

// An empty text is an empty cell: a spreadsheet has no other way to tell them apart.
bool isEmptyCell(const QVariant &v)
{
    // Only an invalid value or an empty string is left out; a zero or a string of spaces is still
    // written.
    return !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QByteArray worksheet(const Sheet &s)
{
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("worksheet"));
    w.writeDefaultNamespace(NsMain);
    w.writeStartElement(QStringLiteral("sheetData"));
    for (int r = 0; r < s.rows.size(); ++r) {
        const QVector<QVariant> &row = s.rows[r];
        bool any = false;
        for (const QVariant &v : row)
            any = any || !isEmptyCell(v);
        // A row holding only empty cells is not written at all; the r attribute of the rows that
        // are keeps their original row numbers, so gaps read back as gaps.
        if (!any)
            continue;
        w.writeStartElement(QStringLiteral("row"));
        w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row[c];
            if (isEmptyCell(v))
                continue;
            w.writeStartElement(QStringLiteral("c"));
            w.writeAttribute(QStringLiteral("r"), cellReference(r, c));
            // Only these four types count as numbers; a bool, an unsigned 64-bit integer or any
            // other type is written as its toString() text, and so is an infinite or NaN number.
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int
                                || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt;
            if (number && std::isfinite(v.toDouble())) {
                w.writeTextElement(QStringLiteral("v"), numberText(v.toDouble()));
            } else {
                w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                w.writeStartElement(QStringLiteral("is"));
                w.writeStartElement(QStringLiteral("t"));
                const QString t = encodeText(v.toString());
                // Leading or trailing white space would be dropped by readers without
                // xml:space="preserve".
                if (t != t.trimmed())
                    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                w.writeCharacters(t);
                w.writeEndElement();
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return b;
}

// ---- reading ----

class Package
{
public:
    // Holds the whole file in memory and a zip reader over it; open() must succeed before has() or
    // read() is used, and every failure is reported against the same path.
    Package(const QString &path, const Limits &limits) : m_path(path), m_limits(limits) {}

    bool open(QString *error)
    {
        QByteArray bytes;
        // The file is read only up to limits.maxFileBytes; a larger one fails with the reader's
        // reason.
        const WholeFileReader::Result read = WholeFileReader::read(m_path, m_limits.maxFileBytes, &bytes);
        if (read.fault == WholeFileReader::Fault::Missing)
            return fail(error, m_path, QStringLiteral("the file does not exist"));
        if (!read.ok())
            return fail(error, m_path, read.reason);
        if (!m_zip.open(bytes))
            return fail(error, m_path, QStringLiteral("not a spreadsheet (no readable zip archive)"));
        return true;
    }

    bool has(const QString &entry) { return m_zip.find(entry) >= 0; }

    bool read(const QString &entry, QByteArray *out, QString *error)
    {
        const int index = m_zip.find(entry);
        if (index < 0)
            return fail(error, m_path, QStringLiteral("part %1 missing").arg(entry));
        const QString tooLarge = QStringLiteral("part %1 larger than %2 bytes").arg(entry).arg(m_limits.maxEntryBytes);
        // The size the archive's directory states is checked first, so an oversized part fails
        // before any unpacking; the read below is capped again in case that stated size is false.
        if (m_zip.statedSize(index) > m_limits.maxEntryBytes)
            return fail(error, m_path, tooLarge);
        // The size in the directory is not trusted: never unpack more than the limit.
        switch (m_zip.read(index, m_limits.maxEntryBytes, out)) {
        case Zip::Reader::Fault::None:
            return true;
        case Zip::Reader::Fault::Unreadable:
            return fail(error, m_path, QStringLiteral("part %1 unreadable").arg(entry));
        case Zip::Reader::Fault::TooLarge:
            return fail(error, m_path, tooLarge);
        case Zip::Reader::Fault::Damaged:
            // Falls through to the "damaged" message after the switch.
            break;
        }
        return fail(error, m_path, QStringLiteral("part %1 damaged").arg(entry));
    }

    const QString &path() const { return m_path; }
    const Limits &limits() const { return m_limits; }

private:
    QString m_path;
    Limits m_limits;
    Zip::Reader m_zip;
};

struct Relationship
{
    QString type;
    QString target;   // part name inside the package
};

// Everything up to and including the last slash: "xl/workbook.xml" gives "xl/", a name with no
// slash gives an empty string.
QString partDir(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relsPartOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a name with no slash gives
    // "_rels/<name>.rels".
    return partDir(part) + QStringLiteral("_rels/") + part.mid(part.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(".rels");
}

QString resolve(const QString &sourcePart, const QString &target)
{
    // A target starting with a slash is taken from the package root; any other is relative to the
    // source part's directory, so "worksheets/sheet1.xml" from "xl/workbook.xml" gives
    // "xl/worksheets/sheet1.xml" and ".." steps are folded in.
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(partDir(sourcePart) + target);
}

bool xmlFail(QString *error, const Package &pkg, const QString &part, const QXmlStreamReader &x)
{
    return fail(error, pkg.path(), QStringLiteral("part %1 is not well-formed XML (line %2: %3)")
                                       .arg(part).arg(x.lineNumber()).arg(x.errorString()));
}

// Relationships of a part by id; a part without relationships has none.
bool readRels(Package &pkg, const QString &sourcePart, QHash<QString, Relationship> *rels, QString *error)
{
    // An empty source part stands for the package root, whose relationships sit in _rels/.rels; a
    // missing .rels part is no error and leaves the map empty.
    const QString part = sourcePart.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(sourcePart);
    rels->clear();
    if (!pkg.has(part))
        return true;
    QByteArray bytes;
    if (!pkg.read(part, &bytes, error))
        return false;
    QXmlStreamReader x(bytes);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
            continue;
        const auto a = x.attributes();
        // An external target lies outside the package and can name no part in it.
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        // An Id seen twice keeps the later entry.
        rels->insert(a.value(QLatin1String("Id")).toString(),
                     {a.value(QLatin1String("Type")).toString(), resolve(sourcePart, a.value(QLatin1String("Target")).toString())});
    }
    if (x.hasError())
        return xmlFail(error, pkg, part, x);
    return true;
}

// Matches the last segment of the type URI only, so any stem ending in "/officeDocument" (for
// example) is accepted.
bool relTypeIs(const Relationship &r, const char *suffix)
{
    return r.type.endsWith(QLatin1Char('/') + QLatin1String(suffix));
}

struct SheetEntry
{
    QString name;
    QString part;
};

bool readWorkbook(Package &pkg, QVector<SheetEntry> *sheets, QString *sharedStringsPart, QString *error)
{
    QHash<QString, Relationship> rootRels;
    if (!readRels(pkg, QString(), &rootRels, error))
        return false;
    QString wbPart;
    // The root relationship of type officeDocument names the workbook part; a package without one
    // is tried at xl/workbook.xml.
    for (const Relationship &r : std::as_const(rootRels))
        if (relTypeIs(r, "officeDocument"))
            wbPart = r.target;
    if (wbPart.isEmpty())
        wbPart = QStringLiteral("xl/workbook.xml");
    QByteArray bytes;
    if (!pkg.read(wbPart, &bytes, error))
        return false;
    QHash<QString, Relationship> wbRels;
    if (!readRels(pkg, wbPart, &wbRels, error))
        return false;
    for (const Relationship &r : std::as_const(wbRels))
        if (relTypeIs(r, "sharedStrings"))
            *sharedStringsPart = r.target;

    QXmlStreamReader x(bytes);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("sheet"))
            continue;
        SheetEntry e;
        QString rid;
        // The relationship attribute is taken in any namespace, since the r prefix may be bound to
        // different URIs; a plain id without a namespace is not it.
        for (const QXmlStreamAttribute &a : x.attributes()) {
            if (a.name() == QLatin1String("name"))
                e.name = a.value().toString();
            else if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                rid = a.value().toString();
        }
        // A sheet whose id matches no relationship is still listed but keeps an empty part, so
        // readSheet reports it as not found.
        const auto it = wbRels.constFind(rid);
        if (it != wbRels.constEnd())
            e.part = it->target;
        sheets->append(e);
    }
    if (x.hasError())
        return xmlFail(error, pkg, wbPart, x);
    return true;
}

// Text of an <si> or <is> element: its <t> runs, phonetic runs left out.
QString readRichText(QXmlStreamReader &x)
{
    const QString element = x.name().toString();
    QString text;
    // Counts nesting depth of phonetic runs, so <t> text inside any of them is left out.
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                text += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == element)
                break;
        }
    }
    // Escapes are decoded once after the runs are joined.
    return decodeText(text);
}

bool readSharedStrings(Package &pkg, const QString &part, QStringList *strings, QString *error)
{
    if (part.isEmpty() || !pkg.has(part))
        return true;
    QByteArray bytes;
    if (!pkg.read(part, &bytes, error))
        return false;
    QXmlStreamReader x(bytes);
    while (!x.atEnd()) {
        x.readNext();
        // The position in this list is the index that cells of type "s" refer to, so the order of
        // <si> elements must be kept.
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            strings->append(readRichText(x));
    }
    if (x.hasError())
        return xmlFail(error, pkg, part, x);
    return true;
}

int columnOf(const QString &letters)
{
    int c = 0;
    for (QChar ch : letters) {
        // Letters count in base 26 with A as 1: "AB" gives 1, then 1 * 26 + 2 = 28, returned as
        // column 27.
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
        if (c > 100000)
            return -1;
    }
    return c - 1;
}

} // namespace

QVariant Sheet::cell(int row, int column) const
{
    // Any position outside the stored rows or past the end of its row, including negative ones,
    // yields an invalid QVariant.
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return {};
    return rows[row][column];
}

void Sheet::setCell(int row, int column, const QVariant &value)
{
    if (row < 0 || column < 0)
        return;
    // Rows grow only as far as needed, so rows may differ in length; a negative position is
    // ignored.
    if (rows.size() <= row)
        rows.resize(row + 1);
    if (rows[row].size() <= column)
        rows[row].resize(column + 1);
    rows[row][column] = value;
}

QString cellReference(int row, int column)
{
    QString letters;
    // Column 27 gives c = 28: (28 - 1) % 26 = 1 adds "B", c becomes 1 and adds "A", so "AB"; with
    // row 0 the result is "AB1".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

bool parseCellReference(const QString &ref, int *row, int *column)
{
    // Accepts absolute markers ($A$1), one to three letters and one to seven digits, letters in
    // either case.
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    const auto m = re.match(ref);
    if (!m.hasMatch())
        return false;
    const int c = columnOf(m.captured(1));
    const int r = m.captured(2).toInt() - 1;
    // Row "0" gives r = -1 and is refused.
    if (c < 0 || r < 0)
        return false;
    *row = r;
    *column = c;
    return true;
}

bool write(const QString &path, const QVector<Sheet> &sheets, QString *error)
{
    if (sheets.isEmpty())
        return fail(error, path, QStringLiteral("no sheet to write"));
    // Every name is checked before anything is built; two names differing only in letter case
    // count as the same.
    QStringList seen;
    for (const Sheet &s : sheets) {
        if (!validSheetName(s.name))
            return fail(error, path, QStringLiteral("sheet name \"%1\" not allowed in a spreadsheet").arg(s.name));
        if (seen.contains(s.name, Qt::CaseInsensitive))
            return fail(error, path, QStringLiteral("sheet name \"%1\" used twice").arg(s.name));
        seen.append(s.name);
    }

    QByteArray zipBytes;
    {
        Zip::Writer zip;
        QVector<QPair<QString, QByteArray>> parts;
        parts.append({QStringLiteral("[Content_Types].xml"), contentTypes(sheets.size())});
        // The root relationship points at the workbook from the package root, while the workbook's
        // own targets below are relative to xl/.
        parts.append({QStringLiteral("_rels/.rels"),
                      relationships({{NsRel + QStringLiteral("/officeDocument"), QStringLiteral("xl/workbook.xml")}})});
        parts.append({QStringLiteral("xl/workbook.xml"), workbook(sheets)});
        QVector<QPair<QString, QString>> sheetRels;
        for (int i = 1; i <= sheets.size(); ++i)
            sheetRels.append({NsRel + QStringLiteral("/worksheet"), QStringLiteral("worksheets/sheet%1.xml").arg(i)});
        parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), relationships(sheetRels)});
        for (int i = 0; i < sheets.size(); ++i)
            parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), worksheet(sheets[i])});
        // Any part the archive refuses aborts before the file at path is opened.
        for (const auto &p : parts)
            if (!zip.add(p.first, p.second))
                return fail(error, path, QStringLiteral("cannot build the archive"));
        zipBytes = zip.finish();
    }

    // The file is opened only once the whole archive is in memory.
    SafeSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(error, path, out.errorString());
    // A short write counts as a failure as much as a failed commit.
    if (out.write(zipBytes) != zipBytes.size() || !out.commit())
        return fail(error, path, out.errorString());
    return true;
}

bool sheetNames(const QString &path, QStringList *names, QString *error, const Limits &limits)
{
    Package pkg(path, limits);
    if (!pkg.open(error))
        return false;
    QVector<SheetEntry> sheets;
    QString shared;
    if (!readWorkbook(pkg, &sheets, &shared, error))
        return false;
    // The caller's list is replaced only after the workbook has been read.
    names->clear();
    for (const SheetEntry &e : sheets)
        names->append(e.name);
    return true;
}

bool readSheet(const QString &path, const QString &name, Sheet *out, QString *error, const Limits &limits)
{
    Package pkg(path, limits);
    if (!pkg.open(error))
        return false;
    QVector<SheetEntry> sheets;
    QString sharedPart;
    if (!readWorkbook(pkg, &sheets, &sharedPart, error))
        return false;
    QString part;
    // Names match regardless of letter case; if two would match, the later sheet is read.
    for (const SheetEntry &e : sheets)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            part = e.part;
    if (part.isEmpty())
        return fail(error, path, QStringLiteral("sheet \"%1\" not found").arg(name));
    QStringList shared;
    if (!readSharedStrings(pkg, sharedPart, &shared, error))
        return false;
    QByteArray bytes;
    if (!pkg.read(part, &bytes, error))
        return false;

    Sheet sheet;
    // The sheet keeps the name as asked, not as written in the file.
    sheet.name = name;
    QXmlStreamReader x(bytes);
    // Both start before the first position so that rows and cells without an r attribute count on
    // from 0.
    int row = -1, column = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const QString r = x.attributes().value(QLatin1String("r")).toString();
            bool ok = true;
            // A row without r follows the previous one; r is 1-based in the file, so "5" becomes
            // row 4.
            row = r.isEmpty() ? row + 1 : r.toInt(&ok) - 1;
            if (!ok || row < 0)
                return fail(error, path, QStringLiteral("sheet \"%1\": bad row number \"%2\"").arg(name, r));
            if (row >= limits.maxRows)
                return fail(error, path, QStringLiteral("sheet \"%1\" has more than %2 rows").arg(name).arg(limits.maxRows));
            // Each new row restarts the implicit column count.
            column = -1;
        } else if (x.name() == QLatin1String("c")) {
            const auto attrs = x.attributes();
            const QString ref = attrs.value(QLatin1String("r")).toString();
            const QString type = attrs.value(QLatin1String("t")).toString();
            if (ref.isEmpty()) {
                // A cell without r sits right after the previous cell of the row.
                ++column;
            } else {
                int r = 0;
                if (!parseCellReference(ref, &r, &column))
                    return fail(error, path, QStringLiteral("sheet \"%1\": bad cell reference \"%2\"").arg(name, ref));
                // A cell's reference must name the row it stands in; before any <row> element it
                // sets the row instead.
                if (r != row && row >= 0)
                    return fail(error, path, QStringLiteral("sheet \"%1\": cell %2 outside its row").arg(name, ref));
                row = r;
            }
            // A cell that came before any row and had no reference goes into the first row.
            if (row < 0)
                row = 0;
            if (row >= limits.maxRows)
                return fail(error, path, QStringLiteral("sheet \"%1\" has more than %2 rows").arg(name).arg(limits.maxRows));
            if (column >= limits.maxColumns)
                return fail(error, path, QStringLiteral("sheet \"%1\" has more than %2 columns").arg(name).arg(limits.maxColumns));
            QString v;
            QString inlineText;
            bool hasInline = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    inlineText = readRichText(x);
                    hasInline = true;
                } else if (x.isStartElement()) {
                    // Any other child (a formula among them) is skipped whole; for a formula cell
                    // the value read is its cached <v>.
                    x.skipCurrentElement();
                } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                    break;
                }
            }
            const QString cellName = cellReference(row, column);
            QVariant value;
            // An inline-text cell without an <is> element stays empty.
            if (type == QLatin1String("inlineStr")) {
                if (hasInline)
                    value = inlineText;
            } else if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = v.toInt(&ok);
                // The index must be a whole number within the shared text list; a sheet with "s"
                // cells and no shared-text part therefore fails here.
                if (!ok || i < 0 || i >= shared.size())
                    return fail(error, path, QStringLiteral("sheet \"%1\", cell %2: no shared text %3").arg(name, cellName, v));
                value = shared[i];
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                // A formula's text result and an error value are both kept as text.
                value = decodeText(v);
            } else if (!v.isEmpty()) {   // "n", "b" or none: a number
                bool ok = false;
                const double d = v.trimmed().toDouble(&ok);
                if (!ok)
                    return fail(error, path, QStringLiteral("sheet \"%1\", cell %2: \"%3\" is not a number").arg(name, cellName, v));
                value = d;
            }
            // A cell with no value (only a style, say) is not stored and does not lengthen its
            // row.
            if (value.isValid())
                sheet.setCell(row, column, value);
        }
    }
    // The caller's sheet is replaced only when the whole part has parsed without error.
    if (x.hasError())
        return xmlFail(error, pkg, part, x);
    *out = sheet;
    return true;
}

} // namespace Xlsx
