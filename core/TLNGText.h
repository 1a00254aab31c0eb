#pragma once
// How the language tables read their text fields, shared by the binary table and its CSV form:
// what counts as blank, how a section, key or type is compared, and the kinds of row.
#include <QString>
#include <QStringView>

namespace lngtext {

// The table's notion of blank: every character up to U+0020 (blanks and control characters).
inline bool isBlank(QChar c) { return c.unicode() <= 0x20; }

inline QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

inline QString rightTrimmed(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && isBlank(s[e - 1]))
        --e;
    return s.left(e);
}

inline char16_t asciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Trimmed and lower-cased (ASCII letters only, as the lookups compare).
inline QString normalized(QStringView s)
{
    QStringView t = trimmed(s);
    QString out(t.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < t.size(); ++i)
        out[i] = QChar(asciiLower(t[i].unicode()));
    return out;
}

enum class RowType { Txt, Variant, Item, Other };

inline RowType rowType(QStringView tpy)
{
    QStringView t = trimmed(tpy);
    auto is = [&](QStringView word, qsizetype n) {
        if (t.size() < n)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if (asciiLower(t[i].unicode()) != word[i].unicode())
                return false;
        return true;
    };
    if (t.size() == 3 && is(u"txt", 3))
        return RowType::Txt;
    if (t.size() == 4 && is(u"item", 4))
        return RowType::Item;
    if (is(u"txt_", 4))
        return RowType::Variant;
    return RowType::Other;
}

} // namespace lngtext
