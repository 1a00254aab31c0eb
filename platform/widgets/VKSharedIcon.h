#pragma once
// One icon per key for the whole program: every list item and page that shows the same picture
// shares one decoded copy instead of reading or drawing its own. Icons are kept until exit (a few
// small pictures); GUI thread only.
#include <QColor>
#include <QIcon>
#include <QString>
#include <functional>

// The icon of key, made by make the first time the key is asked for.
QIcon VKSharedIcon(const QString &key, const std::function<QIcon()> &make);
// The icon of a picture file (read once per path); a null icon for an empty path.
QIcon VKSharedFileIcon(const QString &path);
// A 12-pixel mark of one colour, a dot or a square, that lists put before their items.
QIcon VKSharedDotIcon(const QColor &fill, bool round);
