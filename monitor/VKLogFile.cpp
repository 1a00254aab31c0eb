#include "VKLogFile.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <string>

namespace {
// The period sits in a unit register of one word.
constexpr double MaxPeriod = 65535;
}

double VKLogNumber(const QString &field)
{
    // Collect the numeric prefix by hand: the locale must not matter, and words such as "inf" or
    // "nan" that a library parser would take are not numbers in a log file.
    std::string s;
    int i = 0;
    const int n = field.size();
    while (i < n && (field[i] == u' ' || field[i] == u'\t'))
        ++i;
    if (i < n && (field[i] == u'+' || field[i] == u'-'))
        s += char(field[i++].unicode());
    bool digits = false;
    while (i < n && field[i].isDigit() && field[i].unicode() < 128) {
        s += char(field[i++].unicode());
        digits = true;
    }
    if (i < n && (field[i] == u'.' || field[i] == u',')) {
        std::string frac;
        int j = i + 1;
        while (j < n && field[j].isDigit() && field[j].unicode() < 128)
            frac += char(field[j++].unicode());
        if (!frac.empty() || digits) {
            s += '.';
            s += frac;
            digits = digits || !frac.empty();
            i = j;
        }
    }
    if (!digits)
        return 0;
    if (i < n && (field[i] == u'e' || field[i] == u'E')) {
        std::string exp = "e";
        int j = i + 1;
        if (j < n && (field[j] == u'+' || field[j] == u'-'))
            exp += char(field[j++].unicode());
        bool expDigits = false;
        while (j < n && field[j].isDigit() && field[j].unicode() < 128) {
            exp += char(field[j++].unicode());
            expDigits = true;
        }
        if (expDigits)
            s += exp;
    }
    double v = 0;
    const char *begin = s.data();
    if (*begin == '+')
        ++begin;
    const auto r = std::from_chars(begin, s.data() + s.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}

QStringList VKLogSplitLines(const QString &text)
{
    QStringList lines;
    const int n = text.size();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString VKLogDecode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

VKLogError VKReadLogText(const QString &text, VKLogFile &out, const VKLogProgress &progress)
{
    out = VKLogFile();
    const QStringList lines = VKLogSplitLines(text);
    const int count = lines.size();
    if (count < 2)
        return VKLogError::TooFewLines;
    // Whether the cut fell inside a number or between fields, what is left of a line without its
    // line end cannot be told from a whole one ("75.1" cut to "7" is still a number): it is no
    // sample.
    const int whole = text.endsWith(u'\n') || text.endsWith(u'\r') ? count : count - 1;
    bool cut = false;

    for (int i = 0; i < count; ++i) {
        if (progress && i % 100 == 0)
            progress(i, count);
        if (i == 0) {
            // Only the period is read: the rest of the line is never split.
            const double period = std::trunc(VKLogNumber(lines[0].section(u';', 0, 0)));
            if (period < 1 || period > MaxPeriod)
                return VKLogError::NoPeriod;
            out.iTimeLog = int(period);
            continue;
        }
        // Counted before splitting, so a line of separators costs no memory.
        if (lines[i].count(u';') >= VKLogMaxFields) {
            const int line = i;
            out = VKLogFile();
            out.badLine = line;
            return VKLogError::TooManyFields;
        }
        if (i >= whole) {
            cut = true;
            break;
        }
        const QStringList fields = lines[i].split(u';');
        if (i == 1) {
            out.titles = fields;
            out.columns.resize(fields.size() - 1);
            for (int k = 1; k < fields.size(); ++k)
                out.columns[k - 1].title = fields[k];
            continue;
        }
        // An empty last line is no sample; one shorter than the title line is a cut one.
        if (i == count - 1 && (lines[i].isEmpty() || fields.size() < out.titles.size())) {
            cut = cut || !lines[i].isEmpty();
            break;
        }
        out.rows << fields;
        const double x = VKLogNumber(fields[0]) * out.iTimeLog;
        const int last = std::min<int>(fields.size(), out.titles.size());
        for (int k = 1; k < last; ++k) {
            VKLogColumn &c = out.columns[k - 1];
            const double y = VKLogNumber(fields[k]);
            c.points.append(QPointF(x, y));
            if (!c.hasPoints || y > c.largest)
                c.largest = y;
            if (!c.hasPoints || y < c.smallest)
                c.smallest = y;
            c.hasPoints = true;
        }
    }
    if (whole < 2)
        return VKLogError::TooFewLines;
    out.lastLineCut = cut;
    return VKLogError::None;
}
