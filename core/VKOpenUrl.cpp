/*
 * Opens addresses through one replaceable opener kept in a function-local static, or through the
 * desktop's handler when none is set, and builds an http address from four octet texts after
 * checking each.
 */
#include "VKOpenUrl.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QStringList>

namespace {
std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> f;
    return f;
}
} // namespace

bool VKOpenUrl(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void VKSetUrlOpener(std::function<bool(const QUrl &)> f) { opener() = std::move(f); }

QUrl VKHttpUrlForOctets(const QString &a, const QString &b, const QString &c, const QString &d)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    QStringList parts;
    for (const QString &o : {a, b, c, d}) {
        const QString t = o.trimmed();
        if (!digits.match(t).hasMatch() || t.toInt() > 255)
            return QUrl();
        parts << QString::number(t.toInt());
    }
    return QUrl(QStringLiteral("http://") + parts.join(u'.'));
}
