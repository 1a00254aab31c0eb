/*
 * Finds the characters of a text that fall outside printable ASCII and, when there are any,
 * refuses the text with one alarm message that names them. VKRefuseUnitText relies on
 * VKUnitTextUnstorable, which yields each such character once, with surrogate pairs kept together,
 * so the message lists each offending character a single time.
 */
#include "VKUnitText.h"

#include "VKFuncLang.h"
#include "VKMsgBox.h"

QString VKUnitTextUnstorable(const QString &text)
{
    QString out;
    // Whole characters: one outside the basic plane is a pair of halves, named as one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString c(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c += text.at(++i);
        const char16_t u = c.at(0).unicode();
        // Only a single unit from blank (0x20) to '~' (0x7E) passes. A joined surrogate pair has
        // size 2, so it is always unstorable. For example, "Ab€x€" yields "€".
        if (c.size() == 1 && u >= 0x20 && u <= 0x7E)
            continue;
        if (!out.contains(c))
            out += c;
    }
    return out;
}

bool VKRefuseUnitText(const QString &text)
{
    const QString bad = VKUnitTextUnstorable(text);
    if (bad.isEmpty())
        return false;
    QStringList named;
    for (qsizetype i = 0; i < bad.size(); ++i) {
        QString c(bad.at(i));
        if (bad.at(i).isHighSurrogate() && i + 1 < bad.size())
            c += bad.at(++i);
        // A character that shows nothing is named by its code.
        named << (c.at(0).isPrint() || c.size() == 2 ? c.toHtmlEscaped()
                                                      : QStringLiteral("U+%1").arg(uint(c.at(0).unicode()), 4, 16, QLatin1Char('0')).toUpper());
    }
    VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_UnitCannotHold")) + QStringLiteral(" <B>")
                  + named.join(QLatin1Char(' ')) + QStringLiteral("</B>"),
              VKclAlarm, VKbtOk);
    return true;
}
