#include "VKRichText.h"

#include <algorithm>

#include <QHash>
#include <QMutex>

namespace VKRichText {

namespace {

struct Named {
    const char *name;
    quint32 rgb;
};

// The standard VCL colour names with their RGB values.
constexpr Named kNames[] = {
    {"clblack", 0x000000},     {"clmaroon", 0x800000},  {"clgreen", 0x008000},   {"clolive", 0x808000},
    {"clnavy", 0x000080},      {"clpurple", 0x800080},  {"clteal", 0x008080},    {"clgray", 0x808080},
    {"clgrey", 0x808080},      {"clsilver", 0xC0C0C0},  {"clred", 0xFF0000},     {"cllime", 0x00FF00},
    {"clyellow", 0xFFFF00},    {"clblue", 0x0000FF},    {"clfuchsia", 0xFF00FF}, {"claqua", 0x00FFFF},
    {"clwhite", 0xFFFFFF},     {"clmoneygreen", 0xC0DCC0}, {"clskyblue", 0xA6CAF0}, {"clcream", 0xFFFBF0},
    {"clmedgray", 0xA0A0A4},   {"clltgray", 0xC0C0C0},  {"cldkgray", 0x808080},  {"clwindow", 0xFFFFFF},
    {"clwindowtext", 0x000000}, {"clbtnface", 0xF0F0F0}, {"clhighlight", 0x0078D7}, {"clinfobk", 0xFFFFE1},
};

QHash<int, QString> &images()
{
    static QHash<int, QString> h;
    return h;
}
QMutex &imagesMutex()
{
    static QMutex m;
    return m;
}

QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// The markup is scanned by hand rather than with regular expressions: the captions of the main
// window go through here at start-up, and the expression engine would be loaded for them alone.
bool isLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
bool isAttrNameChar(QChar c)
{
    return isLetter(c) || c == QLatin1Char('_') || c == QLatin1Char('-');
}
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

bool isWordChar(QChar c)
{
    return isLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

// The end (one past '>') of a tag `<name ...>` starting at i, name matched whole and without case;
// -1 when there is none there. Attributes hold neither '<' nor '>'.
qsizetype tagEndAt(const QString &s, qsizetype i, QLatin1StringView name)
{
    const qsizetype n = s.size();
    if (i >= n || s[i] != QLatin1Char('<'))
        return -1;
    const qsizetype nameEnd = i + 1 + name.size();
    if (nameEnd > n || QStringView(s).mid(i + 1, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return -1;
    if (nameEnd < n && isWordChar(s[nameEnd]))
        return -1;
    for (qsizetype k = nameEnd; k < n; ++k) {
        if (s[k] == QLatin1Char('>'))
            return k + 1;
        if (s[k] == QLatin1Char('<'))
            return -1;
    }
    return -1;
}

// <font ...> followed by one or more <p ...> (blanks between): the paragraphs go first.
QString openParagraphsBeforeFont(const QString &in)
{
    QString out;
    out.reserve(in.size());
    qsizetype pos = 0, i = 0;
    while ((i = in.indexOf(QLatin1Char('<'), i)) >= 0) {
        const qsizetype fontEnd = tagEndAt(in, i, QLatin1StringView("font"));
        if (fontEnd < 0) {
            ++i;
            continue;
        }
        qsizetype paraEnd = fontEnd;
        for (;;) {
            qsizetype k = paraEnd;
            while (k < in.size() && isBlank(in[k]))
                ++k;
            const qsizetype e = tagEndAt(in, k, QLatin1StringView("p"));
            if (e < 0)
                break;
            paraEnd = e;
        }
        if (paraEnd == fontEnd) {
            i = fontEnd;
            continue;
        }
        out += QStringView(in).mid(pos, i - pos);
        out += QStringView(in).mid(fontEnd, paraEnd - fontEnd);
        out += QStringView(in).mid(i, fontEnd - i);
        pos = i = paraEnd;
    }
    out += QStringView(in).mid(pos);
    return out;
}

// <p ...> then blanks then a bare <p>: the second one goes.
QString dropEmptyPAfterP(const QString &in)
{
    QString out;
    out.reserve(in.size());
    qsizetype pos = 0, i = 0;
    const qsizetype n = in.size();
    while ((i = in.indexOf(QLatin1Char('<'), i)) >= 0) {
        const qsizetype first = tagEndAt(in, i, QLatin1StringView("p"));
        if (first < 0) {
            ++i;
            continue;
        }
        qsizetype k = first;
        while (k < n && isBlank(in[k]))
            ++k;
        qsizetype e = -1;
        if (k + 1 < n && in[k] == QLatin1Char('<') && (in[k + 1] == QLatin1Char('p') || in[k + 1] == QLatin1Char('P'))) {
            qsizetype m = k + 2;
            while (m < n && isBlank(in[m]))
                ++m;
            if (m < n && in[m] == QLatin1Char('>'))
                e = m + 1;
        }
        if (e < 0) {
            i = first;
            continue;
        }
        out += QStringView(in).mid(pos, first - pos);
        pos = i = e;
    }
    out += QStringView(in).mid(pos);
    return out;
}

// Attributes of one tag: name=value with the value quoted ("..." or '...') or running up to a
// blank; a name without a value is skipped.
QList<QPair<QString, QString>> attributes(const QString &body)
{
    QList<QPair<QString, QString>> out;
    const qsizetype n = body.size();
    qsizetype p = 0;
    while (p < n) {
        if (!isAttrNameChar(body[p])) {
            ++p;
            continue;
        }
        qsizetype nameEnd = p;
        while (nameEnd < n && isAttrNameChar(body[nameEnd]))
            ++nameEnd;
        qsizetype q = nameEnd;
        while (q < n && isBlank(body[q]))
            ++q;
        if (q >= n || body[q] != QLatin1Char('=')) {
            p = nameEnd;
            continue;
        }
        ++q;
        while (q < n && isBlank(body[q]))
            ++q;
        qsizetype valueEnd = -1;
        if (q < n && (body[q] == QLatin1Char('"') || body[q] == QLatin1Char('\''))) {
            const qsizetype close = body.indexOf(body[q], q + 1);
            if (close >= 0)
                valueEnd = close + 1;
        }
        if (valueEnd < 0) {
            // Unquoted, or a quote that is never closed: the run up to the next blank.
            valueEnd = q;
            while (valueEnd < n && !isBlank(body[valueEnd]))
                ++valueEnd;
        }
        if (valueEnd == q) {
            p = nameEnd;
            continue;
        }
        out.append({body.mid(p, nameEnd - p).toLower(), unquote(body.mid(q, valueEnd - q))});
        p = valueEnd;
    }
    return out;
}

QString colourText(const QString &v)
{
    const QColor c = colorFromName(v);
    return c.isValid() ? c.name() : v;
}

QString rewriteTag(const QString &tagName, const QString &body, bool closing)
{
    const QString t = tagName.toLower();
    if (closing) {
        if (t == QLatin1String("shad") || t == QLatin1String("ind"))
            return QString();
        return QStringLiteral("</%1>").arg(t);
    }
    const auto attrs = attributes(body);
    if (t == QLatin1String("font")) {
        QString out = QStringLiteral("<font");
        QStringList style;
        for (const auto &[name, value] : attrs) {
            if (name == QLatin1String("color"))
                out += QStringLiteral(" color=\"%1\"").arg(colourText(value));
            else if (name == QLatin1String("bgcolor"))
                style << QStringLiteral("background-color:%1").arg(colourText(value));
            else if (name == QLatin1String("face"))
                out += QStringLiteral(" face=\"%1\"").arg(value.toHtmlEscaped());
            else if (name == QLatin1String("size")) {
                // Sizes 1 to 7 are the HTML steps (the help texts use 2 and 4 that way); larger
                // numbers are points, as in the big "OFF" of 14.
                static const int steps[] = {0, 8, 10, 12, 14, 18, 24, 36};
                bool ok = false;
                int pt = value.toInt(&ok);
                if (ok && pt > 0 && pt <= 7)
                    pt = steps[pt];
                if (ok && pt > 0)
                    style << QStringLiteral("font-size:%1pt").arg(pt);
            }
        }
        if (!style.isEmpty())
            out += QStringLiteral(" style=\"%1\"").arg(style.join(QLatin1Char(';')));
        return out + QLatin1Char('>');
    }
    if (t == QLatin1String("p")) {
        QString out = QStringLiteral("<p");
        for (const auto &[name, value] : attrs) {
            if (name == QLatin1String("bgcolor"))
                out += QStringLiteral(" style=\"background-color:%1\"").arg(colourText(value));
            else if (name == QLatin1String("align"))
                out += QStringLiteral(" align=\"%1\"").arg(value.toHtmlEscaped());
        }
        return out + QLatin1Char('>');
    }
    if (t == QLatin1String("img")) {
        for (const auto &[name, value] : attrs) {
            if (name == QLatin1String("src") && value.startsWith(QLatin1String("idx:"), Qt::CaseInsensitive)) {
                const QString path = imagePath(value.mid(4).toInt());
                if (path.isEmpty())
                    return QString();
                return QStringLiteral("<img src=\"%1\">").arg(path.toHtmlEscaped());
            }
        }
        return QLatin1Char('<') + t + body + QLatin1Char('>');
    }
    if (t == QLatin1String("ind")) {
        for (const auto &[name, value] : attrs)
            if (name == QLatin1String("x")) {
                const int n = qBound(0, value.toInt() / 4, 200);
                return QString(n, QChar(0x00A0));
            }
        return QString();
    }
    if (t == QLatin1String("shad"))
        return QString();
    if (t == QLatin1String("br"))
        return QStringLiteral("<br>");
    return QLatin1Char('<') + t + body + QLatin1Char('>');
}


// One tag of the markup at or after from: its span, lower-case name, body and whether it closes.
struct Tag
{
    qsizetype start = -1, end = -1;
    QString name, body;
    bool closing = false;
};
Tag nextTag(const QString &s, qsizetype from)
{
    const qsizetype n = s.size();
    for (qsizetype i = s.indexOf(QLatin1Char('<'), from); i >= 0; i = s.indexOf(QLatin1Char('<'), i + 1)) {
        qsizetype j = i + 1;
        const bool closing = j < n && s[j] == QLatin1Char('/');
        if (closing)
            ++j;
        const qsizetype nameStart = j;
        while (j < n && isLetter(s[j]))
            ++j;
        qsizetype k = j;
        while (k < n && s[k] != QLatin1Char('<') && s[k] != QLatin1Char('>'))
            ++k;
        if (j == nameStart || k >= n || s[k] != QLatin1Char('>'))
            continue;
        return {i, k + 1, s.mid(nameStart, j - nameStart).toLower(), s.mid(j, k - j), closing};
    }
    return {};
}

// A paragraph with two or more IND marks is a row of columns (the recipe summaries: code at 10,
// name at 150, value at 350): it becomes a one-row table whose cells start at those positions, so
// the values of every row stand in one column whatever the names before them. The inline tags open
// at a cell's end are closed there and opened again in the next cell. Other paragraphs stay.
QString indentedRowsAsTables(const QString &in)
{
    QString out;
    qsizetype pos = 0;
    for (Tag p = nextTag(in, 0); p.start >= 0;) {
        if (p.closing || p.name != QLatin1String("p")) {
            p = nextTag(in, p.end);
            continue;
        }
        // The paragraph runs to its </p>, the next <p> or the end.
        qsizetype contentEnd = in.size(), after = in.size();
        QList<Tag> tags;
        for (Tag t = nextTag(in, p.end); t.start >= 0; t = nextTag(in, t.end)) {
            if (t.name == QLatin1String("p")) {
                contentEnd = t.start;
                after = t.closing ? t.end : t.start;
                break;
            }
            tags << t;
        }
        QList<int> marks;
        for (int k = 0; k < tags.size(); ++k)
            if (!tags[k].closing && tags[k].name == QLatin1String("ind"))
                marks << k;
        if (marks.size() < 2) {
            p = nextTag(in, p.end);
            continue;
        }
        QString bg;
        for (const auto &[name, value] : attributes(p.body))
            if (name == QLatin1String("bgcolor"))
                bg = colourText(value);
        QString row = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\"");
        if (!bg.isEmpty())
            row += QStringLiteral(" bgcolor=\"%1\"").arg(bg);
        row += QStringLiteral("><tr>");
        QStringList open;   // inline tags open at this point, as written
        qsizetype from = p.end;
        int left = 0;
        auto cell = [&](qsizetype to, int width, int firstTag, int lastTag) {
            QString c = open.join(QString());
            for (int k = firstTag; k < lastTag; ++k) {
                const Tag &t = tags[k];
                if (t.name == QLatin1String("ind"))
                    continue;
                if (t.name == QLatin1String("font") || t.name == QLatin1String("b") || t.name == QLatin1String("i")
                    || t.name == QLatin1String("u")) {
                    if (!t.closing)
                        open << in.mid(t.start, t.end - t.start);
                    else
                        for (qsizetype o = open.size() - 1; o >= 0; --o)
                            if (nextTag(open[o], 0).name == t.name) {
                                open.removeAt(o);
                                break;
                            }
                }
            }
            c += in.mid(from, to - from);
            for (qsizetype o = open.size() - 1; o >= 0; --o)
                c += QStringLiteral("</%1>").arg(nextTag(open[o], 0).name);
            row += width > 0 ? QStringLiteral("<td width=\"%1\">").arg(width) : QStringLiteral("<td>");
            row += c + QStringLiteral("</td>");
        };
        int firstTag = 0;
        for (int m : marks) {
            int x = 0;
            for (const auto &[name, value] : attributes(tags[m].body))
                if (name == QLatin1String("x"))
                    x = qBound(0, value.toInt(), 2000);
            cell(tags[m].start, std::max(1, x - left), firstTag, m);
            left = x;
            from = tags[m].end;
            firstTag = m + 1;
        }
        cell(contentEnd, 0, firstTag, int(tags.size()));
        row += QStringLiteral("</tr></table>");
        out += QStringView(in).mid(pos, p.start - pos);
        out += row;
        pos = after;
        p = nextTag(in, after);
    }
    out += QStringView(in).mid(pos);
    return out;
}

} // namespace

QColor colorFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor colorFromName(const QString &nameIn)
{
    const QString name = nameIn.trimmed();
    if (name.isEmpty())
        return {};
    const QString low = name.toLower();
    for (const auto &n : kNames)
        if (low == QLatin1String(n.name))
            return QColor::fromRgb(n.rgb);
    if (name.startsWith(QLatin1Char('#'))) {
        QColor c(name);
        return c.isValid() ? c : QColor();
    }
    bool ok = false;
    quint32 v = 0;
    if (name.startsWith(QLatin1Char('$')))
        v = name.mid(1).toUInt(&ok, 16);
    else if (name.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = name.mid(2).toUInt(&ok, 16);
    else if (name.front().isDigit())
        v = name.toUInt(&ok, 10);
    if (ok)
        return colorFromBgr(v & 0xFFFFFF);
    // Plain HTML colour names ("red", "navy") are understood by Qt as they are.
    QColor c = QColor::fromString(name);
    return c.isValid() ? c : QColor();
}

QString toQtHtml(const QString &markupIn)
{
    // A tag is '<', an optional '/', a name of letters, then anything but '<' and '>' up to '>'.
    // Anything else is text. A '<' that opens no tag ("<= 255") is written as a character: Qt
    // takes every '<' for the start of a tag and would drop the text after it.
    // A paragraph opened inside a font run (the recipe summary's rows: FONT, P, P, name, /FONT,
    // FONT, description ...) would end with that font here and push the rest of the row onto a
    // line of its own, leaving the name above it like a heading. The paragraph opens first, and
    // an empty P right after another adds no empty line.
    const QString markup = indentedRowsAsTables(dropEmptyPAfterP(openParagraphsBeforeFont(markupIn)));
    QString out;
    out.reserve(markup.size() + 16);
    const qsizetype n = markup.size();
    qsizetype pos = 0;
    qsizetype i = 0;
    while ((i = markup.indexOf(QLatin1Char('<'), i)) >= 0) {
        qsizetype j = i + 1;
        const bool closing = j < n && markup[j] == QLatin1Char('/');
        if (closing)
            ++j;
        const qsizetype nameStart = j;
        while (j < n && isLetter(markup[j]))
            ++j;
        qsizetype k = j;
        while (k < n && markup[k] != QLatin1Char('<') && markup[k] != QLatin1Char('>'))
            ++k;
        if (j == nameStart || k >= n || markup[k] != QLatin1Char('>')) {
            out += QStringView(markup).mid(pos, i - pos);
            out += QStringLiteral("&lt;");
            pos = ++i;
            continue;
        }
        out += QStringView(markup).mid(pos, i - pos);
        out += rewriteTag(markup.mid(nameStart, j - nameStart), markup.mid(j, k - j), closing);
        pos = i = k + 1;
    }
    out += QStringView(markup).mid(pos);
    return out;
}

QString escape(const QString &plain)
{
    return plain.toHtmlEscaped();
}

void registerImage(int index, const QString &path)
{
    QMutexLocker l(&imagesMutex());
    images().insert(index, path);
}

QString imagePath(int index)
{
    QMutexLocker l(&imagesMutex());
    return images().value(index);
}

} // namespace VKRichText
