#include "VKSharedIcon.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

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

QIcon VKSharedDotIcon(const QColor &fill, bool round)
{
    return VKSharedIcon(QStringLiteral("dot:%1:%2").arg(fill.name(QColor::HexArgb)).arg(round), [&] {
        QPixmap pm(12, 12);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        if (round)
            p.drawEllipse(2, 2, 8, 8);
        else
            p.drawRect(2, 2, 8, 8);
        return QIcon(pm);
    });
}
