#pragma once
// Opening an address with the desktop's default handler (a browser for "http://"). Tests replace
// the opener and record what would have opened.
#include <QUrl>
#include <functional>

// Opens url; false when the opener refused or failed.
bool VKOpenUrl(const QUrl &url);
// Replaces the opener (an empty function restores the desktop's).
void VKSetUrlOpener(std::function<bool(const QUrl &)> opener);

// "http://a.b.c.d" for four octets given as texts; an empty URL unless each is a decimal number
// 0..255 (a unit's register texts decide nothing else about the address).
QUrl VKHttpUrlForOctets(const QString &a, const QString &b, const QString &c, const QString &d);
