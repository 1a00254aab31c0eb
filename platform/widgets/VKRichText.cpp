#include "VKRichText.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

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

// Attributes of one tag: name=value with the value quoted or not.
QList<QPair<QString, QString>> attributes(const QString &body)
{
    static const QRegularExpression re(QStringLiteral(R"(([A-Za-z_-]+)\s*=\s*("[^"]*"|'[^']*'|[^\s>]+))"));
    QList<QPair<QString, QString>> out;
    auto it = re.globalMatch(body);
    while (it.hasNext()) {
        auto m = it.next();
        out.append({m.captured(1).toLower(), unquote(m.captured(2))});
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
    static const QRegularExpression tagRe(QStringLiteral(R"(<(/?)([A-Za-z]+)([^<>]*)>)"));
    // A paragraph opened inside a font run (the recipe summary's rows: FONT, P, P, name, /FONT,
    // FONT, description ...) would end with that font here and push the rest of the row onto a
    // line of its own, leaving the name above it like a heading. The paragraph opens first, and
    // an empty P right after another adds no empty line.
    static const QRegularExpression fontThenP(QStringLiteral(R"((<font\b[^<>]*>)((?:\s*<p\b[^<>]*>)+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression emptyPAfterP(QStringLiteral(R"((<p\b[^<>]*>)\s*<p\s*>)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString markup = markupIn;
    markup.replace(fontThenP, QStringLiteral("\\2\\1"));
    markup.replace(emptyPAfterP, QStringLiteral("\\1"));
    QString out;
    out.reserve(markup.size() + 16);
    qsizetype pos = 0;
    auto it = tagRe.globalMatch(markup);
    while (it.hasNext()) {
        const auto m = it.next();
        out += markup.mid(pos, m.capturedStart() - pos);
        out += rewriteTag(m.captured(2), m.captured(3), !m.captured(1).isEmpty());
        pos = m.capturedEnd();
    }
    out += markup.mid(pos);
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
