/*
 * Caches icons by key in one process-wide table: the first request for a key calls its maker, and
 * every later request returns the stored icon. File icons and one-colour marks are built on top,
 * each with its own key prefix so the two kinds never collide.
 */
#include "VKSharedIcon.h"

#include "WholeFileReader.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

QIcon VKSharedIcon(const QString &key, const std::function<QIcon()> &make)
{
    static QHash<QString, QIcon> icons;
    const auto it = icons.constFind(key);
    if (it != icons.constEnd())
        return *it;
    // A missing maker still stores a null icon, so the key is not tried again.
    const QIcon icon = make ? make() : QIcon();
    icons.insert(key, icon);
    return icon;
}

QIcon VKSharedFileIcon(const QString &path)
{
    if (path.isEmpty())
        return QIcon();
    return VKSharedIcon(QStringLiteral("file:") + path, [&] {
        // A picture built into the program is no file.
        if (path.startsWith(QLatin1Char(':')))
            return QIcon(path);
        // An icon: a file larger than this is none, and is not read.
        constexpr qint64 Largest = 4 << 20;
        QByteArray bytes;
        QPixmap pm;
        // Unreadable, oversized or undecodable files give a null icon, which is cached like any
        // other.
        if (!WholeFileReader::read(path, Largest, &bytes).ok() || !pm.loadFromData(bytes))
            return QIcon();
        return QIcon(pm);
    });
}

QIcon VKSharedDotIcon(const QColor &fill, bool round)
{
    // The key holds the colour with alpha and the shape, so a translucent red dot and a red square
    // are different icons.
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
