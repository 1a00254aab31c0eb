#include "VKSharedIcon.h"

#include <QHash>

QIcon VKSharedIcon(const QString &key, const std::function<QIcon()> &make)
{
    static QHash<QString, QIcon> icons;
    const auto it = icons.constFind(key);
    if (it != icons.constEnd())
        return *it;
    const QIcon icon = make ? make() : QIcon();
    icons.insert(key, icon);
    return icon;
}

QIcon VKSharedFileIcon(const QString &path)
{
    if (path.isEmpty())
        return QIcon();
    return VKSharedIcon(QStringLiteral("file:") + path, [&] { return QIcon(path); });
}
