/*
 * Reads and writes a language table as comma-separated UTF-8 text under a fixed ten-column header.
 * Parse runs stages that stop at the first fault with a "file:line: reason" message: byte-order
 * mark and UTF-8 check, cut last line, split into records, header, row count, column count, Value,
 * then the per-row limits of CheckRow. Format writes the same layout back, quoting only where
 * needed. ReadFile and WriteFile apply the MaxFileSize limit in both directions.
 */
#include "TLNGCsv.h"
#include "TLNGText.h"
#include "IniFile.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"

#include <QFile>
#include <QStringDecoder>

using namespace lngtext;

// Column order for both reading and writing; Parse compares the header with it case-insensitively
// after trimming each field.
const QStringList LNG_CsvHeader = {"Section", "Key",     "Type",    "Value",   "Txt_ita",
                                   "Txt_eng", "Txt_ger", "Txt_ln4", "Txt_ln5", "Txt_ln6"};

namespace lngcsv {

namespace {

QString located(const QString &file, int line, const QString &reason)
{
    // Every error has this form, for example "table.csv:12: empty key".
    return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(reason);
}

// Where the first byte sequence that is not UTF-8 sits, as a 1-based line number.
int firstBadUtf8Line(const QByteArray &data)
{
    int line = 1;
    qsizetype start = 0;
    // The <= also checks the part after the last newline, even when it is empty.
    while (start <= data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QStringDecoder dec(QStringDecoder::Utf8);
        const QString decoded = dec.decode(data.mid(start, end - start));
        if (dec.hasError())
            return line;
        start = end + 1;
        ++line;
    }
    return line;
}

// One record's fields and the line it starts on, kept for error messages.
struct CsvRecord
{
    int line = 0;
    QStringList fields;
};

// A field in double quotes may hold commas, line breaks and doubled quotes; an unquoted field may
// hold none of these. Lines end with LF or CRLF, and blank lines between records are skipped. For
// example, a,"b""c",d gives a, b"c and d.
bool splitRecords(const QString &text, const QString &file, QVector<CsvRecord> *out, QString *error)
{
    const qsizetype len = text.size();
    qsizetype pos = 0;
    int line = 1;
    auto atLineEnd = [&](qsizetype p) {
        // A CR counts as a line end only before an LF; a lone CR in an unquoted field is refused
        // below.
        return p < len && (text[p] == u'\n' || (text[p] == u'\r' && p + 1 < len && text[p + 1] == u'\n'));
    };
    auto skipLineEnd = [&]() {
        pos += text[pos] == u'\r' ? 2 : 1;
        ++line;
    };
    while (pos < len) {
        if (atLineEnd(pos)) {   // blank line
            skipLineEnd();
            continue;
        }
        CsvRecord rec;
        // Line breaks inside quotes advance line, so later records still get their true line
        // numbers.
        rec.line = line;
        for (;;) {
            QString field;
            if (pos < len && text[pos] == u'"') {
                // Kept for the unclosed-quote error, since by then line points at the end of the
                // text.
                const int quoteLine = line;
                ++pos;
                for (;;) {
                    if (pos >= len) {
                        *error = located(file, quoteLine, QStringLiteral("quoted field is never closed"));
                        return false;
                    }
                    const QChar c = text[pos];
                    if (c == u'"') {
                        if (pos + 1 < len && text[pos + 1] == u'"') {
                            field += u'"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    // A line break inside quotes stays in the field, together with any CR before
                    // it.
                    if (c == u'\n')
                        ++line;
                    field += c;
                    ++pos;
                }
                // After a closing quote only a comma, a line end or the end of the text may
                // follow.
                if (pos < len && text[pos] != u',' && !atLineEnd(pos)) {
                    *error = located(file, line, QStringLiteral("text after a closing quote"));
                    return false;
                }
            } else {
                while (pos < len && text[pos] != u',' && !atLineEnd(pos)) {
                    if (text[pos] == u'"') {
                        *error = located(file, line, QStringLiteral("quote inside an unquoted field"));
                        return false;
                    }
                    if (text[pos] == u'\r') {
                        *error = located(file, line, QStringLiteral("carriage return inside an unquoted field"));
                        return false;
                    }
                    field += text[pos++];
                }
            }
            rec.fields << field;
            // A comma always opens another field, so a,LF gives two fields, the second empty.
            if (pos < len && text[pos] == u',') {
                ++pos;
                continue;
            }
            // A last record without a line end still ends here.
            if (pos < len)
                skipLineEnd();
            break;
        }
        out->append(rec);
    }
    return true;
}

bool needsQuotes(const QString &f)
{
    // An empty field is written bare, which reads back as empty.
    if (f.isEmpty())
        return false;
    // Fields that start or end with a blank are quoted, as are fields holding a comma, a quote, a
    // CR or an LF.
    if (isBlank(f.front()) || isBlank(f.back()))
        return true;
    for (QChar c : f)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

QString quoted(const QString &f)
{
    if (!needsQuotes(f))
        return f;
    QString q = f;
    // Inner quotes are doubled: He said "hi" is written as "He said ""hi""".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

bool typeIsKnown(const QString &tpy)
{
    // Accepts txt, item, and txt_ followed by one to three digits, after normalized(). So txt_7
    // and txt_123 pass, while txt_, txt_1234 and txt_a do not.
    const QString t = normalized(tpy);
    if (t == u"txt" || t == u"item")
        return true;
    if (!t.startsWith(u"txt_"))
        return false;
    const QStringView digits = QStringView(t).mid(4);
    if (digits.isEmpty() || digits.size() > 3)
        return false;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString CheckRow(const TLNGRecord &r)
{
    // Gives the first fault or empty text. Section, key and type are checked first, then each
    // field's right-trimmed length against its width, with all six languages held to
    // LNG_MAXCHAR_Ln1. Value is checked by Parse.
    const struct { const QString &text; int width; const char *name; } fields[] = {
        {r.Section, LNG_MAXCHAR_Section, "Section"},
        {r.Key, LNG_MAXCHAR_Key, "Key"},
        {r.Tpy, LNG_MAXCHAR_Tpy, "Type"},
        {r.Ln[0], LNG_MAXCHAR_Ln1, "Txt_ita"},
        {r.Ln[1], LNG_MAXCHAR_Ln1, "Txt_eng"},
        {r.Ln[2], LNG_MAXCHAR_Ln1, "Txt_ger"},
        {r.Ln[3], LNG_MAXCHAR_Ln1, "Txt_ln4"},
        {r.Ln[4], LNG_MAXCHAR_Ln1, "Txt_ln5"},
        {r.Ln[5], LNG_MAXCHAR_Ln1, "Txt_ln6"},
    };
    if (trimmed(r.Section).isEmpty())
        return QStringLiteral("empty section");
    if (trimmed(r.Key).isEmpty())
        return QStringLiteral("empty key");
    if (!typeIsKnown(r.Tpy))
        return QStringLiteral("unknown type \"%1\" (txt, txt_NNN or item)").arg(rightTrimmed(r.Tpy));
    for (const auto &f : fields) {
        const qsizetype n = rightTrimmed(f.text).size();
        if (n > f.width)
            return QStringLiteral("%1 is %2 characters long, the field holds %3")
                .arg(QLatin1String(f.name)).arg(n).arg(f.width);
    }
    return QString();
}

bool Parse(const QByteArray &data, const QString &fileName, QVector<TLNGRecord> *rows, QString *error)
{
    QByteArray bytes = data;
    // A UTF-8 byte-order mark is dropped, so files saved with one read the same.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder dec(QStringDecoder::Utf8);
    const QString text = dec.decode(bytes);
    // The whole text is decoded once; only on a fault is it decoded again line by line to find the
    // line.
    if (dec.hasError()) {
        *error = located(fileName, firstBadUtf8Line(bytes), QStringLiteral("not UTF-8 text"));
        return false;
    }
    // Every export ends its last row with a line end: a file without one was cut, and its last
    // text may be cut short.
    if (const QString cut = IniFile::lastLineFault(text); !cut.isEmpty()) {
        *error = located(fileName, int(text.count(QLatin1Char('\n'))) + 1, cut);
        return false;
    }
    QVector<CsvRecord> records;
    if (!splitRecords(text, fileName, &records, error))
        return false;
    if (records.isEmpty()) {
        *error = located(fileName, 1, QStringLiteral("no header line"));
        return false;
    }
    QStringList header;
    // Trimmed and compared case-insensitively, so "section, KEY, ..." matches, but a missing,
    // extra or reordered column is refused.
    for (const QString &h : records.front().fields)
        header << h.trimmed();
    if (header.join(u',').compare(LNG_CsvHeader.join(u','), Qt::CaseInsensitive) != 0) {
        *error = located(fileName, records.front().line,
                         QStringLiteral("the header must be %1").arg(LNG_CsvHeader.join(u',')));
        return false;
    }
    // The header is not counted. The error names the first row beyond the limit,
    // records[LNG_MAX_ROWS + 1], because records[0] is the header.
    if (records.size() - 1 > LNG_MAX_ROWS) {
        *error = located(fileName, records[LNG_MAX_ROWS + 1].line,
                         QStringLiteral("more than %1 rows").arg(LNG_MAX_ROWS));
        return false;
    }
    QVector<TLNGRecord> out;
    out.reserve(records.size() - 1);
    // The first faulty row stops the parse, and rows is assigned only after every row has passed,
    // so on any error the caller's table is unchanged.
    for (qsizetype i = 1; i < records.size(); ++i) {
        const CsvRecord &c = records[i];
        // Every row needs exactly ten columns, empty ones included.
        if (c.fields.size() != LNG_CsvHeader.size()) {
            *error = located(fileName, c.line,
                             QStringLiteral("%1 columns, %2 expected").arg(c.fields.size()).arg(LNG_CsvHeader.size()));
            return false;
        }
        TLNGRecord r;
        // Text fields lose only trailing blanks; leading blanks are kept.
        r.Section = rightTrimmed(c.fields[0]);
        r.Key = rightTrimmed(c.fields[1]);
        r.Tpy = rightTrimmed(c.fields[2]);
        const QString value = c.fields[3].trimmed();
        // An empty Value leaves the record's default. Otherwise it must be a decimal number that
        // fits in 16 bits, so 70000 and -1 are refused.
        if (!value.isEmpty()) {
            bool ok = false;
            const uint v = value.toUInt(&ok);
            if (!ok || v > 0xFFFF) {
                *error = located(fileName, c.line,
                                 QStringLiteral("value \"%1\" is not a number from 0 to 65535").arg(value));
                return false;
            }
            r.Value = uint16_t(v);
        }
        for (int l = 0; l < LNG_LANGUAGES; ++l)
            r.Ln[l] = rightTrimmed(c.fields[4 + l]);
        const QString reason = CheckRow(r);
        if (!reason.isEmpty()) {
            *error = located(fileName, c.line, reason);
            return false;
        }
        out.append(r);
    }
    *rows = out;
    return true;
}

QByteArray Format(const QVector<TLNGRecord> &rows)
{
    // Every line ends with LF, the last one included.
    QString text = LNG_CsvHeader.join(u',') + u'\n';
    for (const TLNGRecord &r : rows) {
        const RowType t = rowType(r.Tpy);
        // Item and variant rows always write their value, even 0. Other rows write it only when it
        // is not 0 and otherwise leave the column empty, which Parse reads back as the default.
        const bool showValue = t == RowType::Item || t == RowType::Variant || r.Value != 0;
        QStringList f;
        f << quoted(rightTrimmed(r.Section)) << quoted(rightTrimmed(r.Key)) << quoted(rightTrimmed(r.Tpy))
          << (showValue ? QString::number(r.Value) : QString());
        for (int l = 0; l < LNG_LANGUAGES; ++l)
            f << quoted(rightTrimmed(r.Ln[l]));
        text += f.join(u',') + u'\n';
    }
    return text.toUtf8();
}

qint64 MaxFileSize()
{
    // A table's CSV holds a row of some 150 bytes per text: the main table, the largest, is about
    // 0.2 MB, a model's some ten kilobytes. Twenty times the main table is room enough for any
    // table a user grows; a larger file is no table, and its bytes are not read at all.
    return 4 << 20;
}

bool ReadFile(const QString &path, QVector<TLNGRecord> *rows, QString *error)
{
    QByteArray bytes;
    // On failure the reader's own message is left in error.
    if (!WholeFileReader::read(path, MaxFileSize(), &bytes, error))
        return false;
    return Parse(bytes, path, rows, error);
}

bool WriteFile(const QString &path, const QVector<TLNGRecord> &rows, QString *error)
{
    // Formatted in full first, so the size is known before anything is written.
    const QByteArray bytes = Format(rows);
    // What the import would refuse is not exported: the file is never written.
    if (bytes.size() > MaxFileSize()) {
        *error = QStringLiteral("%1: not written, it would be %2 bytes, larger than the %3 bytes a file of this kind may have")
                     .arg(path)
                     .arg(bytes.size())
                     .arg(MaxFileSize());
        return false;
    }
    SafeSaveFile f(path);
    // Open, write and commit must all succeed; the first failure stops the rest, and the file's
    // error text is reported with the path.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit()) {
        *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

} // namespace lngcsv
