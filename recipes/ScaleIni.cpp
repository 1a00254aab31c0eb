/*
 * Converts scale tables between binary ScaleRecord form and an editable INI text of [P<k>]
 * sections of key=value lines, one section per parameter. Import runs readFile, which bounds the
 * file size, parses strictly (one bad line refuses the whole file) and refuses any section lacking
 * Enab as a sign of truncation. Then check compares the entries with a table's record count and
 * applies the same record rules the binary loader uses. Export runs format and writeFile, which
 * escape texts and print numbers in the C locale so parse reads back the same values. toRecord,
 * fromRecord and their plural forms map between the two representations, and absent sections take
 * a default entry.
 */
#include "ScaleIni.h"
#include "IniFile.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"
#include "VKFuncLang.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

// Compares all thirteen fields; the long double limits must match exactly, with no tolerance.
bool ScaleIniEntry::operator==(const ScaleIniEntry &o) const
{
    return Num == o.Num && Def == o.Def && Min == o.Min && Max == o.Max && UMMin == o.UMMin
        && UMMax == o.UMMax && UM == o.UM && UMDec == o.UMDec && ReadOnly == o.ReadOnly
        && Show == o.Show && Grp == o.Grp && Enab == o.Enab && Name == o.Name;
}

namespace {

// The reasons a file is refused, in the language of the tables.
QString tr(const char *key, const char *english)
{
    // The key is read as Latin-1 and the English fallback as UTF-8, so fallback texts may hold
    // non-ASCII characters.
    return LNG_Text(QStringLiteral("EDITSCALE"), QString::fromLatin1(key), QString::fromUtf8(english));
}

// printf and strtold follow the process locale, which QApplication takes from the user; the
// file format wants the C locale whatever the user runs.
class CLocaleScope
{
public:
    CLocaleScope()
    {
        // Made once and shared by every scope; uselocale switches only the calling thread, so
        // other threads keep the user's locale while a number is formatted or parsed.
        static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        // The previous locale is saved and put back by the destructor, so scopes nest and the C
        // locale lasts exactly as long as the object.
        old_ = uselocale(c);
    }
    ~CLocaleScope() { uselocale(old_); }

private:
    locale_t old_;
};

enum class Key { Num, Def, Min, Max, UMMin, UMMax, UM, UMDec, ReadOnly, Show, Grp, Enab, Name };

struct KeyName
{
    const char *name;
    Key key;
};
// parse matches these names case-insensitively, so "umdec" and "UMDec" select the same key.
const KeyName kKeys[] = {{"Num", Key::Num},       {"Def", Key::Def},       {"Min", Key::Min},
                         {"Max", Key::Max},       {"UMMin", Key::UMMin},   {"UMMax", Key::UMMax},
                         {"UM", Key::UM},         {"UMDec", Key::UMDec},   {"ReadOnly", Key::ReadOnly},
                         {"Show", Key::Show},     {"Grp", Key::Grp},       {"Enab", Key::Enab},
                         {"Name", Key::Name}};

bool parseWord(const QString &v, uint16_t *out)
{
    bool ok = false;
    uint n = v.toUInt(&ok, 10);
    // The value arrives trimmed: "7" passes, while "+7" is refused explicitly and "65536" fails
    // the range test.
    if (!ok || n > 65535 || v.startsWith(QLatin1Char('+')))
        return false;
    *out = static_cast<uint16_t>(n);
    return true;
}

bool parseFlag(const QString &v, bool *out)
{
    bool ok = false;
    // Any integer is accepted: "0" gives false, while "1", "2" or "-1" all give true, and "yes" is
    // refused.
    qlonglong n = v.toLongLong(&ok, 10);
    if (!ok)
        return false;
    *out = n != 0;
    return true;
}

bool fitsCp1252(const QString &s)
{
    // A character the code page cannot hold comes back as '?', so the round trip differs from the
    // original unless that character was '?' already.
    return fromCp1252(toCp1252(s).constData(), int(toCp1252(s).size())) == s;
}

bool setText(const QString &v, int width, const char *what, QString *field, QString *why)
{
    // The code-page test runs first, so the byte count below means one byte per character; *field
    // is only assigned when both tests pass.
    if (!fitsCp1252(v)) {
        *why = tr("IniOutsideCodePage", "%1 holds a character outside the table's code page").arg(QLatin1String(what));
        return false;
    }
    if (toCp1252(v).size() > width) {
        *why = tr("IniTooLong", "%1 longer than %2 characters").arg(QLatin1String(what)).arg(width);
        return false;
    }
    *field = v;
    return true;
}

QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Texts drop the blanks the table pads them with; anything else at the ends stays.
QString withoutPadding(const QString &s)
{
    int end = int(s.size());
    // Only trailing ASCII blanks are removed: "  kg  " becomes "  kg".
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.left(end);
}

} // namespace

QString ScaleIni::escapeText(const QString &text)
{
    // A control character could end the line and start a section of its own, and blanks at the
    // ends would be trimmed away by the reader: both are written as \xHH, a backslash as \\.
    QString out;
    out.reserve(text.size());
    // For example, "a\b" becomes "a\\b" and " kg " becomes "\x20kg\x20"; an inner single space
    // stays, and a tab anywhere becomes "\x09".
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // True for the first and last character, so a one-character text that is a single blank is
        // escaped too.
        const bool atEnd = i == 0 || i == text.size() - 1;
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || (c.isSpace() && (u != 0x20 || atEnd)))
            out += QStringLiteral("\\x") + QStringLiteral("%1").arg(unsigned(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString ScaleIni::unescapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has no following character and is kept as written.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(i + 1);
            if (n == QLatin1Char('\\')) {
                out += n;
                ++i;
                continue;
            }
            if (n == QLatin1Char('x') || n == QLatin1Char('X')) {
                // Exactly two hexadecimal digits: only characters of the table's code page are
                // ever escaped, and those below U+0100 at that.
                bool ok = false;
                const QString hex = text.mid(i + 2, 2);
                const uint v = hex.toUInt(&ok, 16);
                // The letter-or-digit test keeps toUInt from taking a sign or blank as one of the
                // two characters; "\x4G" fails the hex parse and stays literal.
                if (ok && hex.size() == 2 && hex.at(0).isLetterOrNumber() && hex.at(1).isLetterOrNumber()) {
                    out += QChar(char16_t(v));
                    // Together with the loop's own increment, this steps over the backslash, the
                    // 'x' and both digits: "\x41B" yields "AB".
                    i += 3;
                    continue;
                }
            }
        }
        out += c;   // any other backslash is an ordinary character
    }
    return out;
}

// Checks Num, then Name, then UM, and returns the first failure, worded like the import's own
// reasons so that no parameter is exported in a form parse would refuse. Numbers are not checked
// here.
QString ScaleIni::exportFault(int k, const ScaleIniEntry &e)
{
    struct Field {
        const char *name;
        const QString &text;
        int width;
    } fields[] = {{"Num", e.Num, scl::NumParWidth}, {"Name", e.Name, scl::NameWidth}, {"UM", e.UM, scl::UMWidth}};
    const auto ofParameter = [k](const QString &why) { return tr("IniParameter", "parameter %1: %2").arg(k).arg(why); };
    for (const Field &f : fields) {
        if (!fitsCp1252(f.text))
            return ofParameter(tr("IniOutsideCodePage", "%1 holds a character outside the table's code page").arg(QLatin1String(f.name)));
        if (toCp1252(f.text).size() > f.width)
            return ofParameter(tr("IniTooLong", "%1 longer than %2 characters").arg(QLatin1String(f.name)).arg(f.width));
    }
    return QString();
}

QString ScaleIni::formatNumber(long double v)
{
    // Zero, including negative zero, is written as "0" without touching the locale.
    if (v == 0)
        return QStringLiteral("0");
    CLocaleScope cLocale;
    char buf[64];
    // Whole numbers below 1e18 in magnitude print without exponent or point: 1500 gives "1500".
    if (std::fabs(v) < 1e18L && v == std::trunc(v)) {
        std::snprintf(buf, sizeof buf, "%.0Lf", v);
        return QString::fromLatin1(buf);
    }
    // Otherwise the shortest %Lg precision that strtold reads back as the same value wins: 2.5
    // fails at precision 1 ("2") and stops at 2 ("2.5"). If no precision up to 21 matches, the
    // 21-digit form is kept.
    for (int precision = 1; precision <= 21; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*Lg", precision, v);
        if (std::strtold(buf, nullptr) == v)
            break;
    }
    return QString::fromLatin1(buf);
}

bool ScaleIni::parseNumber(const QString &text, long double *v)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // A single comma with no point is read as a decimal separator: "1,5" becomes "1.5", while
    // "1,500.5" keeps its comma and is refused by the character test below.
    if (t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    for (QChar c : t) {
        // Digits, sign, point and exponent only: no hex floats, "inf" or "nan".
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
        // isDigit also accepts non-ASCII digits, so this test keeps them out and toLatin1 below
        // cannot lose characters.
        if (c.unicode() > 127)
            return false;
    }
    QByteArray b = t.toLatin1();
    CLocaleScope cLocale;
    char *end = nullptr;
    // Cleared first so that an ERANGE left by an earlier call is not mistaken for this call's.
    errno = 0;
    long double r = std::strtold(b.constData(), &end);
    // The smallest limits a table can hold are subnormal: strtold flags them as underflow but
    // returns them exactly. Only a text that overflows, or underflows to zero, is refused.
    if (end != b.constData() + b.size() || !std::isfinite(r))
        return false;
    if (errno == ERANGE && r == 0)
        return false;
    *v = r;
    return true;
}

bool ScaleIni::parse(const QByteArray &text, ScaleIniContent *out, QString *error)
{
    ScaleIniContent result;
    const QList<QByteArray> lines = text.split('\n');
    ScaleIniEntry *current = nullptr;
    int currentK = -1;
    QSet<int> keysSeen;
    // Every refusal goes through this lambda and returns at once, so the first bad line ends
    // parsing with its 1-based line number.
    auto fail = [&](int line, const QString &why) {
        if (error)
            *error = tr("IniLine", "line %1: %2").arg(line).arg(why);
        return false;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QByteArray raw = lines[i];
        // Stripping a trailing '\r' lets both LF and CRLF files parse; the UTF-8 byte-order mark
        // is removed only from the first line.
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (i == 0 && raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(lineNo, tr("IniNoBracket", "section header without ']'"));
            const QString name = line.mid(1, line.size() - 2).trimmed();
            const QString digits = name.mid(1);
            bool ok = false;
            int k = digits.toInt(&ok, 10);
            // The number must be written canonically: "P5" and "p5" are accepted, while "P05",
            // "P+5", "P-1" and a bare "P" are refused.
            if (!name.startsWith(QLatin1Char('P'), Qt::CaseInsensitive) || !ok || k < 0
                || digits != QString::number(k))
                return fail(lineNo, tr("IniNotParam", "section [%1] is not P followed by a parameter number").arg(name));
            if (result.entries.contains(k))
                return fail(lineNo, tr("IniSectionTwice", "section [%1] appears twice").arg(name));
            // Creates a default entry for the following keys to fill in; any key left out keeps
            // ScaleIniEntry's default.
            current = &result.entries[k];
            currentK = k;
            result.sectionLine[k] = lineNo;
            // Duplicate keys are only refused within one section, so the tracker restarts here.
            keysSeen.clear();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // -1 means there is no '=' at all and 0 means an empty key such as "=5"; both are refused.
        if (eq <= 0)
            return fail(lineNo, tr("IniNotALine", "not a section, a key=value pair or a comment"));
        if (!current)
            return fail(lineNo, tr("IniKeyOutside", "key outside a section"));
        const QString keyName = line.left(eq).trimmed();
        // The line is split at the first '=', so "Name=a=b" gives the value "a=b".
        const QString value = line.mid(eq + 1).trimmed();
        const KeyName *kn = nullptr;
        for (const KeyName &cand : kKeys)
            if (keyName.compare(QLatin1String(cand.name), Qt::CaseInsensitive) == 0)
                kn = &cand;
        if (!kn)
            return fail(lineNo, tr("IniUnknownKey", "unknown key %1").arg(keyName));
        if (keysSeen.contains(int(kn->key)))
            return fail(lineNo, tr("IniKeyTwice", "key %1 appears twice in the section").arg(keyName));
        keysSeen.insert(int(kn->key));
        // Enab is noted as present before its value is checked; a bad value still refuses the file
        // below.
        if (kn->key == Key::Enab)
            result.withEnab.insert(currentK);
        QString why;
        bool ok = true;
        switch (kn->key) {
        // Texts are unescaped before the width check, so the widths count stored bytes, not escape
        // sequences.
        case Key::Num: ok = setText(unescapeText(value), scl::NumParWidth, "Num", &current->Num, &why); break;
        case Key::UM: ok = setText(unescapeText(value), scl::UMWidth, "UM", &current->UM, &why); break;
        case Key::Name: ok = setText(unescapeText(value), scl::NameWidth, "Name", &current->Name, &why); break;
        case Key::Def: ok = parseWord(value, &current->Def); break;
        case Key::Min: ok = parseWord(value, &current->Min); break;
        case Key::Max: ok = parseWord(value, &current->Max); break;
        case Key::UMDec: ok = parseWord(value, &current->UMDec); break;
        case Key::Grp: ok = parseWord(value, &current->Grp); break;
        case Key::UMMin: ok = parseNumber(value, &current->UMMin); break;
        case Key::UMMax: ok = parseNumber(value, &current->UMMax); break;
        case Key::ReadOnly: ok = parseFlag(value, &current->ReadOnly); break;
        case Key::Show: ok = parseFlag(value, &current->Show); break;
        case Key::Enab: ok = parseFlag(value, &current->Enab); break;
        }
        if (!ok) {
            // Only the text setters fill why; for numeric and flag keys the reason is built here
            // from the key and value.
            if (why.isEmpty()) {
                switch (kn->key) {
                case Key::UMMin:
                case Key::UMMax: why = tr("IniNotNumber", "%1 = '%2' is not a number").arg(keyName, value); break;
                case Key::ReadOnly:
                case Key::Show:
                case Key::Enab: why = tr("IniNotInteger", "%1 = '%2' is not an integer").arg(keyName, value); break;
                default: why = tr("IniNotWord", "%1 = '%2' is not a whole number 0 to 65535").arg(keyName, value);
                }
            }
            return fail(lineNo, why);
        }
    }
    // Every save ends its last line: one that does not was cut, and its last value may be cut
    // short ("Max=10" of "Max=100") even where the line reads as a good one.
    if (const QString cut = IniFile::lastLineFault(text); !cut.isEmpty())
        return fail(int(lines.size()), cut);
    *out = result;
    return true;
}

bool ScaleIni::readFile(const QString &path, ScaleIniContent *out, QString *error)
{
    // Read whole, so bounded: refused from its size before it is read. Only a file that is not
    // there is "not found"; a folder, a pipe or links that lead round in a circle are told as
    // what they are.
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(path, MaxFileSize, &bytes);
    if (!read.ok()) {
        // A missing file gets the same "not found" text as a binary table; a file too large or not
        // a file carries the reader's own reason after the path.
        if (error)
            *error = read.fault == WholeFileReader::Fault::Missing ? ScaleFile::notFoundText(path)
                     : read.fault == WholeFileReader::Fault::TooLarge || read.fault == WholeFileReader::Fault::NotAFile
                         ? path + QStringLiteral(": ") + read.reason
                         : QStringLiteral("File %1 cannot be read: %2").arg(path, read.reason);
        return false;
    }
    QString why;
    ScaleIniContent content;
    // why is reused: parse fills it on a bad line, otherwise it takes incompleteFault's result.
    // The comparison with a table's record count is left to check().
    if (!parse(bytes, &content, &why) || !(why = incompleteFault(content)).isEmpty()) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    *out = content;
    return true;
}

QString ScaleIni::incompleteFault(const ScaleIniContent &c)
{
    // The first such section in the file: a file cut at a line end has only its last one.
    int line = 0;
    int k = -1;
    for (auto it = c.sectionLine.cbegin(); it != c.sectionLine.cend(); ++it)
        if (!c.withEnab.contains(it.key()) && (k < 0 || it.value() < line)) {
            line = it.value();
            k = it.key();
        }
    if (k < 0)
        return QString();
    return tr("IniLine", "line %1: %2")
        .arg(line)
        .arg(tr("IniNoEnab", "the file is cut or incomplete: section [P%1] has no Enab, which every export writes")
                 .arg(k));
}

int ScaleIni::unnamedCount(const ScaleIniContent &c, int recordCount)
{
    int named = 0;
    // Only keys inside 0..recordCount-1 count: with 10 records and sections P0, P3 and P12, the
    // result is 8.
    for (auto it = c.entries.cbegin(); it != c.entries.cend(); ++it)
        if (it.key() >= 0 && it.key() < recordCount)
            ++named;
    return recordCount - named;
}

bool ScaleIni::check(const ScaleIniContent &c, int recordCount, QString *error)
{
    // An empty file (or one of comments only) would disable every parameter: it is no scale table.
    if (c.entries.isEmpty()) {
        if (error)
            *error = tr("IniNoSection", "the file holds no parameter section [P<n>]");
        return false;
    }
    // Sections are checked in key order and the first fault is reported; recordCount - 1 is the
    // highest parameter a decimals rule may name.
    for (auto it = c.entries.cbegin(); it != c.entries.cend(); ++it) {
        // Every entry from parse has a recorded line; value() would give 0 for one that does not.
        const int line = c.sectionLine.value(it.key());
        QString why;
        if (it.key() >= recordCount)
            why = tr("IniBeyondTable", "parameter %1 beyond the table's %2 records").arg(it.key()).arg(recordCount);
        else
            why = scaleRecordFault(toRecord(it.value(), it.key()), recordCount - 1);
        if (!why.isEmpty()) {
            if (error)
                *error = tr("IniLine", "line %1: %2").arg(line).arg(QStringLiteral("[P%1] %2").arg(it.key()).arg(why));
            return false;
        }
    }
    return true;
}

QByteArray ScaleIni::format(const QMap<int, ScaleIniEntry> &entries, Sections sections)
{
    QString t;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const ScaleIniEntry &e = it.value();
        if (sections == NonDefaultSections && e.isDefault())
            continue;
        // A blank line separates sections; the first section has none before it.
        if (!t.isEmpty())
            t += QLatin1Char('\n');
        t += QStringLiteral("[P%1]\n").arg(it.key());
        t += QStringLiteral("Num=") + escapeText(e.Num) + QLatin1Char('\n');
        // An empty Name is left out, and parse then keeps the entry's default Name.
        if (!e.Name.isEmpty())
            t += QStringLiteral("Name=") + escapeText(e.Name) + QLatin1Char('\n');
        t += QStringLiteral("Def=%1\nMin=%2\nMax=%3\n").arg(e.Def).arg(e.Min).arg(e.Max);
        t += QStringLiteral("UMMin=") + formatNumber(e.UMMin) + QLatin1Char('\n');
        t += QStringLiteral("UMMax=") + formatNumber(e.UMMax) + QLatin1Char('\n');
        t += QStringLiteral("UM=") + escapeText(e.UM) + QLatin1Char('\n');
        t += QStringLiteral("UMDec=%1\n").arg(e.UMDec);
        t += QStringLiteral("ReadOnly=") + flag(e.ReadOnly) + QLatin1Char('\n');
        t += QStringLiteral("Show=") + flag(e.Show) + QLatin1Char('\n');
        t += QStringLiteral("Grp=%1\n").arg(e.Grp);
        // Enab is always the last line of a section and every line ends in '\n', which is what
        // incompleteFault and lastLineFault look for on import.
        t += QStringLiteral("Enab=") + flag(e.Enab) + QLatin1Char('\n');
    }
    return t.toUtf8();
}

bool ScaleIni::writeFile(const QString &path, const QMap<int, ScaleIniEntry> &entries, QString *error,
                         Sections sections)
{
    const QByteArray bytes = format(entries, sections);
    // What the import would refuse is not exported: the file is never written.
    if (bytes.size() > MaxFileSize) {
        if (error)
            *error = QStringLiteral("%1: not written, it would be %2 bytes, larger than the %3 bytes a file of this kind may have")
                         .arg(path)
                         .arg(bytes.size())
                         .arg(MaxFileSize);
        return false;
    }
    SafeSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("File %1 cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    // A short write counts as a failure just like a failed commit, with the file's error string as
    // the reason.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("File %1 cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

ScaleRecord ScaleIni::toRecord(const ScaleIniEntry &e, int k)
{
    ScaleRecord r;
    r.Show = e.Show;
    r.Enabled = e.Enab;
    r.ReadOnly = e.ReadOnly;
    r.Changed = false;
    // A blank Num becomes the index padded to three digits: k = 7 gives "007", k = 1234 gives
    // "1234".
    r.NumPar = e.Num.trimmed().isEmpty() ? QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'))
                                         : e.Num.trimmed();
    // Padded with blanks to the record's 50-character width and cut to it, matching the way a
    // binary Name is kept whole.
    r.Name = e.Name.leftJustified(scl::NameWidth, QLatin1Char(' '), true);
    // The live raw value starts at the default; with Changed cleared above, a record built from
    // text holds no pending edit.
    r.BinVal = e.Def;
    r.Def = e.Def;
    r.Max = e.Max;
    r.Min = e.Min;
    r.UMMax = e.UMMax;
    r.UMMin = e.UMMin;
    r.UMDec = e.UMDec;
    r.UM = e.UM.trimmed();
    r.Grp = e.Grp;
    return r;
}

ScaleIniEntry ScaleIni::fromRecord(const ScaleRecord &r)
{
    ScaleIniEntry e;
    // Only trailing blanks are removed; BinVal and Changed have no place in the text form and are
    // dropped.
    e.Num = withoutPadding(r.NumPar);
    e.Name = withoutPadding(r.Name);
    e.Def = r.Def;
    e.Min = r.Min;
    e.Max = r.Max;
    e.UMMin = r.UMMin;
    e.UMMax = r.UMMax;
    e.UM = withoutPadding(r.UM);
    e.UMDec = r.UMDec;
    e.ReadOnly = r.ReadOnly;
    e.Show = r.Show;
    e.Grp = r.Grp;
    e.Enab = r.Enabled;
    return e;
}

QVector<ScaleRecord> ScaleIni::toRecords(const QMap<int, ScaleIniEntry> &entries, int recordCount)
{
    QVector<ScaleRecord> records;
    records.reserve(recordCount);
    // Absent keys take a default-constructed entry, and keys at or beyond recordCount are ignored,
    // so there is one record per index below recordCount.
    const ScaleIniEntry defaults;
    for (int k = 0; k < recordCount; ++k)
        records.append(toRecord(entries.value(k, defaults), k));
    return records;
}

QMap<int, ScaleIniEntry> ScaleIni::fromRecords(const QVector<ScaleRecord> &records)
{
    QMap<int, ScaleIniEntry> entries;
    // Every record gets a section keyed by its index, so formatting all sections writes P0 up to
    // the last index.
    for (int k = 0; k < records.size(); ++k)
        entries.insert(k, fromRecord(records[k]));
    return entries;
}
